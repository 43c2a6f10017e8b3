#!/usr/bin/env bash
# The editor as a Linux desktop sees it, from a real `cmake --install`: the
# menu entry passes desktop-file-validate and names what is installed, the
# file types are recognised by a desktop's own MIME lookup (gio) by name and
# by content, and each PNG icon decodes at its size with a clear background.
# Usage: desktop_files_test.sh CMAKE BUILD_DIR
set -uo pipefail
cmake="$1"
build="$2"

source "$(dirname "$0")/require_programs.sh"
require_programs "cannot check the desktop files" "desktop-file-utils, shared-mime-info, libglib2.0-bin, netpbm" \
    desktop-file-validate update-mime-database gio pngtopam

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

root="$scratch/root"
"$cmake" --install "$build" --prefix "$root" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "cmake --install failed"; }
share="$root/share"
entry="$share/applications/melvoedit.desktop"
mime="$share/mime/packages/melvo.xml"
[ -f "$entry" ] || fail "no desktop entry in share/applications"
[ -f "$mime" ] || fail "no MIME package in share/mime/packages"

# --- The desktop entry
desktop-file-validate "$entry" >"$scratch/validate.txt" 2>&1
if [ $? -ne 0 ] || [ -s "$scratch/validate.txt" ]; then
    cat "$scratch/validate.txt"
    fail "desktop-file-validate finds fault with the entry"
fi
value() { sed -n "s/^$1=//p" "$entry"; }
exec_program="$(value Exec | cut -d' ' -f1)"
[ -x "$root/bin/$exec_program" ] || fail "Exec names $exec_program, which is not installed in bin/"
[ "$(value Terminal)" = false ] || fail "the editor has a window of its own: Terminal must be false"
icon="$(value Icon)"
for type in $(value MimeType | tr ';' ' '); do
    grep -q "type=\"$type\"" "$mime" || fail "the entry opens $type, which the MIME package does not declare"
done

# --- The file types, as a desktop looks them up: by name, by content, and
# not for a text that merely starts like a song.
update-mime-database "$share/mime" >"$scratch/mime-update.txt" 2>&1 || {
    cat "$scratch/mime-update.txt"
    fail "update-mime-database rejects the MIME package"
}
if grep -qi "warning\|error" "$scratch/mime-update.txt"; then
    cat "$scratch/mime-update.txt"
    fail "update-mime-database warns about the MIME package"
fi
content_type() {
    XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$scratch/no-home" GIO_USE_VFS=local \
        gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
files="$scratch/files"
mkdir "$files"
cp "$share/melvo/examples/melvo-march.mvs" "$files/march.mvs"
cp "$share/melvo/examples/melvo-march.mvs" "$files/song-without-extension"
cp "$share/melvo/instruments/default.mvi" "$files/bank-without-extension"
printf 'not a song at all\n' >"$files/named-like-a-song.mvs"
printf 'melvin wrote this\n' >"$files/melvin"
while read -r name expected; do
    found="$(content_type "$files/$name")"
    [ "$found" = "$expected" ] || fail "$name is seen as '$found', not $expected"
done <<'EOF'
march.mvs audio/x-melvo-song
song-without-extension audio/x-melvo-song
bank-without-extension application/x-melvo-bank
named-like-a-song.mvs audio/x-melvo-song
melvin text/plain
EOF

# --- The icons: real PNGs of their directory's size, drawn, with clear corners.
for size in 32 64 128 256; do
    png="$share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon named $icon"
    pngtopam -alphapam "$png" >"$scratch/icon.pam" 2>"$scratch/decode.txt" || {
        cat "$scratch/decode.txt"
        fail "the ${size}x${size} icon does not decode"
    }
    header="$(head -c 200 "$scratch/icon.pam" | sed '/^ENDHDR$/q')"
    grep -qx "WIDTH $size" <<<"$header" && grep -qx "HEIGHT $size" <<<"$header" ||
        fail "the ${size}x${size} icon is $(grep -E 'WIDTH|HEIGHT' <<<"$header" | tr '\n' ' ')"
    grep -qx "TUPLTYPE RGB_ALPHA" <<<"$header" || fail "the ${size}x${size} icon has no transparency"
    # One line a pixel: red, green, blue, alpha.
    tail -c $((size * size * 4)) "$scratch/icon.pam" | od -An -v -tu1 -w4 | tr -s ' ' >"$scratch/pixels.txt"
    [ "$(head -n 1 "$scratch/pixels.txt")" = " 0 0 0 0" ] || fail "the ${size}x${size} icon's corner is not clear"
    middle="$(sed -n "$((size * size / 2 + size / 2))p" "$scratch/pixels.txt")"
    [ "${middle##* }" = 255 ] || fail "the ${size}x${size} icon's middle is not opaque"
    colours="$(sort -u "$scratch/pixels.txt" | wc -l)"
    [ "$colours" -ge 8 ] || fail "the ${size}x${size} icon has only $colours colours: nothing is drawn"
done
echo "desktop entry valid; song and bank recognised by name and content; icons 32 to 256 pixels drawn"
