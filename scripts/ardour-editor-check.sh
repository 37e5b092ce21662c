#!/usr/bin/env bash
# Opens Tarsel3's VST3 editor in Ardour 7 on a virtual display, the way a musician does: a session
# with one MIDI track through the instrument (Ardour's silent "None (Dummy)" engine running), the
# editor opened from the mixer strip, closed (Ardour hides the window and keeps the view) and opened
# again. Prints the editor's size at each opening and Ardour's CPU over ten seconds with the editor
# open, hidden and with the instrument switched off, and leaves a screenshot of each opening.
#
# Needs Ardour 7, xdotool and Xvfb (apt-get install ardour xdotool xvfb); not part of the tests.
# Usage: scripts/ardour-editor-check.sh [build folder (build)] [output folder (a new temporary one)]
# Exits with 1 when an opening does not show the editor at its full size.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
out="${2:-$(mktemp -d)}"
mkdir -p "$out"
bundle="$build/Tarsel3.vst3"
[ -d "$bundle" ] || { echo "no bundle at $bundle: build it first" >&2; exit 2; }
for tool in ardour ardour7-lua xdotool Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install ardour xdotool xvfb)" >&2; exit 2; }
done

work="$(mktemp -d)"
export HOME="$work/home" VST3_PATH="$work/vst3"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME/.config/ardour7" "$VST3_PATH"
ln -s "$bundle" "$VST3_PATH/Tarsel3.vst3"
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
ardour_pid=""
cleanup() {
  [ -n "$ardour_pid" ] && kill "$ardour_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"

# Ardour's own first-run questions answered beforehand: no welcome wizard, the silent engine
# started without its set-up dialog.
touch "$HOME/.config/ardour7/.a7"
cat >"$HOME/.config/ardour7/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device=""
               sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0"
               lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML

echo "scanning the bundle"
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner "$VST3_PATH/Tarsel3.vst3" >"$out/scan.log" 2>&1

echo "making the session"
cat >"$work/session.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
local session = create_session("$work/session", "session", 48000)
assert(session, "no session")
local tarsel = nil
for p in ARDOUR.LuaAPI.list_plugins():iter() do
  if p.name == "Tarsel3" then tarsel = p end
end
assert(tarsel, "Ardour does not list Tarsel3")
local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
local stereo = ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2)
Session:new_midi_track(midi, stereo, true, tarsel, nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order,
                       ARDOUR.TrackMode.Normal, true, false)
Session:save_state("", false, false, false, false, false)
close_session()
LUA
ardour7-lua "$work/session.lua" >"$out/session.log" 2>&1

shot() { python3 "$here/x11-screenshot.py" "$1" 1920 1200; }
# Waits up to a minute for a window whose name matches.
wait_window() {
  for _ in $(seq 1 120); do
    local w
    w="$(xdotool search --name "$1" 2>/dev/null | head -1 || true)"
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.5
  done
  return 1
}
cpu_over_ten_seconds() {
  local before after
  before="$(awk '{print $14 + $15}' "/proc/$ardour_pid/stat")"
  sleep 10
  after="$(awk '{print $14 + $15}' "/proc/$ardour_pid/stat")"
  echo "$(( (after - before) * 100 / (10 * $(getconf CLK_TCK)) ))"
}
editor_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
viewable() { xwininfo -id "$1" | grep -q "IsViewable"; }

echo "starting Ardour"
ardour -n -a "$work/session/session.ardour" >"$out/ardour.log" 2>&1 &
ardour_pid=$!
main="$(wait_window "session - Ardour")" || { echo "Ardour did not open the session" >&2; shot "$out/failed.png"; exit 1; }
sleep 5
# The mixer (its button at the main window's top right), then a double-click on the instrument in
# the track's strip opens its editor.
xdotool mousemove 1326 72 click 1
sleep 3
open_editor() {
  xdotool mousemove 320 195 click --repeat 2 --delay 80 1
  local w
  w="$(wait_window "Tarsel3 \\(by")" || return 1
  for _ in $(seq 1 60); do viewable "$w" && break; sleep 0.5; done
  echo "$w"
}
status=0
editor="$(open_editor)" || { echo "the editor did not open" >&2; shot "$out/failed.png"; exit 1; }
sleep 4
# Beside the strip, so that the strip stays clickable.
xdotool windowmove "$editor" 450 130
sleep 2
size="$(editor_size "$editor")"
echo "first opening: host window $size"
shot "$out/first-opening.png"
[ "$size" = "1580x1058" ] || { echo "the editor is not at its full size" >&2; status=1; }
echo "open, engine running: Ardour $(cpu_over_ten_seconds) % of a processor"

python3 "$here/x11-close-window.py" "$editor"
for _ in $(seq 1 20); do viewable "$editor" || break; sleep 0.5; done
sleep 2
echo "closed (hidden by Ardour): Ardour $(cpu_over_ten_seconds) % of a processor"

editor="$(open_editor)" || { echo "the editor did not open again" >&2; shot "$out/failed.png"; exit 1; }
sleep 4
size="$(editor_size "$editor")"
echo "second opening: host window $size"
shot "$out/second-opening.png"
[ "$size" = "1580x1058" ] || { echo "the reopened editor is not at its full size" >&2; status=1; }

python3 "$here/x11-close-window.py" "$editor"
sleep 2
# The instrument's switch in the strip: Ardour stops calling it, which shows what Ardour costs alone.
xdotool mousemove 290 195 click 1
sleep 3
echo "instrument switched off: Ardour $(cpu_over_ten_seconds) % of a processor"
echo "screenshots and logs in $out"
exit "$status"
