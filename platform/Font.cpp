#include "platform/Font.h"

#include "common/WinMath.h"
#include "platform/GlyphMasks.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QString>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace lantern::platform {

namespace {

constexpr u16v CjkFace = u"WenQuanYi Micro Hei";
constexpr u16v CjkMonoFace = u"WenQuanYi Micro Hei Mono";
constexpr u16v DefaultFace = u"Liberation Sans";

// The names of Chinese, Japanese and Korean faces pages ask for, drawn with the installed CJK face (its
// proportional or its fixed-width design). fontconfig declares no stand-ins for them, and without these a page in
// SimSun would lose its characters' face to a Latin one. Latin names are resolved through fontconfig alone.
constexpr FaceAlias AliasTable[] = {
    {u"SimSun", CjkFace},
    {u"宋体", CjkFace},
    {u"NSimSun", CjkMonoFace},
    {u"新宋体", CjkMonoFace},
    {u"SimHei", CjkFace},
    {u"黑体", CjkFace},
    {u"KaiTi", CjkFace},
    {u"楷体", CjkFace},
    {u"楷体_GB2312", CjkFace},
    {u"FangSong", CjkFace},
    {u"仿宋", CjkFace},
    {u"仿宋_GB2312", CjkFace},
    {u"Microsoft YaHei", CjkFace},
    {u"微软雅黑", CjkFace},
    {u"MingLiU", CjkMonoFace},
    {u"細明體", CjkMonoFace},
    {u"PMingLiU", CjkFace},
    {u"新細明體", CjkFace},
    {u"Microsoft JhengHei", CjkFace},
    {u"微軟正黑體", CjkFace},
    {u"MS Gothic", CjkMonoFace},
    {u"ＭＳ ゴシック", CjkMonoFace},
    {u"MS PGothic", CjkFace},
    {u"ＭＳ Ｐゴシック", CjkFace},
    {u"MS Mincho", CjkMonoFace},
    {u"ＭＳ 明朝", CjkMonoFace},
    {u"MS UI Gothic", CjkFace},
    {u"Meiryo", CjkFace},
    {u"Gulim", CjkFace},
    {u"굴림", CjkFace},
    {u"Dotum", CjkFace},
    {u"돋움", CjkFace},
    {u"Batang", CjkFace},
    {u"바탕", CjkFace},
    {u"Malgun Gothic", CjkFace},
};

constexpr u16v FallbackTable[] = {CjkFace, u"DejaVu Sans"};

bool IsCjkCharset(std::uint8_t cs)
{
    return cs == 128 || cs == 129 || cs == 130 || cs == 134 || cs == 136;
}

QString ToQ(u16v s)
{
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

u16 FromQ(const QString& s)
{
    return u16(reinterpret_cast<const char16_t*>(s.constData()), static_cast<std::size_t>(s.size()));
}

// Big-endian reads from a font table; out-of-range offsets read as 0 so a truncated table cannot crash.
int U16At(const QByteArray& t, int off)
{
    if (off < 0 || off + 2 > t.size())
        return 0;
    return (static_cast<unsigned char>(t[off]) << 8) | static_cast<unsigned char>(t[off + 1]);
}

int S16At(const QByteArray& t, int off)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(U16At(t, off)));
}

bool HasSymbolCmap(const QByteArray& cmap)
{
    int count = U16At(cmap, 2);
    for (int i = 0; i < count; ++i) {
        int rec = 4 + i * 8;
        if (U16At(cmap, rec) == 3 && U16At(cmap, rec + 2) == 0)
            return true;
    }
    return false;
}

// Font units scaled to pixels, rounded half away from zero.
int Scale(int units, int em, int unitsPerEm)
{
    return MulDiv(units, em, unitsPerEm);
}

// How the desktop hints a face, as fontconfig says for that family, size and style.
enum class Hinting { None, Slight, Full };

Hinting DesktopHinting(const QString& family, int em, const LogFont& d)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, em);
    FcPatternAddInteger(pattern, FC_WEIGHT, d.Bold() ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, d.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcBool hinting = FcTrue;
    int style = FC_HINT_SLIGHT;
    if (match) {
        FcPatternGetBool(match, FC_HINTING, 0, &hinting);
        FcPatternGetInteger(match, FC_HINT_STYLE, 0, &style);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    if (!hinting || style == FC_HINT_NONE)
        return Hinting::None;
    return style == FC_HINT_SLIGHT ? Hinting::Slight : Hinting::Full;
}

QFont MakeQFont(const QString& family, int em, const LogFont& d, Hinting hinting)
{
    QFont f(family);
    f.setPixelSize(std::max(1, em));
    f.setWeight(d.Bold() ? QFont::Bold : QFont::Normal);
    f.setItalic(d.Italic);
    f.setKerning(false);
    f.setHintingPreference(hinting == Hinting::Full     ? QFont::PreferFullHinting
                           : hinting == Hinting::Slight ? QFont::PreferVerticalHinting
                                                        : QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferDefault));
    return f;
}

} // namespace

