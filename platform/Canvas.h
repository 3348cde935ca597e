// The engine's drawing surface. Canvas measures text exactly as PaintCanvas draws it: both go through one
// positioning routine, so a line laid out on a measure-only canvas paints to the same pixels it was measured at.
//
// Text rules:
//  - each UTF-16 unit advances by its font's advance (a surrogate pair by the pair's glyph on the high unit), plus
//    the character extra after every unit. Advances are fractional when the desktop hints the font slightly or not
//    at all: a run is summed exactly and rounded once, every end the canvas reports being the exact end rounded,
//    and glyphs are drawn at their exact places; under full hinting every advance is a whole pixel;
//  - justification extra goes to spaces only: extra / count each, and the first extra % count spaces of every
//    measuring or drawing call get one pixel more (the remainder restarts per call);
//  - both settings are canvas state and survive a change of font.
// Geometry uses exclusive right and bottom edges throughout.
#pragma once

#include "common/ColorMap.h"
#include "common/Str.h"
#include "common/Types.h"
#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/PixelLedger.h"
#include "platform/Region.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QColor;
class QImage;
class QPainter;
class QRegion;

namespace lantern::platform {

// Reference point of TextOut, as bit flags: horizontal (left, right, centre) or'ed with vertical (top, bottom,
// baseline).
enum TextAlign : unsigned {
    TaLeft = 0,
    TaRight = 2,
    TaCenter = 6,
    TaTop = 0,
    TaBottom = 8,
    TaBaseline = 24,
};

enum class BkMode : std::uint8_t { Transparent, Opaque };

// Solid pens draw plain lines; Dash and Dot are the geometric pens of dashed and dotted borders: dashes three
// widths long with one-width gaps (square ends), dots discs one width across with one-width gaps, mitred.
enum class PenStyle : std::uint8_t { Solid, Dash, Dot };

class PaintCanvas;

class Canvas {
public:
    Canvas(); // a 16-pixel default font is selected until the caller selects one
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void SelectFont(FontRef font);
    const FontRef& CurrentFont() const { return font_; }
    const TextMetrics& Metrics() const { return font_->Metrics(); }

    void SetTextCharacterExtra(int extra) { charExtra_ = extra; }
    int TextCharacterExtra() const { return charExtra_; }
    // extra pixels spread over count spaces; extra <= 0 or count <= 0 switches justification off.
    void SetTextJustification(int extra, int count);

    // Width of the text and the font's cell height (also for empty text).
    Size TextExtent(u16v s) const;
    int TextWidth(u16v s) const;
    // How many leading units end at or before maxExtent; a negative maxExtent fits nothing. When partial is
    // given (at least s.size() long), the end of each unit counted is written there.
    int FitCount(u16v s, int maxExtent, std::span<int> partial = {}) const;
    // The same count, with the end of the last unit counted (0 when none fits) in fitted.
    int FitCount(u16v s, int maxExtent, int& fitted) const;
    // Fitting a long run a part at a time: `origin` is the exact place (see Exact) where `s` starts within its run
    // and receives the exact end of the last unit counted; maxExtent and the ends in partial are measured from the
    // run's start, so that they come out as fitting the run at once gives them.
    int FitCount(u16v s, int maxExtent, std::span<int> partial, std::int64_t& origin) const;
    // Exact places are 64ths of a pixel; Pixels rounds one, as every reported end is rounded.
    static constexpr int Exact = 64;
    static constexpr int Pixels(std::int64_t exact) { return static_cast<int>((exact + Exact / 2) >> 6); }
    // The end of every unit, cumulative from 0 (out must be at least s.size() long).
    void Positions(u16v s, std::span<int> out) const;

    // Size of text drawn as it stands: lines break only at CR, LF or CR LF (a final line break adds no line);
    // width of the widest line, height of the lines at the font's cell height each.
    Size DrawTextExtent(u16v s) const;

