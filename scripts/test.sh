#!/usr/bin/env bash
# Installs what is missing, builds the suite twice (normal, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
# Paths relative to the checkout for every build here, so a second clone reuses the compiled objects.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
jobs=$(nproc)

# The compiler cache's hits and misses of this run, printed at the end: a second checkout built after
# a first should take nearly every object from the cache. The counts are told apart from those
# before the run, so that other builds on the machine keep their figures.
cache_counts() {
  command -v ccache >/dev/null 2>&1 || return 0
  ccache --print-stats 2>/dev/null |
    awk '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" {h += $2} $1 == "cache_miss" {m += $2}
         END {print h + 0, m + 0}'
}
read -r hits_before misses_before <<<"$(cache_counts || echo 0 0)"
report_cache() {
  local hits misses
  read -r hits misses <<<"$(cache_counts || echo 0 0)"
  hits=$((${hits:-0} - ${hits_before:-0}))
  misses=$((${misses:-0} - ${misses_before:-0}))
  if [ $((hits + misses)) -gt 0 ]; then
    echo "== compiler cache: $hits hits, $misses misses, hit rate $((100 * hits / (hits + misses))) %"
  fi
}
trap report_cache EXIT

# LeakSanitizer's stop-the-world tracer sometimes crashes at process exit, after a test has
# passed ("Tracer caught signal 11"): a fault of the sanitizer runtime, not of the test. When
# every failure of a run is that crash and nothing else, the failed tests run once more; any
# other failure, or the crash again, fails the build.
only_tracer_crashes() {
  local tmp="$1/Testing/Temporary" name out
  [ -s "$tmp/LastTestsFailed.log" ] || return 1
  while IFS=: read -r _ name; do
    out=$(awk -v n="$name" 'index($0, "Testing: " n) && $0 ~ ("Testing: " n "$") {on=1}
                            on {print}
                            on && index($0, "\"" n "\" end time") {exit}' "$tmp/LastTest.log")
    grep -q "LeakSanitizer has encountered a fatal error" <<<"$out" || return 1
    grep -q "Tracer caught signal" <<<"$out" || return 1
    grep -q "ERROR: AddressSanitizer\|runtime error:\|\[  FAILED  \]" <<<"$out" && return 1
  done <"$tmp/LastTestsFailed.log"
  return 0
}

run_tests() {
  local dir=$1
  # Every test has a time limit of its own (cmake/Suite.cmake); this one holds for any without.
  ctest --test-dir "$dir" -j "$jobs" --timeout 600 --output-on-failure && return 0
  if only_tracer_crashes "$dir"; then
    echo "== the leak checker's tracer crashed after these tests passed; running them once more:"
    cut -d: -f2 "$dir/Testing/Temporary/LastTestsFailed.log"
    ctest --test-dir "$dir" --rerun-failed --timeout 600 --output-on-failure && return 0
  fi
  return 1
}

echo "== normal build"
"$root/scripts/build.sh" "$root/build/release"
run_tests "$root/build/release"

echo "== thread sanitizer build of the work on worker threads"
# Only the tests of work on worker threads: the browser's folder scan, which loads and draws on a
# worker thread, and the seismic record manager's pool. Qt is not built with the sanitizer, so what
# happens inside it is suppressed (scripts/tsan.supp).
cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_TSAN=ON \
  -DSUITE_BENCHMARKS=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$root/build/tsan" -j "$jobs" --target test_apps_browser test_lib_platform test_seismic_core
TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp halt_on_error=1" \
  ctest --test-dir "$root/build/tsan" -j "$jobs" -R "FolderScan|UserInteraction|RecordManager" --timeout 600 \
  --output-on-failure

echo "== sanitizer build"
BUILD_TYPE=Debug "$root/scripts/build.sh" "$root/build/sanitize" -DSUITE_SANITIZE=ON -DSUITE_BENCHMARKS=OFF
# Without tracking of dynamic TLS: its bookkeeping goes wrong in processes that load Qt's plugins,
# and the leak checker then reads a bogus range and crashes after the test passed.
export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_tests "$root/build/sanitize"
