#!/usr/bin/env bash
# A musician's walk through Tarsel3 in Ardour 7 on a virtual display, for its VST3 face and its VST2
# face: sessions made and reloaded by Ardour's Lua interpreter (ardour7-lua, the silent "None
# (Dummy)" engine), the editor opened from the mixer strip with xdotool, the session saved with
# Ctrl+S. Positions in the editor come from its description in the bundle (Tarsel3_gui.xml), and
# what it shows is read off screenshots. Each check prints PASS or FAIL with what it measured:
#   host-values-at-start   the host values Ardour saved for a new instance equal the instance's state
#   idle-never-opened      as idle-closed below, measured before the editor is first opened
#   editor-opens           the editor opens at its full size (1580x1058 in Ardour's VST3 frame,
#                          1580x1064 as a VST2 window)
#   browser                the browser page against the presets' index: a box per bank on the Banks
#                          row and per type on the Types row, a row per sound in the list, the current
#                          sound's details, the tags list with "Liked Sounds" and a row in each shown
#                          tag's colour, the opening sound's row marked where the index's order puts it
#   browser-pages          the browser's Home grids, Sound Banks page, More Filters lists and the Liked
#                          and User pages' counts, each showing what the index holds
#   pages                  every tab shows a page of its own (a screenshot each)
#   session-clean          opening the editor, walking its pages and closing it leaves Ardour's
#                          session unmodified
#   idle-closed            the instrument's share of Ardour's processor time (Ardour's with it, the
#                          editor closed and the engine running, less Ardour's with an empty session
#                          measured just before) and the plug-in's timer thread's wake-ups a second,
#                          over ten seconds: under 2.5 % of a processor and under 20 wake-ups pass; no
#                          timer thread found fails. The instrument's own threads' time is printed too
#   host-values-after-open the values saved after the editor was open equal the state
#   tour                   in the editor opened again: the Tours button shows the list, its entry
#                          "First Patch" starts the tour (Ok to the question a restored sound asks),
#                          Next changes the step and Prev brings it back, the tour's Close takes its
#                          box and dimming away, and the Tours button closes the panel it opened
#   tours-closes           there too: the Tours list opened by its button closes on Escape sent to
#                          the editor's window, and opened again, on a click on the Envelopes tab,
#                          which shows that page as it shows without the list
#   preset-tour            there too, the sound edited by that tour: the entry "Preset Browser" asks
#                          its question, Ok starts the tour (its first step's box and text show),
#                          its Close ends it
#   browser-loads          there too: "Acid Line" loaded three times by a click on its row in the
#                          browser ("Init Ramp" between), its name awaited in the toolbar, then saved
#                          with Ctrl+S: the saved state holds every value of the preset's file
#   host-values-after-tour the values saved after the tours and the loads (which changed the sound)
#                          equal the state
#   factory-loads          a session holding the factory sound "Acid Line", loaded and saved three
#                          times: each saved state holds the file's values, and all three are equal
#   save-reopen            save, reopen, save, reopen: every value of the state comes back, and the
#                          host's values equal the state
#   held-note              note 69 held through a Lua processor of Ardour's into the opening sound,
#                          exported by Ardour: its fundamental is 440 Hz within 10 cents
#   saved-shown            a new session saved (Ctrl+S) while the editor shows: the host values it
#                          holds equal the state, and it records the editor's window as shown
#   reopen-shown           that session reopened in Ardour: the editor comes up by itself at its full
#                          size, and the session is unmodified once the editor and the screen rest
#   reopen-values          saved again there: the host values equal the state
#   reopen-quit            reopened once more: unmodified, and Ctrl+Q ends Ardour asking nothing
#   learn                  in a session whose track holds Ardour's Lua controller source (CC 20 on
#                          channel 1) and held note before the instrument: Learn on, Osc 1 Fine Tune
#                          clicked, the controller learned (the saved state keeps it), Learn off, and
#                          the MIDI page lists every assignment with its channel
#   learn-heard            that session exported with the controller at 0 and then at 127: the held
#                          note's pitch moves by more than 20 cents
#   macro-overlay          there, in macro-assign mode (the Macros panel's "Add Destination"), the
#                          Patch page's controls show an overlay as MIDI learn's, gone when it is left
#   transfer-overlay       the same in transfer-assign mode, entered by the control that switches it
#   restore-heard          a sound edited live against its session reopened: in a session whose track
#                          plays Ardour's Lua notes (C3, G3, C4) into the instrument and a second track
#                          records it, "Acid Line" loaded from the browser, Filter 1 Cutoff and
#                          Resonance (macro-driven) and Amp 1 Level dragged,
#                          the Voice Mode away and back; the notes recorded (Shift+Space), the session
#                          saved, Ardour quit, the session reopened and the notes recorded again:
#                          each note's mean power over 8 plays within 0.1 dB of the live one
#   page-labels            once, after the faces: the label walk of the editor's host tests
#                          (vst3_editor_host_tests in JUCE's hosting, on a copy of the bundle walked
#                          lent the test build's module, whose layout report Ardour cannot ask for)
# A check whose failure is known (known_failing below: what the editor does not do yet) prints KNOWN
# instead of FAIL, with why, and does not fail the walk.
# About 11 minutes in all on a busy machine (5 a face, of which restore-heard takes 2.5; the label walk takes seconds).
# TARSEL_WALK_BREAK=tours (a clear cover over the Tours list takes the entries' clicks) or banks (the
# Banks row hidden) or open-edit (building the editor steps a value) walks a copy of the bundle
# broken on purpose, to show the walk catches it; tours-closer (the list held in a box of its own,
# so that nothing closes its panel on Escape or a click elsewhere) fails tours-closes; reload has every headless reload load a snapshot
# the session folder does not hold (factory-loads and save-reopen then fail); restore has the state
# saved after the live take keep the file's Filter 1 Cutoff, a restore that drops the musician's
# drag of it (restore-heard then fails).
#
# Needs Ardour 7, xdotool, x11-utils and Xvfb (apt-get install ardour xdotool x11-utils xvfb).
# Usage: scripts/ardour-editor-check.sh [build folder (build)] [output folder (a new temporary one)]
# TARSEL_WALK_FACES="vst3 vst2" (the default) chooses the faces; TARSEL_WALK_ONLY=held-note,
# reopen-shown, idle-closed, tours, editor or learn runs those checks alone on each of them: the
# reopen-* ones; idle-closed with the editor opened and closed first; tours: tour, tours-closes,
# preset-tour and browser-loads; editor: editor-opens, browser, browser-pages and pages; learn:
# learn, learn-heard, macro-overlay and transfer-overlay; restore: restore-heard. TARSEL_WALK_ARDOUR_CONNECTS=nothing has Ardour connect no new track
# to its master bus (as when its own connection, made later on a thread of its own, has not run
# when the session is saved): the walk connects the track itself. Exits 1 when a check fails, 2 when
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
# How many of a face's host values the session must let the walk compare with the state: every
# control Ardour keeps of the face that the state holds (VST3: its 830 less the 4 macros and the 13
# triggers the state leaves out; VST2: names cut to the face's length leave 805 that match). Fewer
# compared means controls Ardour no longer names as the instrument does, unchecked.
face_values() { [ "$1" = vst2 ] && echo 805 || echo 813; }

work="$(mktemp -d)"
export HOME="$work/home" VST3_PATH="$work/vst3" NORVANE_SYSTEM_ROOT="$work/system"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME/.config/ardour7" "$VST3_PATH" "$HOME/.lxvst" "$NORVANE_SYSTEM_ROOT"
cp -a "$bundle" "$VST3_PATH/"
gui="$VST3_PATH/Tarsel3.vst3/Contents/Resources/Tarsel3_gui.xml"
ln -s "$VST3_PATH/Tarsel3.vst3/Contents/x86_64-linux/Tarsel3.so" "$HOME/.lxvst/Tarsel3.so"
# What the instrument logs goes to the walk's folder, for the text of a message the editor shows
# (the screenshots show a message box, not what it says). The instrument looks for its log.conf
# beside the bundle and in its system folder as well as in the bundle: the bundle walked stays as
# it was built.
# Each process of the instrument starts the file anew (the one before is kept under a dated name):
# the file is the log of the instance last loaded.
instrument_log="$out/logs/instrument.log"
mkdir -p "$out/logs" "$NORVANE_SYSTEM_ROOT/Norvane/Tarsel3"
for conf in "$VST3_PATH/log.conf" "$HOME/.lxvst/log.conf" "$NORVANE_SYSTEM_ROOT/Norvane/Tarsel3/log.conf"; do
  printf 'OutputFile %s\ngui error\n' "$instrument_log" >"$conf"
done
. "$here/free-display.sh"
. "$here/editor-drag.sh"
xvfb=""
ardour_pid=""
cleanup() {
  [ -n "$ardour_pid" ] && kill "$ardour_pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The server answers before anything is drawn on it. One that ends at once lost its number to a
# server another program started meanwhile (tests beside the walk start their own): the walk takes
# another number. One that runs is waited for up to a minute (a busy machine starts it slowly).
started=no
for _ in $(seq 1 5); do
  number="$(free_display_number)" || { echo "no free X display number found in 50 tries" >&2; exit 2; }
  display=":$number"
  Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 1 240); do
    kill -0 "$xvfb" 2>/dev/null || break
    DISPLAY="$display" xwininfo -root >/dev/null 2>&1 && { started=yes; break; }
    sleep 0.25
  done
  [ "$started" = yes ] && break
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; xvfb=""
done
if [ "$started" != yes ]; then
  echo "Xvfb did not start or does not answer (last on $display):" >&2; cat "$work/xvfb.log" >&2; exit 2
fi
export DISPLAY="$display"

# Checks of what the editor does not do yet, known to fail: their failure prints KNOWN with why and
# does not fail the walk; once one passes it says it can leave this list.
declare -A known_failing=(
  [transfer-overlay]="the instrument has no transfer-assign mode: its description declares no \"ParamTransferAssignModeOn\" and no transfer target"
)
failures=0 checks=0 skipped=0 known=0 covered=""
report() { # check face PASS|FAIL|SKIP what
  local verdict=$3 said=$4
  if [ -n "${known_failing[$1]:-}" ]; then
    if [ "$verdict" = FAIL ]; then
      verdict=KNOWN said="$said (known to fail: ${known_failing[$1]})"
    elif [ "$verdict" = PASS ]; then
      said+=" (listed as known to fail, it passes: it can leave the list)"
    fi
  fi
  printf '%-6s %-4s %-24s %s\n' "$verdict" "$2" "$1" "$said"
  checks=$((checks + 1))
  [ "$verdict" = FAIL ] && failures=$((failures + 1))
  [ "$verdict" = SKIP ] && skipped=$((skipped + 1))
  [ "$verdict" = KNOWN ] && known=$((known + 1))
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

# A Lua processor of Ardour's that holds one note: note 69 on at the first block the transport
# rolls (a locate sends every note off, so it goes out again after a stop).
mkdir -p "$HOME/.config/ardour7/scripts"
cat >"$HOME/.config/ardour7/scripts/tarsel_walk_held_note.lua" <<'LUA'
ardour { ["type"] = "dsp", name = "Tarsel Walk Held Note", category = "Utility", license = "MIT",
         author = "Tarsel3", description = [[Holds note 69 from the first rolling block on.]] }
function dsp_ioconfig () return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 }, } end
local sent = false
function dsp_run (_, _, n_samples)
  local count = 0
  for _, event in pairs (midiin) do count = count + 1; midiout[count] = event end
  if not Session:transport_rolling () then
    sent = false
  elseif not sent then
    midiout[count + 1] = { time = 1, data = { 0x90, 69, 100 } }
    sent = true
  end
end
LUA
# A Lua processor of Ardour's that sends controller 20 on channel 1, as a knob of a musician's
# MIDI keyboard does: while the transport stands, value 64 every eighth block (a knob being
# turned, for MIDI learn to hear); while it rolls, 0 for the first 1.5 seconds and 127 after,
# every block (the learned control's two ends, for the export to hear).
cat >"$HOME/.config/ardour7/scripts/tarsel_walk_cc.lua" <<'LUA'
ardour { ["type"] = "dsp", name = "Tarsel Walk Controller", category = "Utility", license = "MIT",
         author = "Tarsel3", description = [[Sends controller 20 on channel 1.]] }
function dsp_ioconfig () return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 }, } end
local blocks, rolled = 0, 0
function dsp_run (_, _, n_samples)
  local count = 0
  for _, event in pairs (midiin) do count = count + 1; midiout[count] = event end
  blocks = blocks + 1
  local value = nil
  if Session:transport_rolling () then
    value = rolled < 1.5 * Session:nominal_sample_rate () and 0 or 127
    rolled = rolled + n_samples
  else
    rolled = 0
    if blocks % 8 == 0 then value = 64 end
  end
  if value then midiout[count + 1] = { time = 1, data = { 0xB0, 20, value } } end
end
LUA
# A Lua processor of Ardour's that plays the notes the Qtractor takes play (qtractor-take-state.py:
# C3 at 0.5 s for 1 s, G3 at 2 s for 1 s, C4 at 3.5 s for 0.5 s, velocity 100), again every 5 seconds
# while the transport rolls, each note at its own sample.
cat >"$HOME/.config/ardour7/scripts/tarsel_walk_notes.lua" <<'LUA'
ardour { ["type"] = "dsp", name = "Tarsel Walk Notes", category = "Utility", license = "MIT",
         author = "Tarsel3", description = [[Plays C3, G3 and C4 every 5 seconds while rolling.]] }
function dsp_ioconfig () return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 }, } end
local notes = { { 0.5, 1.0, 48 }, { 2.0, 1.0, 55 }, { 3.5, 0.5, 60 } }
local rolled = 0
function dsp_run (_, _, n_samples)
  local count = 0
  for _, event in pairs (midiin) do count = count + 1; midiout[count] = event end
  if not Session:transport_rolling () then rolled = 0; return end
  local rate = Session:nominal_sample_rate ()
  local period = 5 * rate
  local into = rolled % period
  for _, note in ipairs (notes) do
    for _, edge in ipairs ({ { note[1], 0x90, 100 }, { note[1] + note[2], 0x80, 0 } }) do
      local at = math.floor (edge[1] * rate)
      if at >= into and at < into + n_samples then
        count = count + 1
        midiout[count] = { time = at - into + 1, data = { edge[2], note[3], edge[3] } }
      end
    end
  end
  rolled = rolled + n_samples
