// Collapsed borders: in a table whose borders collapse, neighbouring cells share one border on the edge between
// them, and the cells on the outside share theirs with the table. Of the borders that meet on an edge the widest
// wins; between equally wide ones the stronger style (double, solid, dashed, dotted, ridge, outset, groove, inset),
// then the nearer element (a cell over its row over the table), then the one further left or up. The winner is
// centred on the edge: each cell lays its content out inside its half, and paints the whole line, which its
// neighbour paints alike.
#include "layout/Table.h"

#include "style/BoxValues.h"

#include <algorithm>

namespace lantern {

namespace {

} // namespace

int BorderStyleStrength(BorderStyle style)
{
    switch (style) {
    case BorderStyle::Double: return 8;
    case BorderStyle::Solid: return 7;
    case BorderStyle::Dashed: return 6;
    case BorderStyle::Dotted: return 5;
    case BorderStyle::Ridge: return 4;
    case BorderStyle::Outset: return 3;
    case BorderStyle::Groove: return 2;
    case BorderStyle::Inset: return 1;
    case BorderStyle::None: return 0;
    }
    return 0;
}

namespace {

bool Shows(const TEdgeBorder& b)
{
    return b.Width > 0 && b.Style != BorderStyle::None;
}

// Whether `a` wins the edge over `b`, which came first.
bool Beats(const TEdgeBorder& a, const TEdgeBorder& b)
{
    if (!Shows(a))
        return false;
    if (!Shows(b))
        return true;
    if (a.Width != b.Width)
        return a.Width > b.Width;
    if (BorderStyleStrength(a.Style) != BorderStyleStrength(b.Style))
        return BorderStyleStrength(a.Style) > BorderStyleStrength(b.Style);
    return a.Origin > b.Origin;
}

void Compete(TEdgeBorder& winner, const TEdgeBorder& other)
{
    if (Beats(other, winner))
        winner = other;
}

// Side i is top, right, bottom, left, in the order of the box values.
TEdgeBorder SideOf(const TBoxValueArray& box, int i, std::uint8_t origin)
{
    TEdgeBorder side;
    side.Style = static_cast<BorderStyle>(BoxValue(box, piBorderTopStyle + i));
    side.Width = side.Style == BorderStyle::None ? 0 : std::max(0, BoxValue(box, piBorderTopWidth + i));
    side.Colour = static_cast<Color>(BoxValue(box, piBorderTopColor + i));
    side.Origin = origin;
    return side;
}

enum Side { Top, Right, Bottom, Left };

} // namespace

std::array<TEdgeBorder, 4> RowBordersOf(TProperties& properties)
{
    std::array<TEdgeBorder, 4> sides;
    if (!properties.HasAnyBorderStyle())
        return sides;
    TBoxCellArray cells;
    properties.GatherBorderValues(cells, true);
    TBoxValueArray box{};
    int autoCount = 0;
    ResolveBoxValues(cells, 100, 0, box, autoCount, 0, properties.ExSize, properties.EmSize);
    for (int i = 0; i < 4; ++i)
        sides[std::size_t(i)] = SideOf(box, i, 1);
    return sides;
}

std::array<int, 4> THtmlTable::CollapsedFrame(const TBoxValueArray& frame)
{
    if (!GridReady)
        ExpandSpans();
    if (!bordersResolved_)
        ResolveCollapsedBorders(frame);
    return frameReach_;
}

void THtmlTable::ResolveCollapsedBorders(const TBoxValueArray& frame)
{
    bordersResolved_ = true;
    frameReach_ = {};
    const int rowCount = static_cast<int>(Rows.size());
    const int columns = ColumnCount;
    if (rowCount == 0 || columns == 0)
        return;
    // Every cell, with the last row and column it covers.
    auto forEachCell = [&](auto&& visit) {
        for (int r = 0; r < rowCount; ++r) {
            const TCellList& row = *Rows[static_cast<std::size_t>(r)];
            for (int c = 0; c < row.Count() && c < columns; ++c) {
                TCellObj* cell = row.Cells[static_cast<std::size_t>(c)].get();
                if (!cell->IsFiller())
                    visit(r, c, cell, std::min(rowCount, r + std::max(cell->RowSpan, 1)) - 1,
                          std::min(columns, c + cell->ColSpan) - 1);
            }
        }
    };
    // The cell covering each grid position, fillers resolved to the cell they stand for.
    std::vector<TCellObj*> owner(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(columns), nullptr);
    auto at = [&](int r, int c) -> TCellObj*& {
        return owner[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)];
    };
    forEachCell([&](int r, int c, TCellObj* cell, int lastRow, int lastColumn) {
        for (int rr = r; rr <= lastRow; ++rr)
            for (int cc = c; cc <= lastColumn; ++cc)
                at(rr, cc) = cell;
    });
    std::array<TEdgeBorder, 4> table;
    for (int i = 0; i < 4; ++i)
        table[std::size_t(i)] = SideOf(frame, i, 0);
    auto own = [](const TCellObj* cell, int side) { return cell ? SideOf(cell->Box, side, 2) : TEdgeBorder{}; };
    auto rowSide = [&](int r, int side) { return Rows[static_cast<std::size_t>(r)]->Borders[std::size_t(side)]; };

