#!/usr/bin/env bash
# The set-up scripts a new user runs first:
# - the README's manual install line names exactly the packages the build
#   and the tests need, as scripts/debian-packages lists them;
# - an unknown purpose is refused, not taken for "nothing to install";
# - a build folder whose configure failed is configured again, a configured
#   one is kept as it is.
# Usage: setup_scripts_test.sh SOURCE-DIR
set -euo pipefail
source_dir=$1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

sorted_words() { tr ' ' '\n' | sed '/^$/d' | sort -u; }

readme_line=$(grep -m1 '^sudo apt-get install ' "$source_dir/README.md" | sed 's/^sudo apt-get install //')
readme_packages=$(sorted_words <<<"$readme_line")
listed_packages=$("$source_dir/scripts/ensure-packages" --list build tests | sorted_words)
[ "$readme_packages" = "$listed_packages" ] ||
    fail "the README's install line differs from the build and tests packages:
$(diff <(echo "$readme_packages") <(echo "$listed_packages") || true)"

status=0
"$source_dir/scripts/ensure-packages" --list no-such-purpose >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown purpose gave status $status, not 2"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build
if cmake -S "$source_dir" -B "$build" -DMELVO_TESTS=OFF -DCMAKE_CXX_COMPILER=/nonexistent/c++ >/dev/null 2>&1; then
    fail "a configure with a compiler that is not there passed"
fi
if ! "$source_dir/scripts/configure-build" --keep "$build" -DMELVO_TESTS=OFF >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    fail "a folder whose configure failed was not configured again"
fi
[ -f "$build/Makefile" ] || fail "the folder configured again has no Makefile"
before=$(stat -c %Y.%s "$build/CMakeCache.txt")
sleep 1
"$source_dir/scripts/configure-build" --keep "$build" -DMELVO_TESTS=OFF >/dev/null
[ "$(stat -c %Y.%s "$build/CMakeCache.txt")" = "$before" ] || fail "--keep configured a configured folder again"
# A configure cut short leaves a cache without the mark of a finished one.
rm -f "$build/CMakeFiles/melvo-configured" "$build/Makefile"
"$source_dir/scripts/configure-build" --keep "$build" -DMELVO_TESTS=OFF >/dev/null ||
    fail "a configure cut short was not done again"
[ -f "$build/Makefile" ] || fail "the configure done again wrote no Makefile"

[ "$failures" -eq 0 ] || exit 1
echo "set-up scripts: all checks passed"
