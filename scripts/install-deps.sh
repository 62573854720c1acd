#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks need, when missing.
set -euo pipefail
packages=(
  cmake ninja-build ccache g++ clang libclang-rt-14-dev pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libqt6sql6-sqlite libqt6sql6-psql libqt6widgets6 libqt6printsupport6 qt6-multimedia-dev
  libarchive-dev 7zip libfreexl-dev zlib1g-dev libpugixml-dev fonts-dejavu-core fonts-liberation2 poppler-utils
  libgtest-dev libgmock-dev googletest libbenchmark-dev libfftw3-dev
  python3-xlrd
  libgdal-dev python3-ezdxf shapelib
  postgresql
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The IFC tests judge their files with web-ifc under Node.
command -v node >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The IFC tests' packages, pinned by the lock file; installed again only when it changed.
ifc="$(dirname "$0")/../tests/db/ifc"
if [ ! "$ifc/node_modules/.package-lock.json" -nt "$ifc/package-lock.json" ]; then
  (cd "$ifc" && npm ci --no-audit --no-fund --loglevel=error)
fi