    // The sides of every cell are settled from the borders as given, before any is changed.
    struct Settled {
        TCellObj* Cell;
        std::array<TEdgeBorder, 4> Sides;
    };
    std::vector<Settled> settled;
    forEachCell([&](int r, int c, TCellObj* cell, int lastRow, int lastColumn) {
        std::array<TEdgeBorder, 4> sides;
        // Above and to the left come first: they win a full tie.
        TEdgeBorder& top = sides[Top];
        if (r == 0) {
            top = table[Top];
        } else {
            top = rowSide(r - 1, Bottom);
            for (int k = c; k <= lastColumn; ++k)
                Compete(top, own(at(r - 1, k), Bottom));
        }
        Compete(top, rowSide(r, Top));
        Compete(top, own(cell, Top));
        TEdgeBorder& left = sides[Left];
        if (c == 0) {
            left = table[Left];
            for (int k = r; k <= lastRow; ++k)
                Compete(left, rowSide(k, Left));
        } else {
            for (int k = r; k <= lastRow; ++k)
                Compete(left, own(at(k, c - 1), Right));
        }
        Compete(left, own(cell, Left));
        TEdgeBorder& bottom = sides[Bottom];
        bottom = own(cell, Bottom);
        Compete(bottom, rowSide(lastRow, Bottom));
        if (lastRow + 1 == rowCount) {
            Compete(bottom, table[Bottom]);
        } else {
            Compete(bottom, rowSide(lastRow + 1, Top));
            for (int k = c; k <= lastColumn; ++k)
                Compete(bottom, own(at(lastRow + 1, k), Top));
        }
        TEdgeBorder& right = sides[Right];
        right = own(cell, Right);
        if (lastColumn + 1 == columns) {
            for (int k = r; k <= lastRow; ++k)
                Compete(right, rowSide(k, Right));
            Compete(right, table[Right]);
        } else {
            for (int k = r; k <= lastRow; ++k)
                Compete(right, own(at(k, lastColumn + 1), Left));
        }
        settled.push_back({cell, sides});
        // What reaches out of the grid on the outer edges becomes the table's border.
        auto outside = [](const TEdgeBorder& b, bool after) {
            return Shows(b) ? (after ? b.Width - b.Width / 2 : b.Width / 2) : 0;
        };
        if (r == 0)
            frameReach_[Top] = std::max(frameReach_[Top], outside(top, false));
        if (c == 0)
            frameReach_[Left] = std::max(frameReach_[Left], outside(left, false));
        if (lastRow + 1 == rowCount)
            frameReach_[Bottom] = std::max(frameReach_[Bottom], outside(bottom, true));
        if (lastColumn + 1 == columns)
            frameReach_[Right] = std::max(frameReach_[Right], outside(right, true));
    });
    // A border is split at its edge: the part before it (above, to the left) is the smaller half.
    for (auto& entry : settled) {
        TCellObj* cell = entry.Cell;
        const auto& sides = entry.Sides;
        for (int i = 0; i < 4; ++i) {
            const TEdgeBorder& side = sides[std::size_t(i)];
            const bool shows = Shows(side);
            BoxValue(cell->Box, piBorderTopStyle + i) = static_cast<int>(shows ? side.Style : BorderStyle::None);
            BoxValue(cell->Box, piBorderTopWidth + i) = shows ? side.Width : 0;
            if (shows)
                BoxValue(cell->Box, piBorderTopColor + i) = static_cast<int>(side.Colour);
        }
        auto inside = [&](int i) {
            const TEdgeBorder& side = sides[std::size_t(i)];
            if (!Shows(side))
                return 0;
            return i == Top || i == Left ? side.Width - side.Width / 2 : side.Width / 2;
        };
        cell->BrdTop = inside(Top);
        cell->BrdRight = inside(Right);
        cell->BrdBottom = inside(Bottom);
        cell->BrdLeft = inside(Left);
        cell->HasAnyBorderStyle = std::any_of(sides.begin(), sides.end(), Shows);
        cell->HorzSpacing = cell->PadLeft + cell->BrdLeft + cell->BrdRight + cell->PadRight;
        cell->VertSpacing = cell->PadTop + cell->BrdTop + cell->BrdBottom + cell->PadBottom;
    }
}

} // namespace lantern
