#!/usr/bin/env bash
# A musician's walk through Tarsel3 in Ardour 7 on a virtual display, for its VST3 face and its VST2
# face: sessions made and reloaded by Ardour's Lua interpreter (ardour7-lua, the silent "None
# (Dummy)" engine), the editor opened from the mixer strip with xdotool, the session saved with
# Ctrl+S. Each check prints PASS or FAIL with what it measured:
#   host-values-at-start   the host values Ardour saved for a new instance equal the instance's state
#   editor-opens           the editor opens at its full size (1580x1058 in Ardour's VST3 frame,
#                          1580x1064 as a VST2 window)
#   session-clean          opening and closing the editor leaves Ardour's session unmodified
#   host-values-after-open the values saved after the editor was open equal the state
#   idle-closed            Ardour's processor time and the plug-in's timer thread's wake-ups a second
#                          over ten seconds with the editor closed (the engine running)
#   factory-loads          a session holding the factory sound "Acid Line", loaded and saved three
#                          times: each saved state holds the file's values, and all three are equal
#   save-reopen            save, reopen, save, reopen: every value of the state comes back, and the
#                          host's values equal the state
#   tour                   the Tours panel opens, "Getting Started" dims the editor, and Escape with the
#                          Tours button leave the editor as it was (screenshots compared)
# Not walked yet (each prints NOT CHECKED): a tour's steps (Next, Prev); the browser's Banks row, tags
# and current row; a held note's pitch; the page-by-page label walk (the host test
# vst3_editor_host_tests walks those in JUCE's hosting).
#
# Needs Ardour 7, xdotool, x11-utils and Xvfb (apt-get install ardour xdotool x11-utils xvfb).
# Usage: scripts/ardour-editor-check.sh [build folder (build)] [output folder (a new temporary one)]
# TARSEL_WALK_FACES="vst3 vst2" (the default) chooses the faces. Exits 1 when a check fails, 2 when
# something it needs is missing. Everything the instrument and Ardour write goes to a scratch home
# and system root, never the user's or the machine's (run as root it would otherwise fill
# /usr/local/Library/Norvane).
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
out="${2:-$(mktemp -d)}"
mkdir -p "$out"
bundle="$build/Tarsel3.vst3"
[ -d "$bundle" ] || { echo "no bundle at $bundle: build it first" >&2; exit 2; }
for tool in ardour ardour7-lua xdotool xwininfo Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install ardour xdotool x11-utils xvfb)" >&2; exit 2; }
done
state() { python3 "$here/ardour-walk-state.py" "$@"; }

work="$(mktemp -d)"
export HOME="$work/home" VST3_PATH="$work/vst3" NORVANE_SYSTEM_ROOT="$work/system"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME/.config/ardour7" "$VST3_PATH" "$HOME/.lxvst" "$NORVANE_SYSTEM_ROOT"
cp -a "$bundle" "$VST3_PATH/"
ln -s "$VST3_PATH/Tarsel3.vst3/Contents/x86_64-linux/Tarsel3.so" "$HOME/.lxvst/Tarsel3.so"
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
ardour_pid=""
cleanup() {
  [ -n "$ardour_pid" ] && kill "$ardour_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"

failures=0
report() { # check face PASS|FAIL what
  printf '%-6s %-4s %-24s %s\n' "$3" "$2" "$1" "$4"
  [ "$3" = FAIL ] && failures=$((failures + 1))
  return 0
}

# Ardour's own first-run questions answered beforehand: no welcome wizard, the silent engine
# started without its set-up dialog, VST2 modules looked for in ~/.lxvst and shown beside VST3.
touch "$HOME/.config/ardour7/.a7"
cat >"$HOME/.config/ardour7/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="conceal-vst2-if-vst3-exists" value="0"/>
    <Option name="plugin-path-lxvst" value="$HOME/.lxvst"/>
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
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner "$HOME/.lxvst/Tarsel3.so" >>"$out/scan.log" 2>&1

# A session with one MIDI track through the instrument's face, saved at once.
make_session() { # face folder
  local type=VST3
  [ "$1" = vst2 ] && type=LXVST
  cat >"$work/make.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
local session = create_session("$2", "session", 48000)
assert(session, "no session")
local tarsel = nil
for p in ARDOUR.LuaAPI.list_plugins():iter() do
  if p.name == "Tarsel3" and p.type == ARDOUR.PluginType.$type then tarsel = p end
end
assert(tarsel, "Ardour does not list Tarsel3 ($type)")
local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
local stereo = ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2)
Session:new_midi_track(midi, stereo, true, tarsel, nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order,
                       ARDOUR.TrackMode.Normal, true, false)
Session:save_state("", false, false, false, false, false)
close_session()
LUA
  ardour7-lua "$work/make.lua" >>"$out/lua.log" 2>&1 && [ -f "$2/session.ardour" ]
}
# Loads the session headless and saves it again, as a reopening does.
reload_session() { # folder
  cat >"$work/reload.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
local session = load_session("$1", "session")
assert(session, "no session")
Session:save_state("", false, false, false, false, false)
close_session()
LUA
  ardour7-lua "$work/reload.lua" >>"$out/lua.log" 2>&1
}

