#!/usr/bin/env bash
# Times every translator against the tool a user would reach for and against
# the floor (a program that reads the file whole and writes it out), on
# generated corpora, in one interleaved run, and prints Markdown tables of
# the best of the runs, the ratios and the peak memory. Also times "Left Align"
# through the real DLL under Wine at two sizes.
#
#   scripts/compare.sh [--quick] [--no-wine] [--profile]
#
# --quick    small corpora (10 MiB prose and short lines, 2 MiB line), for a try-out
# --no-wine  skips the DLL under Wine
# --profile  instead of timing, counts instructions per input byte of each
#            translation with callgrind on 10 MiB of prose (stable under load)
#
# REPS (default 3) sets the runs per measurement. The peers' semantics
# differ from the translators': what is compared is the cost for the same
# bytes.
set -euo pipefail
source "$(dirname "$0")/common.sh"

quick=0 wine=1 profile=0
for arg in "$@"; do
  case $arg in
    --quick) quick=1 ;;
    --no-wine) wine=0 ;;
    --profile) profile=1 ;;
    *) echo "usage: scripts/compare.sh [--quick] [--no-wine] [--profile]" >&2; exit 64 ;;
  esac
done
reps=${REPS:-3}

# The peers and the instruments, installed like everything else: by apt.
peers=(par time coreutils sed gawk bc libc-bin valgrind)
missing=()
for p in "${peers[@]}"; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "compare: installing ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
"$root/scripts/setup.sh"

configure release -DCMAKE_BUILD_TYPE=Release
build release tidewick_host tidewick tidewick-corpus tidewick-copy-floor tidewick-translate-run
bin=$build_root/release/bin

