#!/usr/bin/env bash
# Command one: set-up, a demo installation when there is none, and the module started as
# the demo clerk on the embedded engine. Needs a display.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh bancos quorvan-admin quorvan-lanzador

demo="${QUORVAN_DEMO:-$HOME/quorvan-demo}"
if [[ ! -f "$demo/conexion.cfg" ]]; then
  build/bin/quorvan-admin crear --directorio "$demo" --compania 001 --demo
else
  # The registry value names the demo again, in case another installation was registered.
  mkdir -p "${XDG_CONFIG_HOME:-$HOME/.config}/KVT"
  printf '[General]\nDirectorio=%s\n' "$demo" > "${XDG_CONFIG_HOME:-$HOME/.config}/KVT/Quorvan.ini"
fi
# The demo workstation is Colombian: amounts in the workstation's currency format read "$".
exec env LANG=es_CO.UTF-8 LC_ALL=es_CO.UTF-8 build/bin/quorvan-lanzador AUXILIAR 001 --clave demo
