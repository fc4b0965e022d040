#!/usr/bin/env bash
# Builds the benchmark novel in three encodings from the chapter kept in tests/data: the chapter
# repeated to about 2.5 MB of UTF-8 (the size of a whole novel), then converted to GBK and to UTF-16 LE
# with a byte-order mark. Usage: bench/make_corpus.sh OUTDIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make_corpus.sh OUTDIR}
chapter="$root/tests/data/text/hongloumeng-ch01.utf8.txt"
mkdir -p "$out"
tmp="$out/hongloumeng.utf8.txt.tmp"
: > "$tmp"
while [ "$(stat -c %s "$tmp")" -lt 2500000 ]; do cat "$chapter" >> "$tmp"; done
iconv -f UTF-8 -t GBK "$tmp" > "$out/hongloumeng.gbk.txt"
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$tmp"; } > "$out/hongloumeng.utf16le-bom.txt"
mv "$tmp" "$out/hongloumeng.utf8.txt"
