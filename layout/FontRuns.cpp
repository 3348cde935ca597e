/*
 * Implements link targets and the font runs of text sections. SetLink gives each link a fresh id,
 * and runs that copy the target share that id; MarkEnd and SetLinkHover use it to find the
 * neighbouring runs of one link in the document's link run list. A run derives its line metrics
 * from its font each time the font is replaced. A link run swaps its font from its LinkFonts array
 * as its visited and hover states change. TFontList finds the run holding a position by a binary
 * search over the run starts.
 */
#include "layout/FontRuns.h"

#include "markup/Attributes.h"

#include <algorithm>

namespace lantern {

namespace {

// One counter serves every caller and only counts up, so link ids start at 0, stay distinct and
// rise in the order SetLink is called.
int NextLinkId()
{
    static int counter = 0;
    return counter++;
}

} // namespace

void TUrlTarget::SetLink(u16v url, u16v target, int start, const TAttributeList* attributes)
{
    Url = u16(url);
    Target = u16(target);
    FirstPos = start;
    // Runs that copy this target by CopyFrom or Clone keep the id, which is how the runs of one
    // link are recognised later.
    LinkId = NextLinkId();
    Attributes.clear();
    // The lines are joined by CRLF, e.g. "HREF=a" and "ID=b" give "HREF=a\r\nID=b"; without an
    // attribute list the string stays empty.
    if (attributes)
        for (const u16& line : attributes->ListAsNameValues()) {
            if (!Attributes.empty())
                Attributes += u"\r\n";
            Attributes += line;
        }
}

void TUrlTarget::Clear()
{
    *this = TUrlTarget();
}

void TUrlTarget::MarkEnd(const std::vector<TFontObj*>& linkRuns, int pos)
{
    LastPos = pos;
    // Only the trailing stretch of runs carrying this id is updated; the first run with another id
    // stops the walk, so earlier links keep their ends.
    for (auto it = linkRuns.rbegin(); it != linkRuns.rend() && (*it)->LinkTarget.LinkId == LinkId; ++it)
        (*it)->LinkTarget.LastPos = pos;
}

TFontObj::TFontObj(TSection* section, int startPos, std::unique_ptr<TMyFont> font)
    : Section(section), StartPos(startPos), Font(std::move(font))
{
    UpdateMetrics();
}

TFontObj::~TFontObj() = default;

void TFontObj::UpdateMetrics()
{
    TextHeight = Font->TextHeight;
    FontHeight = Font->TextHeight + Font->ExternalLeading;
    MaxCharWidth = Font->MaxCharWidth;
    Descent = Font->Descent;
    // Italic overhang is a tenth of the text height, e.g. 20 pixels of text give 2; other fonts
    // get 0.
    Overhang = (Font->Style & FontItalic) ? Font->TextHeight / 10 : 0;
}

void TFontObj::ReplaceFont(std::unique_ptr<TMyFont> font)
{
    Font = std::move(font);
    UpdateMetrics();
}

void TFontObj::ApplyFontInfo(const ThtFontInfo& info)
{
    auto font = std::make_unique<TMyFont>(
        TMyFontCache::Instance().GetFont(info.Face, FontHeightOfPoints(info.Size), info.Style, info.Charset));
    font->FontColor = info.FontColor;
    font->BackColor = info.BackColor;
    // The letter spacing is carried over from the current font because the font info does not
    // supply it; ReplaceFont then recomputes the metrics.
    font->LetterSpacing = Font->LetterSpacing;
    ReplaceFont(std::move(font));
}

void TFontObj::ApplyLinkState()
{
    // Bit 0 is visited and bit 1 is hover: 0 is plain, 1 visited, 2 hovered, 3 both. Runs without
    // LinkFonts keep their font.
    if (LinkFonts)
        ApplyFontInfo((*LinkFonts)[std::size_t((Visited ? 1 : 0) | (Hover ? 2 : 0))]);
}

void TFontObj::SetVisited(bool visited)
{
    // Returning early skips rebuilding the font when the state has not changed.
    if (visited == Visited)
        return;
    Visited = visited;
    ApplyLinkState();
}

void TFontObj::SetHover(bool hover)
{
    if (hover == Hover)
        return;
    Hover = hover;
    ApplyLinkState();
}

void TFontObj::SetLinkHover(const std::vector<TFontObj*>& linkRuns, bool hover)
{
    SetHover(hover);
    auto self = std::find(linkRuns.begin(), linkRuns.end(), this);
    if (self == linkRuns.end())
        return;
    const int id = LinkTarget.LinkId;
    // The runs of one link sit next to each other. For runs r1, r2, r3 of id 5 lying between ids 4
    // and 6, hovering r2 sets r1 and r3 too.
    for (auto it = self + 1; it != linkRuns.end() && (*it)->LinkTarget.LinkId == id; ++it)
        (*it)->SetHover(hover);
    // make_reverse_iterator(self) starts at the element before self, so this run is not visited a
    // second time.
    for (auto it = std::make_reverse_iterator(self); it != linkRuns.rend() && (*it)->LinkTarget.LinkId == id; ++it)
        (*it)->SetHover(hover);
}

std::unique_ptr<TFontObj> TFontObj::Clone(TSection* section) const
{
    auto copy = std::make_unique<TFontObj>(section, StartPos, std::make_unique<TMyFont>(*Font));
    copy->ShiftKind = ShiftKind;
    copy->Hidden = Hidden;
    copy->LinkTarget = LinkTarget;
    copy->Title = Title;
    // Hover and Visited are not copied and start false, so the copy takes entry 0 of LinkFonts,
    // the plain state.
    if (LinkFonts) {
        copy->LinkFonts = LinkFonts;
        copy->ApplyFontInfo((*LinkFonts)[0]);
    }
    return copy;
}

int TFontList::RunIndexAt(int pos) const
{
    if (Runs.size() == 1)
        return 0;
    // With starts 0, 5 and 12, pos 5 finds the run starting at 12 (index 2) and answers 1. A
    // position before the first start clamps to 0.
    auto it = std::upper_bound(Runs.begin(), Runs.end(), pos,
                               [](int p, const std::unique_ptr<TFontObj>& r) { return p < r->StartPos; });
    return std::max(0, static_cast<int>(it - Runs.begin()) - 1);
}

const TMyFont& TFontList::FontAt(int pos, int& overhang) const
{
    const TFontObj& run = RunAt(pos);
    overhang = run.Overhang;
    return *run.Font;
}

int TFontList::CharsToNextRun(int pos, int textLength) const
{
    const int next = RunIndexAt(pos) + 1;
    // With starts 0, 5 and 12 and textLength 20, pos 7 gives 5 and pos 14 gives 6. The max keeps
    // positions past textLength at 0.
    const int end = next < Count() ? (*this)[next].StartPos : textLength;
    return std::max(0, end - pos);
}

} // namespace lantern
