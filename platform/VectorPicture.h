// Pictures described in SVG, which the platform draws at whatever size the page gives them.
#pragma once

#include "common/Types.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <memory>
#include <span>

namespace lantern::platform {

class VectorPicture {
public:
    ~VectorPicture();
    VectorPicture(const VectorPicture&) = delete;
    VectorPicture& operator=(const VectorPicture&) = delete;

    // None when the bytes are no SVG document the platform can draw, or when its own size is larger than the
    // largest picture decoded.
    static std::shared_ptr<const VectorPicture> FromSvg(std::span<const std::uint8_t> bytes);

    // Its own size in pixels: its width and height, else its view box's, else 300 x 150.
    Size IntrinsicSize() const { return size_; }
    // Drawn into a transparent bitmap of that size (alpha premultiplied); empty for a size of no pixels or larger
    // than the largest picture decoded.
    Bitmap Render(int width, int height) const;

private:
    struct Impl;
    VectorPicture();
    std::unique_ptr<Impl> d_;
    Size size_;
};

// True when the bytes hold an SVG document: after blanks, a byte-order mark, an XML declaration, comments and a
// DOCTYPE, the first element is <svg>.
bool IsSvgDocument(std::span<const std::uint8_t> bytes);

} // namespace lantern::platform
