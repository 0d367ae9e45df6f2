#!/usr/bin/env bash
# Makes the Debian package of oxel from a build configured for /usr, with the programs in /usr/games
# (make deb configures one and runs this through the build's target "deb"):
#
#   deb/build.sh BUILD VERSION      writes BUILD/oxel_VERSION_ARCH.deb
#
# The package holds what "cmake --install" puts under /usr (the programs, their manual pages and the
# plugin files by which xboard lists them), the programs stripped and the pages compressed as Debian
# has them, and in /usr/share/doc/oxel the licence as the copyright file, a changelog and
# CHANGELOG.md. Its dependencies are the shared libraries' packages, as dpkg-shlibdeps finds them.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD VERSION" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
version=$2
root=$(cd "$(dirname "$0")/.." && pwd)
# No mailing address yet: the .invalid domain says so (RFC 2606).
maintainer="the oxel developers <developers@oxel.invalid>"
plugins=usr/share/games/plugins/uci

stage=$build/deb-stage
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" > /dev/null
if [ ! -x "$stage/usr/games/oxel" ] || [ ! -x "$stage/usr/games/oxel_tt" ]; then
  echo "$0: $build does not install to /usr/games: configure it with -DCMAKE_INSTALL_PREFIX=/usr" \
    "-DCMAKE_INSTALL_BINDIR=games (make deb does)" >&2
  exit 1
fi
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage"/usr/games/*
gzip -9n "$stage"/usr/share/man/man6/*.6

# The date of the sources (the last commit's, or SOURCE_DATE_EPOCH), so that the same sources give
# the same changelog.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2> /dev/null || date +%s)}
doc=$stage/usr/share/doc/oxel
mkdir -p "$doc"
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: oxel"
  echo
  echo "Files: *"
  echo "Copyright: 2026 the oxel developers"
  echo "License: Expat"
  echo
  echo "License: Expat"
  # The licence's text below its title line, each line indented by one blank, empty ones as " .".
  sed -n '/^Permission/,$p' "$root/LICENSE" | sed -e 's/^$/./' -e 's/^/ /'
} > "$doc/copyright"
{
  echo "oxel ($version) unstable; urgency=medium"
  echo
  echo "  * Version $version: what it brings is in /usr/share/doc/oxel/CHANGELOG.md.gz."
  echo
  echo " -- $maintainer  $(LC_ALL=C date -u -R -d "@$epoch")"
} | gzip -9n > "$doc/changelog.gz"
gzip -9n < "$root/CHANGELOG.md" > "$doc/CHANGELOG.md.gz"

# The versions of the shared libraries that the programs need, as dpkg-shlibdeps reads them from the
# libraries' packages. It works from a source tree's debian/control, which a scratch folder gives it.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/debian"
printf 'Source: oxel\n\nPackage: oxel\nArchitecture: any\n' > "$scratch/debian/control"
depends=$(cd "$scratch" && dpkg-shlibdeps -O -e"$stage/usr/games/oxel" -e"$stage/usr/games/oxel_tt" 2> /dev/null |
  sed -n 's/^shlibs:Depends=//p')

find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$stage"/usr/games/*
mkdir "$stage/DEBIAN"
(cd "$stage" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$stage/DEBIAN/md5sums"
# xboard adds a plugin file to its list of engines only when the file is newer than the settings
# that xboard last saved: the files take the time of their installation, not that of the build.
cat > "$stage/DEBIAN/postinst" << POSTINST
#!/bin/sh
set -e
if [ "\$1" = configure ]; then
  touch /$plugins/oxel.eng /$plugins/oxel_tt.eng
fi
POSTINST
chmod 755 "$stage/DEBIAN/postinst"
arch=$(dpkg --print-architecture)
cat > "$stage/DEBIAN/control" << CONTROL
Package: oxel
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Suggests: xboard, polyglot
Section: games
Priority: optional
Description: small chess engine for the console, XBoard and UCI
 oxel is a small, fast chess engine: an iterative-deepening alpha-beta
 search with a capture search at the leaves and a hand-tuned evaluation of
 material, piece-square tables, pawn structure, rook files and king safety.
 It plays at a text prompt, or a chess GUI drives it over UCI or the
 XBoard protocol.
 .
 Two programs: oxel, and oxel_tt, which keeps a transposition table and
 plays the stronger game. xboard lists both among its engines and runs
 them over UCI through polyglot.
CONTROL
package=$build/oxel_${version}_${arch}.deb
dpkg-deb --root-owner-group --build "$stage" "$package" > /dev/null
echo "the package is $package"
