#!/usr/bin/env bash
# Builds the expression-language fuzz target with clang and runs it for a fixed number of
# inputs from a fixed seed, so that every run of the tests tries the same texts.
# Usage: run_fuzz.sh REPOSITORY BUILD_FOLDER RUNS
set -euo pipefail
ROOT="$1"
BUILD="$2"
RUNS="$3"
HERE="$ROOT/tests/fuzz"

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$HERE/clang" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOREL_ROOT="$ROOT" >"$BUILD.configure.log" 2>&1 ||
    { cat "$BUILD.configure.log"; exit 1; }
fi
cmake --build "$BUILD" --target script_fuzz

# New inputs go to a scratch folder; the seeds in the repository stay as they are.
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
"$BUILD/script_fuzz" -runs="$RUNS" -seed=1 -max_len=256 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -dict="$HERE/script.dict" "$SCRATCH" "$HERE/corpus"
