#!/usr/bin/env bash
# Wall time of OrmelBatch on an empty script: the start-up cost a user pays on
# every run (engine start, interpreter start, olm, exit).
#
#   bench/startup.sh [OrmelBatch program] [runs]
#
# Default program: build/release/src/OrmelBatch/OrmelBatch; default runs: 20.
# Each run gets the same private per-user and temporary folders. Prints the
# minimum, median and mean in milliseconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/release/src/OrmelBatch/OrmelBatch}
runs=${2:-20}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
: > "$work/empty.py"
export APPDATA="$work/appdata" ALLUSERSPROFILE="$work/allusers" OLM_TMP_DIR="$work/tmp"

"$program" "$work/empty.py" > /dev/null 2>&1 # warm the file cache
times=()
for ((i = 0; i < runs; ++i)); do
    start=$(date +%s%N)
    "$program" "$work/empty.py" > /dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
sum=0
for t in "${times[@]}"; do sum=$((sum + t)); done
ms() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
echo "OrmelBatch empty script, $runs runs: min $(ms "${sorted[0]}") ms, median $(ms "${sorted[$((runs / 2))]}") ms, mean $(ms $((sum / runs))) ms"
