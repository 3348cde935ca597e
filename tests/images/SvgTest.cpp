// SVG pictures: drawn from their description at their own size and at the size a page gives them, and broken
// ones taken for no picture.
#include "images/ImageLoader.h"

#include "platform/Canvas.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>

using namespace lantern;

namespace {

// Decodes the text as an image stream with no transparency requested; an empty Image in the result
// means the stream is taken for no picture.
TDecodedImage Decode(const std::string& text)
{
    return DecodeImageStream(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                             TransparencyKind::None);
}

// 100 x 50: a red square on the left, a blue one on the right.
const std::string TwoSquares = "<?xml version=\"1.0\"?>\n<!-- two squares -->\n"
                               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">"
                               "<rect x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"#ff0000\"/>"
                               "<rect x=\"50\" y=\"0\" width=\"50\" height=\"50\" fill=\"#0000ff\"/></svg>";

// White is the page background, so a white pixel at a place means nothing was drawn there.
const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255), White = qRgb(255, 255, 255);

TEST(Svg, DrawnAtItsOwnSizeAndAtTheSizeGiven)
{
    TDecodedImage decoded = Decode(TwoSquares);
    ASSERT_TRUE(decoded.Image);
    ASSERT_EQ(decoded.Image->Kind(), ImageKind::GpImage);
    const auto& svg = static_cast<const TGpImage&>(*decoded.Image);
    EXPECT_EQ(svg.Width(), 100);
    EXPECT_EQ(svg.Height(), 50);

    struct Case {
        int Width, Height;
    };
    // The picture is drawn at its own size, at less than half of it and at four times it, each
    // time with a 5-pixel white border around it on the page.
    for (const Case& c : {Case{100, 50}, Case{40, 20}, Case{400, 200}}) {
        QImage page(c.Width + 10, c.Height + 10, QImage::Format_RGB32);
        page.fill(Qt::white);
        platform::PaintCanvas canvas(page);
        svg.DrawImage(canvas, 5, 5, c.Width, c.Height);
        // For 40 x 20, middle is 25: column 24 must be red and column 25 blue, and the corners
        // (5,5) and (44,24) must be red and blue.
        const int middle = 5 + c.Width / 2;
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        // The edge between the squares stays sharp however large: the picture is drawn anew, not stretched.
        EXPECT_EQ(page.pixel(middle - 1, 5 + c.Height / 2), Red);
        EXPECT_EQ(page.pixel(middle, 5 + c.Height / 2), Blue);
        EXPECT_EQ(page.pixel(5, 5), Red);
        EXPECT_EQ(page.pixel(4 + c.Width, 4 + c.Height), Blue);
        // The pixels just outside the given rectangle stay white, so the drawing neither spills
        // over its bounds nor falls short of them.
        EXPECT_EQ(page.pixel(4, 4), White);
        EXPECT_EQ(page.pixel(5 + c.Width, 5 + c.Height), White);
    }
}

TEST(Svg, WithoutASizeItTakesItsViewBoxOrTheDefault)
{
    // The picture has no width or height attributes, so its size of 30 x 10 is expected to come
    // from the viewBox.
    TDecodedImage boxed = Decode("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 30 10\"><rect width=\"30\" "
                                 "height=\"10\"/></svg>");
    ASSERT_TRUE(boxed.Image);
    EXPECT_EQ(boxed.Image->Width(), 30);
    EXPECT_EQ(boxed.Image->Height(), 10);
}

TEST(Svg, ABrokenOneIsNoPicture)
{
    // The cases are an element cut off, a bare start of a tag, a 100000 x 100000 picture, an svg
    // that is not the root element, an svg inside a comment that never ends, and an element whose
    // name only begins with svg.
    for (const std::string& text : {
             std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect"),
             std::string("<svg"),
             std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\"/>"),
             std::string("<?xml version=\"1.0\"?><html><svg/></html>"),
             std::string("<!-- never closed <svg/>"),
             std::string("<svgx/>"),
         }) {
        TDecodedImage decoded = Decode(text);
        EXPECT_FALSE(decoded.Image) << text;
    }
}

} // namespace
