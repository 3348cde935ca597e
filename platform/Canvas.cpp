#include "platform/Canvas.h"

#include "common/Colors.h"
#include "platform/GlyphMasks.h"
#include "platform/PixelLedger.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegion>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lantern::platform {

namespace {

QColor ToQColor(Color c)
{
    Color rgb = ColorToRGB(c);
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

QRect ToQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Everything, for clip arithmetic when no clip is set.
const QRect Everything(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
constexpr Rect EverythingRect{-(1 << 24), -(1 << 24), 1 << 24, 1 << 24};

Rect FromQRect(const QRect& r)
{
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Rect Intersected(const Rect& a, const Rect& b)
{
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? Rect{} : r;
}

Rect Within(const Rect& r, const Rect* clip)
{
    return clip ? Intersected(r, *clip) : r;
}

Rect United(const Rect& a, const Rect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool Inside(const Rect& r, const Rect& area)
{
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

std::int64_t AreaOf(const Rect& r)
{
    return std::int64_t(r.Width()) * r.Height();
}

// The part of r that drawing on an image can change: inside the clip, when it is known, and inside the image.
// All of r where that cannot be told.
Rect ChangeablePart(const QPainter& p, const Rect& r, const Rect& clip, bool clipKnown)
{
    const QPaintDevice* device = p.device();
    const QTransform& t = p.deviceTransform();
    if (!clipKnown || !device || device->devType() != QInternal::Image || t.type() > QTransform::TxTranslate ||
        t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return r;
    const Rect image = Rect{0, 0, device->width(), device->height()}.Offset(-int(t.dx()), -int(t.dy()));
    return Intersected(Intersected(r, clip), image);
}

// The pixels of an RGB32 image that glyphs are blended into, in device coordinates.
struct BlendSurface {
    std::uint32_t* Bits;
    qsizetype Stride; // in pixels
    Rect Area;        // the clip and the image's bounds
};

// x * a / 255 per channel, rounded as the framework rounds it.
inline std::uint32_t ByteMul(std::uint32_t x, unsigned a)
{
    std::uint32_t t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    std::uint32_t u = ((x >> 8) & 0xff00ff) * a;
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return u | t;
}

// An opaque colour at coverage a over d, the two products rounded apart as the framework's text blending does.
inline std::uint32_t Blend(std::uint32_t c, unsigned a, std::uint32_t d)
{
    return ByteMul(c, a) + ByteMul(d, 255 - a);
}

#if defined(__SSE2__)
// x * a / 255 in each 16-bit lane, rounded as ByteMul rounds it (no lane can overflow: 255 * 255 + 254 + 128).
inline __m128i ByteMul16(__m128i x, __m128i a)
{
    const __m128i t = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// Blend over four pixels at once, to the bit: the two products are packed back to bytes and added as whole pixels,
// as Blend adds them. Coverage 255 and 0 come out as the colour and the pixel by the same arithmetic.
inline void Blend4(std::uint32_t* dst, const std::uint8_t* coverage, __m128i color16)
{
    std::uint32_t four;
    std::memcpy(&four, coverage, 4);
    if (four == 0)
        return;
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_cvtsi32_si128(int(four));
    a = _mm_unpacklo_epi8(a, a);
    a = _mm_unpacklo_epi16(a, a); // each coverage byte four times, one per channel
    const __m128i aLow = _mm_unpacklo_epi8(a, zero), aHigh = _mm_unpackhi_epi8(a, zero);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i ink = _mm_packus_epi16(ByteMul16(color16, aLow), ByteMul16(color16, aHigh));
    const __m128i under = _mm_packus_epi16(ByteMul16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, aLow)),
                                           ByteMul16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, aHigh)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_add_epi32(ink, under));
}
#endif

// Columns of one row of coverage in an opaque colour.
inline void BlendSpan(std::uint32_t* dst, const std::uint8_t* src, int count, std::uint32_t color)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i color16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), _mm_setzero_si128());
    for (; i + 4 <= count; i += 4)
        Blend4(dst + i, src + i, color16);
#endif
    for (; i < count; ++i) {
        const unsigned a = src[i];
        if (a == 255)
            dst[i] = color;
        else if (a != 0)
            dst[i] = Blend(color, a, dst[i]);
    }
}

// A glyph's row is a few pixels: copied in line, as a call to copy memory costs more than the copy.
inline void CopyPixels(std::uint32_t* dst, const std::uint32_t* src, int count)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
#endif
    for (; i < count; ++i)
        dst[i] = src[i];
}

// What a glyph over a plain ground is drawn from: the table of the 256 blends of the ink over that ground, and the
// face's masks already turned into those blends (null when the face keeps none).
struct GroundInk {
    std::uint32_t Ground = 0;
    const std::uint32_t* Blends = nullptr;
    const std::uint32_t* Painted = nullptr;
    bool Asked = false; // Blends null after asking: the ground is blended over
};

// One glyph's coverage in an opaque colour, its pen at the device pixel (x, baseline). Where the ledger knows a row to hold one colour under the glyph, the pixels over that colour are copied
// from the face's painted masks instead of blended; columns already drawn over (the glyph before, leaning into
// this one) are blended.
template <class InkOver>
void BlendGlyph(const BlendSurface& to, int x, int baseline, const GlyphMask& m, const std::uint8_t* coverage,
                std::uint32_t color, PixelLedger& ledger, InkOver&& inkOver)
{
    GroundInk ink;
    const int left = std::max(x + m.Left, to.Area.left);
    const int right = std::min(x + m.Left + m.Width, to.Area.right);
    const int top = std::max(baseline + m.Top, to.Area.top);
    const int bottom = std::min(baseline + m.Top + m.Height, to.Area.bottom);
    if (left >= right)
        return;
    for (int row = top; row < bottom; ++row) {
        const std::uint8_t* src = coverage + (row - baseline - m.Top) * m.Width + (left - x - m.Left);
        std::uint32_t* dst = to.Bits + row * to.Stride + left;
        PixelLedger::Row& known = ledger.At(row);
        // The first column from which the row is plain under the glyph, when it is plain to its end.
        int plain = right;
        if (left >= known.Left && right <= known.Right) {
            if (known.DirtyLeft >= known.DirtyRight || right <= known.DirtyLeft)
                plain = left;
            else if (known.DirtyLeft <= left)
                plain = std::max(left, std::min(right, known.DirtyRight));
        }
        BlendSpan(dst, src, plain - left, color);
        if (plain < right) {
            if (!ink.Asked || ink.Ground != known.Color)
                ink = inkOver(known.Color);
            if (!ink.Blends)
                BlendSpan(dst + (plain - left), src + (plain - left), right - plain, color);
            else if (ink.Painted)
                CopyPixels(dst + (plain - left), ink.Painted + m.Offset + (src - coverage) + (plain - left),
                           right - plain);
            else
                for (int i = plain - left; i < right - left; ++i)
                    dst[i] = ink.Blends[src[i]];
        }
        known.Touch(left, right);
    }
}

bool IsLineBreak(char16_t u)
{
    return u == u'\r' || u == u'\n';
}

// Splits text at CR, LF and CR LF; a final line break ends the last line without starting another.
template <class F>
void ForEachLine(u16v s, F&& f)
{
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t end = start;
        while (end < s.size() && !IsLineBreak(s[end]))
            ++end;
        f(s.substr(start, end - start));
        if (end < s.size() && s[end] == u'\r' && end + 1 < s.size() && s[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Measuring

Canvas::Canvas()
{
    LogFont def;
    def.Height = -16;
    font_ = FontService::Instance().GetFont(def);
}

Canvas::~Canvas() = default;

void Canvas::SelectFont(FontRef font)
{
    if (font)
        font_ = std::move(font);
}

void Canvas::SetTextJustification(int extra, int count)
{
    // A negative extra (an overlong line) is treated as none.
    if (extra <= 0 || count <= 0) {
        justExtra_ = 0;
        justRem_ = 0;
        return;
    }
    justExtra_ = extra / count;
    justRem_ = extra - count * justExtra_;
}

int Canvas::TextWidth(u16v s) const
{
    return Pixels(Place(s, [](const Placed&) { return true; }));
}

Size Canvas::TextExtent(u16v s) const
{
    return Size{TextWidth(s), font_->Metrics().Height};
}

int Canvas::Fit(u16v s, int maxExtent, int& fitted, std::span<int> partial, std::int64_t& origin) const
{
    fitted = 0;
    if (maxExtent < 0)
        return 0;
    int count = 0;
    std::int64_t end = origin;
    Place(
        s,
        [&](const Placed& p) {
            if (p.End > maxExtent)
                return false;
            if (!partial.empty())
                partial[p.Unit] = p.End;
            fitted = p.End;
            end = p.ExactEnd;
            ++count;
            return true;
        },
        origin);
    origin = end;
    return count;
}

int Canvas::FitCount(u16v s, int maxExtent, std::span<int> partial) const
{
    int fitted = 0;
    std::int64_t origin = 0;
    return Fit(s, maxExtent, fitted, partial, origin);
}

int Canvas::FitCount(u16v s, int maxExtent, int& fitted) const
{
    std::int64_t origin = 0;
    return Fit(s, maxExtent, fitted, {}, origin);
}

int Canvas::FitCount(u16v s, int maxExtent, std::span<int> partial, std::int64_t& origin) const
{
    int fitted = 0;
    return Fit(s, maxExtent, fitted, partial, origin);
}

void Canvas::Positions(u16v s, std::span<int> out) const
{
    Place(s, [&](const Placed& p) {
        out[p.Unit] = p.End;
        return true;
    });
}

Size Canvas::DrawTextExtent(u16v s) const
{
    Size size;
    ForEachLine(s, [&](u16v line) {
        size.cx = std::max(size.cx, TextWidth(line));
        size.cy += font_->Metrics().Height;
    });
    return size;
}

// ---------------------------------------------------------------------------------------------------------------
// Painting: state

PaintCanvas::PaintCanvas(QPainter& painter) : p_(&painter)
{
    p_->setRenderHint(QPainter::Antialiasing, false);
    baseClipRect_ = {EverythingRect, true};
    if (p_->hasClipping()) {
        baseClip_ = std::make_unique<QRegion>(p_->clipRegion());
        baseClipRect_ = {FromQRect(baseClip_->boundingRect()), baseClip_->rectCount() <= 1};
    }
    clip_ = baseClipRect_;
}

PaintCanvas::PaintCanvas(QImage& target) : owned_(std::make_unique<QPainter>(&target)), p_(owned_.get())
{
    p_->setRenderHint(QPainter::Antialiasing, false);
    baseClipRect_ = {EverythingRect, true};
    clip_ = baseClipRect_;
}

namespace {

// The image, its ledger told that a paint begins: before a painter is opened on it, which may give it a new key.
QImage& BeginLedger(QImage& target, PixelLedger& ledger)
{
    ledger.Begin(target.cacheKey(), target.width(), target.height());
    return target;
}

} // namespace

PaintCanvas::PaintCanvas(QImage& target, PixelLedger& ledger) : PaintCanvas(BeginLedger(target, ledger))
{
    ledger_ = &ledger;
    ledgerImage_ = &target;
}

PaintCanvas::PaintCanvas(Bitmap& target) : PaintCanvas(target.Image()) {}

PaintCanvas::~PaintCanvas()
{
    while (saveDepth_ > 0)
        Restore();
    if (ledgerImage_) {
        owned_.reset();
        ledger_->End(ledgerImage_->cacheKey());
    }
}

void PaintCanvas::SetPen(Color c, int width, PenStyle style)
{
    penColor_ = c;
    penWidth_ = std::max(1, width);
    penStyle_ = style;
}

void PaintCanvas::SetBrush(Color c, ColorRole role)
{
    brushColor_ = c;
    brushRole_ = role;
    brushClear_ = false;
}

void PaintCanvas::SetBrushClear()
{
    brushClear_ = true;
}

// ---------------------------------------------------------------------------------------------------------------
// Painting: text

void PaintCanvas::TextOrigin(int x, int y, int width, int& x0, int& baseline) const
{
    const TextMetrics& tm = font_->Metrics();
    x0 = x;
    if ((align_ & TaCenter) == TaCenter)
        x0 = x - width / 2;
    else if (align_ & TaRight)
        x0 = x - width;
    baseline = y + tm.Ascent;
    if ((align_ & TaBaseline) == TaBaseline)
        baseline = y;
    else if (align_ & TaBottom)
        baseline = y - tm.Descent;
}

int PaintCanvas::TextOut(int x, int y, u16v s)
{
    return DrawText(x, y, s, nullptr);
}

int PaintCanvas::DrawText(int x, int y, u16v s, const Rect* clip)
{
    const TextMetrics& tm = font_->Metrics();
    const int width = TextWidth(s);
    int x0 = 0, baseline = 0;
    TextOrigin(x, y, width, x0, baseline);
    if (bkMode_ == BkMode::Opaque)
        FillRect(Within(Rect{x0, baseline - tm.Ascent, x0 + width, baseline + tm.Descent}, clip), bkColor_, bkRole_);
    // Ink may lean and reach past the cell by up to about an em.
    const int em = font_->EmHeight();
    const Rect ink =
        Within(Rect{x0 - em, baseline - tm.Ascent - em, x0 + width + em, baseline + tm.Descent + em}, clip);
    // Text near an area but outside it (a line painted for what its neighbours may reach) costs no glyph.
    if (clip_.Known && Intersected(ink, clip_.Area).IsEmpty())
        return width;
    TouchGrounds(ink);
    DrawGlyphs(x0, baseline, s, clip, ink);
    DrawDecorations(x0, baseline, width, clip);
    return width;
}

bool PaintCanvas::InkInside(int x, int y, const Rect& clip, u16v s) const
{
    // The ink of every glyph must lie inside, and the cell too when something fills or decorates it. An italic
    // face leans past its glyphs' boxes as hinting draws them: it keeps the clip.
    const TextMetrics& tm = font_->Metrics();
    const Font& font = *font_;
    const LogFont& desc = font.Desc();
    if (desc.Italic || s.empty())
        return false;
    const int width = TextWidth(s);
    int x0 = 0, baseline = 0;
    TextOrigin(x, y, width, x0, baseline);
    if (x0 < clip.left || x0 + width > clip.right)
        return false;
    if ((bkMode_ == BkMode::Opaque || desc.Underline || desc.StrikeOut) &&
        (baseline - tm.Ascent < clip.top || baseline + tm.Descent > clip.bottom))
        return false;
    // Full hinting may move an outline's edges by up to a pixel.
    const double slack = font.FractionalAdvances() ? 0 : 1;
    const QRectF room(clip.left - x0 + slack, clip.top - baseline + slack, clip.Width() - 2 * slack,
                      clip.Height() - 2 * slack);
    bool inside = true;
    Place(s, [&](const Placed& p) {
        // A pair's glyph is looked up apart: such text keeps the clip.
        if (s[p.Unit] >= 0xD800 && s[p.Unit] <= 0xDFFF) {
            inside = false;
            return false;
        }
        if (s[p.Unit] == u' ')
            return true;
        const QRectF ink = font.RawFace(p.Glyph->Face).boundingRect(p.Glyph->Index);
        inside = ink.isEmpty() || room.contains(ink.translated(double(p.ExactStart) / Exact, 0));
        return inside;
    });
    return inside;
}

int PaintCanvas::TextOutClipped(int x, int y, const Rect& clip, u16v s)
{
    // Setting a clip up costs the painter more than most text it holds: text the canvas blends itself is kept
    // inside the clip as it goes, and text whose ink stays inside the clip is drawn to the same pixels without one.
    Point shift;
    if (BlendTarget(shift))
        return DrawText(x, y, s, &clip);
    if (InkInside(x, y, clip, s))
        return TextOut(x, y, s);
    Save();
    IntersectClipRect(clip);
    const int width = TextOut(x, y, s);
    Restore();
    return width;
}

void PaintCanvas::DrawGlyphs(int x0, int baseline, u16v s, const Rect* clip, const Rect& ink)
{
    const Font& font = *font_;
    const int faces = font.FaceCount();
    const QColor color = Drawn(textColor_, textRole_);
    Point shift;
    QImage* image = BlendTarget(shift);
    BlendSurface surface{};
    PixelLedger* ledger = image ? &LedgerOf(*image) : nullptr;
    const std::uint32_t rgb = color.rgb();
    GlyphMasks* masks = nullptr;
    // A table costs a few hundred blends: a short run in a colour not met before (a page of a thousand colours)
    // is blended.
    constexpr std::size_t TableRun = 24;
    auto inkOver = [&](std::uint32_t ground) {
        if (s.size() < TableRun && !HasInkTable(rgb, ground))
            return GroundInk{ground, nullptr, nullptr, true};
        const std::uint32_t* blends = InkOver(rgb, ground).Values.data();
        return GroundInk{ground, blends, masks->Painted(rgb, ground, blends), true};
    };
    if (image) {
        const Rect area = Within(clip_.Area, clip).Offset(shift.x, shift.y);
        // The pixels the painter writes to: asking for them writable could detach a shared image from it.
        surface = {reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image->constBits())), image->bytesPerLine() / 4,
                   Intersected(area, Rect{0, 0, image->width(), image->height()})};
    }
    // Glyphs are drawn one face of the chain at a time, each glyph at the position measuring gave it: blended from
    // the face's masks where the canvas may, else as one run of the framework's.
    std::vector<quint32> indexes;
    std::vector<QPointF> positions;
    for (int face = 0; face < faces; ++face) {
        masks = image ? font.Masks(face) : nullptr;
        indexes.clear();
        positions.clear();
        bool other = false;
        Place(s, [&](const Placed& pl) {
            if (pl.Glyph && pl.Glyph->Face == face && s[pl.Unit] != u' ') {
                if (masks) {
                    std::int64_t pixel = 0;
                    int step = 0;
                    GlyphMasks::Snap(pl.ExactStart, pixel, step);
                    const GlyphMask& m = masks->Get(pl.Glyph->Index, step);
                    if (m.Width > 0)
                        BlendGlyph(surface, shift.x + x0 + int(pixel), shift.y + baseline, m, masks->Coverage(m),
                                   rgb, *ledger, inkOver);
                } else {
                    indexes.push_back(pl.Glyph->Index);
                    positions.emplace_back(x0 + double(pl.ExactStart) / Exact, baseline);
                }
            } else if (pl.Glyph && pl.Glyph->Face > face) {
                other = true;
            }
            return true;
        });
        if (!indexes.empty()) {
            TouchLedger(ink);
            QGlyphRun run;
            run.setRawFont(font.RawFace(face));
            run.setGlyphIndexes(QList<quint32>(indexes.begin(), indexes.end()));
            run.setPositions(QList<QPointF>(positions.begin(), positions.end()));
            p_->setPen(color);
            if (clip) {
                p_->save();
                p_->setClipRect(ToQRect(*clip), p_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            }
            p_->drawGlyphRun(QPointF(0, 0), run);
            if (clip)
                p_->restore();
        }
        if (!other)
            break;
    }
}

void PaintCanvas::DrawDecorations(int x0, int baseline, int width, const Rect* clip)
{
    const LogFont& d = font_->Desc();
    const TextMetrics& tm = font_->Metrics();
    if (d.Underline)
        FillRect(Within(Rect{x0, baseline + tm.UnderlineOffset, x0 + width,
                             baseline + tm.UnderlineOffset + tm.UnderlineThickness},
                        clip),
                 textColor_, textRole_);
    if (d.StrikeOut)
        FillRect(Within(Rect{x0, baseline - tm.StrikeOutOffset, x0 + width,
                             baseline - tm.StrikeOutOffset + tm.StrikeOutThickness},
                        clip),
                 textColor_, textRole_);
}

QImage* PaintCanvas::BlendTarget(Point& shift) const
{
    QPaintDevice* device = p_->device();
    if (!clip_.Known || !device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 || p_->compositionMode() != QPainter::CompositionMode_SourceOver ||
        p_->opacity() != 1.0)
        return nullptr;
    const QTransform& t = p_->deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return nullptr;
    shift = Point{int(t.dx()), int(t.dy())};
    return image;
}

void PaintCanvas::DrawTextWrapped(const Rect& box, u16v s)
{
    const int lineHeight = font_->Metrics().Height;
    const int width = box.Width();
    unsigned savedAlign = align_;
    align_ = TaLeft | TaTop;
    Save();
    IntersectClipRect(box);
    int y = box.top;
    ForEachLine(s, [&](u16v para) {
        std::size_t pos = 0;
        do {
            u16v rest = para.substr(pos);
            std::size_t fit = static_cast<std::size_t>(FitCount(rest, width));
            std::size_t take = rest.size();
            if (fit < rest.size()) {
                // Break after the last blank that still fits (a blank right at the edge counts), else let the first
                // word overflow to its end.
                std::size_t cut = rest.find_last_of(u' ', fit);
                if (cut != u16v::npos && cut > 0)
                    take = cut;
                else {
                    take = rest.find(u' ', std::max<std::size_t>(fit, 1));
                    if (take == u16v::npos)
                        take = rest.size();
                }
            }
            TextOut(box.left, y, rest.substr(0, take));
            y += lineHeight;
            pos += take;
            while (pos < para.size() && para[pos] == u' ')
                ++pos;
        } while (pos < para.size());
    });
    Restore();
    align_ = savedAlign;
}

// ---------------------------------------------------------------------------------------------------------------
// Painting: shapes

void PaintCanvas::FillRect(const Rect& r, Color c, ColorRole role)
{
    if (r.IsEmpty())
        return;
    const QColor q = Drawn(c, role);
    // A box reaching past the area painted asks no more of it than what shows.
    const Rect part = ChangeablePart(*p_, r, clip_.Area, clip_.Known);
    if (part.IsEmpty() || AlreadyFilled(part, q.rgb()))
        return;
    TouchGrounds(part);
    Point shift;
    if (QImage* image = BlendTarget(shift)) {
        // Written by the canvas itself, and only where the ledger does not know the colour to be there already
        // (what the last paint of the same image drew, and nothing between the lines of text).
        PixelLedger& ledger = LedgerOf(*image);
        const Rect device = part.Offset(shift.x, shift.y);
        auto* bits = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image->constBits()));
        const qsizetype stride = image->bytesPerLine() / 4;
        const std::uint32_t rgb = q.rgb();
        ledger.ForEachUnfilled(device, rgb, [&](const Rect& f) {
            for (int y = f.top; y < f.bottom; ++y)
                std::fill_n(bits + y * stride + f.left, f.Width(), rgb);
        });
        ledger.Filled(device, rgb);
    } else {
        TouchLedger(part);
        p_->fillRect(ToQRect(r), q);
    }
    NoteFilled(part, q.rgb());
}

bool PaintCanvas::AlreadyFilled(const Rect& r, std::uint32_t rgb) const
{
    for (const Ground& g : grounds_)
        if (g.Color == rgb && !g.Area.IsEmpty() && Inside(r, g.Area) && Intersected(r, g.Touched).IsEmpty())
            return true;
    return false;
}

void PaintCanvas::NoteFilled(const Rect& r, std::uint32_t rgb)
{
    // Only what is sure to have been filled: on an image, inside a known rectangular clip, painted over opaquely.
    QPaintDevice* device = p_->device();
    if (!clip_.Known || !device || device->devType() != QInternal::Image ||
        p_->compositionMode() != QPainter::CompositionMode_SourceOver || p_->opacity() != 1.0)
        return;
    const Rect area = Intersected(r, clip_.Area);
    if (area.IsEmpty())
        return;
    // The slot of an area the new one covers, else a free one, else the smallest if it is smaller.
    Ground* slot = &grounds_[0];
    for (Ground& g : grounds_) {
        if (g.Area.IsEmpty() || Inside(g.Area, area)) {
            slot = &g;
            break;
        }
        if (AreaOf(g.Area) < AreaOf(slot->Area))
            slot = &g;
    }
    if (slot->Area.IsEmpty() || Inside(slot->Area, area) || AreaOf(slot->Area) < AreaOf(area))
        *slot = Ground{area, rgb, Rect{}};
}

void PaintCanvas::Touch(const Rect& r)
{
    TouchGrounds(r);
    TouchLedger(r);
}

void PaintCanvas::TouchLedger(const Rect& r)
{
    if (!ledger_ || !ledger_->Ready() || r.IsEmpty())
        return;
    const QPaintDevice* device = p_->device();
    const QTransform& t = p_->deviceTransform();
    if (!device || t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())) {
        ledger_->Forget();
        return;
    }
    const Rect onDevice = Intersected(r.Offset(int(t.dx()), int(t.dy())), Rect{0, 0, device->width(), device->height()});
    if (!onDevice.IsEmpty())
        ledger_->Touched(onDevice);
}

