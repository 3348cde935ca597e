// The contents and the keyword index as the side pane and lantern-chm use them, read from the sources of the
// navigation fixture (tests/data/helpfile/nav), whose pages are there to be found.
#include "helpfile/Contents.h"
#include "helpfile/HelpFile.h"
#include "helpfile/KeywordIndex.h"

#include <QFile>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lantern;

namespace {

// The trailing slash matters: Relative cuts exactly this many characters off a resolved path, so a
// page at the top comes out as "intro.htm" with no leading slash.
const QString NavFolder = QStringLiteral(LANTERN_TEST_DATA "/helpfile/nav/");

// Views the characters as bytes without copying, so the view lives only as long as Text's storage;
// every caller here passes a literal or a local string that outlives the ReadSitemap call made in
// the same expression.
std::span<const std::uint8_t> Bytes(std::string_view Text)
{
    return {reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size()};
}

// Gives a target as its folder-relative path followed by its anchor, or "-" when nothing was
// resolved; e.g. NavFolder + "guide/setup.htm" with anchor "#install" becomes
// "guide/setup.htm#install". It assumes File begins with NavFolder, and substr throws
// std::out_of_range if File is shorter than the folder.
std::string Relative(const std::optional<TTopicLocation>& Target)
{
    if (!Target)
        return "-";
    const u16 folder = NavFolder.toStdU16String();
    return ToUtf8(u16v(Target->File).substr(folder.size())) + ToUtf8(Target->Anchor);
}

// Returns the index of the first entry whose Name equals Name exactly; with no such entry it
// records a non-fatal failure and returns -1, so the test goes on and still reports later
// mismatches.
int Named(const TContents& Contents, std::u16string_view Name)
{
    for (std::size_t i = 0; i < Contents.Entries().size(); ++i)
        if (Contents.Entries()[i].Name == Name)
            return int(i);
    ADD_FAILURE() << "no entry " << ToUtf8(Name);
    return -1;
}

// -1 is the "no entry" result of Named and of the lookups under test; it prints as "-", the same
// mark Relative uses for no target, so expected values can be written as plain names.
std::string NameOf(const TContents& Contents, int Entry)
{
    return Entry < 0 ? "-" : ToUtf8(Contents[Entry].Name);
}

// Each test gets its own resolver and its own load of the navigation fixture; members are built in
// declaration order, so Resolver exists before Help is loaded.
class NavFixture : public ::testing::Test {
protected:
    TTopicResolver Resolver{NavFolder.toStdU16String(), u"nav.chm"};
    THelpFile Help = THelpFile::Load(NavFolder, QStringLiteral("nav.chm"));
};

} // namespace

TEST_F(NavFixture, ContentsInOrderWithTheirPages)
{
    // The fixture has its own contents file, so the entries below come from it rather than from a
    // list of its pages, which would set ContentsListed (see
    // AHelpFileWithoutContentsGetsItsPagesListed).
    ASSERT_FALSE(Help.ContentsListed);
    std::string tree;
    // Two spaces per level plus the name and the resolved page turn the whole tree into one
    // string, so order, depth and targets are checked in a single comparison.
    for (const TContentsEntry& entry : Help.Contents.Entries())
        tree += std::string(std::size_t(entry.Level) * 2, ' ') + ToUtf8(entry.Name) + " " + Relative(entry.Target) + "\n";
    // Guide prints "-" because it is a book without a page, and Gone because its page does not
    // exist in the folder; both keep their places in the tree.
    EXPECT_EQ(tree, "Introduction intro.htm\n"
                    "Überblick overview.htm\n"
                    "Guide -\n"
                    "  Setup guide/setup.htm\n"
                    "    Installing guide/setup.htm#install\n"
                    "    Configuring guide/setup.htm#config\n"
                    "  Usage guide/usage.htm\n"
                    "Reference ref/commands.htm\n"
                    "  Commands ref/commands.htm\n"
                    "  Options ref/options.htm\n"
                    "  Gone -\n");
    const TContents& contents = Help.Contents;
    // Local keeps the page as written in the sitemap even though Target is empty.
    EXPECT_EQ(contents[Named(contents, u"Gone")].Local, u"ref/gone.htm") << "a missing page stays in the tree";
    // Counting from zero, Guide's subtree fills 2 to 6 (Guide, Setup, Installing, Configuring,
    // Usage), so Reference is 7; deeper entries are not listed.
    EXPECT_EQ(contents.TopLevel(), (std::vector<int>{0, 1, 2, 7}));
    // Row is the position among siblings: under Reference, Commands is 0 and Options is 1.
    EXPECT_EQ(contents[Named(contents, u"Options")].Row, 1);
    // Setup's children are Installing and Configuring; Usage is Setup's sibling, not its child.
    EXPECT_EQ(contents[Named(contents, u"Setup")].Children.size(), 2u);
}

