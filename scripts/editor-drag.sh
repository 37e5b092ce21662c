# Sourced by the host checks. drag_box drags a control of the editor as a musician's mouse does:
# pressed at its centre, moved by dy pixels in ten steps, released. It reads the control's place
# from the caller's box function (x y w h of the description's element of that title).
drag_box() { # title dy
  local x y w h cx cy step
  read -r x y w h < <(box "$1") || return 1
  cx=$((x + w / 2)) cy=$((y + h / 2))
  xdotool mousemove --sync "$cx" "$cy" mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove --sync "$cx" $((cy + step * $2 / 10)); done
  xdotool mouseup 1
}
