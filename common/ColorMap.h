// How the colours a page asks for become the colours drawn. The canvas hands every colour it is given through
// one map, with the part the colour plays; pictures never pass through it.
#pragma once

#include "common/Types.h"

#include <cstdint>

namespace lantern {

enum class ColorRole : std::uint8_t {
    Ink,    // drawn over something: text, lines, borders, rules, list markers, the caret
    Ground, // what ink is drawn over: the page, the backgrounds of blocks, cells and text runs
};

class ColorMap {
public:
    virtual ~ColorMap() = default;
    // rgb is 0x00BBGGRR with system colours already resolved.
    virtual Color Map(Color rgb, ColorRole role) const = 0;
    // How far pictures that serve as ground (the backgrounds of the page and of blocks) are darkened, as the
    // opacity (0-255) of black laid over them: ink mapped for a dark ground must stay readable over a picture.
    // Pictures in the text are never touched.
    virtual int GroundPictureShade() const { return 0; }
};

} // namespace lantern
