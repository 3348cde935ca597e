// Alpha masks of one face's glyphs, rasterised once by the framework and kept, so that text on a raster canvas is
// blended into the image by the canvas's own loop: the framework's per-glyph drawing costs far more than the few
// pixels most glyphs cover. Each glyph is kept at the sub-pixel places the framework itself distinguishes, so a
// glyph blended from its mask lands on the pixels the framework would give it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QRawFont;

namespace lantern::platform {

struct GlyphMask {
    std::int16_t Left = 0;    // first column, from the whole pixel the glyph's pen position falls in
    std::int16_t Top = 0;     // first row, from the baseline (negative: above it)
    std::uint16_t Width = 0;  // 0: the glyph leaves no ink
    std::uint16_t Height = 0;
    std::uint32_t Offset = 0; // of the first coverage byte in the store
};

class GlyphMasks {
public:
    // Places per pixel that a pen position is rounded to.
    static constexpr int Steps = 4;
    // The whole pixel and the step of a pen position in 64ths, rounded as the framework rounds it: down to a
    // step, after a 64th is added (so the last 64th before a pixel goes to that pixel).
    static void Snap(std::int64_t exact64, std::int64_t& pixel, int& step)
    {
        static_assert(Steps == 4);
        const std::int64_t quarters = (exact64 + 1) >> 4;
        pixel = quarters >> 2;
        step = int(quarters & 3);
    }

    // Borrows the face, which the font that owns this cache keeps.
    explicit GlyphMasks(const QRawFont& face);
    ~GlyphMasks();
    GlyphMasks(const GlyphMasks&) = delete;
    GlyphMasks& operator=(const GlyphMasks&) = delete;

    // False when the framework draws this face in colour (sub-pixel text, colour glyphs): its glyphs are then
    // left to the framework.
    bool Usable() const { return usable_; }
    const GlyphMask& Get(std::uint32_t glyph, int step)
    {
        const std::size_t page = glyph >> 8;
        if (page < pages_.size() && pages_[page]) {
            const Slot& slot = (*pages_[page])[(glyph & 0xFF) * Steps + step];
            if (slot.Filled)
                return slot.Mask;
        }
        return Render(glyph, step);
    }
    // Coverage bytes of a mask, Width per row.
    const std::uint8_t* Coverage(const GlyphMask& m) const { return store_.data() + m.Offset; }
    // The coverage of every mask made so far turned into pixels of one ink over one ground, by `blends` (the 256
    // blends of the ink over the ground), at the masks' offsets: a glyph over a ground known to be plain is then
    // copied rather than blended. Null until a pair has served some glyphs (turning the store costs more than a
    // few glyphs of a colour met once), and for a store too large to keep so for several colours. Valid until
    // the next call.
    const std::uint32_t* Painted(std::uint32_t ink, std::uint32_t ground, const std::uint32_t* blends);

private:
    struct Slot {
        GlyphMask Mask;
        bool Filled = false;
    };
    using Page = std::array<Slot, 256 * Steps>;
    const GlyphMask& Render(std::uint32_t glyph, int step);
    GlyphMask Rasterise(std::uint32_t glyph, int step);

    const QRawFont& face_;
    bool usable_ = true;
    std::vector<std::unique_ptr<Page>> pages_; // by glyph index / 256, filled on first use
    std::vector<std::uint8_t> store_;
    struct PaintedStore {
        std::uint32_t Ink = 0;
        std::uint32_t Ground = 0;
        std::vector<std::uint32_t> Pixels; // as long as the part of store_ turned so far
        int Uses = 0;
    };
    std::array<PaintedStore, 8> painted_{};
    std::size_t nextPainted_ = 0;
};

} // namespace lantern::platform
