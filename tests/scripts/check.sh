#!/usr/bin/env bash
# Runs a program once, as a user would, and checks what it shows and leaves.
#
#   check.sh --home DIR [checks...] -- PROGRAM [ARGS...]
#
# DIR is emptied and holds the run's per-user folder (APPDATA), all-users
# folder (ALLUSERSPROFILE), session temporary folders (OLM_TMP_DIR) and the
# system temporary folder (TMPDIR). It is removed after a passing run and
# kept after a failing one.
# Checks:
#   --exit N          the exit status (default 0); a death by signal S is 128+S
#   --expect REGEX    the output (stdout and stderr together) matches (grep -E)
#   --reject REGEX    the output does not match
#   --input TEXT      fed to standard input, "\n" read as a line end
#                     (without it the input is empty)
#   --exists GLOB     a file matching GLOB exists under DIR afterwards
#   --absent GLOB     no file matches GLOB under DIR afterwards
#   --env NAME=VALUE  set for the run; "{home}" in VALUE stands for DIR
#   --touch PATH      an empty file made under DIR before the run
set -u

home="" expected_exit=0 input="" has_input=0
expects=() rejects=() exists=() absents=() envs=() touches=()
while [ $# -gt 0 ]; do
    case "$1" in
        --home) home=$2; shift 2 ;;
        --exit) expected_exit=$2; shift 2 ;;
        --expect) expects+=("$2"); shift 2 ;;
        --reject) rejects+=("$2"); shift 2 ;;
        --input) input=$2; has_input=1; shift 2 ;;
        --exists) exists+=("$2"); shift 2 ;;
        --absent) absents+=("$2"); shift 2 ;;
        --env) envs+=("$2"); shift 2 ;;
        --touch) touches+=("$2"); shift 2 ;;
        --) shift; break ;;
        *) echo "check.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
if [ -z "$home" ] || [ $# -eq 0 ]; then
    echo "check.sh: --home and a program are required" >&2
    exit 2
fi

rm -rf -- "$home"
mkdir -p -- "$home"
export APPDATA="$home/appdata" ALLUSERSPROFILE="$home/allusers" OLM_TMP_DIR="$home/tmp"
# Scratch files of the script itself (Python's tempfile) stay in the run's folder.
mkdir -p -- "$home/systmp"
export TMPDIR="$home/systmp"
for t in "${touches[@]+"${touches[@]}"}"; do
    mkdir -p -- "$(dirname -- "$home/$t")" && : > "$home/$t"
done
for e in "${envs[@]+"${envs[@]}"}"; do
    export "${e//\{home\}/$home}"
done

output_file="$home/output.txt"
if [ "$has_input" -eq 1 ]; then
    printf '%b' "$input" | "$@" > "$output_file" 2>&1
else
    "$@" < /dev/null > "$output_file" 2>&1
fi
status=$?
output=$(cat -- "$output_file")

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}
[ "$status" -eq "$expected_exit" ] || fail "exit status $status, expected $expected_exit"
for p in "${expects[@]+"${expects[@]}"}"; do
    grep -Eq -- "$p" "$output_file" || fail "output lacks /$p/"
done
for p in "${rejects[@]+"${rejects[@]}"}"; do
    if grep -Eq -- "$p" "$output_file"; then fail "output holds /$p/"; fi
done
shopt -s nullglob
# The files that match the glob (a glob without wildcards matches itself
# only when it exists).
existing() {
    local candidate
    found=()
    for candidate in "$home"/$1; do
        [ -e "$candidate" ] && found+=("$candidate")
    done
}
for g in "${exists[@]+"${exists[@]}"}"; do
    existing "$g"
    [ ${#found[@]} -gt 0 ] || fail "no file matches $g"
done
for g in "${absents[@]+"${absents[@]}"}"; do
    existing "$g"
    [ ${#found[@]} -eq 0 ] || fail "unexpected file(s): ${found[*]}"
done

if [ "$failed" -ne 0 ]; then
    echo "--- command: $*"
    echo "--- output:"
    echo "$output"
    echo "--- the run's files are kept in $home"
    exit 1
fi
rm -rf -- "$home"
exit 0
