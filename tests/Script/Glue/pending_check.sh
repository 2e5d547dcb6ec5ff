#!/usr/bin/env bash
# Fails when a name listed in a module's pending.txt is defined as an engine
# entry in the module's library: the entry is built, so the name must leave
# the list (its generated row would then serve it).
#
#   pending_check.sh <Module>=<pending.txt>=<library.a>...
set -euo pipefail
status=0
for spec in "$@"; do
    module=${spec%%=*}
    rest=${spec#*=}
    pending=${rest%%=*}
    library=${rest#*=}
    symbols=$(nm -C --defined-only "$library" 2>/dev/null | grep -o "Ormel::${module}I::[A-Za-z0-9_]*(" || true)
    while IFS= read -r name; do
        name=${name%%#*}
        name=$(echo "$name" | tr -d '[:space:]')
        [ -n "$name" ] || continue
        if grep -qx "Ormel::${module}I::${name}(" <<<"$symbols"; then
            echo "$module: $name is built but still listed in $pending"
            status=1
        fi
    done < "$pending"
done
exit $status
