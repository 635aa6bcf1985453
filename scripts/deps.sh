#!/usr/bin/env bash
# Installs the Debian packages the build needs. Installs nothing when they are all present.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  tzdata
  libtinyxml-dev
  libgsf-1-dev libgsf-bin
  libcairo2-dev
  libpango1.0-dev libpng-dev libgif-dev libjpeg-dev fonts-dejavu-core
  libsdl2-dev
  llvm clang
  xvfb
  poppler-utils
  socat
  libssl-dev
  liblitehtml-dev libgumbo-dev libchm-dev
  zlib1g-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