PixelLedger& PaintCanvas::LedgerOf(const QImage& image)
{
    if (!ledger_) {
        ownLedger_ = std::make_unique<PixelLedger>();
        ownLedger_->Begin(image.cacheKey(), image.width(), image.height());
        ledger_ = ownLedger_.get();
    }
    return *ledger_;
}

bool PaintCanvas::HasInkTable(std::uint32_t color, std::uint32_t ground) const
{
    for (const InkTable& t : inkTables_)
        if (t.Made && t.Color == color && t.Ground == ground)
            return true;
    return false;
}

const PaintCanvas::InkTable& PaintCanvas::InkOver(std::uint32_t color, std::uint32_t ground)
{
    for (const InkTable& t : inkTables_)
        if (t.Made && t.Color == color && t.Ground == ground)
            return t;
    InkTable& t = inkTables_[nextInkTable_];
    nextInkTable_ = (nextInkTable_ + 1) % inkTables_.size();
    t = {color, ground, true, {}};
    for (unsigned a = 0; a < 256; ++a)
        t.Values[a] = a == 255 ? color : a == 0 ? ground : Blend(color, a, ground);
    return t;
}

void PaintCanvas::TouchGrounds(const Rect& r)
{
    for (Ground& g : grounds_) {
        const Rect part = Intersected(r, g.Area);
        if (!part.IsEmpty())
            g.Touched = United(g.Touched, part);
    }
}

