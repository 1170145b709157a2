#!/usr/bin/env bash
# Installs what is missing, builds, lays out a demo installation with a
# simulated tax-control disk and starts the system.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" -j "$(nproc)"
demo=${DEMO_DIR:-$PWD/demo}
./scripts/make-demo.sh "$build" "$demo"
exec ./scripts/start-demo.sh "$build" "$demo" "$@"
