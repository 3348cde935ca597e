// Computed sets shared between elements the cascade cannot tell apart: who shares, and that what one element's set
// holds after its push, or what changed around it, never reaches another's.
#include "CssTestSupport.h"

#include <gtest/gtest.h>

using namespace lantern;
using namespace lantern::test;

namespace {

class StyleShare : public ::testing::Test {
protected:
    // A page's stack with `css` over the default sheet, under an html and a body element.
    TElementPath& Page(u16v css)
    {
        List = std::make_unique<THtmlStyleList>(false);
        BuildDefaults(*List);
        ParseSheet(*List, css);
        Path = std::make_unique<TElementPath>(*List);
        Path->Push(u"html");
        Path->Push(u"body");
        return *Path;
    }
    THtmlPropStack& Stack() { return Path->Stack; }
    void Pop() { Stack().PopLast(); }

    static Color ColorCell(const TProperties& set) { return set.Props[piColor].AsColor(); }

    std::unique_ptr<THtmlStyleList> List;
    std::unique_ptr<TElementPath> Path;
};

TEST_F(StyleShare, SiblingsAndCousinsAlikeShareOthersDoNot)
{
    TElementPath& page = Page(u"p { color: red } .x { color: blue } #named { color: green } div b { color: red } "
                              u"div[dir=rtl] b { color: blue }");
    auto idOf = [&](u16v compound) {
        const std::uint64_t id = page.Push(compound).ShareId;
        Pop();
        return id;
    };
    const std::uint64_t p = idOf(u"p");
    EXPECT_EQ(idOf(u"p"), p) << "a sibling alike";
    EXPECT_NE(idOf(u"p.x"), p) << "a class";
    EXPECT_NE(idOf(u"p#named"), p) << "an id a rule names";
    EXPECT_EQ(idOf(u"p#unnamed"), p) << "an id no rule names";
    EXPECT_EQ(Stack().PushElement(u"p", u"", nullptr, u"", u"", u"unnamed").PropID, u"unnamed")
        << "the element keeps its own id";
    Pop();
    EXPECT_EQ(idOf(u"p[lang=fr]"), p) << "an attribute no rule tests";
    EXPECT_NE(idOf(u"p[dir=rtl]"), p) << "an attribute a rule tests";
    EXPECT_NE(idOf(u"p[dir=rtl]"), idOf(u"p[dir=ltr]"));
    // Cousins: b under two alike divs.
    page.Push(u"div");
    const std::uint64_t b = idOf(u"b");
    Pop();
    page.Push(u"div");
    EXPECT_EQ(idOf(u"b"), b);
    Pop();
    page.Push(u"span");
    EXPECT_NE(idOf(u"b"), b) << "another parent";
    Pop();
}

TEST_F(StyleShare, AStyleAttributeOrAPseudoElementSharesNothing)
{
    Page(u"p { color: red }");
    const std::uint64_t p = Stack().PushElement(u"p", u"", nullptr, u"", u"", u"").ShareId;
    Pop();
    auto style = std::make_unique<TProperties>(false);
    style->SetPropByName(u"color", u"blue");
    TProperties& styled = Stack().PushElement(u"p", u"", std::move(style), u"", u"", u"");
    EXPECT_NE(styled.ShareId, p);
    EXPECT_EQ(ColorCell(styled), ColorOf(u"blue"));
    Pop();
    EXPECT_EQ(ColorCell(Stack().PushElement(u"p", u"", nullptr, u"", u"", u"")), ColorOf(u"red"))
        << "the styled sibling left nothing behind";
    Pop();
    EXPECT_NE(Stack().PushElement(u"p", u"", nullptr, u"", u"before", u"").ShareId, p);
    Pop();
}

// What the builder writes into a set after pushing it stays there; a child of a set so changed is computed over
// it afresh, and a sibling alike is not.
TEST_F(StyleShare, AChangeAfterThePushStaysWithItsElement)
{
    Page(u"p { color: #000080 } b { color: red }");
    TProperties& first = Stack().PushElement(u"p", u"", nullptr, u"", u"", u"");
    const std::uint64_t firstId = first.ShareId;
    first.SetFromAttribute(piTextAlign, PropValue(u"center"));
    TProperties& inFirst = Stack().PushElement(u"b", u"", nullptr, u"", u"", u"");
    EXPECT_EQ(inFirst.Props[piTextAlign], PropValue(u"center")) << "a child of the changed set";
    Pop();
    Pop();
    TProperties& second = Stack().PushElement(u"p", u"", nullptr, u"", u"", u"");
    EXPECT_NE(second.Props[piTextAlign], PropValue(u"center"));
    EXPECT_EQ(second.ShareId, firstId) << "the sibling shares what was computed";
    TProperties& inSecond = Stack().PushElement(u"b", u"", nullptr, u"", u"", u"");
    EXPECT_NE(inSecond.Props[piTextAlign], PropValue(u"center"));
    EXPECT_EQ(ColorCell(inSecond), ColorOf(u"red"));
    Pop();
    Pop();
}

TEST_F(StyleShare, RulesAddedLaterReachTheElementsAfterThem)
{
    Page(u"p { color: red }");
    EXPECT_EQ(ColorCell(Stack().PushElement(u"p", u"", nullptr, u"", u"", u"")), ColorOf(u"red"));
    Pop();
    ParseSheet(*List, u"p { color: blue }", false); // a style element in the body
    EXPECT_EQ(ColorCell(Stack().PushElement(u"p", u"", nullptr, u"", u"", u"")), ColorOf(u"blue"));
    Pop();
}

TEST_F(StyleShare, AnElementClosedOutOfOrderLeavesNothingToShare)
{
    // "div.x b" applies to a b whose div is open; closed out of order, the i above it hangs from body.
    Page(u"div.x i b { color: red }");
    Stack().PushElement(u"div", u"x", nullptr, u"", u"", u"");
    Stack().PushElement(u"i", u"", nullptr, u"", u"", u"");
    EXPECT_EQ(ColorCell(Stack().PushElement(u"b", u"", nullptr, u"", u"", u"")), ColorOf(u"red"));
    Pop();
    Stack().PopElement(u"div");
    EXPECT_EQ(ColorCell(Stack().PushElement(u"b", u"", nullptr, u"", u"", u"")), Color(0));
}

// A page whose elements never meet their like stops keeping sets after a trial; its pictures do not change.
TEST_F(StyleShare, APageThatSharesNothingStopsTrying)
{
    Page(u"span { color: red } p { color: blue }");
    for (int i = 0; i < 600; ++i)
        Stack().PushElement(u"span", u"", nullptr, u"", u"", u""); // each over another parent
    for (int i = 0; i < 600; ++i)
        Pop();
    const std::uint64_t first = Stack().PushElement(u"p", u"", nullptr, u"", u"", u"").ShareId;
    Pop();
    TProperties& second = Stack().PushElement(u"p", u"", nullptr, u"", u"", u"");
    EXPECT_NE(second.ShareId, first);
    EXPECT_EQ(ColorCell(second), ColorOf(u"blue"));
    Pop();
}

// Link state fonts come with the shared set: with sharing on and off, every link's four states are the same.
TEST_F(StyleShare, LinkStateFontsAreTheSameSharedOrNot)
{
    const char16_t* css = u"a { color: green } a:visited { color: purple } a:hover { color: red; "
                          u"font-weight: bold } .nav a:hover { color: blue } a.big { font-size: 20pt }";
    const std::vector<std::vector<const char16_t*>> paths = {
        {u"p", u"a:link"}, {u"p", u"a:link"}, {u"div.nav", u"a:link"}, {u"div.nav", u"a.big:link"},
        {u"p", u"a.big:link"}, {u"div.nav", u"a:link"}};
    std::vector<TFontInfoArray> shared, alone;
    for (bool share : {true, false}) {
        TElementPath& page = Page(css);
        Stack().ShareStyles = share;
        for (const auto& path : paths) {
            for (const char16_t* compound : path)
                page.Push(compound);
            ASSERT_TRUE(Stack().TopProperties().LinkFonts);
            (share ? shared : alone).push_back(*Stack().TopProperties().LinkFonts);
            for (std::size_t i = 0; i < path.size(); ++i)
                Pop();
        }
    }
    ASSERT_EQ(shared.size(), alone.size());
    for (std::size_t i = 0; i < shared.size(); ++i)
        EXPECT_TRUE(shared[i] == alone[i]) << "link " << i;
    EXPECT_EQ(shared[2][lsHover].FontColor, ColorOf(u"blue"));
    EXPECT_EQ(shared[1][lsHover].FontColor, ColorOf(u"red"));
}

// A link's state fonts are one table shared by the sets inside the link and the links alike: what a rule, a hint
// or a charset writes into one set's table stays with that set.
TEST_F(StyleShare, LinkFontsWrittenAfterSharingStayWithTheirSet)
{
    TElementPath& page = Page(u"a { color: green } b { font-weight: bold }");
    const auto stateColor = [](const TProperties& set, LinkState state) { return (*set.LinkFonts)[state].FontColor; };
    page.Push(u"p");
    TProperties& first = page.Push(u"a:link");
    TProperties& inFirst = page.Push(u"i");
    ASSERT_TRUE(first.LinkFonts && inFirst.LinkFonts);
    inFirst.SetFromAttribute(piColor, PropValue(ColorOf(u"red"))); // a FONT COLOR inside the link
    EXPECT_EQ(stateColor(inFirst, lsLink), ColorOf(u"red"));
    EXPECT_EQ(stateColor(first, lsLink), ColorOf(u"green")) << "the link under it";
    TProperties& bold = page.Push(u"b");
    EXPECT_TRUE((*bold.LinkFonts)[lsHover].Style & FontBold);
    EXPECT_FALSE((*inFirst.LinkFonts)[lsHover].Style & FontBold) << "the set it inherited from";
    bold.SetCharset(238);
    EXPECT_NE((*inFirst.LinkFonts)[lsLink].Charset, (*bold.LinkFonts)[lsLink].Charset);
    Pop();
    Pop();
    first.SetFromAttribute(piFontFamily, PropValue(u"Courier New"));
    const std::uint64_t firstId = first.ShareId;
    Pop();
    TProperties& second = page.Push(u"a:link");
    EXPECT_EQ(second.ShareId, firstId) << "the link alike shares what was computed";
    EXPECT_EQ(stateColor(second, lsLink), ColorOf(u"green"));
    EXPECT_NE((*second.LinkFonts)[lsLink].Face, u"Courier New");
    Pop();
}

} // namespace
