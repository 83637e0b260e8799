#!/usr/bin/env bash
# Installs what is missing, builds the program (with its data files and its manual), and starts it.
# The tests and the benchmarks are built by ./test.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$ROOT/scripts/common.sh"
ensure_packages
build "$ROOT/build" tirvane
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No hay pantalla gráfica (DISPLAY vacío): abra Tirvane desde una sesión de escritorio, o en una pantalla virtual con: apt-get install xvfb && xvfb-run ./run.sh" >&2
    exit 1
fi
exec "$ROOT/build/tirvane" "$@"
