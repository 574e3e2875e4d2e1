#!/bin/sh
# Builds the RTF reader's libFuzzer target with clang (outside the main build) and runs it.
# Usage: run-fuzzer.sh [seconds] [work dir]   (defaults: 600 seconds, /tmp/qlr-rtf-fuzz)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
seconds=${1:-600}
work=${2:-/tmp/qlr-rtf-fuzz}
mkdir -p "$work/corpus"

qt_inc=$(pkg-config --cflags Qt6Gui)
qt_lib=$(pkg-config --libs Qt6Gui)
nice clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" $qt_inc \
  "$here/RtfFuzzer.cpp" "$root"/editors/rtf/*.cpp \
  $qt_lib -o "$work/rtf-fuzzer"

# Seeds: the shared samples when they are there, and our own seeds.
for f in "$root"/../shared/rtf-samples/*.rtf "$here"/seeds/*.rtf; do
  [ -f "$f" ] && cp -n "$f" "$work/corpus/" || true
done

export QT_QPA_PLATFORM=offscreen
# The font libraries keep their caches to the end of the process; that is no finding.
export ASAN_OPTIONS=detect_leaks=0
cd "$work"
# Limits: no input may take more than 5 s or 1 GB (with the sanitizers' own overhead); a
# stored text is at most 300000 characters.
nice ./rtf-fuzzer -dict="$here/rtf.dict" -max_len=300000 -timeout=5 -rss_limit_mb=1024 -detect_leaks=0 \
  -max_total_time="$seconds" -print_final_stats=1 corpus
