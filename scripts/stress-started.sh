#!/usr/bin/env bash
# stress-started.sh [build-dir] [runs]: the tests that start the real programs on X servers of their
# own, run again and again (20 runs by default) while stress-ng keeps three times the machine's CPUs
# busy. A check that those tests wait for what they need rather than for a time that a quiet machine
# happens to meet; not a CI step. Installs stress-ng when it is missing. Stops at the first run that
# fails, keeping its log under <build-dir>/stress.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/release}
runs=${2:-20}
tests='^(StartedVistrel|StartedKartoloTest|KartoloDatabaseTest|StartedSeismic|StartedInstall|StartedLinguad)\.'

if ! command -v stress-ng >/dev/null 2>&1; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y --no-install-recommends stress-ng >/dev/null
fi
[ -f "$dir/CTestTestfile.cmake" ] || { echo "no built tests in $dir" >&2; exit 2; }

workers=$(($(nproc) * 3))
stress-ng --cpu "$workers" --timeout 24h --quiet &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null || true' EXIT
sleep 5
mkdir -p "$dir/stress"

export QT_QPA_PLATFORM=offscreen
for run in $(seq 1 "$runs"); do
  started=$(date +%s)
  if ! ctest --test-dir "$dir" -R "$tests" -j 4 --output-on-failure >"$dir/stress/run-$run.log" 2>&1; then
    echo "run $run of $runs failed under $workers CPU workers ($(uptime)); see $dir/stress/run-$run.log"
    grep -E "\*\*\*|Failed|Timeout" "$dir/stress/run-$run.log" || true
    exit 1
  fi
  echo "run $run of $runs passed in $(($(date +%s) - started)) s ($(uptime | sed 's/.*load/load/'))"
done
echo "all $runs runs passed under $workers CPU workers"
