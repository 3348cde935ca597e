/*
 * Wraps the framework's SVG renderer. FromSvg sniffs the bytes with IsSvgDocument before the
 * parser sees them, checks the size limits, loads the document once and records its intrinsic
 * size. Render then draws that parsed document afresh at whatever size is asked into a
 * premultiplied image, which becomes a Bitmap.
 */
#include "platform/VectorPicture.h"

#include "platform/PictureCodec.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstring>
#include <string_view>

namespace lantern::platform {

struct VectorPicture::Impl {
    // The renderer lives as long as the picture, so every Render reuses the document parsed once
    // in FromSvg.
    mutable QSvgRenderer renderer; // rendering is not const in the framework's API
};

VectorPicture::VectorPicture() : d_(std::make_unique<Impl>()) {}

VectorPicture::~VectorPicture() = default;

std::shared_ptr<const VectorPicture> VectorPicture::FromSvg(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes.size() > MaxPictureBytes || !IsSvgDocument(bytes))
        return nullptr;
    // The constructor is private, so std::make_shared cannot reach it and the object is made with
    // new.
    std::shared_ptr<VectorPicture> picture(new VectorPicture());
    QSvgRenderer& renderer = picture->d_->renderer;
    if (!renderer.load(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))) ||
        !renderer.isValid())
        return nullptr;
    // An empty default size falls back to 300 x 150, as IntrinsicSize promises.
    QSize size = renderer.defaultSize();
    if (size.isEmpty())
        size = QSize(300, 150);
    // Multiplied in long long so that two large int sides cannot overflow before the comparison.
    if (static_cast<long long>(size.width()) * size.height() > MaxPicturePixels)
        return nullptr;
    picture->size_ = Size{size.width(), size.height()};
    return picture;
}

Bitmap VectorPicture::Render(int width, int height) const
{
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > MaxPicturePixels)
        return Bitmap();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return Bitmap();
    // A new QImage holds undefined bytes; areas the document leaves unpainted must end up with
    // zero alpha.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        d_->renderer.render(&painter, QRectF(0, 0, width, height));
    }
    return Bitmap::FromImage(image);
}

bool IsSvgDocument(std::span<const std::uint8_t> bytes)
{
    // Only the first 4096 bytes are looked at, so a root element after a longer prologue is not
    // found.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 4096));
    // A UTF-8 byte-order mark is dropped before the blanks are skipped.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Skips what may stand before the root element: blanks, the XML declaration, comments and a DOCTYPE.
    for (;;) {
        const std::size_t start = text.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos)
            return false;
        text.remove_prefix(start);
        std::string_view end;
        if (text.starts_with("<?"))
            end = "?>";
        else if (text.starts_with("<!--"))
            end = "-->";
        else if (text.starts_with("<!"))
            end = ">";
        else
            break;
        const std::size_t at = text.find(end);
        if (at == std::string_view::npos)
            return false;
        text.remove_prefix(at + end.size());
    }
    // The byte after "<svg" must end the element name, so an element such as <svgx> is not taken
    // for the root.
    return text.starts_with("<svg") && text.size() > 4 &&
           std::strchr(" \t\r\n>/:", text[4]) != nullptr;
}

} // namespace lantern::platform
