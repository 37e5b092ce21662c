# Sourced by the host checks. free_display_number prints a display number no other X server holds: on a
# shared machine a taken one would leave the check talking to another server it has no right to.
free_display_number() {
  local candidate
  for _ in $(seq 1 50); do
    candidate=$((90 + RANDOM % 400))
    [ -e "/tmp/.X$candidate-lock" ] || [ -e "/tmp/.X11-unix/X$candidate" ] || { echo "$candidate"; return 0; }
  done
  return 1
}
