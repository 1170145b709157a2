#!/usr/bin/env bash
# The road soak (not part of CI): random kill -9 trials of single issuing,
# blank voiding, voiding issued invoices and batch issuing. Each trial starts
# the road's real window headless on a simulated disk (build/soak/road_soak
# act), kills it with kill -9 at a random moment, then does what the module's
# next start does (settling) and compares the disk and the database invoice
# by invoice; a killed batch is run once more and every imported invoice must
# then be on the disk exactly once. The roads run side by side, each in a
# folder of its own, for the given number of minutes.
#
#   scripts/road-soak.sh [-m MINUTES] [-b BUILD_DIR] [-k] [ROAD...]
#
# ROAD: issue, blank, voided, batch (all four when none is given). -k keeps
# the trial folders and logs. Prints, per road and in all: trials, kills,
# mismatches, duplicate invoices and records left unsettled; exits 1 when any
# of the last three is not 0.
set -euo pipefail

minutes=10
build="$(cd "$(dirname "$0")/.." && pwd)/build"
keep=0
while getopts "m:b:k" opt; do
    case "$opt" in
        m) minutes="$OPTARG" ;;
        b) build="$(cd "$OPTARG" && pwd)" ;;
        k) keep=1 ;;
        *) echo "usage: $0 [-m MINUTES] [-b BUILD_DIR] [-k] [ROAD...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
roads=("$@")
[ ${#roads[@]} -eq 0 ] && roads=(issue blank voided batch)

if ! [[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
    echo "road-soak: minutes must be a number: $minutes" >&2
    exit 2
fi
seconds="$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')"

driver="$build/soak/road_soak"
if [ ! -x "$driver" ]; then
    echo "road-soak: $driver is missing: cmake --build $build --target road_soak" >&2
    exit 2
fi
export QT_QPA_PLATFORM=offscreen

# A kill -9 loses nothing the kernel already holds, so the trials may live in
# memory: /dev/shm spares them the disk's syncs (ROAD_SOAK_DIR chooses another
# place, a real disk for one).
base="${ROAD_SOAK_DIR:-/dev/shm}"
[ -d "$base" ] && [ -w "$base" ] || base=/tmp
work="$(mktemp -d "$base/road-soak.XXXXXX")"
[ "$keep" -eq 1 ] || trap 'rm -rf "$work"' EXIT

# The window in which a kill lands, in milliseconds after the start: the
# program's start takes some 100 ms, an issue or a void some 5 to 20 ms in
# memory, the batch of 1,000 about 4.5 s, the 40 issued invoices' voids about
# 0.5 s.
kill_window() {
    case "$1" in
        batch) echo "150 4400" ;;
        voided) echo "100 500" ;;
        *) echo "100 900" ;;
    esac
}

soak_road() {
    local road="$1" dir="$work/$1"
    local log="$dir.log"
    local trials=0 kills=0 mismatches=0 duplicates=0 unsettled=0
    local end=$((SECONDS + seconds))
    read -r low high <<<"$(kill_window "$road")"
    "$driver" setup "$dir/ground" "$road" >>"$log" 2>&1
    while [ "$SECONDS" -lt "$end" ]; do
        "$driver" act "$dir/ground" "$road" >>"$log" 2>&1 &
        local pid=$!
        local ms=$((low + (RANDOM * 32768 + RANDOM) % (high - low)))
        sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
        if kill -0 "$pid" 2>/dev/null; then
            kill -9 "$pid" 2>/dev/null && kills=$((kills + 1))
        fi
        wait "$pid" 2>/dev/null || true
        trials=$((trials + 1))
        local line
        line="$("$driver" check "$dir/ground" "$road" 2>>"$log" | tail -n 1)"
        if [[ "$line" =~ mismatches=([0-9]+)\ duplicates=([0-9]+)\ unsettled=([0-9]+) ]]; then
            mismatches=$((mismatches + BASH_REMATCH[1]))
            duplicates=$((duplicates + BASH_REMATCH[2]))
            unsettled=$((unsettled + BASH_REMATCH[3]))
        else
            echo "trial $trials: the check gave no figures" >>"$log"
            mismatches=$((mismatches + 1))
        fi
    done
    echo "$road $trials $kills $mismatches $duplicates $unsettled" >"$dir.figures"
}

for road in "${roads[@]}"; do
    case "$road" in
        issue | blank | voided | batch) mkdir -p "$work/$road"; soak_road "$road" & ;;
        *) echo "road-soak: unknown road $road" >&2; exit 2 ;;
    esac
done
wait

printf '%-8s %7s %7s %11s %11s %10s\n' road trials kills mismatches duplicates unsettled
total=(0 0 0 0 0)
for road in "${roads[@]}"; do
    read -r name t k m d u <"$work/$road.figures"
    printf '%-8s %7d %7d %11d %11d %10d\n' "$name" "$t" "$k" "$m" "$d" "$u"
    total=($((total[0] + t)) $((total[1] + k)) $((total[2] + m)) $((total[3] + d)) $((total[4] + u)))
done
printf '%-8s %7d %7d %11d %11d %10d\n' all "${total[@]}"
[ "$keep" -eq 1 ] && echo "trial folders and logs: $work"
[ "${total[2]}" -eq 0 ] && [ "${total[3]}" -eq 0 ] && [ "${total[4]}" -eq 0 ]
