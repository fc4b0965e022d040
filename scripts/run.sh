#!/usr/bin/env bash
# Installs what is missing, builds Quillet optimised and starts the editor: scripts/run.sh [FILE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_TESTS=OFF >/dev/null
# Everything the install and the Debian package hold, manual pages included, so that
# `cmake --install build-release` and cpack work right after this.
cmake --build "$root/build-release"
exec "$root/build-release/src/app/quillet" "$@"