# Corpora and outputs in memory where the machine has a tmpfs, so that the
# disk's write-back does not time itself into every figure.
base=/dev/shm
[[ -d $base && -w $base ]] || base=$build_root
work=$(mktemp -d "$base/tidewick-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"

if [[ $quick == 1 ]]; then sizes=(prose:10 line:2 short:10); else sizes=(prose:100 line:20 short:100); fi
for s in "${sizes[@]}"; do "$bin/tidewick-corpus" "${s%%:*}" "${s##*:}" 1 "$work/${s%%:*}.txt"; done
for c in prose short; do tr -d '\r' <"$work/$c.txt" >"$work/$c-lf.txt"; done

names=([2]="Left Align" [3]="Right Align" [4]="Center Align" [5]="Fill Paragraph" [6]="Tabs to Spaces"
       [7]="Spaces to Tabs" [8]="Trim Trailing Spaces" [9]="OEM to ANSI" [10]="ANSI to OEM" [11]="Add Indents"
       [12]="Remove Indents" [13]="Insert Bullets" [14]="Number Lines")
numbers=([6]=4 [7]=4 [11]=4 [12]=4 [14]=1)
peer_of=([2]="fmt -w 78" [3]="fmt -w 78" [4]="fmt -w 78" [5]="tr '\n' ' '" [6]="expand -t 4"
         [7]="unexpand -a -t 4" [8]="sed 's/[[:space:]]*\$//'" [9]="iconv -c -f CP437 -t CP1252"
         [10]="iconv -c -f CP1252 -t CP437" [11]="sed 's/^/    /'" [12]="sed 's/^    //'"
         [13]="sed 's/^/    /'" [14]="nl -ba")

if [[ $profile == 1 ]]; then
  "$bin/tidewick-corpus" prose 10 1 "$work/p10.txt"
  bytes=$(stat -c %s "$work/p10.txt")
  echo "| Translator | instructions per input byte (callgrind, user space, 10 MiB prose) |"
  echo "|---|---:|"
  for id in 2 3 4 5 6 7 8 9 10 11 12 13 14; do
    valgrind --tool=callgrind --callgrind-out-file="$work/cg" \
      "$bin/tidewick-translate-run" "$id" "${numbers[$id]:-0}" "$work/p10.txt" "$work/out" 2>"$work/cg.log"
    ir=$(grep -o 'refs: *[0-9,]*' "$work/cg.log" | tr -dc 0-9)
    awk -v n="${names[$id]}" -v ir="$ir" -v b="$bytes" 'BEGIN { printf "| %s | %.2f |\n", n, ir / b }'
  done
  exit 0
fi

# One job per line: corpus, kind, id, the command. Kinds: floor, floorout
# (the floor writing as many bytes as the translator's result holds), module
# (the driver from input file to output file, as ems_translate_file runs it),
# host (the native tidewick program, whole process, named files), hostpipe
# (the same from standard input to standard output), textmodule, textfile
# and textpipe (the text with LF alone under the text rules: the module
# alone, then the whole command named and streamed), peer.
jobs_file=$work/jobs
: >"$jobs_file"
add() { printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$jobs_file"; }
for s in "${sizes[@]}"; do
  c=${s%%:*}
  in=$work/$c.txt
  add "$c" floor 0 "'$bin/tidewick-copy-floor' '$in' '$work/out'"
  for id in 2 3 4 5 6 7 8 9 10 11 12 13 14; do
    add "$c" module "$id" "'$bin/tidewick-translate-run' $id ${numbers[$id]:-0} '$in' '$work/out'"
    # A result much larger than its input (a label on every short line) has
    # a floor of its own: the input read, and as many bytes written.
    "$bin/tidewick-translate-run" "$id" "${numbers[$id]:-0}" "$in" "$work/out"
    result=$(stat -c %s "$work/out")
    if ((result * 100 > $(stat -c %s "$in") * 105)); then
      add "$c" floorout "$id" "'$bin/tidewick-copy-floor' '$in' '$work/out' $result"
    fi
    if [[ $c != line ]]; then
      # The whole command: named files, the standard streams, and the same
      # text with LF alone (the text rules), named and streamed.
      answer=""
      [[ -n "${numbers[$id]:-}" ]] && answer="--number=${numbers[$id]}"
      run="'$bin/tidewick' --config-dir '$work/config' run $answer $id"
      add "$c" host "$id" "$run '$in' '$work/out'"
      add "$c" hostpipe "$id" "$run <'$in' >'$work/out'"
      # Columns counted in bytes whatever the locale; the UTF-8 mode has its own table.
      add "$c" textmodule "$id" "'$bin/tidewick-translate-run' --text-rules=bytes $id ${numbers[$id]:-0} '$work/$c-lf.txt' '$work/out'"
      add "$c" textfile "$id" "$run --encoding=bytes '$work/$c-lf.txt' '$work/out'"
      add "$c" textpipe "$id" "$run --encoding=bytes <'$work/$c-lf.txt' >'$work/out'"
    fi
    if [[ $c != line ]]; then
      # The peer on the same bytes, CR LF and LF.
      add "$c" peer "$id" "${peer_of[$id]} <'$in' >'$work/out'"
      add "$c" peerlf "$id" "${peer_of[$id]} <'$work/$c-lf.txt' >'$work/out'"
      [[ $c == prose && $id -le 4 ]] && add "$c" par "$id" "par 78 <'$in' >'$work/out'"
    fi
  done
  [[ $c == line ]] && add "$c" peer 2 "fmt -w 78 <'$in' >'$work/out'"
done
# The reflow peers once for all three reflows.
awk -F'\t' '!(($2 == "peer" || $2 == "peerlf" || $2 == "par") && ($3 == 3 || $3 == 4))' "$jobs_file" >"$jobs_file.1"
mv "$jobs_file.1" "$jobs_file"

# Interleaved: every job once per round, so that a busy spell of the machine
# falls on all of them alike.
results=$work/results
: >"$results"
for ((r = 1; r <= reps; r++)); do
  while IFS=$'\t' read -r c kind id cmd; do
    start=$(date +%s.%N)
    LC_ALL=C /usr/bin/time -f '%U %S %M' -o "$work/t" bash -c "$cmd" >/dev/null 2>"$work/err" ||
      { echo "compare: failed: $cmd" >&2; cat "$work/err" >&2; }
    end=$(date +%s.%N)
    printf '%s\t%s\t%s\t%s %s\n' "$c" "$kind" "$id" "$(echo "$end - $start" | bc -l)" "$(tail -n 1 "$work/t")" >>"$results"
  done <"$jobs_file"
done

# Peak memory of the whole run under the text rules on one big LF text,
# standard input to /dev/null: bounded whatever the input's size.
big_mib=$((quick == 1 ? 64 : 1024))
"$bin/tidewick-corpus" prose "$big_mib" 5 "$work/big-crlf.txt"
tr -d '\r' <"$work/big-crlf.txt" >"$work/big.txt"
rm -f "$work/big-crlf.txt"
bigpeak=""
for id in 2 3 4 5 6 7 8 9 10 11 12 13 14; do
  answer=""
  [[ -n "${numbers[$id]:-}" ]] && answer="--number=${numbers[$id]}"
  LC_ALL=C /usr/bin/time -f %M -o "$work/t" "$bin/tidewick" --config-dir "$work/config" run $answer --encoding=bytes \
    "$id" <"$work/big.txt" >/dev/null 2>"$work/err" || { echo "compare: failed on the big text: $id" >&2; cat "$work/err" >&2; }
  bigpeak+="$id=$(tail -n 1 "$work/t");"
done
rm -f "$work/big.txt"

echo "Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p'), $(free -g | awk '/^Mem:/ {print $2}') GiB;" \
     "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); $reps interleaved runs, the best of them (peak memory: the median); files in $base."
echo

# Over the runs of one job: the best wall s and CPU (user + system) s, the
# median peak MiB.
NAMES="$(for i in 2 3 4 5 6 7 8 9 10 11 12 13 14; do printf '%s=%s;' "$i" "${names[$i]}"; done)" \
PEERS="$(for i in 2 5 6 7 8 9 10 11 12 13 14; do printf '%s=%s;' "$i" "${peer_of[$i]}"; done)" \
SIZES="$(for s in "${sizes[@]}"; do printf '%s=%s;' "${s%%:*}" "$(stat -c %s "$work/${s%%:*}.txt")"; done)" \
BIGPEAK="$bigpeak" BIGMIB="$big_mib" \
awk -F'\t' '
function best(list,   n, a, i, m) {
  n = split(list, a, " ")
  m = a[1]
  for (i = 2; i <= n; i++) if (a[i] < m) m = a[i]
  return m
}
function median(list,   n, a, i, j, t) {
  n = split(list, a, " ")
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function table(s, m, i, kv) { m = split(s, kv, ";"); for (i = 1; i < m; i++) { split(kv[i], p, "="); out[p[1]] = substr(kv[i], index(kv[i], "=") + 1) } }
BEGIN {
  table(ENVIRON["NAMES"]); for (k in out) name[k] = out[k]; delete out
  table(ENVIRON["PEERS"]); for (k in out) peer[k] = out[k]; delete out
  table(ENVIRON["SIZES"]); for (k in out) size[k] = out[k]; delete out
  table(ENVIRON["BIGPEAK"]); for (k in out) bigpeak[k] = out[k]; delete out
}
{
  split($4, v, " ")
  key = $1 SUBSEP $2 SUBSEP $3
  wall[key] = wall[key] " " v[1]; cpu[key] = cpu[key] " " (v[2] + v[3]); mem[key] = mem[key] " " v[4]
  if (!($1 in seen)) { seen[$1] = 1; order[++corpora] = $1 }
}
END {
  for (ci = 1; ci <= corpora; ci++) {
    c = order[ci]; mib = size[c] / 1048576
    fw = best(wall[c SUBSEP "floor" SUBSEP 0]); fc = best(cpu[c SUBSEP "floor" SUBSEP 0])
    printf "### %s, %.0f MiB\n\n", c, mib
    if (fw <= 0) fw = 0.001
    if (fc <= 0) fc = 0.01
    printf "Floor (read whole, write out): %.3f s wall, %.2f s CPU, %.0f MiB peak.\n\n", fw, fc, median(mem[c SUBSEP "floor" SUBSEP 0]) / 1024
    printf "| Translator | module s | CPU s | × floor | × floor CPU | × floor of its bytes | MB/s | peak MiB | peak ÷ input | peer | peer s | ÷ peer | host s | host peak MiB |\n"
    printf "|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|\n"
    for (id = 2; id <= 14; id++) {
      k = c SUBSEP "module" SUBSEP id
      if (!(k in wall)) continue
      w = best(wall[k]); u = best(cpu[k]); pk = median(mem[k]) / 1024
      pid = id <= 4 ? 2 : id
      pkey = c SUBSEP "peer" SUBSEP pid
      pw = (pkey in wall) ? best(wall[pkey]) : 0
      ps = pw > 0 ? sprintf("%.3f", pw) : ""; pr = pw > 0 ? sprintf("%.2f", w / pw) : ""
      pn = (pkey in wall) ? "`" (id <= 4 ? "fmt -w 78" : peer[pid]) "`" : ""
      if (id <= 4 && (c SUBSEP "par" SUBSEP 2) in wall) {
        qw = best(wall[c SUBSEP "par" SUBSEP 2])
        pn = pn ", `par 78`"; ps = ps ", " sprintf("%.3f", qw); pr = pr ", " sprintf("%.2f", w / qw)
      }
      hk = c SUBSEP "host" SUBSEP id
      hs = (hk in wall) ? sprintf("%.3f", best(wall[hk])) : ""
      hm = (hk in wall) ? sprintf("%.0f", median(mem[hk]) / 1024) : ""
      ok = c SUBSEP "floorout" SUBSEP id
      ob = (ok in wall) ? sprintf("%.2f", w / best(wall[ok])) : ""
      printf "| %s | %.3f | %.2f | %.2f | %.2f | %s | %.0f | %.0f | %.2f | %s | %s | %s | %s | %s |\n",
        name[id], w, u, w / fw, u / fc, ob, size[c] / 1e6 / w, pk, pk / mib, pn, ps, pr, hs, hm
    }
    printf "\n"
    if (!((c SUBSEP "host" SUBSEP 2) in wall)) continue
    printf "The whole `tidewick run` beside the module alone: named files and standard input to standard output (redirected from and to files), then the same text with LF alone under the text rules, beside the module alone under them (`tidewick-translate-run --text-rules=bytes`).\n\n"
    printf "| Translator | module s | run, files s | ÷ module | run, stdin→stdout s | ÷ module | text-rules module s | text-rules run, files s | ÷ text-rules module | text-rules run, stdin→stdout s | ÷ text-rules module | run peak MiB |\n"
    printf "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n"
    for (id = 2; id <= 14; id++) {
      k = c SUBSEP "module" SUBSEP id
      if (!(k in wall) || !((c SUBSEP "host" SUBSEP id) in wall)) continue
      w = best(wall[k])
      hf = best(wall[c SUBSEP "host" SUBSEP id]); hp = best(wall[c SUBSEP "hostpipe" SUBSEP id])
      uf = best(wall[c SUBSEP "textfile" SUBSEP id]); up = best(wall[c SUBSEP "textpipe" SUBSEP id])
      um = best(wall[c SUBSEP "textmodule" SUBSEP id]); if (um <= 0) um = 0.001
      printf "| %s | %.3f | %.3f | %.2f | %.3f | %.2f | %.3f | %.3f | %.2f | %.3f | %.2f | %.0f |\n",
        name[id], w, hf, hf / w, hp, hp / w, um, uf, uf / um, up, up / um, median(mem[c SUBSEP "host" SUBSEP id]) / 1024
    }
    printf "\n"
    printf "The whole `tidewick run` under the text rules, standard input to standard output, beside the peer on the same bytes (LF, then CR LF); the peak memory of the run on a %s MiB LF text.\n\n", ENVIRON["BIGMIB"]
    printf "| Translator | peer | LF: run s | peer s | ÷ peer | CR LF: run s | peer s | ÷ peer | peak MiB, %s MiB text |\n", ENVIRON["BIGMIB"]
    printf "|---|---|---:|---:|---:|---:|---:|---:|---:|\n"
    for (id = 2; id <= 14; id++) {
      pid = id <= 4 ? 2 : id
      lk = c SUBSEP "textpipe" SUBSEP id; ck = c SUBSEP "hostpipe" SUBSEP id
      plk = c SUBSEP "peerlf" SUBSEP pid; pck = c SUBSEP "peer" SUBSEP pid
      if (!(lk in wall) || !(plk in wall) || !(pck in wall)) continue
      lw = best(wall[lk]); cw = best(wall[ck]); plw = best(wall[plk]); pcw = best(wall[pck])
      if (plw <= 0) plw = 0.001
      if (pcw <= 0) pcw = 0.001
      printf "| %s | `%s` | %.3f | %.3f | %.2f | %.3f | %.3f | %.2f | %.0f |\n", name[id], peer[pid], lw, plw, lw / plw,
        cw, pcw, cw / pcw, bigpeak[id] / 1024
    }
    printf "\n"
  }
}' "$results"

# best: the least of the numbers on standard input.
best() { tr ' ' '\n' | sed '/^$/d' | sort -n | head -n 1; }

# wall COMMAND...: its elapsed seconds; its output and messages are dropped.
wall() {
  /usr/bin/time -f %e -o "$work/t" "$@" >/dev/null 2>&1 || echo "compare: failed: $*" >&2
  tail -n 1 "$work/t"
}

if [[ $wine == 1 ]]; then
  name=win32
  configure win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DTIDEWICK_RUN_TESTS=OFF
  if ! can_run_win32; then
    name=win64
    configure win64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake"
    build win64 tidewick_host tidewick
  fi
  dir=$build_root/$name
  "$dir/wine-run" "$dir/bin/tidewick.exe" --help >/dev/null 2>&1 || true
  echo "### Through the DLL under Wine ($name build), \"Left Align\", prose"
  echo
  echo "| Input | tidewick.exe under Wine s | native host s | native module s |"
  echo "|---|---:|---:|---:|"
  for mib in 1 10; do
    "$bin/tidewick-corpus" prose "$mib" 2 "$work/w$mib.txt"
    wt="" nt="" mt=""
    for ((r = 1; r <= reps; r++)); do
      wt+=" $(wall "$dir/wine-run" "$dir/bin/tidewick.exe" --config-dir "$work/config" run 2 "$work/w$mib.txt" "$work/wout")"
      nt+=" $(wall "$bin/tidewick" --config-dir "$work/config" run 2 "$work/w$mib.txt" "$work/out")"
      mt+=" $(wall "$bin/tidewick-translate-run" 2 0 "$work/w$mib.txt" "$work/out")"
    done
    cmp -s "$work/wout" "$work/out" || echo "compare: the DLL and the native module differ on $mib MiB" >&2
    for list in "$wt" "$nt" "$mt"; do best <<<"$list"; done |
      paste -sd' ' | awk -v m="$mib" '{ printf "| %s MiB | %s | %s | %s |\n", m, $1, $2, $3 }'
  done
  stop_wine "$name"
fi

# The UTF-8 mode of the text rules against the bytes on the same LF text: the
# module alone (its driver from input file to output file) and the native
# host (whole process). ASCII prose should cost what the bytes cost (the fast
# path); UTF-8 prose (German, Polish, French and Japanese paragraphs) at most
# 1.5 times. Japanese and Chinese paragraphs without spaces, where nearly
# every character is three bytes and two cells, show the measure where no
# byte is ASCII.
"$bin/tidewick-corpus" prose "${sizes[0]##*:}" 3 "$work/u-prose.txt"
tr -d '\r\200-\377' <"$work/u-prose.txt" >"$work/u-ascii.txt"
for kind in utf8 cjk; do
  "$bin/tidewick-corpus" "$kind" "${sizes[0]##*:}" 3 "$work/u-$kind.txt"
  tr -d '\r' <"$work/u-$kind.txt" >"$work/u-$kind-lf.txt"
done
echo
echo "### UTF-8 mode, text rules, LF text of ${sizes[0]##*:} MiB"
echo
echo "| Text | Translator | module bytes s | module UTF-8 s | × | host bytes s | host UTF-8 s | × |"
echo "|---|---|---:|---:|---:|---:|---:|---:|"
for text in ascii utf8-lf cjk-lf; do
  for id in 2 3 6; do
    mb="" mu="" hb="" hu="" answer=""
    [[ $id == 6 ]] && answer=--number=4
    for ((r = 1; r <= reps; r++)); do
      mb+=" $(wall "$bin/tidewick-translate-run" --text-rules=bytes "$id" 4 "$work/u-$text.txt" "$work/out")"
      mu+=" $(wall "$bin/tidewick-translate-run" --text-rules=utf-8 "$id" 4 "$work/u-$text.txt" "$work/out")"
      hb+=" $(wall "$bin/tidewick" --config-dir "$work/config" run --encoding=bytes $answer "$id" "$work/u-$text.txt" "$work/out")"
      hu+=" $(wall "$bin/tidewick" --config-dir "$work/config" run --encoding=utf-8 $answer "$id" "$work/u-$text.txt" "$work/out")"
    done
    printf '%s %s %s %s %s %s\n' "$text" "${names[$id]// /_}" "$(best <<<"$mb")" "$(best <<<"$mu")" \
      "$(best <<<"$hb")" "$(best <<<"$hu")" |
      awk '{ gsub("_", " ", $2); printf "| %s | %s | %s | %s | %.2f | %s | %s | %.2f |\n", ($1 == "ascii" ? "ASCII prose" : $1 == "cjk-lf" ? "CJK prose" : "UTF-8 prose"), $2, $3, $4, ($3 > 0 ? $4 / $3 : 0), $5, $6, ($5 > 0 ? $6 / $5 : 0) }'
  done
done
