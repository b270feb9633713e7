#!/usr/bin/env bash
# zunvelo-cli(1) against the tool itself: every option of its --help, its version, and
# the sections a reader looks for. Usage: manual_test.sh ZUNVELO_CLI MANUAL_PAGE
set -uo pipefail
cli=$1 page=$2
source "$(dirname "$0")/help_options.sh" || exit 1
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The page as text: roff's escaped dashes made plain.
text=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$page") || exit 1

# Each option of --help in the OPTIONS section, where the examples cannot stand in for it.
options_section=$(sed -n '/^\.SH OPTIONS/,/^\.SH/p' <<<"$text")
mapfile -t names < <(help_options "$cli")
[[ ${#names[@]} -gt 0 ]] || fail "no options read from zunvelo-cli --help"
for name in "${names[@]}"; do
    grep -qE -- "(^|[^-[:alnum:]])$name([^-[:alnum:]]|\$)" <<<"$options_section" || fail "option $name is missing from OPTIONS"
done

version=$("$cli" --version | sed -n '1s/^zunvelo-cli //p')
grep -q "^\.TH .*zunvelo-cli $version\"" <<<"$text" || fail "version $version not in the .TH line"
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS FILES EXAMPLES "SEE ALSO"; do
    grep -q "^\.SH \"\?$heading\"\?$" <<<"$text" || fail "no section $heading"
done
# The formatted file's name keeps its Japanese, not question marks.
grep -qF "name.整形済.ext" <<<"$text" || fail "the formatted file's name is garbled"
grep -qi "exit status" <<<"$text" || fail "the exit status is missing"
grep -q "^Report" <<<"$text" || fail "the report format is missing"

exit $((failures > 0))