TEST_F(NavFixture, TheEntryOfThePageOnShow)
{
    const TContents& contents = Help.Contents;
    // Pages are given as full paths under the folder, as the viewer has them once a page is shown.
    const u16 setup = (NavFolder + QStringLiteral("guide/setup.htm")).toStdU16String();
    const u16 commands = (NavFolder + QStringLiteral("ref/commands.htm")).toStdU16String();
    const u16 options = (NavFolder + QStringLiteral("ref/options.htm")).toStdU16String();
    struct Case {
        u16 File;
        const char16_t* Anchor;
        const char* Entry;
    };
    // Reference wins for ref/commands.htm because it comes before Commands in tree order and both
    // open that page without an anchor.
    const Case cases[] = {
        {setup, u"#config", "Configuring"},
        {setup, u"#CONFIG", "Configuring"}, // anchors ignore ASCII case, as ids do
        {setup, u"", "Setup"},
        {setup, u"#nowhere", "Setup"},       // no entry for that anchor: the page's
        {commands, u"", "Reference"},       // the first of two entries for one page
        {options, u"#cmdline", "Options"},
        {(NavFolder + QStringLiteral("ref/missing.htm")).toStdU16String(), u"", "-"},
        {(NavFolder + QStringLiteral("Guide/Setup.htm")).toStdU16String(), u"", "-"}, // only the file as unpacked
    };
    // On failure the file and anchor are printed, since several cases share a file.
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(contents, contents.EntryOfPage(c.File, c.Anchor)), c.Entry)
            << ToUtf8(c.File) << ToUtf8(c.Anchor);

    // Only the anchors of a page that has none of its own: the first entry that opens it.
    TTopicResolver resolver(NavFolder.toStdU16String());
    const TContents anchored = TContents::FromSitemap(
        ReadSitemap(Bytes("<UL><LI><OBJECT type=text/sitemap><param name=Name value=A><param name=Local "
                          "value=\"guide/setup.htm#install\"></OBJECT><LI><OBJECT type=text/sitemap><param name=Name "
                          "value=B><param name=Local value=\"guide/setup.htm#config\"></OBJECT></UL>"),
                    {}),
        resolver);
    EXPECT_EQ(NameOf(anchored, anchored.EntryOfPage(setup, u"")), "A");
    EXPECT_EQ(NameOf(anchored, anchored.EntryOfPage(setup, u"#config")), "B");
}

