#!/usr/bin/env bash
# Installs the Debian packages the build needs, and the npm package that checks the ADS test
# server. Installs nothing when they are all present.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-networkx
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
  nodejs
  duktape-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm may come with nodejs (as some builds of it bring it) or as a package of its own.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The independent ADS client that checks the ADS test server (platform_test, AdsOracle).
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -d "$root/build/node/node_modules/ads-client" ]; then
  npm install --prefix "$root/build/node" ads-client@2.1.0 ||
    echo "ads-client could not be installed: the ADS oracle test is skipped"
fi
