#!/usr/bin/env bash
# Takes of Tarsel3's VST2 face in Qtractor on a virtual display, as a musician makes them: a
# session whose MIDI track plays three notes (C3, G3, C4) into a fresh instance; in the editor
# (opened by a double-click on the instrument in the track's list), "Acid Line" loaded from the
# browser, Filter 1 Cutoff and Resonance (both driven by the default macros) and Amp 1 Level dragged,
# the Voice Mode chosen away and back; a take of the notes (live); the session saved (Ctrl+S) and
# Qtractor closed; then twice: the session reopened, a take (reopen-1, reopen-2), Qtractor closed.
# Each take is the notes played eight times (TARSEL_TAKE_PLAYS), each play captured from Qtractor's master
# bus by jack_capture. Prints each take's note levels (RMS from 0.25 s into the note to its release,
# each note's power over the plays, dB) and passes when every note of both reopened takes is within
# 0.1 dB of the live take's (what the musician heard before saving is what the project plays). A
# note's first quarter second is left out, and a single play does not decide, because the oscillator
# starts each note at a phase of its own, a free one, and Acid Line's resonant filter, wide open at the
# attack and snapping shut, makes that phase worth tenths of a dB there and up to 0.2 dB over the
# rest of the note: plays of one instance whose values are all the same spread that far. Over eight
# plays the phases average out and what is left is what the state decides. Beside the verdict it
# prints each play's levels, each note's whole sound in the last play (from before its start to
# before the next note), where each note began against the clip's timing (so that a failure tells a
# host that placed the notes apart from an instrument that sounded them apart), and what the saved
# session holds of the instance (its values and chunk).
#
# Needs Qtractor, JACK 2 (jackd, the dummy backend), jack_capture, xdotool, x11-utils and Xvfb
# (apt-get install qtractor jackd2 jack-capture xdotool x11-utils xvfb). Qtractor does not start
# without the ALSA sequencer: where /dev/snd/seq is missing, TARSEL_ALSA_STAND_IN names a stand-in
# for its calls (a C file, built here, or a built library) that is preloaded into Qtractor.
# Usage: scripts/qtractor-take-check.sh [build folder (build)] [output folder (a new temporary one)]
# Exits 1 when the takes differ or a step fails, 2 when something it needs is missing, 3 when
# Qtractor's transport would not play a take (checked against JACK's transport; no verdict then).
# Everything the instrument, JACK and Qtractor write goes to a scratch home and system root. About 6 minutes.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
out="${2:-$(mktemp -d)}"
mkdir -p "$out"
bundle="$build/Tarsel3.vst3"
[ -d "$bundle" ] || { echo "no bundle at $bundle: build it first" >&2; exit 2; }
for tool in qtractor jackd jack_capture xdotool xwininfo Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install qtractor jackd2 jack-capture xdotool x11-utils xvfb)" >&2; exit 2; }
done
state() { python3 "$here/ardour-walk-state.py" "$@"; }
take_state() { python3 "$here/qtractor-take-state.py" "$@"; }

work="$(mktemp -d)"
export HOME="$work/home" NORVANE_SYSTEM_ROOT="$work/system" XDG_RUNTIME_DIR="$work/runtime"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME/.vst3" "$HOME/.vst" "$HOME/.config/rncbc.org" "$NORVANE_SYSTEM_ROOT" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cp -a "$bundle" "$HOME/.vst3/"
module="$HOME/.vst/Tarsel3.so"
ln -s "$HOME/.vst3/Tarsel3.vst3/Contents/x86_64-linux/Tarsel3.so" "$module"
gui="$HOME/.vst3/Tarsel3.vst3/Contents/Resources/Tarsel3_gui.xml"

preload=""
if [ ! -e /dev/snd/seq ]; then
  stand_in="${TARSEL_ALSA_STAND_IN:-}"
  [ -f "$stand_in" ] || { echo "no ALSA sequencer here (/dev/snd/seq) and TARSEL_ALSA_STAND_IN names no stand-in for it" >&2; exit 2; }
  case "$stand_in" in
    *.c) gcc -shared -fPIC -O2 -o "$work/seq-stand-in.so" "$stand_in" -lasound -lpthread ||
           { echo "the ALSA stand-in $stand_in does not build" >&2; exit 2; }
         preload="$work/seq-stand-in.so" ;;
    *) preload="$stand_in" ;;
  esac
