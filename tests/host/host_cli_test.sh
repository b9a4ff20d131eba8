#!/usr/bin/env bash
# Runs the host program as a user does, one named case per function, and
# checks the bytes of its output, its messages and its exit status.
#
# Environment: HOST (the program), WORK (a scratch directory of this test's
# own), EMULATOR (wine-run for a Windows build, empty natively), SOURCE (the
# source tree, for the documentation checks) and BUILD (the build tree, for
# the install check).
set -u
: "${HOST:?}" "${WORK:?}"
emulator=${EMULATOR:-}
wine=false
[[ -n $emulator ]] && wine=true
bin_dir=$(dirname "$HOST")
if $wine; then plugin_name=tidewick.dll; else plugin_name=libtidewick.so; fi
# Who the module's messages name: the DLL's message boxes carry its file
# name; the native module's console messages name the command.
if $wine; then module_says=tidewick.dll; else module_says=tidewick; fi
# Natively the locale decides whether the text rules count UTF-8 cells or
# bytes: the cases count bytes unless they say otherwise. (Under Wine the
# emulator script sets the locale its code pages need.)
$wine || export LC_ALL=C

# --- helpers; every case runs in its own directory $dir ---------------------

# tw ARGS...: runs the host with the case's configuration directory, standard
# input from $stdin (default: nothing), output into $dir/out and $dir/err.
tw() {
  $emulator "$HOST" --config-dir "$dir/config" "$@" <"${stdin:-/dev/null}" >"$dir/out" 2>"$dir/err"
  rc=$?
}

fail() { printf '  %s\n' "$*" >>"$dir/problems"; }

# A byte string written with printf escapes, made visible for a message.
visible() { od -An -c | tr -s ' \n' ' '; }

status_is() { [[ $rc == "$1" ]] || fail "exit status $rc, expected $1 (stderr: $(<"$dir/err"))"; }

# out_is FORMAT: standard output is exactly the bytes printf FORMAT gives.
out_is() { bytes_are "$dir/out" "$1" "output"; }
file_is() { bytes_are "$1" "$2" "$1"; }
bytes_are() {
  printf "$2" >"$dir/expected"
  cmp -s "$1" "$dir/expected" ||
    fail "$3 is [$(visible <"$1")], expected [$(visible <"$dir/expected")]"
}

has() {
  local content
  content=$(cat "$1" && printf x)  # keeps the final line breaks
  [[ ${content%x} == *"$2"* ]] || fail "$3 lacks [$2]: [${content%x}]"
}
out_has() { has "$dir/out" "$1" "output"; }
err_has() { has "$dir/err" "$1" "standard error"; }
err_empty() { [[ ! -s $dir/err ]] || fail "standard error is not empty: [$(<"$dir/err")]"; }
absent() { [[ ! -e $1 && ! -L $1 ]] || fail "$1 exists"; }

# nobody_can_run CASE: sets as_nobody, a command prefix that runs as nobody
# (under setpriv, where the test runs as root); false with a note where that
# cannot be, and the case is skipped.
nobody_can_run() {
  if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null; then
    echo "note: $1 skipped: it needs root and setpriv"
    return 1
  fi
  as_nobody=(env TMPDIR="$dir/tmp" setpriv --reuid=65534 --regid=65534 --clear-groups)
  if ! "${as_nobody[@]}" test -x "$HOST" -a -r "$bin_dir/$plugin_name" -a -x "$dir"; then
    echo "note: $1 skipped: nobody cannot reach the build tree"
    return 1
  fi
}

usage_error() {  # usage_error MESSAGE ARGS...: exit 64 with the message and the hint
  local message=$1; shift
  tw "$@"
  status_is 64
  err_has "tidewick: $message"
  err_has "Try 'tidewick --help'."
}

settings() { mkdir -p "$dir/config" && printf "[Settings]\r\n$1" >"$dir/config/tidewick.ini"; }

fox_crlf='The quick brown fox \r\njumps over the lazy dog'
fox_crlf_result='The quick \r\nbrown fox \r\njumps \r\nover the \r\nlazy dog\r\n'
fox_lf='The quick brown fox \njumps over the lazy dog\n'
fox_lf_result='The quick \nbrown fox \njumps \nover the \nlazy dog\n'
# The native host gives every text the text rules, its line ends as its
# first; the Windows host the mail program's, an LF text's line ends
# changed on the way.
if $wine; then
  fox_lf_text_rules_result=$fox_lf_result
  fox_crlf_text_result=$fox_crlf_result
else
  fox_lf_text_rules_result='The quick\nbrown fox\njumps over\nthe lazy\ndog\n'
  fox_crlf_text_result='The quick\r\nbrown fox\r\njumps over\r\nthe lazy\r\ndog'
fi

# --- cases run natively and under Wine ----------------------------------------

case_help_in_every_form() {
  local form
  for form in "--help" "-h" "list --help" "run --help" "help run" "run -h 2"; do
    tw $form
    status_is 0
    out_has "usage: tidewick"
  done
  tw run --help
  out_has "usage: tidewick run [OPTION]... TRANSLATOR [INPUT [OUTPUT]]"
  out_has "--mail-rules"
}

case_version_names_module_and_versions() {
  local version=1.1.0 form
  $wine && version=1.1.0.0
  for form in "--version" "-V" "list -V"; do
    tw $form
    status_is 0
    out_has "tidewick 1.1"
    out_has "$plugin_name"
    out_has "interface version: 3"
    out_has "module version: $version"
  done
}

case_list_shows_id_short_name_and_name() {
  tw list
  status_is 0
  out_has $'1\treformat-paragraph\tReformat Paragraph...\n2\tleft-align\tLeft Align\n'
  out_has $'\n14\tnumber-lines\tNumber Lines\n'
}

case_crlf_text_keeps_its_line_ends() {
  settings 'RightMargin=10\r\n'
  printf "$fox_crlf" >"$dir/fox.txt"
  local name
  for name in 2 "Left Align" left-align LEFT-ALIGN "left align" Left-Align; do
    tw run "$name" "$dir/fox.txt"
    status_is 0
    out_is "$fox_crlf_text_result"
  done
  stdin=$dir/fox.txt tw run left-align -
  out_is "$fox_crlf_text_result"
  tw run left-align "$dir/fox.txt" "$dir/out.txt"
  status_is 0
  out_is ''
  file_is "$dir/out.txt" "$fox_crlf_text_result"
  local option
  for option in --mail-rules --crlf; do
    tw run left-align "$dir/fox.txt" $option
    status_is 0
    out_is "$fox_crlf_result"
  done
}

case_lf_text_round_trip() {
  settings 'RightMargin=10\r\n'
  printf "$fox_lf" >"$dir/fox.txt"
  tw run 2 "$dir/fox.txt"
  status_is 0
  out_is "$fox_lf_text_rules_result"
  tw run 2 "$dir/fox.txt" --mail-rules
  out_is "$fox_crlf_result"
  tw run 2 "$dir/fox.txt" --crlf
  out_is "$fox_crlf_result"
  printf 'Hallo J\303\274rgen,   \nGr\303\274\303\237e   \n' >"$dir/mail.txt"
  stdin=$dir/mail.txt tw run trim-trailing-spaces -
  status_is 0
  if $wine; then
    out_is 'Hallo J\303\274rgen,\nGr\303\274\303\237e\n\n'
  else
    out_is 'Hallo J\303\274rgen,\nGr\303\274\303\237e\n'
  fi
}

case_missing_input_reads_standard_input() {
  settings 'RightMargin=10\r\n'
  printf "$fox_lf" >"$dir/fox.txt"
  stdin=$dir/fox.txt tw run left-align
  status_is 0
  out_is "$fox_lf_text_rules_result"
  printf "$fox_crlf" >"$dir/fox-crlf.txt"
  stdin=$dir/fox-crlf.txt tw run left-align
  status_is 0
  out_is "$fox_crlf_text_result"
}

case_mixed_line_ends() {
  # Natively LF and CR LF both end a line. The Windows host hands a text
  # with a CR to the module as it is: the LF alone is one more byte of the
  # line there, and its CR LF result comes back as it is.
  printf 'x\r\ny\nz' >"$dir/mixed.txt"
  tw run 2 "$dir/mixed.txt"
  status_is 0
  if $wine; then out_is 'xy\r\nz\r\n'; else out_is 'x y z'; fi
  printf 'y\nz' >"$dir/unix.txt"
  tw run 2 "$dir/unix.txt"
  if $wine; then out_is 'yz\n'; else out_is 'y z'; fi
}

case_missing_input_is_an_error_and_creates_nothing() {
  tw run 2 "$dir/missing.txt"
  status_is 5
  err_has "tidewick: $dir/missing.txt: No such file or directory"
  out_is ''
  absent "$dir/missing.txt"
}

case_empty_input_and_empty_result() {
  : >"$dir/empty.txt"
  tw run oem-to-ansi "$dir/empty.txt"
  status_is 0
  out_is ''
  err_empty
  tw run trim-trailing-spaces -
  status_is 0
  if $wine; then out_is '\n'; else out_is ''; fi  # the text rules: no line, no line end
  printf 'old' >"$dir/result.txt"
  tw run fill-paragraph "$dir/empty.txt" "$dir/result.txt"
  status_is 0
  file_is "$dir/result.txt" ''
}

