#include "style/Fonts.h"

#include "common/WinMath.h"
#include "markup/CodePages.h"
#include "platform/Canvas.h"
#include "style/Lengths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace lantern {

namespace {

constexpr int DefaultCharsetValue = 1;
constexpr int SymbolCharsetValue = 2;

struct GenericFamily {
    u16v Name;
    u16v Face;
    bool Generic; // a generic family: when its face is missing, fontconfig's choice for it ends the list
};
// Helvetica, Times and Courier count as the Windows faces made to their metrics.
constexpr std::array<GenericFamily, 7> GenericFamilies = {{
    {u"serif", u"Times New Roman", true},
    {u"monospace", u"Courier New", true},
    {u"sans-serif", u"Arial", true},
    {u"cursive", u"Lucida Handwriting", true},
    {u"Helvetica", u"Arial", false},
    {u"Times", u"Times New Roman", false},
    {u"Courier", u"Courier New", false},
}};

platform::LogFont Describe(u16v face, int height, std::uint8_t style, int charset)
{
    platform::LogFont lf;
    lf.Face = u16(face);
    lf.Height = height;
    lf.Weight = (style & FontBold) ? platform::FwBold : platform::FwNormal;
    lf.Italic = style & FontItalic;
    lf.Underline = style & FontUnderline;
    lf.StrikeOut = style & FontStrikeOut;
    lf.CharSet = static_cast<std::uint8_t>(charset);
    return lf;
}

// Make the platform font and take its metrics. A face that turns out to be symbol-encoded keeps the symbol charset
// whatever was asked for.
void Realize(TMyFont& f)
{
    auto& service = platform::FontService::Instance();
    platform::FontRef font = service.GetFont(Describe(f.Name, f.Height, f.Style, DefaultCharsetValue));
    if (font->Metrics().CharSet == SymbolCharsetValue) f.Charset = SymbolCharsetValue;
    if (f.Charset != DefaultCharsetValue) font = service.GetFont(Describe(f.Name, f.Height, f.Style, f.Charset));
    const platform::TextMetrics& tm = font->Metrics();
    f.TextHeight = tm.Height;
    f.Descent = tm.Descent;
    f.ExternalLeading = tm.ExternalLeading;
    f.AveCharWidth = tm.AveCharWidth;
    f.MaxCharWidth = tm.MaxCharWidth;
    f.RealizedCharset = tm.CharSet;
    f.EmSize = tm.Height - tm.InternalLeading;
    f.ExSize = f.EmSize / 2;
    f.Handle = std::move(font);
}

} // namespace

TSharedName::TSharedName(u16v name)
{
    if (name.empty())
        return;
    struct THash {
        using is_transparent = void;
        std::size_t operator()(u16v key) const { return std::hash<u16v>{}(key); }
    };
    // A handful of face names per process; sets on any thread may name them.
    static std::mutex guard;
    static std::unordered_set<u16, THash, std::equal_to<>> names;
    const std::lock_guard lock(guard);
    auto found = names.find(name);
    if (found == names.end())
        found = names.emplace(name).first;
    name_ = &*found;
}

void TMyFont::SelectFontInto(platform::Canvas& canvas) const
{
    canvas.SelectFont(Handle);
    canvas.SetTextCharacterExtra(LetterSpacing);
}

struct TMyFontCache::Entry {
    u16 Face;
    struct Item {
        int RequestedCharset; // the lookup key: a symbol face changes the font's own charset
        std::unique_ptr<TMyFont> Font;
    };
    std::vector<Item> Fonts;
};

TMyFontCache::TMyFontCache() = default;
TMyFontCache::~TMyFontCache() = default;

TMyFontCache& TMyFontCache::Instance()
{
    static TMyFontCache cache;
    return cache;
}

