#!/usr/bin/env bash
# Renders each manual page as man does, with every groff warning turned on,
# and checks that it renders without one and holds the sections a reader
# looks for. Usage: check_man_pages.sh PAGE...
set -uo pipefail

source "$(dirname "$0")/require_programs.sh"
require_programs "cannot check the manual pages" "man-db, groff" man groff lexgrog
[ $# -gt 0 ] || { echo "no manual pages given"; exit 1; }

sections=("NAME" "SYNOPSIS" "DESCRIPTION" "MESSAGES" "EXIT STATUS" "ENVIRONMENT" "FILES" "EXAMPLES")
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0
for page in "$@"; do
    name="$(basename "$page")"
    if ! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" \
            >"$scratch/out" 2>"$scratch/err"; then
        echo "$name: man failed"; cat "$scratch/err"; failed=1; continue
    fi
    if [ -s "$scratch/err" ]; then
        echo "$name: warnings while rendering:"; cat "$scratch/err"; failed=1
    fi
    for section in "${sections[@]}"; do
        grep -qx "$section" "$scratch/out" || { echo "$name: no $section section"; failed=1; }
    done
    grep -q "SDL_AUDIODRIVER" "$scratch/out" || { echo "$name: SDL_AUDIODRIVER not named"; failed=1; }
    # The NAME line is what whatis and apropos index.
    lexgrog "$page" >/dev/null || { echo "$name: NAME section cannot be indexed"; failed=1; }
    [ "$failed" -eq 0 ] && echo "$name: $(wc -l <"$scratch/out") lines, no warnings"
done
exit "$failed"