case_parallel_standard_input_runs_never_mix() {
  local runs=40 k
  $wine && runs=8
  for ((k = 0; k < runs; k++)); do
    printf 'message %d\nof run %d\n' "$k" "$k" >"$dir/in$k"
    $emulator "$HOST" --config-dir "$dir/config" run oem-to-ansi - <"$dir/in$k" >"$dir/out$k" 2>"$dir/err$k" &
  done
  wait
  for ((k = 0; k < runs; k++)); do
    cmp -s "$dir/in$k" "$dir/out$k" || fail "run $k gave [$(visible <"$dir/out$k")] ($(<"$dir/err$k"))"
  done
}

case_options_anywhere() {
  settings 'RightMargin=10\r\n'
  printf "$fox_crlf" >"$dir/fox.txt"
  printf "$fox_crlf" >"$dir/--odd"
  local plugin=$bin_dir/$plugin_name
  $emulator "$HOST" run 2 "$dir/fox.txt" --config-dir="$dir/config" --plugin "$plugin" >"$dir/out" 2>"$dir/err"
  rc=$?
  status_is 0
  out_is "$fox_crlf_text_result"
  tw --plugin="$plugin" run 2 -- "$dir/--odd" -
  status_is 0
  out_is "$fox_crlf_text_result"
  cd "$dir"  # each case runs in a subshell of its own
  tw run 2 -- --odd "$dir/odd.out"
  status_is 0
  file_is "$dir/odd.out" "$fox_crlf_text_result"
  tw run 2 "$dir/fox.txt" -
  out_is "$fox_crlf_text_result"
  absent "$dir/-"
}

case_plugin_path_relative_to_working_directory() {
  cd "$bin_dir"
  tw --plugin "$plugin_name" list
  status_is 0
  out_has $'2\tleft-align\tLeft Align'
  tw --plugin "$dir/none.$plugin_name" list
  status_is 69
  err_has "cannot use the plug-in"
}

case_usage_errors() {
  printf 'x' >"$dir/in.txt"
  usage_error "no command given"
  usage_error "run takes TRANSLATOR [INPUT [OUTPUT]]" run
  usage_error "run takes TRANSLATOR [INPUT [OUTPUT]]; unexpected 'c'" run 2 a b c
  usage_error "unrecognized option '--frobnicate'" --frobnicate list
  usage_error "unrecognized option '--verison'; did you mean '--version'?" --verison
  usage_error "invalid option -- 'x'" -x list
  usage_error "option '--help' takes no value" --help=yes
  usage_error "option '--plugin' needs a value (PATH)" run 2 "$dir/in.txt" --plugin
  usage_error "unknown command 'lst'; did you mean 'list'?" lst
  usage_error "unknown command 'nosuch'" help nosuch
  usage_error "option '--mail-rules' does not apply to 'list'" list --mail-rules
  usage_error "option '--mail-rules' does not apply to 'list'" list --crlf
  usage_error "no translator called 'lft-align'; did you mean 'left-align'?" run lft-align "$dir/in.txt"
  usage_error "no translator called 'trim'; did you mean 'trim-trailing-spaces'?" run trim "$dir/in.txt"
  usage_error "no translator called 'Bullets'; did you mean 'insert-bullets'?" run Bullets "$dir/in.txt"
  usage_error "no translator called 'align' (see 'tidewick list')" run align "$dir/in.txt"
  usage_error "no translator called 'nosuch' (see 'tidewick list')" run nosuch "$dir/in.txt"
  usage_error "option '--number' does not apply to 'Left Align'" run 2 "$dir/in.txt" --number 4
  usage_error "option '--left-margin' does not apply to 'Tabs to Spaces'" run 6 "$dir/in.txt" --left-margin=3
  usage_error "option '--show' does not apply to 'run'" run 1 "$dir/in.txt" --show
  usage_error "invalid value 'middle' for '--align': left, right or center" run 1 "$dir/in.txt" --align middle
  usage_error "invalid value 'utf8' for '--encoding': utf-8 or bytes; did you mean 'utf-8'?" run 2 "$dir/in.txt" --encoding utf8
  usage_error "option '--encoding' does not apply to 'list'" list --encoding=bytes
  usage_error "options '--hanging-indent' and '--no-hanging-indent' exclude each other" \
    run 1 "$dir/in.txt" --hanging-indent 3 --no-hanging-indent
  out_is ''
}

case_output_errors_name_the_file_and_reason() {
  printf "$fox_crlf" >"$dir/fox.txt"
  tw run 2 "$dir/fox.txt" "$dir/no/out.txt"
  status_is 74
  err_has "tidewick: $dir/no/out.txt: No such file or directory"
  absent "$dir/no"
  $emulator "$HOST" --config-dir "$dir/config" run 2 "$dir/fox.txt" >/dev/full 2>"$dir/err"
  rc=$?
  status_is 74
  err_has "tidewick: standard output: No space left on device"
  tw run 2 "$dir/fox.txt" /dev/full
  status_is 74
  err_has "tidewick: /dev/full: No space left on device"
}

# A file given as standard input is read where the shell left it: from its
# start when nothing was read yet, else from there on.
case_standard_input_file_read_from_where_it_stands() {
  printf 'first  \r\nsecond  \r\n' >"$dir/in.txt"
  stdin=$dir/in.txt tw run trim-trailing-spaces --mail-rules
  status_is 0
  out_is 'first\r\nsecond\r\n\r\n'
  { read -r _ && $emulator "$HOST" --config-dir "$dir/config" run trim-trailing-spaces --mail-rules >"$dir/out" 2>"$dir/err"; } \
    <"$dir/in.txt"
  rc=$?
  status_is 0
  out_is 'second\r\n\r\n'
}

# No new file left beside a destination in $dir.
no_new_files_beside() {
  local left
  left=$(ls -A "$dir" | grep -F '.tidewick-')
  [[ -z $left ]] || fail "left beside the destination: $left"
}

# A named result replaces its destination only when the translation
# succeeded; until then the old file stays exactly as it was.
case_destination_kept_until_success() {
  printf 'a\r\nb' >"$dir/in.txt"
  printf 'old result' >"$dir/out.txt"
  local outcome status
  while read -r outcome status; do  # cancelled in the dialog; refused before it
    tw run add-indents "$dir/in.txt" "$dir/out.txt" "$outcome"
    status_is "$status"
    file_is "$dir/out.txt" 'old result'
  done <<'ROWS'
--cancel 11
--number=301 64
ROWS
  tw run add-indents "$dir/in.txt" "$dir/out.txt" --number 2
  status_is 0
  file_is "$dir/out.txt" '  a\r\n  b'
  # The input and the output may be one file.
  tw run add-indents "$dir/out.txt" "$dir/out.txt" --number 1
  status_is 0
  file_is "$dir/out.txt" '   a\r\n   b'
  tw run add-indents "$dir/in.txt" "$dir/new.txt" --number 1
  status_is 0
  file_is "$dir/new.txt" ' a\r\n b'
  no_new_files_beside
}

# What is not a plain file of its own is written in place: a device stays
# a device.
case_devices_are_written_in_place() {
  printf "$fox_crlf" >"$dir/fox.txt"
  tw run 2 "$dir/fox.txt" /dev/null
  status_is 0
  [[ -c /dev/null ]] || fail "/dev/null is no longer a device"
  ls -A /dev | grep -F '.tidewick-' && fail "a new file was left in /dev"
}

case_mode_and_links_of_the_destination() {
  printf 'a\r\nb' >"$dir/in.txt"
  local trimmed='a\r\nb'  # the mail program's rules add a line end
  $wine && trimmed="$trimmed"
  printf 'old' >"$dir/out.txt"
  chmod 640 "$dir/out.txt"
  tw run trim-trailing-spaces "$dir/in.txt" "$dir/out.txt"
  status_is 0
  file_is "$dir/out.txt" "$trimmed"
  [[ $(stat -c %a "$dir/out.txt") == 640 ]] || fail "mode $(stat -c %a "$dir/out.txt"), expected 640"
  # A new destination gets what a new file gets.
  (umask 027 && $emulator "$HOST" --config-dir "$dir/config" run 8 "$dir/in.txt" "$dir/new.txt" 2>"$dir/err")
  [[ $(stat -c %a "$dir/new.txt") == 640 ]] || fail "new file's mode $(stat -c %a "$dir/new.txt"), expected 640"
  # A symbolic link is written through to its file, which need not exist.
  mkdir "$dir/real"
  printf 'old' >"$dir/real/target.txt"
  ln -s real/target.txt "$dir/link.txt"
  ln -s real/absent.txt "$dir/dangling.txt"
  tw run 8 "$dir/in.txt" "$dir/link.txt"
  status_is 0
  [[ -L $dir/link.txt ]] || fail "the link was replaced"
  file_is "$dir/real/target.txt" "$trimmed"
  tw run 8 "$dir/in.txt" "$dir/dangling.txt"
  status_is 0
  [[ -L $dir/dangling.txt ]] || fail "the dangling link was replaced"
  file_is "$dir/real/absent.txt" "$trimmed"
  # A file with a second hard link is written in place: both names see it.
  printf 'old' >"$dir/one.txt"
  ln "$dir/one.txt" "$dir/two.txt"
  tw run 8 "$dir/in.txt" "$dir/one.txt"
  status_is 0
  file_is "$dir/two.txt" "$trimmed"
  [[ $(stat -c %h "$dir/one.txt") == 2 ]] || fail "the hard link was broken"
  no_new_files_beside
  [[ -z $(ls -A "$dir/real" | grep -F '.tidewick-') ]] || fail "a new file was left beside the link's target"
}

