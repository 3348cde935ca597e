/*
 * Implements in-line pictures and plain panels as floating objects in laid-out text. A picture
 * reads its attributes when built, entering NAME or ID in the document's IdTable; on first measure
 * it fetches its image through the document, which may queue it as pending with a default bitmap
 * or give the error bitmap, then sizes it and works out its box. Draw places it with ObjectTop and
 * paints picture, placeholder alt text, border and focus frame in that order. Animated GIFs join
 * the document's animation list, and SetHover steps the frames of ACTIVE ones. On destruction a
 * picture leaves the document's lists and releases its cached image.
 */
#include "layout/ImageObj.h"

#include "common/Colors.h"
#include "images/GifImage.h"
#include "images/Placeholders.h"
#include "layout/Document.h"
#include "layout/FontRuns.h"
#include "layout/Maps.h"
#include "markup/Attributes.h"
#include "platform/Canvas.h"
#include "style/Fonts.h"

#include <algorithm>
#include <cstdlib>

namespace lantern {

namespace {

// The cap applied to HSPACE and VSPACE.
constexpr int MaxSpacing = 40;
// A placeholder's picture stands this far inside its box, and its alt text this far from the box's left edge.
constexpr int PlaceholderInset = 4;
constexpr int AltTextIndent = 24;
constexpr int AltBoxExtra = 26; // the picture's column and a little room after the text
// The smallest side of a placeholder box, and the size below which Draw leaves the placeholder
// picture out.
constexpr int PlaceholderMinimum = 24;

// A size without "%" is pixels; with it, a percentage when it lies in [minPercent, 100] (outside it ignored, or
// clamped into it when clampPercent).
void ReadSize(const TAttribute& a, int minPercent, bool clampPercent, int& size, bool& percent)
{
    // Worked cases: WIDTH="50%" with minimum 0 gives 50 percent; a panel's WIDTH="0%" is clamped
    // up to 1; an image's HEIGHT="150%" is ignored, leaving size and percent as they were.
    if (a.Value.find(u'%') == u16::npos) {
        size = std::clamp(a.IntValue, -1, TFloatingObj::MaxExtent);
        percent = false;
        return;
    }
    int p = a.IntValue;
    if (clampPercent)
        p = std::clamp(p, minPercent, 100);
    else if (p < minPercent || p > 100)
        return;
    size = p;
    percent = true;
}

int Spacing(const TAttribute& a)
{
    // The absolute value is taken as long long, so even the smallest int cannot overflow;
    // HSPACE=-60 gives 40.
    return int(std::min<long long>(std::llabs(a.IntValue), MaxSpacing));
}

// The alignment ALIGN gives a picture or panel: the vertical alignment, and a float side for LEFT and RIGHT.
bool ReadAlign(const TAttribute& a, AlignmentCode& vertical, AlignmentCode& side)
{
    // The value is compared trimmed and upper-cased, so "left" matches LEFT.
    const u16 value = UpperAscii(TrimView(a.Value));
    if (value == u"TOP")
        vertical = AlignmentCode::Top;
    else if (value == u"MIDDLE" || value == u"ABSMIDDLE")
        vertical = AlignmentCode::Middle;
    else if (value == u"LEFT" || value == u"RIGHT") {
        // LEFT and RIGHT float the object and set no vertical alignment; any other unknown value
        // returns false and leaves both outputs untouched.
        vertical = AlignmentCode::None;
        side = value == u"LEFT" ? AlignmentCode::Left : AlignmentCode::Right;
    } else
        return false;
    return true;
}

const TMyFont& AltFont()
{
    // An 8-point Arial from the shared font cache.
    return TMyFontCache::Instance().GetFont(u"Arial", FontHeightOfPoints(8), 0, 1);
}

} // namespace

// Floating objects sit at the line top. For MIDDLE, baseline 100, descent 4, font height 16,
// height 20 and equal gaps give 100 + 4 - 8 - 10 = 86. Any other alignment rests the object's
// bottom, plus BottomGap, on the baseline, shifted down by Depth().
int ObjectTop(const TFloatingObj& object, const TFontObj& run, int baseline, int lineTop)
{
    if (object.Floats())
        return lineTop;
    switch (object.VertAlign) {
    case AlignmentCode::None:
    case AlignmentCode::Top: return lineTop + object.TopGap;
    case AlignmentCode::Middle:
        return baseline + run.Descent - run.FontHeight / 2 - (object.Height + object.BottomGap - object.TopGap) / 2;
    default: return baseline - object.Height - object.BottomGap + object.Depth();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures: construction

TImageObj::TImageObj(ThtDocument& document, const TAttributeList& attributes) : Document(&document)
{
    ReadAttributes(attributes);
}

// A copy shows the same picture but holds no use of it and takes no part in the document's lists.
TImageObj::TImageObj(ThtDocument& document, const TImageObj& source)
    : TFloatingObj(source), Source(source.Source), Transparency(source.Transparency), IsMap(source.IsMap),
      UseMap(source.UseMap), MapName(source.MapName), Active(source.Active), ImageWidth(source.ImageWidth),
      ImageHeight(source.ImageHeight), BoxWidth(source.BoxWidth), BoxHeight(source.BoxHeight), Document(&document),
      Image(source.Image), Mask(source.Mask)
{
    // An animated copy gets its own GIF at the same frame, so animating one object does not step
    // the other; a still picture is shared as it is.
    if (const TGIFImage* gif = source.Gif) {
        OwnAnimation = gif->CopyForObject();
        OwnAnimation->SetCurrentFrame(gif->CurrentFrame());
        Image = Gif = OwnAnimation.get();
    }
}

TImageObj::~TImageObj()
{
    // The object leaves the document's lists before its cached image is released.
    LeaveDocumentLists();
    if (!UsedSource.empty())
        Document->ImageCache.ReleaseImage(UsedSource);
}

std::unique_ptr<TFloatingObj> TImageObj::CloneObject() const
{
    return std::unique_ptr<TFloatingObj>(new TImageObj(*Document, *this));
}

void TImageObj::LeaveDocumentLists()
{
    ThtDocument& doc = *Document;
    // The IdTable is searched only when it holds anything.
    if (doc.IdTable.Count() > 0)
        doc.IdTable.RemoveObject(*this);
    if (Gif)
        doc.RemoveAnimation(*Gif);
    doc.ForgetPendingImage(*this);
    if (doc.HoveredImage == this)
        doc.HoveredImage = nullptr;
}

void TImageObj::ReadAttributes(const TAttributeList& attributes)
{
    ThtDocument& doc = *Document;
    bool titleGiven = false, hspaceGiven = false;
    for (std::size_t i = 0; i < attributes.Count(); ++i) {
        const TAttribute& a = attributes[i];
        switch (a.Symbol) {
        case symName:
        case symId:
            // An empty NAME or ID is not registered.
            if (!a.Value.empty())
                doc.IdTable.Add(a.Value, *this);
            break;
        case symSrc: Source = Trim(a.Value); break;
        case symAlt: {
            // Trailing line breaks are stripped. ALT fills Title only when no TITLE came before
            // it, and a later TITLE overwrites it, so TITLE wins in either order.
            u16v alt = a.Value;
            while (!alt.empty() && (alt.back() == u'\n' || alt.back() == u'\r'))
                alt.remove_suffix(1);
            Alt = alt;
            if (!titleGiven)
                Title = Alt;
            break;
        }
        case symTitle:
            Title = a.Value;
            titleGiven = true;
            break;
        case symAlign:
            // An ALIGN value that ReadAlign does not know gives bottom alignment.
            if (!ReadAlign(a, VertAlign, FloatSide))
                VertAlign = AlignmentCode::Bottom;
            break;
        case symBorder:
            // BORDER=0 marks the picture borderless, which keeps a link from giving it a border;
            // the width is clamped, so BORDER=25 gives 10.
            NoBorder = a.IntValue == 0;
            BorderWidth = std::clamp(a.IntValue, 0, 10);
            break;
        case symWidth: ReadSize(a, 0, false, SpecWidth, PercentWidth); break;
        case symHeight: ReadSize(a, 0, false, SpecHeight, PercentHeight); break;
        case symTransp: Transparency = TransparencyKind::Corner; break;
        case symIsmap: IsMap = true; break;
        case symUsemap: {
            UseMap = true;
            // The map name is upper-cased and loses a leading "#", unless "#" is the whole name.
            MapName = UpperAscii(TrimView(a.Value));
            if (MapName.size() > 1 && MapName.front() == u'#')
                MapName.erase(0, 1);
            break;
        }
        case symHspace:
            LeftGap = Spacing(a);
            hspaceGiven = true;
            break;
        case symVspace: TopGap = Spacing(a); break;
        case symActive: Active = true; break;
        default: break;
        }
    }
    // Text does not run right up to a floating picture in old pages.
    if (!hspaceGiven && doc.Quirks) {
        if (FloatSide == AlignmentCode::Left)
            RightGap = 3;
        else if (FloatSide == AlignmentCode::Right)
            LeftGap = 3;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures: loading and sizing

bool TImageObj::ShowsPlaceholder() const
{
    // A placeholder shows when images are turned off or the picture is itself a placeholder.
    return !Document->ShowImages || IsPlaceholder(Image);
}

TMapItem* TImageObj::Map() const
{
    return UseMap ? Document->FindMap(MapName) : nullptr;
}

void TImageObj::MeasureObject(platform::Canvas& canvas, const TFontObj& run, int availableHeight, int availableWidth)
{
    ThtDocument& doc = *Document;
    // 1.-3.
    if (doc.ShowImages && !Image)
        LoadImage();
    // 4.
    const TImage& picture = doc.ShowImages && Image ? *Image : static_cast<const TImage&>(DefaultBitmap());
    const bool placeholder = ShowsPlaceholder();
    // 7. Before sizing, so that a percentage is taken of the same space on every layout.
    if (run.IsLink() && !NoBorder)
        BorderWidth = std::max(BorderWidth, 1);
    // 5.
    ComputeSize(picture.Width(), picture.Height(), availableWidth, availableHeight, !placeholder, !placeholder,
                ImageWidth, ImageHeight);
    // 6., 8.
    ComputeBox(canvas, placeholder);
    // Outer size is the box plus the border on each side: a 100x50 box with border 2 gives 104x54.
    Width = BoxWidth + 2 * BorderWidth;
    Height = BoxHeight + 2 * BorderWidth;
}

void TImageObj::LoadImage()
{
    ThtDocument& doc = *Document;
    Pending = false;
    if (!Source.empty()) {
        // ExpandSourceName is an optional hook; without it the source is used as written.
        const u16 name = doc.ImageHost.ExpandSourceName ? doc.ImageHost.ExpandSourceName(Source) : Source;
        const u16 key = TStringBitmapList::KeyOf(name);
        // When another object already waits on this key, this one joins the wait without fetching
        // again.
        if (doc.IsAwaitingImage(key)) {
            Pending = true;
        } else {
            const TImageFetch fetch = doc.GetDocumentImage(name, Transparency);
            if (fetch.Image) {
                UsedSource = name;
                Transparency = fetch.Transparency;
                UsePicture(fetch.Image, fetch.Mask, fetch.FromCache);
                return;
            }
            // The fetch gave no image: either it is still coming or it failed, which falls through
            // to the error bitmap below.
            Pending = fetch.Pending;
        }
        if (Pending) {
            Image = &DefaultBitmap();
            doc.AddPendingImage(key, *this);
            return;
        }
    }
    // Reached with an empty SRC or a failed fetch: the error bitmap with its mask and corner
    // transparency.
    Image = &ErrorBitmap();
    Mask = &ErrorBitmapMask();
    Transparency = TransparencyKind::Corner;
}

// An animation taken from the cache may already be shown by another object: this one steps its own copy.
void TImageObj::UsePicture(TImage* image, const platform::Mask* mask, bool fromCache)
{
    Mask = mask;
    Image = image;
    if (image->Kind() != ImageKind::Gif)
        return;
    Gif = static_cast<TGIFImage*>(image);
    // A GIF from the cache is copied, so this object steps its own frames.
    if (fromCache) {
        OwnAnimation = Gif->CopyForObject();
        Image = Gif = OwnAnimation.get();
    }
    if (!Gif->Animated())
        return;
    // An ACTIVE animation is stopped and never joins the animation list; it moves only through
    // SetHover.
    if (Active)
        Gif->SetAnimating(false);
    else
        Document->AddAnimation(*Gif);
}

void TImageObj::ComputeBox(platform::Canvas& canvas, bool placeholder)
{
    BoxWidth = ImageWidth;
    BoxHeight = ImageHeight;
    // The box equals the picture unless a placeholder is shown with neither WIDTH nor HEIGHT
    // given.
    if (!placeholder || SpecWidth >= 0 || SpecHeight >= 0)
        return;
    // With no alt text a 16x16 placeholder grows to 24x24.
    if (Alt.empty()) {
        BoxWidth = std::max(BoxWidth, PlaceholderMinimum);
        BoxHeight = std::max(BoxHeight, PlaceholderMinimum);
        return;
    }
    const TMyFont& font = AltFont();
    canvas.SelectFont(font.Handle);
    canvas.SetTextCharacterExtra(0);
    const Size text = canvas.DrawTextExtent(Alt);
    // Wide enough for the alt text plus AltBoxExtra, and at least 24 high.
    BoxWidth = text.cx + AltBoxExtra;
    BoxHeight = std::max(text.cy, PlaceholderMinimum);
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures: drawing

void TImageObj::Draw(platform::PaintCanvas& canvas, int x, const TFontObj& run, int baseline, int lineTop)
{
    ThtDocument& doc = *Document;
    // 1.
    const TImage* shown = doc.ShowImages ? Image : &DefaultBitmap();
    // Nothing is drawn while Image is still null, before the first measure.
    if (!shown)
        return;
    const bool placeholder = ShowsPlaceholder();
    // 3. The picture stands inside the border, floating or not.
    const int top = ObjectTop(*this, run, baseline, lineTop);
    const int border = BorderWidth;
    const int x0 = x + border, y0 = top + border;
    DrawX = x0;
    // DrawY is kept in document coordinates by adding ViewTop.
    DrawY = y0 + doc.ViewTop;
    // 4. Drawing errors leave the picture out.
    const int inset = placeholder ? PlaceholderInset : 0;
    // A placeholder picture is drawn only in a box at least 24 on each side.
    if (!placeholder || (BoxWidth >= PlaceholderMinimum && BoxHeight >= PlaceholderMinimum)) {
        try {
            // A failed draw is swallowed, so the alt text, border and focus frame still appear.
            DrawPicture(canvas, *shown, placeholder, x0 + inset, y0 + inset);
        } catch (const std::exception&) {
        }
    }
    // 5., 6.
    canvas.SetBrushClear();
    if (placeholder)
        DrawAltBox(canvas, run, Rect{x0, y0, x0 + BoxWidth, y0 + BoxHeight}, border == 0);
    if (border > 0) {
        canvas.SetPen(run.Font->FontColor, border);
        // The border is drawn around the outer box, in the run's font colour, with a pen as wide
        // as the border.
        canvas.Rectangle(Rect{x, top, x + Width, top + Height});
    }
    // 7.
    if (run.Focused && !doc.NoTabLink)
        canvas.DrawFocusRect(Rect{x0, y0, x0 + BoxWidth, y0 + BoxHeight});
}

void TImageObj::DrawPicture(platform::PaintCanvas& canvas, const TImage& picture, bool placeholder, int x, int y)
{
    const Rect target{x, y, x + ImageWidth, y + ImageHeight};
    switch (picture.Kind()) {
    case ImageKind::Gif:
        // A GIF is drawn only when it is this object's own animation, which holds the current
        // frame.
        if (&picture == Gif)
            Gif->Draw(canvas, x, y, ImageWidth, ImageHeight);
        return;
    case ImageKind::GpImage:
        static_cast<const TGpImage&>(picture).DrawImage(canvas, x, y, ImageWidth, ImageHeight);
        return;
    case ImageKind::Bitmap: {
        const platform::Bitmap& pixels = static_cast<const TBitmap&>(picture).Pixels;
        // Placeholders keep their own size whatever the box.
        const Rect own{x, y, x + pixels.Width(), y + pixels.Height()};
        // Masked drawing needs images on and a mask, plus transparency or the error bitmap.
        const bool masked = Document->ShowImages && Mask &&
                            (Transparency != TransparencyKind::None || &picture == &ErrorBitmap());
        if (masked)
            canvas.DrawMasked(placeholder ? own : target, pixels, *Mask, platform::StretchMode::Halftone);
        else if (placeholder)
            canvas.DrawBitmap(own, pixels, platform::StretchMode::ColorOnColor);
        else
            canvas.DrawBitmap(target, pixels, platform::StretchMode::Halftone);
        return;
    }
    }
}

// The alt text beside the placeholder picture, and without a border a sunken frame around the box.
void TImageObj::DrawAltBox(platform::PaintCanvas& canvas, const TFontObj& run, const Rect& box, bool framed)
{
    if (!Alt.empty()) {
        canvas.SetTextJustification(0, 0);
        canvas.SelectFont(AltFont().Handle);
        canvas.SetTextCharacterExtra(0);
        canvas.SetTextColor(run.Font->FontColor);
        canvas.SetBkMode(platform::BkMode::Transparent);
        canvas.DrawTextWrapped(Rect{box.left + AltTextIndent, box.top, box.right, box.bottom}, Alt);
    }
    if (!framed || box.IsEmpty())
        return;
    const Color dark = clBtnShadow;
    // On a white page the light edge is silver, so it stays visible.
    const Color light = ColorToRGB(Document->PageColor) == clWhite ? clSilver : clBtnHighlight;
    canvas.FillRect(Rect{box.left, box.top, box.right, box.top + 1}, dark);
    canvas.FillRect(Rect{box.left, box.top, box.left + 1, box.bottom}, dark);
    canvas.FillRect(Rect{box.left, box.bottom - 1, box.right, box.bottom}, light);
    canvas.FillRect(Rect{box.right - 1, box.top + 1, box.right, box.bottom}, light);
}

std::optional<platform::Bitmap> TImageObj::PictureBitmap() const
{
    // Gives nothing when there is no image or only the error bitmap.
    if (!Image || Image == &ErrorBitmap())
        return std::nullopt;
    // For a GIF, the current frame is copied out of its strip.
    if (Gif)
        return Gif->Strip().Pixels.Copy(Gif->FrameSource());
    if (Image->Kind() == ImageKind::GpImage)
        return static_cast<const TGpImage*>(Image)->ImageToBitmap();
    return static_cast<const TBitmap*>(Image)->Pixels;
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures: hover states

void TImageObj::SetHover(std::uint8_t state)
{
    TGIFImage* gif = Gif;
    // Only ACTIVE animated GIFs respond, and only when the state changes.
    if (!Active || !gif || !gif->Animated() || state == HoverState)
        return;
    HoverState = state;
    ThtDocument& doc = *Document;
    const int frames = gif->FrameCount();
    // State 0 stops the animation and shows frame 1 for GIFs of up to three frames. Otherwise a
    // two-frame GIF shows frame 2, a three-frame one shows frame 3 in state 2 and frame 2 in any
    // other state, and longer ones animate.
    if (state == 0) {
        gif->SetAnimating(false);
        if (frames <= 3)
            gif->SetCurrentFrame(1);
        doc.RemoveAnimation(*gif);
    } else if (frames == 2) {
        gif->SetCurrentFrame(2);
    } else if (frames == 3) {
        gif->SetCurrentFrame(state == 2 ? 3 : 2);
    } else {
        doc.AddAnimation(*gif);
        gif->SetAnimating(true);
    }
    // Invalidate is optional; without it no repaint is asked for.
    if (doc.Invalidate)
        doc.Invalidate();
}

// ---------------------------------------------------------------------------------------------------------------
// Panels

TPanelObj::TPanelObj(ThtDocument& document, const TAttributeList& attributes) : Document(&document)
{
    // An hspace of -1 means HSPACE was not given.
    int hspace = -1, vspace = 0;
    for (std::size_t i = 0; i < attributes.Count(); ++i) {
        const TAttribute& a = attributes[i];
        switch (a.Symbol) {
        case symName: Name = a.Value; break;
        case symSrc: Source = a.Value; break;
        case symType: Type = a.Value; break;
        case symAlt: Alt = Title = a.Value; break;
        case symAlign: ReadAlign(a, VertAlign, FloatSide); break;
        case symWidth:
            // A percentage width is clamped into 1 to 100; a percentage height outside it is
            // ignored, and a pixel height is at least 1.
            ReadSize(a, 1, true, SpecWidth, PercentWidth);
            if (!PercentWidth)
                NaturalWidth = SpecWidth;
            break;
        case symHeight:
            ReadSize(a, 1, false, SpecHeight, PercentHeight);
            if (!PercentHeight)
                NaturalHeight = SpecHeight = std::max(SpecHeight, 1);
            break;
        case symHspace: hspace = Spacing(a); break;
        case symVspace: vspace = Spacing(a); break;
        default: break;
        }
    }
    // Without HSPACE, a floating panel gets 3 pixels on each side and an inline one none.
    LeftGap = RightGap = hspace >= 0 ? hspace : Floats() ? 3 : 0;
    TopGap = BottomGap = vspace;
}

TPanelObj::~TPanelObj()
{
    if (Document->IdTable.Count() > 0)
        Document->IdTable.RemoveObject(*this);
}

std::unique_ptr<TFloatingObj> TPanelObj::CloneObject() const
{
    // The copy shares the Document pointer with its source.
    return std::make_unique<TPanelObj>(*this);
}

void TPanelObj::MeasureObject(platform::Canvas&, const TFontObj&, int availableHeight, int availableWidth)
{
    int width = Width, height = Height;
    // The current Width and Height are passed in as the starting values for ComputeSize to fill.
    ComputeSize(NaturalWidth, NaturalHeight, availableWidth, availableHeight, false, true, width, height);
    Width = width;
    Height = height;
}

void TPanelObj::Draw(platform::PaintCanvas& canvas, int x, const TFontObj& run, int baseline, int lineTop)
{
    const int top = ObjectTop(*this, run, baseline, lineTop);
    DrawX = x;
    DrawY = top + Document->ViewTop;
    // A panel draws as a white box with a black frame.
    canvas.SetPen(clBlack);
    canvas.SetBrush(clWhite, ColorRole::Ground);
    canvas.Rectangle(Rect{x, top, x + Width, top + Height});
}

} // namespace lantern
