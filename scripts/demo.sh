#!/usr/bin/env bash
# Builds Release, writes the demo project and runs the runtime on it: on a real display until
# its window is closed, or headless (no display, or VYN_DISPLAY=headless) for VYN_DEMO_SECONDS
# seconds (15), after which it is told to stop. The diagnosis log server runs beside it; the
# script ends with the runtime's exit code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VYN_DEMO_BUILD_DIR:-$root/build-release}
project=$root/build/demo-project

bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target vynrun vyndemo_program vynsysd
bin=$build/bin
port=${VYN_DEMO_LOG_PORT:-1101}

[[ -f $bin/VYNOR6.INI ]] || cp "$root/vynOr32/VYNOR6.INI" "$bin/VYNOR6.INI"

"$bin/vyndemo" "$project" "$bin/VYNOR6.INI"
# The diagnosis log server and the runtime's log sink meet on this port.
if ! grep -q '^\[SYS_REMOTE\]' "$bin/VYNOR6.INI"; then
  printf '\r\n[SYS_REMOTE]\r\nCONFIG=DEVICE=TCP/IP;PORT=%s;\r\nLOG_CONFIG=DEVICE=TCP/IP;PORT=%s;\r\nLOGDirectory=\\LOG\r\n' \
    "$port" "$port" >> "$bin/VYNOR6.INI"
fi

if [[ -z ${VYN_DISPLAY:-} && -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  export VYN_DISPLAY=headless
fi

"$bin/vynsysd" &
logserver=$!
trap 'kill "$logserver" 2> /dev/null || true' EXIT
sleep 1

"$bin/vynrun" &
runtime=$!
if [[ ${VYN_DISPLAY:-} == headless ]]; then
  seconds=${VYN_DEMO_SECONDS:-15}
  echo "vynrun runs headless for $seconds s"
  for ((i = 0; i < seconds * 10; ++i)); do
    kill -0 "$runtime" 2> /dev/null || break
    sleep 0.1
  done
  kill -TERM "$runtime" 2> /dev/null || true
fi
status=0
wait "$runtime" || status=$?

kill "$logserver" 2> /dev/null || true
wait "$logserver" 2> /dev/null || true
echo "diagnosis log files of the run: $bin/LOG"
echo "vynrun ended with exit code $status"
exit "$status"