const TMyFont& TMyFontCache::GetFont(u16v face, int height, std::uint8_t style, int charset)
{
    // Asked again for the same font with the face spelt the same: the sorted, case-blind search is not needed.
    Key.assign(face);
    Key += {char16_t(height & 0xffff), char16_t(unsigned(height) >> 16), char16_t(style), char16_t(charset & 0xffff),
            char16_t(unsigned(charset) >> 16)};
    if (auto known = Known.find(u16v(Key)); known != Known.end())
        return *known->second;
    const TMyFont& font = FindOrMake(face, height, style, charset);
    Known.emplace(Key, &font);
    return font;
}

const TMyFont& TMyFontCache::FindOrMake(u16v face, int height, std::uint8_t style, int charset)
{
    auto it = std::lower_bound(faces_.begin(), faces_.end(), face,
                               [](const std::unique_ptr<Entry>& e, u16v f) { return CompareTextAscii(e->Face, f) < 0; });
    if (it == faces_.end() || CompareTextAscii((*it)->Face, face) != 0) {
        auto e = std::make_unique<Entry>();
        e->Face = u16(face);
        it = faces_.insert(it, std::move(e));
    }
    for (const auto& item : (*it)->Fonts)
        if (item.Font->Height == height && item.Font->Style == style && item.RequestedCharset == charset)
            return *item.Font;
    auto f = std::make_unique<TMyFont>();
    f->Name = face;
    f->Height = height;
    f->Style = style;
    f->Charset = charset;
    Realize(*f);
    (*it)->Fonts.push_back({charset, std::move(f)});
    return *(*it)->Fonts.back().Font;
}

std::size_t TMyFontCache::FontCount() const
{
    std::size_t n = 0;
    for (const auto& e : faces_) n += e->Fonts.size();
    return n;
}

int FontHeightOfPoints(double points)
{
    // A size that is no number (an infinite parent size times 0%) asks for the platform's default height.
    if (std::isnan(points)) return 0;
    const double px = std::clamp(ScreenPixelsPerInch() * points / 72, -1e6, 1e6);
    return -static_cast<int>(RoundHalfEven(px));
}

int RealizedCharsetOf(int charset)
{
    static std::map<int, int> memo;
    if (charset == ISO8859_2_CHARSET) charset = EASTEUROPE_CHARSET;
    if (charset == EUCJP_CHARSET) charset = SHIFTJIS_CHARSET;
    auto [it, fresh] = memo.try_emplace(charset, 0);
    if (fresh)
        it->second = platform::FontService::Instance().RealizedCharset(static_cast<std::uint8_t>(charset));
    return it->second;
}

namespace {

u16 ResolveFamilyList(u16v list)
{
    // A family is used when a face of its name or a metric-compatible stand-in is installed; otherwise the next
    // one is tried.
    const auto& service = platform::FontService::Instance();
    while (true) {
        const auto comma = list.find(u',');
        u16 name = Trim(list.substr(0, comma));
        const GenericFamily* generic = nullptr;
        for (const auto& g : GenericFamilies)
            if (SameTextAscii(name, g.Name)) {
                generic = &g;
                name = u16(g.Face);
                break;
            }
        if (name.size() >= 2 && name.front() == name.back() && (name.front() == u'\'' || name.front() == u'"'))
            name = name.substr(1, name.size() - 2);
        if (!name.empty() && service.IsInstalled(name)) return name;
        if (generic && generic->Generic) return service.GenericFamily(generic->Name);
        if (comma == u16v::npos) return {};
        list.remove_prefix(comma + 1);
    }
}

} // namespace

const u16& ResolveFontFamily(u16v list)
{
    // A page names a handful of lists, and links and runs switch between them all the time: each is resolved
    // once (installed faces do not change). A page that names very many starts the table again.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(u16v key) const { return std::hash<u16v>{}(key); }
    };
    static std::unordered_map<u16, u16, Hash, std::equal_to<>> resolved;
    constexpr std::size_t MostLists = 1024;
    auto it = resolved.find(list);
    if (it == resolved.end()) {
        if (resolved.size() >= MostLists)
            resolved.clear();
        it = resolved.emplace(u16(list), ResolveFamilyList(list)).first;
    }
    return it->second;
}

} // namespace lantern
