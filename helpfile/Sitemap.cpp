#include "helpfile/Sitemap.h"

#include "markup/Buffer.h"
#include "markup/CodePages.h"
#include "markup/Entities.h"
#include "markup/Errors.h"
#include "markup/Tokenizer.h"

namespace lantern {

namespace {

constexpr int Windows1252 = 1252;

// The code page a META declares, read as a page's META is read; 0 for none or the user's own.
int CodePageOfMeta(const TAttributeList& Attributes)
{
    u16 httpEquiv = Attributes.ValueOf(symHttpEquiv);
    u16 content = Attributes.ValueOf(symContent);
    if (!Attributes.Find(symContent))
        if (const TAttribute* charset = Attributes.Find(symCharset)) {
            httpEquiv = u"content-type";
            content = charset->Value;
        }
    if (!SameTextAscii(Trim(httpEquiv), u"content-type"))
        return 0;
    const TBuffCharSetCodePageInfo* row = FindCharSetInfo(content);
    return row && row->CodePage != CP_ACP ? row->CodePage : 0;
}

// The charset declared before the first entry; the tags are ASCII in every code page a sitemap may be in.
int DeclaredCodePage(TBuffer& Buffer)
{
    THtmlTokenizer tokenizer(Buffer);
    tokenizer.ParseOnly = true;
    try {
        tokenizer.AdvanceChar();
        for (tokenizer.NextSymbol(); tokenizer.Sy() != symEndOfFile && tokenizer.Sy() != symObject;
             tokenizer.NextSymbol())
            if (tokenizer.Sy() == symMeta)
                if (const int codePage = CodePageOfMeta(tokenizer.Attributes()))
                    return codePage;
    } catch (const EParseError&) {
        // The text ends inside a comment: nothing more is declared.
    }
    return 0;
}

bool IsAsciiAlnum(std::uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Compilers that think in windows-1252 write the letters of another single-byte code page as the Latin-1 named
// references of their bytes ("&Agrave;" for the byte C0, which is "А" in windows-1251). Such references are put
// back as the bytes they stand for, which then decode in the sitemap's code page like the text around them.
std::vector<std::uint8_t> LatinReferencesAsBytes(std::span<const std::uint8_t> Bytes)
{
    constexpr std::size_t LongestName = 8;
    std::vector<std::uint8_t> out;
    out.reserve(Bytes.size());
    for (std::size_t i = 0; i < Bytes.size();) {
        if (Bytes[i] == '&') {
            std::size_t end = i + 1;
            while (end < Bytes.size() && end - i <= LongestName && IsAsciiAlnum(Bytes[end]))
                ++end;
            if (end < Bytes.size() && Bytes[end] == ';' && end > i + 1) {
                const char16_t value = FindEntity(FromAscii(std::string_view(
                    reinterpret_cast<const char*>(Bytes.data() + i + 1), end - i - 1)));
                if (value >= 0xA0 && value <= 0xFF) {
                    out.push_back(std::uint8_t(value));
                    i = end + 1;
                    continue;
                }
            }
        }
        out.push_back(Bytes[i++]);
    }
    return out;
}

bool IsSingleByte(int CodePage)
{
    return CodePage >= 0 && CodePage != CP_UTF8 && !CodePageTable(CodePage).DoubleByte;
}

// Builds the entry tree as the tags come. A list opened inside a list nests under the last entry of the
// enclosing one, wherever its </LI> stood; a list opened when none is open is the top level again, so entries
// each wrapped in a list of their own stay side by side.
class TSitemapBuilder {
public:
    explicit TSitemapBuilder(TSitemap& Map) : FMap(Map) {}

    void OpenList()
    {
        EndObject();
        if (FOpenLists++ == 0)
            return;
        const TList& enclosing = FLists.back();
        FLists.push_back({enclosing.Last >= 0 ? enclosing.Last : enclosing.Parent, -1});
    }

    void CloseList()
    {
        EndObject();
        if (FOpenLists == 0)
            return;
        if (--FOpenLists > 0)
            FLists.pop_back();
    }

    void BeginObject(const TAttributeList& Attributes)
    {
        EndObject();
        // An object of another type (the site properties) holds no entry; one without a type is taken as one.
        const TAttribute* type = Attributes.Find(symType);
        if (type && !SameTextAscii(Trim(type->Value), u"text/sitemap"))
            return;
        TList& list = FLists.back();
        const int parent = list.Parent;
        FOpen = list.Last = int(FMap.Entries.size());
        TSitemapEntry& entry = FMap.Entries.emplace_back();
        entry.Parent = parent;
        entry.Level = parent < 0 ? 0 : FMap.Entries[std::size_t(parent)].Level + 1;
    }

    void AddParam(const TAttributeList& Attributes)
    {
        if (FOpen < 0)
            return;
        u16 name = Trim(Attributes.ValueOf(symName));
        if (!name.empty())
            FMap.Entries[std::size_t(FOpen)].Params.push_back({std::move(name), Attributes.ValueOf(symValue)});
    }

    // An entry ends at </OBJECT>, or at the next tag that cannot be inside it when that was never written.
    void EndObject() { FOpen = -1; }

private:
    struct TList {
        int Parent; // the entry the list's entries are nested under
        int Last;   // the list's last entry so far
    };

    TSitemap& FMap;
    std::vector<TList> FLists{{-1, -1}};
    int FOpenLists = 0;
    int FOpen = -1; // the entry whose parameters are being read
};

} // namespace

u16v TSitemapEntry::Param(u16v Name) const
{
    for (const TSitemapParam& param : Params)
        if (SameTextAscii(param.Name, Name))
            return param.Value;
    return {};
}

int SitemapCodePage(std::span<const std::uint8_t> Bytes, const TSitemapLanguage& Language)
{
    const std::unique_ptr<TBuffer> probe = TBuffer::CreateFromStream(Bytes);
    if (probe->CodePageLocked())
        return probe->CodePage();
    const bool utf8 = HoldsWellFormedUtf8(Bytes);
    const int declared = DeclaredCodePage(*probe);
    if (declared != 0 && (declared != CP_UTF8 || utf8))
        return declared;
    if (utf8)
        return CP_UTF8;
    if (Language.LanguageCodePage != 0)
        return Language.LanguageCodePage;
    if (Language.FontCodePage != 0)
        return Language.FontCodePage;
    return Windows1252;
}

TSitemap ReadSitemap(std::span<const std::uint8_t> Bytes, const TSitemapLanguage& Language)
{
    TSitemap map;
    map.CodePage = SitemapCodePage(Bytes, Language);
    std::unique_ptr<TBuffer> buffer = IsSingleByte(map.CodePage)
                                          ? TBuffer::CreateFromBytes(LatinReferencesAsBytes(Bytes))
                                          : TBuffer::CreateFromStream(Bytes);
    if (!buffer->CodePageLocked()) {
        buffer->SetCharSet(FontCharSetOfCodePage(map.CodePage));
        buffer->SetCodePage(map.CodePage);
    }
    THtmlTokenizer tokenizer(*buffer);
    tokenizer.ParseOnly = true;
    TSitemapBuilder builder(map);
    try {
        tokenizer.AdvanceChar();
        for (tokenizer.NextSymbol(); tokenizer.Sy() != symEndOfFile; tokenizer.NextSymbol()) {
            switch (tokenizer.Sy()) {
            case symUl:
            case symOl:
                builder.OpenList();
                break;
            case symEndUl:
            case symEndOl:
                builder.CloseList();
                break;
            case symObject:
                builder.BeginObject(tokenizer.Attributes());
                break;
            case symParam:
                builder.AddParam(tokenizer.Attributes());
                break;
            case symLi:
            case symEndObject:
                builder.EndObject();
                break;
            default:
                break;
            }
        }
    } catch (const EParseError&) {
        // The text ends inside a comment: the entries before it stand.
    }
    return map;
}

} // namespace lantern