void PaintCanvas::FillRegion(const Region& region, Color c, ColorRole role)
{
    Touch(FromQRect(region.Native().boundingRect()));
    QColor q = Drawn(c, role);
    for (const QRect& r : region.Native())
        p_->fillRect(r, q);
}

void PaintCanvas::FillPolygon(std::span<const Point> points, Color c)
{
    FillRegion(Region::FromPolygon(points), c);
}

void PaintCanvas::Rectangle(const Rect& r)
{
    if (r.IsEmpty())
        return;
    int w = std::min({penWidth_, (r.Width() + 1) / 2, (r.Height() + 1) / 2});
    Rect inner{r.left + w, r.top + w, r.right - w, r.bottom - w};
    if (!brushClear_)
        FillRect(inner, brushColor_, brushRole_);
    FillRect(Rect{r.left, r.top, r.right, r.top + w}, penColor_);
    FillRect(Rect{r.left, r.bottom - w, r.right, r.bottom}, penColor_);
    FillRect(Rect{r.left, r.top + w, r.left + w, r.bottom - w}, penColor_);
    FillRect(Rect{r.right - w, r.top + w, r.right, r.bottom - w}, penColor_);
}

void PaintCanvas::Ellipse(const Rect& box)
{
    if (box.IsEmpty())
        return;
    if (ellipse_.Width != box.Width() || ellipse_.Height != box.Height()) {
        const Rect at{0, 0, box.Width(), box.Height()};
        const Region outer = Region::FromEllipse(at);
        const Region inner = Region::FromEllipse(Rect{1, 1, at.right - 1, at.bottom - 1});
        auto rows = [](const Region& region) {
            std::vector<Rect> out;
            for (const QRect& r : region.Native())
                out.push_back(FromQRect(r));
            return out;
        };
        ellipse_ = {box.Width(), box.Height(), rows(inner), rows(outer.Subtracted(inner))};
    }
    if (!brushClear_)
        for (const Rect& r : ellipse_.Inside)
            FillRect(r.Offset(box.left, box.top), brushColor_, brushRole_);
    for (const Rect& r : ellipse_.Outline)
        FillRect(r.Offset(box.left, box.top), penColor_);
}

