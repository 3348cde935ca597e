// Painting a table and the questions about points in it. Only the rows near the area being painted are visited;
// each cell paints its background, its content clipped to its border box, and its border. Everything here reads
// the geometry the last layout stored.
#include "layout/Table.h"

#include "layout/Borders.h"
#include "layout/Document.h"
#include "layout/FontRuns.h"
#include "platform/Canvas.h"
#include "style/BoxValues.h"

#include <algorithm>
#include <optional>

namespace lantern {

namespace {

bool Meets(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

std::pair<int, int> THtmlTable::RowsNear(int top, int bottom) const
{
    // A row reaches down as far as its tallest cell; the reach runs monotonically, the tops do too.
    const auto first = std::upper_bound(rowReach_.begin(), rowReach_.end(), top) - rowReach_.begin();
    const auto last = std::lower_bound(rowTops_.begin(), rowTops_.end(), bottom) - rowTops_.begin();
    return {static_cast<int>(first), static_cast<int>(std::max(first, last))};
}

int THtmlTable::Paint(platform::PaintCanvas& canvas, const Rect& clip, TIndentManager& indents, int x, int xRef,
                      int yRef)
{
    PaintX = x;
    const int result = PaintTop + BoxHeight;
    const int viewTop = Document->ViewTop;
    if (BoxTop - viewTop >= clip.bottom || BoxBottom - viewTop <= clip.top)
        return result;
    if (Document->Printing && Document->PrintCutRule == TPageCutRule::KeepWhole)
        KeepRowsTogether(clip);
    const auto [first, last] = RowsNear(clip.top + viewTop, clip.bottom + viewTop);
    for (int r = first; r < last; ++r)
        PaintRow(canvas, clip, indents.PaintClipWidth, r, xRef, yRef);
    return result;
}

// A row the page cut would split starts the next page, unless it starts this page or could never fit on one.
// Moving the cut up can bring an earlier row (one whose cells span down) across it, so the rows are looked at
// again until the cut stays.
void THtmlTable::KeepRowsTogether(const Rect& clip)
{
    ThtDocument& doc = *Document;
    const int pageTop = doc.ViewTop + clip.top;
    for (bool moved = true; moved;) {
        moved = false;
        const auto [first, last] = RowsNear(pageTop, doc.PageCutY);
        for (int r = first; r < last; ++r) {
            const int top = rowTops_[static_cast<std::size_t>(r)];
            const int bottom = top + Rows[static_cast<std::size_t>(r)]->TallestSpan;
            if (top > pageTop && top < doc.PageCutY && bottom > doc.PageCutY && bottom - top <= clip.Height()) {
                doc.PageCutY = top;
                moved = true;
                break;
            }
        }
    }
}

void THtmlTable::PaintRow(platform::PaintCanvas& canvas, const Rect& clip, int clipWidth, int row, int xRef,
                          int yRef)
{
    const TCellList& cells = *Rows[static_cast<std::size_t>(row)];
    const int y = rowTops_[static_cast<std::size_t>(row)];
    int x = PaintX;
    for (int c = 0; c < cells.Count() && c < ColumnCount; ++c) {
        TCellObj& cell = *cells.Cells[static_cast<std::size_t>(c)];
        if (!cell.IsFiller() && cell.RowSpan > 0)
            PaintTableCell(canvas, clip, clipWidth, cell, x, y, xRef, yRef);
        x += ColWidths[static_cast<std::size_t>(c)];
    }
}

void THtmlTable::PaintTableCell(platform::PaintCanvas& canvas, const Rect& clip, int clipWidth, TCellObj& cell,
                                int x, int y, int xRef, int yRef)
{
    const int viewTop = Document->ViewTop;
    const Rect border{x + CellSpacing, y + RowSpacing - viewTop, x + cell.CellWidth, y + cell.SpanHeight - viewTop};
    if (cell.Content)
        cell.Content->HitRect = border;
    if (!Meets(border, clip))
        return;
    const Rect padding{border.left + cell.BrdLeft, border.top + cell.BrdTop, border.right - cell.BrdRight,
                       border.bottom - cell.BrdBottom};
    PaintCellBackground(canvas, clip, cell, padding);
    if (cell.HasContent()) {
        platform::CanvasSaver saved(canvas);
        canvas.IntersectClipRect(border);
        const int contentY = y + RowSpacing + cell.PadTop + cell.BrdTop + cell.VAlignOffset;
        cell.Content->PaintCell(canvas, clip, clipWidth, x + CellSpacing + cell.PadLeft + cell.BrdLeft, contentY,
                                xRef, yRef);
    }
    // Collapsed borders are the grid's lines: an empty cell draws its part of them too.
    if (cell.HasContent() || cell.ShowEmpty || Collapsed) {
        const Color background = cell.Content && cell.Content->HasBgColor ? cell.Content->BgColor : clNone;
        if (Collapsed)
            PaintCollapsedSides(canvas, CollapsedRing(cell, border), background, cell.Box);
        else
            PaintBorderRing(canvas, border, padding, background, BorderSidesOf(cell.Box));
    }
}

// A collapsed border is centred on the grid line: its outer part lies over the neighbour's half or the table's
// frame.
Rect THtmlTable::CollapsedRing(const TCellObj& cell, const Rect& border)
{
    auto beyond = [&](int side, int inside) { return BoxValue(cell.Box, side) - inside; };
    return Rect{border.left - beyond(piBorderLeftWidth, cell.BrdLeft),
                border.top - beyond(piBorderTopWidth, cell.BrdTop),
                border.right + beyond(piBorderRightWidth, cell.BrdRight),
                border.bottom + beyond(piBorderBottomWidth, cell.BrdBottom)};
}

// Each side is a plain band, the narrower ones first: where a thin inner line meets the table's wide frame, or a
// wide line crosses a thin one, the wider is drawn whole, with no mitred corner cutting into it.
void THtmlTable::PaintCollapsedSides(platform::PaintCanvas& canvas, const Rect& ring, Color background,
                                     const TBoxValueArray& box)
{
    const TBorderSides all = BorderSidesOf(box);
    // Ring order: left, top, right, bottom.
    const std::array<int, 4> widths = {BoxValue(box, piBorderLeftWidth), BoxValue(box, piBorderTopWidth),
                                       BoxValue(box, piBorderRightWidth), BoxValue(box, piBorderBottomWidth)};
    // The stronger side takes the corner, as it won its edge: wider, then of the stronger style, then upright.
    std::array<int, 4> order = {1, 3, 0, 2};
    auto strength = [&](int side) {
        const auto style = static_cast<BorderStyle>(all.Styles[std::size_t(side)]);
        return std::pair(widths[std::size_t(side)], BorderStyleStrength(style));
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return strength(a) < strength(b); });
    for (const int side : order) {
        const int w = widths[std::size_t(side)];
        if (w <= 0 || all.Styles[std::size_t(side)] == static_cast<std::uint8_t>(BorderStyle::None))
            continue;
        Rect band = ring, inner = ring;
        switch (side) {
        case 0: band.right = inner.left = inner.right = ring.left + w; break;
        case 1: band.bottom = inner.top = inner.bottom = ring.top + w; break;
        case 2: band.left = inner.left = inner.right = ring.right - w; break;
        default: band.top = inner.top = inner.bottom = ring.bottom - w; break;
        }
        TBorderSides one;
        const std::uint8_t style = all.Styles[std::size_t(side)];
        one.Styles[std::size_t(side)] = style;
        one.Colors[std::size_t(side)] = all.Colors[std::size_t(side)];
        // A dashed or dotted line is stroked with caps that would reach past the ends of its band.
        const bool stroked = style == static_cast<std::uint8_t>(BorderStyle::Dashed) ||
                             style == static_cast<std::uint8_t>(BorderStyle::Dotted);
        std::optional<platform::CanvasSaver> saved;
        if (stroked) {
            saved.emplace(canvas);
            canvas.IntersectClipRect(band);
        }
        PaintBorderRing(canvas, band, inner, background, one);
    }
}

// The background fills the padding box and the pixel next to it on the sides with a border, so no seam shows
// between a cell's colour and a hairline border drawn over it.
void THtmlTable::PaintCellBackground(platform::PaintCanvas& canvas, const Rect& clip, TCellObj& cell,
                                     const Rect& padding)
{
    ThtDocument& doc = *Document;
    Rect area = padding;
    if (!cell.HasAnyBorderStyle) {
        area = Rect{area.left - (cell.BrdLeft > 0), area.top - (cell.BrdTop > 0), area.right + (cell.BrdRight > 0),
                    area.bottom + (cell.BrdBottom > 0)};
    } else if (BorderWidth > 0) {
        area = Rect{area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
    }
    if (cell.BackgroundPending)
        SettleBackground(cell.BackgroundImage, cell.BackgroundPending, cell.BackgroundTile, cell.ImageOpaque,
                         cell.BackgroundPlacement);
    const Rect band{area.left, std::max(clip.top - 2, area.top), area.right, std::min(area.bottom, clip.bottom)};
    if (band.IsEmpty())
        return;
    const bool colored = cell.Content && cell.Content->HasBgColor && (!doc.Printing || doc.PrintTableBackground);
    PaintBackgroundBand(canvas, band, padding, colored ? cell.Content->BgColor : clNone, cell.BackgroundTile,
                        cell.BackgroundPlacement);
}

// ---------------------------------------------------------------------------------------------------------------
// Points

TCellObj* THtmlTable::CellAt(int x, int y) const
{
    const auto [first, last] = RowsNear(y, y + 1);
    for (int r = first; r < last; ++r) {
        const int top = rowTops_[static_cast<std::size_t>(r)];
        const TCellList& row = *Rows[static_cast<std::size_t>(r)];
        int left = PaintX;
        for (int c = 0; c < row.Count() && c < ColumnCount; ++c) {
            TCellObj& cell = *row.Cells[static_cast<std::size_t>(c)];
            if (!cell.IsFiller() && cell.Content && x >= left && x < left + cell.CellWidth && y >= top &&
                y < top + cell.SpanHeight)
                return &cell;
            left += ColWidths[static_cast<std::size_t>(c)];
        }
    }
    return nullptr;
}

THitKinds THtmlTable::HitLink(platform::Canvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& target,
                              TFormControlObj*& control, u16& title)
{
    target.reset();
    control = nullptr;
    title.clear();
    if (y < BoxTop || y >= BoxBottom || x < PaintX || x > PaintX + GridWidth)
        return 0;
    TCellObj* cell = CellAt(x, y);
    return cell ? cell->Content->HitLink(canvas, x, y, target, control, title) : 0;
}

bool THtmlTable::HitObject(int x, int y, TFloatingObj*& object, int& objectX, int& objectY)
{
    object = nullptr;
    TCellObj* cell = CellAt(x, y);
    return cell && cell->Content->HitObject(x, y, object, objectX, objectY);
}

int THtmlTable::PointToCaret(platform::Canvas& canvas, int x, int y, int& caretX, int& caretY, int& caretHeight,
                             bool& insideText)
{
    TCellObj* cell = CellAt(x, y);
    return cell ? cell->Content->PointToCaret(canvas, x, y, caretX, caretY, caretHeight, insideText) : -1;
}

} // namespace lantern
