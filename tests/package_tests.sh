#!/usr/bin/env bash
# Builds the Debian package from this build tree (no second build: CPack installs what is built)
# and checks what a user gets: the files and nothing else, the control fields, programs that
# answer --version, a map file that xdg-mime calls application/x-halo-map, manual pages made
# from --help, bash completion of vexlan-cli's commands, and the Blender add-on.
# usage: package_tests.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1
id=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# gzip instead of xz: the test build's programs are large and only the contents matter here.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >/dev/null
deb="$work/out/vexlan_${version}_amd64.deb"
[ -f "$deb" ] || { echo "FAILED: no $deb; made: $(ls "$work/out")"; exit 1; }

addon_modules="__init__.py back.py cli.py glb.py gltf_import.py level.py lighting.py"
# Exactly these files, all below /usr.
expected=$(sort <<LIST
./usr/bin/vexlan
./usr/bin/vexlan-cli
./usr/share/applications/$id.desktop
./usr/share/bash-completion/completions/vexlan-cli
./usr/share/doc/vexlan/README.md
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/vexlan-cli.1.gz
./usr/share/man/man1/vexlan.1.gz
./usr/share/metainfo/$id.metainfo.xml
./usr/share/mime/packages/vexlan.xml
./usr/share/vexlan/installed
$(for module in $addon_modules; do echo "./usr/share/blender/scripts/addons/vexlan_halo_map/$module"; done)
LIST
)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected" ] || fail "package files differ from the expected list:
$(diff <(echo "$expected") <(echo "$files") || true)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vexlan ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
# The package names alone, one a line (alternatives and versions dropped).
named=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6openglwidgets6 libegl1 libopengl0 libdeflate0; do
    grep -qxF "$library" <<<"$named" || fail "Depends lacks $library: $depends"
done

[ "$(field Suggests)" = "blender, python3-numpy" ] || fail "Suggests: $(field Suggests)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
[ "$("$root/usr/bin/vexlan" --version)" = "vexlan $version" ] || fail "vexlan --version"
[ "$("$root/usr/bin/vexlan-cli" --version)" = "vexlan-cli $version" ] || fail "vexlan-cli --version"
"$build/tools/vexlan-sample" "$work/level.map"
"$root/usr/bin/vexlan-cli" info "$work/level.map" | grep -q '"version":7' || fail "vexlan-cli info"

# The map type: a map is application/x-halo-map, another .map file is not.
mkdir -p "$work/data/mime/packages"
cp "$root/usr/share/mime/packages/vexlan.xml" "$work/data/mime/packages/"
update-mime-database "$work/data/mime" >/dev/null 2>&1
echo "not a Halo map" >"$work/other.map"
query() {
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
        XDG_DATA_HOME="$work/data" XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$1"
}
[ "$(query "$work/level.map")" = application/x-halo-map ] || fail "level.map is $(query "$work/level.map")"
[ "$(query "$work/other.map")" != application/x-halo-map ] || fail "other.map is claimed"
# Both compressed forms are maps too: the Xbox form (its header stays readable) and the
# re-release's chunks (a table, then the header's 128 KiB chunk of expanded size 0x20000, zlib).
"$root/usr/bin/vexlan-cli" compress "$work/level.map" "$work/xbox.map" 2>/dev/null || fail "compress"
printf '\001\000\000\000\010\000\000\000\000\000\002\000\170\234' >"$work/chunked.map"
head -c 4096 /dev/zero >>"$work/chunked.map"
for form in xbox chunked; do
    [ "$(query "$work/$form.map")" = application/x-halo-map ] || fail "$form.map is $(query "$work/$form.map")"
done

# The manual pages carry the programs' help and the README's description.
zcat "$root/usr/share/man/man1/vexlan.1.gz" | grep -q '^\.SH FILES' || fail "vexlan(1) has no FILES"
zcat "$root/usr/share/man/man1/vexlan.1.gz" | grep -q 'XDG_CONFIG_HOME' || fail "vexlan(1) does not name XDG_CONFIG_HOME"
zcat "$root/usr/share/man/man1/vexlan-cli.1.gz" | grep -q 'compress MAP OUT' || fail "vexlan-cli(1) lacks its commands"
zcat "$root/usr/share/man/man1/vexlan-cli.1.gz" | grep -q 'viewer and light editor' || fail "vexlan-cli(1) lacks the description"

# Completion of a command, and of a command's options.
complete_words() {
    PATH="$root/usr/bin:$PATH" bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        _vexlan_cli vexlan-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
    ' completion "$root/usr/share/bash-completion/completions/vexlan-cli" "$@"
}
[ "$(complete_words vexlan-cli re)" = "render report " ] || fail "completing 're' gives: $(complete_words vexlan-cli re)"
[ "$(complete_words vexlan-cli render x.map --e)" = "--edit-mode --eye " ] ||
    fail "completing 'render x.map --e' gives: $(complete_words vexlan-cli render x.map --e)"

# The Blender add-on: Blender finds it among the installed add-ons, enables it and offers its two
# entries of the File menu; it says the package's version; the zip holds the same files.
addons="$root/usr/share/blender/scripts/addons"
addon_version=$(sed -n 's/^ *"version": (\([0-9]*\), \([0-9]*\), 0),$/\1.\2/p' "$addons/vexlan_halo_map/__init__.py")
[ "$addon_version" = "${version%%~*}" ] || fail "the add-on says version $addon_version"
zip="$build/desktop/vexlan_halo_map-$version.zip"
if [ -f "$zip" ]; then
    zipped=$(python3 -c 'import sys, zipfile; print(" ".join(sorted(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/"))))' "$zip")
    [ "$zipped" = "$(for module in $addon_modules; do printf 'vexlan_halo_map/%s ' "$module"; done | sed 's/ $//')" ] ||
        fail "the add-on's zip holds: $zipped"
else
    fail "no $zip"
fi
enabled=$(BLENDER_USER_SCRIPTS="$root/usr/share/blender/scripts" blender -b --factory-startup --python-expr '
import addon_utils, bpy
addon_utils.enable("vexlan_halo_map", default_set=True)
print("entries:", hasattr(bpy.ops.import_scene, "halo_map"), hasattr(bpy.ops.export_scene, "halo_map_back"))
' 2>&1)
grep -q "entries: True True" <<<"$enabled" || fail "Blender does not enable the add-on: $enabled"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "package $(basename "$deb"): files, fields, programs, map type, manual pages, completion and add-on as expected"
