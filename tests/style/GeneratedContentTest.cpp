// Reading `content`, `quotes` and the counter lists, and writing a counter in a list style.
#include "style/GeneratedContent.h"

#include <gtest/gtest.h>

namespace lantern {
namespace {

// The text of the string parts joined, the other parts as {kind:name}; "none" when no box is generated.
std::string Shown(u16v value)
{
    const auto parts = ParseContent(value);
    if (!parts)
        return "none";
    std::string out;
    for (const TContentPart& part : *parts)
        out += part.What == TContentPart::Kind::Text ? ToUtf8(part.Text)
                                                     : "{" + std::to_string(int(part.What)) + ":" + ToUtf8(part.Text) + "}";
    return out;
}

TEST(Content, ReadsStringsEscapesAndFunctions)
{
    struct Case {
        const char16_t* Value;
        const char* Shown;
    } cases[] = {
        {u"\"a\\41 b\"", "aAb"},                   // a hexadecimal escape eats one blank after it
        {u"'\\1F600'", "\xF0\x9F\x98\x80"},        // beyond the 16-bit range: a surrogate pair
        {u"\"x\\\"y\" 'z'", "x\"yz"},              // an escaped quote, then a second string
        {u"attr(Title) counter(n, upper-roman)", "{1:title}{6:n}"},
        {u"open-quote \"q\" close-quote", "{2:}q{3:}"},
        {u"url(i.png) \"after\"", "after"},        // a picture is passed over
        {u"\"\"", ""},                             // the clearfix's: a box with no text
        {u"none", "none"},
        {u"normal", "none"},
        {u"", "none"},
        {u"\"never closed", "none"},
        {u"counters(n)", "none"},                  // counters() needs its separator
        {u"bogus", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(c.Value), c.Shown) << ToUtf8(c.Value);
}

TEST(Content, CounterListsAndQuotes)
{
    using List = std::vector<std::pair<u16, int>>;
    EXPECT_EQ(ParseCounterList(u"a b 3 c -2", 0), (List{{u"a", 0}, {u"b", 3}, {u"c", -2}}));
    EXPECT_EQ(ParseCounterList(u"item +5", 1), (List{{u"item", 5}}));
    EXPECT_EQ(ParseCounterList(u"none", 1), List{});
    using Pairs = std::vector<std::pair<u16, u16>>;
    EXPECT_EQ(ParseQuotes(PropValue(u"'<' '>' \"[\" \"]\"")), (Pairs{{u"<", u">"}, {u"[", u"]"}}));
    EXPECT_EQ(ParseQuotes(PropValue(u"none")), Pairs{});
    EXPECT_EQ(ParseQuotes(PropValue()).size(), 2u) << "typographic quotes when nothing is given";
}

TEST(Content, CounterTextInEachStyle)
{
    EXPECT_EQ(CounterText(1994, ListStyleType::UpperRoman), u"MCMXCIV");
    EXPECT_EQ(CounterText(4, ListStyleType::LowerRoman), u"iv");
    EXPECT_EQ(CounterText(28, ListStyleType::UpperAlpha), u"AB");
    EXPECT_EQ(CounterText(26, ListStyleType::LowerAlpha), u"z");
    EXPECT_EQ(CounterText(0, ListStyleType::LowerAlpha), u"0") << "no letter for 0";
    EXPECT_EQ(CounterText(-3, ListStyleType::Decimal), u"-3");
    EXPECT_EQ(CounterText(7, ListStyleType::None), u"");
}

} // namespace
} // namespace lantern
