// The places of a page the keyboard focus stops at, in the order Tab takes them: links and form controls as they
// stand, those with a TABINDEX first.
#include "tests/builder/BuilderFixture.h"

#include "layout/FormControls.h"

#include <gtest/gtest.h>

namespace lantern::testbuilder {
namespace {

// The stops of a laid-out page: a link by its URL, a control by its name.
std::string StopsOf(std::string_view html)
{
    // The stops are read only after the page is laid out and painted 600 pixels wide, as in every
    // case here.
    TBuiltPage page(html);
    page.LayOutAndPaint(600);
    std::string out;
    // A stop whose Link is null is read as a control, so each stop is expected to carry one or the
    // other. Names are joined by single spaces, e.g. "1 a 2 s".
    for (const TFocusStop& stop : page.Doc.FocusStops())
        out += (out.empty() ? "" : " ") + ToUtf8(stop.Link ? stop.Link->LinkTarget.Url : stop.Control->Name);
    return out;
}

// One parameterised case: the gtest name suffix, the page markup, and the expected space-separated
// stops.
struct TStopsCase {
    const char* Name;
    std::string Html;
    const char* Stops;
};

class FocusStops : public ::testing::TestWithParam<TStopsCase> {};

TEST_P(FocusStops, InTheOrderTabTakes)
{
    EXPECT_EQ(StopsOf(GetParam().Html), GetParam().Stops) << GetParam().Html;
}

// Builds `count` copies of one link followed by a single edit named "a". With 401 copies the
// expected stops are only "a": past some count, links drop out of the focus order while the
// control stays.
std::string ManyLinks(int count)
{
    std::string html;
    for (int i = 0; i < count; ++i)
        html += "<a href=l.htm>l</a> ";
    return html + "<input name=a>";
}

// Worked case TabIndexFirstThenTheRest: the link with tabindex=1 comes first, then a and b with
// tabindex=2 in document order. Then come the untabbed link 1 and edit c, also in document order:
// "2 a b 1 c".
const TStopsCase StopsCases[] = {
    {"LinksAndControlsAsTheyStand", "<a href=1>one</a> <input name=a> <p><a href=2>two</a><select name=s></select>",
     "1 a 2 s"},
    {"TabIndexFirstThenTheRest",
     "<a href=1>one</a><input name=a tabindex=2><a href=2 tabindex=1>two</a><input name=b tabindex=2><input name=c>",
     "2 a b 1 c"},
    {"ALinkOfSeveralRunsIsOneStop", "<a href=1>a<b>b</b><img src=x.gif>c</a> <a href=2>d</a>", "1 2"},
    {"HiddenDisabledAndLaterRadiosArePassedOver",
     "<input type=hidden name=h><input name=d disabled><input type=radio name=r value=1>"
     "<input type=radio name=r value=2><input name=e>",
     "r e"},
    {"LinksNotShownArePassedOver", "<div style='display:none'><a href=1>x</a></div><a href=2>y</a>", "2"},
    {"TooManyLinksTakeNoFocus", ManyLinks(401), "a"},
};

// Each test's name is the case's Name, so names must be distinct and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Builder, FocusStops, ::testing::ValuesIn(StopsCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FocusStops, AFocusedLinkDrawsItsFocusOnEveryRun)
{
    TBuiltPage page("<a href=1>a<b>b</b></a> <a href=2>c</a>");
    page.LayOutAndPaint(600);
    const std::vector<TFocusStop> stops = page.Doc.FocusStops();
    ASSERT_EQ(stops.size(), 2u);
    // Every run of one link shares its LinkId. Link 1 here has two runs, "a" and the bold "b".
    const int id = stops[0].Link->LinkTarget.LinkId;
    EXPECT_EQ(page.Doc.ShowLinkFocus(id), stops[0].Link);
    // Only runs carrying the focused link's id report Focused; the runs of link 2 do not.
    for (const TFontObj* run : page.Doc.LinkList)
        EXPECT_EQ(run->Focused, run->LinkTarget.LinkId == id);
    // NoLinkFocus clears the focus: no run is returned and no run in LinkList stays focused.
    EXPECT_EQ(page.Doc.ShowLinkFocus(NoLinkFocus), nullptr);
    for (const TFontObj* run : page.Doc.LinkList)
        EXPECT_FALSE(run->Focused);
}

} // namespace
} // namespace lantern::testbuilder
