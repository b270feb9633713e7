# Sourced: the Wine prefix of the Windows build, kept beside the dependency prefix and
# never the user's own ~/.wine. Debian installs wine64 off PATH.
# Kept for the programs started from here, so that a test given a HOME of its own still
# runs in this prefix.
export ZUNVELO_WINEPREFIX=${ZUNVELO_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zunvelo-windows/wine}
export WINEPREFIX=$ZUNVELO_WINEPREFIX
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialog when the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
ZUNVELO_WINE=/usr/lib/wine/wine64
ZUNVELO_WINESERVER=/usr/lib/wine/wineserver64