    // Non-null when this canvas paints.
    virtual PaintCanvas* Painter() { return nullptr; }

protected:
    struct Placed {
        std::size_t Unit;
        int Start;
        int End;
        std::int64_t ExactStart; // where the glyph is drawn
        std::int64_t ExactEnd;
        const GlyphInfo* Glyph; // null for the low half of a surrogate pair
    };
    // The one positioning routine. Calls visit(Placed) for each unit, from the exact place origin, stops when it
    // returns false, and returns the exact end of the last unit visited.
    template <class Visit>
    std::int64_t Place(u16v s, Visit&& visit, std::int64_t origin = 0) const;
    int Fit(u16v s, int maxExtent, int& fitted, std::span<int> partial, std::int64_t& origin) const;

    FontRef font_;
    int charExtra_ = 0;
    int justExtra_ = 0; // per space
    int justRem_ = 0;   // spaces of each call that get one pixel more
};

// A canvas that paints, over a QPainter on a raster image. It keeps the drawing state the engine's painting code
// sets: colours, background mode, text alignment, pen, brush and the clip stack. Every colour it is given goes
// through its colour map, if it has one, by the role the colour plays: text, pen and fills are ink unless said
// otherwise, the opaque text background is ground. Pictures are drawn as they are.
class PaintCanvas final : public Canvas {
public:
    explicit PaintCanvas(QPainter& painter);
    explicit PaintCanvas(QImage& target);  // paints into the image for as long as the canvas lives
    // As above, keeping what it learns of the image's pixels in the ledger, which the next paint of the same
    // image then starts from (see PixelLedger).
    PaintCanvas(QImage& target, PixelLedger& ledger);
    explicit PaintCanvas(Bitmap& target);
    ~PaintCanvas() override;

    PaintCanvas* Painter() override { return this; }
    // The painter, for drawing the canvas does not know of: what the canvas remembers of its pixels is dropped.
    QPainter& Native()
    {
        grounds_ = {};
        if (ledger_)
            ledger_->Forget();
        return *p_;
    }
    // The same, for drawing that stays inside `area`: only what the canvas remembers of that area is dropped.
    QPainter& Native(const Rect& area)
    {
        Touch(area);
        return *p_;
    }

    // The map every colour goes through until it is changed; none draws colours as given. Borrowed.
    void SetColorMap(const ColorMap* map) { colorMap_ = map; }

    // Drawing state. Colours are 0x00BBGGRR or system colours; clNone never reaches a canvas.
    void SetTextColor(Color c, ColorRole role = ColorRole::Ink)
    {
        textColor_ = c;
        textRole_ = role;
    }
    Color TextColor() const { return textColor_; }
    void SetBkColor(Color c, ColorRole role = ColorRole::Ground)
    {
        bkColor_ = c;
        bkRole_ = role;
    }
    Color BkColor() const { return bkColor_; }
    void SetBkMode(BkMode m) { bkMode_ = m; }
    BkMode GetBkMode() const { return bkMode_; }
    void SetTextAlign(unsigned align) { align_ = align; }
    unsigned GetTextAlign() const { return align_; }
    void SetPen(Color c, int width = 1, PenStyle style = PenStyle::Solid);
    void SetBrush(Color c, ColorRole role = ColorRole::Ink);
    void SetBrushClear();

    // Text. Opaque mode fills the character cell (extent wide, ascent above to descent below the baseline) with
    // the background colour; underline and strike-out run across the whole extent. Both return the extent, so
    // text drawn piece by piece needs no measuring of its own.
    int TextOut(int x, int y, u16v s);
    int TextOutClipped(int x, int y, const Rect& clip, u16v s);
    // Word-wrapped text in a box: lines break at CR/LF and between words at blanks; a word wider than the box
    // overflows it. Lines are the font's cell height apart.
    void DrawTextWrapped(const Rect& box, u16v s);

    // Shapes with the platform's pixel coverage (right and bottom edges exclusive).
    void FillRect(const Rect& r, Color c, ColorRole role = ColorRole::Ink);
    void FillRegion(const Region& region, Color c, ColorRole role = ColorRole::Ink);
    void FillPolygon(std::span<const Point> points, Color c);
    // Outline in the pen (drawn inside the rectangle, pen width thick) and interior in the brush.
    void Rectangle(const Rect& r);
    // Outline in the pen (one pixel) and interior in the brush, both inside the bounding box.
    void Ellipse(const Rect& box);
    void MoveTo(int x, int y) { pos_ = {x, y}; }
    void LineTo(int x, int y); // the end point itself is not drawn
    // A path along the points in the current pen; closed joins the last point to the first. Open ends of
    // dashed and dotted paths reach half a pen width past their end points, as their caps do.
    void StrokePath(std::span<const Point> points, bool closed);
    // A dotted frame XOR-ed onto the pixels: drawing it twice restores them.
    void DrawFocusRect(const Rect& r);