# An endless input of NUL bytes ends the run at once (the harness's
# timeout bounds a hang), named or as standard input.
case_endless_nul_input_ends_at_once() {
  tw run trim-trailing-spaces /dev/zero
  status_is 65
  err_has "tidewick: /dev/zero: a NUL byte at offset 0"
  stdin=/dev/zero tw run trim-trailing-spaces
  status_is 65
  out_is ''
}

# Interrupted while the module waits on the terminal, with the new file
# beside the destination made: nothing stays, the old file is intact.
case_interrupt_leaves_the_destination_and_no_new_file() {
  local here pid host="" waited=0
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  printf 'a\r\nb\r\n' >"$dir/in.txt"
  printf 'old' >"$dir/out.txt"
  env --default-signal=INT python3 "$here/on_terminal.py" '' "$HOST" --config-dir "$dir/config" \
    run add-indents "$dir/in.txt" "$dir/out.txt" >"$dir/out" 2>&1 &
  pid=$!
  until [[ -n $host ]] && ls -A "$dir" | grep -qF '.tidewick-' || ((waited++ > 3000)); do
    sleep 0.01
    host=$(pgrep -P "$pid")
  done
  [[ -n $host ]] || fail "the host did not start"
  ls -A "$dir" | grep -qF '.tidewick-' || fail "no new file appeared beside the destination"
  kill -INT "$host"
  wait "$pid"
  rc=$?
  : >"$dir/err"
  status_is 254  # on_terminal.py's status for a command that SIGINT ended (-2)
  file_is "$dir/out.txt" 'old'
  no_new_files_beside
}

case_warnings_leave_the_result_unchanged() {
  settings 'RightMargin=12abc\r\n'
  printf "$fox_lf" >"$dir/fox.txt"
  tw run 2 "$dir/fox.txt"
  status_is 0
  # The native module reports what it found; the DLL has no way to.
  if ! $wine; then
    err_has "warning: $dir/config"
    err_has "tidewick.ini: RightMargin=12abc does not read as an integer; the module takes 12"
  fi
  if $wine; then
    out_is 'The quick \nbrown fox \njumps over \nthe lazy dog\n'
  else
    out_is 'The quick\nbrown fox\njumps over\nthe lazy dog\n'
  fi

  settings 'LeftMargin=80\r\n'
  tw run 2 "$dir/fox.txt"
  status_is 0
  $wine || err_has "tidewick.ini: RightMargin 78 is not greater than LeftMargin 80; the module uses LeftMargin 0, RightMargin 78 and HangingIndent 0 for this run"
  out_is 'The quick brown fox jumps over the lazy dog\n'
}

# A NUL byte makes the input no text: the run ends there with 65, a named
# output keeps its content and standard output gets nothing.
case_nul_byte_is_refused() {
  printf 'ab\0cd\n' >"$dir/with-zero.txt"
  printf 'old' >"$dir/kept.txt"
  tw run 2 "$dir/with-zero.txt" "$dir/kept.txt"
  status_is 65
  err_has "tidewick: $dir/with-zero.txt: a NUL byte at offset 2: not a text file; nothing written"
  file_is "$dir/kept.txt" 'old'
  no_new_files_beside
  printf 'h\0i\0\n\0' >"$dir/utf16.txt"
  stdin=$dir/utf16.txt tw run trim-trailing-spaces
  status_is 65
  err_has "tidewick: standard input: a NUL byte at offset 1: not a text file; nothing written"
  out_is ''
}

# A large result keeps the host writing after the reader is gone.
big_input() { head -c 1000000 /dev/zero | tr '\0' 'a' >"$dir/big.txt"; }

# The host ends quietly, as a filter that SIGPIPE ends (on Windows, whose C
# library calls the pipe's end an invalid argument, too); its temporary
# files: natively here, under Wine in the check after all cases.
case_closed_pipe_ends_quietly_and_cleans_up() {
  big_input
  mkdir -p "$dir/tmp"
  TMPDIR=$dir/tmp $emulator "$HOST" --config-dir "$dir/config" run oem-to-ansi "$dir/big.txt" 2>"$dir/err" |
    head -c 10 >"$dir/out"
  rc=${PIPESTATUS[0]}
  out_is 'aaaaaaaaaa'
  status_is 141
  err_empty
  if ! $wine; then
    [[ -z $(ls -A "$dir/tmp") ]] || fail "left behind: $(ls -A "$dir/tmp")"
    # The same for a CR LF text.
    yes 'some text  ' | head -n 100000 | sed 's/$/\r/' >"$dir/big-crlf.txt"
    TMPDIR=$dir/tmp "$HOST" --config-dir "$dir/config" run trim-trailing-spaces "$dir/big-crlf.txt" 2>"$dir/err" |
      head -c 10 >/dev/null
    rc=${PIPESTATUS[0]}
    status_is 141
    err_empty
    [[ -z $(ls -A "$dir/tmp") ]] || fail "left behind: $(ls -A "$dir/tmp")"
  fi
}

# --- native only ----------------------------------------------------------------

# A CR LF text under the text rules: no run adds a line, and blank lines
# take no indent or bullet.
case_crlf_runs_add_no_line() {
  printf 'one  \r\ntwo \t\r\nthree\r\n' >"$dir/win.txt"
  local k
  for k in 1 2 3; do
    tw run trim-trailing-spaces "$dir/win.txt" "$dir/win.txt"
    status_is 0
  done
  file_is "$dir/win.txt" 'one\r\ntwo\r\nthree\r\n'
  printf 'one\r\ntwo\r\n' >"$dir/two.txt"
  stdin=$dir/two.txt tw run number-lines --number 1
  status_is 0
  out_is '1. one\r\n2. two\r\n'
  printf 'a\r\n\r\n \t\r\nb\n' >"$dir/blank.txt"
  tw run add-indents "$dir/blank.txt" --number 2
  out_is '  a\r\n\r\n \t\r\n  b\r\n'
  tw run insert-bullets "$dir/blank.txt" --encoding=bytes
  out_is '\225   a\r\n\r\n \t\r\n\225   b\r\n'
}

# The reply of the manual page's example, reflowed under the text rules.
case_text_rules_reflow_a_reply() {
  printf '%s\n' 'Marta Kowalczyk wrote:' '> Hi Jonas,' '> could you send me the' '> report before Friday? The' \
    '> numbers are on the wiki.' '' 'Hi Marta,' 'I read it this morning and' 'put the final draft here:' \
    'https://wiki.example.org/reports/2026/q4/final-draft-v3.pdf' 'Thanks for waiting.' '' '-- ' 'Jonas Berg' \
    >"$dir/reply.txt"
  tw run reformat-paragraph "$dir/reply.txt" --right-margin 40
  status_is 0
  err_empty
  out_is 'Marta Kowalczyk wrote:\n> Hi Jonas, could you send me the report\n> before Friday? The numbers are on the\n> wiki.\n\nHi Marta, I read it this morning and put\nthe final draft here:\nhttps://wiki.example.org/reports/2026/q4/final-draft-v3.pdf\nThanks for waiting.\n\n-- \nJonas Berg\n'
  stdin=$dir/reply.txt tw run number-lines --number 1
  status_is 0
  out_has $'1. Marta Kowalczyk wrote:\n2. > Hi Jonas,\n'
  out_has $'\n14. Jonas Berg\n'
  printf '\tx\ty\n' >"$dir/tabs.txt"
  stdin=$dir/tabs.txt tw run tabs-to-spaces --number 4
  status_is 0
  out_is '    x   y\n'
}

# Chinese and Japanese wrap where Unicode allows in a UTF-8 locale, a
# hard-wrapped paragraph joins without spaces, and a second run changes
# nothing; counting bytes, such a line has no place to break.
case_chinese_and_japanese_wrap() {
  printf '%s\n' '吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。' >"$dir/ja.txt"
  LC_ALL=C.UTF-8 tw run left-align "$dir/ja.txt" -w 20
  status_is 0
  err_empty
  out_is '吾輩は猫である。名前\nはまだ無い。どこで生\nれたかとんと見当がつ\nかぬ。\n'
  printf '%s\n' '吾輩は猫である。名前' 'はまだ無い。どこで生' 'れたかとんと見当がつ' 'かぬ。' >"$dir/wrapped.txt"
  LC_ALL=C.UTF-8 tw run left-align "$dir/wrapped.txt" "$dir/wrapped.txt" -w 20
  status_is 0
  file_is "$dir/wrapped.txt" '吾輩は猫である。名前\nはまだ無い。どこで生\nれたかとんと見当がつ\nかぬ。\n'
  LC_ALL=C.UTF-8 tw run left-align "$dir/wrapped.txt" -w 78
  out_is '吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。\n'
  printf '%s\r\n' '> 我读了《红楼梦》这本书，觉得非常有意思。' >"$dir/zh.txt"
  stdin=$dir/zh.txt LC_ALL=C.UTF-8 tw run left-align -w 16
  status_is 0
  out_is '> 我读了《红楼\r\n> 梦》这本书，觉\r\n> 得非常有意思。\r\n'
  LC_ALL=C tw run left-align "$dir/ja.txt" -w 20
  status_is 0
  out_is '吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。\n'
}

