#!/usr/bin/env bash
# Builds and runs the render benchmarks (Release, 48 kHz, 256-sample blocks).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/telkar-ccache}"
export CCACHE_BASEDIR="$PWD"

build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
targets=$(cmake --build "$build_dir" --target help 2>/dev/null || true)
benches=()
for b in MirelVoiceBench MirelBench DuvonBench VantleBench BrossvaneBench; do
  if printf '%s\n' "$targets" | grep -q "^$b:"; then benches+=("$b"); fi
done
[ ${#benches[@]} -gt 0 ] || { echo "no benchmarks configured"; exit 0; }
cmake --build "$build_dir" --parallel "$(nproc)" --target "${benches[@]}"
for b in "${benches[@]}"; do
  exe=$(find "$build_dir/tools" -type f -name "$b" -perm -u+x | head -n 1)
  echo "== $b"; "$exe"
done
