/*
 * Gives in-text objects their geometry. SetFromProperties reads vertical alignment, float side,
 * margins as gaps and the specified sizes from the element's style. ComputeSize later turns those
 * sizes and the natural size into Width and Height, scaling through Scaled so the natural aspect
 * holds. SizeSettled is set by ComputeUnclampedSize and cleared whenever a size is read from
 * style; it lets ComputeSize return early while no percentage is involved. TFloatingObjList keeps
 * its objects ordered by Pos, so lookups binary-search, and it hit-tests pictures where they were
 * last painted.
 */
#include "layout/InlineObjects.h"

#include "common/WinMath.h"
#include "layout/ImageObj.h"
#include "style/BoxValues.h"

#include <algorithm>

namespace lantern {

namespace {

// a x b / c rounded half up, as the platform's multiply-divide rounds, with a wide intermediate so a picture
// far larger than the page scales without overflow; a picture without pixels scales to nothing.
int Scaled(int a, int b, int c)
{
    // Any non-positive operand gives 0, which also keeps c from being a zero divisor. Example:
    // Scaled(5, 1, 2) = (5 + 2 / 2) / 2 = 3.
    if (a <= 0 || b <= 0 || c <= 0)
        return 0;
    return int(std::min<long long>((static_cast<long long>(a) * b + c / 2) / c, TFloatingObj::MaxExtent));
}

} // namespace

void TFloatingObj::Draw(platform::PaintCanvas&, int, const TFontObj&, int, int) {}

bool TFloatingObj::ApplyStyleAlignment(const TProperties& properties, bool floatSideOnly)
{
    AlignmentCode code;
    if (properties.VerticalAlignOf(code))
        VertAlign = code;
    // With no float in the style, or float none, FloatSide keeps its previous value.
    if (!properties.FloatSideOf(code) || code == AlignmentCode::None)
        return false;
    FloatSide = code;
    // A float's own vertical alignment is dropped, since it is placed beside the text rather than
    // on a line.
    if (!floatSideOnly)
        VertAlign = AlignmentCode::None;
    return true;
}

void TFloatingObj::SetFromProperties(const TProperties& properties)
{
    // 1.-2.
    if (ApplyStyleAlignment(properties, false) && RightGap == 0)
        LeftGap = RightGap = 3;
    // 3.
    if (Title.empty())
        Title = properties.PropTitle;
    // 4. Margins become the gaps; width and height the specified size, a percentage of a base of 200 read back.
    TBoxCellArray cells;
    properties.GatherBorderValues(cells, true);
    TBoxValueArray marg{};
    // Percentages resolve against 200 and are turned back into percent with MulDiv(v, 100, 200).
    // Example: 50% resolves to 100, then reads back as 50.
    constexpr int Base = 200;
    ResolveBoxValuesForReplaced(cells, Base, marg, properties.ExSize, properties.EmSize);
    auto gap = [&](int index, int& target) {
        if (const int v = BoxValue(marg, index); v != UnsetLength)
            target = std::clamp(v, -MaxExtent, MaxExtent);
    };
    gap(piMarginLeft, LeftGap);
    gap(piMarginRight, RightGap);
    gap(piMarginTop, TopGap);
    gap(piMarginBottom, BottomGap);
    auto size = [&](int index, int& target, bool& percent) {
        const int v = BoxValue(marg, index);
        if (v == UnsetLength)
            return;
        const u16* text = cells[std::size_t(BoxSlot(index))].TextPtr();
        // Only the written value shows a percentage, so the cell's text is searched for '%'. Auto
        // stores -1, which ComputeUnclampedSize treats as not given.
        percent = v != AutoLength && text && text->find(u'%') != u16::npos;
        target = v == AutoLength ? -1 : std::clamp(percent ? MulDiv(v, 100, Base) : v, -1, MaxExtent);
        // A fresh size from style makes the next ComputeSize recompute instead of keeping the old
        // result.
        SizeSettled = false;
    };
    size(piWidth, SpecWidth, PercentWidth);
    size(piHeight, SpecHeight, PercentHeight);
    size(piMaxWidth, SpecMaxWidth, PercentMaxWidth);
    // 5.
    ApplyStyleAlignment(properties, true);
    // 6.
    if (properties.HasAnyBorderStyle()) {
        // Any CSS border style replaces the HTML border attribute, so the HTML border width is
        // dropped.
        NoBorder = true;
        BorderWidth = 0;
    }
}

void TFloatingObj::ComputeSize(int naturalWidth, int naturalHeight, int availableWidth, int availableHeight,
                               bool settleScaled, bool settleNatural, int& width, int& height)
{
    // A settled, percentage-free size returns at once, leaving width and height as the caller
    // passed them.
    if (SizeSettled && !PercentWidth && !PercentHeight && !PercentMaxWidth)
        return;
    ComputeUnclampedSize(naturalWidth, naturalHeight, availableWidth, availableHeight, settleScaled, settleNatural,
                         width, height);
    // max-width narrows the picture and keeps its proportions unless its height was given.
    if (SpecMaxWidth > 0) {
        // Example: availableWidth 400, BorderWidth 1, max-width 50% gives a limit of 398 * 50 /
        // 100 = 199.
        const int limit = PercentMaxWidth ? Scaled(availableWidth - 2 * BorderWidth, SpecMaxWidth, 100) : SpecMaxWidth;
        if (width > limit && limit > 0) {
            // Example: 400 x 300 narrowed to a limit of 200 becomes 200 x 150; a given height is
            // kept as it is.
            if (SpecHeight < 0 && width > 0)
                height = Scaled(height, limit, width);
            width = limit;
        }
    }
    width = std::clamp(width, 0, MaxExtent);
    height = std::clamp(height, 0, MaxExtent);
}

void TFloatingObj::ComputeUnclampedSize(int naturalWidth, int naturalHeight, int availableWidth, int availableHeight,
                                        bool settleScaled, bool settleNatural, int& width, int& height)
{
    const int border = 2 * BorderWidth;
    const bool widthGiven = SpecWidth >= 0, heightGiven = SpecHeight >= 0;
    if (PercentWidth) {
        // Example: availableWidth 500, BorderWidth 0, width 50% gives 250; with a natural size of
        // 100 x 80 and no height given, height = 250 * 80 / 100 = 200.
        width = Scaled(availableWidth - border, SpecWidth, 100);
        if (PercentHeight)
            height = Scaled(availableHeight - border, SpecHeight, 100);
        else
            height = heightGiven ? SpecHeight : Scaled(width, naturalHeight, naturalWidth);
    } else if (PercentHeight) {
        height = Scaled(availableHeight - border, SpecHeight, 100);
        width = widthGiven ? SpecWidth : Scaled(height, naturalWidth, naturalHeight);
    } else if (widthGiven && heightGiven) {
        width = SpecWidth;
        height = SpecHeight;
        // Both sides given do not depend on the natural size, so they always settle.
        SizeSettled = true;
    } else if (heightGiven) {
        height = SpecHeight;
        width = Scaled(height, naturalWidth, naturalHeight);
        SizeSettled = settleScaled;
    } else if (widthGiven) {
        width = SpecWidth;
        height = Scaled(width, naturalHeight, naturalWidth);
        SizeSettled = settleScaled;
    } else {
        width = naturalWidth;
        height = naturalHeight;
        SizeSettled = settleNatural;
    }
}

int TFloatingObjList::IndexFrom(int pos) const
{
    // lower_bound needs Objects sorted by Pos; IndexFrom and FindObject rely on that order.
    auto it = std::lower_bound(Objects.begin(), Objects.end(), pos,
                               [](const std::unique_ptr<TFloatingObj>& o, int p) { return o->Pos < p; });
    return static_cast<int>(it - Objects.begin());
}

TFloatingObj* TFloatingObjList::FindObject(int pos) const
{
    const int i = IndexFrom(pos);
    return i < Count() && (*this)[i].Pos == pos ? &(*this)[i] : nullptr;
}

int TFloatingObjList::DistanceToNextObject(int pos) const
{
    const int i = IndexFrom(pos);
    return i < Count() ? (*this)[i].Pos - pos : 99999999;
}

TImageObj* TFloatingObjList::HitTest(int x, int y, int& insideX, int& insideY) const
{
    for (const auto& object : Objects) {
        TImageObj* image = object->AsImage();
        if (!image)
            continue;
        const int dx = x - image->DrawX, dy = y - image->DrawY;
        const int border = 2 * image->BorderWidth;
        // The tested area starts at DrawX, DrawY and spans Width and Height less both borders.
        // Only pictures are tested, and the first match in position order wins.
        if (dx >= 0 && dx < image->Width - border && dy >= 0 && dy < image->Height - border) {
            insideX = dx;
            insideY = dy;
            return image;
        }
    }
    return nullptr;
}

} // namespace lantern
