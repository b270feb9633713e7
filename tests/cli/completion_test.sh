#!/usr/bin/env bash
# zunvelo-cli's bash completion as bash-completion loads it: what a Tab offers after
# each kind of word, and every option of the tool's own --help.
# Usage: completion_test.sh ZUNVELO_CLI COMPLETION_FILE SAMPLES_DIR
set -uo pipefail
cli=$(realpath "$1") completion=$2 samples=$3
source /usr/share/bash-completion/bash_completion || exit 1
source "$completion" || exit 1
source "$(dirname "$0")/help_options.sh" || exit 1
failures=0
# compopt only works inside a completion that bash itself started.
compopt() { :; }

# The words offered for the command line "$1" with the cursor at its end. Bash splits the
# line at blanks and makes each '=' a word of its own; bash-completion joins them again.
offered() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    local word rest blank_separated
    read -ra blank_separated <<<"$COMP_LINE"
    COMP_WORDS=()
    for word in "${blank_separated[@]}"; do
        while [[ $word == *=* ]]; do
            rest=${word#*=}
            [[ -n ${word%%=*} ]] && COMP_WORDS+=("${word%%=*}")
            COMP_WORDS+=("=")
            word=$rest
        done
        [[ -n $word ]] && COMP_WORDS+=("$word")
    done
    [[ $COMP_LINE == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _zunvelo_cli zunvelo-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
    local got
    got=$(offered "$1")
    if [[ $got != "$2" ]]; then
        echo "FAIL: '$1' offered '$got', expected '$2'"
        failures=$((failures + 1))
    fi
}

cd "$samples" || exit 1
expect 'zunvelo-cli --mo' '--mode'
expect 'zunvelo-cli --mode ' 'extended normal'
expect 'zunvelo-cli --mode=e' 'extended'
expect 'zunvelo-cli --use Fig' 'FigCaption='
expect 'zunvelo-cli --use Title=' 'Title=0 Title=1'
expect 'zunvelo-cli --use=Sec' 'Section='
expect 'zunvelo-cli --rule Foo' 'Footer= Footnote='
expect 'zunvelo-cli --rule Title=' ''
expect 'zunvelo-cli --encoding au' 'auto'
expect 'zunvelo-cli --encoding 93' '932 936'
expect 'zunvelo-cli --encoding 6500' '65000 65001'
expect 'zunvelo-cli --output-encoding ' '65001 932'
expect 'zunvelo-cli -j ' ''
expect 'zunvelo-cli -o sample-p' 'sample-paper.txt'
expect 'zunvelo-cli --defaults sample-p' 'sample-paper.txt'

# Every option the tool lists in its help is offered after a dash.
all=$(offered 'zunvelo-cli -')
mapfile -t names < <(help_options "$cli")
[[ ${#names[@]} -gt 0 ]] || { echo "FAIL: no options read from zunvelo-cli --help"; failures=$((failures + 1)); }
for name in "${names[@]}"; do
    if [[ " $all " != *" $name "* ]]; then
        echo "FAIL: '$name' of zunvelo-cli --help is not offered (offered: $all)"
        failures=$((failures + 1))
    fi
done

exit $((failures > 0))
