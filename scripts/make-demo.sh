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
# Plain stand-ins for every picture an installation ships (invoice sample,
# toolbar buttons, the windows' backgrounds and command pictures), drawn
# again whenever the picture program is newer than the last drawing.
if [ -x "$build/bin/demo_images" ] && [ "$build/bin/demo_images" -nt "$demo/image/.drawn" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bin/demo_images" "$demo/image" 2>/dev/null && : > "$demo/image/.drawn"
fi
# The module program's start settings (ini/kesrmodule.ini, section [MODULE]):
# the issuing kind kplx=1 makes the issuing unit the carrier of every
# invoice issued singly, whose form has no field the clerk can type a carrier
# into (with 0 its carrier stays empty and the invoice is refused). A file
# the demo already has is kept.
[ -e "$demo/ini/kesrmodule.ini" ] || printf '[MODULE]\r\nkplx=1\r\n' > "$demo/ini/kesrmodule.ini"
# What the frame needs: its own description 00000.xml (version and date),
# the module's description in the standard style folder stamped with its
# check value (invoice type and tax application those of the demo disk), a
# first user (password DEMO_USER_PASSWORD, stored as a salted hash; made
# once) and a backup folder (set once; the frame's window may change it).
if [ -x "$build/bin/fi-frame-setup" ]; then
  (
    build=$(cd "$build" && pwd)
    demo=$(cd "$demo" && pwd)
    cd "$demo"
    export FI_INSTALL_DIR="$demo"
    [ -e ini/config.ini ] || printf '[TOLVMERN]\r\nStyle=0\r\n' > ini/config.ini
    [ -e kesrmodule ] || ln -s "$build/bin/kesrmodule" kesrmodule
    printf '%s\r\n' '<?xml version="1.0" encoding="GBK"?>' '<Module>' \
      '<Data name="User" value="0"/>' '<Data name="XmlCode" value="00000"/>' \
      '<Data name="AppName" value="货物运输业增值税专用发票税控系统"/>' \
      '<Data name="Version" value="1.0"/>' '<Data name="Date" value="2026-12-01"/>' '</Module>' \
      | iconv -f UTF-8 -t GBK > iniA/00000.xml
    printf '%s\r\n' '<?xml version="1.0" encoding="GBK"?>' '<Module>' \
      '<Data name="User" value="1"/>' '<Data name="XmlCode" value="10001"/>' \
      '<Data name="AppCode" value="9"/>' '<Data name="AppName" value="货物运输业增值税专用发票"/>' \
      '<Data name="AppTax" value="1"/>' '<Data name="Version" value="1.0"/>' \
      '<Data name="Command" value="kesrmodule"/>' '<Data name="PicName" value=".\image\p_发票票样.jpg"/>' \
      '<Data name="Upload" value="0"/>' '<Data name="Other" value="@CRC@"/>' \
      '<Auxi>' '<Data name="纳税人信息" serial="01" type="K" classname="w_cyxx_nsr_lb"/>' '</Auxi>' '</Module>' \
      | iconv -f UTF-8 -t GBK > iniA/10001.xml
    # The check value binds the module program's size: stamped again at every
    # lay-out, since a new build changes it.
    "$build/bin/fi-frame-setup" stamp iniA/10001.xml
    [ -e database/tolvmern.mdb ] || : > database/tolvmern.mdb
    if [ ! -e ini/demo-user.done ]; then
      printf '%s\n' "${DEMO_USER_PASSWORD:-88888888}" | "$build/bin/fi-frame-setup" user 管理员 1 && : > ini/demo-user.done
    fi
    if [ ! -e ini/demo-backup.done ]; then
      mkdir -p backup
      "$build/bin/fi-frame-setup" backup-folder "$demo/backup" && : > ini/demo-backup.done
    fi
  ) >/dev/null 2>&1 || echo "The frame's demo data could not be laid out." >&2
fi
# An invoice file for batch issuing (module code 00010007) to import.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ -e "$demo/batch-sample.xml" ] || cp "$here/demo/batch-sample.xml" "$demo/batch-sample.xml"
# A few taxpayers and fee items in the catalogues, so that the issuing
# windows' lookups offer something; rows already there are kept.
if [ -x "$build/bin/demo_catalogue" ]; then
  "$build/bin/demo_catalogue" "$demo" >/dev/null 2>&1 || echo "The demo catalogues could not be laid out." >&2
fi
