#!/bin/sh
# The start-up ratio: the program against a bare Qt window, alternately,
# from process start until each one's main window is mapped.
#
#   bench/app/startup_ratio.sh BUILD_DIR JOURNAL_FOLDER [RUNS]
#
# JOURNAL_FOLDER holds QLR.db and QLR.ini (a journal without a password); it
# is copied to a scratch folder with the built program beside it, since the
# program keeps its journal beside itself. Needs an X display in DISPLAY
# (e.g. Xvfb with a window manager).
set -eu
build=$(cd "$1" && pwd)
journal=$2
runs=${3:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$journal/QLR.db" "$work/"
[ -f "$journal/QLR.ini" ] && cp "$journal/QLR.ini" "$work/"
cp "$build/bin/QLR" "$work/"
[ -f "$build/bin/qlr-mdbreader" ] && cp "$build/bin/qlr-mdbreader" "$work/"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$build/bench/startup_ratio" "$runs" "$build/bench/bare_window" "Bare Qt window" "$work/QLR" "Quillary: "