fi

. "$here/free-display.sh"
. "$here/editor-drag.sh"
xvfb="" jack="" qtractor_pid=""
cleanup() {
  [ -n "$qtractor_pid" ] && kill "$qtractor_pid" 2>/dev/null
  [ -n "$jack" ] && kill "$jack" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
number="$(free_display_number)" || { echo "no free X display number found in 50 tries" >&2; exit 2; }
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 1920x1200x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 240); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.25; done
xwininfo -root >/dev/null 2>&1 || { echo "Xvfb did not start on $DISPLAY" >&2; exit 2; }
# A JACK server of the walk's own, named after its display: other JACK users on the machine are
# neither reached nor disturbed.
export JACK_DEFAULT_SERVER="tarsel-take-$number"
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$out/jack.log" 2>&1 &
jack=$!
for _ in $(seq 1 120); do jack_lsp >/dev/null 2>&1 && break; sleep 0.25; done
jack_lsp >/dev/null 2>&1 || { echo "jackd did not start (see $out/jack.log)" >&2; exit 2; }

# Qtractor's options: no auto-save, and a double-click on a plug-in opens its own editor.
cat >"$HOME/.config/rncbc.org/Qtractor.conf" <<CONF
[AutoSave]
Enabled=false
[Default]
AutoSessionDir=false
SessionBackup=false
SessionExt=qtr
[Plugins]
OpenEditor=true
[Program]
Version=0.9.31
CONF

session_dir="$work/session"
mkdir -p "$session_dir"
session="$session_dir/take.qtr"
take_state midi "$session_dir/notes.mid"
# The editor's top left on the screen (it fits the 1920x1200 display there).
view_x=320 view_y=150
take_state session "$session" "$module" "$view_x" "$view_y"

shot() { python3 "$here/x11-screenshot.py" "$1" 1920 1200; }
difference() { state difference "$1" "$2" "$3"; }
differs() { awk -v d="$(difference "$1" "$2" "$3")" -v bound="$4" 'BEGIN { exit !(d > bound) }'; }
# Takes screenshots into the file until the test holds, at most 40; says what it waited for.
await() { # what shot.png test...
  local what=$1 shot=$2
  shift 2
  for _ in $(seq 1 40); do
    shot "$shot"
    "$@" && return 0
    sleep 0.25
  done
  echo "waited in vain for $what"
  return 1
}
rests() { differs "$1" "$2" "$3" 0.05 && { cp "$2" "$1"; return 1; }; return 0; }
settle() { shot "$1"; await "the screen to rest" "$work/settle.png" rests "$1" "$work/settle.png" "$2" >/dev/null; }
wait_window() { # name
  local w
  for _ in $(seq 1 120); do
    w="$(xdotool search --name "$1" 2>/dev/null | head -1 || true)"
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.5
  done
  return 1
}
box() {
  local x y w h
  read -r x y w h < <(state place "$gui" "$1") || { echo "the editor's description has no $1" >&2; return 1; }
  echo "$((view_x + x)) $((view_y + y)) $w $h"
}
click_at() { xdotool mousemove --sync "$1" "$2" click 1; }
click_box() {
  local x y w h
  read -r x y w h < <(box "$1") || return 1
  click_at $((x + w / 2)) $((y + h / 2))
}

