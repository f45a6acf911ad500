#!/usr/bin/env bash
# Command two: set-up (with the Firebird server) and every test. Needs no display.
# Usage: tools/test.sh [--sin-asan]
#   --sin-asan  leaves out the keyboard road under AddressSanitizer (build-asan/)
set -euo pipefail
asan=1
if [[ "${1:-}" == "--sin-asan" ]]; then asan=0; shift; fi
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

# The keyboard road of every document kind once more, built with AddressSanitizer: a window
# freed while still in use fails the run. Only that test and the libraries it links are
# built, at -O1 as the sanitizer's authors advise. The embedded engine's own allocations are
# not the module's: leaks are not checked.
if ((asan)); then
  flags="-fsanitize=address -fno-omit-frame-pointer"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
  cmake --build build-asan -j"$(nproc)" --target test_e2e
  rm -rf build-asan/test-template build-asan/test-template.lock
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 build-asan/bin/test_e2e
fi
