#!/usr/bin/env bash
# Builds the Debian package of this build, has lintian check it (when it is
# installed), unpacks it into a fresh directory as dpkg would install it, and
# plays a demo song with the unpacked melvoplay found through PATH: it must
# load the unpacked default bank. With "editor", the build has melvoedit, and
# the package must carry it with its desktop entry and icons.
# Usage: deb_package_test.sh CPACK BUILD_DIR [editor]
set -uo pipefail
cpack="$1"
build="$2"
editor="${3:-}"

source "$(dirname "$0")/require_programs.sh"
require_programs "cannot build the package" "dpkg-dev and file" dpkg-deb dpkg-shlibdeps file

scratch="$(mktemp -d)"
player=""
cleanup() {
    [ -n "$player" ] && kill "$player" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && "$cpack" -G DEB -B "$scratch/package") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack -G DEB failed"; }
deb="$(ls "$scratch"/package/*.deb)"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for library in libc6 libstdc++6 libsdl1.2debian libsndfile1; do
    [[ "$depends" == *"$library"* ]] || fail "the package does not depend on $library"
done

dpkg-deb -c "$deb" | awk '{print $6}' >"$scratch/contents"
for file in usr/bin/melvoplay usr/bin/melvotool usr/bin/modmelvo usr/bin/melvo usr/share/man/man1/melvo.1.gz \
    usr/share/melvo/instruments/default.mvi usr/share/melvo/examples/melvo-march.mvs \
    usr/share/man/man1/melvoplay.1.gz usr/share/man/man1/melvotool.1.gz usr/share/man/man1/modmelvo.1.gz \
    usr/share/doc/melvo/README.md usr/share/doc/melvo/copyright usr/share/doc/melvo/changelog.gz \
    usr/share/mime/packages/melvo.xml; do
    grep -qx "./$file" "$scratch/contents" || fail "the package lacks /$file"
done
if [ "$editor" = editor ]; then
    for file in usr/bin/melvoedit usr/share/man/man1/melvoedit.1.gz usr/share/applications/melvoedit.desktop \
        usr/share/icons/hicolor/{32x32,64x64,128x128,256x256}/apps/melvoedit.png; do
        grep -qx "./$file" "$scratch/contents" || fail "the package lacks /$file"
    done
fi

# Debian's own checks of the package: no error and no warning.
if command -v lintian >/dev/null; then
    # lintian tells what it checks on standard error as it goes; only the tags matter.
    if ! lintian --fail-on error,warning --info "$deb" >"$scratch/lintian.txt" 2>"$scratch/lintian-progress.txt"; then
        cat "$scratch/lintian.txt" "$scratch/lintian-progress.txt"
        fail "lintian reports errors or warnings on the package"
    fi
    echo "lintian: no errors or warnings$([ -s "$scratch/lintian.txt" ] && echo "; it notes:")"
    cat "$scratch/lintian.txt"
elif [ -n "${MELVO_NO_SKIP:-}" ]; then
    fail "lintian is not installed (Debian package lintian)"
else
    echo "lintian is not installed: the package's Debian checks are skipped"
fi

root="$scratch/root"
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
[ ! -e "$root/usr/bin/instruments" ] || fail "the package puts a bank beside the programs"

# Started by name from another directory, with the unpacked bin/ first on PATH.
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere" || exit 1
export PATH="$root/usr/bin:$PATH"
[ "$(command -v melvoplay)" = "$root/usr/bin/melvoplay" ] || fail "melvoplay is not found through PATH"
mkfifo key
SDL_AUDIODRIVER=dummy melvoplay "$root/usr/share/melvo/examples/melvo-march.mvs" <key >frames.txt 2>errors.txt &
player=$!
exec 3>key
for _ in $(seq 1 200); do
    grep -q "press any key to exit" frames.txt && break
    kill -0 "$player" 2>/dev/null || break
    sleep 0.1
done
echo q >&3
exec 3>&-
wait "$player"
status=$?
player=""
echo "--- melvoplay's first lines and its standard error:"
head -n 5 frames.txt
cat errors.txt
[ "$status" -eq 0 ] || fail "melvoplay ended with status $status"
grep -q "^Samplebank: Melvo default sounds by Melvo$" frames.txt || fail "the installed default bank was not played"
echo "the unpacked melvoplay played the unpacked default bank"
