/*
 * Turns bytes into a TDecodedImage. DetectImageFormat reads the first four bytes, and
 * DecodeImageStream sends them to the platform decoder or the GIF loader, wrapping the result as
 * TBitmap, TGpImage or TGIFImage. The stream, file and data-url entry points all gather bytes and
 * end in that same span overload. Each failure returns an empty TDecodedImage instead of raising,
 * and the stream and file paths cap their bytes at platform::MaxPictureBytes before decoding.
 */
#include "images/ImageLoader.h"

#include "images/Gif.h"
#include "images/GifImage.h"
#include "platform/FileSystem.h"
#include "platform/PictureCodec.h"
#include "platform/VectorPicture.h"

#include <cstring>
#include <sstream>

namespace lantern {

namespace {

// False, rather than a read past the end, when bytes is shorter than at plus the magic.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic, std::size_t at = 0)
{
    return bytes.size() >= at + magic.size() && std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

// The formats beyond the four the first bytes tell that the platform's reader also decodes, each by its own magic
// number; weakly marked formats are left out so that random data is never taken for a picture.
std::optional<platform::PictureFormat> OtherFormat(std::span<const std::uint8_t> bytes)
{
    using namespace std::string_view_literals;
    if (StartsWith(bytes, "II*\0"sv) || StartsWith(bytes, "MM\0*"sv))
        return platform::PictureFormat::Tiff;
    if (StartsWith(bytes, "\0\0\1\0"sv))
        return platform::PictureFormat::Icon;
    // WebP needs both a RIFF container at offset 0 and its own tag at offset 8.
    if (StartsWith(bytes, "RIFF"sv) && StartsWith(bytes, "WEBP"sv, 8))
        return platform::PictureFormat::WebP;
    return std::nullopt;
}

TDecodedImage Bitmap(platform::Bitmap pixels, TransparencyKind requested)
{
    TDecodedImage out;
    // An empty decode gives no picture and leaves Transparency at None, whatever was asked.
    if (pixels.IsEmpty())
        return out;
    out.Transparency = requested;
    // Only Corner makes a mask here; Mask and OwnMask are passed on unchanged.
    if (requested == TransparencyKind::Corner)
        out.Mask = MakeCornerMask(pixels);
    out.Image = std::make_unique<TBitmap>(std::move(pixels));
    return out;
}

TDecodedImage AlphaPicture(platform::Bitmap pixels)
{
    // Alpha pictures never get a mask here, and Transparency stays None.
    TDecodedImage out;
    if (!pixels.IsEmpty())
        out.Image = std::make_unique<TGpImage>(std::move(pixels));
    return out;
}

TDecodedImage Gif(std::span<const std::uint8_t> bytes, TransparencyKind requested)
{
    TDecodedImage out;
    std::unique_ptr<TGIFImage> gif;
    try {
        gif = LoadGifImage(bytes);
    } catch (const EInvalidGraphicOperation&) {
        return out;
    }
    out.Transparency = requested;
    // An animation keeps the requested kind and gets no mask from this function.
    if (gif->Animated()) {
        out.Image = std::move(gif);
        return out;
    }
    // A single frame is a plain bitmap; its transparent colour became its mask.
    if (const platform::Mask* mask = gif->GetMask()) {
        // The mask is copied because the TGIFImage that owns it is destroyed when this function
        // returns.
        out.Mask = std::make_unique<platform::Mask>(*mask);
        out.Transparency = TransparencyKind::Mask;
    } else if (requested == TransparencyKind::Corner) {
        out.Mask = MakeCornerMask(gif->GetBitmap());
    }
    out.Image = std::make_unique<TBitmap>(gif->GetBitmap());
    return out;
}

} // namespace

ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return ImageFormat::Other;
    // The four bytes as a little-endian number, so byte 0 is the low byte. "BM" and 0xFF 0xD8 are
    // tested on the low 16 bits only.
    const std::uint32_t v = bytes[0] | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
    if (v == 0x38464947)
        return ImageFormat::Gif;
    if (v == 0x474E5089)
        return ImageFormat::Png;
    if ((v & 0xFFFF) == 0x4D42)
        return ImageFormat::Bitmap;
    if ((v & 0xFFFF) == 0xD8FF)
        return ImageFormat::Jpeg;
    return ImageFormat::Other;
}

TDecodedImage DecodeImageStream(std::span<const std::uint8_t> bytes, TransparencyKind requested)
{
    // Three bytes or fewer cannot hold any signature.
    if (bytes.size() <= 3)
        return {};
    try {
        switch (DetectImageFormat(bytes)) {
        case ImageFormat::Bitmap:
            return Bitmap(platform::DecodePicture(bytes, platform::PictureFormat::Bmp), requested);
        case ImageFormat::Gif:
            return Gif(bytes, requested);
        case ImageFormat::Png:
            return AlphaPicture(platform::DecodePicture(bytes, platform::PictureFormat::Png));
        case ImageFormat::Jpeg:
            return Bitmap(platform::DecodePicture(bytes, platform::PictureFormat::Jpeg), TransparencyKind::None);
        case ImageFormat::Other:
            // SVG is tested before the other magic numbers. A picture whose render at its own size
            // is empty is dropped.
            if (platform::IsSvgDocument(bytes)) {
                TDecodedImage out;
                if (auto vector = platform::VectorPicture::FromSvg(bytes); vector)
                    if (auto picture = std::make_unique<TGpImage>(std::move(vector)); !picture->Pixels.IsEmpty())
                        out.Image = std::move(picture);
                return out;
            }
            if (const auto format = OtherFormat(bytes))
                return AlphaPicture(platform::DecodePicture(bytes, *format));
            return {};
        }
    } catch (const std::exception&) {
        // A picture the memory could not hold, or a decoder's failure, is a picture that failed.
    }
    return {};
}

TDecodedImage DecodeImageStream(std::istream& stream, TransparencyKind requested)
{
    // The state is cleared first so that a stream left at its end can still be rewound.
    stream.clear();
    stream.seekg(0);
    if (!stream)
        stream.clear(); // not seekable: read on from where it stands
    std::vector<std::uint8_t> bytes;
    char chunk[64 * 1024];
    // The last read usually stops short and sets failbit, but gcount still reports what it got, so
    // those bytes are kept before the loop ends.
    while (stream) {
        stream.read(chunk, sizeof chunk);
        const auto got = static_cast<std::size_t>(stream.gcount());
        // Tested before appending, so the buffer never holds more than the bound. A longer stream
        // gives no picture at all, not a truncated one.
        if (bytes.size() + got > platform::MaxPictureBytes)
            return {};
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return DecodeImageStream(bytes, requested);
}

TDecodedImage DecodeImageFile(u16v fileName, TransparencyKind requested)
{
    if (fileName.empty())
        return {};
    // The name is made absolute before the file is looked for.
    const std::optional<u16> path = platform::LocateFile(platform::FullPath(fileName));
    if (!path)
        return {};
    // When the read gives back no bytes, there is no picture.
    const auto bytes = platform::ReadFileUpTo(*path, platform::MaxPictureBytes);
    if (!bytes)
        return {};
    return DecodeImageStream(*bytes, requested);
}

std::unique_ptr<platform::Mask> MakeCornerMask(const platform::Bitmap& bitmap, std::optional<Color> given)
{
    if (bitmap.IsEmpty())
        return nullptr;
    // A given colour takes precedence over the corner pixel.
    return std::make_unique<platform::Mask>(given ? platform::Mask::FromColor(bitmap, *given) : platform::Mask::FromCorner(bitmap));
}

// ---------------------------------------------------------------------------------------------------------------
// data: urls

bool IsDataImageUrl(u16v source)
{
    // The source is trimmed before the prefix is compared.
    return StartsTextAscii(u"data:image/", TrimView(source));
}

namespace {

int Base64Value(char16_t c)
{
    // The standard Base64 alphabet: A-Z are 0-25, a-z 26-51, 0-9 52-61, '+' 62 and '/' 63.
    // Anything else gives -1, which the caller skips.
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

} // namespace

std::optional<std::vector<std::uint8_t>> DataUrlBytes(u16v source)
{
    const u16v text = TrimView(source);
    if (!IsDataImageUrl(text))
        return std::nullopt;
    // Upper-cased only to find the marker, so ";base64," matches in any letter case. The payload
    // starts 8 units after it, the marker's length.
    const std::size_t marker = UpperAscii(text).find(u";BASE64,");
    if (marker == u16::npos)
        return std::nullopt;
    const u16v payload = text.substr(marker + 8);

    std::vector<std::uint8_t> bytes;
    // Every 4 units give 3 bytes, so this is the most the payload can yield.
    bytes.reserve(payload.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < payload.size(); ++i) {
        char16_t c = payload[i];
        // Percent escapes stand for their unit: %0A for the line feeds of a wrapped url, %2B, %2F and %3D for
        // the Base64 units that urls escape.
        if (c == u'%' && i + 2 < payload.size() && HexDigit(payload[i + 1]) >= 0 && HexDigit(payload[i + 2]) >= 0) {
            c = static_cast<char16_t>(HexDigit(payload[i + 1]) * 16 + HexDigit(payload[i + 2]));
            i += 2;
        }
        // Padding ends the data; anything after the first '=' is ignored.
        if (c == u'=')
            break;
        const int v = Base64Value(c);
        if (v < 0)
            continue;
        // Each unit adds 6 bits; four units make 24 bits, split into three bytes, high byte first.
        bits = (bits << 6) | std::uint32_t(v);
        if (++count == 4) {
            bytes.push_back(std::uint8_t(bits >> 16));
            bytes.push_back(std::uint8_t(bits >> 8));
            bytes.push_back(std::uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // Leftover units: 2 give 12 bits and one byte from the top 8, 3 give 18 bits and two bytes,
    // and a single unit's 6 bits make no byte. Example: "QQ" gives 16 and 16, so bits = 16*64+16 =
    // 1040, and 1040 >> 4 = 65.
    if (count >= 2)
        bytes.push_back(std::uint8_t(bits >> (count == 2 ? 4 : 10)));
    // The cast keeps only the low 8 bits of bits >> 2, which are the second byte.
    if (count == 3)
        bytes.push_back(std::uint8_t(bits >> 2));
    return bytes;
}

std::istream& PendingImageStream()
{
    // One static stream per marker; callers compare its address, not its content.
    static std::istringstream pending;
    return pending;
}

std::istream& NoImageStream()
{
    static std::istringstream none;
    return none;
}

} // namespace lantern
