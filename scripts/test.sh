#!/usr/bin/env bash
# Installs what is missing, builds the suite twice (normal, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== normal build"
"$root/scripts/build.sh" "$root/build/release"
ctest --test-dir "$root/build/release" -j "$jobs" --output-on-failure

echo "== sanitizer build"
BUILD_TYPE=Debug "$root/scripts/build.sh" "$root/build/sanitize" -DSUITE_SANITIZE=ON -DSUITE_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/sanitize" -j "$jobs" --output-on-failure
