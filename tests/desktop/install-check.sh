#!/bin/bash
# Installs the build into a temporary DESTDIR under a prefix of its own and checks the tree the way a
# distribution and the desktop would: the files are where the prefix puts them and nowhere else, the launcher
# entry and the software-centre description pass their validators, every program has a manual page that renders
# without a warning and documents every option its --help names, and an installed program still finds the
# extractor.
#
#   install-check.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
prefix=/opt/lantern-check
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for tool in desktop-file-validate appstreamcli man; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (see tools/packages.txt)"; exit 1; }
done

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
if ! DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$dest.log" 2>&1; then
    cat "$dest.log"
    rm -f "$dest.log"
    echo "FAIL: cmake --install"
    exit 1
fi
rm -f "$dest.log"
root=$dest$prefix

# ---- Everything lands under the prefix.
outside=$(find "$dest" -mindepth 1 -not -path "$dest/opt" -not -path "$dest/opt/lantern-check" -not -path "$root/*")
[ -z "$outside" ] || fail "installed outside the prefix: $outside"

app_id=org.lanternviewer.Lantern
for file in bin/lantern bin/lantern-render bin/lantern-chm \
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/icons/hicolor/scalable/apps/lantern.svg share/icons/hicolor/48x48/apps/lantern.png; do
    [ -s "$root/$file" ] || fail "not installed: $file"
done

# ---- The launcher entry: valid, starts an installed program with the file, shows an installed icon.
desktop=$root/share/applications/$app_id.desktop
if [ -f "$desktop" ]; then
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    grep -q '^Exec=lantern %f$' "$desktop" || fail "the entry does not start 'lantern %f'"
    grep -q '^MimeType=application/vnd.ms-htmlhelp;application/x-chm;$' "$desktop" || fail "no CHM file association"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon named '$icon'"
    [ -f "$root/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no 48-pixel icon named '$icon'"
fi
png=$root/share/icons/hicolor/48x48/apps/lantern.png
if [ -f "$png" ]; then
    size=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ')
    [ "$size" = " 0 0 0 48 0 0 0 48" ] || fail "the 48-pixel icon is not 48 x 48:$size"
fi

# ---- The software-centre description, checked together with the entry and icon it names.
out=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree: $out"

# ---- A manual page per program: renders cleanly and names every option the program's --help names.
for program in "$root"/bin/*; do
    name=$(basename "$program")
    page=$root/share/man/man1/$name.1
    if [ ! -f "$page" ]; then
        fail "no manual page for $name"
        continue
    fi
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name.1 renders with warnings: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
    usage=$("$program" --help 2>&1) || fail "$name --help failed"
    for option in $(grep -oE '(^|[][ |,])--?[a-zA-Z][a-zA-Z0-9-]*' <<<"$usage" | grep -oE -- '--?[a-zA-Z][a-zA-Z0-9-]*' | sort -u); do
        grep -qE -- "(^|[^a-zA-Z0-9-])$option([^a-zA-Z0-9-]|$)" <<<"$text" || fail "$name.1 does not document $option"
    done
    version=$("$program" --version 2>&1)
    grep -qF "$(sed -n 's/^project(Lantern VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")" <<<"$version" ||
        fail "$name --version says '$version'"
done

# ---- Installed away from the build, a program still finds the system's extractor and unpacks a help file.
if [ -x /usr/lib/p7zip/7z ]; then
    picture=$dest/guide.png
    out=$(QT_QPA_PLATFORM=offscreen "$root/bin/lantern-render" --width 400 --out "$picture" \
        "$source/samples/lantern-guide.chm" 2>&1) || fail "installed lantern-render cannot show a help file: $out"
    [ -s "$picture" ] || fail "installed lantern-render wrote no picture"
else
    echo "note: no extractor at /usr/lib/p7zip; the installed programs' lookup of it is not checked"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "installed tree under $prefix checked"
