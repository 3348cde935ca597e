/*
 * Builds what the search index reads from the open help file, and marks a query's hits in the page
 * on show by turning each hit's offset in the page's plain text into a document range the viewer
 * can mark.
 */
#include "app/PageSearch.h"

#include "search/Match.h"
#include "search/Query.h"
#include "viewer/HtmlViewer.h"

#include <memory>

namespace lantern {

TSearchSource SearchSourceOf(const THelpFile& Help, const QString& Folder, const QString& DocumentPath)
{
    TSearchSource source;
    source.HelpFile = DocumentPath.toStdString();
    source.Folder = Folder.toStdString();
    // A help file with no language gives code page 0.
    source.LanguageCodePage = Help.System.Language ? Help.System.CodePage() : 0;
    // The building thread asks with its own copy of the contents, which nothing changes.
    source.ContentsName = [contents = std::make_shared<const TContents>(Help.Contents),
                           folder = Folder.toStdU16String()](u16v Path) {
        // A page with no contents entry gets an empty name.
        const int entry = contents->EntryOfPage(folder + u16(Path), {});
        return entry < 0 ? u16() : (*contents)[entry].Name;
    };
    return source;
}

int MarkQueryHits(THtmlViewer& Viewer, u16v Query)
{
    const TDocumentText text = Viewer.PageText();
    std::vector<TDocRange> marks;
    for (const TTextRange& hit : FindQueryHits(text.Text, ParseSearchQuery(Query)))
        if (const TDocRange range = text.RangeOf(hit.Start, hit.Length); range.Start < range.End)
            marks.push_back(range);
    Viewer.SetMarks(std::move(marks));
    Viewer.ShowMark(0);
    return int(Viewer.Marks().size());
}

} // namespace lantern
