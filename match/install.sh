#!/usr/bin/env bash
# Fetches the match runner's npm packages (chess.js) exactly as match/package-lock.json pins them, once,
# and again only when the lock file changes. Needs npm (Debian's package npm).
set -euo pipefail
cd "$(dirname "$0")"
exec 9>.install.lock
flock 9
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "fetching the match runner's npm packages (pinned by match/package-lock.json)"
  npm ci --no-audit --no-fund --loglevel=error
fi
