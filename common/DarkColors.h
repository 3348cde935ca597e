// Light-on-dark reading. Grounds become dark and ink becomes light, each keeping its hue: lightness is turned
// over within a band of its own (the lightest ground darkest, the darkest ink lightest), so colours that differed
// still differ and keep their order within their role. Every ink is light enough against every ground for a
// contrast of at least 4.5:1, whatever the page chose, so text stays readable even where the page's own
// colours were faint.
#pragma once

#include "common/ColorMap.h"

#include <array>

namespace lantern {

// The contrast of two colours as WCAG measures it, from 1 (the same) to 21 (black and white).
double ContrastRatio(Color a, Color b);
// Hue angle in degrees (0-360) and chroma of a colour in the OKLCh space.
double HueOf(Color rgb);
double ChromaOf(Color rgb);

Color DarkInk(Color rgb);
Color DarkGround(Color rgb);

// The map the canvas uses for dark reading; it remembers recent answers, since a page draws few colours many
// times. One per viewer: it is not shared between threads.
class DarkColorMap final : public ColorMap {
public:
    Color Map(Color rgb, ColorRole role) const override;
    int GroundPictureShade() const override;

private:
    struct Entry {
        Color Key = 0xFFFFFFFF; // never a resolved colour
        Color Value = 0;
    };
    mutable std::array<Entry, 256> cache_{};
};

} // namespace lantern
