// Fuzz target for the CSS reader and the cascade over what it stored. The first byte picks the route: a
// style element or an external sheet, quirks mode, a base location for urls, the lookup filters, and whether
// @import rules find a sheet (the input itself again, under every url, so imports nest as deep as they may);
// the second byte sets the view's width for media queries. The rest is the sheet, read as UTF-8. Afterwards a
// few elements are styled so that every stored key is split and matched, one of them a link whose style
// attribute is the same text, closed around out of order so its states are built again, and several with
// attributes for attribute selectors to test.
#include "markup/Attributes.h"
#include "markup/Buffer.h"
#include "markup/Errors.h"
#include "style/CssParser.h"
#include "style/StyleList.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

using namespace lantern;

namespace {

void StyleSomeElements(THtmlStyleList& list, bool quirks, u16v styleAttribute)
{
    THtmlPropStack stack;
    stack.Cascade = &list;
    stack.Quirks = quirks;
    auto root = std::make_unique<TProperties>(&stack, quirks);
    root->CopyAsDefault(*list.DefProp);
    stack.Add(std::move(root));
    TAttributeList attributes;
    attributes.Add(std::make_unique<TAttribute>(symHref, 0, u"HREF", u"http://x/y.html", 0));
    attributes.Add(std::make_unique<TAttribute>(symOtherAttribute, 0, u"LANG", u"en-US", 0));
    attributes.Add(std::make_unique<TAttribute>(symTitle, 0, u"TITLE", u"a b c", 0));
    stack.PushElement(u"html", u"", nullptr, u"", u"", u"", &attributes);
    stack.PushElement(u"body", u"", nullptr, u"", u"", u"");
    stack.PushElement(u"div", u"a.b", nullptr, u"t", u"", u"main", &attributes);
    stack.PushElement(u"ul", u"", nullptr, u"", u"", u"");
    stack.PushElement(u"li", u"x", nullptr, u"", u"hover", u"");
    stack.PushElement(u"p", u"a", nullptr, u"", u"visited", u"i");
    stack.PopElement(u"ul"); // out of order: the sets above are inherited again
    auto style = std::make_unique<TProperties>(quirks);
    try {
        ParseStyleAttribute(styleAttribute, *style);
    } catch (const EParseError&) {
    }
    stack.PushElement(u"b", u"", nullptr, u"", u"", u"");
    stack.PushElement(u"a", u"x", std::move(style), u"", u"link", u"", &attributes);
    stack.PushElement(u"i", u"", nullptr, u"", u"", u"");
    stack.PopElement(u"b"); // the link's states are rebuilt, reading its style attribute
}

} // namespace

// Link states describe their fonts, which asks the platform's font database: that needs an application.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    const bool external = mode & 1, quirks = mode & 2;
    const u16 base = (mode & 4) ? u16(u"http://h/a/b/") : (mode & 8) ? u16(u"/help/css/") : u16();
    const int viewWidth = size > 1 ? data[1] * 8 : 800;
    const std::size_t skip = std::min<std::size_t>(size, 2);
    std::vector<std::uint8_t> bytes(data + skip, data + size);
    const u16 text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data + skip), size - skip));

    THtmlStyleList list(quirks);
    list.BuildDefaultSheet(u"Times New Roman", u"Courier New", 10, 15, 1, true, 0xFF, 0x800080, 0xFF0000, 0, 12.0);
    list.UseIndex = (mode & 16) == 0;
    list.View = TMediaView{viewWidth, 600, (mode & 64) != 0};
    // The builder's finder reads each file once a page; this one gives out 32 sheets in all, so that a sheet
    // importing itself twice stays linear here too.
    TSheetImporter importer;
    int imports = 0;
    if (mode & 32)
        importer = [&bytes, &imports](u16v, u16v base) -> std::optional<TImportedSheet> {
            if (++imports > 32)
                return std::nullopt;
            return TImportedSheet{TBuffer::CreateFromBytes(bytes, u"imported.css"), u16(base) + u"i/"};
        };
    auto buffer = TBuffer::CreateFromBytes(bytes, u"fuzz.css");
    char16_t ch = u'>';
    try {
        ParseStyleSheet(list, ch, *buffer, quirks, external, base, nullptr, importer);
    } catch (const EParseError&) {
    }
    StyleSomeElements(list, quirks, text);
    return 0;
}
