#!/usr/bin/env bash
# Builds every instrument's tests with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-asan) and runs them all; any sanitizer report fails its test. Undefined behaviour
# ends the program; the only leak suppressed is the X display the GUI tests keep open
# (testing/lsan.supp).
#   scripts/sanitize.sh [ctest arguments...]
# JOBS sets the build's parallel jobs, TELKAR_INSTRUMENTS the instruments (all by default),
# TELKAR_FUZZ_REPLAY_PENDING=ON replays the pending fuzz corpus too.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/telkar-ccache}"
export CCACHE_BASEDIR="$PWD"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

build_dir="${BUILD_DIR:-build-asan}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTELKAR_SANITIZE=ON \
    -DTELKAR_FUZZ_REPLAY_PENDING="${TELKAR_FUZZ_REPLAY_PENDING:-OFF}" \
    ${TELKAR_INSTRUMENTS:+-DTELKAR_INSTRUMENTS="$TELKAR_INSTRUMENTS"}
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/testing/lsan.supp:print_suppressions=0"

cd "$build_dir"
xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" \
    ctest --output-on-failure --parallel "$(nproc)" --timeout 1800 "$@"
