#include "layout/InlineBlock.h"

#include "layout/Block.h"
#include "layout/Document.h"
#include "layout/ImageObj.h"
#include "layout/TextSection.h"
#include "style/Properties.h"

#include <algorithm>
#include <utility>

namespace lantern {

namespace {

// The baseline of the last line box in the cell (content coordinates): in its last text section with a line, or
// in the last block in the flow that has one and shows what overflows it.
bool LastBaseline(const TCellBasic& cell, int& baseline)
{
    for (int i = cell.Count() - 1; i >= 0; --i) {
        const TSectionBase& s = cell[i];
        if (s.DisplayKind == DisplayNoneKind)
            continue;
        if (const auto* text = dynamic_cast<const TSection*>(&s)) {
            for (auto line = text->Lines.rbegin(); line != text->Lines.rend(); ++line)
                if (line->LineChars > 0) {
                    baseline = line->Top + line->Baseline();
                    return true;
                }
        } else if (const auto* block = dynamic_cast<const TBlock*>(&s)) {
            if (!block->Floats() && !block->IsAbsolute() && !block->ClipsOverflow &&
                LastBaseline(block->Content, baseline))
                return true;
        }
    }
    return false;
}

// The element's own block: the first the builder put into the content.
const TBlock* OwnBlock(const TCellBasic& cell)
{
    return cell.Empty() ? nullptr : dynamic_cast<const TBlock*>(&cell[0]);
}

} // namespace

TInlineBlockObj::TInlineBlockObj(ThtDocument& document, const TProperties& properties)
    : Content(document, properties.PropTag), Document(&document)
{
    ApplyStyleAlignment(properties, true);
    Title = properties.PropTitle;
}

TInlineBlockObj::~TInlineBlockObj() = default;

std::unique_ptr<TFloatingObj> TInlineBlockObj::CloneObject() const { return CloneFor(*Document); }

std::unique_ptr<TFloatingObj> TInlineBlockObj::CloneFor(ThtDocument& document) const
{
    return std::unique_ptr<TFloatingObj>(new TInlineBlockObj(document, *this));
}

TInlineBlockObj::TInlineBlockObj(ThtDocument& document, const TInlineBlockObj& source)
    : TFloatingObj(source), Content(document, source.Content.OpeningTag), Link(source.Link), Document(&document)
{
    for (const auto& s : source.Content.Sections)
        Content.Sections.push_back(s->Clone(document));
}

void TInlineBlockObj::MeasureObject(platform::Canvas& canvas, const TFontObj&, int, int availableWidth)
{
    Content.MeasureWidths(canvas, minWidth_, maxWidth_);
    minWidth_ = std::clamp(minWidth_, 0, MaxExtent);
    maxWidth_ = std::clamp(maxWidth_, minWidth_, MaxExtent);
    Width = availableWidth > 0 ? std::max(minWidth_, std::min(maxWidth_, availableWidth)) : maxWidth_;
}

void TInlineBlockObj::LayOutContent(platform::Canvas& canvas, int& counter)
{
    ThtDocument& doc = *Document;
    // The first baseline of a cell being laid out around the object is not found in here.
    int* const firstBaseline = std::exchange(doc.FirstLineBaseline, nullptr);
    int widest = 0;
    Height = std::clamp(Content.LayoutCell(canvas, 0, Width, 0, 0, widest, counter), 0, MaxExtent);
    doc.FirstLineBaseline = firstBaseline;
    // The box's own width: max-width or a width given in the content may make it narrower than the room laid
    // out in.
    const TBlock* block = OwnBlock(Content);
    if (block && !block->Floats() && !block->IsAbsolute()) {
        const Rect border = block->BorderBoxAt(block->LayoutX());
        Width = std::clamp(border.Width() + std::max(0, block->Margin(piMarginLeft)) +
                               std::max(0, block->Margin(piMarginRight)),
                           0, MaxExtent);
    }
    // It stands on its last line's baseline; on its bottom edge without one, or when it hides what overflows.
    int baseline = Height;
    if ((block && block->ClipsOverflow) || !LastBaseline(Content, baseline))
        baseline = Height;
    depth_ = std::clamp(Height - baseline, 0, Height);
}

void TInlineBlockObj::Draw(platform::PaintCanvas& canvas, int x, const TFontObj& run, int baseline, int lineTop)
{
    ThtDocument& doc = *Document;
    const int top = ObjectTop(*this, run, baseline, lineTop);
    const int viewTop = doc.ViewTop;
    DrawX = x;
    DrawY = top + viewTop;
    // The content was laid out with its top at 0: a view that starts `top` above it paints it here. Only what
    // this paint can show is painted (lines above the surface or below the paint's end are passed over).
    constexpr int Reach = 1 << 20;
    const Rect clip{-Reach, -PaintReach, Reach, doc.PageCutY - viewTop + PaintReach};
    doc.ViewTop = -top;
    Content.PaintCell(canvas, clip, Reach, x, top, x, 0);
    doc.ViewTop = viewTop;
}

bool TInlineBlockObj::Covers(int x, int y) const
{
    return x >= DrawX && x < DrawX + Width && y >= DrawY && y < DrawY + Height;
}

THitKinds TInlineBlockObj::HitLink(platform::Canvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& target,
                                   TFormControlObj*& control, u16& title)
{
    if (const THitKinds found = Content.HitLink(canvas, x, y - DrawY, target, control, title))
        return found;
    if (!Link)
        return 0;
    target = std::make_unique<TUrlTarget>(*Link);
    return hkLink;
}

int TInlineBlockObj::PointToCaret(platform::Canvas& canvas, int x, int y, int& caretX, int& caretY,
                                  int& caretHeight, bool& insideText)
{
    const int pos = Content.PointToCaret(canvas, x, y - DrawY, caretX, caretY, caretHeight, insideText);
    if (pos >= 0)
        caretY += DrawY;
    return pos;
}

bool TInlineBlockObj::HitObject(int x, int y, TFloatingObj*& object, int& objectX, int& objectY)
{
    return Content.HitObject(x, y - DrawY, object, objectX, objectY);
}

bool TInlineBlockObj::CaretToPoint(platform::Canvas* canvas, int pos, int& x, int& y) const
{
    if (!Content.CaretToPoint(canvas, pos, x, y))
        return false;
    y += DrawY;
    return true;
}

void TInlineBlockObj::CopySelection()
{
    ThtDocument& doc = *Document;
    const int selEnd = doc.SelEnd;
    doc.SelEnd = std::min(selEnd, EndChar());
    Content.CopySelection();
    doc.SelEnd = selEnd;
}

} // namespace lantern