struct Font::Impl {
    std::vector<QRawFont> faces;
    mutable std::vector<std::unique_ptr<GlyphMasks>> masks; // by face, made on first use
    QFont qfont;
    using Page = std::array<GlyphInfo, 256>;
    // Filled a page of 256 units at a time on first use: measuring then costs two loads per unit.
    mutable std::array<std::unique_ptr<Page>, 256> pages;
    mutable std::map<char32_t, GlyphInfo> astral;
    int uniformAdvance = -1; // >= 0: every unit advances by this much
    bool fractional = false; // advances as the face gives them, not rounded to whole pixels

    void FillPage(unsigned page) const;
    QRawFont::LayoutFlags AdvanceFlags() const
    {
        return fractional ? QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics
                          : QRawFont::LayoutFlags(QRawFont::SeparateAdvances);
    }
    GlyphInfo Measured(qreal advance, quint32 index, std::uint8_t face) const
    {
        if (uniformAdvance >= 0)
            return GlyphInfo{uniformAdvance, uniformAdvance * 64, index, face};
        const auto whole = static_cast<std::int32_t>(std::lround(advance));
        return GlyphInfo{whole, fractional ? static_cast<std::int32_t>(std::lround(advance * 64)) : whole * 64, index,
                         face};
    }
};

void Font::Impl::FillPage(unsigned page) const
{
    auto p = std::make_unique<Page>();
    if (page >= 0xD8 && page <= 0xDF) {
        // Surrogates alone: a high one shows the missing-glyph box, a low one nothing (pairs are looked up whole).
        if (page <= 0xDB) {
            quint32 index = 0;
            QPointF advance;
            faces[0].advancesForGlyphIndexes(&index, &advance, 1, AdvanceFlags());
            for (GlyphInfo& g : *p)
                g = Measured(advance.x(), 0, 0);
        } else if (uniformAdvance >= 0) {
            for (GlyphInfo& g : *p) {
                g.Advance = uniformAdvance;
                g.Advance64 = uniformAdvance * 64;
            }
        }
        pages[page] = std::move(p);
        return;
    }
    QChar chars[256];
    for (unsigned i = 0; i < 256; ++i)
        chars[i] = QChar(static_cast<char16_t>((page << 8) | i));
    std::array<quint32, 256> index{};
    std::array<std::uint8_t, 256> face{};
    for (std::size_t f = 0; f < faces.size(); ++f) {
        std::array<quint32, 256> found{};
        int count = 256;
        faces[f].glyphIndexesForChars(chars, 256, found.data(), &count);
        bool missing = false;
        for (unsigned i = 0; i < 256; ++i) {
            // Control characters have no glyph anywhere; like the platform we draw the primary face's box for them.
            bool control = page == 0 && i < 0x20;
            if (index[i] == 0 && found[i] != 0 && (f == 0 || !control)) {
                index[i] = found[i];
                face[i] = static_cast<std::uint8_t>(f);
            }
            missing = missing || index[i] == 0;
        }
        if (!missing)
            break;
    }
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // A face that draws nothing of the page is not asked for advances.
        if (f > 0 && std::find(face.begin(), face.end(), f) == face.end())
            continue;
        std::array<quint32, 256> glyphs{};
        std::array<QPointF, 256> advances{};
        for (unsigned i = 0; i < 256; ++i)
            glyphs[i] = face[i] == f ? index[i] : 0;
        faces[f].advancesForGlyphIndexes(glyphs.data(), advances.data(), 256, AdvanceFlags());
        for (unsigned i = 0; i < 256; ++i)
            if (face[i] == f)
                (*p)[i] = Measured(advances[i].x(), index[i], face[i]);
    }
    pages[page] = std::move(p);
}

Font::Font(LogFont desc, std::unique_ptr<Impl> impl) : desc_(std::move(desc)), d_(std::move(impl)) {}

Font::~Font() = default;

int Font::FaceCount() const
{
    return static_cast<int>(d_->faces.size());
}

