#!/usr/bin/env bash
# Builds the page into one folder that any static host can serve: both builds of the engine as
# WebAssembly modules, the page's own modules bundled with the board and rules libraries, the
# board's pieces and sprites, the About page and every third-party notice. Usage: web/build.sh [FOLDER] (default build-web/site). Installs nothing: run
# setup/need.sh web first (make web does).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=$(realpath -m "${1:-$root/build-web/site}")
wasm=$root/build-web/wasm

# Emscripten's optimizer needs Debian's acorn module, which a Node.js of its own does not look for.
for dir in /usr/share/nodejs /usr/lib/nodejs; do
  if [ -d "$dir/acorn" ]; then
    export NODE_PATH=$dir${NODE_PATH:+:$NODE_PATH}
    break
  fi
done

emcmake cmake -S "$root" -B "$wasm" -DCMAKE_BUILD_TYPE=Release -DOXEL_TESTS=OFF -DOXEL_BENCHMARKS=OFF >/dev/null
cmake --build "$wasm" -j "${JOBS:-4}" --target oxel oxel_tt  # JOBS from make, or 4

# The page's packages, exactly as the lock file pins them; fetched again only when it changes.
cd "$root/web"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "fetching the page's npm packages (pinned by web/package-lock.json)"
  npm ci --no-audit --no-fund --loglevel=error
fi

rm -rf "$site"
mkdir -p "$site/assets/pieces" "$site/assets/extensions/markers" "$site/assets/extensions/arrows" "$site/licenses"
npx esbuild src/page.js src/about.js --bundle --format=esm --minify --target=es2020 --log-level=warning --outdir="$site"
cp src/index.html src/about.html src/engine-worker.js "$site/"
for build in oxel oxel_tt; do
  cp "$wasm/$build.js" "$wasm/$build.wasm" "$site/"
done
# The pieces: the Cburnett set, under CC BY-SA 3.0 (the sprite's own header says so; see
# licenses/pieces.txt), and so are the markers (licenses/markers.txt). The Staunty set that cm-chessboard also ships forbids commercial use.
cp node_modules/cm-chessboard/assets/pieces/standard.svg "$site/assets/pieces/"
cp node_modules/cm-chessboard/assets/extensions/markers/markers.svg "$site/assets/extensions/markers/"
cp node_modules/cm-chessboard/assets/extensions/arrows/arrows.svg "$site/assets/extensions/arrows/"

# Every notice, reachable from the page's About: oxel's own licence, the libraries' own licence files
# as the pinned packages ship them, and those of the pieces and of Emscripten's runtime.
cp node_modules/cm-chessboard/LICENSE "$site/licenses/cm-chessboard.txt"
cp node_modules/chess.js/LICENSE "$site/licenses/chess.js.txt"
cp node_modules/@mliebelt/pgn-parser/LICENSE "$site/licenses/pgn-parser.txt"
cp node_modules/@mliebelt/pgn-types/LICENSE "$site/licenses/pgn-types.txt"
cp licenses/pieces.txt licenses/markers.txt licenses/emscripten.txt "$site/licenses/"
cp "$root/LICENSE" "$site/licenses/oxel.txt"  # oxel's own, MIT
emscripten_root=$(dirname "$(readlink -f "$(command -v emcc)")")
musl=$emscripten_root/system/lib/libc/musl/COPYRIGHT
[ -f "$musl" ] || musl=/usr/share/emscripten/system/lib/libc/musl/COPYRIGHT
cp "$musl" "$site/licenses/musl-COPYRIGHT.txt"
echo "the page is in $site"
