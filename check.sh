#!/usr/bin/env bash
# Installs what building and every test need where it is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
setup/need.sh build
exec make check
