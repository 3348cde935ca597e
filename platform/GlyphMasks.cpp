#include "platform/GlyphMasks.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace lantern::platform {

GlyphMasks::GlyphMasks(const QRawFont& face) : face_(face)
{
    // A face the framework draws in colour shows it on its first letter already.
    const QList<quint32> probe = face_.glyphIndexesForString(QStringLiteral("a"));
    if (!probe.isEmpty() && probe.front() != 0)
        Rasterise(probe.front(), 0);
    store_.clear();
}

GlyphMasks::~GlyphMasks() = default;

const GlyphMask& GlyphMasks::Render(std::uint32_t glyph, int step)
{
    const std::size_t page = glyph >> 8;
    if (page >= pages_.size())
        pages_.resize(page + 1);
    if (!pages_[page])
        pages_[page] = std::make_unique<Page>();
    Slot& slot = (*pages_[page])[(glyph & 0xFF) * Steps + step];
    slot.Mask = Rasterise(glyph, step);
    slot.Filled = true;
    return slot.Mask;
}

const std::uint32_t* GlyphMasks::Painted(std::uint32_t ink, std::uint32_t ground, const std::uint32_t* blends)
{
    // A few hundred Latin glyphs take tens of kilobytes; a page of ideographs can take megabytes.
    constexpr std::size_t MaxStore = 1 << 20;
    if (store_.size() > MaxStore)
        return nullptr;
    PaintedStore* found = nullptr;
    for (PaintedStore& p : painted_)
        if (p.Ink == ink && p.Ground == ground)
            found = &p;
    if (!found) {
        found = &painted_[nextPainted_];
        nextPainted_ = (nextPainted_ + 1) % painted_.size();
        found->Ink = ink;
        found->Ground = ground;
        found->Pixels.clear();
        found->Uses = 0;
    }
    constexpr int UsesBeforeTurning = 64;
    if (found->Uses < UsesBeforeTurning) {
        ++found->Uses;
        return nullptr;
    }
    std::vector<std::uint32_t>& pixels = found->Pixels;
    const std::size_t done = pixels.size();
    pixels.resize(store_.size());
    for (std::size_t i = done; i < store_.size(); ++i)
        pixels[i] = blends[store_[i]];
    return pixels.data();
}

GlyphMask GlyphMasks::Rasterise(std::uint32_t glyph, int step)
{
    // The glyph is drawn by the framework in white on black at the sub-pixel place, so that its coverage is what
    // drawing it on a page would blend; the box has room for the outline, the cell, and what hinting and
    // smoothing spill past them.
    constexpr int Pad = 3;
    const QRectF ink = face_.boundingRect(glyph);
    const int left = std::min(0, int(std::floor(ink.left()))) - Pad;
    const int top = std::min(-int(std::ceil(face_.ascent())), int(std::floor(ink.top()))) - Pad;
    const int right = std::max(int(std::ceil(face_.pixelSize())), int(std::ceil(ink.right()))) + Pad + 1;
    const int bottom = std::max(int(std::ceil(face_.descent())), int(std::ceil(ink.bottom()))) + Pad;
    QImage scratch(right - left, bottom - top, QImage::Format_RGB32);
    scratch.fill(Qt::black);
    {
        QPainter painter(&scratch);
        painter.setPen(Qt::white);
        QGlyphRun run;
        run.setRawFont(face_);
        run.setGlyphIndexes({glyph});
        run.setPositions({QPointF(-left + double(step) / Steps, -top)});
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    int x0 = scratch.width(), y0 = scratch.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            const QRgb px = line[x];
            if ((px & 0xFFFFFF) == 0)
                continue;
            if (qRed(px) != qGreen(px) || qGreen(px) != qBlue(px))
                usable_ = false;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0)
        return {};
    GlyphMask mask{std::int16_t(x0 + left), std::int16_t(y0 + top), std::uint16_t(x1 - x0 + 1),
                   std::uint16_t(y1 - y0 + 1), std::uint32_t(store_.size())};
    for (int y = y0; y <= y1; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = x0; x <= x1; ++x)
            store_.push_back(std::uint8_t(qGreen(line[x])));
    }
    return mask;
}

} // namespace lantern::platform