start_qtractor() {
  if [ -n "$preload" ]; then
    LD_PRELOAD="$preload" qtractor "$session" >>"$out/qtractor.log" 2>&1 &
  else
    qtractor "$session" >>"$out/qtractor.log" 2>&1 &
  fi
  qtractor_pid=$!
  main="$(wait_window "take.qtr")" || { echo "Qtractor showed no window for the session"; return 1; }
  # The instrument is made and the engine connected once Qtractor's master bus has its ports.
  for _ in $(seq 1 120); do jack_lsp 2>/dev/null | grep -q 'Qtractor:Master/out_2' && return 0; sleep 0.5; done
  echo "Qtractor's master bus never showed its ports"; return 1
}
# Closes Qtractor as a window manager's close button does and waits until it has ended.
stop_qtractor() {
  python3 "$here/x11-close-window.py" "$main"
  for _ in $(seq 1 60); do kill -0 "$qtractor_pid" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$qtractor_pid" 2>/dev/null; then
    shot "$out/qtractor-not-closed.png"
    echo "Qtractor did not end when its window was closed (see $out/qtractor-not-closed.png)"
    kill "$qtractor_pid"; wait "$qtractor_pid" 2>/dev/null; qtractor_pid=""
    return 1
  fi
  wait "$qtractor_pid" 2>/dev/null
  qtractor_pid=""
}
# A take: the notes played from the session's start TARSEL_TAKE_PLAYS times (8 unless set), each play
# captured from the master bus to $out/NAME-K.wav (the last one also to $out/NAME.wav) and played
# again when JACK lost frames meanwhile, the capture does not hold the notes where the clip places
# them (a busy machine) or Qtractor's transport did not play it, at most four times; its levels are
# each note's power over the plays. One play does not tell what the state
# decides: a note starts at a free oscillator phase (a single voice's oscillator runs on between
# notes), and plays of one instance with the same values, started at other moments, lie up to 0.2 dB
# apart from 0.25 s into a note to its release; means of eight lay within 0.08 dB of each other when
# measured with Voice Detune at none. The takes keep the sound's own Voice Detune: whenever the
# instrument falls silent its drift restarts from one aged state, the same in every instance, so it
# moves a play from silence alike in a live instance and a reopened one. Every play follows
# another: a single voice with glide starts its first note from the last note it played, and a
# fresh instance from no note at all, so a take after a replay (or after the notes a musician played
# while editing) would start apart from a fresh one. An untaken play before the first ends on the
# clip's last note in every round.
# Answers 3 when a play was lost four times because Qtractor's transport never played it: no verdict
# on the instrument, which was sent no note.
take() { # name
  local play try xruns got rc unplayed_tries listings=()
  for try in 1 2 3 4 5; do
    [ "$try" = 5 ] && { echo "the play before take $1 was lost four times: $got"; return 3; }
    got="$(take_once "$1-before")" && break
    rc=$?
    [ "$rc" = 3 ] || { echo "$got"; return "$rc"; }
    echo "the play before take $1 played again ($try): $got" >&2
  done
  for play in $(seq 1 "$plays"); do
    unplayed_tries=0
    for try in 1 2 3 4 5; do
      if [ "$try" = 5 ]; then
        echo "play $play of take $1 was lost four times: $got"
        [ "$unplayed_tries" = 4 ] && return 3
        return 1
      fi
      xruns="$(grep -c 'XRun' "$out/jack.log")"
      got="$(take_once "$1-$play")"
      rc=$?
      if [ "$rc" = 3 ]; then
        unplayed_tries=$((unplayed_tries + 1))
      elif [ "$rc" != 0 ]; then
        echo "$got"
        return "$rc"
      elif [ "$(grep -c 'XRun' "$out/jack.log")" != "$xruns" ]; then
        got="JACK lost frames"
      # A capture that the busy machine connected late or cut short holds some of the notes or none,
      # or holds them where the clip does not place them: the whole-note reading refuses it. A
      # silent one is the instrument's: the transport played the clip through the capture.
      elif ! got="$(take_state whole "$out/$1-$play.wav" 2>&1)"; then
        :
      elif got="$(take_state notes "$out/$1-$play.wav" 0.25 2>&1)"; then
        break
      fi
      echo "play $play of take $1 played again ($try): $got" >&2
    done
    echo "  $1, play $play: $got" >&2
    listings+=("$got")
  done
  cp "$out/$1-$plays.wav" "$out/$1.wav"
  take_state mean "${listings[@]}"
}
# Qtractor's transport follows JACK's (its transport mode is full): what JACK's transport does is
# what the session plays. Space toggles Qtractor's play, and now and then on a busy machine a press
# leaves the transport as it was (a stop after which it ran on): pressed
# blindly, every later press would then stop the transport where a play should start it, and start
# it where it should stop, and every capture of the take would hold silence from an instrument that
# was sent no note. So each press is checked against JACK's transport, and a play the transport did
# not play is said to be the host's.
transport() { take_state transport "$@" 2>&1; }
focus_main() { xdotool windowfocus --sync "$main" 2>/dev/null; }
# Stops the transport when it runs, pressing Space again where a press left it running.
stop_transport() {
  local at try
  for try in 1 2 3; do
    at="$(transport Stopped 0)" && return 0
    [ "$try" = 1 ] || echo "a press of Space left Qtractor's transport running (JACK's: $at): pressed again" >&2
    focus_main
    xdotool key --clearmodifiers space
    at="$(transport Stopped 3)" && return 0
  done
  echo "Qtractor's transport did not stop on Space (JACK's: $at)"
  return 1
}
# One play captured; answers 3 when Qtractor's transport did not play it from the session's start
# through the capture.
take_once() { # name
  local wav="$out/$1.wav" at
  rm -f "$wav"
  stop_transport || return 3
  jack_capture -dc -ns -d 6 --bitdepth 24 --port Qtractor:Master/out_1 --port Qtractor:Master/out_2 "$wav" \
    >"$out/$1-capture.log" 2>&1 &
  local capture=$!
  # The capture is connected once its own ports show.
  for _ in $(seq 1 40); do jack_lsp -c 2>/dev/null | grep -q 'jack_capture' && break; sleep 0.25; done
  # Backward (Backspace) twice to the session's start, then play.
  focus_main
  xdotool key --clearmodifiers BackSpace BackSpace
  if ! at="$(transport Stopped 3 0)"; then
    wait "$capture"
    echo "Qtractor's transport did not go back to the session's start on Backspace (JACK's: $at)"
    return 3
  fi
  focus_main
  xdotool key --clearmodifiers space
  if ! at="$(transport Rolling 3)"; then
    wait "$capture"
    echo "Qtractor's transport did not start on Space (JACK's: $at)"
    return 3
  fi
  wait "$capture"
  at="$(transport)"
  shot "$out/$1-played.png"
  stop_transport || return 3
  [ -s "$wav" ] || { echo "jack_capture wrote no take $1 (see $out/$1-capture.log)"; return 1; }
  [ "${at%% *}" = Rolling ] || { echo "Qtractor's transport stopped before the capture ended (JACK's: $at)"; return 3; }
}

