#!/usr/bin/env bash
# The Firebird server on this machine, for several clerks and for the tests that need it.
#   tools/firebird-server.sh start     starts it on loopback (port 3050) as user firebird
#   tools/firebird-server.sh stop      stops it
#   tools/firebird-server.sh password  prints SYSDBA's password
#   tools/firebird-server.sh install DIR DATA [ADMIN_PW CLERK_PW]
#        creates an installation whose application directory is DIR and whose databases
#        the server keeps in DATA (a folder that the firebird user owns), with SRP users
#        ADMIN (administrator role) and AUXILIAR (clerk role).
#   tools/firebird-server.sh actualizar DIR         brings the installation's databases to
#        this program's schema version
#   tools/firebird-server.sh respaldo DIR CARPETA   backs them up into CARPETA, proved
#   tools/firebird-server.sh restaurar DIR CARPETA  restores them from CARPETA
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }

password() { as_root grep ISC_PASSWORD /etc/firebird/3.0/SYSDBA.password | cut -d'"' -f2; }

running() { pgrep -u firebird -x firebird >/dev/null 2>&1; }

case "${1:-}" in
  start)
    if ! running; then
      as_root su -s /bin/sh firebird -c "/usr/sbin/fbguard -daemon -forever"
    fi
    for _ in $(seq 50); do
      (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && exit 0
      sleep 0.2
    done
    echo "El servidor Firebird no responde en el puerto 3050." >&2
    exit 1
    ;;
  stop)
    as_root pkill -u firebird -x fbguard 2>/dev/null || true
    as_root pkill -u firebird -x firebird 2>/dev/null || true
    ;;
  password)
    password
    ;;
  install)
    dir="$2"; data="$3"
    as_root mkdir -p "$data"; as_root chown firebird:firebird "$data"
    build/bin/quorvan-admin crear --directorio "$dir" --ubicacion "localhost:$data" \
      --clave-sysdba "$(password)" --clave-admin "${4:-admin}" --clave-auxiliar "${5:-auxiliar}" --demo
    ;;
  actualizar)
    build/bin/quorvan-admin actualizar --directorio "$2" --clave-sysdba "$(password)"
    ;;
  respaldo)
    build/bin/quorvan-admin respaldo --directorio "$2" --destino "$3" --clave-sysdba "$(password)"
    ;;
  restaurar)
    build/bin/quorvan-admin restaurar --directorio "$2" --origen "$3" --clave-sysdba "$(password)"
    ;;
  *)
    sed -n '2,13p' "$0"; exit 2
    ;;
esac
