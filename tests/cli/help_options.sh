# Sourced by the shell tests: help_options CLI prints the option names of CLI --help, one
# a line. Its option lines start with two spaces and a dash; up to the next two spaces
# they hold names separated by ", ", each maybe followed by a placeholder.
help_options() {
    local line column entry entries
    "$1" --help | while IFS= read -r line; do
        [[ $line == '  -'* ]] || continue
        column=${line#  }
        column=${column%%  *}
        IFS=',' read -ra entries <<<"$column"
        for entry in "${entries[@]}"; do
            entry=${entry# }
            echo "${entry%% *}"
        done
    done
}
