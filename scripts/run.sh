#!/usr/bin/env bash
# Installs what is needed, builds one instrument's standalone program and starts it.
# Usage: scripts/run.sh mirel|duvon|vantle|brossvane
set -euo pipefail
cd "$(dirname "$0")/.."

instrument="${1:-mirel}"
case "$instrument" in
  mirel) product=Mirel ;;
  duvon) product=Duvon ;;
  vantle) product=Vantle ;;
  brossvane) product=Brossvane ;;
  *) echo "usage: $0 mirel|duvon|vantle|brossvane" >&2; exit 2 ;;
esac

bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/telkar-ccache}"
export CCACHE_BASEDIR="$PWD"

build_dir="${BUILD_DIR:-build}"
# Configure only when the build has no such target yet: a configure run rewrites the resource
# lists, which embeds and relinks every resource again. Ninja re-runs CMake itself when a
# build file or a source folder changes.
if ! cmake --build "$build_dir" --target help 2>/dev/null | grep -q "^${product}_Standalone:"; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --parallel "$(nproc)" --target "${product}_Standalone"

exec "$build_dir/$instrument/${product}_artefacts/Release/Standalone/$product" "${@:2}"
