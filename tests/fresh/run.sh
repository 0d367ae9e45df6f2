#!/usr/bin/env bash
# The README's two commands on a bare machine: builds a minimal Debian 12 in a directory (mmdebstrap,
# variant minbase, plus git), clones this repository's current commit into it, and there, as root,
# feeds "d" and "bye" to ./play.sh (the board must print), then runs ./check.sh, which must pass with
# no test skipped, then builds the Debian package and installs it (tests/fresh/package_check.py: lintian,
# the programs by name, xboard's list of engines). Run it by hand, as root, on a Debian or Ubuntu host
# that reaches the package archive:
#
#   tests/fresh/run.sh [--keep DIR]
#
# --keep DIR builds the chroot in DIR (which must not exist) and leaves it there afterwards; without
# it the chroot goes in a temporary directory that is removed at the end. The logs of both commands
# are kept in a temporary directory, named at the end. The chroot's /proc, /dev and /dev/shm are
# mounted in a mount namespace of the script's own, so they are gone however the script ends.
set -euo pipefail
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
keep=""
if [ "${1:-}" = "--keep" ] && [ -n "${2:-}" ]; then
  keep=$2
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--keep DIR]" >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "$0: building and entering a chroot needs root: sudo $0 $*" >&2
  exit 1
fi
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "note: uncommitted changes are not tested; the chroot gets commit $commit"
fi
if ! command -v mmdebstrap >/dev/null; then
  echo "setup: about to install mmdebstrap (it builds the minimal Debian 12)"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q mmdebstrap
fi

if [ -n "$keep" ]; then
  [ -e "$keep" ] && { echo "$0: $keep exists" >&2; exit 2; }
  mkdir -p "$keep"
  root=$(cd "$keep" && pwd)
else
  root=$(mktemp -d /var/tmp/oxel-fresh.XXXXXX)
fi
logs=$(mktemp -d /tmp/oxel-fresh-logs.XXXXXX)

# Whatever the way out: no process left in the chroot, and the chroot removed unless kept. Nothing is
# mounted under it out here (the mounts live in the namespace below), and rm stays on its file system.
cleanup() {
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -9 "${proc#/proc/}" 2>/dev/null || true
  done
  if [ -z "$keep" ]; then
    if grep -q " $root/" /proc/mounts; then
      echo "$0: something is still mounted under $root; not removing it" >&2
    else
      rm -rf --one-file-system "$root"
    fi
  fi
}
trap cleanup EXIT

seconds() { date +%s; }
start=$(seconds)
mmdebstrap --variant=minbase --include=git bookworm "$root" 2> "$logs/mmdebstrap.log" || {
  tail -20 "$logs/mmdebstrap.log"
  exit 1
}
built=$(seconds)
git clone -q "$repo" "$root/root/oxel"
git -C "$root/root/oxel" checkout -q --detach "$commit"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# A host that reaches the npm registry through a proxy of its own names the proxy's certificates in
# NODE_EXTRA_CA_CERTS; the chroot, which reaches the network through the host, is handed them too.
extra_certs=""
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ]; then
  cp "$NODE_EXTRA_CA_CERTS" "$root/etc/host-extra-ca.crt"
  extra_certs=/etc/host-extra-ca.crt
fi
echo "chroot: Debian $(cat "$root/etc/debian_version"), minbase and git, in $((built - start)) s ($root)"

# Runs COMMAND in the chroot, as root, from the clone, with the environment of a fresh login, inside a
# mount namespace that holds /proc, /dev and a /dev/shm of its own.
in_chroot() {
  unshare --mount --propagation private -- bash -euc '
    root=$1 extra_certs=$2
    shift 2
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    exec env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      ${extra_certs:+NODE_EXTRA_CA_CERTS=$extra_certs} \
      chroot "$root" /bin/bash -c "cd /root/oxel && $*"
  ' in_chroot "$root" "$extra_certs" "$@"
}

status=0
before=$(seconds)
printf 'd\nbye\n' | in_chroot ./play.sh > "$logs/play.log" 2>&1 || status=$?
played=$(seconds)
if [ $status -ne 0 ] || ! grep -q "r n b q k b n r" "$logs/play.log"; then
  tail -30 "$logs/play.log"
  echo "FAIL: ./play.sh (exit status $status) did not show the board; log $logs/play.log"
  exit 1
fi
echo "./play.sh: showed the board, in $((played - before)) s"
grep "^setup: " "$logs/play.log" || true

in_chroot ./check.sh < /dev/null > "$logs/check.log" 2>&1 || status=$?
checked=$(seconds)
grep "^setup: " "$logs/check.log" || true
grep -E "tests passed|tests failed" "$logs/check.log" || true
if [ $status -ne 0 ]; then
  tail -40 "$logs/check.log"
  echo "FAIL: ./check.sh exit status $status; log $logs/check.log"
  exit 1
fi
if grep -qE "did not run|\(Skipped\)|Not Run" "$logs/check.log" || ! grep -q "100% tests passed" "$logs/check.log"
then
  grep -E -A20 "did not run" "$logs/check.log" || true
  echo "FAIL: ./check.sh passed, but not every test ran; log $logs/check.log"
  exit 1
fi
echo "./check.sh: every test passed, none skipped, in $((checked - played)) s"

in_chroot tests/fresh/package_check.py < /dev/null > "$logs/package.log" 2>&1 || status=$?
packaged=$(seconds)
if [ $status -ne 0 ]; then
  tail -40 "$logs/package.log"
  echo "FAIL: the package (exit status $status); log $logs/package.log"
  exit 1
fi
grep -E "^[EWI]: oxel" "$logs/package.log" | sed "s/^/lintian: /" || echo "lintian: no findings"
echo "the package: built, lintian without an error, installed, run by name, listed by xboard, in" \
  "$((packaged - checked)) s"
echo "ok: $((packaged - start)) s in all; logs in $logs"
