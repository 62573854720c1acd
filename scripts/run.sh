#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the main program on its embedded defaults.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/release"
programs=()
for p in Sondrel Brevand Kartolo Vistrel seismic Linguad install; do
  [ -x "$root/build/release/apps/$p" ] && programs+=("$p")
done
if [ -x "$root/build/release/apps/Sondrel" ]; then
  exec "$root/build/release/apps/Sondrel" "$@"
fi
echo "Built every library, test and benchmark under build/release."
if [ ${#programs[@]} -eq 0 ]; then
  echo "No program of the suite exists yet; the libraries are exercised by scripts/test.sh."
else
  echo "Programs: ${programs[*]}"
fi
