#!/usr/bin/env bash
# Installs what the build needs, builds Debug with sanitizers, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VYN_BUILD_DIR:-$root/build}

bash "$root/scripts/deps.sh"
# Line tables only (-g1): the sanitizers' stack traces still name every function, file and line,
# and the build takes a quarter less disk than with full debug information.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVYN_SANITIZE=ON \
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
cmake --build "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# The run's programs carry the build folder in VYN_TEST_SUITE, so that what they leave running
# is found afterwards (and nothing of a runtime the user runs beside them).
export VYN_TEST_SUITE=$build
before=$(mktemp)
trap 'rm -f "$before"' EXIT
python3 "$root/scripts/leftovers.py" snapshot "$before"
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 || status=$?
python3 "$root/scripts/leftovers.py" check "$before" || status=1
exit $status
