#!/usr/bin/env bash
# Compiles the help files the helpfile, navigation, search and lantern-chm tests open, each from the sources in the
# folder of its name, with chmcmd (Debian fp-utils).
#
# nav.chm has a contents file in several of the shapes compilers write (a book without a page, a list after its
# entry's </LI>, each entry in a list of its own, prefixed, backslashed and miscased targets, a missing page) and an
# index with sub-keywords, a keyword with two topics and a See Also. Its pages are long enough to scroll, with
# anchors in the middle.
#
# find.chm is for the search: a page whose title and body hold a word that another page holds only in its body, a
# page without a title (its contents entry names it), a GBK page in a help file whose language is English, and a
# word that stands only in scripts.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
for name in nav find; do
    work="$(mktemp -d)"
    cp -r "$here/$name/." "$work"
    (cd "$work" && chmcmd --no-html-scan "$name.hhp" >/dev/null 2>&1)
    mv -f "$work/$name.chm" "$here/$name.chm"
    rm -rf "$work"
done