void PaintCanvas::LineTo(int x, int y)
{
    Point from = pos_;
    pos_ = {x, y};
    int w = penWidth_;
    int lo = -(w - 1) / 2;
    if (from.y == y) {
        if (x > from.x)
            FillRect(Rect{from.x, y + lo, x, y + lo + w}, penColor_);
        else if (x < from.x)
            FillRect(Rect{x + 1, y + lo, from.x + 1, y + lo + w}, penColor_);
        return;
    }
    if (from.x == x) {
        if (y > from.y)
            FillRect(Rect{x + lo, from.y, x + lo + w, y}, penColor_);
        else
            FillRect(Rect{x + lo, y + 1, x + lo + w, from.y + 1}, penColor_);
        return;
    }
    // A slanted line: the pixels of the classic integer line walk, without its end point.
    int dx = std::abs(x - from.x), dy = -std::abs(y - from.y);
    int sx = from.x < x ? 1 : -1, sy = from.y < y ? 1 : -1;
    int err = dx + dy;
    Point p = from;
    while (p.x != x || p.y != y) {
        FillRect(Rect{p.x + lo, p.y + lo, p.x + lo + w, p.y + lo + w}, penColor_);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
}

void PaintCanvas::StrokePath(std::span<const Point> points, bool closed)
{
    if (points.size() < 2)
        return;
    std::vector<QPointF> pts;
    pts.reserve(points.size());
    for (Point p : points)
        pts.emplace_back(p.x, p.y);
    const double w = penWidth_;
    // Dots are round-capped, dashes square-capped: a dot is a disc one width across. Up to two pixels wide a disc
    // and a square cover the same pixels, and those are drawn as flat dashes on ends stretched by half a width,
    // which places them identically.
    const bool roundDots = penStyle_ == PenStyle::Dot && penWidth_ > 2;
    if (!closed && penStyle_ != PenStyle::Solid && !roundDots) {
        auto extend = [w](QPointF& end, QPointF towards) {
            QPointF d = end - towards;
            double len = std::hypot(d.x(), d.y());
            if (len > 0)
                end += d * (w / 2 / len);
        };
        extend(pts.front(), pts[1]);
        extend(pts.back(), pts[pts.size() - 2]);
    }
    if (roundDots && penWidth_ % 2 == 1) {
        // An odd-width disc is centred on the pixel the point names, not on its corner.
        for (QPointF& p : pts)
            p += QPointF(0.5, 0.5);
    }
    int l = points[0].x, t = points[0].y, rr = l, b = t;
    for (Point p : points) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        rr = std::max(rr, p.x);
        b = std::max(b, p.y);
    }
    Touch(Rect{l - penWidth_ - 1, t - penWidth_ - 1, rr + penWidth_ + 1, b + penWidth_ + 1});
    QPainterPath path(pts.front());
    for (std::size_t i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i]);
    if (closed)
        path.closeSubpath();

    QPen pen(Drawn(penColor_, ColorRole::Ink), w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (penStyle_ == PenStyle::Dash)
        pen.setDashPattern({3, 1});
    else if (roundDots) {
        // A dash too short to see, capped round at both ends, every two widths.
        constexpr double Speck = 1.0 / 1024;
        pen.setCapStyle(Qt::RoundCap);
        pen.setDashPattern({Speck, 2 - Speck});
    } else if (penStyle_ == PenStyle::Dot)
        pen.setDashPattern({1, 1});
    p_->save();
    p_->setRenderHint(QPainter::Antialiasing, false);
    p_->setPen(pen);
    p_->setBrush(Qt::NoBrush);
    p_->drawPath(path);
    p_->restore();
}

