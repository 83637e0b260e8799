#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under the offscreen platform.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$ROOT/scripts/common.sh"
ensure_packages
build "$ROOT/build"
ensure_test_tools "$ROOT/build"
export QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=120000
ctest --test-dir "$ROOT/build" --output-on-failure -j "$(nproc)" "$@"
