#!/usr/bin/env bash
# Runs the viewer over every file of the folders given (default: the shared sample
# folders), as a user would, on a virtual display: opens each file, steps through every
# member, plays each sound and lets each film loop play a while, exports all members and
# a selection, and quits; then opens the folders in the side panel and steps through
# their files with Ctrl+Page Down. Reports, per file: a crash or a hang (the program not
# quitting on Ctrl+Q), its exit code, a message box or other window that came up,
# toolkit criticals and warnings on stderr, temporary files left behind, exports that
# differ from `mivo-cli convert`, and the slowest step (key to repaint).
#
# Not part of the test command: it takes about a second a member and drives the display
# with xdotool and xclip (`apt-get install xdotool xclip`), which the tests do not need.
#
#   scripts/viewer-real-files.sh [-b BUILD_DIR] [-s SHOT_DIR] [FOLDER|FILE]...
#
# -s keeps a screenshot of every member on show. Exit status 0 when no file failed.
set -uo pipefail
cd "$(dirname "$0")/.."
build=build/release
shots=
while getopts "b:s:" option; do
  case $option in
    b) build=$OPTARG ;;
    s) shots=$(realpath -m "$OPTARG") ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ $# -gt 0 ]] || set -- ../shared/corpus ../shared/corpus-mac
viewer=$(realpath "$build/src/mivo")
cli=$(realpath "$build/src/cli/mivo-cli")
for tool in xvfb-run xdotool xclip import; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Private copies: an open file is locked, and the shared files stay as they are.
mkdir -p "$work/files"
for source in "$@"; do cp -r "$(realpath "$source")" "$work/files/"; done
chmod -R u+w "$work/files"
[[ -n $shots ]] && mkdir -p "$shots"

cat >"$work/walk.sh" <<'EOF'
#!/usr/bin/env bash
set -uo pipefail
work=$1 viewer=$2 cli=$3 shots=$4
failures=0
now_ms() { echo $(($(date +%s%N) / 1000000)); }
note() { echo "  $*"; }
fail() { echo "  FAIL: $*"; failed=1; }

# The program's environment: its own profile, home and temporary folder, no desktop
# settings service (its warnings are not the program's).
run_env() {
  exec env HOME="$work/home" MIVO_PROFILE="$work/MIVO.INI" TMPDIR="$work/tmp" GSETTINGS_BACKEND=memory "$@"
}

