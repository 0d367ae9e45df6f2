#!/usr/bin/env bash
# Installs what the Windows build needs when it is missing, by group:
#   build  MinGW-w64 (the cross compiler, posix threads) and zip (the package)
#   test   Wine (runs the .exe files in the tests) and tmux (a terminal for the console test)
# Usage: windows/need.sh GROUP...   Each missing package is named with the reason before it is
# installed; without root or sudo the exact command to run is printed instead and the script fails.
# With OXEL_SKIP_MISSING_TOOLS=1 set, missing packages are reported, nothing is installed, and the
# script exits with status 3, on which make leaves the Windows build out: the tests that need it then
# report a skip.
set -euo pipefail

need=()
why=()
want() {  # want PACKAGE REASON: when the check before it failed
  need+=("$1")
  why+=("$1 ($2)")
}

for group in "$@"; do
  case "$group" in
    build)
      command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
        want g++-mingw-w64-x86-64-posix "cross-compiles the engine for 64-bit Windows"
      command -v zip >/dev/null || want zip "packs the two .exe files with their instructions"
      ;;
    test)
      [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null ||
        want wine64 "runs the Windows programs in the tests"
      command -v tmux >/dev/null || want tmux "the terminal in which the tests type at a Windows console"
      ;;
    *)
      echo "windows/need.sh: unknown group '$group' (build, test)" >&2
      exit 2
      ;;
  esac
done
[ ${#need[@]} -eq 0 ] && exit 0

if [ "${OXEL_SKIP_MISSING_TOOLS:-}" = 1 ]; then
  echo "missing, not installed (OXEL_SKIP_MISSING_TOOLS=1): ${why[*]}"
  exit 3
fi
if [ "$(id -u)" = 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "the Windows build needs: ${why[*]}" >&2
  echo "install them as root with: apt-get update && apt-get install -y --no-install-recommends ${need[*]}" >&2
  exit 1
fi
echo "installing for the Windows build: ${why[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${need[@]}"
