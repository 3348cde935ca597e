// Painting of blocks: background, then content in paint order, then borders; list markers, rules, legends and
// page breaks. Everything here reads the geometry the last layout stored.
#include "layout/Block.h"

#include "common/Colors.h"
#include "layout/Borders.h"
#include "layout/Document.h"
#include "platform/Canvas.h"
#include "style/BoxValues.h"

#include <algorithm>
#include <optional>

namespace lantern {

namespace {

// True only when r overlaps the clip's vertical span. The comparisons are strict, so a rect whose
// bottom equals clip.top (for example, bottom 150 and top 150) does not count.
bool MeetsVertically(const Rect& r, const Rect& clip)
{
    return r.bottom > clip.top && r.top < clip.bottom;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Blocks

int TBlock::Paint(platform::PaintCanvas& canvas, const Rect& clip, TIndentManager& indents, int x, int xRef,
                  int yRef)
{
    // Read before any early exit so that skipped or deferred blocks still report their full bottom
    // to the caller. Only none and hidden blocks return 0.
    const int result = PaintTop + BoxHeight;
    // 1.
    if (DisplayKind == DisplayNoneKind || Visibility == VisibilityHidden)
        return 0;
    // 2. A page break before this block sent it to the next page.
    if (Document->SkipNextDraw) {
        // Set by KeptForNextPage for a page-break-before block. Clearing it here makes the skip
        // apply to exactly one Paint call.
        Document->SkipNextDraw = false;
        // The full bottom is still returned, so the caller's position advances past the skipped
        // block.
        return result;
    }
    // 3.
    if (Document->Printing && !IsAbsolute() && KeptForNextPage(clip))
        return result;
    // 4. 5.
    PaintBox(canvas, clip, indents, PlacedX(x, xRef), xRef, yRef);
    // The result comes from the layout fields read at the top, not from anything PaintBox draws.
    return result;
}

// A block that must start a page, or must not be split, moves the cut of the page being printed up to its top.
bool TBlock::KeptForNextPage(const Rect& clip)
{
    // pageTop is in document coordinates, because clip is in view coordinates and ViewTop is the
    // scroll offset.
    ThtDocument& doc = *Document;
    const int pageTop = doc.ViewTop + clip.top;
    const int pageHeight = clip.bottom - clip.top;
    const int top = PaintTop + Margin(piMarginTop);
    // A block already at or above the page top does not break again. Taking the min keeps the
    // earliest cut any block asked for.
    if (PageBreakBefore && PaintTop > pageTop) {
        doc.PageCutY = std::min(doc.PageCutY, top);
        doc.SkipNextDraw = true;
        return true;
    }
    // The block is moved only if it crosses the current cut and can fit on one page. For example,
    // with pageHeight 1000, a block with VisibleHeight 1200 and margin 0 is left to split.
    if (AvoidBreakInside && doc.PrintCutRule == TPageCutRule::KeepWhole && PaintTop > pageTop && PaintTop + VisibleHeight > doc.PageCutY &&
        VisibleHeight - Margin(piMarginTop) < pageHeight) {
        doc.PageCutY = std::min(doc.PageCutY, top);
        return true;
    }
    // A break-after cuts at the block's bottom but returns false, so the block itself still paints
    // on this page.
    if (PageBreakAfter && PaintTop + BoxHeight < doc.PageCutY)
        doc.PageCutY = std::min(doc.PageCutY, PaintTop + BoxHeight);
    return false;
}

void TBlock::PaintBox(platform::PaintCanvas& canvas, const Rect& clip, TIndentManager& indents, int x, int xRef,
                      int yRef)
{
    // The steps below run in order: background, then content, then borders drawn over both.
    ThtDocument& doc = *Document;
    // 1.
    if (doc.Printing && !doc.PrintBackground)
        BackgroundPending = false;
    // 2.
    const Rect border = BorderBoxAt(IsRelative() ? x - PosLeft : x).Offset(0, -doc.ViewTop);
    // The border box is already shifted into view coordinates. It is kept in BorderRect so the
    // border step and later readers use the same rectangle.
    BorderRect = border;
    // The padding box is the border box shrunk by the border widths. It is the clip for overflow
    // and the area the background fills.
    const Rect padding = PaddingBox(border);
    // 3. Absolutely positioned content is not clipped by the boxes it sits in.
    std::optional<platform::CanvasSaver> lifted;
    // The saver lives until PaintBox returns, so the lifted clip also covers the borders.
    // Non-absolute blocks skip the save and restore.
    if (IsAbsolute()) {
        lifted.emplace(canvas);
        canvas.LiftClip();
    }
    // 4.
    if (MeetsVertically(border, clip))
        PaintBackground(canvas, clip, padding);
    // 5. 6.
    int contentXRef = xRef, contentYRef = yRef;
    // ContentOrigin adjusts the two reference values through the references passed in. It uses the
    // same relative-shifted x as the border box.
    ContentOrigin(IsRelative() ? x - PosLeft : x, contentXRef, contentYRef);
    {
        // This inner scope undoes the padding clip before the borders are painted, since borders
        // lie outside the padding box and would otherwise be clipped away.
        std::optional<platform::CanvasSaver> clipped;
        if (ClipsOverflow) {
            clipped.emplace(canvas);
            canvas.IntersectClipRect(padding);
        }
        // Content starts ContentOffset to the right of the block's x.
        PaintContent(canvas, clip, indents, x + ContentOffset, contentXRef, contentYRef);
    }
    // 7.
    PaintBorders(canvas, BorderRect, padding);
}

// The border widths live in the same box array as the margins. For example, a border box from 0 to
// 100 with a left width of 2 and a right width of 3 gives a padding box from 2 to 97.
Rect TBlock::PaddingBox(const Rect& border) const
{
    return Rect{border.left + Margin(piBorderLeftWidth), border.top + Margin(piBorderTopWidth),
                border.right - Margin(piBorderRightWidth), border.bottom - Margin(piBorderBottomWidth)};
}

void TBlock::PaintContent(platform::PaintCanvas& canvas, const Rect& clip, TIndentManager& indents, int contentX,
                          int xRef, int yRef)
{
    // A floating or absolute block with its own manager lays its content against its own edges.
    // That manager is reset to the block's left edge (contentX minus ContentOffset) and inherits
    // the clip width.
    TIndentManager& manager = OwnIndents && (Floats() || IsAbsolute()) ? *OwnIndents : indents;
    if (&manager != &indents) {
        manager.ResetForPaint(contentX - ContentOffset);
        manager.PaintClipWidth = indents.PaintClipWidth;
    }
    // The owner is saved and restored so that a nested block hands the manager back to its parent
    // unchanged.
    const void* previousOwner = manager.CurrentOwner;
    manager.CurrentOwner = this;
    const int viewTop = Document->ViewTop;
    // The clip is converted to document coordinates and widened by PaintReach on each side, so
    // sections just outside the visible band are still visited.
    PaintList.ForEachNear(clip.top + viewTop - PaintReach, clip.bottom + viewTop + PaintReach,
                          [&](TSectionBase& s) { s.Paint(canvas, clip, manager, contentX, xRef, yRef); });
    manager.CurrentOwner = previousOwner;
}

void TBlock::PaintBorders(platform::PaintCanvas& canvas, const Rect& borderBox, const Rect& paddingBox)
{
    // If every border width is zero, the two boxes are equal and there is nothing to draw.
    if (!HasBorder || borderBox == paddingBox)
        return;
    PaintBorderRing(canvas, borderBox, paddingBox, Margin(piBackgroundColor), BorderSidesOf(Box));
}

// The colour fills the padding box, then the picture tiles it; both only over the band the clip shows.
void TBlock::PaintBackground(platform::PaintCanvas& canvas, const Rect& clip, const Rect& paddingBox)
{
    ThtDocument& doc = *Document;
    // The picture is settled lazily on first paint. When printing without backgrounds, PaintBox
    // has already cleared the flag, so this step is skipped.
    if (BackgroundPending)
        SettleBackground(BackgroundImage, BackgroundPending, BackgroundTile, ImageOpaque, BackgroundPlacement);
    // The band spans the padding box horizontally but only the clip's rows vertically, reaching 2
    // pixels above clip.top. For example, clip.top 100 and padding top 50 give a band top of 98.
    const Rect band{paddingBox.left, std::max(clip.top - 2, paddingBox.top), paddingBox.right,
                    std::min(paddingBox.bottom, clip.bottom)};
    // The band is empty when the padding box lies wholly above or below the clip.
    if (band.IsEmpty())
        return;
    const Color color = Margin(piBackgroundColor);
    // When printing, the colour is dropped unless table backgrounds are printed. The tile is
    // passed regardless.
    PaintBackgroundBand(canvas, band, paddingBox, !doc.Printing || doc.PrintTableBackground ? color : clNone,
                        BackgroundTile, BackgroundPlacement);
}

void SettleBackground(std::unique_ptr<TBackgroundSource>& image, bool& pending, platform::Bitmap& tile,
                      bool& opaque, const TBackgroundPlacement& placement)
{
    // A missing image is treated as failed. Pending leaves the flag set, so the next paint
    // retries.
    switch (image ? image->Current() : TBackgroundSource::State::Failed) {
    case TBackgroundSource::State::Pending: return;
    case TBackgroundSource::State::Failed:
        // Dropping the image and clearing the flag stops any further retries.
        image.reset();
        pending = false;
        return;
    case TBackgroundSource::State::Ready: break;
    }
    // Once per picture: the tile the background repeats, with a transparent picture's mask folded into its alpha.
    pending = false;
    const platform::Bitmap& picture = image->Picture();
    const platform::Mask* mask = image->PictureMask();
    // With a mask, a bitmap carrying the mask in its alpha is built. Without one, the picture
    // itself becomes the tile.
    tile = mask ? platform::MaskedBitmap(picture, *mask) : picture;
    const auto& axes = placement.Axes;
    // The picture counts as opaque only when it has no mask, no alpha, and repeats on both axes,
    // so that it covers the whole box.
    opaque = !mask && !tile.HasAlpha() && axes[0].Repeat && axes[1].Repeat;
    // An empty tile drops the image. The tile stays empty, so PaintBackgroundBand skips the
    // picture.
    if (tile.IsEmpty())
        image.reset();
}

void PaintBackgroundBand(platform::PaintCanvas& canvas, const Rect& band, const Rect& paddingBox, Color color,
                         const platform::Bitmap& tile, const TBackgroundPlacement& placement)
{
    // The colour goes down first so the tile draws over it.
    if (color != clNone)
        canvas.FillRect(band, color, ColorRole::Ground);
    if (tile.IsEmpty())
        return;
    // Tile positions come in the padding box's own coordinates.
    const Rect local = band.Offset(-paddingBox.left, -paddingBox.top);
    int x = 0, xEnd = 0, y = 0, yEnd = 0;
    // The call fills x, xEnd, y and yEnd through its last four arguments. x and y are the first
    // tile's position in padding-box coordinates.
    ComputeBackgroundTiles(placement, local, paddingBox.Width(), paddingBox.Height(), tile.Width(), tile.Height(), 0,
                           0, x, xEnd, y, yEnd);
    const auto& axes = placement.Axes;
    // On a repeating axis the area spans the whole band. On a non-repeating axis it covers one
    // tile, or nothing when the end is not past the start.
    Rect area{axes[0].Repeat ? local.left : x, axes[1].Repeat ? local.top : y,
              axes[0].Repeat ? local.right : (xEnd > x ? x + tile.Width() : x),
              axes[1].Repeat ? local.bottom : (yEnd > y ? y + tile.Height() : y)};
    // The area is intersected with the band so nothing is painted outside the clip's rows.
    area = Rect{std::max(area.left, local.left), std::max(area.top, local.top), std::min(area.right, local.right),
                std::min(area.bottom, local.bottom)};
    // The origin anchors the tiling at the padding-box corner plus the computed offset, so tiles
    // line up the same way whichever band is painted.
    canvas.FillTiled(area.Offset(paddingBox.left, paddingBox.top), tile,
                     Point{paddingBox.left + x, paddingBox.top + y});
}

// ---------------------------------------------------------------------------------------------------------------
// The kinds of block

int TBodyBlock::Paint(platform::PaintCanvas& canvas, const Rect& clip, TIndentManager& indents, int, int, int)
{
    // The body paints only its content here. contentX adds the left margin, border and padding to
    // the indent manager's left offset.
    if (DisplayKind == DisplayNoneKind)
        return 0;
    const int contentX = indents.LeftOffset + Margin(piMarginLeft) + Margin(piBorderLeftWidth) +
                         Margin(piPaddingLeft);
    PaintContent(canvas, clip, indents, contentX, indents.LeftOffset, 0);
    return PaintTop + BoxHeight;
}

int TBlockLI::Paint(platform::PaintCanvas& canvas, const Rect& clip, TIndentManager& indents, int x, int xRef,
                    int yRef)
{
    // The box is painted first, so the marker lands on top of it.
    const int result = TBlock::Paint(canvas, clip, indents, x, xRef, yRef);
    // A FirstBaseline of 0 or less means layout recorded no first line, so there is nothing to
    // align the marker with.
    if (DisplayKind == DisplayNoneKind || Visibility == VisibilityHidden || FirstBaseline <= 0)
        return result;
    const int baseline = FirstBaseline - Document->ViewTop;
    // Markers within 50 pixels outside the clip are still drawn.
    if (baseline < clip.top - 50 || baseline > clip.bottom + 50)
        return result;
    // Printing: the marker goes on the page its first line goes on.
    if (Document->Printing && (baseline <= clip.top || FirstBaseline > Document->PageCutY))
        return result;
    // The marker is positioned from the content's left edge, to the left of which it is drawn.
    PaintMarker(canvas, PlacedX(x, xRef) + ContentOffset, baseline);
    return result;
}

void TBlockLI::PaintMarker(platform::PaintCanvas& canvas, int x, int y)
{
    // The picture's bottom sits on the baseline and its left edge is 16 pixels left of x. For
    // example, x 100, y 200 and a 10×10 picture give {84,190,94,200}.
    if (MarkerImage && MarkerImage->Current() == TBackgroundSource::State::Ready) {
        const platform::Bitmap& picture = MarkerImage->Picture();
        const Rect target{x - 16, y - picture.Height(), x - 16 + picture.Width(), y};
        if (const platform::Mask* mask = MarkerImage->PictureMask())
            canvas.DrawMasked(target, picture, *mask, platform::StretchMode::ColorOnColor);
        else
            canvas.DrawBitmap(target, picture, platform::StretchMode::ColorOnColor);
        return;
    }
    // For ListKind 3, a marker picture is still drawn, but never a glyph or text.
    if (ListKind == 3)
        return;
    const Color color = MarkerFont.FontColor;
    switch (MarkerStyle) {
    case ListStyleType::Circle:
        canvas.SetPen(color);
        canvas.SetBrushClear();
        // A 7-pixel outline circle whose bottom edge is the baseline.
        canvas.Ellipse(Rect{x - 16, y - 7, x - 9, y});
        return;
    case ListStyleType::Disc:
        canvas.SetPen(color);
        canvas.SetBrush(color);
        // A 5-pixel filled dot ending 1 pixel above the baseline. The square below uses the same
        // box.
        canvas.Ellipse(Rect{x - 15, y - 6, x - 10, y - 1});
        return;
    case ListStyleType::Square: canvas.FillRect(Rect{x - 15, y - 6, x - 10, y - 1}, color); return;
    default: break;
    }
    // Empty for styles without text, such as None, so nothing is drawn.
    const u16 text = MarkerText();
    if (text.empty())
        return;
    MarkerFont.SelectFontInto(canvas);
    canvas.SetTextColor(color);
    canvas.SetBkMode(platform::BkMode::Transparent);
    // The alignment is saved and restored, so other text drawn on this canvas keeps its own
    // setting.
    const unsigned align = canvas.GetTextAlign();
    canvas.SetTextAlign(platform::TaRight | platform::TaBaseline);
    // Right- and baseline-aligned, so the text ends 10 pixels left of the content edge.
    canvas.TextOut(x - 10, y, text);
    canvas.SetTextAlign(align);
}

int THorzLine::Paint(platform::PaintCanvas& canvas, const Rect& clip, TIndentManager&, int x, int, int)
{
    const ThtDocument& doc = *Document;
    const int result = PaintTop + BoxHeight;
    // top is in view coordinates. PaintTop stays in document coordinates for the page-cut test.
    const int top = PaintTop - doc.ViewTop;
    // The rule is skipped when it lies outside the clip or, when printing, at or below the page
    // cut.
    if (top >= clip.bottom || top + RuleHeight <= clip.top || (doc.Printing && PaintTop >= doc.PageCutY))
        return result;
    // RuleIndent was fixed at layout time relative to LayoutX. For example, LayoutX 10, RuleIndent
    // 30 and a paint x of 50 give left 70.
    const int left = x + RuleIndent - LayoutX;
    if (RuleColor != clNone) {
        // An explicit colour gives a solid bar and no shading.
        canvas.FillRect(Rect{left, top, left + RuleWidth, top + RuleHeight}, RuleColor | clPaletteFlag);
        return result;
    }
    // Shaded: lit from the top left, so the right and bottom edges are light and the left and top ones dark.
    const bool whitePage = ColorToRGB(doc.PageColor) == clWhite;
    // NoShade draws both sides black. A printed or white page uses silver for the light edges.
    const Color light = NoShade ? clBlack : doc.Printing || whitePage ? clSilver : clBtnHighlight;
    const Color dark = NoShade ? clBlack : clBtnShadow;
    // The right and bottom coordinates are the last pixel row and column inside the rule.
    const int right = left + RuleWidth - 1, bottom = top + RuleHeight - 1;
    canvas.SetPen(light);
    canvas.MoveTo(right, top);
    canvas.LineTo(right, bottom);
    canvas.LineTo(left, bottom);
    canvas.SetPen(dark);
    canvas.MoveTo(left, bottom);
    canvas.LineTo(left, top);
    canvas.LineTo(right, top);
    return result;
}

// The legend sits on the top border, which is not drawn behind it.
int TFieldsetBlock::Paint(platform::PaintCanvas& canvas, const Rect& clip, TIndentManager& indents, int x,
                          int xRef, int yRef)
{
    if (DisplayKind == DisplayNoneKind || Visibility == VisibilityHidden)
        return 0;
    // legendX is the fieldset's content left edge, which is where Layout placed the legend.
    const int legendX = x + Margin(piMarginLeft) + Margin(piBorderLeftWidth) + Margin(piPaddingLeft);
    // The legend is painted first, at the top of the box.
    Legend.PaintCell(canvas, clip, indents.PaintClipWidth, legendX, PaintTop, xRef, yRef);
    const int top = PaintTop - Document->ViewTop;
    platform::CanvasSaver saved(canvas);
    // The legend's text width plus 2 pixels each side is removed from the clip. The saver restores
    // the clip after the base paint returns.
    canvas.ExcludeClipRect(Rect{legendX - 2, top, legendX + Legend.WidestText + 2, top + legendHeight_});
    return TBlock::Paint(canvas, clip, indents, x, xRef, yRef);
}

// The reported extent grows upward to PaintTop, where the legend starts, above the border.
void TFieldsetBlock::PaintExtent(int& top, int& bottom) const
{
    TBlock::PaintExtent(top, bottom);
    top = std::min(top, PaintTop); // the legend's top
}

int TPage::Paint(platform::PaintCanvas&, const Rect& clip, TIndentManager&, int, int, int)
{
    ThtDocument& doc = *Document;
    const int y = PaintTop - doc.ViewTop;
    // The cut moves to the break only when printing, when the break is within the page and more
    // than 5 pixels below its top, and when it is above the current cut.
    if (doc.Printing && y > clip.top + 5 && y < clip.bottom && PaintTop < doc.PageCutY)
        doc.PageCutY = PaintTop;
    // A page break has no height, so it returns its own top.
    return PaintTop;
}

} // namespace lantern