TEST_F(NavFixture, WhatOpensAndWhatComesNext)
{
    const TContents& contents = Help.Contents;
    // Guide has no page, so opening it falls through to its first child, Setup.
    EXPECT_EQ(NameOf(contents, contents.EntryToOpen(Named(contents, u"Guide"))), "Setup") << "a book without a page";
    // Reference has a page of its own, so it opens itself even though it has children.
    EXPECT_EQ(NameOf(contents, contents.EntryToOpen(Named(contents, u"Reference"))), "Reference");
    // Gone is a leaf whose page is missing, so there is nothing to open and the result is -1.
    EXPECT_EQ(NameOf(contents, contents.EntryToOpen(Named(contents, u"Gone"))), "-");

    // Front to back, each step to another place: Commands opens what Reference opened.
    std::vector<std::string> forward;
    // NextTopic(-1) starts from the front and -1 ends the walk. Guide is passed over because
    // opening it lands on Setup, which comes next anyway; Commands because it opens
    // ref/commands.htm like Reference just before it; Gone because it opens nothing.
    for (int e = contents.NextTopic(-1); e >= 0; e = contents.NextTopic(e))
        forward.push_back(NameOf(contents, e));
    EXPECT_EQ(forward, (std::vector<std::string>{"Introduction", "Überblick", "Setup", "Installing", "Configuring",
                                                  "Usage", "Reference", "Options"}));
    std::vector<std::string> backward;
    // Backward from Options the first step is Commands, and Reference is then skipped as the same
    // page; likewise Guide is skipped after Setup, since it opens Setup too.
    for (int e = contents.PreviousTopic(Named(contents, u"Options")); e >= 0; e = contents.PreviousTopic(e))
        backward.push_back(NameOf(contents, e));
    EXPECT_EQ(backward, (std::vector<std::string>{"Commands", "Usage", "Configuring", "Installing", "Setup",
                                                   "Überblick", "Introduction"}));
    // -1 has nothing before it: the walk does not wrap round to the last entry.
    EXPECT_EQ(contents.PreviousTopic(-1), -1);
}

TEST(Contents, EntriesThatStandForNothingLeaveTheirEntriesInTheirPlace)
{
    TTopicResolver resolver(NavFolder.toStdU16String());
    // Wraps parameter markup in one list item holding a sitemap object, the shape every entry
    // below takes.
    const auto object = [](const char* Params) { return std::string("<LI><OBJECT type=text/sitemap>") + Params + "</OBJECT>"; };
    // In order: a Merge entry with A nested under it, an entry with a page and an image number but
    // no name, an object with no parameters, and a book with only an image number that holds B.
    const std::string text = "<UL>" + object("<param name=Merge value=\"other.chm::/toc.hhc\">") + "<UL>" +
                             object("<param name=Name value=A><param name=Local value=intro.htm>") + "</UL>" +
                             object("<param name=Local value=\"Overview.htm\"><param name=ImageNumber value=5>") +
                             object("") + object("<param name=ImageNumber value=7>") + "<UL>" +
                             object("<param name=Name value=B>") + "</UL></UL>";
    const TContents contents = TContents::FromSitemap(ReadSitemap(Bytes(text), {}), resolver);
    std::string tree;
    for (const TContentsEntry& entry : contents.Entries())
        tree += std::string(std::size_t(entry.Level) * 2, ' ') + ToUtf8(entry.Name) + "|" + Relative(entry.Target) + "\n";
    // The Merge entry goes and A moves up; an entry without a name is named by its page; the empty entry goes, and
    // so does the book without name or page, B moving up.
    EXPECT_EQ(tree, "A|intro.htm\nOverview.htm|overview.htm\nB|-\n");
    // Index 1 is the entry named after Overview.htm; its image number survives, and its target is
    // the file's spelling in the folder, overview.htm, not the case written in Local.
    EXPECT_EQ(contents[1].ImageNumber, 5);
}

TEST(Contents, ThePagesOfAHelpFileWithoutContents)
{
    TTopicResolver resolver(NavFolder.toStdU16String());
    // Each page given becomes one top-level entry named by its path as given, in the order of the
    // list.
    const TContents contents = TContents::FromPages({u"intro.htm", u"overview.htm"}, resolver);
    ASSERT_EQ(contents.Entries().size(), 2u);
    EXPECT_EQ(contents[1].Name, u"overview.htm");
    EXPECT_EQ(Relative(contents[1].Target), "overview.htm");
    // Both entries are at level 0, so both indices are top level.
    EXPECT_EQ(contents.TopLevel(), (std::vector<int>{0, 1}));
}