void PaintCanvas::DrawFocusRect(const Rect& r)
{
    if (r.IsEmpty())
        return;
    Touch(r);
    // Every other pixel of the frame, on the checkerboard anchored at the origin, XOR-ed with white.
    p_->save();
    p_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Only the visible stretch of each side is walked, so a frame round a huge picture costs what shows.
    const Rect area = VisibleArea();
    auto toggle = [&](int x, int y) {
        if (((x + y) & 1) == 0 && area.Contains(Point{x, y}))
            p_->fillRect(QRect(x, y, 1, 1), Qt::white);
    };
    for (int x = std::max(r.left, area.left); x < std::min(r.right, area.right); ++x) {
        toggle(x, r.top);
        if (r.bottom - 1 > r.top)
            toggle(x, r.bottom - 1);
    }
    for (int y = std::max(r.top + 1, area.top); y < std::min(r.bottom - 1, area.bottom); ++y) {
        toggle(r.left, y);
        if (r.right - 1 > r.left)
            toggle(r.right - 1, y);
    }
    p_->restore();
}

// ---------------------------------------------------------------------------------------------------------------
// Painting: clipping

void PaintCanvas::Save()
{
    p_->save();
    clipStack_.push_back(clip_);
    ++saveDepth_;
}

void PaintCanvas::Restore()
{
    if (saveDepth_ == 0)
        return;
    p_->restore();
    clip_ = clipStack_.back();
    clipStack_.pop_back();
    if (!savedBases_.empty() && savedBases_.back().Depth == saveDepth_) {
        baseClip_ = std::move(savedBases_.back().Clip);
        baseClipRect_ = savedBases_.back().Base;
        savedBases_.pop_back();
    }
    --saveDepth_;
}