    // Clipping. Save and Restore nest; the other calls change the clip until the matching Restore.
    void Save();
    void Restore();
    void IntersectClipRect(const Rect& r);
    void ExcludeClipRect(const Rect& r);
    void SelectClipRegion(const Region& region); // intersects, like the other clip calls
    // No clipping until Restore but the painter's own when the canvas was made (the area being painted, a
    // printed page), narrowed by SaveArea: what escapes the boxes it stands in still stays on the surface or the
    // page.
    void LiftClip();
    // Save, then everything until the matching Restore is drawn inside `area` only, lifted clips included: a page
    // painted a strip at a time draws nothing of one strip into the next, where it would be drawn twice.
    void SaveArea(const Rect& area);

    // Pictures.
    void DrawBitmap(const Rect& target, const Bitmap& bitmap, StretchMode mode);
    void DrawBitmap(const Rect& target, const Bitmap& bitmap, const Rect& source, StretchMode mode);
    void DrawMasked(const Rect& target, const Bitmap& bitmap, const Mask& mask, StretchMode mode);
    void DrawMasked(const Rect& target, const Bitmap& bitmap, const Mask& mask, const Rect& source, StretchMode mode);
    // The area filled with the picture repeated from origin (a tile's top-left corner), composed over what is
    // painted by its alpha. The picture is a background: it is shaded as the colour map asks.
    void FillTiled(const Rect& area, const Bitmap& tile, Point origin);
    // Darkens the area as far as the colour map asks for pictures that serve as ground; drawn over a background
    // picture once it is painted.
    void ShadeGroundPicture(const Rect& area);
    // A copy of the pixels under a rectangle of the canvas.
    Bitmap CopyRect(const Rect& source) const;

private:
    // Where text of that width starts and where its baseline runs, for the reference point (x, y).
    void TextOrigin(int x, int y, int width, int& x0, int& baseline) const;
    // True when all that drawing the text at (x, y) touches lies inside the clip rectangle.
    bool InkInside(int x, int y, const Rect& clip, u16v s) const;
    // TextOut, kept inside `clip` as well when one is given.
    int DrawText(int x, int y, u16v s, const Rect* clip);
    // ink: what the glyphs may touch.
    void DrawGlyphs(int x0, int baseline, u16v s, const Rect* clip, const Rect& ink);
    void DrawDecorations(int x0, int baseline, int width, const Rect* clip);
    // The image that glyphs may be blended into by the canvas itself, with the device offset of logical (0, 0);
    // null where only the framework may draw them (printing, a scaled view, a clip that is no rectangle).
    QImage* BlendTarget(Point& shift) const;
    // Areas known to hold one colour since they were filled, so that a fill of the same colour inside one, where
    // nothing has been drawn since, is left out: nested boxes of the page's own background colour paint each
    // pixel once. Every drawing call reports what it may touch.
    bool AlreadyFilled(const Rect& r, std::uint32_t rgb) const;
    void NoteFilled(const Rect& r, std::uint32_t rgb);
    // What is known of the pixels, by the areas above and by the ledger.
    void Touch(const Rect& r);
    void TouchGrounds(const Rect& r);
    void TouchLedger(const Rect& r);
    // The ledger of the image (the canvas's own when it was given none), once the image is blended into.
    PixelLedger& LedgerOf(const QImage& image);
    void FillEllipseRegion(const Rect& box, Color c);
    Rect VisibleArea() const;
    Rect VisiblePart(const Rect& target) const;
    QColor Drawn(Color c, ColorRole role) const;