live_edits() {
  # The instrument's row in the track's list of plug-ins (where Qtractor's default layout puts it
  # in its main window).
  local main_x main_y
  read -r main_x main_y < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
  xdotool mousemove --sync $((main_x + 180)) $((main_y + 179)) click --repeat 2 --delay 80 1
  editor="$(wait_window "Tarsel3 - notes")" ||
    { shot "$out/no-editor.png"; echo "a double-click on the instrument opened no editor (see $out/no-editor.png)"; return 1; }
  local view="$view_x $view_y 1580 1024" name row left top
  settle "$out/live-0.png" "$view"
  name="$(box Toolbar_Preset_Name)" || return 1
  click_box Tab_Browser
  settle "$out/live-1.png" "$view"
  row="$(state index "$NORVANE_SYSTEM_ROOT/Norvane/Presets/db.db3" | grep '^preset ' | grep -n -x 'preset Acid Line' | cut -d: -f1)"
  [ -n "$row" ] || { echo "the presets' index lists no Acid Line"; return 1; }
  read -r left top _ _ < <(box "PRL Scroll")
  click_at $((left + 100)) $((top + 24 * (row - 1) + 12))
  await "\"Acid Line\" in the toolbar" "$out/live-2.png" differs "$out/live-1.png" "$out/live-2.png" "$name" 1 || return 1
  click_box Tab_Patch
  settle "$out/live-3.png" "$view"
  drag_box Ctl_FREQ_FILTRE1 40 || return 1
  drag_box Ctl_RES_FILTRE1 40 || return 1
  drag_box Ctl_VOLUME_VCA1 -20 || return 1
  # The Voice Detune stays the sound's own: whenever the instrument falls silent its drift restarts
  # from one aged state, the same in every instance, so a note played from silence drifts alike in an
  # instance minutes old and a reopened one.
  settle "$out/live-4.png" "$view"
  differs "$out/live-3.png" "$out/live-4.png" "$(box Ctl_FREQ_FILTRE1)" 1 || { echo "the drag left Filter 1 Cutoff as it was"; return 1; }
  # The voice mode chosen away (the second item) and back (the first) in its pop-up, by keys.
  local mode
  mode="$(box Ctl_POLYPHONIE)" || return 1
  click_box Ctl_POLYPHONIE
  sleep 1
  xdotool key Down Down Return
  await "the voice mode to change" "$out/live-5.png" differs "$out/live-4.png" "$out/live-5.png" "$mode" 1 || return 1
  click_box Ctl_POLYPHONIE
  sleep 1
  xdotool key Down Return
  settle "$out/live-6.png" "$view"
  differs "$out/live-4.png" "$out/live-6.png" "$mode" 1 && { echo "the voice mode did not come back (see $out/live-6.png)"; return 1; }
  python3 "$here/x11-close-window.py" "$editor"
  sleep 1
}