TEST_F(NavFixture, KeywordsWithTheirTopicsSubKeywordsAndSeeAlso)
{
    const TKeywordIndex& index = Help.Index;
    std::string text;
    // Each keyword prints indented by its level, then each topic as [title page], then any See
    // Also, so the whole index compares as one string.
    for (int k = 0; k < int(index.Keywords().size()); ++k) {
        const TKeyword& keyword = index[k];
        text += std::string(std::size_t(keyword.Level) * 2, ' ') + ToUtf8(keyword.Text) + ":";
        for (const TIndexTopic& topic : keyword.Topics)
            text += " [" + ToUtf8(topic.Title) + " " + Relative(topic.Target) + "]";
        if (!keyword.SeeAlso.empty())
            text += " see " + ToUtf8(keyword.SeeAlso);
        text += "\n";
    }
    // install keeps its two topics in the order given; settings has no topics, only a See Also;
    // options holds two sub-keywords at level 1.
    EXPECT_EQ(text, "commands: [commands ref/commands.htm]\n"
                    "install: [Installing guide/setup.htm#install] [Introduction intro.htm]\n"
                    "options: [options ref/options.htm]\n"
                    "  command line: [command line ref/options.htm#cmdline]\n"
                    "  configuration file: [configuration file guide/setup.htm#config]\n"
                    "settings: see options\n"
                    "Überblick: [Überblick overview.htm]\n");
    // Find ignores case: "OPTIONS" finds options at index 2, after commands (0) and install (1).
    EXPECT_EQ(index.Find(u"OPTIONS"), 2);
    // A sub-keyword is found by its own text, giving index 3 for command line under options.
    EXPECT_EQ(index.Find(u"Command Line"), 3);
    EXPECT_EQ(index.Find(u"nothing"), -1);
    // FullText joins the parent keyword and the sub-keyword with ", "; index 4 is configuration
    // file under options.
    EXPECT_EQ(ToUtf8(index.FullText(4)), "options, configuration file");
}

TEST(KeywordIndex, EntryShapes)
{
    TTopicResolver resolver(NavFolder.toStdU16String());
    const auto object = [](const char* Params) { return std::string("<LI><OBJECT type=text/sitemap>") + Params + "</OBJECT>"; };
    const std::string text =
        "<UL>" +
        // A page before its name, as one generator writes them.
        object("<param name=Local value=intro.htm><param name=Name value=alpha>") +
        // The Keyword parameter names the keyword; the names are the topics' titles.
        object("<param name=Keyword value=beta><param name=Name value=\"Beta one\"><param name=Local value=intro.htm>"
               "<param name=Name value=\"Beta two\"><param name=Local value=gone.htm>") +
        // A keyword that only gathers, with a See Also naming itself.
        object("<param name=Name value=gamma><param name=\"See Also\" value=\"GAMMA\">") + "<UL>" +
        object("<param name=Name value=one><param name=Local value=overview.htm>") +
        object("<param name=Name value=two><param name=Local value=ref/options.htm>") + "</UL>" +
        // Nothing to call it by.
        object("<param name=Local value=x.htm>") + "</UL>";
    const TKeywordIndex index = TKeywordIndex::FromSitemap(ReadSitemap(Bytes(text), {}), resolver);
    // The five are alpha, beta, gamma and gamma's sub-keywords one and two; the last entry has
    // only a page, with no Name or Keyword, and is dropped.
    ASSERT_EQ(index.Keywords().size(), 5u) << "an entry with nothing to call it by is left out";
    EXPECT_EQ(index[0].Text, u"alpha");
    ASSERT_EQ(index[0].Topics.size(), 1u);
    // With no separate title the topic takes the keyword's name, even though its page came before
    // the name.
    EXPECT_EQ(index[0].Topics[0].Title, u"alpha");
    EXPECT_EQ(Relative(index[0].Topics[0].Target), "intro.htm");

    ASSERT_EQ(index[1].Topics.size(), 2u);
    EXPECT_EQ(index[1].Topics[0].Title, u"Beta one");
    EXPECT_EQ(index[1].Topics[1].Title, u"Beta two");
    // Local keeps gone.htm as written while Target stays empty, since the folder has no such page.
    EXPECT_EQ(index[1].Topics[1].Local, u"gone.htm");
    EXPECT_FALSE(index[1].Topics[1].Target) << "a missing page stays, leading nowhere";

    // The See Also is GAMMA and the keyword gamma, so the comparison that drops it ignores case.
    EXPECT_TRUE(index[2].SeeAlso.empty()) << "a See Also that names the keyword itself";
    EXPECT_TRUE(index[2].Topics.empty());
    // gamma has no topics of its own, so TopicsOf gathers those of its sub-keywords, one then two,
    // in index order.
    const std::vector<TIndexTopic> gathered = index.TopicsOf(2);
    ASSERT_EQ(gathered.size(), 2u);
    EXPECT_EQ(gathered[0].Title, u"one");
    EXPECT_EQ(gathered[1].Title, u"two");
    // Index 3 is one, a sub-keyword; TopicsOf on it returns just its own page.
    EXPECT_EQ(index[3].Level, 1);
    EXPECT_EQ(index.TopicsOf(3).size(), 1u);
}

