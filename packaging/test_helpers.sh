# Helpers of the package tests, sourced by them: a count of the checks, a
# virtual display, and waits that all end.

# A test stopped by its deadline still runs its EXIT trap, which cleans up.
trap 'exit 1' INT TERM

passed=0
failed=0
check() { # check DESCRIPTION COMMAND...: runs the command as one check
  local description=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILED: $description" >&2
    failed=$((failed + 1))
  fi
}
fail() {
  echo "FAILED: $*" >&2
  failed=$((failed + 1))
}
report_checks() { # the closing line, and the exit status
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# Starts Xvfb on the first free display number and exports DISPLAY; its
# process id is in xvfb_pid. Needs the folder for its files.
xvfb_pid=
start_virtual_display() {
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$1/display" 2>"$1/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$1/display" ] && break
    sleep 0.1
  done
  [ -s "$1/display" ] || {
    cat "$1/xvfb.log" >&2
    return 1
  }
  DISPLAY=":$(head -n 1 "$1/display")"
  export DISPLAY
}
stop_virtual_display() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}

# The id of the visible window titled exactly Tressik, once there is one;
# empty after 30 seconds.
find_report_window() {
  local window
  for _ in $(seq 1 300); do
    window=$(xdotool search --onlyvisible --name '^Tressik$' 2>/dev/null | head -n 1) || true
    if [ -n "$window" ]; then
      echo "$window"
      return
    fi
    sleep 0.1
  done
}

# Waits up to SECONDS for the process PID to end; false if it did not.
wait_for_exit() {
  local pid=$1 seconds=$2
  for _ in $(seq 1 $((seconds * 10))); do
    # A zombie has ended too: not every reaper is quick.
    case "$(ps -o stat= -p "$pid" 2>/dev/null)" in "" | Z*) return 0 ;; esac
    sleep 0.1
  done
  return 1
}

# True when the clipboard holds the bytes of FILE, within five seconds.
clipboard_holds() {
  for _ in $(seq 1 25); do
    timeout 10 xclip -selection clipboard -o >"$1.clipboard" 2>/dev/null || true
    cmp -s "$1.clipboard" "$1" && return 0
    sleep 0.2
  done
  cmp -s "$1.clipboard" "$1" || {
    echo "clipboard: [$(cat -A "$1.clipboard")], wanted: [$(cat -A "$1")]" >&2
    return 1
  }
}

# The programs of the keepers that are alive, one a line.
keepers() {
  local pid
  for pid in $(ps -C tressik-keeper -o pid=,stat= | awk '$2 !~ /^Z/ { print $1 }'); do
    readlink "/proc/$pid/exe" || true
  done
}

# Waits up to five seconds until no keeper is alive; false if one still is.
wait_for_no_keeper() {
  for _ in $(seq 1 50); do
    [ -z "$(keepers)" ] && return 0
    sleep 0.1
  done
  echo "a keeper still runs: $(keepers)" >&2
  return 1
}
