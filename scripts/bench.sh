#!/usr/bin/env bash
# Builds and runs the render benchmarks (Release, 48 kHz, 256-sample blocks): CPU seconds
# per audio second (Google Benchmark), then the instructions per audio second of the render
# loop on a fixed score (tools/common/ScoreRender.h) counted by callgrind, which repeats
# where CPU time drifts on a shared machine.
#   scripts/bench.sh              everything
#   scripts/bench.sh --count      instruction counts only
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/telkar-ccache}"
export CCACHE_BASEDIR="$PWD"

build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=$(cmake --build "$build_dir" --target help 2>/dev/null || true)
have() { printf '%s\n' "$targets" | grep -q "^$1:"; }
find_exe() { find "$build_dir/tools" -type f -name "$1" -perm -u+x | head -n 1; }

if [ "${1:-}" != "--count" ]; then
  benches=()
  for b in MirelVoiceBench MirelBench DuvonBench VantleBench BrossvaneBench; do
    have "$b" && benches+=("$b")
  done
  if [ ${#benches[@]} -gt 0 ]; then
    cmake --build "$build_dir" --parallel "$(nproc)" --target "${benches[@]}"
    for b in "${benches[@]}"; do
      echo "== $b"; "$(find_exe "$b")"
    done
  fi
fi

# Program 0 and the dearest program of each instrument (`<Tool> all` times them all;
# Mirel 18 and Vantle 124 are the dearest by instructions).
scores=(MirelScore:0 MirelScore:18 DuvonScore:0 DuvonScore:117
        VantleScore:0 VantleScore:124 BrossvaneScore:0 BrossvaneScore:5)
tools=()
for s in "${scores[@]}"; do
  t=${s%%:*}
  have "$t" && [[ " ${tools[*]} " != *" $t "* ]] && tools+=("$t")
done
[ ${#tools[@]} -gt 0 ] || exit 0
cmake --build "$build_dir" --parallel "$(nproc)" --target "${tools[@]}"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo
echo "== instructions per audio second (callgrind, render loop only; score: 8 notes held 8 s, 10 s)"
pids=()
for s in "${scores[@]}"; do
  t=${s%%:*}; p=${s##*:}
  [[ " ${tools[*]} " == *" $t "* ]] || continue
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/$t.$p.cg" \
      "$(find_exe "$t")" "$p" >"$out/$t.$p.log" 2>&1 &
  pids+=($!)
  # at most nproc at once
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do sleep 1; done
done
wait "${pids[@]}"
printf '%-16s %8s %14s\n' tool program "M instr/s"
for s in "${scores[@]}"; do
  t=${s%%:*}; p=${s##*:}
  f="$out/$t.$p.cg"
  [ -f "$f" ] || continue
  awk -v t="$t" -v p="$p" '/^totals:/ { printf "%-16s %8s %14.1f\n", t, p, $2 / 10 / 1e6; exit }' "$f"
done
