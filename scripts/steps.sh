# Shared part of scripts/setup.sh and scripts/test.sh (sourced, not run by itself): each step of the
# run prints its start, then its wall-clock time and the CPU-seconds its processes took (user and
# system, child processes included), and the run ends with a table of every step, so a slow run
# shows where its time went.

steps_table=()
steps_start=$SECONDS
steps_file=$(mktemp)
trap 'steps_summary; rm -f "$steps_file"' EXIT

# Reads the CPU time the finished child processes took so far into steps_cpu (user and system, in
# tenths of a second). `times` runs in this shell, not in a subshell, whose children these are not.
steps_cpu_now() {
  times > "$steps_file"
  steps_cpu=$(awk 'NR == 2 {
      split($1, u, /[ms]/); split($2, s, /[ms]/)
      printf "%d %d", (u[1] * 60 + u[2]) * 10, (s[1] * 60 + s[2]) * 10 }' "$steps_file")
}

# step NAME COMMAND [ARGS...]: runs one step; a failing step stops the run (set -e), and the table
# names it.
steps_current=""
step() {
  local name=$1 u0 s0 u1 s1
  shift
  steps_cpu_now
  read -r u0 s0 <<< "$steps_cpu"
  steps_current=$name steps_current_t0=$SECONDS
  echo "== $(date +%T) $name"
  "$@"
  steps_cpu_now
  read -r u1 s1 <<< "$steps_cpu"
  local line
  line=$(printf '%-16s %6d s wall %8d s CPU (%d user + %d system)' "$name" $((SECONDS - steps_current_t0)) \
    $(((u1 - u0 + s1 - s0) / 10)) $(((u1 - u0) / 10)) $(((s1 - s0) / 10)))
  echo "== $(date +%T) $line"
  steps_table+=("$line")
  steps_current=""
}

steps_summary() {
  [ -n "$steps_current" ] && steps_table+=("$(printf '%-16s %6d s wall, FAILED' "$steps_current" \
    $((SECONDS - steps_current_t0)))")
  [ ${#steps_table[@]} -gt 0 ] || return 0
  echo "== steps (load average $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null), $(nproc 2>/dev/null) cores):"
  printf '   %s\n' "${steps_table[@]}"
  echo "   total $((SECONDS - steps_start)) s wall"
}
