# Sourced: the Wine prefix of the Windows build, kept beside the dependency prefix and
# never the user's own ~/.wine. Debian installs wine64 off PATH.
export WINEPREFIX=${ZUNVELO_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zunvelo-windows/wine}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialog when the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
ZUNVELO_WINE=/usr/lib/wine/wine64
ZUNVELO_WINESERVER=/usr/lib/wine/wineserver64
