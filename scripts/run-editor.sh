#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the editor with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
cmake --build "$root/build/release" --target quovantis
exec "$root/build/release/quovantis" "$@"
