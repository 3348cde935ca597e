// What a painting canvas knows of the pixels of its image, row by row, so that a fill of the colour a row already
// holds is left out and text over a plain row is written without reading the row. Each row holds one colour over
// an interval of columns, except in a span inside it that may hold anything (what was drawn there since); the
// rest of the row is unknown.
//
// A ledger kept beside an image between paints serves the next paint as well: a page repainted into the same
// buffer then fills only where the last paint drew. It assumes that only canvases over it change the image in
// between; any change made through the image's own interface gives the image a new key, and the ledger then
// starts from nothing known. (Writes through a pointer to the pixels obtained earlier are not seen: whoever keeps
// such a pointer keeps no ledger.)
#pragma once

#include "common/Types.h"

#include <cstdint>
#include <vector>

namespace lantern::platform {

class PixelLedger {
public:
    struct Row {
        std::uint32_t Color = 0; // as the framework packs it
        int Left = 0, Right = 0; // the columns that hold Color, but for the dirty span
        int DirtyLeft = 0, DirtyRight = 0;

        // Columns [left, right) were drawn over.
        void Touch(int left, int right)
        {
            left = left > Left ? left : Left;
            right = right < Right ? right : Right;
            if (left >= right)
                return;
            if (DirtyLeft >= DirtyRight) {
                DirtyLeft = left;
                DirtyRight = right;
            } else {
                DirtyLeft = left < DirtyLeft ? left : DirtyLeft;
                DirtyRight = right > DirtyRight ? right : DirtyRight;
            }
        }
    };

    // A paint of an image with this key and size begins; what is known stays only for the image the last paint
    // ended with.
    void Begin(std::int64_t key, int width, int height);
    // The paint ended; the image now has this key.
    void End(std::int64_t key) { key_ = key; }
    // Nothing is known any more.
    void Forget();

    // All rectangles are in the image's pixels and inside it.
    // Calls fill(Rect) for the parts of r that may not hold color yet, rows of equal parts in one rectangle.
    template <class Fill>
    void ForEachUnfilled(const Rect& r, std::uint32_t color, Fill&& fill) const;
    void Filled(const Rect& r, std::uint32_t color);
    void Touched(const Rect& r);
    Row& At(int y) { return rows_[static_cast<std::size_t>(y)]; }
    bool Ready() const { return !rows_.empty(); }

private:
    std::int64_t key_ = 0;
    bool ended_ = false;
    int width_ = 0;
    std::vector<Row> rows_;
};

template <class Fill>
void PixelLedger::ForEachUnfilled(const Rect& r, std::uint32_t color, Fill&& fill) const
{
    // Up to three pieces a row: left of the known interval, the dirty span, right of the interval.
    struct Pieces {
        int Count = 0;
        int Left[3]{}, Right[3]{};
        bool operator==(const Pieces& o) const
        {
            for (int i = 0; i < Count; ++i)
                if (Left[i] != o.Left[i] || Right[i] != o.Right[i])
                    return false;
            return Count == o.Count;
        }
    };
    auto piecesOf = [&](const Row& row) {
        Pieces p;
        auto add = [&](int left, int right) {
            left = left < r.left ? r.left : left;
            right = right > r.right ? r.right : right;
            if (left < right) {
                p.Left[p.Count] = left;
                p.Right[p.Count++] = right;
            }
        };
        if (row.Color != color || row.Left >= row.Right) {
            add(r.left, r.right);
            return p;
        }
        add(r.left, row.Left);
        add(row.DirtyLeft, row.DirtyRight);
        add(row.Right, r.right);
        return p;
    };
    int top = r.top;
    Pieces run = top < r.bottom ? piecesOf(rows_[static_cast<std::size_t>(top)]) : Pieces{};
    for (int y = r.top + 1; y <= r.bottom; ++y) {
        Pieces next = y < r.bottom ? piecesOf(rows_[static_cast<std::size_t>(y)]) : Pieces{};
        if (y < r.bottom && next == run)
            continue;
        for (int i = 0; i < run.Count; ++i)
            fill(Rect{run.Left[i], top, run.Right[i], y});
        run = next;
        top = y;
    }
}

} // namespace lantern::platform
