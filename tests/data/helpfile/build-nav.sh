#!/usr/bin/env bash
# Compiles nav.chm, the help file the contents, index and navigation tests open, from the sources in nav/ with
# chmcmd (Debian fp-utils). It has a contents file in several of the shapes compilers write (a book without a page,
# a list after its entry's </LI>, each entry in a list of its own, prefixed, backslashed and miscased targets, a
# missing page) and an index with sub-keywords, a keyword with two topics and a See Also. Its pages are long enough
# to scroll, with anchors in the middle.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/nav/." "$work"
cd "$work"
chmcmd --no-html-scan nav.hhp >/dev/null 2>&1
mv -f nav.chm "$here/nav.chm"