    std::unique_ptr<QPainter> owned_;
    QPainter* p_ = nullptr;
    const ColorMap* colorMap_ = nullptr;
    Color textColor_ = 0x000000;
    ColorRole textRole_ = ColorRole::Ink;
    Color bkColor_ = 0xFFFFFF;
    ColorRole bkRole_ = ColorRole::Ground;
    BkMode bkMode_ = BkMode::Opaque;
    unsigned align_ = TaLeft | TaTop;
    Color penColor_ = 0x000000;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    Color brushColor_ = 0xFFFFFF;
    ColorRole brushRole_ = ColorRole::Ink;
    bool brushClear_ = false;
    Point pos_;
    int saveDepth_ = 0;
    std::unique_ptr<QRegion> baseClip_; // the painter's clip when the canvas was made; none without one
    // The clip in logical coordinates while it is a rectangle, followed through the clip calls, so that text
    // blended by the canvas stays inside it without asking the painter.
    struct ClipRect {
        Rect Area;
        bool Known = true;
    };
    ClipRect clip_;
    ClipRect baseClipRect_;
    std::vector<ClipRect> clipStack_;
    // The base clips SaveArea replaced, with the save depth whose Restore brings them back.
    struct SavedBase {
        int Depth;
        std::unique_ptr<QRegion> Clip;
        ClipRect Base;
    };
    std::vector<SavedBase> savedBases_;
    struct Ground {
        Rect Area; // empty: unused
        std::uint32_t Color = 0; // as the framework packs it
        Rect Touched; // the bounds of what has been drawn inside it since
    };
    std::array<Ground, 4> grounds_{};
    PixelLedger* ledger_ = nullptr;
    std::unique_ptr<PixelLedger> ownLedger_;
    QImage* ledgerImage_ = nullptr; // the image a given ledger describes
    // Text of one colour over a plain row of another is written from a table of the 256 blends.
    struct InkTable {
        std::uint32_t Color = 0;
        std::uint32_t Ground = 0;
        bool Made = false;
        std::array<std::uint32_t, 256> Values{};
    };
    std::array<InkTable, 4> inkTables_{};
    std::size_t nextInkTable_ = 0;
    const InkTable& InkOver(std::uint32_t color, std::uint32_t ground);
    bool HasInkTable(std::uint32_t color, std::uint32_t ground) const;
    // The rows of the last ellipse size drawn, from its box's corner: a list's markers repeat one size down a page.
    struct EllipseRows {
        int Width = 0;
        int Height = 0;
        std::vector<Rect> Inside;
        std::vector<Rect> Outline;
    };
    EllipseRows ellipse_;
};

// Saves the clip and drawing state for its lifetime; the clip calls made meanwhile end with it, also on failure.
class CanvasSaver {
public:
    explicit CanvasSaver(PaintCanvas& canvas) : canvas_(canvas) { canvas_.Save(); }
    // Keeps the canvas inside `area` for its lifetime (SaveArea).
    CanvasSaver(PaintCanvas& canvas, const Rect& area) : canvas_(canvas) { canvas_.SaveArea(area); }
    ~CanvasSaver() { canvas_.Restore(); }
    CanvasSaver(const CanvasSaver&) = delete;
    CanvasSaver& operator=(const CanvasSaver&) = delete;

private:
    PaintCanvas& canvas_;
};

template <class Visit>
std::int64_t Canvas::Place(u16v s, Visit&& visit, std::int64_t origin) const
{
    const Font& font = *font_;
    std::int64_t x = origin;
    const std::int64_t extra = std::int64_t(charExtra_) * Exact;
    int rem = justRem_;
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        char16_t u = s[i];
        std::int64_t start = x;
        const GlyphInfo* g;
        GlyphInfo pair;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            pair = font.GlyphOfCodePoint(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00));
            g = &pair;
        } else {
            g = &font.Glyph(u);
        }
        x += g->Advance64 + extra;
        if (u == u' ' && justExtra_ + justRem_ > 0) {
            x += std::int64_t(justExtra_) * Exact;
            if (rem > 0) {
                x += Exact;
                --rem;
            }
        }
        if (!visit(Placed{i, Pixels(start), Pixels(x), start, x, g}))
            return x;
        if (g == &pair) {
            // The low half adds only the character extra; it has no glyph of its own.
            ++i;
            start = x;
            x += extra;
            if (!visit(Placed{i, Pixels(start), Pixels(x), start, x, nullptr}))
                return x;
        }
    }
    return x;
}

} // namespace lantern::platform
