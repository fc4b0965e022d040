#!/usr/bin/env bash
# Builds the libFuzzer targets with clang twice, in build-fuzz-fast without sanitizers and in build-fuzz
# with AddressSanitizer and UndefinedBehaviorSanitizer, and runs the text-codec, encrypted-file and
# lyrics fuzzers, the settings reader, the web page and percent-decoding parsers, the reference data readers,
# the plug-in list, the quillet-text command line and its piecewise runs, then the RTF fuzzer, each for the given time.
# Each target explores in the fast build; then every input its corpus holds runs once under the sanitizers.
# The readers build Qt documents and strings, whose every allocation ASan would otherwise slow
# several times over: exploring without it gives three to eight times the runs a second, and whatever
# reached new code is still checked for memory and undefined-behaviour errors.
# Usage: [FUZZ_TARGETS="rtf codec …"] scripts/fuzz.sh [seconds=60] [extra libFuzzer flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build="$root/build-fuzz"
fast="$root/build-fuzz-fast"
fixtures="$root/tests/data"

targets=(fuzz_rtf fuzz_codec fuzz_crypt fuzz_lrc fuzz_pinyin fuzz_textcli fuzz_textstream fuzz_settings fuzz_web
         fuzz_reference fuzz_plugins)
for dir in "$build" "$fast"; do
  if [ ! -f "$dir/build.ninja" ]; then
    sanitize=ON
    [ "$dir" = "$fast" ] && sanitize=OFF
    CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_FUZZ=ON -DQUILLET_FUZZ_SANITIZE=$sanitize -DQUILLET_TESTS=OFF
  fi
  ninja -C "$dir" -j2 "${targets[@]}"
done

# fuzz TARGET [libFuzzer flags] CORPUS [SEEDS...]: explores for the given time, then replays what it kept.
# FUZZ_TARGETS="rtf settings" runs only those.
fuzz() {
  local target=$1
  shift
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" ${target#fuzz_} "* ]]; then
    return 0
  fi
  "$fast/fuzz/$target" -max_total_time="$seconds" -timeout=20 -artifact_prefix="$build/artifacts/" "$@"
  "$build/fuzz/$target" -runs=0 -timeout=20 -artifact_prefix="$build/artifacts/" "$@"
}

# New inputs go to the first corpus directory; the fixtures are read-only seeds.
corpus="$build/corpus/rtf"
mkdir -p "$corpus" "$build/artifacts"
dict="$build/rtf.dict"
cat > "$dict" <<'DICT'
"{\\rtf1"
"\\ansi"
"\\ansicpg936"
"\\ansicpg1252"
"\\deff0"
"{\\fonttbl"
"\\fcharset134"
"\\fcharset128"
"\\fcharset136"
"\\fcharset2"
"\\cpg"
"{\\colortbl;"
"\\red255"
"\\green"
"\\blue"
"{\\stylesheet"
"{\\info"
"{\\*"
"\\*\\generator"
"\\par"
"\\pard"
"\\plain"
"\\line"
"\\tab"
"\\page"
"\\cell"
"\\row"
"\\nestcell"
"\\nestrow"
"{\\*\\nesttableprops"
"\\intbl"
"\\trowd"
"\\u"
"\\uc2"
"\\uc0"
"\\u-10179?"
"\\'d6\\'d0"
"\\'"
"\\bin"
"\\f1"
"\\fs24"
"\\b"
"\\b0"
"\\i"
"\\ul"
"\\ulnone"
"\\strike"
"\\cf1"
"\\highlight2"
"\\cb1"
"\\up6"
"\\dn6"
"\\super"
"\\sub"
"\\nosupersub"
"\\protect"
"\\v"
"\\qc"
"\\qr"
"\\qj"
"\\li360"
"\\ri"
"\\fi-360"
"\\sb"
"\\sa"
"\\sl-240"
"\\slmult1"
"{\\pntext"
"{\\*\\pn"
"\\pnlvlblt"
"\\pnlvlbody"
"\\pnlvlcont"
"\\pnlvl2"
"{\\listtext"
"\\ls1"
"\\ilvl1"
"{\\pict"
"\\pngblip"
"\\jpegblip"
"\\dibitmap0"
"\\wbitmap0"
"\\wmetafile8"
"\\picw"
"\\pich"
"\\picwgoal"
"\\pichgoal"
"\\picscalex"
"\\picbpp24"
"\\picwbpl"
"89504e470d0a1a0a"
"ffd8ff"
"{\\*\\shppict"
"{\\nonshppict"
"{\\field"
"{\\*\\fldinst"
"{\\fldrslt"
"{\\upr"
"{\\*\\ud"
"\\~"
"\\-"
"\\_"
"\\\\"
"\\{"
"\\}"
"\\emdash"
"\\ldblquote"
"\\cellx1000"
"\\cellx2000"
"\\clvmgf"
"\\clvmrg"
"\\clmgf"
"\\clmrg"
"\\clbrdrt"
"\\brdrs"
"\\brdrnone"
"\\trbrdrl"
"\\clcbpat1"
"\\trgaph108"
"\\itap2"
"\\itap0"
"{\\nonesttables\\par}"
"\\emfblip"
"\\macpict"
"\\pmmetafile"
"{\\*\\picprop"
"\\fcharset0"
"\\'95"
"HYPERLINK \"https://x/\""
"HYPERLINK \\\\l \"m\""
"{\\header"
"{\\footnote"
"{\\*\\objdata"
"{\\*\\shpinst"
DICT