const QRawFont& Font::RawFace(int face) const
{
    return d_->faces[static_cast<std::size_t>(face)];
}

GlyphMasks* Font::Masks(int face) const
{
    auto& masks = d_->masks;
    if (masks.empty())
        masks.resize(d_->faces.size());
    auto& slot = masks[static_cast<std::size_t>(face)];
    if (!slot)
        slot = std::make_unique<GlyphMasks>(d_->faces[static_cast<std::size_t>(face)]);
    return slot->Usable() ? slot.get() : nullptr;
}

const QFont& Font::QtFont() const
{
    return d_->qfont;
}

const GlyphInfo& Font::FillAndGet(char16_t unit) const
{
    unsigned page = unit >> 8;
    if (!d_->pages[page])
        d_->FillPage(page);
    pageTable_[page] = d_->pages[page]->data();
    return (*d_->pages[page])[unit & 0xFF];
}

GlyphInfo Font::GlyphOfCodePoint(char32_t cp) const
{
    if (cp < 0x10000)
        return Glyph(static_cast<char16_t>(cp));
    auto it = d_->astral.find(cp);
    if (it != d_->astral.end())
        return it->second;
    GlyphInfo g = Lookup(cp);
    d_->astral.emplace(cp, g);
    return g;
}

GlyphInfo Font::Lookup(char32_t cp) const
{
    QChar chars[2] = {QChar(static_cast<char16_t>(cp)), QChar()};
    int length = 1;
    if (cp >= 0x10000) {
        chars[0] = QChar(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        chars[1] = QChar(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        length = 2;
    }
    GlyphInfo g;
    for (std::size_t face = 0; face < d_->faces.size(); ++face) {
        quint32 index[2] = {0, 0};
        int count = 2;
        d_->faces[face].glyphIndexesForChars(chars, length, index, &count);
        if (index[0] != 0 || face + 1 == d_->faces.size()) {
            std::size_t drawFace = index[0] != 0 ? face : 0;
            QPointF advance;
            d_->faces[drawFace].advancesForGlyphIndexes(index, &advance, 1, d_->AdvanceFlags());
            g = d_->Measured(advance.x(), index[0], static_cast<std::uint8_t>(drawFace));
            break;
        }
    }
    return g;
}

namespace {

struct FaceTables {
    int unitsPerEm = 2048;
    int winAscent = 0, winDescent = 0;
    int hheaAscender = 0, hheaDescender = 0, lineGap = 0, advanceWidthMax = 0;
    int xAvgCharWidth = 0;
    int strikeSize = 0, strikePos = 0;
    int underlinePos = 0, underlineThickness = 0;
    bool symbol = false;
    bool hasOs2 = false;
};

} // namespace

struct FontService::State {
    // Family names compare without regard to ASCII letter case: style sheets write them in any case (and the CSS
    // reader lowers them). Keyed by the lower-cased name, holding the name as installed.
    std::map<u16, u16> installed;
    const u16* Installed(u16v face) const
    {
        const auto it = installed.find(LowerAscii(face));
        return it == installed.end() ? nullptr : &it->second;
    }
    // The installed metric-compatible stand-in fontconfig declares for a name, or none; asked once a name.
    mutable std::map<u16, std::optional<u16>> standIns;
    const u16* StandIn(u16v face) const;
    std::map<std::uint8_t, std::uint8_t> realized;
    struct Hash {
        std::size_t operator()(const LogFont& d) const
        {
            std::size_t h = std::hash<u16>()(d.Face);
            for (int v : {d.Height, d.Weight, int(d.Italic) | int(d.Underline) << 1 | int(d.StrikeOut) << 2, int(d.CharSet)})
                h = h * 1000003u ^ static_cast<std::size_t>(v);
            return h;
        }
    };
    std::unordered_map<LogFont, FontRef, Hash> fonts;
    // The primary face's tables by family, boldness and slant: the same for every size.
    std::map<std::tuple<u16, bool, bool>, FaceTables> tables;
};

// fontconfig's configuration adds, to a family a page asks for, the families it accepts in its place: those of
// the same metrics it binds as strongly as the name itself ("same" aliases: Arial -> Liberation Sans), the rest
// (the generic family's faces) weakly. The first strongly bound family that is installed stands in.
const u16* FontService::State::StandIn(u16v face) const
{
    const u16 key = LowerAscii(face);
    auto [it, fresh] = standIns.try_emplace(key);
    if (fresh && !face.empty()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(ToQ(face).toUtf8().constData()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcValue value;
        FcValueBinding binding;
        for (int i = 1; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
            if (binding != FcValueBindingStrong || value.type != FcTypeString)
                continue;
            if (const u16* installedFace = Installed(FromQ(QString::fromUtf8(reinterpret_cast<const char*>(value.u.s))))) {
                it->second = *installedFace;
                break;
            }
        }
        FcPatternDestroy(pattern);
    }
    return it->second ? &*it->second : nullptr;
}

FontService::FontService() : s_(std::make_unique<State>())
{
    for (const QString& family : QFontDatabase::families())
        s_->installed.emplace(LowerAscii(FromQ(family)), FromQ(family));
}

FontService::~FontService() = default;

FontService& FontService::Instance()
{
    static FontService service;
    return service;
}

std::span<const FaceAlias> FontService::Aliases()
{
    return AliasTable;
}

std::span<const u16v> FontService::FallbackFaces()
{
    return FallbackTable;
}

namespace {

const FaceAlias* CjkAlias(u16v face)
{
    for (const FaceAlias& a : AliasTable)
        if (SameTextAscii(a.Name, face))
            return &a;
    return nullptr;
}

} // namespace

bool FontService::IsInstalled(u16v face) const
{
    if (s_->Installed(face) || s_->StandIn(face))
        return true;
    const FaceAlias* cjk = CjkAlias(face);
    return cjk && s_->Installed(cjk->Installed);
}

u16 FontService::FamilyFor(u16v face, std::uint8_t charset) const
{
    if (!face.empty()) {
        if (const u16* installed = s_->Installed(face))
            return *installed;
        if (const u16* standIn = s_->StandIn(face))
            return *standIn;
        if (const FaceAlias* cjk = CjkAlias(face))
            if (const u16* installed = s_->Installed(cjk->Installed))
                return *installed;
    }
    return u16(IsCjkCharset(charset) ? CjkFace : DefaultFace);
}

u16 FontService::GenericFamily(u16v generic) const
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(ToQ(generic).toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    u16 family;
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        if (const u16* installed = s_->Installed(FromQ(QString::fromUtf8(reinterpret_cast<const char*>(name)))))
            family = *installed;
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family.empty() ? u16(DefaultFace) : family;
}

std::uint8_t FontService::RealizedCharset(std::uint8_t charset)
{
    auto it = s_->realized.find(charset);
    if (it != s_->realized.end())
        return it->second;
    LogFont probe;
    probe.Height = -16;
    probe.CharSet = charset;
    std::uint8_t result = GetFont(probe)->Metrics().CharSet;
    s_->realized.emplace(charset, result);
    return result;
}

namespace {

FaceTables ReadTables(const QRawFont& raw)
{
    FaceTables t;
    QByteArray head = raw.fontTable("head");
    if (U16At(head, 18) > 0)
        t.unitsPerEm = U16At(head, 18);
    QByteArray os2 = raw.fontTable("OS/2");
    QByteArray hhea = raw.fontTable("hhea");
    QByteArray post = raw.fontTable("post");
    t.hasOs2 = os2.size() >= 78;
    t.xAvgCharWidth = S16At(os2, 2);
    t.strikeSize = S16At(os2, 26);
    t.strikePos = S16At(os2, 28);
    t.winAscent = U16At(os2, 74);
    t.winDescent = U16At(os2, 76);
    t.hheaAscender = S16At(hhea, 4);
    t.hheaDescender = S16At(hhea, 6);
    t.lineGap = S16At(hhea, 8);
    t.advanceWidthMax = U16At(hhea, 10);
    t.underlinePos = S16At(post, 8);
    t.underlineThickness = S16At(post, 10);
    t.symbol = HasSymbolCmap(raw.fontTable("cmap"));
    if (!t.hasOs2) {
        // No OS/2 table: the horizontal header's extents stand in for the Windows ones.
        t.winAscent = t.hheaAscender;
        t.winDescent = -t.hheaDescender;
    }
    return t;
}

// The horizontal header's widest advance, in pixels at this em size.
int ScaledMaxAdvance(const QRawFont& raw, int em)
{
    int unitsPerEm = U16At(raw.fontTable("head"), 18);
    return Scale(U16At(raw.fontTable("hhea"), 10), em, unitsPerEm > 0 ? unitsPerEm : 2048);
}

TextMetrics ComputeMetrics(const FaceTables& t, int em, std::uint8_t requestedCharset)
{
    TextMetrics tm;
    int U = t.unitsPerEm;
    tm.Ascent = Scale(t.winAscent, em, U);
    tm.Descent = Scale(t.winDescent, em, U);
    tm.Height = tm.Ascent + tm.Descent;
    tm.InternalLeading = tm.Height - em;
    int hheaExtent = t.hheaAscender - t.hheaDescender;
    int gap = t.lineGap - ((t.winAscent + t.winDescent) - hheaExtent);
    tm.ExternalLeading = Scale(std::max(0, gap), em, U);
    tm.AveCharWidth = Scale(t.xAvgCharWidth, em, U);
    tm.MaxCharWidth = Scale(t.advanceWidthMax, em, U);
    tm.CharSet = t.symbol ? SymbolCharset : requestedCharset;
    tm.UnderlineOffset = std::max(0, Scale(-t.underlinePos, em, U));
    tm.UnderlineThickness = std::max(1, Scale(t.underlineThickness, em, U));
    tm.StrikeOutThickness = std::max(1, Scale(t.strikeSize > 0 ? t.strikeSize : t.underlineThickness, em, U));
    int strikePos = t.strikePos > 0 ? t.strikePos : t.winAscent / 3;
    tm.StrikeOutOffset = std::max(1, Scale(strikePos, em, U));
    return tm;
}

} // namespace

FontRef FontService::GetFont(const LogFont& desc)
{
    if (auto it = s_->fonts.find(desc); it != s_->fonts.end())
        return it->second;

    u16 family = FamilyFor(desc.Face, desc.CharSet);
    auto impl = std::make_unique<Font::Impl>();

    // The em size first needs the primary face's tables when the height is a cell height.
    auto [known, fresh] = s_->tables.try_emplace({family, desc.Bold(), desc.Italic});
    if (fresh)
        known->second = ReadTables(QRawFont::fromFont(MakeQFont(ToQ(family), 64, desc, Hinting::Full)));
    const FaceTables& tables = known->second;
    int em = 16;
    if (desc.Height < 0)
        em = -desc.Height;
    else if (desc.Height > 0)
        em = MulDiv(desc.Height, tables.unitsPerEm, std::max(1, tables.winAscent + tables.winDescent));
    em = std::max(1, em);

    // Measured and drawn as the desktop hints the face; the faces that stand in for missing characters follow it.
    const Hinting hinting = DesktopHinting(ToQ(family), em, desc);
    impl->fractional = hinting != Hinting::Full;
    QFont qf = MakeQFont(ToQ(family), em, desc, hinting);
    impl->faces.push_back(QRawFont::fromFont(qf));
    for (u16v fallback : FallbackTable)
        if (fallback != family && s_->Installed(fallback))
            impl->faces.push_back(QRawFont::fromFont(MakeQFont(ToQ(fallback), em, desc, hinting)));
    qf.setUnderline(desc.Underline);
    qf.setStrikeOut(desc.StrikeOut);
    qf.setStyleStrategy(QFont::PreferDefault);
    impl->qfont = qf;

    auto font = std::shared_ptr<Font>(new Font(desc, std::move(impl)));
    font->family_ = family;
    font->fractional_ = font->d_->fractional;
    font->tm_ = ComputeMetrics(tables, em, desc.CharSet);

    // The layout's "everything fits" shortcut relies on no advance exceeding the maximum width. Linked faces have
    // their own, often wider, glyphs: each face's own maximum counts. Hinting can push an advance a pixel past the
    // scaled table value, and a fractional advance counts rounded up (a run of them must not outgrow as many
    // maximum widths): a pixel more than every face's table says. Measuring the characters text is mostly made
    // of instead cost most of making a font, for every size a page asks for.
    int maxAdvance = font->tm_.MaxCharWidth;
    for (int face = 1; face < font->FaceCount(); ++face)
        maxAdvance = std::max(maxAdvance, ScaledMaxAdvance(font->RawFace(face), em));
    font->tm_.MaxCharWidth = maxAdvance + 1;

    s_->fonts.emplace(desc, font);
    return font;
}

FontRef FontService::MakeUniformFont(const LogFont& desc, int advance, const TextMetrics& metrics)
{
    const FontRef& real = GetFont(desc);
    auto impl = std::make_unique<Font::Impl>();
    impl->faces = real->d_->faces;
    impl->qfont = real->d_->qfont;
    impl->uniformAdvance = std::max(0, advance);
    auto font = std::shared_ptr<Font>(new Font(desc, std::move(impl)));
    font->family_ = real->family_;
    font->tm_ = metrics;
    font->tm_.MaxCharWidth = std::max(metrics.MaxCharWidth, advance);
    return font;
}

} // namespace lantern::platform
