#!/usr/bin/env bash
# The DLL bundling and import check of scripts/build-windows
# (scripts/windows-dlls.sh) on packages made here: each "program" or "DLL" is
# a text file naming its imports, which a stand-in objdump prints as an
# import table, and a stand-in strip copies. So the test needs no MinGW.
# Usage: package_dlls_test.sh SCRIPTS_DIR
set -uo pipefail
scripts="$1"
source "$scripts/windows-dlls.sh"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The stand-ins, under the names the functions call for the triplet "test".
mkdir "$scratch/tools"
cat >"$scratch/tools/test-objdump" <<'EOF'
#!/bin/sh
# objdump -p FILE: a header line, then FILE's lines as DLL names, CRLF as in
# some builds' output.
[ "$1" = -p ] && [ -f "$2" ] || exit 1
if [ "$(head -1 "$2")" = "not a program" ]; then
    echo "objdump: $2: file format not recognized" >&2
    exit 1
fi
echo "$2:     file format pei-x86-64"
sed 's/^/\tDLL Name: /; s/$/\r/' "$2"
EOF
cat >"$scratch/tools/test-strip" <<'EOF'
#!/bin/sh
# strip -o OUT IN
[ "$1" = -o ] && cp "$3" "$2"
EOF
chmod +x "$scratch/tools"/*
PATH="$scratch/tools:$PATH"

# make_binary PATH IMPORT...
make_binary() {
    local path=$1
    shift
    mkdir -p "$(dirname "$path")"
    printf '%s\n' "$@" >"$path"
}

# --- Windows' own DLLs, in any case, and the API sets
for dll in KERNEL32.dll msvcrt.dll user32.DLL api-ms-win-crt-runtime-l1-1-0.dll; do
    windows_system_dll "$dll" || fail "$dll is taken for a DLL that Windows lacks"
done
for dll in libFLAC-12.dll SDL.dll libgcc_s_dw2-1.dll kernel32.dll.bak; do
    windows_system_dll "$dll" && fail "$dll is taken for one of Windows' own DLLs"
done

# --- Bundling: a DLL in the prefix's lib/ (as libFLAC's was) is found like one
# in bin/, and so are the DLLs it imports in turn, whatever their case.
prefix="$scratch/prefix"
stage="$scratch/stage"
make_binary "$stage/player.exe" KERNEL32.dll SDL.dll libsndfile-1.dll
make_binary "$stage/tool.exe" kernel32.dll msvcrt.dll
make_binary "$prefix/bin/SDL.dll" KERNEL32.dll WINMM.dll
make_binary "$prefix/bin/libsndfile-1.dll" KERNEL32.dll libflac-12.dll libogg-0.dll
make_binary "$prefix/lib/libFLAC-12.dll" KERNEL32.dll libogg-0.dll
make_binary "$prefix/bin/libogg-0.dll" KERNEL32.dll
make_binary "$prefix/bin/unused.dll" KERNEL32.dll
bundle_dlls test "$stage" "$prefix/bin" "$prefix/lib" || fail "bundle_dlls failed"
for dll in SDL.dll libsndfile-1.dll libFLAC-12.dll libogg-0.dll; do
    [ -f "$stage/$dll" ] || fail "$dll was not put into the package"
done
[ -e "$stage/unused.dll" ] && fail "a DLL that nothing imports was put into the package"
check_imports test "$stage" 2>"$scratch/complete.err" ||
    fail "check_imports refuses a complete package: $(cat "$scratch/complete.err")"

# --- The check: a DLL or a program importing what the package lacks fails
# the check, and each such DLL is named with what imports it.
rm "$stage/libogg-0.dll"
make_binary "$stage/editor.exe" KERNEL32.dll SDL2.dll
if check_imports test "$stage" 2>"$scratch/missing.err"; then
    fail "check_imports passes a package without libogg-0.dll and SDL2.dll"
fi
for line in "libsndfile-1.dll imports libogg-0.dll" "libFLAC-12.dll imports libogg-0.dll" \
    "editor.exe imports SDL2.dll"; do
    grep -q "^$line, " "$scratch/missing.err" || fail "the check does not say \"$line\": $(cat "$scratch/missing.err")"
done
[ "$(wc -l <"$scratch/missing.err")" -eq 3 ] || fail "the check names more than the missing DLLs: $(cat "$scratch/missing.err")"

# --- A file whose import table cannot be read fails the check, not passes it.
stage2="$scratch/stage2"
make_binary "$stage2/tool.exe" "not a program"
check_imports test "$stage2" 2>/dev/null && fail "check_imports passes a program whose imports it cannot read"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "The DLL bundling and import check behave"
