/*
 * Implements the cell as an ordered list of sections stacked top to bottom, where nearly every
 * query (hit tests, caret, search, position mapping, character lookup, selection copy) asks the
 * sections in order and returns the first answer. LayoutCell must run before PaintCell: layout
 * records the cell's top, its first position and its count from the shared counter, and then fills
 * PaintOrder, which painting walks near the clip rectangle. MeasureWidths keeps its answer for the
 * rest of the document's current layout pass. TCell wraps the same layout in its own indent
 * manager's edges and resets that manager before painting.
 */
#include "layout/Cell.h"

#include "layout/Document.h"
#include "layout/FontRuns.h"
#include "layout/TextSection.h"

#include <algorithm>

namespace lantern {

TCellBasic::TCellBasic(ThtDocument& document, u16v openingTag) : Document(&document), OpeningTag(openingTag) {}

TCellBasic::~TCellBasic() = default;

// A null section is ignored; any other section ends up owned by Sections unless it is an empty
// text section, which is unlinked and then destroyed with the unique_ptr on return.
void TCellBasic::AddSection(std::unique_ptr<TSectionBase> section, int sourcePos)
{
    if (!section)
        return;
    if (auto* text = dynamic_cast<TSection*>(section.get())) {
        if (!text->Text.empty() && text->CharCount == 0) // collected, not finished yet
            text->FinishText(sourcePos);
        // A text section survives with no characters only if it is preformatted, holds an anchor
        // or carries a clear; otherwise it would add a useless empty section to layout and
        // painting.
        const bool keep = text->CharCount > 0 || text->IsPreformatted() || text->HoldsAnchor || text->ClearKind != 0;
        if (!keep) {
            text->Unlink();
            return;
        }
    }
    // The section takes the cell's document before it is stored, so layout and painting can reach
    // it.
    section->Document = Document;
    Sections.push_back(std::move(section));
}

// Each section is placed at x 0 and at y plus the heights laid out so far, so the result is their
// sum and maxWidth is the widest section; every section advances the shared counter, so with
// FirstChar 10 and the counter ending at 25, CharCount is 15.
int TCellBasic::LayoutCell(platform::Canvas& canvas, int y, int width, int availableHeight, int blockHeight,
                           int& maxWidth, int& counter)
{
    CellTop = y;
    FirstChar = counter;
    maxWidth = 0;
    int height = 0;
    for (const auto& s : Sections) {
        int sectionWidth = 0;
        height += s->Layout(canvas, 0, y + height, 0, 0, width, availableHeight, blockHeight, *Indents,
                            sectionWidth, counter);
        maxWidth = std::max(maxWidth, sectionWidth);
    }
    CharCount = counter - FirstChar;
    // PaintOrder is rebuilt after every layout because PaintCell walks it rather than Sections.
    OrderForPaint();
    return height;
}

void TCellBasic::OrderForPaint()
{
    std::vector<TSectionBase*> flow;
    flow.reserve(Sections.size());
    for (const auto& s : Sections)
        flow.push_back(s.get());
    PaintOrder.Assign({}, std::move(flow), {});
}

int TCellBasic::PaintCell(platform::PaintCanvas& canvas, const Rect& clip, int, int x, int y, int xRef, int yRef)
{
    // An empty cell paints nothing and hands back y unchanged.
    if (Sections.empty())
        return y;
    const int viewTop = Document->ViewTop;
    const TSectionBase* last = Sections.back().get();
    bool lastPainted = false;
    // The clip is in view coordinates; adding ViewTop turns it into document coordinates, widened
    // by PaintReach on each side: clip 0..600 with ViewTop 1000 gives 950..1650.
    PaintOrder.ForEachNear(clip.top + viewTop - PaintReach, clip.bottom + viewTop + PaintReach,
                           [&](TSectionBase& s) {
                               y = s.Paint(canvas, clip, *Indents, x, xRef, yRef);
                               lastPainted = &s == last;
                           });
    // The result is where the last section ends, painted or not.
    return lastPainted ? y : Sections.back()->Paint(canvas, clip, *Indents, x, xRef, yRef);
}

namespace {

// The range is half-open, so a y exactly at VisibleBottom belongs to the next section, not to this
// one.
bool Spans(const TSectionBase& s, int y)
{
    return s.VisibleTop <= y && y < s.VisibleBottom;
}

} // namespace

THitKinds TCellBasic::HitLink(platform::Canvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& target,
                              TFormControlObj*& control, u16& title)
{
    // The outputs are cleared first so that a miss leaves the caller with no target, no control
    // and no title.
    target.reset();
    control = nullptr;
    title.clear();
    for (const auto& s : Sections)
        if (Spans(*s, y))
            if (THitKinds found = s->HitLink(canvas, x, y, target, control, title))
                return found;
    return 0;
}

bool TCellBasic::HitObject(int x, int y, TFloatingObj*& object, int& objectX, int& objectY)
{
    object = nullptr;
    for (const auto& s : Sections)
        if (Spans(*s, y) && s->HitObject(x, y, object, objectX, objectY))
            return true;
    return false;
}

// Returns the first non-negative position from a section spanning y, or -1 when none gives one.
int TCellBasic::PointToCaret(platform::Canvas& canvas, int x, int y, int& caretX, int& caretY, int& caretHeight,
                             bool& insideText)
{
    for (const auto& s : Sections)
        if (Spans(*s, y))
            if (int pos = s->PointToCaret(canvas, x, y, caretX, caretY, caretHeight, insideText); pos >= 0)
                return pos;
    return -1;
}

int TCellBasic::SearchForward(int from, u16v text, bool matchCase) const
{
    for (const auto& s : Sections)
        if (int pos = s->SearchForward(from, text, matchCase); pos >= 0)
            return pos;
    return -1;
}

int TCellBasic::SearchBackward(int from, u16v text, bool matchCase) const
{
    // Backward search asks the sections from last to first, so the match nearest the end of the
    // cell is found first.
    for (auto it = Sections.rbegin(); it != Sections.rend(); ++it)
        if (int pos = (*it)->SearchBackward(from, text, matchCase); pos >= 0)
            return pos;
    return -1;
}

int TCellBasic::DocToSourcePos(int pos) const
{
    for (const auto& s : Sections)
        if (int source = s->DocToSourcePos(pos); source >= 0)
            return source;
    return -1;
}

bool TCellBasic::CharAt(int pos, char16_t& ch, const TSectionBase*& section) const
{
    section = nullptr;
    // The upper bound is inclusive, so the position just past the last character still goes to the
    // sections.
    if (pos < FirstChar || pos > FirstChar + CharCount)
        return false;
    return std::any_of(Sections.begin(), Sections.end(), [&](const auto& s) { return s->CharAt(pos, ch, section); });
}

void TCellBasic::CopySelection()
{
    const int selStart = Document->SelStart, selEnd = Document->SelEnd;
    if (selStart >= selEnd)
        return;
    // A section's positions reach to the next one's first: a text section's inline-blocks are numbered after its
    // own characters.
    for (std::size_t i = 0; i < Sections.size(); ++i) {
        const TSectionBase& s = *Sections[i];
        // Sections are in position order, so once one starts at or after the selection end none of
        // the rest can overlap it.
        if (s.FirstChar >= selEnd)
            break;
        // With selection 20..30, a section at 15 holding 3 characters whose successor starts at 22
        // reaches 22 > 20, so its inline-block positions are still copied.
        const int end = i + 1 < Sections.size() ? Sections[i + 1]->FirstChar : FirstChar + CharCount;
        if (std::max(end, s.FirstChar + s.CharCount) > selStart)
            Sections[i]->CopySelection();
    }
}

void TCellBasic::RegisterPositions()
{
    for (const auto& s : Sections)
        s->RegisterPosition();
}

void TCellBasic::MeasureWidths(platform::Canvas& canvas, int& minWidth, int& maxWidth)
{
    // The cache is keyed by the pass number, so the first call in each pass recomputes and counts
    // in CellsMeasured, and later calls in that pass return the stored pair.
    if (measured_.Pass != Document->LayoutPass) {
        measured_ = {Document->LayoutPass, 0, 0};
        ++Document->CellsMeasured;
        for (const auto& s : Sections) {
            int mn = 0, mx = 0;
            s->MeasureWidths(canvas, mn, mx);
            measured_.Min = std::max(measured_.Min, mn);
            measured_.Max = std::max(measured_.Max, mx);
        }
    }
    minWidth = measured_.Min;
    maxWidth = measured_.Max;
}

TCell::TCell(ThtDocument& document, u16v openingTag)
    : TCellBasic(document, openingTag), ownIndents_(std::make_unique<TIndentManager>())
{
    Indents = ownIndents_.get();
}

TCell::~TCell() = default;

int TCell::LayoutCell(platform::Canvas& canvas, int y, int width, int availableHeight, int blockHeight,
                      int& maxWidth, int& counter)
{
    // The manager is reset to the cell's width and bounded by edges at 0 and width from y; they
    // are removed in reverse order and the previous owner is put back afterwards.
    const void* previousOwner = Indents->CurrentOwner;
    Indents->Reset(0, width);
    Indents->CurrentOwner = this;
    const int left = Indents->AddLeftEdge(0, y);
    const int right = Indents->AddRightEdge(width, y);
    const int height = TCellBasic::LayoutCell(canvas, y, width, availableHeight, blockHeight, maxWidth, counter);
    Indents->RemoveRight(right);
    Indents->RemoveLeft(left);
    Indents->CurrentOwner = previousOwner;
    // Floats that hang below the sections lengthen the cell: 120 of section height with
    // FloatBottom at CellTop + 200 gives 200.
    return std::max(height, Indents->FloatBottom() - CellTop);
}

int TCell::PaintCell(platform::PaintCanvas& canvas, const Rect& clip, int clipWidth, int x, int y, int xRef, int yRef)
{
    // Indents are reset to the paint x and take the clip width before any section paints.
    Indents->ResetForPaint(x);
    Indents->PaintClipWidth = clipWidth;
    PaintedY = y;
    return TCellBasic::PaintCell(canvas, clip, clipWidth, x, y, xRef, yRef);
}

} // namespace lantern
