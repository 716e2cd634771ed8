#!/usr/bin/env bash
# Installs what is needed, builds every instrument with its tests, runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/telkar-ccache}"
export CCACHE_BASEDIR="$PWD"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$(nproc)"

cd "$build_dir"
# -noreset: the parallel GUI tests share this display; without it the server resets
# whenever its last client leaves, cutting off a test that is just connecting.
xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" \
    ctest --output-on-failure --parallel "$(nproc)" --timeout 900
