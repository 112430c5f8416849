# Shared part of the window smoke runs (sourced by scripts/smoke-*.sh, not run by itself): a
# scratch folder removed on exit together with the program under test and the X server, a
# private Xvfb screen, and the colour count of a screenshot region that tells a drawn window
# from a blank one.

# smoke_begin NAME: sets smoke_name, work (a fresh scratch folder) and the exit trap. The caller
# sets app_pid once it starts the program, so the trap ends it with the X server.
smoke_begin() {
  smoke_name=$1
  work=$(mktemp -d)
  xvfb_pid=""
  app_pid=""
  trap smoke_cleanup EXIT
}

smoke_cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}

# smoke_fail LOG MESSAGE: shows the program's log, then the reason, and stops the run.
smoke_fail() {
  [ -n "$1" ] && cat "$1"
  echo "$smoke_name: $2"
  exit 1
}

# smoke_env [VAR=VALUE ...]: per-run settings and runtime folder, so a run neither reads nor
# leaves anything in the user's own configuration.
smoke_env() {
  export XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/run" "$@"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# smoke_xvfb: a 1280x800 true-colour screen on a random display number, waited for until it
# answers (xdpyinfo, or a screenshot where xdpyinfo is not installed).
smoke_xvfb() {
  local display=":$((90 + RANDOM % 400))"
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display" QT_QPA_PLATFORM=xcb
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    import -window root "$work/probe.png" >/dev/null 2>&1 && break
    sleep 0.1
  done
}

# smoke_colors SHOT CROP: takes a screenshot of the whole screen into SHOT and prints how many
# distinct colours the region CROP (an ImageMagick geometry in percent) holds; nothing is
# printed and the status is non-zero when the screenshot fails.
smoke_colors() {
  import -window root "$1" 2>/dev/null || return 1
  convert "$1" -crop "$2" +repage -format '%k' info:
}
