#!/usr/bin/env bash
# Times whole quillet-text runs on a 50 MB Chinese text beside sed and opencc on the same file.
# Usage: bench/compare_textops.sh BUILD_DIR   (a Release build with quillet-text built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool="${1:-$root/build-rel}/src/app/quillet-text"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/bench/make_corpus.sh" "$work/corpus"
one="$work/corpus/hongloumeng.utf8.txt"
while [ "$(stat -c %s "$work/novel.txt" 2>/dev/null || echo 0)" -lt 52428800 ]; do cat "$one" >> "$work/novel.txt"; done
size=$(stat -c %s "$work/novel.txt")
t() { # label command...
  local start end
  start=$(date +%s.%N); "${@:2}" > /dev/null; end=$(date +%s.%N)
  awk -v l="$1" -v s="$start" -v e="$end" -v b="$size" 'BEGIN { printf "%-34s %7.0f ms %7.1f MB/s\n", l, (e-s)*1000, b/1048576/(e-s) }'
}
export QT_QPA_PLATFORM=offscreen
for cmd in delete-blank-lines trim-trailing delete-inner-spaces reflow-smart reflow-punct to-fullwidth s2t; do
  t "quillet-text $cmd" "$tool" "$cmd" --codepage UTF-8 "$work/novel.txt"
done
t "sed '/^ *\$/d'" sed '/^ *$/d' "$work/novel.txt"
t "sed 's/ *\$//'" sed 's/ *$//' "$work/novel.txt"
if command -v opencc > /dev/null; then
  t "opencc -c s2t.json" opencc -c s2t.json -i "$work/novel.txt"
fi
