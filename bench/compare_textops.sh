#!/usr/bin/env bash
# Times whole quillet-text runs on a 50 MB Chinese text (CR LF) beside the classic tool doing the same
# work on the same file, and prints each pair as a ratio. The machine may be busy with other work, so
# only the ratios of one run mean anything; absolute times from different runs do not compare.
# Each time is the median of REPEAT runs (5 unless set); peak memory is the largest resident size.
# Usage: bench/compare_textops.sh [BUILD_DIR]   (a Release build with quillet-text built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool="${QUILLET_TEXT:-${1:-$root/build-rel}/src/app/quillet-text}" # QUILLET_TEXT: another build's binary
repeat=${REPEAT:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/bench/make_corpus.sh" "$work/corpus"
one="$work/corpus/hongloumeng.utf8.txt"
while [ "$(stat -c %s "$work/novel.txt" 2>/dev/null || echo 0)" -lt 52428800 ]; do cat "$one" >> "$work/novel.txt"; done
iconv -f UTF-8 -t GB18030 "$work/novel.txt" > "$work/novel.gb18030.txt"
# A million short lines, Chinese and ASCII mixed, in no order: clauses of the novel cut apart at its
# punctuation, with every third line given a Latin word in front.
tr -d '\r' < "$work/novel.txt" | sed -E 's/，|。|！|？|；|：/\n/g' | awk 'length($0) > 0 && n < 1000000 { n++; print (n % 3 == 0 ? "Line" n % 977 " " : "") $0 }' \
    > "$work/lines.txt"
while [ "$(wc -l < "$work/lines.txt")" -lt 1000000 ]; do
  head -n $((1000000 - $(wc -l < "$work/lines.txt"))) "$work/lines.txt" | sed 's/^/again /' >> "$work/lines.txt"
done

# run FILE command...: prints "SECONDS PEAK_KIB", the median time of $repeat runs and the largest peak.
run() {
  local file=$1 i times=() peak=0 line
  shift
  for ((i = 0; i < repeat; i++)); do
    /usr/bin/time -o "$work/time" -f '%e %M' "$@" "$file" > /dev/null 2> /dev/null
    line=$(tail -n 1 "$work/time")
    times+=("${line% *}")
    [ "${line#* }" -gt "$peak" ] && peak=${line#* }
  done
  printf '%s\n' "${times[@]}" | sort -g | awk -v p="$peak" '{ t[NR] = $1 } END { printf "%s %s\n", t[int((NR + 1) / 2)], p }'
}
# row LABEL FILE "QUILLET ARGS" CLASSIC... : one line of the table.
row() {
  local label=$1 file=$2 args=$3 q c
  shift 3
  # shellcheck disable=SC2086
  q=$(run "$file" "$tool" $args)
  if [ $# -gt 0 ]; then c=$(run "$file" "$@"); else c="- -"; fi
  awk -v l="$label" -v q="$q" -v c="$c" -v b="$(stat -c %s "$file")" 'BEGIN {
    split(q, a, " "); split(c, k, " ")
    ratio = (k[1] == "-" || k[1] == 0) ? "     -" : sprintf("%5.2fx", a[1] / k[1])
    printf "%-22s %7.3f s %6.0f MiB | %-26s %7s s %6s MiB | %s  (%.0f MB in)\n", l, a[1], a[2] / 1024,
           (k[1] == "-" ? "-" : ENVIRON["CLASSIC"]), k[1], (k[2] == "-" ? "-" : sprintf("%.0f", k[2] / 1024)), ratio, b / 1048576 }'
}
export QT_QPA_PLATFORM=offscreen
echo "quillet-text                          | classic tool                                  | ratio (median of $repeat)"
CLASSIC="iconv GB18030→UTF-8" row "text (GB18030)" "$work/novel.gb18030.txt" "text --codepage UTF-8" \
  iconv -f GB18030 -t UTF-8
CLASSIC="sed '/^ *\$/d'" row "delete-blank-lines" "$work/novel.txt" "delete-blank-lines --codepage UTF-8" sed '/^ *$/d'
CLASSIC="sed 's/ *\$//'" row "trim-trailing" "$work/novel.txt" "trim-trailing --codepage UTF-8" sed 's/ *$//'
if command -v opencc > /dev/null; then
  CLASSIC="opencc -c s2t.json" row "s2t" "$work/novel.txt" "s2t --codepage UTF-8" opencc -c s2t.json -i
else
  echo "s2t: opencc is not installed (Debian package opencc); row skipped"
fi
CLASSIC="sort -f" row "sort (1,000,000 lines)" "$work/lines.txt" "sort --codepage UTF-8" sort -f
# Pinyin has no classic tool; its target is a time per megabyte, so it runs on one megabyte of prose.
head -c 1048576 "$work/novel.txt" | sed '$d' > "$work/novel1mb.txt" # whole lines: no character cut in two
CLASSIC="-" row "pinyin (1 MB)" "$work/novel1mb.txt" "pinyin --codepage UTF-8"
# Its peak memory against the input: a file runs in pieces, so the peak should not grow with the file.
for i in 1 2 3 4 5; do cat "$work/novel1mb.txt"; done > "$work/novel5mb.txt"
CLASSIC="-" row "pinyin (5 MB)" "$work/novel5mb.txt" "pinyin --codepage UTF-8"
CLASSIC="-" row "pinyin (50 MB)" "$work/novel.txt" "pinyin --codepage UTF-8"
# A text without a line break (a web page's text, an export without breaks) runs in pieces too:
# time and peak near those of the same text in lines.
tr -d '\r\n' < "$work/novel5mb.txt" > "$work/novel5mb-unbroken.txt"
for cmd in pinyin s2t proofread; do
  CLASSIC="-" row "$cmd (5 MB, no breaks)" "$work/novel5mb-unbroken.txt" "$cmd --codepage UTF-8"
done
for cmd in delete-inner-spaces reflow-smart reflow-punct to-fullwidth; do
  CLASSIC="-" row "$cmd" "$work/novel.txt" "$cmd --codepage UTF-8"
done
