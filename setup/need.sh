#!/usr/bin/env bash
# Installs the Debian packages that the named groups of setup/needs.txt need and that are missing.
#
#   setup/need.sh GROUP...          e.g. setup/need.sh build test
#   setup/need.sh --check GROUP...  installs nothing: true when everything of the groups is there
#
# It installs nothing that is there, says in one line what it is about to install and why, and installs
# with apt-get as root, or through sudo. Without either it stops and prints the command to run by hand.
set -euo pipefail
here=$(dirname "$0")
table=$here/needs.txt

check_only=
if [ "${1:-}" = --check ]; then
  check_only=1
  shift
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--check] GROUP...   (groups: $(awk '!/^#/ && NF {print $1}' "$table" | sort -u | tr '\n' ' '))" >&2
  exit 2
fi

present() {
  case $1 in
    */*) compgen -G "$1" >/dev/null ;;
    *) command -v "$1" >/dev/null 2>&1 || [ -x "/usr/games/$1" ] || [ -x "/usr/local/games/$1" ] ;;
  esac
}

packages=() reasons=() checks=()
for group in "$@"; do
  if ! grep -q "^$group " "$table"; then
    echo "$0: no group '$group' in $table" >&2
    exit 2
  fi
  while read -r line_group check package why; do
    [ "$line_group" = "$group" ] || continue
    present "$check" && continue
    checks+=("$check")
    case " ${packages[*]} " in
      *" $package "*) continue ;;
    esac
    packages+=("$package")
    reasons+=("$package ($why)")
  done < <(grep -v '^#' "$table")
done
[ ${#packages[@]} -eq 0 ] && exit 0
[ -n "$check_only" ] && exit 1

command="apt-get install -y ${packages[*]}"
if ! command -v apt-get >/dev/null; then
  echo "setup: missing ${packages[*]}, and there is no apt-get here: install those packages by hand" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
elif command -v sudo >/dev/null; then
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
else
  echo "setup: missing ${packages[*]}; not root and no sudo. Run as root, then run this again:" >&2
  echo "  apt-get update && $command" >&2
  exit 1
fi

reasons_text=$(printf '%s, ' "${reasons[@]}")
echo "setup: about to install ${reasons_text%, }"
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q "${packages[@]}"

for check in "${checks[@]}"; do
  if ! present "$check"; then
    echo "setup: $check is still missing after the install" >&2
    exit 1
  fi
done
