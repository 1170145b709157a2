#!/usr/bin/env bash
# Starts the most complete program that the build has produced on the demo installation.
set -euo pipefail
build=$1; demo=$2; shift 2
# The simulated reader library finds the demo's disks here.
export FI_SIMDISK_DIR="$(cd "$demo" && pwd)/simdisk"
for prog in tolvmernapp kesrmodule; do
  if [ -x "$build/bin/$prog" ]; then
    cd "$demo"
    exec "$build/bin/$prog" "$@"
  fi
done
echo "The demo installation is laid out in $demo; no program has been built yet."
