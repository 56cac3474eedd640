#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Run as root (or with sudo available) on Debian 12.
# With the argument "fuzz" it adds what the fuzz build needs (tools/fuzz.sh);
# the normal build and test run never need those.
set -euo pipefail

PACKAGES=(
  # build tools
  build-essential cmake ninja-build ccache mold pkg-config git
  # GUI and drawing
  libwxgtk3.2-dev libgtk-3-dev libcairo2-dev libpango1.0-dev
  fonts-dejavu-core
  # compression, images, protocols, files
  zlib1g-dev libminizip-dev libjpeg-dev libgif-dev
  nanopb libnanopb-dev
  libserialport-dev libxlsxwriter-dev libexpat1-dev libsodium-dev
  libmodbus-dev
  # tests
  libgtest-dev libgmock-dev googletest xvfb xauth
  libjpeg-turbo-progs socat python3
)

# fuzz build: clang with its sanitizer and libFuzzer runtimes
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
if [ "${1:-}" = "fuzz" ]; then
  PACKAGES+=("${FUZZ_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
