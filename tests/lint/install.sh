#!/usr/bin/env bash
# Fetches prettier and eslint exactly as tests/lint/package-lock.json pins them, once, and again only
# when the lock file changes. Needs npm (Debian's package npm).
set -euo pipefail
cd "$(dirname "$0")"
exec 9>.install.lock
flock 9
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "fetching prettier and eslint (pinned by tests/lint/package-lock.json)"
  npm ci --no-audit --no-fund --loglevel=error
fi
