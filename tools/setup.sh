#!/usr/bin/env bash
# Installs the Debian packages the module needs (once) and builds it into build/.
# Usage: tools/setup.sh [--server] [target...]
#   --server   also installs the Firebird server
#   target...  builds only these targets (default: everything, tests included)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config googletest libgtest-dev
          qt6-base-dev qt6-translations-l10n libgl-dev
          firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
          fonts-liberation xvfb xauth
          libxlsxwriter-dev python3-xlrd python3-openpyxl unrtf poppler-utils
          libreoffice-calc-nogui)
if [[ "${1:-}" == "--server" ]]; then packages+=(firebird3.0-server); shift; fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; [[ $(id -u) -ne 0 ]] && sudo="sudo"
  echo "Instalando: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" "${targets[@]}"
