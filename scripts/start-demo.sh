#!/usr/bin/env bash
# Starts the frame on the demo installation (log in as 管理员 with the demo
# password); with DEMO_MODULE_CODE set, starts the module program directly
# with that module code instead, as the frame would.
set -euo pipefail
# No PIN is taken from the environment or left in any program's: the module
# gets the demo disk's PIN down its pipe, and nothing else needs one.
unset DEMO_PIN
build=$1; demo=$2; shift 2
demo=$(cd "$demo" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
# The simulated reader library finds the demo's disks here; the programs find
# their installation folder here.
export FI_SIMDISK_DIR="$demo/simdisk"
export FI_INSTALL_DIR="$demo"
cd "$demo"
. "$here/upgrade-demo.sh"
start_upgrade_demo "$build" "$demo" || true
# The upgrade program ends with the demo, and its windows with it.
trap stop_upgrade_demo EXIT

if [ -z "${DEMO_MODULE_CODE:-}" ] && [ -x "$build/bin/tolvmernapp" ]; then
  [ -e database/tolvmern.mdb ] || : > database/tolvmern.mdb
  status=0
  "$build/bin/tolvmernapp" "$@" || status=$?
  exit $status
fi

if [ -x "$build/bin/kesrmodule" ]; then
  # The module program started the way the frame starts it: the module
  # parameter string goes down its standard input (never on its command
  # line). Every length counts the GBK bytes of its value.
  field() {
    local n
    n=$(printf '%s' "$1" | iconv -f UTF-8 -t GBK | wc -c)
    printf '%-4s%s' "$n" "$1"
  }
  disk=${DEMO_DISK:-661000000001}
  # The PIN of the demo's simulated disk. It goes down the pipe and nowhere else.
  pin=88888888
  code=${DEMO_MODULE_CODE:-00010001}
  # The catalogues open for upkeep: the taxpayers with "1", the fee items
  # with the demo's list kind "01" filled to 20 characters, then "1".
  case "$code" in
    00080001) param=${DEMO_MODULE_PARAM:-1} ;;
    00080003) param=${DEMO_MODULE_PARAM:-$(printf '%-20s1' 01)} ;;
    *) param=${DEMO_MODULE_PARAM:-} ;;
  esac
  block=$(field "$code")$(field "$param")
  body=$(field "$disk")$(field "${DEMO_TAX_APP:-1}")$(field "$pin")$(field "${DEMO_INVOICE_TYPE:-9}")$(field "${DEMO_USER:-管理员}")$(field "$block")
  # The database file exists before the first start, as an installation ships it.
  [ -e database/tolvmern.mdb ] || : > database/tolvmern.mdb
  status=0
  printf '%s' "$(field "$body")" | iconv -f UTF-8 -t GBK | "$build/bin/kesrmodule" "$@" || status=$?
  exit $status
fi
echo "The demo installation is laid out in $demo; no program has been built yet."