shot() { python3 "$here/x11-screenshot.py" "$1" 1920 1200; }
# Waits up to a minute for a window whose name matches.
wait_window() {
  local w
  for _ in $(seq 1 120); do
    w="$(xdotool search --name "$1" 2>/dev/null | head -1 || true)"
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.5
  done
  return 1
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"; }
editor_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# Ardour's processor time and the plug-in's timer thread's wake-ups, over ten seconds.
idle_figures() {
  local timer="" t
  for t in /proc/"$ardour_pid"/task/*; do
    [ "$(cat "$t/comm" 2>/dev/null)" = "JUCE Timer" ] && timer="$t"
  done
  local cpu0 wake0 cpu1 wake1
  cpu0="$(awk '{print $14 + $15}' "/proc/$ardour_pid/stat")"
  wake0="$( [ -n "$timer" ] && awk '/^voluntary_ctxt_switches/ {print $2}' "$timer/status" || echo 0)"
  sleep 10
  cpu1="$(awk '{print $14 + $15}' "/proc/$ardour_pid/stat")"
  wake1="$( [ -n "$timer" ] && awk '/^voluntary_ctxt_switches/ {print $2}' "$timer/status" || echo 0)"
  echo "$(( (cpu1 - cpu0) * 100 / (10 * $(getconf CLK_TCK)) )) $(( (wake1 - wake0) / 10 ))"
}
dirty() { xdotool getwindowname "$1" 2>/dev/null | grep -q '^\*'; }

# The Tours panel (the status bar's "Tours"), its first tour ("Getting Started") and the way out: a
# started tour dims the editor; Escape, then the Tours button, leave the editor as it was. Positions
# are the view's (1580x1024 at 100 %), whose top left is at ox oy.
tour_check() { # face ox oy
  local face=$1 ox=$2 oy=$3 verdict
  local panel="$((ox + 1230)) $((oy + 76)) 340 100" rack="$((ox + 20)) $((oy + 86)) 360 380"
  shot "$out/$face-tour-0.png"
  xdotool mousemove $((ox + 1513)) $((oy + 1012)) click 1
  sleep 2; shot "$out/$face-tour-1.png"
  xdotool mousemove $((ox + 1404)) $((oy + 119)) sleep 0.3 mousedown 1 sleep 0.15 mouseup 1
  sleep 3; shot "$out/$face-tour-2.png"
  xdotool key Escape
  sleep 1
  xdotool mousemove $((ox + 1513)) $((oy + 1012)) click 1
  sleep 2; shot "$out/$face-tour-3.png"
  local shown before during after left
  # shellcheck disable=SC2086
  shown="$(state difference "$out/$face-tour-0.png" "$out/$face-tour-1.png" $panel)"
  # shellcheck disable=SC2086
  before="$(state brightness "$out/$face-tour-0.png" $rack)"
  # shellcheck disable=SC2086
  during="$(state brightness "$out/$face-tour-2.png" $rack)"
  # shellcheck disable=SC2086
  after="$(state brightness "$out/$face-tour-3.png" $rack)"
  # shellcheck disable=SC2086
  left="$(state difference "$out/$face-tour-0.png" "$out/$face-tour-3.png" $panel)"
  python3 -c "import sys; s, b, d, a, l = map(float, sys.argv[1:]); sys.exit(0 if s > 3 and d < 0.8 * b and abs(a - b) < 0.05 * b and l < 2 else 1)" \
    "$shown" "$before" "$during" "$after" "$left" && verdict=PASS || verdict=FAIL
  report tour "$face" "$verdict" "panel shown (difference $shown); the rack's brightness $before, after \"Getting Started\" $during (a tour dims it below $(python3 -c "print(round(0.8 * $before, 1))")), after Escape and Tours $after; panel left behind: difference $left (under 2 passes)"
}

walk_face() { # face
  local face=$1 session="$work/$1-session"
  echo "== $face"
  if ! make_session "$face" "$session"; then
    report session-made "$face" FAIL "ardour7-lua made no session (see $out/lua.log)"
    return
  fi
  cp "$session/session.ardour" "$out/$face-created.ardour"
  local wrong
  wrong="$(state host "$session/session.ardour" "$bundle")"
  [ "$(tail -1 <<<"$wrong" | cut -d' ' -f1)" = 0 ] && verdict=PASS || verdict=FAIL
  report host-values-at-start "$face" "$verdict" "$(tail -1 <<<"$wrong") host values differ from the state"
  [ "$verdict" = FAIL ] && head -n -1 <<<"$wrong" | head -5

  # The editor, as a musician opens it.
  ardour -n -a "$session/session.ardour" >"$out/$face-ardour.log" 2>&1 &
  ardour_pid=$!
  local main
  if ! main="$(wait_window "session - Ardour")"; then
    report editor-opens "$face" FAIL "Ardour did not open the session"
    shot "$out/$face-failed.png"; kill "$ardour_pid"; ardour_pid=""; return
  fi
  sleep 5
  local cleanBefore=yes
  dirty "$main" && cleanBefore=no
  # The mixer (its button at the main window's top right), then a double-click on the instrument
  # in the track's strip opens its editor.
  xdotool mousemove 1326 72 click 1
  sleep 3
  xdotool mousemove 320 195 click --repeat 2 --delay 80 1
  local editor="" size="none"
  editor="$(wait_window "Tarsel3")" && for _ in $(seq 1 60); do viewable "$editor" && break; sleep 0.5; done
  sleep 4
  [ -n "$editor" ] && size="$(editor_size "$editor")"
  shot "$out/$face-editor.png"
  # Ardour frames the VST3 view in a window with its own bar; the VST2 window holds the view's socket.
  local full=1580x1058
  [ "$face" = vst2 ] && full=1580x1064
  [ "$size" = "$full" ] && verdict=PASS || verdict=FAIL
  report editor-opens "$face" "$verdict" "host window $size"
  if [ -n "$editor" ]; then
    local ox oy
    read -r ox oy < <(xwininfo -id "$editor" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    # Below Ardour's 34-pixel bar.
    tour_check "$face" "$ox" "$((oy + 34))"
  fi
  [ -n "$editor" ] && python3 "$here/x11-close-window.py" "$editor"
  sleep 3
  local cleanAfter=yes
  dirty "$main" && cleanAfter=no
  [ "$cleanBefore$cleanAfter" = yesyes ] && verdict=PASS || verdict=FAIL
  report session-clean "$face" "$verdict" "unmodified after loading: $cleanBefore, after the editor opened and closed: $cleanAfter"

  local figures
  figures="$(idle_figures)"
  report idle-closed "$face" "$( [ "${figures#* }" -lt 20 ] && echo PASS || echo FAIL)" \
    "Ardour ${figures% *} % of a processor, plug-in timer thread ${figures#* } wake-ups a second (under 20 passes)"

  # Ctrl+S to Ardour's window (there is no window manager to give it the focus).
  local saved
  saved="$(stat -c %Y.%s "$session/session.ardour")"
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool key --clearmodifiers ctrl+s
  for _ in $(seq 1 20); do [ "$(stat -c %Y.%s "$session/session.ardour")" != "$saved" ] && break; sleep 0.5; done
  if [ "$(stat -c %Y.%s "$session/session.ardour")" = "$saved" ]; then
    report host-values-after-open "$face" FAIL "Ctrl+S did not save the session"
  else
    wrong="$(state host "$session/session.ardour" "$bundle")"
    [ "$(tail -1 <<<"$wrong" | cut -d' ' -f1)" = 0 ] && verdict=PASS || verdict=FAIL
    report host-values-after-open "$face" "$verdict" "$(tail -1 <<<"$wrong") host values differ from the state"
    cp "$session/session.ardour" "$out/$face-after-open.ardour"
  fi
  kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""

  # The factory sound, as a session that holds it is loaded and saved again and again.
  local preset="$bundle/Contents/Resources/FactoryPresets/Tarsel3 Essentials/Acid Line"
  state chunk "$session/session.ardour" "$preset" "$session/acid.ardour" && mv "$session/acid.ardour" "$session/session.ardour"
  local round rounds=""
  for round in 1 2 3; do
    reload_session "$session"
    state values "$session/session.ardour" >"$out/$face-acid-$round.txt"
  done
  local file="$work/acid-file.txt" missing=0 name value
  python3 - "$preset" >"$file" <<'PY'
import re, sys
text = open(sys.argv[1], encoding='latin1').read()
for length, name, value in re.findall(r'(?:^| )(\d+) ([A-Za-z_][A-Za-z0-9_]*) (-?[0-9.]+)(?= |$)', text):
    if int(length) == len(name):
        print(f'{name} {float(value):.6f}')
PY
  while read -r name value; do
    grep -q "^$name $value\$" "$out/$face-acid-3.txt" || missing=$((missing + 1))
  done <"$file"
  local drift12 drift23
  drift12="$(state compare "$out/$face-acid-1.txt" "$out/$face-acid-2.txt" | tail -1)"
  drift23="$(state compare "$out/$face-acid-2.txt" "$out/$face-acid-3.txt" | tail -1)"
  [ "$missing" = 0 ] && [ "${drift12%% *}" = 0 ] && [ "${drift23%% *}" = 0 ] && verdict=PASS || verdict=FAIL
  report factory-loads "$face" "$verdict" "$missing of $(wc -l <"$file") file values not in the third save; load 1→2: ${drift12} differ, 2→3: ${drift23} differ"

  # Save, reopen, save, reopen: the state of each reopening is the one saved before.
  state values "$session/session.ardour" >"$out/$face-round-0.txt"
  reload_session "$session"; state values "$session/session.ardour" >"$out/$face-round-1.txt"
  reload_session "$session"; state values "$session/session.ardour" >"$out/$face-round-2.txt"
  local back1 back2 hosted
  back1="$(state compare "$out/$face-round-0.txt" "$out/$face-round-1.txt")"
  back2="$(state compare "$out/$face-round-1.txt" "$out/$face-round-2.txt")"
  # What the host holds after the last reopening is what the state holds.
  hosted="$(state host "$session/session.ardour" "$bundle")"
  [ "$(tail -1 <<<"$back1" | cut -d' ' -f1)" = 0 ] && [ "$(tail -1 <<<"$back2" | cut -d' ' -f1)" = 0 ] &&
    [ "$(tail -1 <<<"$hosted" | cut -d' ' -f1)" = 0 ] && verdict=PASS || verdict=FAIL
  report save-reopen "$face" "$verdict" "first reopening: $(tail -1 <<<"$back1") values differ, second: $(tail -1 <<<"$back2"); host values against the state: $(tail -1 <<<"$hosted") differ"
  [ "$verdict" = FAIL ] && { head -n -1 <<<"$back1" | head -5; head -n -1 <<<"$back2" | head -5; head -n -1 <<<"$hosted" | head -5; }
  cp "$session/session.ardour" "$out/$face-reopened.ardour"

  local unwalked
  for unwalked in tour-steps browser-banks-tags held-note-pitch page-labels; do
    printf '%-6s %-4s %-24s %s\n' "NOT" "$face" "$unwalked" "CHECKED: not walked in Ardour yet"
  done
}

for face in ${TARSEL_WALK_FACES:-vst3 vst2}; do
  walk_face "$face"
done
echo "screenshots, saved states and logs in $out"
[ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
echo "every check passed"
