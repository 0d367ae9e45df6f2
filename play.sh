#!/usr/bin/env bash
# Installs what building needs where it is missing (make, cmake, g++), builds both programs and
# starts oxel at its prompt.
set -euo pipefail
cd "$(dirname "$0")"
setup/need.sh build
exec make run
