#!/bin/bash
# The VM test's cases, run as root in the guest (see tests/vm/init) with the
# host's build: the ALSA sequencer, Midi Through, a virtual raw MIDI card and
# a real USB MIDI cable (a configfs gadget on dummy_hcd, driven by
# snd-usb-audio), and the editor under Xvfb and openbox worked by xdotool.
#
# What leaves the editor is recorded with the kernel's time stamps (vmmidi):
# on the sequencer at the recorder's own port, and across the cable at the
# gadget's rawmidi end, which is the module's side of the cable. The
# gadget's end also plays into the editor's input, as a keyboard on the
# same cable would. Every check waits for its condition with a deadline.
#
# One line a case, "PASS name" or "FAIL name: why", then "N passed, N failed".
set -u
work=$1
build=$(cat "$work/build")
tree=$(cat "$work/tree")
vxzp=$build/editor/vxzp
zpconv=$build/converter/zpconv
vmmidi=$work/vmmidi
logs=/tmp/vm-logs
mkdir -p "$logs"
cable=$logs/cable.log   # the gadget's end: what the module gets
seqlog=$logs/seq.log    # the recorder's sequencer port
gadget_end=hw:zpgadget,0
export ZP_MIDI_API=alsa LANG=C.UTF-8
passed=0 failed=0 why=""

# ---- results and waiting

