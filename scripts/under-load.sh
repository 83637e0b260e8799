#!/usr/bin/env bash
# Runs a command as on a busy machine: at nice 10, with every core kept busy twice over and the
# disk being written, each load bounded in time and ended when the command ends. For the tests
# that drive real windows (tst_desktop, tst_orca), which must pass there too:
#   QT_QPA_PLATFORM= scripts/under-load.sh build/tests/tst_desktop
set -u
cores=$(nproc)
pids=()
for _ in $(seq $((2 * cores))); do timeout 1800 yes > /dev/null & pids+=($!); done
scratch=$(mktemp -d)
( trap 'kill $(jobs -p) 2>/dev/null; exit 0' TERM
  end=$((SECONDS + 1800))
  while [ $SECONDS -lt $end ]; do
    timeout 60 dd if=/dev/zero of="$scratch/load" bs=1M count=2000 conv=fsync status=none & wait $!
    rm -f "$scratch/load"
  done ) & pids+=($!)
nice -n 10 "$@"; rc=$?
for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
wait 2>/dev/null
rm -rf "$scratch"
exit $rc
