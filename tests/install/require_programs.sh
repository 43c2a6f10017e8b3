# Sourced by the install tests. require_programs WHAT PACKAGES PROGRAM...
# ends the test as skipped (77) when a program is not installed, naming the
# Debian packages that bring them, or as failed under MELVO_NO_SKIP, as
# scripts/run-tests sets it.
require_programs() {
    local what="$1" packages="$2" missing="" program
    shift 2
    for program in "$@"; do
        command -v "$program" >/dev/null || missing="$missing $program"
    done
    if [ -n "$missing" ]; then
        echo "$what: missing$missing (Debian packages $packages)"
        [ -n "${MELVO_NO_SKIP:-}" ] && exit 1
        exit 77
    fi
}
