#!/usr/bin/env bash
# fuzz.sh <target> [seconds]: builds the libFuzzer targets with clang and runs one of them,
# keeping new inputs in fuzz/<target>/corpus so that every later build replays them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1; secs=${2:-600}
CXX=clang++ BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" "$root/build/fuzz" \
  -DCMAKE_CXX_COMPILER=clang++ -DSUITE_FUZZ=ON -DSUITE_SANITIZE=ON -DSUITE_BENCHMARKS=OFF
work=$(mktemp -d)
mkdir -p "$root/fuzz/$target/corpus"
"$root/build/fuzz/fuzz/$target/fuzz_$target" -max_total_time="$secs" -rss_limit_mb=4096 \
  -artifact_prefix="$root/fuzz/$target/corpus/crash-" "$work" "$root/fuzz/$target/corpus" || true
echo "new inputs in $work (copy the interesting ones into fuzz/$target/corpus)"
