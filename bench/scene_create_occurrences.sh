#!/usr/bin/env bash
# 10^5 calls of olm.scene.createOccurrence from a Python loop in OrmelBatch,
# with the call journal on (console output discarded) and off.
#
#   bench/scene_create_occurrences.sh [OrmelBatch program] [runs]
#
# Default program: build/release/src/OrmelBatch/OrmelBatch; default runs: 3.
# Prints the loop's seconds per run, as the script measures them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/release/src/OrmelBatch/OrmelBatch}
runs=${2:-3}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cat > "$work/calls.py" <<'PY'
import sys
import time
import olm

scene = olm.scene
journal = sys.argv[1] == "on"
olm.core.configureInterfaceLogger(journal, journal, journal)
root = scene.getRoot()
start = time.perf_counter()
for i in range(100000):
    scene.createOccurrence("Occurrence", root)
seconds = time.perf_counter() - start
print("createOccurrence x 100000, journal %s: %.3f s" % ("on" if journal else "off", seconds))
PY
export APPDATA="$work/appdata" ALLUSERSPROFILE="$work/allusers" OLM_TMP_DIR="$work/tmp"
for mode in on off; do
    for ((i = 0; i < runs; ++i)); do
        "$program" "$work/calls.py" "$mode" 2>/dev/null | grep -o "createOccurrence x.*"
    done
done
