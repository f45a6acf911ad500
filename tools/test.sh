#!/usr/bin/env bash
# Command two: set-up (with the Firebird server) and every test. Needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --server

tools/firebird-server.sh start
trap 'tools/firebird-server.sh stop' EXIT
export QUORVAN_SYSDBA_PASSWORD="$(tools/firebird-server.sh password)"
export QUORVAN_SERVER_DATA=/var/lib/quorvan-pruebas
sudo=""; [[ $(id -u) -ne 0 ]] && sudo="sudo"
$sudo mkdir -p "$QUORVAN_SERVER_DATA" && $sudo chown firebird:firebird "$QUORVAN_SERVER_DATA"

export QT_QPA_PLATFORM=offscreen
rm -rf build/test-template build/test-template.lock
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
