#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly, in a Wine prefix of its own (made on first use).
set -euo pipefail
export WINEPREFIX="${NORAV_WINEPREFIX:-${TMPDIR:-/tmp}/norav-wine-$(id -u)}"
export WINEDEBUG=-all
wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
exec "$wine" "$@"