# How the text rules count columns: the locale's character set, or
# --encoding; bytes under --mail-rules or with another locale.
case_utf8_mode_follows_the_locale_and_the_option() {
  settings 'RightMargin=14\r\n'
  printf 'Za\305\274\303\263\305\202\304\207 g\304\231\305\233l\304\205 ja\305\272\305\204\n' >"$dir/pl.txt"
  local cells='Za\305\274\303\263\305\202\304\207 g\304\231\305\233l\304\205\nja\305\272\305\204\n'
  local bytes='Za\305\274\303\263\305\202\304\207\ng\304\231\305\233l\304\205\nja\305\272\305\204\n'
  local locale option expected
  while read -r locale option expected; do
    [[ $option == - ]] && option=
    LC_ALL=$locale tw run left-align "$dir/pl.txt" $option
    status_is 0
    err_empty
    out_is "${!expected}"
  done <<'ROWS'
C.UTF-8 - cells
C - bytes
POSIX - bytes
C.UTF-8 --encoding=bytes bytes
C --encoding=utf-8 cells
ROWS
  # LANG alone counts, as the C library reads the locale.
  LC_ALL= LC_CTYPE= LANG=C.UTF-8 tw run left-align "$dir/pl.txt"
  out_is "$cells"
  # CR LF input counts cells too; --mail-rules counts bytes, and
  # --encoding=utf-8 says it does not apply.
  printf 'Za\305\274\303\263\305\202\304\207 g\304\231\305\233\r\n' >"$dir/pl-crlf.txt"
  LC_ALL=C.UTF-8 tw run left-align "$dir/pl-crlf.txt"
  status_is 0
  err_empty
  out_is 'Za\305\274\303\263\305\202\304\207 g\304\231\305\233\r\n'
  LC_ALL=C.UTF-8 tw run left-align "$dir/pl-crlf.txt" --mail-rules
  err_empty
  out_is 'Za\305\274\303\263\305\202\304\207 \r\ng\304\231\305\233\r\n'
  LC_ALL=C.UTF-8 tw run left-align "$dir/pl.txt" --mail-rules --encoding=utf-8
  status_is 0
  err_has "tidewick: warning: --encoding=utf-8 does not apply: the mail program's rules count bytes (--mail-rules)"
  out_is 'Za\305\274\303\263\305\202\304\207 \r\ng\304\231\305\233l\304\205 \r\nja\305\272\305\204\r\n'
}

case_utf8_mode_bullets_code_pages_and_invalid_bytes() {
  printf 'a\nb\n' >"$dir/ab.txt"
  LC_ALL=C.UTF-8 tw run insert-bullets "$dir/ab.txt"
  status_is 0
  out_is '\342\200\242   a\n\342\200\242   b\n'
  printf 'caf\202 \311\315\273\n' >"$dir/dos.txt"
  LC_ALL=C.UTF-8 tw run oem-to-ansi "$dir/dos.txt"
  status_is 0
  err_empty
  out_is 'caf\303\251 \342\225\224\342\225\220\342\225\227\n'
  printf 'caf\303\251 \342\200\234ok\342\200\235 \342\202\254\n' >"$dir/utf8.txt"
  LC_ALL=C.UTF-8 tw run ansi-to-oem "$dir/utf8.txt"
  status_is 0
  err_empty
  out_is 'caf\202 "ok" ?\n'
  # Not UTF-8: said once, each byte kept (or '?' in code page 437).
  printf 'caf\351 na\357ve \351t\351\n' >"$dir/latin1.txt"
  LC_ALL=C.UTF-8 tw run trim-trailing-spaces "$dir/latin1.txt"
  status_is 0
  out_is 'caf\351 na\357ve \351t\351\n'
  err_has "tidewick: warning: $dir/latin1.txt: not valid UTF-8; each byte that is not counts one column and is kept as it is"
  [[ $(wc -l <"$dir/err") == 1 ]] || fail "more than one message: $(<"$dir/err")"
  stdin=$dir/latin1.txt LC_ALL=C.UTF-8 tw run ansi-to-oem
  out_is 'caf? na?ve ?t?\n'
  err_has "tidewick: warning: standard input: not valid UTF-8; each byte that is not became '?'"
  LC_ALL=C tw run trim-trailing-spaces "$dir/latin1.txt"
  err_empty
}

case_unreadable_input_names_the_reason() {
  tw run 2 "$dir"
  status_is 5
  err_has "tidewick: $dir: Is a directory"
}

case_temporary_directory_that_cannot_be_used() {
  printf 'a\n' >"$dir/in.txt"
  TMPDIR=$dir/none tw run 2 "$dir/in.txt" "$dir/out.txt"
  status_is 74
  err_has "tidewick: cannot create a temporary directory in $dir/none: No such file or directory"
  absent "$dir/out.txt"
  # Standard output needs none.
  stdin=$dir/in.txt TMPDIR=$dir/none tw run 2
  status_is 0
  out_is 'a\n'
}

# The names an earlier host used: an unseeded rand() and a serial number.
case_planted_links_and_files_are_never_followed() {
  local tmp=$dir/tmp name
  mkdir -p "$tmp"
  printf 'precious' >"$dir/victim"
  for name in tidewick-1804289383-1.in tidewick-1804289383-2.out tidewick-XXXXXX tidewick-input.txt; do
    ln -s "$dir/victim" "$tmp/$name"
  done
  printf 'planted' >"$tmp/tidewick-846930886-2.out"
  printf "$fox_crlf" >"$dir/fox.txt"
  stdin=$dir/fox.txt TMPDIR=$tmp tw run 2 -
  status_is 0
  out_has 'The quick brown fox'
  file_is "$dir/victim" 'precious'
  file_is "$tmp/tidewick-846930886-2.out" 'planted'
  [[ $(ls -A "$tmp" | wc -l) == 5 ]] || fail "the temporary directory holds [$(ls -A "$tmp")]"
  for name in tidewick-1804289383-1.in tidewick-1804289383-2.out tidewick-XXXXXX tidewick-input.txt; do
    [[ $(readlink "$tmp/$name") == "$dir/victim" ]] || fail "$name was replaced"
  done
}

# A target with a second hard link gets the whole result in the private
# directory first; SIGTERM meanwhile leaves both names as they were.
case_interrupted_run_removes_its_temporary_files() {
  mkdir -p "$dir/tmp"
  mkfifo "$dir/fifo"
  exec {hold}<>"$dir/fifo"  # a writer that never ends the text: the host waits on it
  head -c 60000 /dev/zero | tr '\0' 'a' >&$hold  # within a pipe's buffer: written before any reader
  printf 'old' >"$dir/one.txt"
  ln "$dir/one.txt" "$dir/two.txt"
  TMPDIR=$dir/tmp $emulator "$HOST" --config-dir "$dir/config" run oem-to-ansi "$dir/fifo" "$dir/one.txt" \
    2>"$dir/err" &
  local pid=$! waited=0
  until [[ -n $(ls -A "$dir/tmp") ]] || ((waited++ > 3000)); do sleep 0.01; done
  [[ -n $(ls -A "$dir/tmp") ]] || fail "no temporary directory appeared"
  kill -TERM "$pid"
  wait "$pid"
  rc=$?
  exec {hold}>&-
  status_is 143
  [[ -z $(ls -A "$dir/tmp") ]] || fail "left behind: $(ls -A "$dir/tmp"/*)"
  file_is "$dir/one.txt" 'old'
  file_is "$dir/two.txt" 'old'
}

