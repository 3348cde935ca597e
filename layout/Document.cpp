/*
 * Keeps the whole document as the outermost cell, which also owns the style list, the inline
 * border list, the forms and controls, the link runs, the ID table and the animation timer.
 * LayoutDocument starts a new layout pass, which ends every cell's width cache, measures the
 * controls, assigns tab orders, lays the cell out and then restarts the animations. Painting runs
 * BeginPaint, PaintStrip and EndPaint in that order: floats met in a strip are drawn after it, and
 * controls left unplaced are moved or hidden at the end. HitLink and ClearHover keep the hover
 * state in HoveredRun and HoveredImage, and the selection functions point CurrentSink at a sink
 * only while CopySelection runs.
 */
#include "layout/Document.h"

#include "layout/CachedPicture.h"
#include "layout/FontRuns.h"
#include "layout/ImageObj.h"
#include "layout/Maps.h"
#include "markup/Attributes.h"
#include "layout/TextSection.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace lantern {

// The cell base is handed the document itself as its document; the style list's callback switches
// LinksReactToHover.
ThtDocument::ThtDocument(bool quirks)
    : TCell(*this, u"default"), Quirks(quirks),
      Styles(std::make_unique<THtmlStyleList>(quirks, [this](bool on) { LinksReactToHover = on; })),
      InlineList(*this)
{
    PropStack.Cascade = Styles.get();
    PropStack.Quirks = quirks;
    // The property stack closes inline borders through the document's inline list, using the
    // element's serial number.
    PropStack.CloseInlineBorder = [this](TProperties& properties, int sourcePos) {
        lantern::CloseInlineBorder(*this, sourcePos, properties);
    };
    MakeBackgroundSource = [this](u16v url) -> std::unique_ptr<TBackgroundSource> {
        return std::make_unique<TCachedPicture>(*this, url);
    };
}

ThtDocument::~ThtDocument()
{
    // The sections belong to the cell base, which outlives these members: free them while the lists they
    // leave on the way out, and the image cache they give their pictures back to, still exist.
    IdTable.Clear();
    ForgetLinkRuns();
    ForgetImages();
    Sections.clear();
    ForgetForms();
}

void ThtDocument::ForgetForms()
{
    TabOrderList.clear();
    FormControls.clear();
    Forms.clear();
    // implicitForm_ points into Forms, so it is reset together with the list it points into.
    implicitForm_ = nullptr;
}

ThtmlForm& ThtDocument::ImplicitForm()
{
    // The first form made without attributes stands for every control outside a FORM.
    if (!implicitForm_) {
        // The implicit form is appended to Forms, so it takes whatever place in the list it was
        // first asked for.
        Forms.push_back(std::make_unique<ThtmlForm>(*this, TAttributeList()));
        implicitForm_ = Forms.back().get();
    }
    return *implicitForm_;
}

std::unique_ptr<std::vector<std::vector<u16>>> ThtDocument::FormValues() const
{
    // No forms gives a null result rather than an empty list; otherwise there is one entry per
    // form, in Forms order.
    if (Forms.empty())
        return nullptr;
    auto values = std::make_unique<std::vector<std::vector<u16>>>();
    for (const auto& form : Forms)
        values->push_back(form->CollectValues());
    return values;
}