end
LUA
# Ardour's "WAV @ session-rate" export preset.
wav_preset=75969a1c-3133-4694-864b-a1fa50e43348
# The sound a fresh instance opens with: the browser marks its row.
opening="Init Ramp"

# A broken copy of the bundle, to show that the walk catches what it walks: "tours" lays a clear
# cover over the Tours list that takes every click, so no entry starts its tour (as when the list
# behind the entries took the clicks); "banks" hides the browser's Banks row. Only the scratch copy
# is altered. "open-edit" steps Osc 1's Range to its next value each time the editor is built (the
# switch of Osc 1's Sync tells its state as the build ends), as an editor that edits the sound
# as it opens would: every opening, a reopening with the editor shown too, changes a host value.
case "${TARSEL_WALK_ONLY:-}" in
  ""|held-note|reopen-shown|idle-closed|tours|editor|learn|restore) ;;
  *) echo "TARSEL_WALK_ONLY is held-note, reopen-shown, idle-closed, tours, editor, learn or restore, not $TARSEL_WALK_ONLY" >&2; exit 2 ;;
esac
case "${TARSEL_WALK_BREAK:-}" in
  "") ;;
  tours) sed -i 's#</tuto-list>#&<smartcomponent title="Tours Cover" x="0" y="0" w="360" h="420" bg-color="00000000" alpha-hit-test="0"/>#' "$gui" ;;
  banks) sed -i 's/\(<zoomablecomponent title="Banks Filter Scroll"\)/\1 hide="1"/' "$gui" ;;
  # The list held in a shown box of its own inside the panel: the list then finds no panel that
  # opens on demand to close, as when nothing watches for Escape and the clicks elsewhere.
  tours-closer) sed -i -e 's#<tuto-list title="Tuto_List"#<smartcomponent title="Tours Holder" x="0" y="0" w="360" h="420">&#' -e 's#</tuto-list>#&</smartcomponent>#' "$gui" ;;
  reload) ;; # the reloads load a snapshot the folder does not hold, so none loads (see reload_session)
  restore) ;; # the state saved after the live take loses a value (see restore_drops)
  open-edit) sed -i 's#<connect src="MacroPanelSwitch" signal="ToggleStateChanged"[^>]*/>#&<connect src="Ctl_SYNC_ON_OSC1" signal="ToggledOff" slot="SetNextItem" dest="Ctl_RANGE_OSC1"/><connect src="Ctl_SYNC_ON_OSC1" signal="ToggledOn" slot="SetNextItem" dest="Ctl_RANGE_OSC1"/>#' "$gui" ;;
  *) echo "TARSEL_WALK_BREAK is tours, tours-closer, banks, reload, restore or open-edit, not $TARSEL_WALK_BREAK" >&2; exit 2 ;;
esac
if [ -n "${TARSEL_WALK_BREAK:-}" ] && [ "$TARSEL_WALK_BREAK" != reload ] && [ "$TARSEL_WALK_BREAK" != restore ] && cmp -s "$gui" "$bundle/Contents/Resources/Tarsel3_gui.xml"; then
  echo "TARSEL_WALK_BREAK=$TARSEL_WALK_BREAK found nothing to alter in $gui" >&2; exit 2
fi
[ -z "${TARSEL_WALK_BREAK:-}" ] || echo "walking a bundle broken on purpose: $TARSEL_WALK_BREAK"

# Ardour's scanners write what they found to Ardour's cache, which its sessions list plug-ins from:
# each face must be found (a scanner that died lists nothing, and every session would fail for it).
scan() {
  LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner "$VST3_PATH/Tarsel3.vst3" >>"$out/scan.log" 2>&1
  LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner "$HOME/.lxvst/Tarsel3.so" >>"$out/scan.log" 2>&1
  [ "$(grep -c 'Found Plugin' "$out/scan.log")" -ge 2 ]
}
echo "scanning the bundle"
# Ardour keeps what its scanners found only while the cache entry is newer than the module, to the
# second: a module written in the second of its scan (a copy a fault was just planted in) is taken as
# changed since, and no session lists it. Files of the copy written in the last minute are dated a
# minute back.
find "$VST3_PATH/Tarsel3.vst3" -newermt '1 minute ago' -exec touch -h -d '1 minute ago' {} +
: >"$out/scan.log"
if ! scan; then
  echo "Ardour's scanners did not find both faces of the bundle (see $out/scan.log): scanning again"
  scan || { echo "Ardour's scanners did not find both faces of the bundle (see $out/scan.log)" >&2; exit 2; }
fi

