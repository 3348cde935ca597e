// Media queries against a view: media types, features with their min- and max- forms and the range form, lists,
// negation, and what cannot be read.
#include "style/Lengths.h"
#include "style/MediaQueries.h"

#include <gtest/gtest.h>

using namespace lantern;

namespace {

struct MediaCase {
    const char16_t* Queries;
    bool Wide;  // 800 x 600
    bool Narrow; // 400 x 700
};

class MediaQueries : public ::testing::TestWithParam<MediaCase> {
protected:
    void SetUp() override { SetDocumentDefaultFontSize(12); } // ems of 16 pixels
};

TEST_P(MediaQueries, HoldForTheView)
{
    const MediaCase& c = GetParam();
    EXPECT_EQ(MatchesMedia(c.Queries, TMediaView{800, 600, false}), c.Wide) << "800x600: " << ToUtf8(c.Queries);
    EXPECT_EQ(MatchesMedia(c.Queries, TMediaView{400, 700, false}), c.Narrow) << "400x700: " << ToUtf8(c.Queries);
}

INSTANTIATE_TEST_SUITE_P(
    Style, MediaQueries,
    ::testing::Values(
        // Media types.
        MediaCase{u"", true, true}, MediaCase{u"all", true, true}, MediaCase{u"Screen", true, true},
        MediaCase{u"print", false, false}, MediaCase{u"handheld", false, false}, MediaCase{u"foo", false, false},
        MediaCase{u"print, screen", true, true}, MediaCase{u"only screen", true, true},
        MediaCase{u"not print", true, true}, MediaCase{u"not screen", false, false},
        // Width and height, with their min- and max- forms, in pixels and other units.
        MediaCase{u"(min-width: 600px)", true, false}, MediaCase{u"(max-width:600px)", false, true},
        MediaCase{u"screen and (max-width: 37.5em)", false, true}, MediaCase{u"(min-width: 50em)", true, false},
        MediaCase{u"(width: 800px)", true, false}, MediaCase{u"(min-height: 650px)", false, true},
        MediaCase{u"(max-width: 4in)", false, false}, MediaCase{u"(max-width: 0)", false, false},
        MediaCase{u"screen and (min-width: 300px) and (max-width: 500px)", false, true},
        MediaCase{u"not screen and (max-width: 500px)", true, false},
        MediaCase{u"(max-width: 500px), print", false, true},
        // The range form.
        MediaCase{u"(width >= 600px)", true, false}, MediaCase{u"(600px < width)", true, false},
        MediaCase{u"(300px <= width <= 500px)", false, true}, MediaCase{u"(height > 650px)", false, true},
        // Other features.
        MediaCase{u"(orientation: portrait)", false, true}, MediaCase{u"(orientation:landscape)", true, false},
        MediaCase{u"(prefers-color-scheme: light)", true, true}, MediaCase{u"(prefers-color-scheme: dark)", false, false},
        MediaCase{u"(min-aspect-ratio: 4/3)", true, false}, MediaCase{u"(color)", true, true},
        MediaCase{u"(monochrome)", false, false}, MediaCase{u"(min-resolution: 2dppx)", false, false},
        MediaCase{u"(max-resolution: 120dpi)", true, true},
        // An unknown feature, or what cannot be read, makes its query false; the others of the list still count.
        MediaCase{u"(-webkit-min-device-pixel-ratio: 2)", false, false},
        MediaCase{u"(min-width: 600px), (frobnicate)", true, false},
        MediaCase{u"not (frobnicate)", false, false}, MediaCase{u"(min-width: 600)", false, false},
        MediaCase{u"(min-width: 600px", false, false}, MediaCase{u"screen (min-width: 1px)", false, false},
        MediaCase{u"screen and", false, false}, MediaCase{u"(orientation: sideways)", false, false}));

} // namespace