cd "$build"
export QT_QPA_PLATFORM=offscreen
# Readers make many small allocations; ASan keeps no allocation stacks and fills no fresh memory
# for them, which triples the runs a second (reports still show where an error happened).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1:malloc_context_size=0:max_malloc_fill_size=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
mkdir -p "$build/corpus/codec"
# A few kilobytes reach every branch of the decoders (marks, sequences cut at the end, every
# encoding's round trip); longer inputs only repeat them, at a tenth of the executions a second.
fuzz fuzz_codec -max_len=4096 \
  "$@" "$build/corpus/codec" "$fixtures/text" "$fixtures/lrc"
mkdir -p "$build/corpus/crypt" "$build/corpus/lrc" "$build/corpus/pinyin"
fuzz fuzz_pinyin -max_len=65536 \
  "$@" "$build/corpus/pinyin"
# A sealed header at the least key cost, so the reader's mode gets past the header.
printf '%s\n' '"QLSEALED\x01\x01\x00\x00\x00\x08\x00\x00\x00"' > "$build/crypt.dict"
fuzz fuzz_crypt -max_len=65536 -dict="$build/crypt.dict" \
  "$@" "$build/corpus/crypt"
fuzz fuzz_lrc -max_len=65536 \
  "$@" "$build/corpus/lrc" "$fixtures/lrc"
mkdir -p "$build/corpus/settings"
fuzz fuzz_settings -max_len=65536 \
  "$@" "$build/corpus/settings"
mkdir -p "$build/corpus/web"
fuzz fuzz_web -max_len=65536 \
  "$@" "$build/corpus/web" "$fixtures/html"
mkdir -p "$build/corpus/reference"
fuzz fuzz_reference -max_len=16384 \
  "$@" "$build/corpus/reference"
mkdir -p "$build/corpus/textcli"
fuzz fuzz_textcli -max_len=8192 \
  "$@" "$build/corpus/textcli"
mkdir -p "$build/corpus/textstream"
fuzz fuzz_textstream -max_len=4096 \
  "$@" "$build/corpus/textstream"
mkdir -p "$build/corpus/plugins"
fuzz fuzz_plugins -max_len=8192 \
  "$@" "$build/corpus/plugins"
# Tables, nested tables, fields and every kind of picture are all reached within a kilobyte; longer
# inputs mostly make more cells, each a document of its own, at a fraction of the runs a second. The entropic
# schedule's bookkeeping over this reader's many features took more time than the runs themselves:
# without it the runs a second nearly double and coverage a minute is the same.
fuzz fuzz_rtf -rss_limit_mb=4096 -max_len=1024 -entropic=0 \
  -dict="$dict" "$@" "$corpus" "$fixtures/rtf" "$root/fuzz/seeds/rtf"