plays="${TARSEL_TAKE_PLAYS:-8}"
case "$plays" in ''|*[!0-9]*|0) echo "TARSEL_TAKE_PLAYS takes a number of plays from 1 (got '$plays')" >&2; exit 2 ;; esac
failed=0 levels=()
fail() { echo "FAIL $*"; failed=1; }
# A take Qtractor's transport would not play says nothing of the instrument: no verdict, exit 3.
unplayed() {
  echo "NO VERDICT $*: Qtractor's transport did not play it, the instrument was sent no note"
  [ "$failed" = 0 ] && failed=3
}
# Takes NAME and keeps its levels, or says why it has none.
take_into_levels() { # name what
  local got rc
  got="$(take "$1")"
  rc=$?
  case "$rc" in
    0) levels+=("$got"); echo "$1: $got" ;;
    3) unplayed "$2: $got" ;;
    *) fail "$2: $got" ;;
  esac
}
echo "== live"
if start_qtractor && live_edits; then
  take_into_levels live "the live take"
  touch -d @0 "$session"
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool key --clearmodifiers ctrl+s
  for _ in $(seq 1 40); do [ "$(stat -c %Y "$session")" != 0 ] && break; sleep 0.25; done
  [ "$(stat -c %Y "$session")" != 0 ] || fail "Ctrl+S did not save the session"
  echo "saved: $(take_state saved "$session")"
  cp "$session" "$out/saved.qtr"
  stop_qtractor || fail "closing Qtractor"
else
  fail "the live edits"
fi
for round in 1 2; do
  [ "$failed" = 0 ] || break
  echo "== reopen $round"
  start_qtractor || { fail "reopening"; break; }
  # The instrument restores its state on the message thread as the session opens.
  sleep 3
  take_into_levels "reopen-$round" "the take after reopen $round"
  stop_qtractor || fail "closing Qtractor"
done
# The largest difference, note by note, between the first listing and each of the others.
widest() { # levels...
  local first other worst=0 i
  read -r -a first <<<"$1"
  shift
  for other in "$@"; do
    read -r -a other <<<"$other"
    for i in 1 3 5; do
      worst="$(awk -v a="${first[$i]}" -v b="${other[$i]}" -v w="$worst" 'BEGIN { d = a - b; if (d < 0) d = -d; print (d > w ? d : w) }')"
    done
  done
  echo "$worst"
}
if [ "$failed" = 0 ]; then
  worst="$(widest "${levels[@]}")"
  awk -v w="$worst" 'BEGIN { exit !(w <= 0.1) }' && verdict=PASS || verdict=FAIL
  echo "$verdict the reopened takes' notes are within $worst dB of the live take's (0.1 passes; each note's mean over $plays plays)"
  # What the notes' free start phases add: the last play of each take measured over each note's
  # whole sound, and from its start to its release; and where each note began.
  wholes=() spans=()
  for name in live reopen-1 reopen-2; do
    wholes+=("$(take_state whole "$out/$name.wav")")
    spans+=("$(take_state notes "$out/$name.wav")")
    echo "  $name, its last play: whole notes ${wholes[-1]}"
  done
  echo "  the two reopened takes differ by up to $(widest "${levels[@]:1}") dB; one play of each (its last), whole notes: reopened takes within $(widest "${wholes[@]}") dB of the live one and $(widest "${wholes[@]:1}") dB of each other; from start to release: $(widest "${spans[@]}") dB and $(widest "${spans[@]:1}") dB"
  [ "$verdict" = PASS ] || failed=1
fi
echo "takes, screenshots and logs in $out ($SECONDS s)"
exit "$failed"
