#!/usr/bin/env bash
# Lays out a demo installation folder: the folders the programs expect, an
# empty database folder, config.ini and a simulated device when the tools exist.
set -euo pipefail
build=$1; demo=$2
mkdir -p "$demo"
for d in database ini iniA iniB image uploadfile download upgradefile upgradexml report tools; do
  mkdir -p "$demo/$d"
done
# A simulated tax-control disk and tax-reporting disk with a stock of
# invoices; an existing demo disk keeps what was issued on it.
if [ -x "$build/bin/simdisk" ] && [ ! -e "$demo/simdisk/flashdisk1/disk.state" ]; then
  "$build/bin/simdisk" create --root "$demo/simdisk" --stock 100 >/dev/null
fi
