#!/usr/bin/env bash
# Builds Release, writes the demo project and runs the runtime on it: on a real display until
# its window is closed, or headless (no display, or VYN_DISPLAY=headless) for VYN_DEMO_SECONDS
# seconds (15), after which it is told to stop. Headless, the screen as it runs just before
# the stop is kept in build/demo-screen.png. The diagnosis log server runs beside it; the
# script ends with the runtime's exit code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VYN_DEMO_BUILD_DIR:-$root/build-release}
project=$root/build/demo-project

bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target vynrun vyndemo_program vynsysd emudrv
bin=$build/bin
port=${VYN_DEMO_LOG_PORT:-1101}

[[ -f $bin/VYNOR6.INI ]] || cp "$root/vynOr32/VYNOR6.INI" "$bin/VYNOR6.INI"

"$bin/vyndemo" "$project" "$bin/VYNOR6.INI"
# Sets KEY=VALUE in [SECTION] of a settings file with CRLF lines: replaces the key (its name
# compared without regard to case) or adds it, with the section when that is missing.
ini_set() {
  INI_SECTION="[$2]" INI_KEY=$3 INI_VALUE=$4 awk '
    BEGIN { section = ENVIRON["INI_SECTION"]; key = ENVIRON["INI_KEY"]; value = ENVIRON["INI_VALUE"] }
    function put() { printf "%s=%s\r\n", key, value; done = 1 }
    { line = $0; sub(/\r$/, "", line) }
    line ~ /^\[/ { if (inside && !done) put(); inside = (toupper(line) == toupper(section)) }
    inside && !done && toupper(substr(line, 1, length(key) + 1)) == toupper(key "=") { put(); next }
    { print }
    END { if (!done) { if (!inside) printf "\r\n%s\r\n", section; put() } }' "$1" > "$1.tmp"
  mv "$1.tmp" "$1"
}

# The transport service starts at once (INIT=1; without it, it waits for its Start button and no
# log server runs), its log server writes into the program folder's LOG, and the log server and
# the runtime's log sink meet on this port.
ini_set "$bin/VYNOR6.INI" SYS_REMOTE INIT 1
ini_set "$bin/VYNOR6.INI" SYS_REMOTE CONFIG "DEVICE=TCP/IP;PORT=$port;"
ini_set "$bin/VYNOR6.INI" SYS_REMOTE LOG_CONFIG "DEVICE=TCP/IP;PORT=$port;"
ini_set "$bin/VYNOR6.INI" SYS_REMOTE LOGDirectory '\LOG'

if [[ -z ${VYN_DISPLAY:-} && -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  export VYN_DISPLAY=headless
fi
# The runtime writes its screen to a working file; the one kept is taken just before the
# stop, which closes the screens.
screenshot=$root/build/demo-screen.png
live=$root/build/demo-screen-live.png
mkdir -p "$root/build"
rm -f "$screenshot" "$live"
export VYN_SCREENSHOT=$live
# The online alarm printer's port LPT1: writes into the demo folder.
printer=$project/printer.txt
: > "$printer"
export VYN_LPT1=$printer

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
  [[ -f $live ]] && cp "$live" "$screenshot"
  kill -TERM "$runtime" 2> /dev/null || true
fi
status=0
wait "$runtime" || status=$?

kill "$logserver" 2> /dev/null || true
wait "$logserver" 2> /dev/null || true
rm -f "$live"
echo "diagnosis log files of the run: $bin/LOG"
[[ -f $screenshot ]] && echo "screenshot of the headless screen: $screenshot"
[[ -s $printer ]] && echo "alarms printed online: $printer"
echo "vynrun ended with exit code $status"
exit "$status"
