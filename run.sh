#!/usr/bin/env bash
# Installs what is missing, builds the program (with its data files and its manual), and starts it.
# The tests and the benchmarks are built by ./test.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$ROOT/scripts/common.sh"
# Without a screen the program cannot start: said before anything is installed or built.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No hay pantalla gráfica (DISPLAY vacío): abra Tirvane desde una sesión de escritorio, o en una pantalla virtual con: apt-get install xvfb && xvfb-run ./run.sh" >&2
    exit 1
fi
ensure_packages
build "$ROOT/build" tirvane
exec "$ROOT/build/tirvane" "$@"
