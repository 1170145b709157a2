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
  "$build/bin/simdisk" create --root "$demo/simdisk" --stock 100 \
    --single-limit 100000.00 --positive-limit 10000000.00 --negative-limit 10000000.00 >/dev/null
fi
# Plain stand-ins for the pictures an installation ships (invoice sample,
# toolbar buttons), made once.
if [ -x "$build/bin/demo_images" ] && [ ! -e "$demo/image/p_发票票样.jpg" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bin/demo_images" "$demo/image" 2>/dev/null
fi