# A session with one MIDI track through the instrument's face, its outputs on the master bus,
# saved at once; face "none": an empty session (its master bus only).
make_session() { # face folder
  local type=VST3 connects=""
  [ "$1" = vst2 ] && type=LXVST
  # Ardour made to connect no new track (0, manual connection): the walk's own connection is
  # then all the track has, as when Ardour's had not run by the time the session was saved.
  [ "${TARSEL_WALK_ARDOUR_CONNECTS:-}" = nothing ] && connects="ARDOUR.config():set_output_auto_connect(0)"
  cat >"$work/make.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
$connects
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
-- Ardour connects a new track's outputs to the master bus later, on a thread of its own: a
-- session saved before that thread ran keeps a track that reaches nothing, and every export of
-- it is silent (as half the sessions made while five walks shared two processors were). The
-- track is connected here, as Ardour would connect it, before the session is saved.
local outputs = Session:route_by_name("Synth"):output()
local master = Session:master_out():input()
for i = 0, 1 do
  local port, to = outputs:audio(i), master:audio(i):name()
  if not port:connected_to(to) then port:connect(to) end
  assert(port:connected_to(to), "the track's output " .. (i + 1) .. " reaches no master bus")
end
Session:save_state("", false, false, false, false, false)
close_session()
LUA
  [ "$1" = none ] && cat >"$work/make.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session("$2", "session", 48000), "no session")
Session:save_state("", false, false, false, false, false)
close_session()
LUA
  local from status
  from=$(cat "$out/lua.log" 2>/dev/null | wc -l)
  ardour7-lua "$work/make.lua" >>"$out/lua.log" 2>&1 && [ -f "$2/session.ardour" ] && return 0
  status=$?
  # ardour7-lua killed by a signal (it has crashed on a busy machine while making a session with
  # the instrument): said on the walk's output, and the session made once more.
  if [ "$status" -gt 128 ]; then
    echo "  ardour7-lua died by signal $((status - 128)) making a session (see $out/lua.log): made again"
    rm -rf "$2"
    ardour7-lua "$work/make.lua" >>"$out/lua.log" 2>&1 && [ -f "$2/session.ardour" ] && return 0
  fi
  lua_reason "$from"
  return 1
}
# Runs a script in ardour7-lua, its output added to the walk's Lua log; false, saying why, when it failed.
run_lua() { # script
  local from
  from=$(wc -l <"$out/lua.log")
  ardour7-lua "$1" >>"$out/lua.log" 2>&1 || { lua_reason "$from"; return 1; }
}
# What ardour7-lua said failed since line FROM of its log (an assert's message, a Lua error), shown
# where the check fails rather than only in the log.
lua_reason() { # from-line
  local said
  said="$(tail -n +"$(($1 + 1))" "$out/lua.log" | grep -v '^[[:space:]]*$' | tail -3)"
  echo "ardour7-lua: ${said:-no error line in $out/lua.log}" >&2
}
# Loads the session headless and saves it again, as a reopening does.
reload_session() { # folder
  local snapshot=session
  [ "${TARSEL_WALK_BREAK:-}" = reload ] && snapshot=no-such-snapshot
  cat >"$work/reload.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
local session = load_session("$1", "$snapshot")
assert(session, "no session")
Session:save_state("", false, false, false, false, false)
close_session()
LUA
  # Dated back, so that a file Ardour did not write again (a failed load leaves the one the walk
  # wrote) is told from one it saved.
  local file="$1/session.ardour" from
  touch -d @0 "$file"
  from=$(cat "$out/lua.log" 2>/dev/null | wc -l)
  if ! ardour7-lua "$work/reload.lua" >>"$out/lua.log" 2>&1; then
    lua_reason "$from"; return 1
  fi
  [ "$(stat -c %Y "$file")" != 0 ] || { echo "ardour7-lua did not save $file again" >&2; return 1; }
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
# The view's top left on the screen: the frame's child window of the view's size (Ardour frames the
# VST3 view below a bar of its own; the VST2 window holds the view's socket).
view_origin() { # window
  xwininfo -tree -id "$1" | awk '$0 ~ / 1580x1024\+/ { split($NF, at, "+"); print at[2], at[3]; found = 1; exit } END { exit !found }'
}
# Takes screenshots until two in a row show the region alike (drawn and at rest); the last is at $1.
settle() { # shot.png "x y w h"
  shot "$1"
  await "the screen to rest" "$work/settle.png" rests "$1" "$work/settle.png" "$2"
}
rests() { same "$1" "$2" "$3" 0.05 || { cp "$2" "$1"; return 1; }; }
# Where the mixer shows the track's strip, and the instrument in it (lower when Lua processors
# come before it).
strip="260 150 140 100"
instrument_at="320 195"
# Opens the instrument's editor with a double-click on the instrument in the track's strip, and
# waits until it shows and rests: sets editor, view_x and view_y.
open_editor() {
  editor=""
  # shellcheck disable=SC2086 # x and y
  xdotool mousemove --sync $instrument_at click --repeat 2 --delay 80 1
  local window
  window="$(wait_window "Tarsel3")" || return 1
  for _ in $(seq 1 60); do viewable "$window" && break; sleep 0.5; done
  read -r view_x view_y < <(view_origin "$window") || return 1
  settle "$out/$face-shown.png" "$view_x $view_y 1580 1024" || return 1
  editor=$window
}
# Closes it as a window manager's close button does, and waits until it is gone. What the close
# may mark in Ardour's title shows at its next redraws: the two seconds after are looked at, not
# waited for.
close_editor() {
  [ -n "$editor" ] || return 0
  python3 "$here/x11-close-window.py" "$editor"
  for _ in $(seq 1 40); do viewable "$editor" || break; sleep 0.25; done
  sleep 2
  editor=""
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"; }
editor_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# Processor time of a process over ten seconds, in percent of one processor: "WHOLE THREADS COUNT
# WAKES", WHOLE the process's, THREADS that of its COUNT threads whose names the file NAMES does not
# hold ("-": no names), WAKES the plug-in's timer thread's wake-ups a second ("none" when no "JUCE
# Timer" thread is found, so that a thread renamed or never started fails rather than counting as
# silent). The threads' names go to NAMES-OUT, one a line, and the COUNT threads' to NAMES-OUT.own.
idle_figures() { # pid names names-out
  local timer="" t
  for t in /proc/"$1"/task/*; do
    [ "$(cat "$t/comm" 2>/dev/null)" = "JUCE Timer" ] && timer="$t"
  done
  local cpu0 wake0="" cpu1 wake1="" threads0 threads1
  threads0="$(thread_ticks "$1")"
  cpu0="$(awk '{print $14 + $15}' "/proc/$1/stat")"
  [ -n "$timer" ] && wake0="$(awk '/^voluntary_ctxt_switches/ {print $2}' "$timer/status")"
  sleep 10
  cpu1="$(awk '{print $14 + $15}' "/proc/$1/stat")"
  [ -n "$timer" ] && wake1="$(awk '/^voluntary_ctxt_switches/ {print $2}' "$timer/status")"
  threads1="$(thread_ticks "$1")"
  cut -d' ' -f3- <<<"$threads1" | sort -u >"$3"
  local wakes=none own count
  [ -n "$timer" ] && [ -n "$wake0" ] && [ -n "$wake1" ] && wakes=$(( (wake1 - wake0) / 10 ))
  # A thread's ticks over the ten seconds: those at the end less those at the start (all of them
  # for one started meanwhile), for the threads not named in NAMES.
  read -r own count < <(awk -v names="$2" -v listed="$3.own" '
    BEGIN { if (names != "-") while ((getline line < names) > 0) known[line] = 1 }
    FNR == NR { start[$1] = $2; next }
    { tid = $1; ticks = $2; $1 = ""; $2 = ""; name = substr($0, 3)
      if (!(name in known)) { sum += ticks - start[tid]; count++; print name, ticks - start[tid] > listed } }
    END { print sum + 0, count + 0 }' <(echo "$threads0") <(echo "$threads1"))
  local hz
  hz="$(getconf CLK_TCK)"
  awk -v t="$((cpu1 - cpu0))" -v o="$own" -v n="$count" -v hz="$hz" -v w="$wakes" \
    'BEGIN { printf "%.1f %.1f %d %s\n", t * 100 / (10 * hz), o * 100 / (10 * hz), n, w }'
}
# "TID TICKS NAME" for each thread of a process: its user and system time in clock ticks.
thread_ticks() { # pid
  local t
  for t in /proc/"$1"/task/*; do
    # The name is read from comm: in stat it is bracketed and may hold spaces; the fields after it are fixed.
    awk -v tid="${t##*/}" -v name="$(cat "$t/comm" 2>/dev/null)" '{ sub(/^.*\) /, ""); print tid, $12 + $13, name }' \
      "$t/stat" 2>/dev/null
  done
}
# Ardour idle with no plug-in, on the same display as the face's idle is measured: an empty
# session in Ardour's window with the mixer shown. Sets baseline to Ardour's processor time ("none"
# when Ardour did not come up) and leaves its threads' names in $out/FACE-idle-base-threads.txt.
idle_baseline() { # face
  local session="$work/$1-idle-base" main="" _
  baseline=none
  make_session none "$session" || return
  start_ardour "$session" "$1-idle-base" || return
  settle "$out/$1-idle-base-loaded.png" "0 0 1920 1200"
  xdotool mousemove --sync 1326 72 click 1
  await "Ardour's mixer" "$out/$1-idle-base-mixer.png" differs "$out/$1-idle-base-loaded.png" "$out/$1-idle-base-mixer.png" "$strip" 3
  read -r baseline _ <<<"$(idle_figures "$ardour_pid" - "$out/$1-idle-base-threads.txt")"
  kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""
}
# The verdict on the idle figures with the editor closed: the plug-in's timer thread found and under
# 20 wake-ups a second, and the instrument's share of Ardour's processor time under 2.5 % of a
# processor (0.6 to 1.3 % measured at a load of 5). A musician's machine pays for the instrument what Ardour takes with it over what Ardour
# takes without it (Ardour itself, its engine, meters and GUI idle at 3 to 5 % in this walk, more on
# a busy machine, so a bound on the whole process fails for Ardour's sake); that share is the
# difference from the session without the instrument, measured just before (its rendering of silence
# on Ardour's threads included), and the instrument's own threads' time (those Ardour without it
# does not have) is printed beside it. An editor left drawing after its close costs about 3.5 % more
# (BM_EditorIdleCpu), which this bound does not let through.
idle_verdict() { # share wakes
  [ "$2" != none ] && [ "$2" -lt 20 ] && awk -v c="$1" 'BEGIN { exit !(c < 2.5) }' && echo PASS || echo FAIL
}
# Saves the session with Ctrl+S to Ardour's window (there is no window manager to give it the
# focus), waits for the file, and checks that the host values it holds equal the state.
host_values_saved() { # check face window session-folder
  local file="$4/session.ardour" wrong verdict
  # Dated back, so that the save shows however soon it comes.
  touch -d @0 "$file"
  xdotool windowfocus --sync "$3" 2>/dev/null
  xdotool key --clearmodifiers ctrl+s
  for _ in $(seq 1 40); do [ "$(stat -c %Y "$file")" != 0 ] && break; sleep 0.25; done
  if [ "$(stat -c %Y "$file")" = 0 ]; then
    report "$1" "$2" FAIL "Ctrl+S did not save the session"
    return 1
  fi
  wrong="$(state host "$file" "$bundle" "$(face_values "$2")")"
  [ "$(tail -1 <<<"$wrong" | cut -d' ' -f1)" = 0 ] && verdict=PASS || verdict=FAIL
  report "$1" "$2" "$verdict" "$(tail -1 <<<"$wrong") host values differ from the state"
  [ "$verdict" = FAIL ] && head -n -1 <<<"$wrong" | head -5
  return 0
}
# A main window whose name cannot be read (gone, never shown) is no clean session: it counts as dirty.
dirty() {
  local name
  name="$(xdotool getwindowname "$1" 2>/dev/null)" || { echo "Ardour's main window $1 has no name to read" >&2; return 0; }
  [[ $name == \** ]]
}

# ---- the editor, driven as a musician drives it
# Positions come from the editor's description in the bundle walked ($gui), never from guesses: a
# moved button fails with its name rather than a click elsewhere. The view's top left on the screen
# is view_x view_y (below Ardour's bar), set when the editor opens.
view_x=0 view_y=0
# x y w h on the screen of a component of the description.
box() {
  local x y w h
  read -r x y w h < <(state place "$gui" "$1") || return 1
  echo "$((view_x + x)) $((view_y + y)) $w $h"
}
click_box() { # title
  local x y w h
  read -r x y w h < <(box "$1") || return 1
  click_at $((x + w / 2)) $((y + h / 2))
}
# --sync waits until the pointer is there, so the toolkit sees it arrive before the press.
click_at() { xdotool mousemove --sync "$1" "$2" click 1; }
# The mean difference of a region ("x y w h", one word) of two screenshots.
difference() { state difference "$1" "$2" "$3"; }
# Whether it is above (differs) or below (same) a bound.
differs() { # a.png b.png "x y w h" bound
  awk -v d="$(difference "$1" "$2" "$3")" -v bound="$4" 'BEGIN { exit !(d > bound) }'
}
same() { ! differs "$@"; }
# Takes screenshots into the file until the test holds, at most 40 (about 15 s); says what it
# waited for when it never held.
await() { # what shot.png test...
  local what=$1 shot=$2 try
  shift 2
  for try in $(seq 1 40); do
    shot "$shot"
    "$@" && return 0
  done
  echo "  waited in vain for $what ($try screenshots)"
  return 1
}

# The editor as it opens: at its full size in Ardour's window, and nothing over it. A message the
# editor shows when its description does not build ("Error on GUI loading") dims everything under
# its box, so that no tab's name can be read; its text is the one the instrument logs.
editor_opens_check() { # face size
  local full=1580x1058 verdict=PASS said="host window $2" errors readable tabs
  covered=""
  [ "$1" = vst2 ] && full=1580x1064
  [ "$2" = "$full" ] || { verdict=FAIL; said+=", not $full"; }
  if [ -n "$editor" ]; then
    tabs=$(grep -c 'title="Tab_' "$gui")
    readable="$(readable_tabs "$out/$1-shown.png")"
    errors="$(gui_errors)"
    if [ -n "$errors" ]; then
      verdict=FAIL
      said="the editor opened under the message \"$errors\" (the instrument's log), its box over the editor with $readable of its $tabs tab names readable; $said"
      covered="the message \"${errors%%|*}\" covers the editor"
    elif [ "$readable" = 0 ]; then
      verdict=FAIL
      said="something covers the editor: none of its $tabs tab names can be read; $said"
      covered="something covers the editor"
    else
      said+=", $readable of its $tabs tab names readable, no error message"
    fi
  fi
  report editor-opens "$1" "$verdict" "$said"
}
# The messages about the editor's description that the instrument in Ardour logged.
# The logger names its file after the day and time it started: the newest is that instance's.
gui_errors() {
  local newest
  newest="$(ls -t "$instrument_log"* 2>/dev/null | head -1)"
  [ -n "$newest" ] || return 0
  grep -o 'Error on GUI loading.*' "$newest" | sed 's/ *([^()]*:[0-9]*)$//' | sort -u | head -3 | paste -sd '|' -
}
# How many of the tabs show a name one can read on a screenshot.
readable_tabs() { # shot.png
  local tab count=0
  while read -r tab; do
    [ -n "$(state lines "$1" "$(box "$tab")")" ] && count=$((count + 1))
  done < <(grep -o 'title="Tab_[A-Za-z_]*"' "$gui" | cut -d'"' -f2)
  echo "$count"
}

# The Tours panel opened by its button, a tour started by its entry, stepped with Next and Prev,
# closed with its own Close; then the Tours button closes the panel it opened.
tour_check() { # face
  local face=$1 shots="$out/$1-tour" verdict=FAIL what
  local panel tour text view
  panel="$(box "Tours Panel")" tour="$(box Tutorial_Main)" text="$(box "Tuto Text Viewport")"
  view="$view_x $view_y 1580 1024"
  what="$(tour_walk | paste -sd ' ')" && verdict=PASS
  report tour "$face" "$verdict" "$what"
}
# Prints what it saw; fails at the first step that does not happen.
tour_walk() {
  shot "$shots-0.png"
  click_box Tours_Button
  await "the Tours panel to show" "$shots-1.png" differs "$shots-0.png" "$shots-1.png" "$panel" 3 ||
    { echo "the Tours button showed no panel"; return 1; }
  local entry lines
  click_entry "First Patch" "$shots-1.png" || return 1
  local asked=""
  await "the tour's box or its question" "$shots-2.png" differs "$shots-1.png" "$shots-2.png" "$view" 0.2 ||
    { echo "a click on \"First Patch\" (line $entry of $lines) changed nothing"; return 1; }
  # Drawn whole before it is told apart: the tour's box, or the question asked first.
  settle "$shots-2.png" "$view"
  if question_shows "$shots-2.png"; then
    # A sound the session restored is asked about first (the tour loads its own): Ok goes on.
    local question
    question="$(question_judged "$shots-2.png")" || { echo "\"First Patch\" asked its question: $question"; return 1; }
    answer_ok "$shots-1.png" "$shots-2.png" || { echo "the tour's question showed no Ok"; return 1; }
    asked=" after its question ($question) was answered Ok"
    await "the tour's box" "$shots-2.png" differs "$shots-1.png" "$shots-2.png" "$tour" 3 ||
      { echo "a click on \"First Patch\" (line $entry of $lines) and Ok started no tour"; return 1; }
  fi
  click_box tuto_TextBox_Next
  await "Next to show the second step" "$shots-3.png" differs "$shots-2.png" "$shots-3.png" "$text" 2 ||
    { echo "\"First Patch\" started; Next left the step as it was"; return 1; }
  click_box tuto_TextBox_Prev
  await "Prev to bring the first step back" "$shots-4.png" same "$shots-2.png" "$shots-4.png" "$text" 1 ||
    { echo "\"First Patch\" started, Next stepped; Prev did not bring the first step back"; return 1; }
  click_box tuto_TextBox_Close
  # Close takes the tour's box and its dimming away and brings back the list it was started from;
  # the sound keeps what the tour's steps did to it (a cable): that part of the view is the tour's.
  await "Close to take the tour's box away" "$shots-5.png" same "$shots-1.png" "$shots-5.png" "$tour" 1 ||
    { echo "\"First Patch\" started, stepped forth and back; Close left its box (difference $(difference "$shots-1.png" "$shots-5.png" "$tour"))"; return 1; }
  local dim
  dim="$(awk -v a="$(state brightness "$shots-1.png" "$view")" -v b="$(state brightness "$shots-5.png" "$view")" 'BEGIN { printf "%.1f", 100 * (b - a) / a }')"
  awk -v d="$dim" 'BEGIN { exit !(d * d < 4) }' ||
    { echo "after Close the editor is $dim % brighter than before the tour (within 2 % passes)"; return 1; }
  same "$shots-1.png" "$shots-5.png" "$panel" 1 ||
    { echo "after Close the Tours panel is not as the tour was started from (difference $(difference "$shots-1.png" "$shots-5.png" "$panel"))"; return 1; }
  # The list the tour's Close brought back closes on Escape, the musician's last click (Close) in
  # the editor.
  xdotool key --clearmodifiers Escape
  await "Escape to close the list the tour's Close brought back" "$shots-6.png" same "$shots-0.png" "$shots-6.png" "$panel" 1 ||
    { echo "\"First Patch\" started, stepped forth and back and closed; Escape left the Tours list its Close brought back open (difference $(difference "$shots-0.png" "$shots-6.png" "$panel") from before it opened, under 1 passes)"; return 1; }
  click_box Tours_Button
  await "the Tours panel to show again" "$shots-7.png" differs "$shots-0.png" "$shots-7.png" "$panel" 3 ||
    { echo "after the tour the Tours button showed no panel"; return 1; }
  click_box Tours_Button
  await "the Tours button to close its panel" "$shots-8.png" same "$shots-0.png" "$shots-8.png" "$panel" 1 ||
    { echo "\"First Patch\" started, stepped forth and back and closed; the Tours button did not close the panel it opened (difference $(difference "$shots-0.png" "$shots-8.png" "$panel") from before it opened, under 1 passes)"; return 1; }
  echo "\"First Patch\" (line $entry of the list's $lines) started$asked; Next changed the step's text by $(difference "$shots-2.png" "$shots-3.png" "$text"), Prev brought it back ($(difference "$shots-2.png" "$shots-4.png" "$text")); Close took its box and its dimming away (brightness $dim % from before) back to the list, which Escape closed; the Tours button opened it again and closed it ($(difference "$shots-0.png" "$shots-8.png" "$panel") from before)"
}

# Clicks a tour's entry in the list shown on a screenshot: sets entry (its line) and lines (the
# list's). The list's entries are laid out by their text: its lines of ink, read top to bottom, are
# its title, headers and tours in the order the tours' files give.
click_entry() { # tour shot.png
  local expected found top bottom left right
  mapfile -t expected < <(state tour-list "$VST3_PATH/Tarsel3.vst3")
  mapfile -t found < <(state lines "$2" "$(box Tuto_List)")
  lines=${#found[@]}
  [ "$lines" = "${#expected[@]}" ] ||
    { echo "the list shows $lines lines, its tours' files give ${#expected[@]} (${expected[*]})"; return 1; }
  entry="$(printf '%s\n' "${expected[@]}" | grep -n -x "$1" | cut -d: -f1)"
  [ -n "$entry" ] || { echo "no tour \"$1\" in the list (${expected[*]})"; return 1; }
  read -r top bottom left right <<<"${found[$((entry - 1))]}"
  click_at $(((left + right) / 2)) $(((top + bottom) / 2))
}

# The Tours list closes as a popup does in Ardour: opened by its button (the editor's window given
# the keyboard first, as a window manager gives it to the window a musician clicks in), Escape sent
# to it takes the list away; opened again, a click on the Envelopes tab takes it away and shows that
# page. Ends on the Patch page.
tours_closes_check() { # face
  local face=$1 shots="$out/$1-tours-closes" verdict=FAIL what
  local panel page
  panel="$(box "Tours Panel")" page="$(box Page_Patch)"
  what="$(tours_closes_walk | paste -sd ' ')" && verdict=PASS
  report tours-closes "$face" "$verdict" "$what"
  # Left on the Patch page with the list closed, whatever failed, for the checks after.
  click_box Tab_Patch
  settle "$shots-7.png" "$view_x $view_y 1580 1024"
  differs "$shots-0.png" "$shots-7.png" "$panel" 1 && click_box Tours_Button
  return 0
}
tours_closes_walk() {
  xdotool windowfocus --sync "$editor" 2>/dev/null
  click_box Tab_Patch || { echo "the editor's description has no Tab_Patch"; return 1; }
  settle "$shots-0.png" "$view_x $view_y 1580 1024"
  click_box Tours_Button || { echo "the editor's description has no Tours_Button"; return 1; }
  await "the Tours panel to show" "$shots-1.png" differs "$shots-0.png" "$shots-1.png" "$panel" 3 ||
    { echo "the Tours button showed no panel"; return 1; }
  xdotool key --clearmodifiers Escape
  if ! await "Escape to close the Tours panel" "$shots-2.png" same "$shots-0.png" "$shots-2.png" "$panel" 1; then
    echo "Escape left the Tours panel open (difference $(difference "$shots-0.png" "$shots-2.png" "$panel") from before it opened, under 1 passes)"
    viewable "$editor" || echo "and Ardour closed the editor's window"
    return 1
  fi
  echo "Escape closed the Tours panel ($(difference "$shots-0.png" "$shots-2.png" "$panel") from before it opened);"
  # The Envelopes page as it shows with no list over it, to tell the list's region apart by.
  click_box Tab_Envelopes || { echo "the editor's description has no Tab_Envelopes"; return 1; }
  await "the Envelopes page" "$shots-3.png" differs "$shots-0.png" "$shots-3.png" "$page" 2 ||
    { echo "the Envelopes tab showed no Envelopes page"; return 1; }
  settle "$shots-3.png" "$page"
  click_box Tab_Patch
  await "the Patch page back" "$shots-4.png" same "$shots-0.png" "$shots-4.png" "$page" 1 ||
    { echo "the Patch tab did not bring its page back"; return 1; }
  click_box Tours_Button
  await "the Tours panel to show again" "$shots-5.png" differs "$shots-0.png" "$shots-5.png" "$panel" 3 ||
    { echo "the Tours button showed no panel a second time"; return 1; }
  click_box Tab_Envelopes
  await "the Envelopes page" "$shots-6.png" same "$shots-3.png" "$shots-6.png" "$page" 1 ||
    { echo "a click on the Envelopes tab with the list open did not show the Envelopes page alone (difference $(difference "$shots-3.png" "$shots-6.png" "$panel") in the list's region, $(difference "$shots-3.png" "$shots-6.png" "$page") in the page's, from the page shown without the list; under 1 passes)"; return 1; }
  echo "opened again, a click on the Envelopes tab closed it and showed that page ($(difference "$shots-3.png" "$shots-6.png" "$page") from the page shown without the list, $(difference "$shots-5.png" "$shots-6.png" "$panel") in the list's region from the open list)"
}

# "Preset Browser" started past its question: the sound edited (the "First Patch" tour's steps
# plugged a cable into it), its entry clicked asks first, Ok goes on, and the tour's first step shows
# (its box, with a text not "First Patch"'s first); its Close takes the box away.
preset_tour_check() { # face
  local face=$1 shots="$out/$1-preset-tour" verdict=FAIL what
  local panel tour text view
  panel="$(box "Tours Panel")" tour="$(box Tutorial_Main)" text="$(box "Tuto Text Viewport")"
  view="$view_x $view_y 1580 1024"
  what="$(preset_tour_walk | paste -sd ' ')" && verdict=PASS
  report preset-tour "$face" "$verdict" "$what"
}
preset_tour_walk() {
  # Started from the Browser page, the page the tour shows: what its box covers is then told apart
  # from the page under it.
  click_box Tab_Browser
  settle "$shots-0.png" "$view"
  click_box Tours_Button
  await "the Tours panel to show" "$shots-1.png" differs "$shots-0.png" "$shots-1.png" "$panel" 3 ||
    { echo "the Tours button showed no panel"; return 1; }
  local entry lines
  click_entry "Preset Browser" "$shots-1.png" || return 1
  await "the tour's question" "$shots-2.png" differs "$shots-1.png" "$shots-2.png" "$view" 0.2 ||
    { echo "a click on \"Preset Browser\" (line $entry of $lines) changed nothing"; return 1; }
  settle "$shots-2.png" "$view"
  question_shows "$shots-2.png" ||
    { echo "a click on \"Preset Browser\" with the sound edited started the tour without asking first"; return 1; }
  local question
  question="$(question_judged "$shots-2.png")" || { echo "\"Preset Browser\" asked its question: $question"; return 1; }
  answer_ok "$shots-1.png" "$shots-2.png" || { echo "the tour's question showed no Ok"; return 1; }
  await "the tour's box" "$shots-3.png" differs "$shots-1.png" "$shots-3.png" "$tour" 3 ||
    { echo "\"Preset Browser\" asked its question; Ok started no tour"; return 1; }
  settle "$shots-3.png" "$view"
  local first="$out/$face-tour-2.png"
  [ -f "$first" ] && differs "$first" "$shots-3.png" "$text" 2 ||
    { echo "\"Preset Browser\" started after Ok, but its step's text is \"First Patch\"'s first (difference $(difference "$first" "$shots-3.png" "$text"), over 2 passes)"; return 1; }
  click_box tuto_TextBox_Close
  await "Close to take the tour's box away" "$shots-4.png" same "$shots-1.png" "$shots-4.png" "$tour" 1 ||
    { echo "\"Preset Browser\" started after Ok; its Close left its box"; return 1; }
  echo "\"Preset Browser\" (line $entry) clicked with the sound edited asked its question; after Ok its first step showed (its text $(difference "$first" "$shots-3.png" "$text") from \"First Patch\"'s first), and Close ended it"
  # Back to the Patch page the checks after start from, the list closed: judged against the Patch
  # page as tours-closes saw it with no list (this tour's first picture is of the Browser page).
  click_box Tab_Patch
  settle "$shots-5.png" "$view"
  local patch="$out/$face-tours-closes-0.png"
  [ -f "$patch" ] && differs "$patch" "$shots-5.png" "$panel" 3 && click_box Tours_Button
  return 0
}

# A factory sound loaded as a musician loads it: its row in the browser clicked, and its name
# awaited in the toolbar; three times, with the opening sound's row clicked between. Then the session
# saved (Ctrl+S) holds the preset file's values, as factory-loads judges a reloaded session.
browser_loads_check() { # face session-folder
  local face=$1 session=$2 shots="$out/$1-browser-loads" verdict=FAIL what
  local view="$view_x $view_y 1580 1024" toolbar index="$NORVANE_SYSTEM_ROOT/Norvane/Presets/db.db3"
  toolbar="$(box ToolbarPreset)"
  what="$(browser_loads_walk | paste -sd ' ')" && verdict=PASS
  report browser-loads "$face" "$verdict" "$what"
}
# The row (from 1) of a sound in the browser's list, by the index's order.
row_of() { state index "$index" | grep '^preset ' | grep -n -x "preset $1" | cut -d: -f1; }
# Clicks a sound's row and waits for the toolbar to change from the screenshot before; Ok to a
# question asked first. The screenshot after is at $2.
load_row() { # sound after.png before.png
  local row top left
  row="$(row_of "$1")"
  [ -n "$row" ] && [ "$row" -le 26 ] || { echo "\"$1\" is row ${row:-none} of the index's order, not among the 26 the list shows"; return 1; }
  read -r left top _ _ < <(box "PRL Scroll")
  click_at $((left + 100)) $((top + 24 * (row - 1) + 12))
  if ! await "\"$1\" in the toolbar" "$2" differs "$3" "$2" "$toolbar" 1; then
    answer_ok "$3" "$2" && await "\"$1\" in the toolbar after Ok" "$2" differs "$3" "$2" "$toolbar" 1 && return 0
    echo "a click on \"$1\" (row $row) left the toolbar as it was"; return 1
  fi
  settle "$2" "$toolbar"
}
browser_loads_walk() {
  local sound="Acid Line" preset="$bundle/Contents/Resources/FactoryPresets/Tarsel3 Essentials/Acid Line"
  click_box Tab_Browser
  settle "$shots-0.png" "$view"
  local round
  for round in 1 2 3; do
    load_row "$sound" "$shots-$round.png" "$shots-$((round - 1))$([ "$round" = 1 ] || echo b).png" || return 1
    # Its name in the toolbar: the same each time.
    [ "$round" = 1 ] || same "$shots-1.png" "$shots-$round.png" "$toolbar" 1 ||
      { echo "load $round of \"$sound\" shows a toolbar unlike the first's (difference $(difference "$shots-1.png" "$shots-$round.png" "$toolbar"))"; return 1; }
    [ "$round" = 3 ] || load_row "$opening" "$shots-${round}b.png" "$shots-$round.png" || return 1
  done
  local file="$session/session.ardour"
  touch -d @0 "$file"
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool key --clearmodifiers ctrl+s
  for _ in $(seq 1 40); do [ "$(stat -c %Y "$file")" != 0 ] && break; sleep 0.25; done
  [ "$(stat -c %Y "$file")" != 0 ] || { echo "three loads of \"$sound\" from the browser; Ctrl+S did not save the session"; return 1; }
  cp "$file" "$out/$face-browser-loads.ardour"
  local values="$work/browser-loads-values.txt" fileValues="$work/browser-loads-file.txt" missing=0 name value
  state values "$file" >"$values"
  state preset "$preset" >"$fileValues"
  [ -s "$fileValues" ] || { echo "no values read from $preset"; return 1; }
  while read -r name value; do
    grep -q "^$name $value\$" "$values" || missing=$((missing + 1))
  done <"$fileValues"
  echo "\"$sound\" loaded three times by its row in the browser (\"$opening\" between), the toolbar changed each time and showed the same name; saved: $missing of $(wc -l <"$fileValues") file values not in the saved state"
  [ "$missing" = 0 ]
}

# Whether a message box shows over the darkened editor, elsewhere than the tour's own box.
question_shows() { # shot.png
  local found tx ty x y
  found="$(state popup "$1" "$view" 2A2F36)"
  [ -n "$found" ] || return 1
  read -r tx ty _ _ < <(box Tutorial_Main)
  read -r x y _ _ <<<"$found"
  [ $(((x - tx) * (x - tx) + (y - ty) * (y - ty))) -gt 400 ]
}
# A question as the musician reads it: its box (the message popup's colour, the editor darkened
# around it) centred over the editor within 24 pixels, every line of text in it at least 8 pixels
# tall (the warning once read at 5). Prints what it found; false when it is not so.
question_judged() { # shot.png
  local found x y w h dx dy small heights
  found="$(state popup "$1" "$view" 2A2F36)"
  [ -n "$found" ] || { echo "no message box shows over the darkened editor"; return 1; }
  read -r x y w h <<<"$found"
  dx=$((x + w / 2 - view_x - 790)) dy=$((y + h / 2 - view_y - 512))
  heights="$(state lines "$1" "$x $y $w $h" | awk '{print $2 - $1 + 1}' | paste -sd ' ')"
  small="$(tr ' ' '\n' <<<"$heights" | awk '$1 < 8' | grep -c .)"
  local said="its ${w}x$h box ${dx},${dy} pixels from the editor's centre, its lines of text $heights pixels tall"
  if [ "${dx#-}" -gt 24 ] || [ "${dy#-}" -gt 24 ] || [ -z "$heights" ] || [ "$small" != 0 ]; then
    echo "$said (centred within 24 pixels and lines of 8 pixels or more pass)"; return 1
  fi
  echo "$said"
}
# The message's buttons are laid out when it shows: they are the boxes of the buttons' colour
# where the screen changed, Ok the right one (its description puts "Buttons 1" right of "Buttons 2").
answer_ok() { # before.png with-message.png
  local ok where
  # The message's own box where it darkens the editor around it, else what changed.
  where="$(state popup "$2" "$view" 2A2F36)"
  [ -n "$where" ] || where="$(state changed "$1" "$2" "$view")"
  [ -n "$where" ] || return 1
  ok="$(state boxes "$2" "$where" 3A4048 | sort -n | tail -1)"
  [ -n "$ok" ] || return 1
  local x y w h
  read -r x y w h <<<"$ok"
  click_at $((x + w / 2)) $((y + h / 2))
}

# The browser's All Sounds page against what the index holds, each row and part for what it shows:
# a box per bank on the Banks row and per type on the Types row, a row per sound in the list (as
# many as it has room for), the details of the current sound, the tags list with "Liked Sounds"
# and a row in each shown tag's colour, and the current sound's row marked where the index's order
# puts it. A failure names what is missing as the page shows it.
browser_check() { # face
  local face=$1 shot="$out/$1-browser.png" index="$NORVANE_SYSTEM_ROOT/Norvane/Presets/db.db3"
  local banks types presets missing=() listing
  click_box Tab_Browser
  click_box "All Sounds Button"
  listing="$(state index "$index" 2>/dev/null)"
  banks="$(grep -c '^bank ' <<<"$listing")" types="$(grep -c '^type ' <<<"$listing")"
  presets="$(grep -c '^preset ' <<<"$listing")"
  # The rows fill once the index is read: wait for the banks, then for the page to rest, and read
  # everything off one shot.
  await "the Banks row to show the index's $banks banks" "$shot" shows_banks "$shot" "$banks"
  settle "$shot" "$(box PresetBrowser)"
  local shownBanks shownTypes shownRows details
  shownBanks="$(bank_boxes "$shot")"
  [ "$shownBanks" = "$banks" ] || missing+=("the Banks row shows $shownBanks banks, the index holds $banks")
  shownTypes="$(item_boxes "$shot" "Types Filter")"
  [ "$shownTypes" = "$types" ] || missing+=("the Types row shows $shownTypes types, the index holds $types")
  # The list shows a line of text per sound, as many as its rows (24 pixels) hold.
  local room
  read -r _ _ _ room < <(box "PRL Scroll")
  room=$((room / 24)); [ "$presets" -lt "$room" ] && room=$presets
  shownRows="$(state rows "$shot" "$(box "PRL Scroll")" 24)"
  [ "$shownRows" = "$room" ] || missing+=("the preset list shows $shownRows rows of text, $room expected of the index's $presets sounds")
  details="$(state lines "$shot" "$(box PresetViewer)" | grep -c .)"
  [ "$details" -ge 4 ] || missing+=("the current sound's details show $details lines of text (its name, bank, type and designer expected)")
  local tagRows tags=0 uncoloured="" colour name
  tagRows="$(state lines "$shot" "$(box "Tags List")" | grep -c .)"
  while read -r _ colour name; do
    tags=$((tags + 1))
    # The icons are drawn a little darker than the tag's colour, and thin.
    [ "$(state colours "$shot" "$(box "Tags List")" 24 "$colour" | cut -d' ' -f2)" -ge 4 ] || uncoloured+=" $name"
  done < <(grep '^tag ' <<<"$listing")
  [ "$tagRows" = $((tags + 1)) ] || missing+=("the tags list shows $tagRows rows, \"Liked Sounds\" and the index's $tags shown tags expected")
  [ -z "$uncoloured" ] || missing+=("the tags list shows no icon in the colour of:$uncoloured")
  # The current sound's row: the one row of the list filled with the marking colour, where the
  # index's order puts the opening sound (rows of 24 pixels).
  local marked top row="" expected
  marked="$(state marks "$shot" "$(box "PRL Scroll")" 2F8FC0)"
  read -r _ top _ _ < <(box "PRL Scroll")
  expected="$(grep '^preset ' <<<"$listing" | grep -n -x "preset $opening" | cut -d: -f1)"
  [ "$(grep -c . <<<"$marked")" = 1 ] && row=$(((${marked%% *} - top) / 24 + 1))
  [ -n "$row" ] && [ "$row" = "$expected" ] ||
    missing+=("$(grep -c . <<<"$marked") rows of the list are marked, at row ${row:-none}; \"$opening\", the current sound, is row ${expected:-none} of the index's order")
  # A page that lost all of them at once says so first (a row that failed to lay out leaves the page
  # empty under it).
  [ "$shownRows" = 0 ] && [ "$details" = 0 ] && [ "$tagRows" = 0 ] &&
    missing=("the Browser page is empty under its search bar and filter labels: no preset list, no details, no tags" "${missing[@]}")
  local said="Banks row: $shownBanks banks; Types row: $shownTypes types; list: $shownRows rows; details: $details lines; tags list: $tagRows rows; \"$opening\" marked at row ${row:-none} (the index: $banks banks, $types types, $presets sounds, $tags shown tags)"
  if [ "${#missing[@]}" = 0 ]; then
    report browser "$face" PASS "$said"
  else
    report browser "$face" FAIL "$(printf '%s; ' "${missing[@]}")($said)"
  fi
}
# The boxes on the Banks row of a screenshot, and whether there are at least so many.
bank_boxes() { state items "$1" "$(box "Banks Filter Scroll")" 3A4048 2F8FC0; }
shows_banks() { [ "$(bank_boxes "$1")" -ge "$2" ]; }
# The items (boxes in the items' colours, the chosen one's too) a filter of the browser shows.
item_boxes() { state count-boxes "$1" "$(box "$2")" 3A4048 2F8FC0; }

# The browser's other pages and its More Filters panel, each for what it shows, against the index:
# Home's grids of types, styles, genres and characteristics, the Sound Banks page's banks, More
# Filters' lists of styles, genres, characteristics and designers, and the count of sounds on the
# Liked and User pages. Ends on the All Sounds page.
browser_pages_check() { # face
  local face=$1 shots="$out/$1-browser-page" index="$NORVANE_SYSTEM_ROOT/Norvane/Presets/db.db3" listing
  local missing=() shown=()
  listing="$(state index "$index" 2>/dev/null)"
  local types kind
  types="$(grep -c '^type ' <<<"$listing")"
  click_box Tab_Browser
  show_browser_page "Home Page Button" Home "Home Panel"
  expect_items "Home Types Filter" "Home's Types grid" types "$types" Home
  for kind in Styles Genres Characteristics; do
    expect_items "Grid Characteristics $kind Filter" "Home's $kind grid" "${kind,,}" \
      "$(grep -c "^characteristic $kind " <<<"$listing")" Home
  done
  show_browser_page "Browser Sound Banks Button" "Sound Banks" "Browser Sound Banks Panel"
  local bankLines
  bankLines="$(state lines "$shots-Sound Banks.png" "$(box "Browser Sound Banks Filter")" | grep -c .)"
  shown+=("Sound Banks: $bankLines lines of bank names")
  [ "$bankLines" -ge 1 ] || missing+=("the Sound Banks page shows no bank (the index holds $(grep -c '^bank ' <<<"$listing"))")
  show_browser_page "All Sounds Button" "All Sounds" PresetBrowser
  show_browser_page "Characteristics Filter Button" "More Filters" "Characteristics Filter Panel"
  for kind in Styles Genres Characteristics; do
    expect_items "List Characteristics $kind Filter" "More Filters' $kind list" "${kind,,}" \
      "$(grep -c "^characteristic $kind " <<<"$listing")" "More Filters"
  done
  expect_items "List Designers Filter" "More Filters' Designers list" designers "$(grep -c '^designer ' <<<"$listing")" "More Filters"
  click_box "Characteristics Filter Button"
  local page count
  for page in "Liked Sounds Button:Liked" "User Filter Button:User"; do
    show_browser_page "${page%%:*}" "${page#*:}" PresetBrowser
    count="$(state lines "$shots-${page#*:}.png" "$(box "PRL Count")" | grep -c .)"
    if [ "$count" -ge 1 ]; then
      shown+=("${page#*:}: its count of sounds shown")
    else
      missing+=("the ${page#*:} page shows no count of its sounds")
    fi
  done
  click_box "All Sounds Button"
  local said
  said="$(printf '%s; ' "${shown[@]}")"
  if [ "${#missing[@]}" = 0 ]; then
    report browser-pages "$face" PASS "${said%; }"
  else
    report browser-pages "$face" FAIL "$(printf '%s; ' "${missing[@]}")(${said%; })"
  fi
}
# Shows a page of the browser by its button and waits for it to rest: the shot is $shots-NAME.png.
show_browser_page() { # button name region-title
  click_box "$1"
  settle "$shots-$2.png" "$(box "$3")"
}
# The boxes a filter of a browser page shows against the index's count of its items: none shown
# where the index holds some is missing. Adds to shown and missing.
expect_items() { # component what items-word expected page-name
  local count
  count="$(item_boxes "$shots-$5.png" "$1")"
  shown+=("$2: $count $3")
  if [ "$4" -gt 0 ] && [ "$count" -lt 1 ]; then
    missing+=("$2 shows no $3 (the index holds $4)")
  fi
}

# Every page by its tab, as a musician visits them: each tab shows a page of its own (the page's
# region changes) with something on it (lines of text: a page whose panels did not build shows its
# background alone), a screenshot each; the labels of those pages are judged once, below, by the
# label walk of the editor's host tests.
pages_check() { # face
  local face=$1 verdict=PASS previous="$out/$1-page-start.png" tab name unchanged="" empty="" lines
  local page
  shot "$previous"
  page="$(box Page_Patch)"
  # The tabs in their order, the first (the page shown) last.
  local tabs
  mapfile -t tabs < <(grep -o 'title="Tab_[A-Za-z_]*"' "$gui" | cut -d'"' -f2)
  for tab in "${tabs[@]:1}" "${tabs[0]}"; do
    name="${tab#Tab_}"
    click_box "$tab"
    if ! await "the $name page" "$out/$face-page-$name.png" differs "$previous" "$out/$face-page-$name.png" "$page" 2; then
      unchanged+=" $name"; verdict=FAIL
    fi
    settle "$out/$face-page-$name.png" "$page"
    lines="$(state lines "$out/$face-page-$name.png" "$page" | grep -c .)"
    [ "$lines" -ge 3 ] || { empty+="; the ${name//_/ } page shows nothing ($lines lines of text)"; verdict=FAIL; }
    previous="$out/$face-page-$name.png"
  done
  report pages "$face" "$verdict" "${#tabs[@]} tabs each showed a page of their own (unchanged:${unchanged:- none})${empty:-, each with text on it}; screenshots $face-page-*.png"
}

# The labels of every page of the bundle walked, judged by the label walk of the editor's host
# tests, in JUCE's hosting: every label drawn large enough and whole, none over another, the panels
# inside their page. Its checker reads the editor's own layout report, which only the test entries'
# module answers (never shipped, and Ardour has no way to ask for it): the walk lends that module of
# the build to a copy of the bundle walked, whose description, resources and engine are judged.
# Without that build (README's command 1 builds no tests) the check says it was skipped.
labels_check() {
  local tests="$build/wrapperlib/tests/host/vst3_editor_host_tests" log="$out/labels.log" verdict=FAIL
  local module="$build/test-bundle/Tarsel3.vst3/Contents/x86_64-linux/Tarsel3.so"
  local walk=Vst3EditorHost.EveryPageShownByItsTabHasReadableLabelsApartAndItsPanelsInsideItApart
  if [ ! -x "$tests" ] || [ ! -f "$module" ]; then
    report page-labels all SKIP "the label walk is not built in $build (vst3_editor_host_tests and its test bundle): the labels of the pages were not judged"
    return
  fi
  local copy="$work/labels/Tarsel3.vst3"
  mkdir -p "$work/labels"
  cp -a "$VST3_PATH/Tarsel3.vst3" "$copy"
  cp "$module" "$copy/Contents/x86_64-linux/Tarsel3.so"
  TARSEL_EDITOR_HOST_BUNDLE="$copy" TARSEL_TEST=1 "$tests" --gtest_filter="$walk" >"$log" 2>&1 &&
    grep -q '^\[  PASSED  \] 1 test' "$log" && verdict=PASS
  local faults
  faults="$(grep -A2 'Failure$' "$log" | grep -v -e 'Failure$' -e '^--$' | grep . | head -4 | paste -sd ' ' -)"
  report page-labels all "$verdict" "the label walk over every page of the bundle walked ($walk, $(grep -c '^\[ RUN' "$log") run): $(grep -c 'Failure$' "$log") faults$([ "$verdict" = FAIL ] && echo ": ${faults:-see $log}")"
}

# A held A4 through Ardour: a Lua processor before the instrument holds note 69 from the first
# rolling block on, the session is exported (Ardour's own render) and the file's fundamental
# measured between 1 and 2 seconds. 440 Hz within 10 cents passes, and the note must still sound.
note_check() { # face
  local face=$1 session="$work/$1-note" measured frequency level verdict
  # A session of its own, holding the opening sound.
  make_session "$face" "$session" || { report held-note "$face" FAIL "ardour7-lua made no session (see $out/lua.log)"; return; }
  cat >"$work/note.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
local session = load_session("$session", "session")
assert(session, "no session")
local track = Session:route_by_name("Synth")
local note = ARDOUR.LuaAPI.new_luaproc(Session, "Tarsel Walk Held Note")
assert(not note:isnil(), "Ardour has no held-note processor")
assert(track:add_processor_by_index(note, 0, nil, true) == 0, "the held note went on no track")
-- The export renders the master bus: a track that does not reach it exports silence.
local master = Session:master_out():input()
for i = 0, 1 do
  assert(track:output():audio(i):connected_to(master:audio(i):name()),
         "the track's output " .. (i + 1) .. " reaches no master bus")
end
-- The instrument may take its first blocks to set its sound up (a note it is sent then is lost):
-- the engine runs a while before the export rolls. One export only: two export objects freed
-- together free their channels twice, and Ardour aborts after good exports.
ARDOUR.LuaAPI.usleep(1500000)
local export = Session:simple_export()
export:set_folder("$work/export-$face")
export:set_name("note")
export:set_range(0, 2 * 48000)
assert(export:set_preset("$wav_preset"), "no WAV export")
assert(export:run_export(), "the export failed")
-- What the script holds of the session goes before the session does: collected after it, the
-- track and its ports are read after they were freed.
export, track, note, master = nil, nil, nil, nil
collectgarbage()
close_session()
LUA
  mkdir -p "$work/export-$face"
  local ran=yes
  ardour7-lua "$work/note.lua" >"$work/note-lua.log" 2>&1 || ran=no
  cat "$work/note-lua.log" >>"$out/lua.log"
  if [ "$ran" = no ] || [ ! -f "$work/export-$face/note.wav" ]; then
    local why
    why="$(grep -m1 -o 'note.lua:[0-9]*: .*' "$work/note-lua.log")"
    report held-note "$face" FAIL "${why:-Ardour exported no file} (see $out/lua.log)"
    return
  fi
  cp "$work/export-$face/note.wav" "$out/$face-note.wav"
  measured="$(state pitch "$out/$face-note.wav" 1 2)"
  read -r frequency level <<<"$measured"
  awk -v f="$frequency" -v l="$level" 'BEGIN { exit !(f > 0 && l > 0.01 && (1200 * log(f / 440) / log(2)) ^ 2 < 100) }' &&
    verdict=PASS || verdict=FAIL
  report held-note "$face" "$verdict" "note 69 held: $frequency Hz at level $level (RMS, 1-2 s) in Ardour's export; 440 Hz within 10 cents and a level over 0.01 pass"
}

# MIDI learn as a musician does it in Ardour, which hands controllers to the instrument's audio
# side alone: in a session whose track has Ardour's Lua controller source (controller 20 on
# channel 1) and held note ahead of the instrument, Learn is switched on in the editor, Osc 1's
# Fine Tune clicked, and the control awaited until it shows it learned the controller; Learn off,
# the MIDI page lists the assignment with its channel and controller (no "-" in a row), and the
# session saved holds it in the instrument's state (learn). Then Ardour's export, the held note
# rolling with the controller at 0 and then at 127, hears the fine tune move (learn-heard).
learn_control=Ctl_TUNE_OSC1 learn_name="Osc 1 Fine Tune"
learn_check() { # face
  local face=$1 session="$work/$1-learn" shots="$out/$1-learn" main="" editor="" verdict=FAIL what
  make_session "$face" "$session" && add_players "$session" ||
    { report learn "$face" FAIL "no session with the controller source and the held note (see $out/lua.log)"; return; }
  if ! start_ardour "$session" "$face-learn"; then
    report learn "$face" FAIL "Ardour did not open the session"; return
  fi
  settle "$out/$face-learn-loaded.png" "0 0 1920 1200"
  xdotool mousemove --sync 1326 72 click 1
  await "Ardour's mixer" "$out/$face-learn-mixer.png" differs "$out/$face-learn-loaded.png" "$out/$face-learn-mixer.png" "$strip" 3
  # The strip lists the two Lua processors above the instrument.
  local instrument_at="320 231"
  if ! open_editor; then
    report learn "$face" FAIL "the editor did not open (the strip: $face-learn-mixer.png)"
  else
    what="$(learn_walk | paste -sd ' ')" && verdict=PASS
    report learn "$face" "$verdict" "$what"
    overlay_checks "$face" "$verdict"
  fi
  kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""
  [ "$verdict" = PASS ] || { report learn-heard "$face" FAIL "nothing learned, so nothing to hear"; return; }
  learn_heard_check "$face" "$session"
}
# Prints what it saw; fails at the first step that does not happen.
learn_walk() {
  local view="$view_x $view_y 1580 1024" control switch
  control="$(box "$learn_control")" switch="$(box MidiLearnSwitch)"
  click_box Tab_Patch
  settle "$shots-0.png" "$view"
  click_box MidiLearnSwitch
  await "Learn to show it is on" "$shots-1.png" differs "$shots-0.png" "$shots-1.png" "$switch" 3 ||
    { echo "a click on Learn left it as it was"; return 1; }
  settle "$shots-1.png" "$view"
  click_box "$learn_control"
  await "$learn_name to show it is the learn target" "$shots-2.png" differs "$shots-1.png" "$shots-2.png" "$control" 1 ||
    { echo "$learn_name, clicked with Learn on, did not show it is the target"; return 1; }
  # Ardour's Lua source sends the controller all along, so the learn follows the click at once
  # (its marking may come before the target's was seen): the session saved holds it.
  local file="$session/session.ardour" assigned="" learned="" try
  for try in $(seq 1 20); do
    save_with_ctrl_s "$file" || { echo "$learn_name clicked with Learn on; Ctrl+S did not save the session"; return 1; }
    assigned="$(state midi "$file")"
    learned="$(awk '$1 == 20 && $2 == 0' <<<"$assigned" | head -1)"
    [ -n "$learned" ] && break
    sleep 0.5
  done
  shot "$shots-3.png"
  [ -n "$learned" ] ||
    { echo "$learn_name, clicked with Learn on, did not learn the controller Ardour's Lua source sends (CC 20 on channel 1): after $try saves the state keeps no assignment of it (only controllers $(awk '{print $1}' <<<"$assigned" | paste -sd ' ')): MIDI learn did not complete"; return 1; }
  click_box MidiLearnSwitch
  await "Learn to show it is off" "$shots-4.png" same "$shots-0.png" "$shots-4.png" "$switch" 1 ||
    { echo "$learn_name learned; a click on Learn did not turn it off"; return 1; }
  # The MIDI page: a row per assignment, its channel column filled (an unfinished learn shows "-",
  # a line of ink a pixel or two high).
  click_box Tab_MIDI
  settle "$shots-midi.png" "$view"
  local list channels rows short lx ly lh
  list="$(box MidiAssignmentScroll)"
  read -r lx ly _ lh <<<"$list"
  channels="$(state lines "$shots-midi.png" "$lx $ly 150 $lh")"
  rows="$(grep -c . <<<"$channels")"
  short="$(awk '$2 - $1 < 4' <<<"$channels" | grep -c .)"
  click_box Tab_Patch
  save_with_ctrl_s "$file" || { echo "$learn_name learned; Ctrl+S did not save the session with Learn off"; return 1; }
  cp "$file" "$out/$face-learn.ardour"
  [ "$rows" = "$(grep -c . <<<"$assigned")" ] && [ "$short" = 0 ] ||
    { echo "$learn_name learned controller 20; the MIDI page lists $rows rows for the state's $(grep -c . <<<"$assigned") assignments, $short of them with \"-\" for a channel"; return 1; }
  echo "$learn_name, clicked with Learn on, learned controller 20 on channel 1 from Ardour's Lua source; the MIDI page lists its $rows assignments, each with its channel; the saved state keeps controller 20 on parameter ${learned##* }"
}
# The overlay the editor's assignment modes show on its controls, as MIDI learn's shows: with Learn
# on, the controls of the Patch page a controller can be learned for are drawn once more in a
# half-transparent colour (learn_walk's pictures before and after Learn went on count them). In
# macro-assign mode (the Macros panel's "Add Destination", which then reads "Touch a control") the
# controls a macro can reach must show so too (macro-overlay); in transfer-assign mode (a control of
# the description switching "ParamTransferAssignModeOn") those a transfer can reach
# (transfer-overlay). Each overlay must go when its mode is left. Controls under the Macros panel are
# not counted. Walked after learn passed, which left Learn off (a Learn left on would show its own
# overlay going, taken for the mode's).
overlay_checks() { # face learn-verdict
  local face=$1 view="$view_x $view_y 1580 1024" panel learnShown="none" what verdict check
  if [ "$2" != PASS ]; then
    for check in macro-overlay transfer-overlay; do
      report "$check" "$face" SKIP "not walked: MIDI learn failed, and may have left Learn on"
    done
    return
  fi
  panel="$(state place "$gui" macroPanel)"
  [ -f "$out/$face-learn-1.png" ] && learnShown="$(overlaid "$out/$face-learn-0.png" "$out/$face-learn-1.png")" &&
    learnShown="${learnShown%%$'\n'*}"
  verdict=FAIL
  what="$(macro_overlay_walk | paste -sd ' ')" && verdict=PASS
  report macro-overlay "$face" "$verdict" "$what"
  verdict=FAIL
  what="$(transfer_overlay_walk | paste -sd ' ')" && verdict=PASS
  report transfer-overlay "$face" "$verdict" "$what"
}
# The Patch page's controls drawn otherwise on the second picture than on the first: "SHOWN of
# TOTAL", then their titles.
overlaid() { # before.png after.png
  # shellcheck disable=SC2086 # the panel's x y w h
  state overlaid "$1" "$2" "$gui" Page_Patch "$view_x" "$view_y" $panel
}
# Whether a mode entered between two pictures shows its overlay, and the overlay goes when the mode
# is left (a third picture): prints what it saw, false when not so. The control that switches the
# mode, if on the page, is not counted (it shows its own state).
overlay_judged() { # mode before.png in-mode.png left.png [switch]
  local shown left names
  shown="$(overlaid "$2" "$3")" left="$(overlaid "$2" "$4")"
  if [ -n "${5:-}" ]; then
    shown="$(uncounted "$5" <<<"$shown")" left="$(uncounted "$5" <<<"$left")"
  fi
  left="${left%%$'\n'*}"
  names="$(tail -n +2 <<<"$shown" | head -3 | paste -sd ',' - | sed 's/,/, /g')"
  if [ "${shown%% of *}" = 0 ]; then
    echo "in $1 mode none of the Patch page's ${shown#* of } controls outside the Macros panel shows an overlay (with Learn on, $learnShown show MIDI learn's)"
    return 1
  fi
  if [ "${left%% of *}" != 0 ]; then
    echo "in $1 mode ${shown%%$'\n'*} controls showed an overlay ($names...); $left are still drawn otherwise once the mode was left"
    return 1
  fi
  echo "in $1 mode ${shown%%$'\n'*} controls of the Patch page show an overlay ($names...; with Learn on, $learnShown show MIDI learn's), gone when the mode was left"
}
# An "overlaid" listing without one control.
uncounted() { # title
  awk -v t="$1" 'NR == 1 { n = $1; total = $3; next } $0 == t { n--; total--; next } { rows[++k] = $0 }
    END { print n " of " total; for (i = 1; i <= k; i++) print rows[i] }'
}
macro_overlay_walk() {
  local shots="$out/$face-macro-overlay" add
  add="$(box "Panel Macro Add Destination")" || { echo "the editor's description has no \"Add Destination\" button"; return 1; }
  click_box Tab_Patch
  settle "$shots-0.png" "$view"
  click_box MacroPanelSwitch || { echo "the editor's description has no Macros button"; return 1; }
  await "the Macros panel" "$shots-1.png" differs "$shots-0.png" "$shots-1.png" "$(box macroPanel)" 3 ||
    { echo "the Macros button showed no Macros panel"; return 1; }
  settle "$shots-1.png" "$view"
  click_box "Panel Macro Add Destination"
  await "\"Add Destination\" to read \"Touch a control\"" "$shots-2.png" differs "$shots-1.png" "$shots-2.png" "$add" 3 ||
    { echo "a click on \"Add Destination\" left it as it was: no macro-assign mode"; return 1; }
  settle "$shots-2.png" "$view"
  click_box "Panel Macro Add Destination"
  # The pointer off the button, which shows it hovered: onto the panel's title.
  local tx ty tw th
  read -r tx ty tw th < <(box Title_Macros)
  xdotool mousemove --sync $((tx + tw / 2)) $((ty + th / 2))
  await "\"Add Destination\" back" "$shots-3.png" same "$shots-1.png" "$shots-3.png" "$add" 1 ||
    echo "(a second click on \"Add Destination\" did not bring the button back)"
  settle "$shots-3.png" "$view"
  local judged=0
  overlay_judged macro-assign "$shots-1.png" "$shots-2.png" "$shots-3.png" || judged=1
  # The panel closed again, for what comes after.
  click_box MacroPanelSwitch
  await "the Macros panel to close" "$shots-4.png" same "$shots-0.png" "$shots-4.png" "$(box macroPanel)" 1 ||
    echo "(the Macros button did not close its panel)"
  return "$judged"
}
transfer_overlay_walk() {
  local shots="$out/$face-transfer-overlay" switch place
  switch="$(grep -o '<[^>]*param="ParamTransferAssignModeOn"[^>]*>' "$gui" | grep -o ' title="[^"]*"' | head -1 | cut -d'"' -f2)"
  [ -n "$switch" ] ||
    { echo "no control of the editor's description switches transfer-assign mode (\"ParamTransferAssignModeOn\"): a musician cannot enter it"; return 1; }
  place="$(box "$switch")"
  click_box Tab_Patch
  settle "$shots-0.png" "$view"
  click_box "$switch"
  await "$switch to show it is on" "$shots-1.png" differs "$shots-0.png" "$shots-1.png" "$place" 3 ||
    { echo "a click on $switch left it as it was: no transfer-assign mode"; return 1; }
  settle "$shots-1.png" "$view"
  click_box "$switch"
  # The pointer off the switch, which shows it hovered.
  xdotool mousemove --sync $((view_x + 2)) $((view_y + 2))
  await "$switch to show it is off" "$shots-2.png" same "$shots-0.png" "$shots-2.png" "$place" 1 ||
    echo "(a second click on $switch did not bring it back)"
  settle "$shots-2.png" "$view"
  overlay_judged transfer-assign "$shots-0.png" "$shots-1.png" "$shots-2.png" "$switch"
}

# The session exported by Ardour with the learned controller at 0 and then at 127 under the held
# note: the fine tune moves the note's pitch.
learn_heard_check() { # face session-folder
  local face=$1 low high lowLevel highLevel cents verdict=FAIL
  export_session "$2" "$face-learn" 3 || { report learn-heard "$face" FAIL "Ardour exported no file (see $out/lua.log)"; return; }
  read -r low lowLevel <<<"$(state pitch "$out/$face-learn.wav" 0.4 1.3)"
  read -r high highLevel <<<"$(state pitch "$out/$face-learn.wav" 1.8 2.8)"
  cents="$(awk -v a="$low" -v b="$high" 'BEGIN { if (a > 0 && b > 0) printf "%.0f", 1200 * log(b / a) / log(2); else print "none" }')"
  [ "$cents" != none ] && awk -v c="$cents" -v l="$lowLevel" -v h="$highLevel" 'BEGIN { exit !(c * c > 400 && l > 0.01 && h > 0.01) }' && verdict=PASS
  report learn-heard "$face" "$verdict" "the held note at $low Hz (level $lowLevel) with controller 20 at 0, $high Hz (level $highLevel) at 127: $cents cents apart in Ardour's export (more than 20 and a level over 0.01 pass)"
}
# Saves the session with Ctrl+S to Ardour's main window and waits for the file (dated back first,
# so that the save shows however soon it comes); false when it never came.
save_with_ctrl_s() { # session-file
  touch -d @0 "$1"
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool key --clearmodifiers ctrl+s
  for _ in $(seq 1 40); do [ "$(stat -c %Y "$1")" != 0 ] && return 0; sleep 0.25; done
  return 1
}
# Puts Ardour's Lua controller source and held note, in that order, ahead of the instrument of the
# session's track, and saves the session.
add_players() { # session-folder
  cat >"$work/players.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
assert(load_session("$1", "session"), "no session")
local track = Session:route_by_name("Synth")
local cc = ARDOUR.LuaAPI.new_luaproc(Session, "Tarsel Walk Controller")
local note = ARDOUR.LuaAPI.new_luaproc(Session, "Tarsel Walk Held Note")
assert(not cc:isnil() and not note:isnil(), "Ardour has no controller source or held note")
assert(track:add_processor_by_index(cc, 0, nil, true) == 0, "the controller source went on no track")
assert(track:add_processor_by_index(note, 1, nil, true) == 0, "the held note went on no track")
Session:save_state("", false, false, false, false, false)
cc, note, track = nil, nil, nil
collectgarbage()
close_session()
LUA
  run_lua "$work/players.lua"
}
# Ardour's export of the session's first SECONDS, to $out/NAME.wav (the engine run a while first,
# as note_check says why).
export_session() { # session-folder name seconds
  rm -rf "$work/export-$2"; mkdir -p "$work/export-$2"
  cat >"$work/export.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
assert(load_session("$1", "session"), "no session")
ARDOUR.LuaAPI.usleep(1500000)
local export = Session:simple_export()
export:set_folder("$work/export-$2")
export:set_name("take")
export:set_range(0, $3 * 48000)
assert(export:set_preset("$wav_preset"), "no WAV export")
assert(export:run_export(), "the export failed")
export = nil
collectgarbage()
close_session()
LUA
  run_lua "$work/export.lua" || return 1
  [ -f "$work/export-$2/take.wav" ] || { echo "Ardour exported no file" >&2; return 1; }
  cp "$work/export-$2/take.wav" "$out/$2.wav"
}

# A sound edited live against its session reopened, as a musician hears them (restore-heard): in a
# session whose track holds Ardour's Lua notes ahead of the instrument and a second track recording
# the instrument's outputs, the editor loads "Acid Line" from the browser, Filter 1 Cutoff and
# Resonance (both driven by the default macros) and Amp 1 Level are dragged and the Voice Mode
# chosen away and back; Ardour records the notes played nine times (live),
# the session is saved with Ctrl+S and Ardour quit; the session reopened records them again. Each
# note's power over the plays (the first left out, as a single voice with glide starts its first note
# from none) must lie within 0.1 dB of the live one. The plays are averaged for the reason the
# Qtractor takes give: a note starts at a free oscillator phase, which moves a single play by up to
# 0.2 dB. The Voice Detune stays the sound's own: whenever the instrument falls silent its drift
# restarts from one aged state, the same in every instance, so a live instance minutes older than a
# reopened one plays each note from silence alike.
restore_plays=8 restore_period=5
restore_check() { # face
  local face=$1 session="$work/$1-restore" shots="$out/$1-restore" main="" editor="" verdict=FAIL what
  make_session "$face" "$session" && add_take "$session" ||
    { report restore-heard "$face" FAIL "no session with the notes and a track recording the instrument (see $out/lua.log)"; return; }
  if ! start_ardour "$session" "$face-restore"; then
    report restore-heard "$face" FAIL "Ardour did not open the session"; return
  fi
  settle "$out/$face-restore-loaded.png" "0 0 1920 1200"
  xdotool mousemove --sync 1326 72 click 1
  await "Ardour's mixer" "$out/$face-restore-mixer.png" differs "$out/$face-restore-loaded.png" "$out/$face-restore-mixer.png" "$strip" 3
  # The strip lists the Lua notes above the instrument.
  local instrument_at="320 213" live=""
  if ! open_editor; then
    what="the editor did not open (the strip: $face-restore-mixer.png)"
  elif ! what="$(restore_edits | paste -sd ' ')"; then
    what="the live edits: ${what:-a step failed}"
  else
    close_editor
    live="$(record_live "$session" 2>"$work/record-live.err")" || what="$(cat "$work/record-live.err")"
  fi
  if [ -z "$what" ]; then
    save_with_ctrl_s "$session/session.ardour" || what="the sound edited and played live; Ctrl+S did not save the session"
    cp "$session/session.ardour" "$out/$face-restore-saved.ardour"
  fi
  quit_ardour || { kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""; }
  [ -z "$what" ] || { report restore-heard "$face" FAIL "$what"; return; }
  [ "${TARSEL_WALK_BREAK:-}" = restore ] && restore_drops "$session"
  local reopened
  reopened="$(record_reopened "$session")" ||
    { report restore-heard "$face" FAIL "the session reopened recorded no take (see $out/lua.log)"; return; }
  cp "$live" "$out/$face-restore-live.wav"; cp "$reopened" "$out/$face-restore-reopened.wav"
  local judged
  if ! judged="$(state heard "$live" "$reopened" "$restore_plays" "$restore_period" 2>&1)"; then
    report restore-heard "$face" FAIL "the takes could not be compared: $judged"; return
  fi
  local levels="live $(sed -n 's/^live //p' <<<"$judged"), reopened $(sed -n 's/^reopened //p' <<<"$judged")"
  what="$(tail -1 <<<"$judged")"
  [ "${what%% *}" = PASS ] && verdict=PASS
  what="${what#* }"
  if [ "$verdict" = PASS ]; then
    report restore-heard "$face" PASS "\"Acid Line\" edited in the editor and played live, saved, reopened and played again: each note's mean over $restore_plays plays $what of the live one ($levels; dB)"
  else
    report restore-heard "$face" FAIL "\"Acid Line\" edited in the editor, saved and reopened: $what ($levels; dB, each note's mean over $restore_plays plays)"
  fi
}
# The edits a musician makes, in the editor shown: prints what failed.
restore_edits() {
  local view="$view_x $view_y 1580 1024" index="$NORVANE_SYSTEM_ROOT/Norvane/Presets/db.db3" toolbar mode
  toolbar="$(box ToolbarPreset)" mode="$(box Ctl_POLYPHONIE)"
  click_box Tab_Browser
  settle "$shots-0.png" "$view"
  load_row "Acid Line" "$shots-1.png" "$shots-0.png" || return 1
  click_box Tab_Patch
  settle "$shots-2.png" "$view"
  drag_box Ctl_FREQ_FILTRE1 40 && drag_box Ctl_RES_FILTRE1 40 && drag_box Ctl_VOLUME_VCA1 -20 ||
    { echo "the editor's description lacks a control the walk drags"; return 1; }
  settle "$shots-3.png" "$view"
  local control
  for control in Ctl_FREQ_FILTRE1 Ctl_RES_FILTRE1 Ctl_VOLUME_VCA1; do
    differs "$shots-2.png" "$shots-3.png" "$(box "$control")" 1 || { echo "a drag left $control as it was"; return 1; }
  done
  # The voice mode chosen away (the second item) and back (the first) in its pop-up, by keys once
  # the pop-up shows.
  click_box Ctl_POLYPHONIE
  await "the Voice Mode's pop-up" "$shots-4.png" differs "$shots-3.png" "$shots-4.png" "$view" 0.2 ||
    { echo "a click on Voice Mode showed no pop-up"; return 1; }
  xdotool key Down Down Return
  await "the voice mode to change" "$shots-5.png" differs "$shots-3.png" "$shots-5.png" "$mode" 1 ||
    { echo "the Voice Mode's second item left the voice mode as it was"; return 1; }
  settle "$shots-5.png" "$view"
  click_box Ctl_POLYPHONIE
  await "the Voice Mode's pop-up" "$shots-6.png" differs "$shots-5.png" "$shots-6.png" "$view" 0.2 ||
    { echo "a second click on Voice Mode showed no pop-up"; return 1; }
  xdotool key Down Return
  await "the voice mode to come back" "$shots-7.png" same "$shots-3.png" "$shots-7.png" "$mode" 1 ||
    { echo "the Voice Mode's first item did not bring the voice mode back"; return 1; }
}
# A second track recording the instrument's outputs (and reaching nothing itself), armed, its files
# WAV; the Lua notes ahead of the instrument. Saves the session.
add_take() { # session-folder
  cat >"$work/take.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
assert(load_session("$1", "session"), "no session")
local synth = Session:route_by_name("Synth")
local notes = ARDOUR.LuaAPI.new_luaproc(Session, "Tarsel Walk Notes")
assert(not notes:isnil(), "Ardour has no Lua notes")
assert(synth:add_processor_by_index(notes, 0, nil, true) == 0, "the notes went on no track")
local takes = Session:new_audio_track(2, 2, nil, 1, "Take", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false)
assert(takes:size() == 1, "no track to record on")
local take = takes:front()
take:input():disconnect_all(nil)
take:output():disconnect_all(nil)
for i = 0, 1 do
  local port = take:input():audio(i)
  port:connect(synth:output():audio(i):name())
  assert(port:connected_to(synth:output():audio(i):name()), "the take's input " .. (i + 1) .. " hears no instrument")
end
take:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
Session:save_state("", false, false, false, false, false)
notes, take, takes, synth = nil, nil, nil, nil
collectgarbage()
close_session()
LUA
  run_lua "$work/take.lua"
}
# Where the mixer shows the Take track's record button (the second strip's), and whether it shows
# armed on a screenshot: filled red (E64C4C, FF1919 while it records; 664C4C unarmed).
take_arm="400 318 28 28"
armed() { [ "$(state colours "$1" "$take_arm" 30 E64C4C FF1919 | awk '{ n += $2 } END { print n + 0 }')" -ge 200 ]; }
# Ardour keeps a track's arming in the session but does not always arm it again on opening: the
# button is clicked when it does not show armed, and its red awaited.
take_armed() {
  shot "$shots-armed.png"
  armed "$shots-armed.png" && return 0
  local x y
  read -r x y _ _ <<<"$take_arm"
  click_at $((x + 14)) $((y + 14))
  # The pointer off the button, which shows it hovered: onto the mixer's empty part.
  xdotool mousemove --sync 900 600
  await "the Take track to show armed" "$shots-armed.png" armed "$shots-armed.png"
}
# The files recorded in a session, one a line.
recorded() { find "$1/interchange" -name 'Take*.wav' 2>/dev/null | sort; }
# The frames a take of the plays needs (and a second more).
take_frames() { echo $(( (restore_plays + 1) * restore_period * 48000 + 48000 )); }
# Records the plays in Ardour's window (Shift+Space, "record and roll"), stopped (Space) once the
# file recorded holds them: prints the file.
record_live() { # session-folder
  local before file frames=0
  before="$(recorded "$1")"
  take_armed || { echo "the Take track's record button in Ardour's mixer did not arm it (the screen: $face-restore-armed.png)" >&2; return 1; }
  # Pressed again when no file shows within ten seconds (a busy Ardour may still be taking the
  # editor's close when the first press comes).
  local press
  for press in 1 2; do
    xdotool windowfocus --sync "$main" 2>/dev/null
    xdotool key --clearmodifiers shift+space
    for _ in $(seq 1 20); do
      file="$(comm -13 <(echo "$before") <(recorded "$1") | head -1)"
      [ -n "$file" ] && break
      sleep 0.5
    done
    [ -n "$file" ] && break
    shot "$shots-record-$press.png"
  done
  for _ in $(seq 1 240); do
    [ -n "$file" ] && frames=$(( ($(stat -c %s "$file") - 100) / 4 ))
    [ "$frames" -ge "$(take_frames)" ] && break
    sleep 0.5
  done
  shot "$shots-recorded.png"
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool key --clearmodifiers space
  if [ "$frames" -lt "$(take_frames)" ]; then
    echo "the sound edited; Shift+Space in Ardour's window recorded ${file:-no file} ($frames frames, $(take_frames) wanted; the screen: $face-restore-record-$press.png): no live take" >&2
    return 1
  fi
  # Ardour writes the file's length when the recording stops.
  local size=""
  for _ in $(seq 1 40); do
    [ "$(stat -c %s "$file")" = "$size" ] && break
    size="$(stat -c %s "$file")"; sleep 0.5
  done
  echo "$file"
}
# The session reopened headless, the plays recorded: prints the file.
record_reopened() { # session-folder
  local before file
  before="$(recorded "$1")"
  cat >"$work/record.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
assert(load_session("$1", "session"), "no session")
local take = Session:route_by_name("Take"):to_track()
take:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
Session:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(1500000)
Session:maybe_enable_record(false)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
local wanted = $(take_frames)
for _ = 1, 1200 do
  if Session:transport_rolling() and Session:transport_sample() >= wanted then break end
  ARDOUR.LuaAPI.usleep(100000)
end
assert(Session:transport_sample() >= wanted, "the reopened session rolled " .. Session:transport_sample() .. " frames of " .. wanted)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
for _ = 1, 100 do
  if not Session:transport_rolling() then break end
  ARDOUR.LuaAPI.usleep(100000)
end
ARDOUR.LuaAPI.usleep(1000000)
Session:save_state("", false, false, false, false, false)
take = nil
collectgarbage()
close_session()
LUA
  run_lua "$work/record.lua" || return 1
  file="$(comm -13 <(echo "$before") <(recorded "$1") | head -1)"
  [ -n "$file" ] || { echo "the reopened session recorded no file" >&2; return 1; }
  echo "$file"
}
# A restore that drops one value, planted (TARSEL_WALK_BREAK=restore): the state saved keeps the value
# "Acid Line"'s file gives Filter 1 Cutoff, the musician's drag of it lost.
restore_drops() { # session-folder
  local preset="$bundle/Contents/Resources/FactoryPresets/Tarsel3 Essentials/Acid Line" value
  value="$(state preset "$preset" | awk '$1 == "FREQ_FILTRE1" { print $2 }')"
  state set "$1/session.ardour" FREQ_FILTRE1 "$value" "$work/dropped.ardour" && mv "$work/dropped.ardour" "$1/session.ardour"
  echo "  the saved state's FREQ_FILTRE1 set back to the file's $value (planted)"
}
# Opens a session in Ardour's window: sets ardour_pid and main (the main window), false when the
# window never came.
start_ardour() { # session-folder log-name
  ardour -n -a "$1/session.ardour" >"$out/$2-ardour.log" 2>&1 &
  ardour_pid=$!
  main="$(wait_window "session - Ardour")" && return 0
  kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""
  return 1
}
# Quits Ardour as a musician does (Ctrl+S's neighbour Ctrl+Q to its window) and waits up to a
# minute for it to end: false, with what shows on the screen, when it asked something instead.
quit_ardour() {
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 1 120); do
    kill -0 "$ardour_pid" 2>/dev/null || { wait "$ardour_pid" 2>/dev/null; ardour_pid=""; return 0; }
    sleep 0.5
  done
  return 1
}

# What shows on the screen: the names of the shown windows, for a quit that asked something.
shown_windows() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w" 2>/dev/null; done |
    grep . | sort -u | paste -sd '|' -
}
# Ardour keeps which plug-in windows show in the session (<Window name="P-route-processor"
# visible="1"> among its UI state) and shows them again when it reopens the session.
shown_in_session() { grep -c '<Window name="P-[0-9]*-[0-9]*" visible="1"' "$1/session.ardour"; }
# In Ardour reopening a session saved with the editor shown: the editor comes up by itself at its
# full size, and the session is unmodified once the screen rests. Sets editor, and
# said to what it found (in this shell: Ardour started here must be known to the walk).
reopened_shown() { # face session-folder log-name
  editor=""
  start_ardour "$2" "$3" || { said="Ardour did not open the session"; return 1; }
  local window
  window="$(wait_window "Tarsel3")" || { said="no editor came up"; return 1; }
  for _ in $(seq 1 60); do viewable "$window" && break; sleep 0.5; done
  read -r view_x view_y < <(view_origin "$window") || { said="the editor came up without its view ($(editor_size "$window"))"; return 1; }
  settle "$out/$3.png" "$view_x $view_y 1580 1024" || { said="the editor never rested"; return 1; }
  editor=$window
  local full=1580x1058
  [ "$1" = vst2 ] && full=1580x1064
  [ "$(editor_size "$editor")" = "$full" ] || { said="the editor came up at $(editor_size "$editor"), not $full"; return 1; }
  # Events, not a time: the editor's image rested above, then the whole screen (Ardour's window
  # redrawing what the opening told it) rests too, and the modified state is read then. A change
  # that comes later still shows at the quit, which reopen-quit judges.
  settle "$out/$3-screen.png" "0 0 1920 1200" || { said="the screen never rested after the editor came up"; return 1; }
  dirty "$main" && { said="the editor came up at $full and the session was modified at once"; return 1; }
  said="the editor came up by itself at $full, the session unmodified"
}

# A session saved while the editor shows, reopened in Ardour's window as a musician comes back to
# it: Ardour shows the editor again by itself, the session stays unmodified, the host's values
# equal the state, and quitting asks nothing. Three Ardours in turn: the first saves the session
# with the editor shown; the second reopens it and saves it (what the host holds then is judged);
# the third reopens it and quits.
reopen_check() { # face
  local face=$1 session="$work/$1-shown" main="" said
  make_session "$face" "$session" || { report reopen-shown "$face" FAIL "ardour7-lua made no session (see $out/lua.log)"; return; }
  if ! start_ardour "$session" "$face-shown-0"; then
    report reopen-shown "$face" FAIL "Ardour did not open the session"; return
  fi
  settle "$out/$face-shown-loaded.png" "0 0 1920 1200"
  xdotool mousemove --sync 1326 72 click 1
  await "Ardour's mixer" "$out/$face-shown-mixer.png" differs "$out/$face-shown-loaded.png" "$out/$face-shown-mixer.png" "$strip" 3
  local editor=""
  open_editor
  if [ -z "$editor" ] || ! host_values_saved saved-shown "$face" "$main" "$session" || [ "$(shown_in_session "$session")" != 1 ]; then
    [ -n "$editor" ] && report saved-shown "$face" FAIL "the session saved with the editor shown records $(shown_in_session "$session") shown plug-in windows, not 1"
    [ -z "$editor" ] && report saved-shown "$face" FAIL "the editor did not open"
    kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""; return
  fi
  cp "$session/session.ardour" "$out/$face-saved-shown.ardour"
  quit_ardour || { kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""; }

  local verdict=PASS
  reopened_shown "$face" "$session" "$face-reopened-shown" || verdict=FAIL
  report reopen-shown "$face" "$verdict" "reopened: $said"
  if [ -n "$ardour_pid" ]; then
    host_values_saved reopen-values "$face" "$main" "$session" && cp "$session/session.ardour" "$out/$face-reopened-shown.ardour"
    quit_ardour || { kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""; }
  fi

  verdict=PASS
  reopened_shown "$face" "$session" "$face-reopened-shown-2" || verdict=FAIL
  if [ -n "$ardour_pid" ]; then
    local started=$SECONDS
    if quit_ardour; then
      said+="; Ctrl+Q ended Ardour in $((SECONDS - started)) s asking nothing"
    else
      verdict=FAIL
      said+="; Ctrl+Q did not end Ardour within a minute, the screen shows: $(shown_windows)"
      shot "$out/$face-quit-asked.png"
      kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""
    fi
  fi
  report reopen-quit "$face" "$verdict" "reopened again: $said"
}

# Ardour's processor time with the editor closed (CHECK idle-closed, after it was open) or never
# opened (idle-never-opened), against Ardour's without the instrument (idle_baseline's figure,
# "none" when that Ardour did not come up).
idle_check() { # face baseline [check]
  local check=${3:-idle-closed} whole own count wakes share
  read -r whole own count wakes <<<"$(idle_figures "$ardour_pid" "$out/$1-idle-base-threads.txt" "$out/$1-$check-threads.txt")"
  if [ "$2" = none ]; then
    report "$check" "$1" FAIL "Ardour $whole % of a processor with the instrument, the instrument's $count threads $own %; Ardour without it did not come up, so its share was not measured"
    return
  fi
  share="$(awk -v a="$whole" -v b="$2" 'BEGIN { printf "%.1f", a - b }')"
  local said="Ardour $whole % of a processor with the instrument, $2 % without it: the instrument's share $share % (its own $count threads $own %)"
  if [ "$wakes" = none ]; then
    report "$check" "$1" FAIL "$said; no \"JUCE Timer\" thread found in Ardour, so its wake-ups were not measured"
  else
    report "$check" "$1" "$(idle_verdict "$share" "$wakes")" \
      "$said, plug-in timer thread $wakes wake-ups a second (a share under 2.5 % and under 20 wake-ups pass)"
  fi
}

# The idle check alone: Ardour without the instrument, then the face's session with its editor
# opened and closed, as in the whole walk.
idle_only() { # face
  local face=$1 session="$work/$1-session" baseline main="" editor=""
  idle_baseline "$face"
  make_session "$face" "$session" || { report idle-closed "$face" FAIL "ardour7-lua made no session (see $out/lua.log)"; return; }
  start_ardour "$session" "$face" || { report idle-closed "$face" FAIL "Ardour did not open the session"; return; }
  settle "$out/$face-loaded.png" "0 0 1920 1200"
  xdotool mousemove --sync 1326 72 click 1
  await "Ardour's mixer" "$out/$face-mixer.png" differs "$out/$face-loaded.png" "$out/$face-mixer.png" "$strip" 3
  open_editor || report editor-opens "$face" FAIL "the editor did not open"
  close_editor
  idle_check "$face" "$baseline"
  kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""
}

# The checks of the editor's second opening alone (tour, tours-closes, preset-tour, browser-loads), in the face's session with its editor opened.
tours_only() { # face
  local face=$1 session="$work/$1-session" main="" editor=""
  make_session "$face" "$session" || { report tours-closes "$face" FAIL "ardour7-lua made no session (see $out/lua.log)"; return; }
  start_ardour "$session" "$face" || { report tours-closes "$face" FAIL "Ardour did not open the session"; return; }
  settle "$out/$face-loaded.png" "0 0 1920 1200"
  xdotool mousemove --sync 1326 72 click 1
  await "Ardour's mixer" "$out/$face-mixer.png" differs "$out/$face-loaded.png" "$out/$face-mixer.png" "$strip" 3
  if open_editor; then
    tour_check "$face"
    tours_closes_check "$face"
    preset_tour_check "$face"
    browser_loads_check "$face" "$session"
  else
    report tour "$face" FAIL "the editor did not open"
  fi
  kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""
}

# The checks of the editor's first opening after editor-opens; skipped, saying why, when what
# editor-opens found covers the editor (they would only fail for its sake, slowly).
first_opening_checks() { # face
  [ -n "$editor" ] || return 0
  if [ -n "$covered" ]; then
    local check
    for check in browser browser-pages pages; do report "$check" "$1" SKIP "not walked: $covered"; done
    return 0
  fi
  browser_check "$1"
  browser_pages_check "$1"
  pages_check "$1"
}
# The editor's first opening alone: editor-opens, browser, browser-pages and pages.
editor_only() { # face
  local face=$1 session="$work/$1-session" main="" editor="" size=none
  make_session "$face" "$session" || { report editor-opens "$face" FAIL "ardour7-lua made no session (see $out/lua.log)"; return; }
  start_ardour "$session" "$face" || { report editor-opens "$face" FAIL "Ardour did not open the session"; return; }
  settle "$out/$face-loaded.png" "0 0 1920 1200"
  xdotool mousemove --sync 1326 72 click 1
  await "Ardour's mixer" "$out/$face-mixer.png" differs "$out/$face-loaded.png" "$out/$face-mixer.png" "$strip" 3
  open_editor && size="$(editor_size "$editor")"
  editor_opens_check "$face" "$size"
  first_opening_checks "$face"
  kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""
}

walk_face() { # face
  local face=$1 session="$work/$1-session"
  echo "== $face"
  # Ardour without the instrument first, for the instrument's share of the idle processor time.
  local baseline
  idle_baseline "$face"
  if ! make_session "$face" "$session"; then
    report session-made "$face" FAIL "ardour7-lua made no session (see $out/lua.log)"
    return
  fi
  cp "$session/session.ardour" "$out/$face-created.ardour"
  local wrong
  wrong="$(state host "$session/session.ardour" "$bundle" "$(face_values "$face")")"
  [ "$(tail -1 <<<"$wrong" | cut -d' ' -f1)" = 0 ] && verdict=PASS || verdict=FAIL
  report host-values-at-start "$face" "$verdict" "$(tail -1 <<<"$wrong") host values differ from the state"
  [ "$verdict" = FAIL ] && head -n -1 <<<"$wrong" | head -5

  # The editor, as a musician opens it.
  local main
  if ! start_ardour "$session" "$face"; then
    report editor-opens "$face" FAIL "Ardour did not open the session"
    shot "$out/$face-failed.png"; return
  fi
  settle "$out/$face-loaded.png" "0 0 1920 1200"
  local cleanBefore=yes
  dirty "$main" && cleanBefore=no
  # The mixer (its button at the main window's top right) shows the track's strip.
  xdotool mousemove --sync 1326 72 click 1
  await "Ardour's mixer" "$out/$face-mixer.png" differs "$out/$face-loaded.png" "$out/$face-mixer.png" "$strip" 3
  # Before the editor is first opened: an instance that never showed it wakes as seldom.
  idle_check "$face" "$baseline" idle-never-opened
  local editor="" size="none"
  open_editor && size="$(editor_size "$editor")"
  cp "$out/$face-shown.png" "$out/$face-editor.png" 2>/dev/null
  # Ardour frames the VST3 view in a window with its own bar; the VST2 window holds the view's socket.
  editor_opens_check "$face" "$size"
  first_opening_checks "$face"
  close_editor
  local cleanAfter=yes
  dirty "$main" && cleanAfter=no
  [ "$cleanBefore$cleanAfter" = yesyes ] && verdict=PASS || verdict=FAIL
  report session-clean "$face" "$verdict" "unmodified after loading: $cleanBefore, after the editor opened, showed every page and closed: $cleanAfter"
  idle_check "$face" "$baseline"

  host_values_saved host-values-after-open "$face" "$main" "$session" && cp "$session/session.ardour" "$out/$face-after-open.ardour"

  # The tour changes the sound (its steps plug a cable), which a session rightly records: it comes
  # after the checks above, in the editor opened again, and the session saved before it is what
  # the checks below start from.
  if open_editor; then
    tour_check "$face"
    tours_closes_check "$face"
    preset_tour_check "$face"
    browser_loads_check "$face" "$session"
  else
    report tour "$face" FAIL "the editor did not open a second time"
  fi
  close_editor
  host_values_saved host-values-after-tour "$face" "$main" "$session" && cp "$session/session.ardour" "$out/$face-after-tour.ardour"
  [ -f "$out/$face-after-open.ardour" ] && cp "$out/$face-after-open.ardour" "$session/session.ardour"
  kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; ardour_pid=""

  # The factory sound, as a session that holds it is loaded and saved again and again.
  local preset="$bundle/Contents/Resources/FactoryPresets/Tarsel3 Essentials/Acid Line"
  state chunk "$session/session.ardour" "$preset" "$session/acid.ardour" && mv "$session/acid.ardour" "$session/session.ardour"
  local round reloadsFailed=0
  for round in 1 2 3; do
    reload_session "$session" || reloadsFailed=$((reloadsFailed + 1))
    state values "$session/session.ardour" >"$out/$face-acid-$round.txt"
  done
  local file="$work/acid-file.txt" missing=0 name value
  state preset "$preset" >"$file"
  while read -r name value; do
    grep -q "^$name $value\$" "$out/$face-acid-3.txt" || missing=$((missing + 1))
  done <"$file"
  local drift12 drift23
  drift12="$(state compare "$out/$face-acid-1.txt" "$out/$face-acid-2.txt" | tail -1)"
  drift23="$(state compare "$out/$face-acid-2.txt" "$out/$face-acid-3.txt" | tail -1)"
  [ -s "$file" ] && [ "$missing" = 0 ] && [ "${drift12%% *}" = 0 ] && [ "${drift23%% *}" = 0 ] && [ "$reloadsFailed" = 0 ] && verdict=PASS || verdict=FAIL
  report factory-loads "$face" "$verdict" "$reloadsFailed of 3 reloads failed; $missing of $(wc -l <"$file") file values not in the third save; load 1→2: ${drift12} differ, 2→3: ${drift23} differ"

  # Save, reopen, save, reopen: the state of each reopening is the one saved before.
  state values "$session/session.ardour" >"$out/$face-round-0.txt"
  local reopensFailed=0
  reload_session "$session" || reopensFailed=$((reopensFailed + 1))
  state values "$session/session.ardour" >"$out/$face-round-1.txt"
  reload_session "$session" || reopensFailed=$((reopensFailed + 1))
  state values "$session/session.ardour" >"$out/$face-round-2.txt"
  local back1 back2 hosted
  back1="$(state compare "$out/$face-round-0.txt" "$out/$face-round-1.txt")"
  back2="$(state compare "$out/$face-round-1.txt" "$out/$face-round-2.txt")"
  # What the host holds after the last reopening is what the state holds.
  hosted="$(state host "$session/session.ardour" "$bundle" "$(face_values "$face")")"
  [ "$(tail -1 <<<"$back1" | cut -d' ' -f1)" = 0 ] && [ "$(tail -1 <<<"$back2" | cut -d' ' -f1)" = 0 ] &&
    [ "$(tail -1 <<<"$hosted" | cut -d' ' -f1)" = 0 ] && [ "$reopensFailed" = 0 ] && verdict=PASS || verdict=FAIL
  report save-reopen "$face" "$verdict" "$reopensFailed of 2 reloads failed; first reopening: $(tail -1 <<<"$back1") values differ, second: $(tail -1 <<<"$back2"); host values against the state: $(tail -1 <<<"$hosted") differ"
  [ "$verdict" = FAIL ] && { head -n -1 <<<"$back1" | head -5; head -n -1 <<<"$back2" | head -5; head -n -1 <<<"$hosted" | head -5; }
  cp "$session/session.ardour" "$out/$face-reopened.ardour"

  note_check "$face"
  reopen_check "$face"
  learn_check "$face"
  restore_check "$face"
}

for face in ${TARSEL_WALK_FACES:-vst3 vst2}; do
  if [ "${TARSEL_WALK_ONLY:-}" = held-note ]; then
    echo "== $face"
    note_check "$face"
  elif [ "${TARSEL_WALK_ONLY:-}" = reopen-shown ]; then
    echo "== $face"
    reopen_check "$face"
  elif [ "${TARSEL_WALK_ONLY:-}" = tours ]; then
    echo "== $face"
    tours_only "$face"
  elif [ "${TARSEL_WALK_ONLY:-}" = idle-closed ]; then
    echo "== $face"
    idle_only "$face"
  elif [ "${TARSEL_WALK_ONLY:-}" = editor ]; then
    echo "== $face"
    editor_only "$face"
  elif [ "${TARSEL_WALK_ONLY:-}" = learn ]; then
    echo "== $face"
    learn_check "$face"
  elif [ "${TARSEL_WALK_ONLY:-}" = restore ]; then
    echo "== $face"
    restore_check "$face"
  else
    walk_face "$face"
  fi
done
[ -n "${TARSEL_WALK_ONLY:-}" ] || labels_check
echo "screenshots, saved states and logs in $out"
echo "$checks checks in $SECONDS s"
echo "walk: $((checks - failures - skipped - known)) passed, $failures failed, $skipped skipped, $known known to fail"
[ "$failures" -eq 0 ]
