// What Lantern knows about an unpacked help file apart from its pages: what #SYSTEM says, its table of contents
// and its keyword index. The window's side pane and lantern-chm read it alike.
#pragma once

#include "helpfile/Contents.h"
#include "helpfile/HelpSystemFile.h"
#include "helpfile/KeywordIndex.h"

#include <QString>

namespace lantern {

// The contents and index files a help file names, found as its links are found; empty where it names none that
// exists. Asked in this order: the files #SYSTEM says were compiled in, the compiled file's own name with .hhc
// and .hhk, the files of the window it opens in (#WINDOWS); else the largest .hhc and .hhk at the top of Folder.
struct TSitemapFiles {
    u16 Contents;
    u16 Index;
};
TSitemapFiles FindSitemapFiles(const QString& Folder, const THelpSystemFile& System, TTopicResolver& Resolver);

// The guesses a sitemap that declares no charset is read with: the help file's language, then its font.
TSitemapLanguage SitemapLanguageOf(const THelpSystemFile& System);

struct THelpFile {
    // Reads Folder (which ends in '/'), the unpacked DocumentPath. What is missing or unreadable stays empty; a
    // help file whose contents file gives no entry (or that has none) gets the pages of the generated index page as
    // its contents. Never raises. Expected, when given, lists the files still being unpacked into Folder (its
    // sitemaps and #SYSTEM must be there already): entries lead to them as to files on disk.
    static THelpFile Load(const QString& Folder, const QString& DocumentPath, const TListedFiles* Expected = nullptr);

    THelpSystemFile System;
    TSitemapFiles Files;         // full paths of the sitemaps read
    int ContentsCodePage = 0;    // what each was decoded with; 0 when not read
    int IndexCodePage = 0;
    TContents Contents;
    bool ContentsListed = false; // Contents holds the folder's pages rather than a contents file's entries
    TKeywordIndex Index;
};

} // namespace lantern