window_of() {  # the visible window of this exact title, or nothing
  xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$" 2>/dev/null | head -1
}
wait_window() {  # title, seconds
  local deadline=$(($(now_ms) + $2 * 1000)) id
  while (($(now_ms) < deadline)); do
    id=$(window_of "$1")
    [[ -n $id ]] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
# The visible windows other than the main one: message boxes, dialogs.
other_windows() {
  local id
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [[ $id == "$main" ]] && continue
    echo "$id $(xdotool getwindowname "$id" 2>/dev/null)"
  done
}
# Says which other windows are up, keeps a picture of them and answers them with Return.
answer_boxes() {  # what was done
  local line id name
  while read -r line; do
    [[ -z $line ]] && continue
    id=${line%% *} name=${line#* }
    fail "a window \"$name\" came up after $1"
    [[ -n $shots ]] && import -window root "$shots/$base-box-$((++boxes)).png" 2>/dev/null
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool key Return
    sleep 0.3
  done < <(other_windows)
}
# The status bar names the member on show (a text caret blinks elsewhere).
screen_sum() { import -window "$main" -crop "${main_width}x22+0+$((main_height - 22))" rgb:- 2>/dev/null | md5sum; }
# The main window's size, kept apart from the dialogs' sizes read on the way.
main_size() {
  eval "$(xdotool getwindowgeometry --shell "$main")"
  main_width=$WIDTH main_height=$HEIGHT
}
# Presses the keys, then waits for the window to change (a repaint); prints the time.
key_and_wait() {
  local before start
  before=$(screen_sum)
  start=$(now_ms)
  xdotool key "$@"
  while [[ $(screen_sum) == "$before" ]] && (($(now_ms) - start < 5000)); do sleep 0.02; done
  echo $(($(now_ms) - start))
}
# Answers a folder dialog of this title with the folder.
choose_folder() {  # title, folder
  local id
  id=$(wait_window "$1" 10) || { fail "no dialog \"$1\""; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.3
  xdotool key ctrl+l
  # Pasted: typed letters race the name completion.
  printf '%s' "$2" | xclip -selection clipboard -quiet &
  local clip=$!
  sleep 0.2
  xdotool key ctrl+a ctrl+v
  sleep 0.5
  # The name completion adds to the folder, selected: Delete drops it. A chooser
  # still settling may miss the first Return.
  xdotool key Delete
  local tries
  for tries in 1 2 3; do
    xdotool key Return
    local deadline=$(($(now_ms) + 2000))
    while [[ -n $(window_of "$1") ]] && (($(now_ms) < deadline)); do sleep 0.1; done
    [[ -z $(window_of "$1") ]] && break
  done
  kill "$clip" 2>/dev/null
  wait "$clip" 2>/dev/null
  if [[ -n $(window_of "$1") ]]; then
    fail "the dialog \"$1\" did not take the folder"
    xdotool key Escape
  fi
}
# Waits for the export's progress dialog to go.
wait_export() {
  local deadline=$(($(now_ms) + 60000))
  sleep 0.3
  while [[ -n $(window_of Export) ]] && (($(now_ms) < deadline)); do sleep 0.1; done
  [[ -z $(window_of Export) ]] || fail "export still running after a minute"
}
# Whether the folder holds what `mivo-cli convert --members all --metadata` writes (all
# of it, or a part: "part"); the metadata's source line aside.
# The command line's output is made before the viewer opens the file: an open file is
# locked.
convert_with_cli() {  # file
  rm -rf "$work/expected"
  "$cli" convert --quiet --members all --metadata -o "$work/expected" "$1" >/dev/null 2>&1
}
same_as_cli() {  # folder, file, all|part
  local expected=$work/expected
  local written=0 name
  while IFS= read -r -d '' name; do
    written=$((written + 1))
    [[ $name == *.json ]] && continue
    if [[ ! -f $expected/$name ]]; then
      fail "export wrote $name, which the command line does not"
    elif ! cmp -s "$1/$name" "$expected/$name"; then
      fail "export's $name differs from the command line's"
    fi
  done < <(cd "$1" && find . -type f -print0 | sort -z)
  local cli_count
  cli_count=$(find "$expected" -type f | wc -l)
  if [[ $3 == all && $written != "$cli_count" ]]; then
    fail "export all wrote $written files, the command line $cli_count"
  fi
  if [[ $3 == part && $written == 0 ]]; then fail "export selected wrote nothing"; fi
  if [[ $3 == all ]]; then
    diff <(grep -v '"source"' "$1"/*.json 2>/dev/null) <(grep -v '"source"' "$expected"/*.json 2>/dev/null) \
      >/dev/null || fail "export all's metadata differs from the command line's"
  fi
}
# The program's stderr, without the messages of a desktop without its services and
# those of the folder chooser's own name completion.
stderr_faults() {
  grep -E 'CRITICAL|WARNING|Warning|assert|rror' "$1" |
    grep -vE 'dconf|dbus|gtk_tree_model_get_iter_first|Unable to acquire session bus|AT-SPI' | sort | uniq -c | head -5
}
# Quits with Ctrl+Q and checks the program ends by itself, well, and leaves no temporary file.
quit_and_check() {
  # A menu left open would take the keys.
  xdotool mousemove 700 300 key Escape
  sleep 0.2
  xdotool key ctrl+q
  local deadline=$(($(now_ms) + 15000))
  while kill -0 "$pid" 2>/dev/null && (($(now_ms) < deadline)); do sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "still running 15 s after Ctrl+Q (hang)"
    [[ -n $shots ]] && import -window root "$shots/$base-hang.png" 2>/dev/null
    answer_boxes "Ctrl+Q"
    kill -9 "$pid"
  fi
  wait "$pid"
  local status=$?
  ((status == 0)) || fail "exit status $status"
  local faults
  faults=$(stderr_faults "$log")
  [[ -z $faults ]] || fail "stderr: $(echo "$faults" | tr '\n' ';')"
  local left
  # The sound server's client keeps its folder there when the desktop gives it none.
  left=$(ls -A "$work/tmp" | grep -v '^pulse-')
  [[ -z $left ]] || fail "left in the temporary folder: $(echo "$left" | tr '\n' ' ')"
  rm -rf "${work:?}/tmp"/* "${work:?}/tmp"/.[!.]* 2>/dev/null
}

# The member list: rows of this height from this height in the window, as many as show.
readonly row_height=38 list_top=119 list_bottom=651
# Clicks the row of member index $1 (from 0), the list scrolled to its top or its end.
click_row() {
  local visible=$(((list_bottom - list_top) / row_height)) count=${#kinds[@]} y
  xdotool mousemove 240 300
  if (($1 < visible)); then
    xdotool click --repeat 60 4
    y=$((list_top + $1 * row_height + row_height / 2))
  elif ((count - $1 <= visible)); then
    xdotool click --repeat 60 5
    y=$((list_bottom - (count - $1) * row_height + row_height / 2))
  else
    note "member $(($1 + 1)) is out of reach of the walk"
    return 1
  fi
  sleep 0.3
  xdotool mousemove 240 "$y" click 1
  sleep 0.3
}
# Steps with Down through the members of these indices, the first on show.
walk() {
  local n i took
  for ((n = 0; n < $#; ++n)); do
    i=${*:n+1:1}
    if ((n > 0)); then
      took=$(key_and_wait Down)
      ((took > slowest)) && slowest=$took slowest_at=$((i + 1))
      ((took >= 5000)) && note "member $((i + 1)) (${kinds[i]}): no change on show 5 s after Down"
    fi
    case ${kinds[i]} in
      sound)
        took=$(key_and_wait p)
        note "member $((i + 1)) sound: Play changed the window after $took ms"
        sleep 1
        [[ -n $shots ]] && import -window "$main" "$shots/$base-$((i + 1))-playing.png"
        xdotool key p
        sleep 0.3
        ;;
      filmloop) sleep 1.2 ;;
    esac
    [[ -n $shots ]] && import -window "$main" "$shots/$base-$((i + 1))-${kinds[i]}.png"
    answer_boxes "member $((i + 1)) (${kinds[i]})"
    kill -0 "$pid" 2>/dev/null || { fail "died at member $((i + 1)) (${kinds[i]})"; return 1; }
  done
}

mkdir -p "$work/home" "$work/tmp"
total_members=0
while IFS= read -r -d '' file; do
  name=$(basename "$file")
  base=$(echo "${file#"$work"/files/}" | tr '/ ' '__')
  rm -f "$work/MIVO.INI"
  listing=$("$cli" list --kind all "$file" 2>&1)
  mapfile -t kinds < <(echo "$listing" | sed -nE 's/^ +[0-9]+ +[0-9]+-[0-9]+ +([a-z]+).*/\1/p')
  # Bitmaps that cannot be shown are listed, greyed, and passed over by stepping.
  shown_bitmaps=$("$cli" list --all "$file" 2>/dev/null | grep -cE '^ +[0-9]+ +[0-9]+-[0-9]+ ')
  convert_with_cli "$file"
  log=$work/stderr-$base
  failed=0 boxes=0
  start=$(now_ms)
  run_env "$viewer" "$file" 2>"$log" &
  pid=$!
  if ! grep -qE ': [1-9][0-9]* members?$' <<<"$listing"; then
    echo "$file: not read by mivo-cli ($(echo "$listing" | tail -1 | sed 's/.*: //'))"
    # It is refused with a message naming it, and the program goes on.
    sleep 2
    main=none
    shown=$(other_windows)
    [[ -n $shown ]] || fail "no message for a file that cannot be read"
    [[ -n $shots ]] && import -window root "$shots/$base-refused.png" 2>/dev/null
    xdotool key Return
    main=$(wait_window "Untitled - MIVO" 5) || fail "no empty window after the message"
    quit_and_check
    ((failed)) && failures=$((failures + 1))
    continue
  fi
  echo "$file: ${#kinds[@]} members (${kinds[*]})"
  if ! main=$(wait_window "$name - MIVO" 20); then
    fail "no window within 20 s"
    answer_boxes "opening"
    kill -9 "$pid" 2>/dev/null
    wait "$pid"
    failures=$((failures + 1))
    continue
  fi
  note "window after $(($(now_ms) - start)) ms"
  sleep 0.5
  answer_boxes "opening"
  main_size
  # Stepping goes from picture to picture, and from member to member of the other
  # kinds: the pictures from the first (a click on the picture gives it the keys), then
  # the others from the first (a click on one of their rows).
  bitmaps=() others=()
  for ((i = 0; i < ${#kinds[@]}; ++i)); do
    if [[ ${kinds[i]} == bitmap ]]; then bitmaps+=("$i"); else others+=("$i"); fi
  done
  bitmaps=("${bitmaps[@]:0:shown_bitmaps}")
  slowest=0 slowest_at=0
  if ((${#bitmaps[@]} > 0)); then
    xdotool mousemove 700 300 click 1
    sleep 0.3
    xdotool key Home
    walk "${bitmaps[@]}"
  fi
  if ((${#others[@]} > 0)) && kill -0 "$pid" 2>/dev/null; then
    click_row "${others[-1]}" && { xdotool key Home; walk "${others[@]}"; }
  fi
  total_members=$((total_members + ${#kinds[@]}))
  note "slowest step: $slowest ms (to member $slowest_at)"
  if kill -0 "$pid" 2>/dev/null; then
    # Export All, then the first two rows through Export Selected.
    rm -rf "$work/all" "$work/part"
    mkdir -p "$work/all" "$work/part"
    xdotool mousemove 240 400 key ctrl+shift+e
    choose_folder "Export All Members To" "$work/all" && wait_export
    answer_boxes "Export All"
    same_as_cli "$work/all" "$file" all
    xdotool mousemove 240 128 click 1
    sleep 0.2
    xdotool key shift+Down
    sleep 0.2
    xdotool mousemove 19 12 click 1
    sleep 0.5
    xdotool mousemove 88 237 click 1
    choose_folder "Export Selected Members To" "$work/part" && wait_export
    answer_boxes "Export Selected"
    same_as_cli "$work/part" "$file" part
    quit_and_check
  else
    wait "$pid"
    fail "exit status $? during the walk"
  fi
  ((failed)) && failures=$((failures + 1))
done < <(find "$work/files" -type f ! -name 'LICENSE*' ! -name 'README*' ! -name '*.txt' -print0 | sort -z)
echo "$total_members members walked"

# The folders in the side panel, stepped through with Ctrl+Page Down.
echo "Open Folder: $work/files"
base=folder failed=0 log=$work/stderr-folder
rm -f "$work/MIVO.INI"
# Started on a file, so that the folder dialog starts in a folder.
first=$(find "$work/files" -type f -iname '*.dir' | sort | head -1)
run_env "$viewer" "$first" 2>"$log" &
pid=$!
main=$(wait_window "$(basename "$first") - MIVO" 20) || fail "no window for $first"
main_size
xdotool mousemove 19 12 click 1
sleep 0.5
xdotool mousemove 75 87 click 1
choose_folder "Open Folder" "$work/files"
sleep 2
[[ -n $shots ]] && import -window root "$shots/folder-panel.png"
answer_boxes "Open Folder"
xdotool mousemove 700 300
steps=$(find "$work/files" -type f ! -name 'LICENSE*' ! -name 'README*' ! -name '*.txt' | wc -l)
slowest=0
for ((i = 1; i <= steps; ++i)); do
  took=$(key_and_wait ctrl+Next)
  ((took > slowest)) && slowest=$took
  ((took > 500)) && note "Ctrl+Page Down $i took $took ms"
  [[ -n $shots ]] && import -window root "$shots/folder-$i.png"
  answer_boxes "Ctrl+Page Down $i"
  kill -0 "$pid" 2>/dev/null || { fail "died at Ctrl+Page Down $i"; break; }
done
note "slowest Ctrl+Page Down: $slowest ms"
kill -0 "$pid" 2>/dev/null && quit_and_check
((failed)) && failures=$((failures + 1))
echo "$failures failed"
exit $((failures > 0))
EOF
chmod +x "$work/walk.sh"
xvfb-run -a -s "-screen 0 1280x900x24" "$work/walk.sh" "$work" "$viewer" "$cli" "$shots"
