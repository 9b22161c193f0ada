#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
# `--extra PKG...` adds packages one target needs (clang-tidy for lint, clang for fuzzing, ...).
set -euo pipefail
packages=(
  # build
  build-essential cmake pkg-config git
  libsdl2-dev libepoxy-dev libopenal-dev libbullet-dev libsqlite3-dev libcurl4-openssl-dev
  nlohmann-json3-dev libzip-dev libstb-dev libglm-dev libfontconfig-dev fonts-dejavu-core
  # tests: GoogleTest and Benchmark, the local HTTPS server (its certificate is made with openssl),
  # the virtual display for the window tests, format and package checks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev openssl ca-certificates
  xvfb clang-format desktop-file-utils appstream
)
if [ "${1:-}" = "--extra" ]; then
  shift
  packages+=("$@")
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:"
  echo "  sudo apt-get install --no-install-recommends ${missing[*]}"
  exit 1
fi
echo "Installing: ${missing[*]}"
# Another apt run (an unattended upgrade, a second make) holds the lock: wait for it.
apt_opts=(-o DPkg::Lock::Timeout=600 -o Acquire::Retries=3)
apt-get "${apt_opts[@]}" update -qq
DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" install -y -qq --no-install-recommends "${missing[@]}"
