#!/usr/bin/env bash
# Formats a corpus of JSON Lines records with GNU parallel: the records on standard input
# are cut into blocks, each block piped through one `zunvelo-cli --jsonl` process, and the
# output comes back on standard output in input order.
#
#   tools/corpus-parallel.sh [ZUNVELO_CLI_OPTIONS...] < records.jsonl > formatted.jsonl
#
# ZUNVELO_CLI names the tool (default: zunvelo-cli on PATH), JOBS the processes at once
# (default: the cores), BLOCK the input bytes per process (default 16M). To run on many
# machines that have zunvelo-cli installed, set SSHLOGIN ("4/host1,4/host2,:"): it becomes
# parallel's --sshlogin, the one option that changes.
set -euo pipefail
cli=${ZUNVELO_CLI:-zunvelo-cli}
remote=()
[[ -n ${SSHLOGIN:-} ]] && remote=(--sshlogin "$SSHLOGIN")
# --keep-order: records come back in input order; --pipe splits only at line ends. Each
# zunvelo-cli formats its block on one thread: parallel runs one per core already.
exec parallel --pipe --keep-order --block "${BLOCK:-16M}" --jobs "${JOBS:-100%}" "${remote[@]}" \
    "$cli" --jsonl -j 1 "$@"
