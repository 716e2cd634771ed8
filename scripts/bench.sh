#!/usr/bin/env bash
# Builds and runs the render benchmarks (Release, 48 kHz, 256-sample blocks): CPU seconds
# per audio second (Google Benchmark), then the instructions per audio second of the render
# loop on a fixed score (tools/common/ScoreRender.h) counted by callgrind, which repeats
# where CPU time drifts on a shared machine.
#   scripts/bench.sh              everything
#   scripts/bench.sh --count      instruction counts only
#   scripts/bench.sh --against REV [--quick] [--core N] [INSTRUMENT...]
#       today's tree side by side with commit REV on every score of tools/common/ScoreRender.h:
#       CPU time (runs of the two builds interleaved, pinned to core N), instructions and
#       whether the sound moved (scripts/bench_against.py). REV is checked out once into
#       build-against/<hash> and today's tools/ laid over it, so both builds run the same
#       harness on their own product code; the build directories are kept between runs.
set -euo pipefail
cd "$(dirname "$0")/.."

# Program 0 and the dearest program of each instrument (`<Tool> all` times them all;
# Mirel 18 and Vantle 124 are the dearest by instructions).
programs=(Mirel:0 Mirel:18 Duvon:0 Duvon:117 Vantle:0 Vantle:124 Brossvane:0 Brossvane:5)

count=0 against="" runner_flags=() instruments=()
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=1 ;;
    --against) against=${2:?--against needs a commit}; shift ;;
    --quick) runner_flags+=(--quick) ;;
    --core) runner_flags+=(--core "${2:?--core needs a core number}"); shift ;;
    mirel|duvon|vantle|brossvane) instruments+=("$1") ;;
    *) echo "bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/telkar-ccache}"
export CCACHE_BASEDIR="$PWD"
build_jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

if [ -n "$against" ]; then
  hash=$(git rev-parse --verify --quiet "$against^{commit}") || { echo "bench.sh: no commit $against" >&2; exit 2; }
  [ ${#instruments[@]} -gt 0 ] || instruments=(mirel duvon vantle brossvane)
  old="build-against/${hash:0:12}"
  if [ ! -e "$old/.git" ]; then
    git worktree prune
    git worktree add --quiet --detach "$old" "$hash"
  fi
  git -C "$old" checkout --quiet --force --detach "$hash"
  rm -rf "$old/tools"
  cp -a tools "$old/tools"

  tools=() compared=()
  for i in "${instruments[@]}"; do tools+=("${i^}Score"); done
  for p in "${programs[@]}"; do
    name=${p%%:*}
    [[ " ${instruments[*]} " == *" ${name,,} "* ]] && compared+=("$p")
  done
  # Each tree builds in build-bench/ of its own root, so ccache finds the same relative paths.
  for src in . "$old"; do
    echo "building ${tools[*]} in $src/build-bench"
    mkdir -p "$src/build-bench"
    log="$src/build-bench/bench-build.log"
    if ! { CCACHE_BASEDIR="$(cd "$src" && pwd)" cmake -S "$src" -B "$src/build-bench" -G Ninja \
               -DCMAKE_BUILD_TYPE=Release -DTELKAR_INSTRUMENTS="$(IFS=';'; echo "${instruments[*]}")" &&
           CCACHE_BASEDIR="$(cd "$src" && pwd)" cmake --build "$src/build-bench" --parallel "$build_jobs" \
               --target "${tools[@]}"; } >"$log" 2>&1; then
      tail -n 40 "$log"; echo "bench.sh: the build in $src/build-bench failed (whole log: $log)" >&2; exit 1
    fi
  done
  python3 scripts/bench_against.py --old "$old/build-bench/tools" --new build-bench/tools \
      --old-name "${hash:0:12}" "${runner_flags[@]}" "${compared[@]}"
  echo "bench.sh --against: ${SECONDS} s in all, builds included"
  exit 0
fi

build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=$(cmake --build "$build_dir" --target help 2>/dev/null || true)
have() { printf '%s\n' "$targets" | grep -q "^$1:"; }
find_exe() { find "$build_dir/tools" -type f -name "$1" -perm -u+x | head -n 1; }

if [ "$count" = 0 ]; then
  benches=()
  for b in MirelVoiceBench MirelBench DuvonBench VantleBench BrossvaneBench; do
    have "$b" && benches+=("$b")
  done
  if [ ${#benches[@]} -gt 0 ]; then
    cmake --build "$build_dir" --parallel "$build_jobs" --target "${benches[@]}"
    for b in "${benches[@]}"; do
      echo "== $b"; "$(find_exe "$b")"
    done
  fi
fi

scores=()
for p in "${programs[@]}"; do scores+=("${p%%:*}Score:${p##*:}"); done
tools=()
for s in "${scores[@]}"; do
  t=${s%%:*}
  have "$t" && [[ " ${tools[*]} " != *" $t "* ]] && tools+=("$t")
done
[ ${#tools[@]} -gt 0 ] || exit 0
cmake --build "$build_dir" --parallel "$build_jobs" --target "${tools[@]}"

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
