#!/usr/bin/env bash
# Renders every window of the system to a PNG, for a person to look at:
#
#   scripts/window-gallery.sh [FOLDER] [--no-pictures] [TEXT...]
#
# Each module code of the host table, each window of the frame (its main
# window once per workspace), the device's PIN windows and the upgrade
# program's windows are opened offscreen, the way their programs open them,
# on a demo installation of their own (scripts/make-demo.sh in a temporary
# folder), and saved as FOLDER/<window>.png (FOLDER: ./gallery unless given).
# FOLDER/index.txt lists every window with its file and the messages it gave.
# --no-pictures empties the installation's image/ folder first; TEXT limits
# the run to the windows whose file name contains it. The build folder is
# BUILD_DIR (./build unless given); what the gallery needs is built there.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$here/build}
out=$here/gallery
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  out=$1
  shift
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target window_gallery >/dev/null
QT_QPA_PLATFORM=offscreen exec "$build/tests/window_gallery" "$out" "$@"
