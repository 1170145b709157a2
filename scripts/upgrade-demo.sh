# Sourced by start-demo.sh: beside the demo, the simulated upgrade server on
# loopback HTTPS (it ends with the demo), the companion tolvxml recording it,
# and the upgrade program tolvupdateapp in the tray, whose check upgrades the
# demo module (files under upgrade-demo/). Does nothing when the programs
# are not built or DEMO_UPGRADE=0. stop_upgrade_demo ends the upgrade
# program with the demo.
start_upgrade_demo() {
  local build=$1 demo=$2 dir address port ca i
  [ "${DEMO_UPGRADE:-1}" != 0 ] || return 0
  for p in simupgradeserver tolvupdateapp tolvxml fi-frame-setup; do
    [ -x "$build/bin/$p" ] || return 0
  done
  dir="$demo/upgrade-server"
  mkdir -p "$dir"
  address="$dir/address"
  : > "$address"
  "$build/bin/simupgradeserver" --https "$dir/pki" --folder "$dir/files" --module 10001: > "$address" 2>/dev/null &
  for i in $(seq 50); do
    grep -q '^port ' "$address" && break
    sleep 0.1
  done
  port=$(sed -n 's/^port //p' "$address")
  ca=$(sed -n 's/^trust //p' "$address")
  [ -n "$port" ] && [ -n "$ca" ] || return 0
  "$build/bin/fi-frame-setup" setting VARN2 CAFile "$ca"
  "$build/bin/fi-frame-setup" setting UPGRADE ListHost 127.0.0.1
  "$build/bin/fi-frame-setup" setting UPGRADE ListPort "$port"
  "$build/bin/fi-frame-setup" setting UPGRADE Tips 0
  # The demo shows a fresh check at every start.
  "$build/bin/fi-frame-setup" setting TOLVMERN Upgrade ""
  "$build/bin/fi-frame-setup" setting TOLVMERN Auto ""
  FI_UPGRADE_TIME_SCALE=0.2 "$build/bin/tolvxml" 13700000000 || true
  FI_UPGRADE_TIME_SCALE=0.2 "$build/bin/tolvupdateapp" >/dev/null 2>&1 &
  upgrade_demo_pid=$!
}

stop_upgrade_demo() {
  if [ -n "${upgrade_demo_pid:-}" ]; then
    kill "$upgrade_demo_pid" 2>/dev/null || true
    upgrade_demo_pid=
  fi
}
