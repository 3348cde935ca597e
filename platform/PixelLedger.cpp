#include "platform/PixelLedger.h"

#include <algorithm>

namespace lantern::platform {

void PixelLedger::Begin(std::int64_t key, int width, int height)
{
    if (!ended_ || key != key_ || width != width_ || height != int(rows_.size())) {
        width_ = width;
        rows_.assign(static_cast<std::size_t>(std::max(0, height)), Row{});
    }
    ended_ = true;
}

void PixelLedger::Forget()
{
    std::fill(rows_.begin(), rows_.end(), Row{});
}

void PixelLedger::Filled(const Rect& r, std::uint32_t color)
{
    for (int y = r.top; y < r.bottom; ++y) {
        Row& row = rows_[static_cast<std::size_t>(y)];
        // Of what the row may become, the one that knows the most columns: the fill alone, the row's colour
        // widened by the fill, or (another colour) the row's own with the fill among what was drawn over it.
        const Row fill{color, r.left, r.right, 0, 0};
        Row best = fill;
        auto known = [](const Row& x) { return (x.Right - x.Left) - std::max(0, x.DirtyRight - x.DirtyLeft); };
        if (row.Left < row.Right) {
            Row kept = row;
            if (row.Color == color) {
                if (r.left <= row.Right && r.right >= row.Left) {
                    kept.Left = std::min(row.Left, r.left);
                    kept.Right = std::max(row.Right, r.right);
                    if (r.left <= row.DirtyLeft && r.right >= row.DirtyRight)
                        kept.DirtyLeft = kept.DirtyRight = 0;
                    else if (r.left <= row.DirtyLeft && r.right > row.DirtyLeft)
                        kept.DirtyLeft = r.right;
                    else if (r.right >= row.DirtyRight && r.left < row.DirtyRight)
                        kept.DirtyRight = r.left;
                }
            } else {
                kept.Touch(r.left, r.right);
            }
            if (known(kept) > known(best))
                best = kept;
        }
        row = best;
    }
}

void PixelLedger::Touched(const Rect& r)
{
    for (int y = r.top; y < r.bottom; ++y)
        rows_[static_cast<std::size_t>(y)].Touch(r.left, r.right);
}

} // namespace lantern::platform