void PaintCanvas::SaveArea(const Rect& area)
{
    Save();
    savedBases_.push_back({saveDepth_, std::move(baseClip_), baseClipRect_});
    IntersectClipRect(area);
    baseClip_ = std::make_unique<QRegion>(p_->clipRegion());
    baseClipRect_ = clip_;
}

void PaintCanvas::IntersectClipRect(const Rect& r)
{
    clip_.Area = Intersected(clip_.Area, r);
    p_->setClipRect(r.IsEmpty() ? QRect() : ToQRect(r), p_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void PaintCanvas::ExcludeClipRect(const Rect& r)
{
    clip_.Known = false;
    QRegion current = p_->hasClipping() ? p_->clipRegion() : QRegion(Everything);
    p_->setClipRegion(current.subtracted(QRegion(ToQRect(r))), Qt::ReplaceClip);
}

void PaintCanvas::SelectClipRegion(const Region& region)
{
    if (region.Native().rectCount() <= 1)
        clip_.Area = Intersected(clip_.Area, FromQRect(region.Native().boundingRect()));
    else
        clip_.Known = false;
    p_->setClipRegion(region.Native(), p_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void PaintCanvas::LiftClip()
{
    clip_ = baseClipRect_;
    if (baseClip_)
        p_->setClipRegion(*baseClip_, Qt::ReplaceClip);
    else
        p_->setClipping(false);
}

// ---------------------------------------------------------------------------------------------------------------
// Painting: pictures

void PaintCanvas::DrawBitmap(const Rect& target, const Bitmap& bitmap, StretchMode mode)
{
    DrawBitmap(target, bitmap, Rect{0, 0, bitmap.Width(), bitmap.Height()}, mode);
}

void PaintCanvas::DrawBitmap(const Rect& target, const Bitmap& bitmap, const Rect& source, StretchMode mode)
{
    if (target.IsEmpty() || source.IsEmpty() || bitmap.IsEmpty())
        return;
    const Rect window = VisiblePart(target);
    if (window.IsEmpty())
        return;
    Touch(target);
    QImage part = StretchedPart(bitmap, source, target.Width(), target.Height(), window, mode);
    p_->drawImage(QPoint(target.left + window.left, target.top + window.top), part);
}

void PaintCanvas::DrawMasked(const Rect& target, const Bitmap& bitmap, const Mask& mask, StretchMode mode)
{
    DrawMasked(target, bitmap, mask, Rect{0, 0, bitmap.Width(), bitmap.Height()}, mode);
}

void PaintCanvas::DrawMasked(const Rect& target, const Bitmap& bitmap, const Mask& mask, const Rect& source, StretchMode mode)
{
    if (target.IsEmpty() || source.IsEmpty() || bitmap.IsEmpty())
        return;
    const Rect window = VisiblePart(target);
    if (window.IsEmpty())
        return;
    Touch(target);
    QImage img = MaskedImage(bitmap, mask, source, target.Width(), target.Height(), window, mode);
    p_->save();
    p_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p_->drawImage(QPoint(target.left + window.left, target.top + window.top), img);
    p_->restore();
}

QColor PaintCanvas::Drawn(Color c, ColorRole role) const
{
    const Color rgb = ColorToRGB(c);
    return colorMap_ ? ToQColor(colorMap_->Map(rgb, role)) : ToQColor(rgb);
}

Rect PaintCanvas::VisibleArea() const
{
    // What of the logical plane can reach the device through the transform and the clip.
    Rect area{Everything.left(), Everything.top(), Everything.left() + Everything.width(), Everything.top() + Everything.height()};
    const QPaintDevice* device = p_->device();
    bool invertible = false;
    const QTransform toLogical = p_->deviceTransform().inverted(&invertible);
    if (!device || !invertible)
        return area;
    QRect r = toLogical.mapRect(QRectF(0, 0, device->width(), device->height())).toAlignedRect();
    if (p_->hasClipping())
        r &= p_->clipBoundingRect().toAlignedRect();
    return r.isEmpty() ? Rect{} : Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Rect PaintCanvas::VisiblePart(const Rect& target) const
{
    // In the target's own coordinates: a picture stretched far past the screen is only stretched as far as it
    // shows.
    const Rect area = VisibleArea();
    const Rect visible{std::max(target.left, area.left), std::max(target.top, area.top), std::min(target.right, area.right),
                       std::min(target.bottom, area.bottom)};
    return visible.IsEmpty() ? Rect{} : visible.Offset(-target.left, -target.top);
}

void PaintCanvas::FillTiled(const Rect& area, const Bitmap& tile, Point origin)
{
    if (area.IsEmpty() || tile.IsEmpty())
        return;
    Touch(area);
    QBrush brush(tile.Image());
    brush.setTransform(QTransform::fromTranslate(origin.x, origin.y));
    p_->save();
    p_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p_->fillRect(ToQRect(area), brush);
    p_->restore();
    ShadeGroundPicture(area);
}

void PaintCanvas::ShadeGroundPicture(const Rect& area)
{
    const int shade = colorMap_ ? colorMap_->GroundPictureShade() : 0;
    if (shade > 0 && !area.IsEmpty()) {
        Touch(area);
        p_->fillRect(ToQRect(area), QColor(0, 0, 0, std::min(shade, 255)));
    }
}

Bitmap PaintCanvas::CopyRect(const Rect& source) const
{
    QPaintDevice* device = p_->device();
    if (!device || device->devType() != QInternal::Image || source.IsEmpty())
        return Bitmap();
    const auto* image = static_cast<const QImage*>(device);
    QRect onDevice = p_->deviceTransform().mapRect(ToQRect(source));
    return Bitmap::FromImage(image->copy(onDevice));
}

} // namespace lantern::platform