void ThtDocument::AssignTabOrders()
{
    if (TabOrderList.empty())
        return;
    // The stable sort keeps insertion order among equal keys; orders are numbered from 0, and the
    // list is emptied so a repeated call does nothing until it is filled again.
    std::stable_sort(TabOrderList.begin(), TabOrderList.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    int order = 0;
    for (const auto& entry : TabOrderList)
        entry.second->SetTabOrder(order++);
    TabOrderList.clear();
}

std::vector<TFocusStop> ThtDocument::FocusStops() const
{
    struct TPlaced {
        TFocusStop Stop;
        int TabIndex;
        int SourcePos;
    };
    std::vector<TPlaced> links, controls;
    if (!NoTabLink && !TooManyLinks) {
        int lastId = NoLinkFocus;
        for (TFontObj* run : LinkList) {
            const TUrlTarget& link = run->LinkTarget;
            // Only consecutive runs with the same link ID collapse into one stop; a link whose
            // runs are not adjacent in LinkList gives one stop per group.
            if (link.LinkId == lastId)
                continue;
            lastId = link.LinkId;
            // A run counts only if its section has laid-out lines.
            if (run->Section && !run->Section->Lines.empty())
                links.push_back({{run, nullptr}, link.TabIndex, link.FirstPos});
        }
    }
    for (const auto& control : FormControls) {
        const TFormWidget* widget = control->PlatformControl();
        if (widget && !control->IsHiddenField() && !control->Disabled && widget->TabStop())
            controls.push_back({{nullptr, control.get()}, control->TabIndex, control->SourcePos});
    }
    // Both lists stand in document order; merged by where their tags stand, a link first on a tie.
    std::vector<TPlaced> all(links.size() + controls.size());
    std::merge(links.begin(), links.end(), controls.begin(), controls.end(), all.begin(),
               [](const TPlaced& a, const TPlaced& b) { return a.SourcePos < b.SourcePos; });
    // Positive tab indexes come first in ascending order, and the rest keep their merged document
    // order at the end: indexes 0, 2, 1 give the order 1, 2, 0.
    auto order = [](const TPlaced& p) { return p.TabIndex > 0 ? p.TabIndex : INT_MAX; };
    std::stable_sort(all.begin(), all.end(), [&](const TPlaced& a, const TPlaced& b) { return order(a) < order(b); });
    std::vector<TFocusStop> stops;
    stops.reserve(all.size());
    for (const TPlaced& p : all)
        stops.push_back(p.Stop);
    return stops;
}

TFontObj* ThtDocument::ShowLinkFocus(int linkId)
{
    TFontObj* first = nullptr;
    for (TFontObj* run : LinkList) {
        // Every run's Focused flag is rewritten, so NoLinkFocus clears them all; the first focused
        // run is returned, or null.
        run->Focused = linkId != NoLinkFocus && run->LinkTarget.LinkId == linkId;
        if (run->Focused && !first)
            first = run;
    }
    return first;
}

void ThtDocument::HideUnplacedControls(const Rect& clip)
{
    // The visible range reaches down to the larger of the view height and the clip bottom.
    const int bottom = std::max(ViewHeight, clip.bottom);
    for (const auto& control : FormControls) {
        TFormWidget* widget = control->PlatformControl();
        if (!widget || control->Placed || control->IsHiddenField() || !widget->Visible())
            continue;
        // The position is turned from document to view coordinates: PlacedDocY 1200 at ViewTop
        // 1000 gives 200.
        const int top = control->PlacedDocY - ViewTop;
        // An unplaced control that was placed before and still overlaps the visible range is moved
        // to its last known spot; any other is hidden.
        if (control->EverPlaced && top + control->Height() > 0 && top < bottom) {
            widget->SetLeft(control->PlacedX);
            widget->SetTop(top);
        } else {
            widget->Hide();
        }
    }
}

void ThtDocument::ForgetLinkRuns()
{
    LinkList.clear();
    HoveredRun = nullptr;
    PositionList.clear();
}

int ThtDocument::LayoutDocument(platform::Canvas& canvas, int y, int width, int availableHeight, int blockHeight,
                                int& scrollWidth, int& counter)
{
    // 1.
    ++LayoutPass;
    SwitchAnimationTimer(false);
    // 2. Controls are sized for their fonts before any line holds them.
    for (const auto& form : Forms)
        form->MeasureAll(canvas);
    // 3., 4.
    canvas.SetTextJustification(0, 0);
    // Layout may move document positions, so the inline border records are converted again when
    // next asked for.
    InlineList.NeedsConvert = true;
    // 5.
    AssignTabOrders();
    // 6.
    const int height = TCell::LayoutCell(canvas, y, width, availableHeight, blockHeight, scrollWidth, counter);
    // 7., 8.
    if (!IsPrintCopy) {
        RestartAnimations();
        animationInterval_ = FirstAnimationInterval;
        SwitchAnimationTimer(Animates());
    }
    // 10.
    if (!IsPrintCopy && PositionList.empty())
        RegisterPositions();
    return height;
}

int ThtDocument::PaintDocument(platform::PaintCanvas& canvas, const Rect& clip, int clipWidth, int x, int y,
                               int xRef, int yRef)
{
    BeginPaint(clip);
    const int bottom = PaintStrip(canvas, clip, clipWidth, x, y, xRef, yRef);
    EndPaint(clip);
    return bottom;
}

void ThtDocument::BeginPaint(const Rect& clip)
{
    // 1. Only what this paint draws moves on at the next tick.
    PageCutY = ViewTop + clip.bottom;
    // When printing, the cut never lies below the end of the page.
    if (Printing)
        PageCutY = std::min(PageCutY, PrintPageEnd);
    SkipNextDraw = false;
    SwitchAnimationTimer(false);
    ForgetAnimationsIn(clip);
    // 3.
    for (const auto& control : FormControls)
        control->Placed = false;
}

int ThtDocument::PaintStrip(platform::PaintCanvas& canvas, const Rect& strip, int clipWidth, int x, int y, int xRef,
                            int yRef)
{
    // Floats met in this strip are drawn over it alone: one that reaches into the next is met there again.
    DeferredDraws.clear();
    const int bottom = TCell::PaintCell(canvas, strip, clipWidth, x, y, xRef, yRef);
    // Deferred floats are drawn after the cell, so they lie over its text; when printing, only
    // those FloatOnPrintedPage accepts are drawn.
    for (const TImageRec& r : DeferredDraws)
        if (!Printing || FloatOnPrintedPage(r, strip))
            r.Object->Draw(canvas, r.X, *r.Run, r.Y, r.Y);
    return bottom;
}

void ThtDocument::EndPaint(const Rect& clip)
{
    // 4., 5.
    if (ViewTopChanged && !PaintControls)
        HideUnplacedControls(clip);
    // The flag is cleared whether or not the controls were checked.
    ViewTopChanged = false;
    SwitchAnimationTimer(!IsPrintCopy && Animates());
}

// Positions are made document coordinates; a float wholly above the page top is not drawn.
bool ThtDocument::FloatOnPrintedPage(const TImageRec& r, const Rect& clip)
{
    const int pageTop = ViewTop + clip.top;
    const int top = r.Y + ViewTop;
    const int height = r.Object->Height;
    if (top + height <= pageTop)
        return false;
    // Under KeepWhole, a float shorter than the page that starts below its top and crosses the cut
    // pulls the cut up to the float's top and waits for the next page: page top 0, cut 1000, a
    // float at 900 of height 200 moves the cut to 900.
    if (PrintCutRule == TPageCutRule::KeepWhole && height < clip.Height() && top > pageTop && top + height > PageCutY) {
        PageCutY = std::min(PageCutY, top);
        return false;
    }
    return top < PageCutY;
}

void ThtDocument::SetViewTop(int y)
{
    // Drawn rectangles of animated images shift by old minus new: moving from 100 to 300 shifts
    // them by -200.
    for (TGIFImage* image : animatedImages_)
        image->MoveDrawnRect(0, ViewTop - y);
    ViewTop = y;
    ViewTopChanged = true;
}

THitKinds ThtDocument::HitLink(platform::Canvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& target,
                               TFormControlObj*& control, u16& title)
{
    // The hover state is cleared before the cell's hit test, and whatever that test leaves in it
    // is compared with the saved values.
    TFontObj* previous = HoveredRun;
    TImageObj* previousImage = HoveredImage;
    HoveredRun = nullptr;
    HoveredImage = nullptr;
    const THitKinds found = TCellBasic::HitLink(canvas, x, y, target, control, title);
    // Link hover is repainted only when hovering is enabled and the run changed; Invalidate is
    // called only if it is set.
    if (LinksReactToHover && previous != HoveredRun) {
        if (previous)
            previous->SetLinkHover(LinkList, false);
        if (HoveredRun)
            HoveredRun->SetLinkHover(LinkList, true);
        if (Invalidate)
            Invalidate();
    }
    if (previousImage && previousImage != HoveredImage)
        previousImage->SetHover(0);
    // Hover level 2 marks a pressed image, 1 a hovered one, 0 none.
    if (HoveredImage)
        HoveredImage->SetHover(LeftButtonDown && LeftButtonDown() ? 2 : 1);
    return found;
}

void ThtDocument::ClearHover()
{
    if (!HoveredRun && !HoveredImage)
        return;
    if (Invalidate)
        Invalidate();
    if (HoveredRun)
        HoveredRun->SetLinkHover(LinkList, false);
    if (HoveredImage)
        HoveredImage->SetHover(0);
    HoveredRun = nullptr;
    HoveredImage = nullptr;
}

void ThtDocument::SetImagePressed(bool pressed)
{
    if (!HoveredImage)
        return;
    HoveredImage->SetHover(pressed ? 2 : 1);
    if (Invalidate)
        Invalidate();
}

bool ThtDocument::CaretToPoint(platform::Canvas* canvas, int pos, int& x, int& y) const
{
    // Positions at or past the end take the caret of the last character, moved 15 right; an empty
    // document falls through to the cell.
    if (CharCount > 0 && pos >= CharCount) {
        if (!TCellBasic::CaretToPoint(canvas, CharCount - 1, x, y))
            return false;
        x += 15;
        return true;
    }
    return TCellBasic::CaretToPoint(canvas, pos, x, y);
}

int ThtDocument::SourceToDocPos(int sourcePos, bool backward) const
{
    const int pos = TCellBasic::SourceToDocPos(sourcePos, backward);
    // A source position that no section maps is sent to the end of the document.
    return pos >= 0 ? pos : CharCount;
}

TSectionBase* ThtDocument::SectionAtY(int y, int& top, int& index) const
{
    // Scans from the end and returns the last registered section whose anchor is at or above y, or
    // null if none is.
    for (int i = static_cast<int>(PositionList.size()) - 1; i >= 0; --i) {
        const int anchor = PositionList[static_cast<std::size_t>(i)]->AnchorY();
        if (anchor <= y) {
            top = anchor;
            index = i;
            return PositionList[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

void ThtDocument::AddCharAnchor(u16v id, int sourcePos)
{
    IdTable.Add(id, std::make_unique<TChPosObj>(*this, sourcePos));
}

void ThtDocument::ClearDocument()
{
    // A print copy keeps its IDs, positions, inline records and styles.
    if (!IsPrintCopy) {
        IdTable.Clear();
        PositionList.clear();
        InlineList.Clear();
    }
    BackgroundImageName.clear();
    SelStart = SelEnd = 0;
    Marks.clear();
    CurrentMark = -1;
    DeferredDraws.clear();
    ForgetLinkRuns();
    ForgetImages();
    if (!IsPrintCopy) {
        Styles->Clear();
        Styles->Quirks = Quirks;
    }
    Sections.clear();
    ForgetForms();
    TextSectionCount = 0;
}

void ThtDocument::SetPageColor(Color color)
{
    PageColor = color;
    if (OnBackgroundChange)
        OnBackgroundChange(color);
}

void ThtDocument::SetBackgroundImage(u16v name, const TBackgroundPlacement& placement)
{
    pageBackground_.reset();
    BackgroundImageName = name;
    BackgroundImagePlacement = placement;
}

int ThtDocument::SelectionLength()
{
    if (SelStart >= SelEnd)
        return 0;
    // The counting sink is run first so SelectionText can size its buffer to length + 1.
    SelTextCount sink;
    CurrentSink = &sink;
    CopySelection();
    CurrentSink = nullptr;
    return sink.CloseText();
}

u16 ThtDocument::SelectionText()
{
    const int length = SelectionLength();
    if (length <= 0)
        return {};
    SelTextBuf sink(length + 1);
    CurrentSink = &sink;
    CopySelection();
    CurrentSink = nullptr;
    return sink.Text();
}

TDocumentText ThtDocument::DocumentText()
{
    TDocumentTextSink sink;
    // The guard puts the selection back and detaches the sink on every exit from the function,
    // including an exception.
    struct RestoreSelection {
        ThtDocument& Doc;
        int Start, End;
        ~RestoreSelection()
        {
            Doc.SelStart = Start;
            Doc.SelEnd = End;
            Doc.CurrentSink = nullptr;
        }
    } restore{*this, SelStart, SelEnd};
    SelStart = 0;
    // The selection is stretched from 0 to the largest int, so every section's text is copied.
    SelEnd = std::numeric_limits<int>::max();
    CurrentSink = &sink;
    CopySelection();
    return sink.Take();
}

} // namespace lantern
