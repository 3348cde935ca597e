#include "common/DarkColors.h"

#include "common/Colors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lantern {

namespace {

// Lightness bands (OKLab L, 0 black to 1 white). White grounds become the darkest ground and black ink the
// lightest ink.
constexpr double GroundDarkest = 0.23;
constexpr double GroundLightest = 0.36;
constexpr double InkDimmest = 0.80;
constexpr double InkBrightest = 0.93;
// Dark backgrounds in strong colours glare; their chroma is toned down. Ink keeps all of its.
constexpr double GroundChroma = 0.7;
// Relative luminance bounds: (0.47 + 0.05) / (0.055 + 0.05) is about 4.95, so every ink stands at least 4.5:1
// against every ground after rounding to 8-bit channels.
constexpr double InkLeastLuminance = 0.47;
constexpr double GroundMostLuminance = 0.055;

struct Linear {
    double R, G, B;
};

struct Oklab {
    double L, A, B;
};

double ToLinear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int FromLinear(double c)
{
    c = std::clamp(c, 0.0, 1.0);
    const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return int(std::lround(s * 255));
}

Linear LinearOf(Color rgb)
{
    return {ToLinear(RedOf(rgb)), ToLinear(GreenOf(rgb)), ToLinear(BlueOf(rgb))};
}

Color ColorOf(const Linear& c)
{
    return MakeColor(FromLinear(c.R), FromLinear(c.G), FromLinear(c.B));
}

double Luminance(const Linear& c)
{
    return 0.2126 * c.R + 0.7152 * c.G + 0.0722 * c.B;
}

Oklab ToOklab(const Linear& c)
{
    const double l = std::cbrt(0.4122214708 * c.R + 0.5363325363 * c.G + 0.0514459929 * c.B);
    const double m = std::cbrt(0.2119034982 * c.R + 0.6806995451 * c.G + 0.1073969566 * c.B);
    const double s = std::cbrt(0.0883024619 * c.R + 0.2817188376 * c.G + 0.6299787005 * c.B);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Linear FromOklab(const Oklab& c)
{
    const double l = std::pow(c.L + 0.3963377774 * c.A + 0.2158037573 * c.B, 3);
    const double m = std::pow(c.L - 0.1055613458 * c.A - 0.0638541728 * c.B, 3);
    const double s = std::pow(c.L - 0.0894841775 * c.A - 1.2914855480 * c.B, 3);
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

bool InGamut(const Linear& c)
{
    constexpr double e = 1e-7;
    return c.R >= -e && c.R <= 1 + e && c.G >= -e && c.G <= 1 + e && c.B >= -e && c.B <= 1 + e;
}

// The colour of lightness L and hue h with as much of chroma C as sRGB can show.
Linear Fitted(double L, double C, double h)
{
    const auto at = [&](double chroma) { return FromOklab({L, chroma * std::cos(h), chroma * std::sin(h)}); };
    if (InGamut(at(C)))
        return at(C);
    double lo = 0, hi = C;
    for (int i = 0; i < 24; ++i) {
        const double mid = (lo + hi) / 2;
        (InGamut(at(mid)) ? lo : hi) = mid;
    }
    return at(lo);
}

// Lightness turned over into [darkest, lightest], hue kept; then moved, if need be, until the luminance bound of
// the role holds (saturated hues, blue most of all, are darker than their lightness says).
Color Turned(Color rgb, double darkest, double lightest, double chromaScale, bool ink)
{
    const Oklab lab = ToOklab(LinearOf(rgb));
    const double chroma = std::hypot(lab.A, lab.B) * chromaScale;
    const double hue = std::atan2(lab.B, lab.A);
    const double L = darkest + (1 - std::clamp(lab.L, 0.0, 1.0)) * (lightest - darkest);
    const Linear turned = Fitted(L, chroma, hue);
    const bool holds = ink ? Luminance(turned) >= InkLeastLuminance : Luminance(turned) <= GroundMostLuminance;
    if (holds)
        return ColorOf(turned);
    // Ink goes lighter (towards white, which holds), ground darker (towards black, which holds).
    double from = L, to = ink ? 1.0 : 0.0;
    for (int i = 0; i < 30; ++i) {
        const double mid = (from + to) / 2;
        const Linear c = Fitted(mid, chroma, hue);
        const bool midHolds = ink ? Luminance(c) >= InkLeastLuminance : Luminance(c) <= GroundMostLuminance;
        (midHolds ? to : from) = mid;
    }
    return ColorOf(Fitted(to, chroma, hue));
}

} // namespace

double ContrastRatio(Color a, Color b)
{
    const double ya = Luminance(LinearOf(ColorToRGB(a)));
    const double yb = Luminance(LinearOf(ColorToRGB(b)));
    return (std::max(ya, yb) + 0.05) / (std::min(ya, yb) + 0.05);
}

double HueOf(Color rgb)
{
    const Oklab lab = ToOklab(LinearOf(ColorToRGB(rgb)));
    const double degrees = std::atan2(lab.B, lab.A) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

double ChromaOf(Color rgb)
{
    const Oklab lab = ToOklab(LinearOf(ColorToRGB(rgb)));
    return std::hypot(lab.A, lab.B);
}

Color DarkInk(Color rgb)
{
    return Turned(ColorToRGB(rgb), InkDimmest, InkBrightest, 1.0, true);
}

Color DarkGround(Color rgb)
{
    return Turned(ColorToRGB(rgb), GroundDarkest, GroundLightest, GroundChroma, false);
}

// Three quarters of the way to black: a white background picture ends as dark as the darkest ground.
int DarkColorMap::GroundPictureShade() const
{
    return 192;
}

Color DarkColorMap::Map(Color rgb, ColorRole role) const
{
    const Color key = (rgb & 0xFFFFFF) | (Color(role) << 24);
    Entry& entry = cache_[(key ^ (key >> 8) ^ (key >> 16) ^ (key >> 24)) & 0xFF];
    if (entry.Key != key)
        entry = {key, role == ColorRole::Ink ? DarkInk(rgb) : DarkGround(rgb)};
    return entry.Value;
}

} // namespace lantern