# The Wine prefix the emulator script runs in.
wine_prefix() {
  local prefix
  prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$emulator")
  prefix=${prefix#'${TIDEWICK_WINEPREFIX:-'}
  prefix=${prefix%'}'}
  printf '%s' "${TIDEWICK_WINEPREFIX:-$prefix}"
}

# The temporary directories a run can make: natively in the case's own
# TMPDIR, under Wine in the prefix's TEMP, which the cases share.
temp_dirs() {
  if $wine; then
    find "$(wine_prefix)/drive_c/users" -maxdepth 5 -regextype egrep -regex '.*/tidewick-[0-9a-f]{16}' 2>/dev/null
  else
    find "$dir/tmp" -mindepth 1 -maxdepth 1 2>/dev/null
  fi
}

# interrupt_when FILE ARGS...: runs the host with ARGS until a new temporary
# directory holds FILE, then interrupts it as Ctrl-C does (SIGINT, which
# Wine delivers to the Windows host as Ctrl-C); rc is its exit status and
# the directory must be gone.
interrupt_when() {
  local file=$1 before new="" waited=0 pid
  shift
  before=$(temp_dirs)
  # A shell starts background commands with SIGINT ignored; a terminal's Ctrl-C would not be.
  TMPDIR=$dir/tmp env --default-signal=INT $emulator "$HOST" --config-dir "$dir/config" "$@" \
    >"$dir/out" 2>"$dir/err" &
  pid=$!
  until [[ -n $new ]] || ((waited++ > 3000)); do
    sleep 0.01
    for d in $(temp_dirs); do
      [[ $before == *"$d"* || ! -e $d/$file ]] || new=$d
    done
  done
  [[ -n $new ]] || fail "no temporary directory with $file appeared"
  kill -INT "$pid"
  wait "$pid"
  rc=$?
  [[ -z $new || ! -e $new ]] || fail "left behind: $new"
}

case_interrupt_removes_the_temporary_directory() {
  mkdir -p "$dir/tmp"
  mkfifo "$dir/fifo"
  exec {hold}<>"$dir/fifo"  # a writer that never ends the text: the host waits on it
  printf 'abc' >&$hold
  # Natively only a result that cannot replace its target by rename (a
  # second hard link) goes through the private directory; the Windows host
  # copies what it receives there.
  printf 'old' >"$dir/out.txt"
  ln "$dir/out.txt" "$dir/link.txt"
  if $wine; then file=received.txt; else file=result; fi
  interrupt_when $file run 2 "$dir/fifo" "$dir/out.txt"
  exec {hold}>&-
  status_is 130
  file_is "$dir/out.txt" 'old'
  file_is "$dir/link.txt" 'old'
  if $wine && [[ -n ${DISPLAY:-} ]]; then
    # A prompt waiting for a person, with the copies that an LF text's
    # line ends need on Windows, and the new file beside the destination.
    printf 'a\n' >"$dir/in.txt"
    printf 'old' >"$dir/new.txt"
    interrupt_when output.txt run add-indents "$dir/in.txt" "$dir/new.txt"
    status_is 130
    file_is "$dir/new.txt" 'old'
    no_new_files_beside
  fi
}

# What the user names is opened as open(2) opens it: /dev/stdout and a
# process substitution are the descriptors they stand for, and /dev/fd/N
# of a file deleted meanwhile writes that file, making no new one.
case_descriptors_named_as_files() {
  printf 'a  \nb \n' >"$dir/in.txt"
  "$HOST" --config-dir "$dir/config" run 8 "$dir/in.txt" /dev/stdout 2>"$dir/err" | cat >"$dir/out"
  rc=${PIPESTATUS[0]}
  status_is 0
  out_is 'a\nb\n'
  "$HOST" --config-dir "$dir/config" run 8 "$dir/in.txt" >(cat >"$dir/substituted") 2>"$dir/err"
  rc=$?
  status_is 0
  local waited=0
  until [[ -s $dir/substituted ]] || ((waited++ > 3000)); do sleep 0.01; done
  file_is "$dir/substituted" 'a\nb\n'
  exec {gone}>"$dir/gone.txt"
  rm "$dir/gone.txt"
  tw run 8 "$dir/in.txt" "/dev/fd/$gone"
  status_is 0
  file_is "/proc/$BASHPID/fd/$gone" 'a\nb\n'
  exec {gone}>&-
  [[ -z $(ls -A "$dir" | grep -F 'gone.txt') ]] || fail "made [$(ls -A "$dir" | grep -F 'gone.txt')]"
}

# A file-size limit is a write error like any other: reported, and nothing
# left beside the target or in the private directory.
case_file_size_limit_is_reported() {
  mkdir -p "$dir/tmp"
  head -c 300000 /dev/zero | tr '\0' 'a' >"$dir/big.txt"
  printf 'old' >"$dir/out.txt"
  (ulimit -f 100 && TMPDIR=$dir/tmp "$HOST" --config-dir "$dir/config" run 8 "$dir/big.txt" "$dir/out.txt" \
    >"$dir/out" 2>"$dir/err")
  rc=$?
  status_is 74
  err_has "tidewick: $dir/out.txt: File too large"
  file_is "$dir/out.txt" 'old'
  no_new_files_beside
  [[ -z $(ls -A "$dir/tmp") ]] || fail "left behind: $(ls -A "$dir/tmp")"
}

case_link_loop_is_an_error() {
  printf 'a\n' >"$dir/in.txt"
  ln -s b "$dir/a"
  ln -s a "$dir/b"
  tw run 8 "$dir/in.txt" "$dir/a"
  status_is 74
  err_has "tidewick: $dir/a: Too many levels of symbolic links"
  [[ -L $dir/a && -L $dir/b ]] || fail "a link was replaced"
  no_new_files_beside
}

# As another user (nobody, under setpriv, where the test runs as root): an
# input only root may open, opened by the shell; a file the user may write
# in a directory where the rename is refused (sticky, another's) or not
# allowed (read-only to the user) is written in place once whole.
case_another_user_files() {
  local as_nobody
  nobody_can_run another_user_files || return
  mkdir -p "$dir/tmp"
  chown 65534:65534 "$dir/config" "$dir/tmp"
  nobody_runs() { "${as_nobody[@]}" "$HOST" --config-dir "$dir/config" "$@" >"$dir/out" 2>"$dir/err"; rc=$?; }
  printf 'private  \n' >"$dir/private.txt"
  chmod 600 "$dir/private.txt"
  nobody_runs run 8 <"$dir/private.txt"
  status_is 0
  out_is 'private\n'
  mkdir -m 1777 "$dir/sticky"
  printf 'shared  \n' >"$dir/sticky/shared.txt"
  chmod 666 "$dir/sticky/shared.txt"
  nobody_runs run 8 "$dir/sticky/shared.txt" "$dir/sticky/shared.txt"
  status_is 0
  file_is "$dir/sticky/shared.txt" 'shared\n'
  [[ $(stat -c %u "$dir/sticky/shared.txt") == 0 ]] || fail "the shared file changed owner"
  mkdir "$dir/closed"
  printf 'open  \n' >"$dir/closed/open.txt"
  chmod 666 "$dir/closed/open.txt"
  nobody_runs run 8 "$dir/closed/open.txt" "$dir/closed/open.txt"
  status_is 0
  file_is "$dir/closed/open.txt" 'open\n'
  nobody_runs run 8 "$dir/closed/open.txt" "$dir/closed/new.txt"
  status_is 74
  err_has "tidewick: $dir/closed/new.txt: Permission denied"
  [[ -z $(ls -A "$dir/sticky" "$dir/closed" | grep -F '.tidewick-') ]] || fail "a new file was left"
}

# Before any temporary directory exists, as with the options dialog waiting
# for a person, an interrupt still ends the run with 130: Wine's default
# would end it with 0, as if it had succeeded.
case_interrupt_before_any_temporary_file() {
  local waited=0 pid
  mkdir -p "$dir/tmp"
  TMPDIR=$dir/tmp env --default-signal=INT $emulator "$HOST" --config-dir "$dir/config" config \
    >"$dir/out" 2>"$dir/err" &
  pid=$!
  until xwininfo -root -tree 2>/dev/null | grep -q '"Reformatting Options"' || ((waited++ > 3000)); do
    sleep 0.01
  done
  ((waited <= 3000)) || fail "the options dialog did not appear"
  kill -INT "$pid" 2>/dev/null
  wait "$pid"
  rc=$?
  status_is 130
  absent "$dir/config/tidewick.ini"
}

case_help_and_manual_agree() {
  : "${SOURCE:?}"
  tw --help
  local line in_table=false
  while IFS= read -r line; do
    if [[ $line == "exit status:" ]]; then in_table=true; continue; fi
    $in_table || continue
    [[ $line =~ ^\ \ ([0-9]+)\ +(.*)$ ]] || continue
    local code=${BASH_REMATCH[1]} first_words=${BASH_REMATCH[2]}
    first_words=${first_words:0:30}
    grep -qF -- "$first_words" "$SOURCE/README.md" || fail "README.md lacks exit status $code: $first_words"
    grep -qF -- "$first_words" "$SOURCE/host/tidewick.1" || fail "tidewick.1 lacks exit status $code: $first_words"
  done <"$dir/out"
  $in_table || fail "no exit status table in the help"
  # Every command of the help in the manual page's synopsis.
  local commands
  commands=$(sed -n '/^commands:/,/^$/s/^  \([a-z]*\) .*/\1/p' "$dir/out")
  [[ -n $commands ]] || fail "no commands in the help"
  for name in $commands; do
    sed -n '/^\.SH SYNOPSIS/,/^\.SH DESCRIPTION/p' "$SOURCE/host/tidewick.1" | grep -q "^\.B tidewick $name\$" ||
      fail "the manual page's synopsis lacks $name"
  done
}

case_install_puts_host_module_and_manual_under_a_prefix() {
  : "${BUILD:?}"
  cmake --install "$BUILD" --prefix "$dir/prefix" >"$dir/install.log" 2>&1 || fail "install failed: $(<"$dir/install.log")"
  [[ -f $dir/prefix/share/man/man1/tidewick.1 ]] || fail "no manual page installed"
  "$dir/prefix/bin/tidewick" --config-dir "$dir/config" list >"$dir/out" 2>"$dir/err"
  rc=$?
  status_is 0
  out_has $'2\tleft-align\tLeft Align'
  "$dir/prefix/bin/tidewick" --version >"$dir/out" 2>&1
  out_has "$dir/prefix/lib"
}

# The native reader takes nothing from a file over 1 MiB; the Windows build's
# profile functions read it.
case_settings_file_not_read_is_named() {
  settings 'LeftMargin=5\r\n'
  truncate -s 2M "$dir/config/tidewick.ini"
  printf "$fox_lf" >"$dir/fox.txt"
  tw run 2 "$dir/fox.txt"
  status_is 0
  [[ $(wc -l <"$dir/err") == 1 ]] || fail "not one warning: [$(<"$dir/err")]"
  err_has "tidewick: warning: $dir/config/tidewick.ini: not read (larger than 1 MiB); the module takes the default of every setting"
  tw run trim-trailing-spaces "$dir/fox.txt"
  err_empty
  tw config --show
  status_is 0
  out_has "# not read (larger than 1 MiB): these are the defaults the module takes"
  out_has $'\nLeftMargin=0 (file not read)\n'
  [[ $(<"$dir/out") != *"(not set)"* ]] || fail "defaults shown as the file's: [$(<"$dir/out")]"
}

# A lock file that cannot be opened (here a directory) cannot serialise the
# save: it goes ahead, with one warning for all the keys of a Save.
case_save_without_the_lock_says_so() {
  mkdir -p "$dir/config/tidewick.ini.lock"
  tw config --save --left-margin 4 --right-margin 60
  status_is 0
  [[ $(wc -l <"$dir/err") == 1 ]] || fail "not one warning: [$(<"$dir/err")]"
  err_has "tidewick: warning: $dir/config/tidewick.ini.lock: Is a directory; saving without the lock"
  key_is LeftMargin 4
  key_is RightMargin 60
}

# Four runs at once store four keys into one directory, round after round.
case_concurrent_saves_keep_every_key() {
  printf 'a\r\n' >"$dir/in.txt"
  local round pids translator failed
  for round in 1 2 3 4 5 6 7 8; do
    pids=()
    for translator in add-indents remove-indents number-lines tabs-to-spaces; do
      $emulator "$HOST" --config-dir "$dir/config" run "$translator" "$dir/in.txt" "$dir/$translator.out" \
        --number "$round" 2>>"$dir/err" &
      pids+=($!)
    done
    failed=0
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    ((failed == 0)) || fail "round $round: a run failed: [$(<"$dir/err")]"
    tw config --show
    out_has $'\nAddIndentsLast='"$round"$'\nRemoveIndentsLast='"$round"$'\nNumberLinesLast='"$round"$'\nSpaces1Tab='"$round"$'\n'
  done
  [[ $(ls -A "$dir/config") == $'tidewick.ini\ntidewick.ini.lock' ]] || fail "config holds [$(ls -A "$dir/config")]"
}

# A save that another process keeps locked waits for it once, for all its
# keys, then names the holder, stores nothing and exits 75; once the lock is
# free the same save stores.
case_save_with_the_lock_held_stores_nothing() {
  settings 'LeftMargin=1\r\n'
  : >"$dir/config/tidewick.ini.lock"
  local holder
  # A lock of the kind the saves take (POSIX record locks), held until the pipe closes.
  exec {holder}< <(python3 -c '
import fcntl, os, sys, time
lock = open(sys.argv[1], "r+")
fcntl.lockf(lock, fcntl.LOCK_EX)
print(os.getpid(), flush=True)
time.sleep(60)' "$dir/config/tidewick.ini.lock")
  local pid
  read -r -u "$holder" pid || fail "the lock was not taken"
  tw config --save --left-margin 4 --right-margin 60 --align center
  status_is 75
  err_has "tidewick: $dir/config/tidewick.ini.lock: another save (process $pid) held it for 5000 ms; nothing stored"
  [[ $(wc -l <"$dir/err") == 1 ]] || fail "not one message: [$(<"$dir/err")]"
  file_is "$dir/config/tidewick.ini" '[Settings]\r\nLeftMargin=1\r\n'
  kill "$pid"  # the save below waits for its end
  exec {holder}<&-
  tw config --save --left-margin 4 --right-margin 60 --align center
  status_is 0
  err_empty
  key_is LeftMargin 4
}

# Root saving into a user's configuration directory keeps the file the
# user's, with its mode; the user's next saves work. Natively as root only.
case_root_save_keeps_owner_and_mode() {
  local as_nobody
  nobody_can_run root_save_keeps_owner_and_mode || return
  settings 'LeftMargin=1\r\n'
  chmod 640 "$dir/config/tidewick.ini"
  mkdir "$dir/tmp"
  chown -R 65534:65534 "$dir/config" "$dir/tmp"
  tw config --save --left-margin 4 --right-margin 60
  status_is 0
  local owner
  owner=$(stat -c '%u:%g %a' "$dir/config/tidewick.ini" "$dir/config/tidewick.ini.lock")
  [[ $owner == $'65534:65534 640\n65534:65534 '* ]] || fail "root's save left [$owner]"
  "${as_nobody[@]}" "$HOST" --config-dir "$dir/config" config --save --left-margin 5 >"$dir/out" 2>"$dir/err"
  rc=$?
  status_is 0
  err_empty
  key_is LeftMargin 5
  "${as_nobody[@]}" "$HOST" --config-dir "$dir/config" run number-lines "$dir/config/tidewick.ini" /dev/null \
    --number 8 >"$dir/out" 2>"$dir/err"
  rc=$?
  status_is 0
  key_is NumberLinesLast 8
}

# --- the dialogs, answered from the command line ----------------------------

# key_is KEY VALUE: config --show reads KEY as VALUE.
key_is() {
  local saved_rc=$rc
  tw config --show
  out_has $'\n'"$1=$2"$'\n'
  rc=$saved_rc
}

case_prompting_translators_take_their_number() {
  printf 'a\tb\r\n  c\r\n' >"$dir/in.txt"
  local row translator number key expected
  while IFS='|' read -r translator number key expected; do
    tw run "$translator" "$dir/in.txt" --number "$number" --mail-rules
    status_is 0
    out_is "$expected"
    key_is "$key" "$number"
  done <<'ROWS'
tabs-to-spaces|4|Spaces1Tab|a    b\r\n  c\r\n
spaces-to-tabs|2|Spaces1Tab|a\tb\r\n\tc\r\n
add-indents|2|AddIndentsLast|  a\tb\r\n    c\r\n  
remove-indents|1|RemoveIndentsLast|a\tb\r\n c\r\n
number-lines|7|NumberLinesLast|7. a\tb\r\n8.   c\r\n9. 
ROWS
}

case_prompt_cancelled_or_refused_writes_no_output() {
  printf 'a\r\n' >"$dir/in.txt"
  tw run add-indents "$dir/in.txt" "$dir/out.txt" --cancel
  status_is 11
  absent "$dir/out.txt"
  key_is AddIndentsLast "0 (not set)"

  # A number the prompt refuses never reaches it (see refused_values_store_nothing).
  usage_error "--number 301: not an integer between 0 and 300" run number-lines "$dir/in.txt" "$dir/out.txt" --number 301
  absent "$dir/out.txt"
  key_is NumberLinesLast "0 (not set)"
}

# A number the dialogs would refuse is refused before any dialog runs, by
# their own rule: one message naming the option and the range, exit 64, no
# output, and nothing stored, not even the options given beside it. Among
# them the texts the console forms read as words: a value is only ever typed.
case_refused_values_store_nothing() {
  printf 'aa bb\r\n' >"$dir/in.txt"
  settings 'AddIndentsLast=9\r\nRightMargin=40\r\nHI=1\r\n'
  local before value option
  before=$(od -c "$dir/config/tidewick.ini")
  refused() {  # refused SHOWN ARGS...: the one message for SHOWN, and nothing else
    local shown=$1; shift
    usage_error "$shown: not an integer between 0 and 300" "$@"
    [[ $(wc -l <"$dir/err") == 2 ]] || fail "$*: not one message: [$(<"$dir/err")]"
    [[ ! -s $dir/out ]] || fail "$*: output [$(<"$dir/out")]"
    absent "$dir/out.txt"
  }
  refused "--right-margin 400" config --save --left-margin 5 --right-margin 400
  refused "--hanging-indent abc" config --save --hanging-indent abc
  refused "--left-margin -1" run reformat-paragraph "$dir/in.txt" "$dir/out.txt" --save --left-margin -1
  refused "--number abc" run 6 "$dir/in.txt" "$dir/out.txt" --number abc
  local translator shown values=('' ' ' ok cancel on off save 'align center' '4 save' 12abc +0)
  # Under Wine each run starts Wine: a few of them.
  $wine && values=('' cancel 'align center' +0)
  for value in "${values[@]}"; do
    shown=$value
    [[ -z $value || $value == *' '* ]] && shown="'$value'"
    for option in --number --left-margin --right-margin --hanging-indent; do
      translator=1
      [[ $option == --number ]] && translator=add-indents
      refused "$option $shown" run "$translator" "$dir/in.txt" "$dir/out.txt" "$option" "$value"
    done
  done
  [[ $(od -c "$dir/config/tidewick.ini") == "$before" ]] || fail "the settings changed: [$(<"$dir/config/tidewick.ini")]"

  # What the dialogs take is typed as given: all 31 characters the field
  # takes, blanks around a number.
  tw run add-indents "$dir/in.txt" --number "$(printf '%031d' 2)" --mail-rules
  status_is 0
  out_is '  aa bb\r\n  '
  tw config --save --left-margin ' 7 ' --right-margin 300
  status_is 0
  key_is LeftMargin 7
  key_is RightMargin 300
}

# What cannot be typed whole into a one-line field is a usage error.
case_values_that_cannot_be_typed_are_refused() {
  printf 'aa bb\r\n' >"$dir/in.txt"
  local option translator long
  long=$(printf '%032d' 2)
  for option in --number --left-margin --right-margin --hanging-indent; do
    translator=1
    [[ $option == --number ]] && translator=add-indents
    usage_error "invalid value for '$option': a line break cannot be typed into the field" \
      run "$translator" "$dir/in.txt" "$option" $'30\nsave'
    usage_error "invalid value for '$option': longer than the 31 characters the field takes" \
      run "$translator" "$dir/in.txt" "$option" "$long"
  done
  usage_error "invalid value for '--left-margin': longer than the 31 characters the field takes" \
    config --save --left-margin "$long"
  absent "$dir/config/tidewick.ini"
}

# An answer of any length is refused at once; nothing waits on a pipe.
case_long_values_are_refused_without_waiting() {
  printf 'a\r\n' >"$dir/in.txt"
  local long
  long=$(head -c 70000 /dev/zero | tr '\0' 1)
  usage_error "invalid value for '--number': longer than the 31 characters" run add-indents "$dir/in.txt" --number "$long"
  usage_error "invalid value for '--left-margin': longer than the 31 characters" config --save --left-margin "$long"
}

case_reformat_paragraph_takes_its_options() {
  printf 'aa bb cc dd\r\n' >"$dir/in.txt"
  tw run reformat-paragraph "$dir/in.txt" --left-margin 2 --right-margin 8 --mail-rules
  status_is 0
  out_is '  aa bb \r\n  cc dd\r\n'
  tw run 1 "$dir/in.txt" --right-margin 9 --hanging-indent 3 --align left --mail-rules
  status_is 0
  out_is 'aa bb cc \r\n   dd\r\n'
  tw config --show
  out_has 'RightMargin=78 for the translators, 72 in the options dialog (not set)'

  tw run 1 "$dir/in.txt" "$dir/out.txt" --right-margin 9 --cancel
  status_is 11
  absent "$dir/out.txt"

  # Margins that contradict each other are reset for the run: stored,
  # typed, or one of each. The native module says so, as Left Align does;
  # the DLL has no way to.
  local reset='; the module uses LeftMargin 0, RightMargin 78 and HangingIndent 0 for this run'
  settings 'HangingIndent=100\r\nRightMargin=30\r\n'
  tw run 1 "$dir/in.txt" --no-hanging-indent --mail-rules
  status_is 0
  $wine || err_has "warning: the options dialog: RightMargin 30 is not greater than HangingIndent 100$reset"
  out_is 'aa bb cc dd\r\n'
  tw run 1 "$dir/in.txt" --left-margin 50
  status_is 0
  out_is 'aa bb cc dd\r\n'
  $wine || err_has "warning: the options dialog: RightMargin 30 is not greater than LeftMargin 50$reset"
  tw run 1 "$dir/in.txt" --hanging-indent 10 --right-margin 9
  status_is 0
  $wine || err_has "RightMargin 9 is not greater than HangingIndent 10$reset"
  tw run 1 "$dir/in.txt" --hanging-indent 10
  status_is 0
  err_empty
}

case_config_saves_and_shows_the_options() {
  tw config --save --left-margin 4 --right-margin 60 --hanging-indent 6 --align right
  status_is 0
  tw config --show
  status_is 0
  out_has $'LeftMargin=4\nRightMargin=60\nHangingIndent=6\nHI=1\nAlignType=2\n'

  usage_error "--left-margin 400: not an integer between 0 and 300" config --save --left-margin 400
  key_is LeftMargin 4

  tw config --save --no-hanging-indent --align center
  status_is 0
  tw config --show
  out_has $'HI=0\nAlignType=3\n'
}

# Margins given to Left, Right and Center Align hold for that run alone:
# nothing is stored, the hanging indent counts after a quote's prefix, and
# a value the dialogs refuse is refused by their rule. The DLL takes files
# alone, so the Windows host has no way to give them.
case_margins_for_one_run() {
  printf 'aa bb cc dd ee ff gg\n' >"$dir/in.txt"
  if $wine; then
    usage_error "margins for one run of 'Left Align' need the native module; this one takes files alone" \
      run left-align "$dir/in.txt" -w 9
    return
  fi
  settings 'RightMargin=30\r\nHI=1\r\nHangingIndent=2\r\n'
  local before args expected
  before=$(od -c "$dir/config/tidewick.ini")
  while IFS='|' read -r args expected; do
    tw run $args "$dir/in.txt"
    status_is 0
    err_empty
    out_is "$expected"
  done <<'ROWS'
left-align -w 9|aa bb cc\n  dd ee\n  ff gg\n
left-align --width=9 --no-hanging-indent|aa bb cc\ndd ee ff\ngg\n
left-align --right-margin 9 --left-margin 2 --hanging-indent 0|  aa bb\ncc dd ee\nff gg\n
right-align --width 10|  aa bb cc\n  dd ee ff\n        gg\n
center-align -w12|aa bb cc dd\n  ee ff gg\n
left-align -w 9 --crlf|aa bb cc \r\n  dd ee \r\n  ff gg\r\n
ROWS
  printf '> aa bb cc dd ee ff\n' >"$dir/quoted.txt"
  tw run left-align "$dir/quoted.txt" --hanging-indent 3 -w 10
  out_is '> aa bb cc\n>    dd ee\n>    ff\n'

  usage_error "--width 400: not an integer between 0 and 300" run left-align "$dir/in.txt" --width 400
  usage_error "--left-margin -1: not an integer between 0 and 300" run center-align "$dir/in.txt" --left-margin -1
  usage_error "option '--save' does not apply to 'Left Align'" run left-align "$dir/in.txt" -w 9 --save
  usage_error "option '--align' does not apply to 'Right Align'" run right-align "$dir/in.txt" --align left
  [[ $(od -c "$dir/config/tidewick.ini") == "$before" ]] || fail "the settings changed: [$(<"$dir/config/tidewick.ini")]"
}

# --flowed reads and writes format=flowed for Left Align and Reformat
# Paragraph aligned left: soft lines join, a quote keeps its depth, soft
# breaks end in a space, the signature stays as it is. Anywhere else it is
# a usage error, as it is with the DLL, which has the mail rules alone.
case_flowed() {
  printf 'Hi, \r\nwe meet at ten \r\ntomorrow.\r\n>> older \r\n>> text\r\n-- \r\nJonas \r\n' >"$dir/in.txt"
  if $wine; then
    usage_error "option '--flowed' needs the native module; this one has the mail program's rules alone" \
      run left-align "$dir/in.txt" --flowed
    return
  fi
  tw run left-align --flowed -w 16 "$dir/in.txt"
  status_is 0
  err_empty
  out_is 'Hi, we meet at \r\nten tomorrow.\r\n>> older text\r\n-- \r\nJonas \r\n'
  printf '> a \n> b\n' >"$dir/quoted.txt"
  tw run reformat-paragraph --flowed --align left -w 20 "$dir/quoted.txt"
  status_is 0
  out_is '> a b\n'
  # Without a terminal its dialog shows the translators' 78 when none is stored.
  setsid -w "$HOST" --config-dir "$dir/config" run reformat-paragraph --flowed <"$dir/quoted.txt" \
    >"$dir/out" 2>"$dir/err"
  rc=$?
  status_is 0
  out_is '> a b\n'
  err_has "left margin 0, right margin 78, hanging indent off, align left"

  usage_error "option '--flowed' does not apply to 'Right Align'" run right-align --flowed "$dir/in.txt"
  usage_error "options '--flowed' and '--mail-rules' exclude each other" run left-align --flowed --mail-rules "$dir/in.txt"
  usage_error "option '--flowed' needs '--align=left'" run reformat-paragraph --flowed --align center "$dir/in.txt"
}

# Without a terminal (a new session, as an editor's filter runs) and without
# answers, Reformat Paragraph goes on with the options its dialog shows and
# says which; --cancel still cancels, and a number prompt, having no value
# to offer, still cancels and names --number.
case_reformat_paragraph_without_a_terminal() {
  tw() {
    setsid -w "$HOST" --config-dir "$dir/config" "$@" <"${stdin:-/dev/null}" >"$dir/out" 2>"$dir/err"
    rc=$?
  }
  local taken='tidewick: no terminal to ask on: Reformat Paragraph took the options its dialog shows:'
  printf 'a b\nc\n' >"$dir/in.txt"
  stdin=$dir/in.txt tw run reformat-paragraph
  status_is 0
  out_is 'a b c\n'
  [[ $(<"$dir/err") == "$taken left margin 0, right margin 72, hanging indent off, align left" ]] ||
    fail "not the one line naming the dialog's defaults: [$(<"$dir/err")]"
  absent "$dir/config/tidewick.ini"

  printf 'aa bb cc dd\n' >"$dir/in.txt"
  settings 'RightMargin=9\r\nHI=1\r\nHangingIndent=2\r\n'
  tw run reformat-paragraph "$dir/in.txt"
  status_is 0
  out_is 'aa bb cc\n  dd\n'
  err_has "$taken left margin 0, right margin 9, hanging indent 2, align left"
  settings 'LeftMargin=3\r\nRightMargin=9\r\nAlignType=2\r\n'
  tw run reformat-paragraph "$dir/in.txt"
  status_is 0
  out_is '    aa bb\n    cc dd\n'
  err_has "$taken left margin 3, right margin 9, align right"

  tw run reformat-paragraph "$dir/in.txt" "$dir/out.txt" --cancel
  status_is 11
  absent "$dir/out.txt"
  # A stored value the dialog refuses: its message, then the way out.
  settings 'RightMargin=900\r\n'
  tw run reformat-paragraph "$dir/in.txt" "$dir/out.txt"
  status_is 11
  err_has 'tidewick: Please enter an integer between 0 and 300.'
  err_has "no terminal to ask on; give the options with --left-margin"
  absent "$dir/out.txt"

  tw run number-lines "$dir/in.txt" "$dir/out.txt"
  status_is 11
  err_has "no terminal to ask on; give the number with --number N"
  absent "$dir/out.txt"
}

# The console forms, as a person at a terminal answers them; the message's
# text still comes from a file, not from the terminal.
case_console_forms_ask_on_the_terminal() {
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  printf 'a\tb\r\n' >"$dir/in.txt"
  python3 "$here/on_terminal.py" 'abc\n3\n' "$HOST" --config-dir "$dir/config" \
    run tabs-to-spaces "$dir/in.txt" "$dir/out.txt" --mail-rules >"$dir/out" 2>&1
  rc=$?
  status_is 0
  out_has "Tabs to Spaces (All)"
  out_has "Number of Spaces in 1 Tab: [0]"
  out_has "tidewick: Please enter an integer."
  file_is "$dir/out.txt" 'a   b\r\n'

  printf 'aa bb cc dd\r\n' >"$dir/in.txt"
  python3 "$here/on_terminal.py" 'left 2\nright 8\nalign right\nalign left\nsave\nreformat\n' "$HOST" \
    --config-dir "$dir/config" run reformat-paragraph "$dir/in.txt" "$dir/out.txt" --mail-rules >"$dir/out" 2>&1
  rc=$?
  status_is 0
  out_has "Paragraph Formatting (Settings on the Fly)"
  out_has "(*) Left  ( ) Center  ( ) Right"
  file_is "$dir/out.txt" '  aa bb \r\n  cc dd\r\n'
  key_is RightMargin 8
}

# With no controlling terminal (a new session) and no answers, a number
# prompt or the configure mode's dialog cannot ask: cancelled, and the
# message names the option to give.
case_dialog_without_terminal_or_answers_is_cancelled() {
  printf 'a\r\n' >"$dir/in.txt"
  tw() {
    setsid -w "$HOST" --config-dir "$dir/config" "$@" </dev/null >"$dir/out" 2>"$dir/err"
    rc=$?
  }
  tw run add-indents "$dir/in.txt" "$dir/out.txt"
  status_is 11
  err_has "no terminal to ask on; give the number with --number N"
  absent "$dir/out.txt"
  tw config
  status_is 11
  err_has "give the options with --left-margin"
}

# Under Wine without a display, the message names the display and the way out.
case_without_a_display_the_message_says_so() {
  printf 'a\r\n' >"$dir/in.txt"
  tw() {
    env -u DISPLAY -u WAYLAND_DISPLAY TIDEWICK_WINEPREFIX="$NO_DISPLAY_WINEPREFIX" \
      $emulator "$HOST" --config-dir "$dir/config" "$@" </dev/null >"$dir/out" 2>"$dir/err"
    rc=$?
  }
  tw run add-indents "$dir/in.txt" "$dir/out.txt" --number 3
  status_is 11
  err_has "Add Indents was cancelled: no display to show the dialog on; the answers need it: run under xvfb-run -a"
  absent "$dir/out.txt"
  tw run add-indents "$dir/in.txt" "$dir/out.txt"
  status_is 11
  err_has "no display to show the dialog on; run under xvfb-run -a and give the number with --number N"
  tw config --save --left-margin 3
  status_is 11
  err_has "the options dialog cannot be shown: no display to show the dialog on; the answers need it: run under xvfb-run -a"
  absent "$dir/config/tidewick.ini"
}

# --- runner -------------------------------------------------------------------

cases=(
  help_in_every_form
  version_names_module_and_versions
  list_shows_id_short_name_and_name
  crlf_text_keeps_its_line_ends
  lf_text_round_trip
  mixed_line_ends
  missing_input_is_an_error_and_creates_nothing
  empty_input_and_empty_result
  parallel_standard_input_runs_never_mix
  options_anywhere
  plugin_path_relative_to_working_directory
  usage_errors
  output_errors_name_the_file_and_reason
  warnings_leave_the_result_unchanged
  nul_byte_is_refused
  closed_pipe_ends_quietly_and_cleans_up
  missing_input_reads_standard_input
  prompting_translators_take_their_number
  prompt_cancelled_or_refused_writes_no_output
  reformat_paragraph_takes_its_options
  margins_for_one_run
  flowed
  config_saves_and_shows_the_options
  refused_values_store_nothing
  values_that_cannot_be_typed_are_refused
  destination_kept_until_success
  devices_are_written_in_place
  standard_input_file_read_from_where_it_stands
)
# Cases that find their run's temporary directory or dialog by looking for a
# new one: under Wine the runs share the prefix's TEMP and the display, so
# these run one at a time, after the others.
alone=(interrupt_removes_the_temporary_directory)
$wine && [[ -n ${DISPLAY:-} ]] && alone+=(interrupt_before_any_temporary_file)
if ! $wine; then
  cases+=(
    unreadable_input_names_the_reason
    temporary_directory_that_cannot_be_used
    planted_links_and_files_are_never_followed
    interrupted_run_removes_its_temporary_files
    settings_file_not_read_is_named
    save_without_the_lock_says_so
    concurrent_saves_keep_every_key
    save_with_the_lock_held_stores_nothing
    root_save_keeps_owner_and_mode
    console_forms_ask_on_the_terminal
    text_rules_reflow_a_reply
    chinese_and_japanese_wrap
    crlf_runs_add_no_line
    utf8_mode_follows_the_locale_and_the_option
    utf8_mode_bullets_code_pages_and_invalid_bytes
    long_values_are_refused_without_waiting
    dialog_without_terminal_or_answers_is_cancelled
    reformat_paragraph_without_a_terminal
    mode_and_links_of_the_destination
    endless_nul_input_ends_at_once
    descriptors_named_as_files
    file_size_limit_is_reported
    link_loop_is_an_error
    another_user_files
    interrupt_leaves_the_destination_and_no_new_file
  )
  [[ -n ${SOURCE:-} ]] && cases+=(help_and_manual_agree)
  [[ -n ${BUILD:-} ]] && cases+=(install_puts_host_module_and_manual_under_a_prefix)
fi
$wine && [[ -n ${NO_DISPLAY_WINEPREFIX:-} ]] && cases+=(without_a_display_the_message_says_so)
if [[ $# -gt 0 ]]; then  # a chosen few, by name
  cases=("$@")
  alone=()
fi

rm -rf "$WORK"
mkdir -p "$WORK/tmp"
export TMPDIR=$WORK/tmp  # natively; Wine takes its TEMP from the prefix
# Independent cases run side by side, two at a time: more makes Wine's
# start-up the bottleneck on a loaded machine.
parallel=2
run_case() {
  local name=$1
  dir=$WORK/$name
  mkdir -p "$dir/config"
  : >"$dir/problems"
  if declare -F "case_$name" >/dev/null; then
    "case_$name"
  else
    fail "no such case"
  fi
}
for name in "${cases[@]}"; do
  while (($(jobs -pr | wc -l) >= parallel)); do wait -n; done
  run_case "$name" &
done
wait
for name in "${alone[@]}"; do
  (run_case "$name")
done
cases+=("${alone[@]}")

# Whatever the cases did, no run leaves a temporary directory behind.
if $wine; then
  left=$(temp_dirs)
else
  left=$(ls -A "$TMPDIR")
fi
failures=0
if [[ -n $left ]]; then
  printf 'FAILED no temporary files left behind\n  %s\n' "$left"
  failures=1
fi
for name in "${cases[@]}"; do
  if [[ -s $WORK/$name/problems ]]; then
    printf 'FAILED %s\n%s\n' "$name" "$(<"$WORK/$name/problems")"
    failures=$((failures + 1))
  else
    printf 'ok     %s\n' "$name"
  fi
done
((failures == 0))
