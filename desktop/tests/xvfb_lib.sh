# Shared by the GUI tests: a private Xvfb display for the test, and the program started on it.
#   source xvfb_lib.sh; start_xvfb; start_program PROGRAM ARGS...; ...; stop_program
# -displayfd makes Xvfb pick a free display number itself and tell us which; -br keeps the root black, so
# the probe can tell a drawn window from an empty one.
work=$(mktemp -d)
xvfb_pid="" program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1600x1000x24 +extension GLX -nolisten tcp -br 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  export LIBGL_ALWAYS_SOFTWARE=1
}

# begin_window_test PROGRAM PROBE SHOTS: the start of a test that drives the window with xdotool, as a person
# would: sets $program, $probe, $shots and $title, makes the screenshot folder and starts the display.
begin_window_test() {
  program=$1 probe=$2 shots=$3
  mkdir -p "$shots"
  command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/ensure-deps installs it)"; exit 1; }
  start_xvfb
  title="Zumbel Bayesian Statistics"
}

start_program() {
  "$@" >"$work/out" 2>"$work/err" &
  program_pid=$!
}

# After the window was asked to close, the program must end by itself, with exit code 0, within 15 s.
expect_clean_exit() {
  for _ in $(seq 150); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "the program did not exit within 15 s of the close request"
    exit 1
  fi
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  if [ "$status" -ne 0 ]; then
    echo "the program exited with $status"; cat "$work/err"; exit 1
  fi
}

# look NAME [probe options...]: waits as asked, then keeps a screenshot $shots/NAME.png; uses $probe, $title
# and $shots of the calling script.
look() {
  local name=$1; shift
  if ! "$probe" --title "$title" --timeout 30 "$@" --screenshot "$shots/$name.png"; then
    echo "$name did not pass; the program's standard error:"; cat "$work/err"; exit 1
  fi
}

# select_all: Ctrl+A as a person presses it, Ctrl held down while A goes down and up, so the window sees both
# together in one frame however busy the machine is.
select_all() {
  xdotool keydown ctrl
  sleep 0.2
  xdotool key a
  sleep 0.2
  xdotool keyup ctrl
  sleep 0.2
}

# ask_in_words WINDOW QUESTION: clicks into the ask box of the top bar, replaces its text with the question and
# sends it with Enter, as a person would: after the click, a moment for the field to take the keyboard (a busy
# machine draws the frame that gives it late).
ask_in_words() {
  xdotool mousemove --window "$1" 500 21 click 1
  sleep 1
  select_all
  xdotool type --delay 12 "$2"
  xdotool key Return
}

# copy_answer NAME FILL EXPECTED: waits (bounded) until the answer of a question shows on screen as it is, a box
# filled with FILL, with nothing scrolled; clicks its "Copy" and checks that the clipboard then holds EXPECTED,
# the asked value with every digit. The answer of an earlier question may still show for a moment, so a Copy
# that gives another value is tried again, for at most ten seconds. Keeps $shots/NAME.png (the answer) and
# $shots/NAME-copied.png ("Copied"). Uses $probe, $title, $shots and $window of the calling script.
copy_answer() {
  local name=$1 fill=$2 expected=$3 found x y w h clip=""
  for _ in $(seq 10); do
    look "$name" --wait-colour "$fill"
    found=$("$probe" --title "$title" --timeout 10 --find-colour "$fill") || {
      echo "$name: no answer box on screen"; cat "$work/err"; exit 1; }
    IFS=, read -r x y w h <<<"${found#box=}"
    # "Copy" sits at the box's top right, inside its margins of 12 and 8 points.
    xdotool mousemove --window "$window" $((x + w - 50)) $((y + 15)) click 1
    sleep 0.3
    clip=$("$probe" --title "$title" --timeout 10 --clipboard --screenshot "$shots/$name-copied.png") || {
      echo "$name: the clipboard gave nothing"; cat "$work/err"; exit 1; }
    [ "${clip#clipboard=}" = "$expected" ] && return 0
    sleep 1
  done
  echo "$name: the answer's Copy gave '${clip#clipboard=}', expected '$expected'"; exit 1
}
