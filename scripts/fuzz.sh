#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-fuzz) and runs each for the given time, as many at
# once as there are cores (JOBS overrides). An input that crashes, breaks an oracle, trips a
# sanitizer or runs past its time limit (3 s; Mirel's patch and bank 5 s) is a finding: it is
# copied into the target's corpus (<instrument>/tests/fuzz/corpus/<target>/), whose files the normal build replays as
# tests. New inputs that reach new code stay in build-fuzz/corpus.
#   scripts/fuzz.sh [instrument] [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

instrument="${1:-}"
seconds="${2:-60}"
if [[ "$instrument" =~ ^[0-9]+$ ]]; then
    seconds="$instrument"
    instrument=""
fi
instruments="${instrument:-mirel;duvon;vantle;brossvane}"
jobs="${JOBS:-$(nproc)}"

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/telkar-ccache}"
export CCACHE_BASEDIR="$root"
build_dir="${BUILD_DIR:-build-fuzz}"
# -O1 as libFuzzer suggests: quick to build, and the sanitizers see every access.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTELKAR_FUZZ=ON -DTELKAR_INSTRUMENTS="$instruments" > "$build_dir.configure.log"
cmake --build "$build_dir" --parallel "$jobs" --target fuzzers

# The instrument's targets are named after it (Duvon...Fuzzer for duvon).
prefix="${instrument^}"
mapfile -t fuzzers < <(find "$build_dir" -type f -name "${prefix}*Fuzzer" -perm -u+x | sort)
[[ ${#fuzzers[@]} -gt 0 ]] || { echo "no fuzz targets built" >&2; exit 1; }

results="$build_dir/results"
rm -rf "$results"
mkdir -p "$results"

run_target() {
    local fuzzer="$1" name target committed work artifacts
    name="$(basename "$fuzzer")"
    target="${name%Fuzzer}"
    committed="$(find "$root" -path "$root/build*" -prune -o -type d -path "*/tests/fuzz/corpus/$target" -print | head -n 1)"
    work="$build_dir/corpus/$target"
    artifacts="$results/$target"
    mkdir -p "$work" "$artifacts"
    # A document input builds, restores, saves and frees two or three whole processors under
    # the sanitizers; ASan's quarantine makes those frees spike past a second on a loaded
    # machine, while the same inputs replay in milliseconds in the normal build.
    local max_len=65536 timeout=3
    # A processBlock input renders up to 32768 samples of a fresh processor, up to 384 kHz.
    [[ "$target" == *ProcessBlock* ]] && max_len=8192 && timeout=3
    # An accepted Mirel patch or bank makes the oracle save and compare the whole edited
    # bank of 128 programs twice, which takes over a second under the sanitizers.
    [[ "$target" == MirelPatch || "$target" == MirelBank ]] && timeout=5
    # The committed corpus is read; new coverage goes into the work corpus only.
    "$fuzzer" "$work" ${committed:+"$committed"} \
        -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len="$max_len" \
        -print_final_stats=1 -artifact_prefix="$artifacts/" \
        > "$results/$target.log" 2>&1 || true
    local runs findings
    runs="$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$results/$target.log" | tail -n 1 | grep -o '[0-9]*$' || echo 0)"
    findings="$(find "$artifacts" -type f | wc -l)"
    if [[ -n "$committed" ]]; then
        for finding in "$artifacts"/*; do
            [[ -f "$finding" ]] && cp "$finding" "$committed/"
        done
    fi
    printf '%-28s %12s executions  %s findings\n' "$target" "${runs:-0}" "$findings"
}
export -f run_target
export build_dir results seconds root

echo "fuzzing ${#fuzzers[@]} targets for $seconds s each, $jobs at a time"
printf '%s\n' "${fuzzers[@]}" | xargs -P "$jobs" -I {} bash -c 'run_target "$@"' _ {} | tee "$results/summary.txt"

total="$(find "$results" -mindepth 2 -type f | wc -l)"
if [[ "$total" -gt 0 ]]; then
    echo "$total findings; their inputs are in $results/<target>/ and in the committed corpus:"
    find "$results" -mindepth 2 -type f
    exit 1
fi
echo "no findings"