TEST(KeywordIndex, FilterBeginningsFirstThenTheRest)
{
    TTopicResolver resolver(NavFolder.toStdU16String());
    std::string text = "<UL>";
    // Keywords in several scripts and widths, so typed text has to match across case and
    // full-width forms.
    for (const char* keyword : {"Cascade", "css", "Block", "display: block", "Введение", "ВВОД", "ÉCOLE", "école",
                                "关于我们", "我们的", "ＣＳＳ３"})
        text += std::string("<LI><OBJECT type=text/sitemap><param name=Name value=\"") + keyword + "\"></OBJECT>";
    text += "</UL>";
    const TKeywordIndex index = TKeywordIndex::FromSitemap(ReadSitemap(Bytes(text), {}), resolver);
    // The filter is built over this index and returns indices into it.
    const TIndexFilter filter(index);
    const auto matches = [&](const char16_t* Typed) {
        std::string out;
        for (int k : filter.Match(Typed))
            out += ToUtf8(index[k].Text) + ";";
        return out;
    };
    struct Case {
        const char16_t* Typed;
        const char* Matches;
    };
    // Keywords that begin with the typed text come first, in index order, then those that contain
    // it further in: for "c", Cascade, css and ＣＳＳ３ begin with it, while Block, display: block,
    // ÉCOLE and école only contain a c.
    const Case cases[] = {
        {u"c", "Cascade;css;ＣＳＳ３;Block;display: block;ÉCOLE;école;"},
        {u"CSS", "css;ＣＳＳ３;"},
        {u"ｃｓｓ", "css;ＣＳＳ３;"},
        {u"block", "Block;display: block;"},
        {u"вв", "Введение;ВВОД;"},
        {u"ÉCO", "ÉCOLE;école;"},
        {u"我们", "我们的;关于我们;"},
        {u"  css", "css;ＣＳＳ３;"},
        {u"none", ""},
    };
    // For 我们, 我们的 is listed before 关于我们 because it begins with the text, though it comes later in
    // the index; the leading spaces of "  css" are dropped before matching.
    for (const Case& c : cases)
        EXPECT_EQ(matches(c.Typed), c.Matches) << ToUtf8(c.Typed);
    // Empty text, or only spaces, matches every keyword.
    EXPECT_EQ(filter.Match(u"").size(), index.Keywords().size());
    EXPECT_EQ(filter.Match(u"   ").size(), index.Keywords().size());
}
