# shellcheck shell=bash
# The DLLs of a Windows package, for scripts/build-windows (and its test,
# tests/windows/package_dlls_test.sh): which DLLs a program imports, copying
# those the libraries' prefixes hold beside the programs, and the check that
# nothing in the package imports a DLL that neither it nor Windows has.
# Sourced; it sets no shell options of its own. Each function takes the MinGW
# triplet whose objdump and strip it runs.

# The DLLs that Windows itself ships and that the programs and their
# libraries import, in lower case. A DLL not named here must be in the
# package; one that a new library imports is added here only when Windows
# has it on every version the programs support.
windows_system_dlls=(
    advapi32.dll
    gdi32.dll
    imm32.dll
    kernel32.dll
    msvcrt.dll
    ole32.dll
    oleaut32.dll
    setupapi.dll
    shell32.dll
    user32.dll
    version.dll
    winmm.dll
)

# True when Windows ships the DLL: one of the list above, or one of the API
# sets (api-ms-win-*.dll) that Windows resolves itself. Case does not count,
# as on Windows.
windows_system_dll() {
    local name=${1,,} system
    case $name in
    api-ms-win-*.dll) return 0 ;;
    esac
    for system in "${windows_system_dlls[@]}"; do
        [ "$name" = "$system" ] && return 0
    done
    return 1
}

# The DLLs a program or DLL imports, by name as its import table spells them.
imported_dlls() {
    local triplet=$1 file=$2 table
    table=$("$triplet-objdump" -p "$file") || {
        echo "Cannot read the import table of $file" >&2
        return 1
    }
    sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$table" | tr -d '\r'
}

# The file of that name in a folder, whatever its case, or nothing.
file_in_folder() {
    find "$1" -maxdepth 1 -type f -iname "$2" 2>/dev/null | head -1
}

# bundle_dlls TRIPLET STAGE FOLDER...
# Copies, stripped, each DLL that the programs in STAGE import and that one of
# the FOLDERs holds, then the DLLs those import. Libtool puts a DLL into the
# prefix's bin/ or beside its import library in lib/, so both are given.
# Windows' own DLLs are in none of the folders and stay behind; so does a DLL
# that no folder holds, which check_imports then names.
bundle_dlls() {
    local triplet=$1 stage=$2
    shift 2
    local folders=("$@") queue=("$stage"/*.exe) file dll found folder imports
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        imports=$(imported_dlls "$triplet" "$file") || return 1
        for dll in $imports; do
            [ -n "$(file_in_folder "$stage" "$dll")" ] && continue
            windows_system_dll "$dll" && continue
            found=""
            for folder in "${folders[@]}"; do
                found=$(file_in_folder "$folder" "$dll")
                [ -n "$found" ] && break
            done
            [ -n "$found" ] || continue
            "$triplet-strip" -o "$stage/$(basename "$found")" "$found" || return 1
            queue+=("$stage/$(basename "$found")")
        done
    done
}

# check_imports TRIPLET STAGE
# Fails, naming each one, when a program or DLL in STAGE imports a DLL that
# is neither in STAGE nor one that Windows ships: such a program would not
# start on Windows.
check_imports() {
    local triplet=$1 stage=$2 file dll imports missing=0
    for file in "$stage"/*; do
        case ${file,,} in
        *.exe | *.dll) ;;
        *) continue ;;
        esac
        imports=$(imported_dlls "$triplet" "$file") || return 1
        for dll in $imports; do
            [ -n "$(file_in_folder "$stage" "$dll")" ] && continue
            windows_system_dll "$dll" && continue
            echo "$(basename "$file") imports $dll, which is neither in the package nor part of Windows" >&2
            missing=1
        done
    done
    return "$missing"
}
