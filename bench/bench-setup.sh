# What the bench scripts share; sourced by them, never run on its own.

# bench_cli NAME BUILD_DIR: sets $cli to the zunvelo-cli of the build, or stops.
bench_cli() {
    cli=$(cd "$2" && pwd)/src/cli/zunvelo-cli
    [[ -x $cli ]] || { echo "$1: no $cli; build the zunvelo-cli target first" >&2; exit 2; }
}

# bench_workdir NAME: sets $work to a fresh folder that goes when the script ends, and
# points the tool's configuration there: the user's saved rules stay out of the figures.
bench_workdir() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/zunvelo-$1.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    export XDG_CONFIG_HOME=$work/config HOME=$work/home
    mkdir -p "$XDG_CONFIG_HOME" "$HOME"
}