ms() { echo $(($(date +%s%N) / 1000000)); }
# wait_for SECONDS COMMAND...: true once COMMAND is; false at the deadline.
wait_for() {
  local deadline=$(($(ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(ms)" -gt "$deadline" ] && return 1
    sleep 0.05
  done
}
# run_case NAME FUNCTION: a case function says why it failed in $why.
# ZP_VM_CASES (a regular expression, from tools/vm-test) runs only the
# cases it matches, beside the steps every case needs.
only=$(cat "$work/only" 2>/dev/null)
# Past the budget, the cases left fail at once: a broken build that runs
# every case into its deadlines still ends before tools/vm-test stops the VM.
budget_end=$(($(ms) + 230000))
run_case() {
  why=""
  [ -z "$only" ] || grep -Eq "$only" <<<"$1" || return 0
  if [ "$(ms)" -gt "$budget_end" ]; then
    echo "FAIL $1: not run, the VM's time was used up"
    failed=$((failed + 1))
  elif "$2"; then
    echo "PASS $1"
    passed=$((passed + 1))
  else
    echo "FAIL $1: ${why:-no reason given}"
    failed=$((failed + 1))
  fi
}
setup_failed() {
  echo "FAIL $1: $2"
  failed=$((failed + 1))
}
# no REASON: the case fails with REASON (and a look at the cable since the mark).
no() {
  why="$1; the cable since the case began: $(seen "$cable")"
  return 1
}

# ---- the logs: "SECONDS b1 b2 ..." a message, "#" lines are the recorder's news

mark() { wc -l <"$1"; }
# The messages of a log after its mark (the one of the case by default).
since() { tail -n +"$((${2:-$case_mark} + 1))" "$1" | grep -v '^#'; }
# A short account of the messages since the mark, a dump by its length.
seen() {
  since "$1" | awk '{ if (NF > 4) printf "[%d bytes] ", NF - 1; else { $1 = ""; printf "%s;", $0 } } END { print "" }' |
    cut -c1-600
}
has() { since "$1" | grep -q "$2"; }
# The awk functions that read a dump line: program byte J, from the packing
# that puts before each seven bytes a byte with their top bits.
awk_dump='function hex(s) { return index("0123456789abcdef", substr(s, 1, 1)) * 16 + index("0123456789abcdef", substr(s, 2, 1)) - 17 }
function dump() { return NF == 139 && $2 == "f0" && $3 == "42" && $4 == "30" && $5 == "34" && $6 == "40" }
function program_byte(j,   g, r, lead) { g = int(j / 7); r = j % 7; lead = hex($(7 + g * 8))
  return hex($(8 + g * 8 + r)) + (int(lead / 2 ^ r) % 2) * 128 }'
# Whether a dump since the mark has Cutoff (program byte 36) at VALUE.
dump_with_cutoff() { since "$cable" | awk "$awk_dump"' dump() && program_byte(36) == v { f = 1 } END { exit !f }' v="$1"; }
last_cutoff() { since "$cable" "${1:-0}" | awk "$awk_dump"' dump() { c = program_byte(36) } END { print c }'; }
# The program as a module gets it: bank select 62/0, program change 96, dump.
program_sent() {
  since "$cable" | awk "$awk_dump"'$2 == "b0" && $3 == "00" && $4 == "3e" { s = 1; next }
    s == 1 && $2 == "b0" && $3 == "20" && $4 == "00" { s = 2; next }
    s == 2 && $2 == "c0" && $3 == "60" { s = 3; next }
    s == 3 && dump() { f = 1 } { s = 0 } END { exit !f }'
}
# The notes since the mark that no note off followed, as "channel:key".
held_notes() {
  since "$cable" | awk '$2 ~ /^[89]/ && NF == 4 { k = substr($2, 2) ":" $3
      if ($2 ~ /^9/ && $4 != "00") held[k]++; else if (held[k] > 0) held[k]-- }
    END { for (k in held) if (held[k] > 0) printf "%s ", k }'
}
none_held() { [ -z "$(held_notes)" ]; }
note_on() { has "$cable" "^[0-9.]* 90 $1 [1-7]"; }
note_off() { since "$cable" | grep -Eq "^[0-9.]* (80 $1 ..|90 $1 00)$"; }
feed() { "$vmmidi" raw-send "$gadget_end" "$@"; }
# Whether the cable plays into the editor's input: the sequencer lists the
# cable's port as connecting to the input's client.
input_connected() {
  aconnect -l 2>/dev/null | awk '
    /^client [0-9]+: .ZP-40 Voxandel input./ { ours = $2; sub(":", "", ours) }
    /^client / { cable = $0 ~ /.ZP Cable./ }
    cable && /Connecting To:/ { to = to " " $0 }
    END { exit !(ours != "" && to ~ ("[ ,]" ours ":0")) }'
}
# A note played on the keyboard at the cable's other end comes out of the
# editor on its way to the module, once the editor has connected its input
# (a note played before that reaches nobody, as it would with any program).
input_passes() {
  wait_for 10 input_connected || { no "the editor's input was not connected to the cable"; return 1; }
  feed "90,$1,64" || { no "the keyboard's end of the cable took no note"; return 1; }
  wait_for 10 note_on "$1" || { no "note $1 from the input did not come through"; return 1; }
  feed "80,$1,00"
  wait_for 10 note_off "$1" || { no "the note off of $1 from the input did not come through"; return 1; }
}

# ---- the USB cable: a MIDI gadget, plugged by binding it to the dummy UDC

gadget=/sys/kernel/config/usb_gadget/zp
make_gadget() {
  mkdir "$gadget" && cd "$gadget" || return 1
  echo 0x1d6b >idVendor   # Linux Foundation's id, for a test device
  echo 0x0104 >idProduct
  mkdir strings/0x409 configs/c.1 functions/midi.usb0
  echo Voxandel >strings/0x409/manufacturer
  echo "ZP Cable" >strings/0x409/product
  echo zpgadget >functions/midi.usb0/id   # the gadget end's card
  ln -s "$gadget/functions/midi.usb0" configs/c.1/
  cd /
}
# The host side's sequencer client, made by snd-usb-audio.
cable_listed() { grep -q '"ZP Cable"' /proc/asound/seq/clients; }
cable_gone() { ! cable_listed; }
recorder_open() { [ "$(grep -c '^# open' "$cable")" -ge "$1" ]; }
opens=0
plug() {
  ls /sys/class/udc >"$gadget/UDC"
  opens=$((opens + 1))
  wait_for 20 cable_listed && wait_for 5 recorder_open "$opens"
}
# Out long enough for the editor, which looks for its ports once a second,
# to see the cable gone: the hold is the user's, no check waits on it.
unplug() {
  echo "" >"$gadget/UDC"
  wait_for 10 cable_gone || return 1
  sleep 2.5
}
# The sequencer's clients and their connections, on one line, with the
# editor's threads (a client's pid is the thread that opened it).
connections() {
  echo -n "editor pid $editor_pid, threads $(ls /proc/"$editor_pid"/task 2>/dev/null | tr '\n' ' '); "
  aconnect -l 2>/dev/null | sed 's/^ *//' | tr '\n' ' ' | tr -s ' '
}
port_named() { "$vxzp" --list-ports 2>/dev/null | grep -m1 "^$1"; }

# ---- the editor in a private home under Xvfb and openbox

display=""
start_x() {
  # -fbdir: the screen is a file (XWD) that a failure keeps as it was.
  mkdir -p /tmp/vm-screen
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 -fbdir /tmp/vm-screen 3>"$logs/display" 2>"$logs/xvfb.log" &
  wait_for 30 grep -q . "$logs/display" || return 1
  display=:$(cat "$logs/display")
  export DISPLAY=$display
  openbox --sm-disable >"$logs/openbox.log" 2>&1 &
  wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK _NET_WORKAREA 2>/dev/null | grep -q "_NET_WORKAREA(CARDINAL)"'
}
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1; }
# find_window PATTERN: the window's id in $found once it shows.
found=""
find_window() {
  found=""
  wait_for "${2:-20}" sh -c '[ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]' - "$1" || return 1
  found=$(window "$1")
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# The windows on the screen and the one with the focus, for a failure's message.
shots=0
screen() {
  local w list=""
  shots=$((shots + 1))
  cp /tmp/vm-screen/Xvfb_screen0 "$logs/screen-$shots.xwd" 2>/dev/null
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do list+="$w \"$(xdotool getwindowname "$w")\", "; done
  echo "windows: ${list}focus on $(xdotool getwindowfocus 2>/dev/null); the screen in screen-$shots.xwd"
}
# keys WINDOW KEY...: real key presses, to that window once it has the focus.
keys() {
  local w=$1
  shift
  xdotool windowactivate --sync "$w" >/dev/null 2>&1
  wait_for 10 focused "$w" || return 1
  xdotool key --delay 40 "$@"
}
gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

editor_pid=""
main=""
# start_editor NEWEST_ONLY: the editor on the cable, out and in, with the
# knob of VDF 1's Cutoff mapped; its About box left open.
start_editor() {
  stop_editor
  local home
  home=$(mktemp -d /tmp/home.XXXXXX)
  mkdir -p "$home/config" "$home/data"
  local out
  out=$(port_named "ZP Cable") || { why="the ports list no ZP Cable"; return 1; }
  cat >"$home/config/vxzp.ini" <<EOF
[ZP-40 Voxandel]
MIDIPortName=$out
MIDIChannel=1
MIDIInputName=$out
PassNotesThrough=1
SendNewestOnly=$1

[Controllers]
VDF 1/Cutoff=74 1
EOF
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home \
    "$vxzp" >"$logs/editor-$1.log" 2>&1 &
  editor_pid=$!
  main=""
}
stop_editor() {
  [ -n "$editor_pid" ] || return 0
  kill "$editor_pid" 2>/dev/null
  wait "$editor_pid" 2>/dev/null
  editor_pid=""
}
answer_about() {
  find_window '^About Voxandel$' || { no "no About box at the start"; return 1; }
  local about=$found tries
  for tries in 1 2 3; do
    keys "$about" Return
    wait_for 3 gone '^About Voxandel$' && break
  done
  gone '^About Voxandel$' || { no "the About box stayed"; return 1; }
  find_window '^ZP-40 Voxandel \[' || { no "no main window"; return 1; }
  main=$found
}

# ---- the cases

case_list_ports() {
  local list
  list=$("$vxzp" --list-ports 2>&1) || { why="--list-ports failed: $list"; return 1; }
  local want
  for want in "Midi Through:Midi Through Port-0 " "ZP Cable:ZP Cable MIDI 1 " "Virtual Raw MIDI 0-0:VirMIDI 0-0 "; do
    grep -q "^$want[0-9]*:[0-9]*$" <<<"$list" || { why="no \"$want...\" in: $(tr '\n' '|' <<<"$list")"; return 1; }
  done
}

# A program that differs from the default one, and its dump as the module
# should get it: the stored dump (zpconv's .syx) without program byte 115,
# which the sent dump does not carry (both lead bytes hold the top bits of
# program bytes 112 on).
make_program() {
  cd "$logs" || return 1
  cp "$tree/fuzz/corpus/program_file/default.zp" base.zp
  "$zpconv" --to-text base.zp >/dev/null 2>&1 &&
    sed -e '0,/^Cutoff = .*/s//Cutoff = 33/' base.txt >send.txt &&
    "$zpconv" --from-text send.txt >/dev/null 2>&1 && "$zpconv" --to-syx send.zp >/dev/null 2>&1 || return 1
  expected_dump=$(od -An -v -tx1 -N137 send.syx | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')" f7"
  cd /
}

# send_case LOG PORT MARKER_PORT: --send to PORT, and a marker through
# MARKER_PORT the moment the command has exited (its standard output
# closes); LOG must get exactly the select and the dump, and the marker no
# sooner than the dump's time on the cable (46.72 ms) after the first byte.
send_case() {
  local log=$1 port m
  port=$(port_named "$2") || { why="no port $2 listed"; return 1; }
  m=$(mark "$log")
  rm -f "$logs/exited" "$logs/marker"
  mkfifo "$logs/exited"
  "$vmmidi" seq-mark "$3" f0,7d,01,f7 "$logs/exited" >"$logs/marker" &
  wait_for 10 grep -q ready "$logs/marker" || { why="the marker's sender did not start"; return 1; }
  local out
  out=$("$vxzp" --send "$logs/send.zp" --port "$port" 2>&1 >"$logs/exited")
  local sent=$?
  rm -f "$logs/exited"
  [ $sent = 0 ] || { why="--send failed: $out"; return 1; }
  wait_for 10 sh -c 'tail -n +$(($2 + 1)) "$1" | grep -q "f0 7d 01 f7"' - "$log" "$m" ||
    { why="the marker did not arrive; got $(case_mark=$m seen "$log")"; return 1; }
  local got want
  got=$(since "$log" "$m" | grep -v 'f0 7d 01 f7$' | cut -d' ' -f2- | tr '\n' '|')
  want="b0 00 3e|b0 20 00|c0 60|$expected_dump|"
  [ "$got" = "$want" ] || { why="got $got, not $want"; return 1; }
  local gap
  gap=$(since "$log" "$m" | awk 'NR == 1 { t0 = $1 } /f0 7d 01 f7$/ { printf "%d", ($1 - t0) * 1000000 }')
  # The lower bound leaves room for the first byte's own delay.
  [ "$gap" -ge 40000 ] && [ "$gap" -lt 10000000 ] ||
    { why="the command ended ${gap} µs after its first byte, not after the 46.72 ms on the cable"; return 1; }
  echo "$gap" >"$logs/gap-$2"
}
case_send_sequencer() { send_case "$seqlog" "VM Recorder:in" "VM Recorder"; }
case_send_usb() { send_case "$cable" "ZP Cable" "ZP Cable"; }

start_cutoff=""
case_start_sends_program() {
  wait_for 30 program_sent || { no "no program went out at the start"; return 1; }
  start_cutoff=$(last_cutoff "$case_mark")
}
case_scroll_step() {
  [ -n "$main" ] || { no "no main window"; return 1; }
  local i tabs=()
  for i in 1 2 3 4 5 6 7; do tabs+=(Tab); done   # the VDF 1 panel
  keys "$main" "${tabs[@]}" Return
  find_window '^VDF 1  Parameters$' || { no "Return on the VDF 1 panel opened no dialog"; return 1; }
  local vdf=$found
  # A step on the Cutoff bar, which has the focus: Left is one down.
  local key=Left step=-1
  [ "$start_cutoff" -gt 0 ] || { key=Right; step=1; }
  keys "$vdf" $key
  wait_for 10 dump_with_cutoff $((start_cutoff + step)) ||
    { no "a step of Cutoff from $start_cutoff sent no dump with $((start_cutoff + step))"; return 1; }
  keys "$vdf" Escape
  wait_for 10 gone '^VDF 1  Parameters$' || { no "Escape did not close the dialog"; return 1; }
  wait_for 10 dump_with_cutoff "$start_cutoff" || { no "Cancel did not send the program back"; return 1; }
}
case_note_key() {
  [ -n "$main" ] || { no "no main window"; return 1; }
  xdotool windowactivate --sync "$main" >/dev/null 2>&1
  wait_for 10 focused "$main" || { no "the main window $main took no focus ($(screen))"; return 1; }
  xdotool keydown q
  wait_for 10 has "$cable" '^[0-9.]* 90 .. [1-7]' || { xdotool keyup q; no "the held key Q sent no note on"; return 1; }
  xdotool keyup q
  wait_for 10 none_held || { no "the released key Q left $(held_notes) held"; return 1; }
}
case_pass_through() { input_passes 3c; }
case_knob() {
  feed b0,4a,00
  wait_for 10 dump_with_cutoff 0 || { no "controller 74 at 0 sent no dump with Cutoff 0"; return 1; }
  feed b0,4a,7f
  wait_for 10 dump_with_cutoff 99 || { no "controller 74 at 127 sent no dump with Cutoff 99"; return 1; }
}
# A knob's turn and a note 1 ms later: the note waits for the dump. The
# turn follows another by 10 ms, whose dump (without "Send newest only")
# holds the editor for its 47 ms on the cable, so that the turn and the
# note reach the editor together, as on a busy machine.
case_knob_then_note() {
  local first=$1 value=$2 cutoff=$3
  feed "b0,4a,$first" +10000 "b0,4a,$value" +1000 90,3e,64
  wait_for 10 dump_with_cutoff "$cutoff" || { no "the knob sent no dump with Cutoff $cutoff"; return 1; }
  wait_for 10 note_on 3e || { no "the note after the knob did not come through"; return 1; }
  feed 80,3e,00
  # The order, and in µs the time from the dump before to the knob's dump
  # and from that to the note, each from the dump's bank select.
  local order apart note_after
  read -r order apart note_after < <(since "$cable" | awk "$awk_dump"'
      $2 == "b0" && $3 == "00" && $4 == "3e" { before = at; at = $1 }
      dump() && program_byte(36) == c && !d { d = NR; gap = (at - before) * 1000000; start = at }
      $2 == "90" && $3 == "3e" && !n { n = NR; t = $1 }
      END { printf "%s %d %d\n", (d && d < n ? "dump-first" : "note-first"), gap, (t - start) * 1000000 }' c="$cutoff")
  [ "$order" = dump-first ] || { no "the note overtook the knob's dump"; return 1; }
  # Tolerant bounds under the 46.72 ms of a dump on the cable; without the
  # wait the bytes follow within a millisecond or two.
  [ "$apart" -ge 40000 ] || { no "the knob's dump followed the one before after $apart µs"; return 1; }
  [ "$note_after" -ge 40000 ] || { no "the note followed the knob's dump after $note_after µs"; return 1; }
  wait_for 10 note_off 3e || { no "the note off after the knob did not come through"; return 1; }
}
case_knob_then_note_plain() { case_knob_then_note 00 40 50; }
case_knob_then_note_newest() { case_knob_then_note 00 20 25; }

# replug HOLD: the cable out and in again, with HOLD: "" (nothing), "key"
# (a computer key pressed before and released while the cable is out),
# "key-through" (released after it is back), "input" (a note held on the
# keyboard as the cable goes, its note off lost with it) or "quick" (back
# at once, before the editor's look for its ports may have seen it gone).
# Afterwards the program must have gone out again, no note be left
# sounding, and the input play again.
press_key() {
  xdotool windowactivate --sync "$main" >/dev/null 2>&1
  wait_for 10 focused "$main" || { no "the main window $main took no focus ($(screen))"; return 1; }
  xdotool keydown w
  wait_for 10 has "$cable" '^[0-9.]* 90 .. [1-7]' || { xdotool keyup w; no "the held key W sent no note on"; return 1; }
}
replug() {
  case $1 in
    key | key-through) press_key || return 1 ;;
    input)
      feed 90,40,64
      wait_for 10 note_on 40 || { no "the held input note did not come through"; return 1; }
      ;;
  esac
  if [ "$1" = quick ]; then
    echo "" >"$gadget/UDC"
    wait_for 10 cable_gone || { no "the cable did not go"; return 1; }
  else
    unplug || { no "the cable did not go"; return 1; }
  fi
  [ "$1" = key ] && xdotool keyup w
  plug || { no "the cable did not come back"; return 1; }
  [ "$1" = key-through ] && xdotool keyup w
  wait_for 15 program_sent || { no "no program went out after the cable came back ($(connections))"; return 1; }
  wait_for 10 none_held || { no "notes $(held_notes)(channel:key) are left sounding"; return 1; }
  input_passes 45 || { why="after the cable came back ($(connections)): $why"; return 1; }
}
# A key let go while the cable is out brings up "Cannot open MIDI output
# device."; the box is answered so that the next case starts without it.
answer_box() {
  local box
  box=$(window '^ZP-40 Voxandel$')
  [ -n "$box" ] || return 0
  echo "note $1: a message box came up; it is answered (see screen-$((shots + 1)).xwd)"
  screen >/dev/null
  keys "$box" Return
  wait_for 5 gone '^ZP-40 Voxandel$'
}
case_replug() { replug ""; }
case_replug_quick() { replug quick; }
case_replug_key() {
  replug key
  local ok=$?
  answer_box replug_with_key_let_go_while_out
  return $ok
}
case_replug_key_through() { replug key-through; }
case_replug_input() { replug input; }

# ---- the run

case_mark=0
in_case() {
  case_mark=$(mark "$cable")
  run_case "$1" "$2"
}

"$vmmidi" raw-record "$cable" "$gadget_end" &
"$vmmidi" seq-record "$seqlog" &
make_gadget && plug || setup_failed cable "the USB MIDI gadget did not come up"
wait_for 10 grep -q '^# ready' "$seqlog" || setup_failed recorder "the sequencer recorder did not start"
make_program || setup_failed program "zpconv made no program to send"

run_case list_ports case_list_ports
run_case send_to_sequencer_port case_send_sequencer
run_case send_across_usb case_send_usb

# A session: the editor started afresh, its start-up program checked, its
# About box answered unless told to leave it open.
session() {
  case_mark=$(mark "$cable")
  start_cutoff=""
  start_editor "$1"
  run_case "$2" case_start_sends_program
  [ -n "$start_cutoff" ] || case_start_sends_program  # when the filter left it out
  [ "$3" = answer ] || return 0
  answer_about || setup_failed "$2" "$why"
}

if start_x; then
  session 0 editor_start_sends_program answer
  in_case scroll_step_sends_dump case_scroll_step
  in_case note_key_sends_note_on_and_off case_note_key
  in_case input_note_passes_through case_pass_through
  in_case mapped_knob_sends_dump case_knob
  in_case knob_dump_before_note case_knob_then_note_plain
  in_case replug case_replug
  in_case replug_with_key_let_go_while_out case_replug_key
  in_case replug_with_key_held_throughout case_replug_key_through
  in_case replug_with_held_input_note case_replug_input
  # Last: a fault here may leave the editor without its port.
  in_case replug_at_once case_replug_quick

  session 0 box_open_start_sends_program leave
  in_case replug_with_box_open case_replug
  in_case replug_with_box_open_and_held_input_note case_replug_input
  in_case replug_at_once_with_box_open case_replug_quick

  session 1 newest_only_start_sends_program answer
  in_case newest_only_knob_dump_before_note case_knob_then_note_newest
  stop_editor
else
  setup_failed x_server "Xvfb or openbox did not come up"
fi

cp -r "$logs" "$work/" 2>/dev/null
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
