/*
 * Draws and converts the loaded picture kinds. ThtBitmap is drawn through its optional mask, and
 * TGpImage is smoothly stretched or, for SVG, rendered again from its description. The free
 * functions size any picture or turn one into a plain bitmap. A TGpImage caches one re-rendered
 * size in Sized, so repeated draws at the same size render only once.
 */
#include "images/Image.h"

#include "platform/Canvas.h"

#include <algorithm>

namespace lantern {

TImage::~TImage() = default;

// Transparent starts true exactly when a mask came with the pixels; BitMask is initialised before
// it, in declaration order.
ThtBitmap::ThtBitmap(platform::Bitmap pixels, std::optional<platform::Mask> mask)
    : TBitmap(std::move(pixels)), BitMask(std::move(mask)), Transparent(BitMask.has_value())
{
}

void ThtBitmap::Draw(platform::PaintCanvas& canvas, const Rect& target) const
{
    // The whole bitmap is the source, so all of it is stretched into target.
    Draw(canvas, Rect{0, 0, Width(), Height()}, target);
}

void ThtBitmap::Draw(platform::PaintCanvas& canvas, const Rect& source, const Rect& target) const
{
    // Both are checked because a caller may set Transparent while no mask is held; the plain copy
    // is drawn then.
    if (Transparent && BitMask)
        canvas.DrawMasked(target, Pixels, *BitMask, source, platform::StretchMode::ColorOnColor);
    else
        canvas.DrawBitmap(target, Pixels, source, platform::StretchMode::ColorOnColor);
}

TGpImage::TGpImage(std::shared_ptr<const platform::VectorPicture> vector)
    : TImage(ImageKind::GpImage), Vector(std::move(vector))
{
    // Pixels holds the picture rendered at its intrinsic size, so Width and Height report that
    // size. Vector must not be null here.
    const Size size = Vector->IntrinsicSize();
    Pixels = Vector->Render(size.cx, size.cy);
}

void TGpImage::DrawImage(platform::PaintCanvas& canvas, int x, int y, int width, int height) const
{
    // An SVG picture is drawn from its description at the size asked for, not stretched from its own size.
    if (Vector && (width != Width() || height != Height())) {
        // Rendered again only when the size asked for differs from the cached one.
        if (Sized.Width() != width || Sized.Height() != height)
            Sized = Vector->Render(width, height);
        // A failed render leaves Sized empty and falls through to stretching Pixels.
        if (!Sized.IsEmpty()) {
            canvas.DrawBitmap(Rect{x, y, x + width, y + height}, Sized, platform::StretchMode::ColorOnColor);
            return;
        }
    }
    // The platform's smooth stretch clamps at the picture's edges, which is what the padded copy of a tiny
    // picture is for; no copy is needed.
    canvas.DrawBitmap(Rect{x, y, x + width, y + height}, Pixels, platform::StretchMode::Halftone);
}

void TGpImage::DrawImagePart(platform::PaintCanvas& canvas, int x, int y, const Rect& source) const
{
    canvas.DrawBitmap(Rect{x, y, x + source.Width(), y + source.Height()}, Pixels, source, platform::StretchMode::ColorOnColor);
}

platform::Bitmap TGpImage::ImageToBitmap() const
{
    // Drawn onto white, so transparent parts come out white in the opaque result.
    platform::Bitmap white(Width(), Height(), 0xFFFFFF);
    platform::PaintCanvas canvas(white);
    DrawImage(canvas, 0, 0, Width(), Height());
    return white;
}

namespace {

[[noreturn]] void NotAnImage()
{
    throw EGDIPlus("Not a TBitmap, TGifImage, TMetafile, or TGpImage");
}

} // namespace

int ImageWidthOf(const TImage* image)
{
    if (!image)
        NotAnImage();
    return image->Width();
}

int ImageHeightOf(const TImage* image)
{
    if (!image)
        NotAnImage();
    return image->Height();
}

std::unique_ptr<TBitmap> ImageAsBitmap(const TImage& image, int fallbackWidth, int fallbackHeight)
{
    // Animations are not flattened; the caller gets none.
    if (image.Kind() == ImageKind::Gif)
        return nullptr;
    // Example: a 1x20 picture with fallbacks 500 and 30 becomes 100x20. A fallback below 1 becomes
    // 1.
    auto side = [](int own, int fallback) { return own == 1 ? std::clamp(fallback, 1, 100) : own; };
    const int width = side(image.Width(), fallbackWidth), height = side(image.Height(), fallbackHeight);
    if (image.Kind() == ImageKind::Bitmap)
        return std::make_unique<TBitmap>(
            static_cast<const TBitmap&>(image).Pixels.Stretched(width, height, platform::StretchMode::Halftone));
    // Any picture reaching here is a TGpImage, the only kind left after Gif and Bitmap; it is
    // drawn on white at the new size.
    platform::Bitmap white(width, height, 0xFFFFFF);
    platform::PaintCanvas canvas(white);
    static_cast<const TGpImage&>(image).DrawImage(canvas, 0, 0, width, height);
    return std::make_unique<TBitmap>(std::move(white));
}

} // namespace lantern
