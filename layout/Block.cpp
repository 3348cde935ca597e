// Blocks: construction with margin collapsing, the box model and layout, and the queries a block passes to its
// content. Painting is in BlockDraw.cpp; the kinds of block in BlockKinds.cpp.
#include "layout/Block.h"

#include "layout/Document.h"
#include "layout/TextSection.h"
#include "markup/Attributes.h"
#include "style/BoxValues.h"

#include <algorithm>

namespace lantern {

namespace {

int& At(TBoxValueArray& box, int propIndex)
{
    return box[std::size_t(BoxSlot(propIndex))];
}

std::uint8_t BlockAlignOf(const TProperties& properties)
{
    const u16& align = properties.Props[piTextAlign].Text();
    if (align == u"right")
        return 3;
    if (align == u"center")
        return 2;
    return 1;
}

// Sizes and offsets are whatever a page writes: sums of them are taken wide and bounded far inside an int.
constexpr long long LargestExtent = 1 << 24;

// What is left of `room` between two offsets and the box's own sides.
int StretchedSize(int room, int start, int end, int sides)
{
    return int(std::clamp(static_cast<long long>(room) - start - end - sides, 0LL, LargestExtent));
}

// A block's full width, which floats are placed by.
int BoundedSum(int content, int left, int right)
{
    return int(std::clamp(static_cast<long long>(content) + left + right, -LargestExtent, LargestExtent));
}

bool IsNone(const TSectionBase& s)
{
    return s.DisplayKind == DisplayNoneKind;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The content cell

TBlockCell::TBlockCell(ThtDocument& document, u16v openingTag) : TCellBasic(document, openingTag) {}

int TBlockCell::LayoutContent(platform::Canvas& canvas, int x, int y, int xRef, int yRef, int width,
                              int availableHeight, int blockHeight, int& maxWidth, int& counter)
{
    CellTop = y;
    FirstChar = counter;
    maxWidth = 0;
    CellHeight = 0;
    ExtentTop = 990000;
    ExtentContentBottom = 0;
    ExtentBottom = 0;
    WidestText = 0;
    for (const auto& s : Sections) {
        int sectionWidth = 0;
        CellHeight += s->Layout(canvas, x, y + CellHeight, xRef, yRef, width, availableHeight, blockHeight,
                                *Indents, sectionWidth, counter);
        maxWidth = std::max(maxWidth, sectionWidth);
        ExtentTop = std::min(ExtentTop, s->VisibleTop);
        ExtentBottom = std::max(ExtentBottom, s->VisibleBottom);
        const auto* block = dynamic_cast<const TBlock*>(s.get());
        if (!block || !block->IsAbsolute())
            ExtentContentBottom = std::max(ExtentContentBottom, s->BoxBottom);
        if (const auto* text = dynamic_cast<const TSection*>(s.get()))
            WidestText = std::max(WidestText, text->WidestLine);
    }
    CharCount = counter - FirstChar;
    return CellHeight;
}

int TBlockCell::LayoutCell(platform::Canvas& canvas, int y, int width, int availableHeight, int blockHeight,
                           int& maxWidth, int& counter)
{
    const int height = LayoutContent(canvas, 0, y, 0, 0, width, availableHeight, blockHeight, maxWidth, counter);
    OrderForPaint();
    return height;
}

// ---------------------------------------------------------------------------------------------------------------
// Construction

TBlock::TBlock(ThtDocument& document, const TAttributeList* attributes, TCellBasic& parentCell,
               TProperties& properties)
    : TBlock(document, attributes, parentCell, properties, BlockRole::Plain)
{
}

TBlock::TBlock(ThtDocument& document, const TAttributeList* attributes, TCellBasic& parentCell,
               TProperties& properties, BlockRole role)
    : TSectionBase(document), Content(document, properties.PropTag), ParentCell(&parentCell), Role(role)
{
    Content.EnclosingBlock = this;
    ReadProperties(attributes, properties);
}

void TBlock::ReadProperties(const TAttributeList* attributes, TProperties& properties)
{
    // 1.
    DisplayKind = static_cast<std::uint8_t>(properties.DisplayOf());
    const bool table = Role == BlockRole::Table || Role == BlockRole::TableAndCaption;
    properties.GatherBorderValues(BoxCells, !table);
    if (ClearSide side = ClearSide::None; properties.ClearSideOf(side))
        ClearKind = side;
    if (AlignmentCode side = AlignmentCode::None; properties.FloatSideOf(side))
        FloatKind = side;
    HasBorder = properties.HasVisibleBorder();
    ForeColor = properties.Props[piColor].AsColor();
    if (!properties.CachedFont)
        properties.FontOf();
    EmSize = properties.CachedFont->EmSize;
    ExSize = properties.CachedFont->ExSize;
    Title = properties.PropTitle;
    // 2. The body's picture belongs to the page; a table wrapper's to the table.
    if (Role == BlockRole::Plain || Role == BlockRole::Table) {
        u16 url;
        if (properties.BackgroundImageOf(url)) {
            BackgroundUrl = url;
            properties.BackgroundPlacementOf(EmSize, ExSize, BackgroundPlacement);
            if (Document->MakeBackgroundSource)
                BackgroundImage = Document->MakeBackgroundSource(url);
        }
    }
    // 3.
    PositionKind = properties.PositioningOf();
    Visibility = properties.VisibilityOf();
    if (IsAbsolute())
        FloatKind = AlignmentCode::None;
    properties.PageBreaksOf(PageBreakBefore, PageBreakAfter, AvoidBreakInside);
    // 4. Positioned and floating blocks paint above the flow.
    if (PositionKind != Positioning::Static) {
        ZOrder = 10 * properties.ZIndexOf();
        if (ZOrder == 0 && IsAbsolute())
            ZOrder = 1;
    }
    if (Floats() && ZOrder == 0)
        ZOrder = 1;
    // 5.
    if (Floats() || IsAbsolute())
        OwnIndents = std::make_unique<TIndentManager>();
    // 6.
    TagPath = properties.PropTag + u"." + properties.PropClass + u"#" + properties.PropID;
    bool topIsGap = false;
    ResolveVerticalMargins(BoxCells, 400, Box, topIsGap, BottomIsGap, ExSize, EmSize);
    if (!table)
        MergeAdjacentMargins(topIsGap);
    if (attributes && !attributes->GetId().empty())
        Document->IdTable.Add(attributes->GetId(), *this);
    // Without scroll bars, content that would scroll is clipped as hidden content is.
    const u16& overflow = properties.Props[piOverflow].Text();
    HidesOverflow = properties.HidesOverflow() || overflow == u"auto" || overflow == u"scroll";
    BlockAlign = BlockAlignOf(properties);
}

// The block is created just before it is added to its parent cell, so the cell's last section is the one before it.
void TBlock::MergeAdjacentMargins(bool topIsGap)
{
    TopMargins = BottomMargins = {};
    TopMargins.Add(Margin(piMarginTop));
    BottomMargins.Add(Margin(piMarginBottom));
    int& top = At(Box, piMarginTop);
    if (IsAbsolute()) {
        if (topIsGap)
            SetTopMargins({});
        return;
    }
    if (Floats() || DisplayKind == DisplayNoneKind)
        return;
    // A float is not the block before: the margins on either side of it adjoin. Nor is a block the margins
    // collapsed through, which holds none.
    TSectionBase* previous = nullptr;
    bool floatBetween = false;
    for (int i = ParentCell->Count() - 1; i >= 0 && !previous; --i) {
        TSectionBase& s = (*ParentCell)[i];
        const auto* block = dynamic_cast<const TBlock*>(&s);
        if (IsNone(s) || (block && block->IsAbsolute()))
            continue;
        if (block && block->Floats() && !block->IsTableWrapper())
            floatBetween = true;
        else if (!(block && block->Emptied && block->TopJoinsParent))
            previous = &s;
    }
    if (!previous) {
        // First in its parent: the gap would only separate it from its parent's top edge; under the body the
        // body's margin counts as part of its own; elsewhere it collapses with its parent's.
        if (topIsGap) {
            SetTopMargins({});
        } else if (ParentCell->OpeningTag == u"default" || ParentCell->OpeningTag == u"body") {
            TopMeetsBody = ParentCell->EnclosingBlock != nullptr;
            SetTopMargins(TopMargins);
        } else if (const TBlock* parent = ParentCell->EnclosingBlock;
                   parent && !floatBetween && JoinsParentEdge() && parent->TakesChildMargin(true)) {
            PassToParentTop(TopMargins);
            SetTopMargins({});
            TopJoinsParent = true;
        }
        return;
    }
    auto* block = dynamic_cast<TBlock*>(previous);
    if (block && block->IsTableWrapper() && block->Floats()) {
        if (topIsGap)
            SetTopMargins({});
        return;
    }
    if (block && floatBetween) {
        // The float goes below the block before it and its margin, as browsers place it: that margin stays
        // where it is and this block's top makes up the rest of the collapsed margin.
        TCollapsedMargin both = block->BottomMargins;
        both.Add(TopMargins);
        top = both.Value() - block->Margin(piMarginBottom);
        block->BottomIsGap = false;
        return;
    }
    if (block) {
        TCollapsedMargin both = block->BottomMargins;
        both.Add(TopMargins);
        SetTopMargins(both);
        block->SetBottomMargins({});
        block->BottomIsGap = false;
        return;
    }
    const u16v tag = TagPath;
    if (ParentCell->OpeningTag == u"li" && topIsGap && (tag.starts_with(u"ul.") || tag.starts_with(u"ol.")))
        SetTopMargins({});
}

void TBlock::SetTopMargins(const TCollapsedMargin& margins)
{
    TopMargins = margins;
    const int value = margins.Value();
    At(Box, piMarginTop) =
        TopMeetsBody ? std::max(0, value - ParentCell->EnclosingBlock->Margin(piMarginTop)) : value;
}

void TBlock::SetBottomMargins(const TCollapsedMargin& margins)
{
    BottomMargins = margins;
    At(Box, piMarginBottom) = margins.Value();
}

void TBlock::EndContent()
{
    // The last block's paragraph gap moves out as before; other margins collapse with the block's own bottom
    // margin where nothing lies between the two.
    if (DropTrailingGap(Content)) {
        TakeParagraphGap();
    } else if (TBlock* last = LastInFlowBlock(); last && last->JoinsParentEdge() && TakesChildMargin(false)) {
        TCollapsedMargin both = BottomMargins;
        both.Add(last->BottomMargins);
        SetBottomMargins(both);
        last->SetBottomMargins({});
    }
    if (!CollapsesThrough())
        return;
    Emptied = true;
    if (TopJoinsParent) {
        // Its top margin went to the block around it, and its bottom one follows.
        PassToParentTop(BottomMargins);
        SetBottomMargins({});
        return;
    }
    TCollapsedMargin both = TopMargins;
    both.Add(BottomMargins);
    SetTopMargins({});
    SetBottomMargins(both);
}

// Margins at this block's top join its parent's top margin, or the margin that one's top went to in turn.
void TBlock::PassToParentTop(const TCollapsedMargin& margins)
{
    TBlock* holder = ParentCell->EnclosingBlock;
    while (holder->TopJoinsParent)
        holder = holder->ParentCell->EnclosingBlock;
    TCollapsedMargin both = holder->TopMargins;
    both.Add(margins);
    holder->SetTopMargins(both);
}

// The last block of the content in the flow, when nothing comes after it but floats and boxes placed apart.
TBlock* TBlock::LastInFlowBlock()
{
    for (int i = Content.Count() - 1; i >= 0; --i) {
        TSectionBase& s = Content[i];
        auto* block = dynamic_cast<TBlock*>(&s);
        if (IsNone(s) || (block && (block->IsAbsolute() || block->Floats())))
            continue;
        return block;
    }
    return nullptr;
}

// A block of the kinds whose margins may collapse with its parent's (not a table, whose margins are its own
// wrapper's, nor a fieldset, which takes its top margin at layout), and not moved down by clearance.
bool TBlock::JoinsParentEdge() const
{
    return Role == BlockRole::Plain && !dynamic_cast<const TFieldsetBlock*>(this) && ClearKind == ClearSide::None &&
           DisplayKind != DisplayNoneKind;
}

// Whether a first (top) or last (bottom) child's margin collapses with this block's: nothing separates the two
// edges (padding, border, on the bottom a height of its own), and the block is not a box laid out on its own (a
// float, an absolutely placed box, an inline-block, a clipping block, the body).
bool TBlock::TakesChildMargin(bool top) const
{
    if (Role != BlockRole::Plain || dynamic_cast<const TFieldsetBlock*>(this) || Floats() || IsAbsolute() ||
        HidesOverflow || DisplayKind == std::uint8_t(DisplayCode::InlineBlock) || DisplayKind == DisplayNoneKind)
        return false;
    // Most blocks give no padding, border or height: what is not given resolves to nothing, so they need no
    // values resolved.
    auto given = [this](int propIndex) {
        const PropValue& cell = BoxCells[std::size_t(BoxSlot(propIndex))];
        return !cell.IsEmpty() && !TProperties::IsUnsetLength(cell);
    };
    if (!HasBorder && !given(top ? piPaddingTop : piPaddingBottom) &&
        (top || (!given(piHeight) && !given(piMinHeight))))
        return true;
    const TBoxValueArray box = ResolvedBox();
    if (top)
        return BoxValue(box, piPaddingTop) <= 0 && BoxValue(box, piBorderTopWidth) <= 0;
    return BoxValue(box, piPaddingBottom) <= 0 && BoxValue(box, piBorderBottomWidth) <= 0 && !HeightGiven() &&
           BoxValue(box, piMinHeight) <= 0;
}

TBoxValueArray TBlock::ResolvedBox() const
{
    TBoxValueArray box = Box;
    int autoCount = 0;
    ResolveBoxValues(BoxCells, 400, 400, box, autoCount, DefaultBorderWidth(), ExSize, EmSize);
    return box;
}

bool TBlock::CollapsesThrough() const
{
    if (Role != BlockRole::Plain || dynamic_cast<const TBlockLI*>(this) || dynamic_cast<const THRBlock*>(this) ||
        dynamic_cast<const TFieldsetBlock*>(this))
        return false;
    if (DisplayKind == DisplayNoneKind || DisplayKind == std::uint8_t(DisplayCode::InlineBlock) || Floats() ||
        IsAbsolute() || ClearKind != ClearSide::None || HidesOverflow)
        return false;
    for (const auto& s : Content.Sections) {
        const auto* block = dynamic_cast<const TBlock*>(s.get());
        if (!IsNone(*s) && !(block && block->Emptied && block->Margin(piMarginTop) == 0 &&
                             block->Margin(piMarginBottom) == 0))
            return false;
    }
    const TBoxValueArray box = ResolvedBox();
    for (int side : {piPaddingTop, piPaddingBottom, piBorderTopWidth, piBorderBottomWidth, piHeight, piMinHeight})
        if (BoxValue(box, side) > 0)
            return false;
    return true;
}

bool TBlock::HeightGiven() const
{
    const PropValue& height = BoxCells[std::size_t(BoxSlot(piHeight))];
    return !height.IsEmpty() && !TProperties::IsUnsetLength(height) && !(height.IsText() && height.Text() == u"auto");
}

// A height the page gives is the block's height, what does not fit overflowing below it without pushing what follows
// down. A percentage holds only where it is taken of a known height, the containing block of an absolutely placed
// box: elsewhere it may be taken of an automatic height, which makes it automatic too. A table's HEIGHT stays the
// least height it is, as a height on a table block does, and so does every height in quirks mode, where the
// height also holds the paddings and pages written for it count on the box growing.
bool TBlock::HeightHolds(int height) const
{
    if (Role != BlockRole::Plain || Document->Quirks || !HeightGiven())
        return false;
    const u16* text = BoxCells[std::size_t(BoxSlot(piHeight))].TextPtr();
    return !(text && text->find(u'%') != u16::npos) || (IsAbsolute() && height >= 1);
}

void TBlock::SetBoxCell(int propIndex, int value)
{
    BoxCells[std::size_t(BoxSlot(propIndex))] = PropValue(value);
}

void TBlock::TakeParagraphGap()
{
    // A bottom margin of the block's own collapses with the gap rather than give way to it.
    if (BottomMargins.Positive == 0 && BottomMargins.Negative == 0)
        BottomIsGap = true;
    TCollapsedMargin both = BottomMargins;
    both.Add(14);
    SetBottomMargins(both);
}

bool DropTrailingGap(TCellBasic& cell)
{
    for (int i = cell.Count() - 1; i >= 0; --i) {
        TSectionBase& s = cell[i];
        auto* block = dynamic_cast<TBlock*>(&s);
        if (block && (block->IsAbsolute() || block->Floats()))
            continue;
        if (!block)
            return false;
        bool dropped = false;
        if (block->BottomIsGap) {
            block->Box[std::size_t(BoxSlot(piMarginBottom))] = 0;
            block->BottomIsGap = false;
            dropped = true;
        }
        if (dynamic_cast<TBlockLI*>(block))
            dropped = DropTrailingGap(block->Content) || dropped;
        return dropped;
    }
    return false;
}

TBlock::TBlock(ThtDocument& document, const TBlock& source)
    : TSectionBase(document), Content(document, source.Content.OpeningTag), BoxCells(source.BoxCells),
      ParentCell(nullptr), BackgroundUrl(source.BackgroundUrl), Title(source.Title), TagPath(source.TagPath),
      Box(source.Box), EmSize(source.EmSize), ExSize(source.ExSize), ForeColor(source.ForeColor),
      HasBorder(source.HasBorder), FloatKind(source.FloatKind), ClearKind(source.ClearKind),
      BackgroundPlacement(source.BackgroundPlacement), PositionKind(source.PositionKind),
      Visibility(source.Visibility), BottomIsGap(source.BottomIsGap), PageBreakBefore(source.PageBreakBefore),
      PageBreakAfter(source.PageBreakAfter), AvoidBreakInside(source.AvoidBreakInside),
      BlockAlign(source.BlockAlign), Role(source.Role), HidesOverflow(source.HidesOverflow)
{
    CopyBaseFrom(source);
    Content.EnclosingBlock = this;
    for (const auto& s : source.Content.Sections)
        Content.Sections.push_back(s->Clone(document));
    if (source.OwnIndents)
        OwnIndents = std::make_unique<TIndentManager>();
    if (!BackgroundUrl.empty() && document.MakeBackgroundSource)
        BackgroundImage = document.MakeBackgroundSource(BackgroundUrl);
}

TBlock::~TBlock()
{
    if (Document->IdTable.Count() > 0)
        Document->IdTable.RemoveObject(*this);
}

std::unique_ptr<TSectionBase> TBlock::Clone(ThtDocument& document) const
{
    return std::unique_ptr<TSectionBase>(new TBlock(document, *this));
}

// ---------------------------------------------------------------------------------------------------------------
// The box

int TBlock::LeftSide() const
{
    return Margin(piMarginLeft) + Margin(piPaddingLeft) + Margin(piBorderLeftWidth);
}

int TBlock::RightSide() const
{
    return Margin(piMarginRight) + Margin(piPaddingRight) + Margin(piBorderRightWidth);
}

int TBlock::HorizontalPaddingAndBorder() const
{
    return Margin(piPaddingLeft) + Margin(piPaddingRight) + Margin(piBorderLeftWidth) + Margin(piBorderRightWidth);
}

void TBlock::MeasureContent(platform::Canvas& canvas, int& minWidth, int& maxWidth)
{
    Content.MeasureWidths(canvas, minWidth, maxWidth);
}

void TBlock::ConvertBox(int widthBase, int heightBase, int& autoCount)
{
    ResolveBoxValues(BoxCells, widthBase, heightBase, Box, autoCount, DefaultBorderWidth(), ExSize, EmSize);
}

int TBlock::ResolveWidth(platform::Canvas& canvas, int availableWidth, int autoCount)
{
    // Only a float (shrink to fit) and an absolutely placed box read their content's widths: measuring a block in
    // the flow, which takes the room it is given, would measure everything inside it for nothing.
    int minWidth = 0, maxWidth = 0;
    if (Floats() || IsAbsolute())
        MeasureContent(canvas, minWidth, maxWidth);
    int width = Margin(piWidth);
    const bool widthGiven = width != AutoLength;
    ClipsOverflow = HidesOverflow && !(widthGiven && width <= 20);
    const int bp = HorizontalPaddingAndBorder();
    int& left = At(Box, piMarginLeft);
    int& right = At(Box, piMarginRight);
    const bool inFlow = !Floats() && PositionKind == Positioning::Static;
    switch (autoCount) {
    case 0:
        // A centred or right-aligned parent places a block that leaves its margins to it.
        if (BlockAlign != 1 && inFlow && left == 0 && right == 0) {
            int seen = 0;
            ApplyMinMaxWidth(Box, width, seen, false);
            const int rest = std::max(0, availableWidth - width - bp);
            if (BlockAlign == 2)
                left = right = rest / 2;
            else
                left = rest;
        }
        return width;
    case 1:
        if (widthGiven) {
            if (right != AutoLength)
                left = std::max(0, availableWidth - bp - right - width);
            else
                right = Floats() ? 0 : std::max(0, availableWidth - bp - left - width);
            return width;
        }
        return AutomaticWidth(availableWidth, minWidth, maxWidth);
    case 2:
        if (widthGiven) {
            left = right = std::max(0, availableWidth - width - bp) / 2;
            return width;
        }
        (left == AutoLength ? left : right) = 0;
        return AutomaticWidth(availableWidth, minWidth, maxWidth);
    default:
        left = right = 0;
        return AutomaticWidth(availableWidth, minWidth, maxWidth);
    }
}

// The width of a block whose width is auto, once its margins are settled: the room left in the flow, or the
// content's own width for a float (shrink to fit). Min and max widths apply, except in quirks mode. A block in
// the flow keeps to the room even when a line or a table inside is wider: that content overflows, as the body's
// does, rather than every paragraph around it wrapping at the width of one long line of code.
int TBlock::AutomaticWidth(int availableWidth, int minWidth, int maxWidth) const
{
    const int room = availableWidth - HorizontalPaddingAndBorder() - Margin(piMarginLeft) - Margin(piMarginRight);
    int width;
    const int right = Margin(piRight);
    if (IsAbsolute() && Margin(piLeft) != AutoLength && right != AutoLength)
        width = StretchedSize(room, PosLeft, right, 0); // stretched between its left and right offsets
    else if (IsAbsolute()) // shrunk to its content, within the room its one offset leaves
        width = std::min(std::max(minWidth, StretchedSize(room, PosLeft, right == AutoLength ? 0 : right, 0)),
                         std::max(minWidth, maxWidth));
    else if (Floats())
        width = std::max(minWidth, std::min(maxWidth, room));
    else
        width = std::max(0, room);
    if (!Document->Quirks) {
        if (Margin(piMaxWidth) > 0)
            width = std::min(width, Margin(piMaxWidth));
        if (Margin(piMinWidth) > 0)
            width = std::max(width, Margin(piMinWidth));
    }
    return width;
}

// The offsets of a positioned block. An absolutely positioned block with a right offset and no left one is
// placed from the right.
void TBlock::ResolveOffsets(int availableWidth, int autoCount)
{
    const int top = Margin(piTop), left = Margin(piLeft), right = Margin(piRight);
    PosTop = top == AutoLength ? 0 : top;
    if (left != AutoLength)
        PosLeft = left;
    else if (IsAbsolute() && right != AutoLength && autoCount == 0)
        PosLeft = availableWidth - right - ContentWidth - LeftSide() - RightSide();
    else
        PosLeft = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Layout

int TBlock::Layout(platform::Canvas& canvas, int x, int y, int xRef, int yRef, int availableWidth,
                   int availableHeight, int blockHeight, TIndentManager& indents, int& maxWidth, int& counter)
{
    if (IsAbsolute() && DisplayKind != DisplayNoneKind)
        return LayoutAbsolute(canvas, x, y, xRef, yRef, availableWidth, indents, maxWidth, counter);
    return LayoutBox(canvas, x, y, xRef, yRef, availableWidth, availableHeight, blockHeight, indents, maxWidth,
                     counter, nullptr);
}

// An absolutely placed block is laid out in its containing block. Where its place or size needs that block's
// height before the height is known, it is laid out where it stands (so the characters after it keep their
// positions) and again when the height is known; where it hangs from its bottom offset, its own height is taken
// from a provisional layout, or from the last one of this pass in a frame as wide.
int TBlock::LayoutAbsolute(platform::Canvas& canvas, int x, int y, int xRef, int yRef, int availableWidth,
                           TIndentManager& indents, int& maxWidth, int& counter)
{
    TPositionedFrames& frames = Document->Positioned;
    const bool fixed = PositionKind == Positioning::Fixed;
    TPlacement placement;
    placement.FlowWidth = availableWidth;
    placement.PageLeft = frames.Empty() ? xRef : frames.For(true).Left;
    if (frames.Replay && frames.Replay->Box == this) {
        placement.Frame = frames.ReplayFrame;
        placement.RefLeft = frames.Replay->RefLeft;
        frames.Replay = nullptr;
    } else if (frames.Empty()) {
        placement.Frame = TContainingBlock{xRef, yRef, availableWidth, -1};
        placement.RefLeft = xRef;
    } else {
        placement.Frame = frames.For(fixed);
        placement.RefLeft = frames.Nearest().Left;
    }
    const TContainingBlock& frame = placement.Frame;
    int autoCount = 0;
    ConvertBox(frame.Width, std::max(frame.Height, 0), autoCount);
    const bool topGiven = Margin(piTop) != AutoLength, bottomGiven = Margin(piBottom) != AutoLength;
    const bool ownHeight = HeightGiven();
    const bool hung = !topGiven && bottomGiven;
    const bool stretched = topGiven && bottomGiven && !ownHeight;
    auto layOut = [&](int& count) {
        return LayoutBox(canvas, x, y, xRef, yRef, frame.Width, std::max(frame.Height, 0), 0, indents, maxWidth,
                         count, &placement);
    };
    auto provisionally = [&](int& count) {
        ++frames.Provisional;
        layOut(count);
        --frames.Provisional;
    };
    if ((hung || stretched) && !frame.HeightKnown()) {
        if (!frames.Provisional && !frames.Empty())
            frames.Wait(fixed, TWaitingBox{this, &indents, x, y, xRef, yRef, availableWidth, counter,
                                           placement.RefLeft});
        provisionally(counter);
        return 0;
    }
    if (hung && !ownHeight) {
        if (placedPass_ != Document->LayoutPass || placedFrameWidth_ != frame.Width) {
            int count = counter;
            provisionally(count);
        }
        placement.OwnHeight = placedHeight_;
    }
    layOut(counter);
    return 0;
}

void TBlock::CloseFrame(platform::Canvas& canvas, int height)
{
    TPositionedFrames& frames = Document->Positioned;
    const std::vector<TWaitingBox> waiting = frames.Settle(height);
    const TContainingBlock frame = frames.Nearest();
    for (const TWaitingBox& box : waiting) {
        frames.Replay = &box;
        frames.ReplayFrame = frame;
        const bool fixed = box.Box->PositionKind == Positioning::Fixed;
        if (fixed)
            frames.ReplayFrame = frames.For(true);
        int counter = box.Counter, width = 0;
        box.Box->Layout(canvas, box.X, box.Y, box.XRef, box.YRef, box.AvailableWidth, 0, 0, *box.Indents, width,
                        counter);
        frames.Replay = nullptr;
    }
    frames.Close();
}

// Where an absolutely placed block goes in its containing block: from its offsets, else where it stands in the
// flow. Sums are taken wide, as offsets are whatever a page writes.
void TBlock::PlaceAbsolute(const TPlacement& placement, int& x, int& y)
{
    const TContainingBlock& frame = placement.Frame;
    const int left = Margin(piLeft), right = Margin(piRight), top = Margin(piTop), bottom = Margin(piBottom);
    auto bounded = [](long long v) { return int(std::clamp(v, -LargestExtent, LargestExtent)); };
    staticX_ = left == AutoLength && right == AutoLength;
    if (left != AutoLength)
        x = bounded(static_cast<long long>(frame.Left) + left);
    else if (right != AutoLength)
        x = bounded(static_cast<long long>(frame.Left) + frame.Width - right -
                    BoundedSum(ContentWidth, LeftSide(), RightSide()));
    PosLeft = bounded(static_cast<long long>(x) - placement.RefLeft);
    if (top != AutoLength) {
        y = bounded(static_cast<long long>(frame.Top) + top);
    } else if (bottom != AutoLength && frame.HeightKnown()) {
        int own = placement.OwnHeight;
        if (HeightGiven()) {
            own = Margin(piHeight);
            for (int side : {piMarginTop, piMarginBottom, piPaddingTop, piPaddingBottom, piBorderTopWidth,
                             piBorderBottomWidth})
                own += Margin(side);
        }
        if (own >= 0)
            y = bounded(static_cast<long long>(frame.Top) + frame.Height - bottom - own);
    }
}

int TBlock::LayoutBox(platform::Canvas& canvas, int x, int y, int xRef, int yRef, int availableWidth,
                      int availableHeight, int blockHeight, TIndentManager& indents, int& maxWidth, int& counter,
                      const TPlacement* placement)
{
    // 1.
    if (DisplayKind == DisplayNoneKind) {
        FirstChar = counter;
        CharCount = 0;
        PaintTop = VisibleTop = BoxTop = BoxBottom = VisibleBottom = y;
        BoxHeight = VisibleHeight = 0;
        maxWidth = 0;
        return 0;
    }
    // 2.
    PaintTop = y;
    Clearance = placement ? 0 : indents.ClearSpace(static_cast<int>(ClearKind), y);
    FirstChar = counter;
    maxWidth = availableWidth;
    // 3.
    int autoCount = 0;
    ConvertBox(availableWidth, availableHeight, autoCount);
    ApplyBoxSizing(Box, Document->Quirks);
    PosLeft = IsAbsolute() && Margin(piLeft) != AutoLength ? Margin(piLeft) : 0;
    ContentWidth = int(std::min<long long>(ResolveWidth(canvas, availableWidth, autoCount), LargestExtent));
    const int leftSide = LeftSide(), rightSide = RightSide();
    const int fullWidth = BoundedSum(ContentWidth, leftSide, rightSide);
    ContentOffset = leftSide;
    // 4.
    if (PositionKind != Positioning::Static)
        ResolveOffsets(availableWidth, autoCount);
    const int flowX = x;
    if (placement)
        PlaceAbsolute(*placement, x, y);
    layoutX_ = x;
    // 5.
    int top = Clearance + y;
    if (Floats())
        top = PlaceFloat(x, top, indents);
    // 6.
    const int marginTop = Margin(piMarginTop);
    const int shift = IsRelative() ? PosTop : 0;
    boxY_ = top;
    borderTop_ = top + marginTop + shift;
    VisibleTop = marginTop > 0 ? top + marginTop : top;
    BoxTop = top + marginTop + Margin(piPaddingTop) + Margin(piBorderTopWidth);
    // 7. Floating and absolutely positioned blocks lay their content out against edges of their own.
    TIndentManager* contentIndents = &indents;
    if (Floats() || IsAbsolute()) {
        OuterIndents = &indents;
        if (!OwnIndents)
            OwnIndents = std::make_unique<TIndentManager>();
        OwnIndents->Reset(0, ContentWidth);
        contentIndents = OwnIndents.get();
    }
    Content.Indents = contentIndents;
    const void* previousOwner = contentIndents->CurrentOwner;
    contentIndents->CurrentOwner = this;
    const int contentLeft = x + ContentOffset;
    const int leftEdge = contentIndents->AddLeftEdge(contentLeft, top);
    const int rightEdge = contentIndents->AddRightEdge(contentLeft + ContentWidth, top);
    // 8.
    const int height = IsAbsolute() ? StretchedHeight(availableHeight) : Margin(piHeight);
    const int heightBase = height >= 1 ? height : availableHeight != 0 ? availableHeight : blockHeight;
    // 9.
    int contentXRef = xRef, contentYRef = yRef;
    ContentOrigin(x, contentXRef, contentYRef);
    const int verticalPadding = Margin(piPaddingTop) + Margin(piPaddingBottom);
    const bool opensFrame = PositionKind != Positioning::Static;
    if (opensFrame)
        Document->Positioned.Open(TContainingBlock{contentXRef, contentYRef, ContentWidth + Margin(piPaddingLeft) +
                                                   Margin(piPaddingRight),
                                                   height >= 1 || HeightGiven() ? height + verticalPadding : -1});
    int contentMax = 0;
    Content.LayoutContent(canvas, contentLeft, BoxTop + shift, contentXRef, contentYRef, ContentWidth, height,
                          heightBase, contentMax, counter);
    if (ClipsOverflow)
        contentMax = ContentWidth;
    maxWidth = ContentOffset + contentMax + rightSide + (IsRelative() ? PosLeft : 0);
    if (placement) {
        // The page widens only by what sticks out of the containing block on the right.
        const TContainingBlock& frame = placement->Frame;
        const long long right = static_cast<long long>(x) + std::max(maxWidth, fullWidth);
        const long long overhang = std::max(0LL, right - frame.Left - frame.Width);
        maxWidth = int(std::clamp(std::min(right - flowX, static_cast<long long>(placement->FlowWidth)) + overhang,
                                  0LL, LargestExtent));
    }
    // 10.
    const bool heightHeld = (ClipsOverflow && (height >= 1 || HeightGiven())) || HeightHolds(height);
    if (heightHeld)
        ContentBottom = BoxTop + std::max(height, 0);
    else
        ContentBottom = std::max({Content.ExtentContentBottom - shift, BoxTop, BoxTop + height});
    if (IsAbsolute() && !heightHeld)
        ContentBottom = std::max(ContentBottom, OwnIndents->FloatBottom());
    if (opensFrame)
        CloseFrame(canvas, ContentBottom - BoxTop + verticalPadding);
    // 11.
    CharCount = counter - FirstChar;
    const int bottomSides = Margin(piPaddingBottom) + Margin(piBorderBottomWidth);
    BoxBottom = ContentBottom + bottomSides + Margin(piMarginBottom);
    VisibleBottom = (ClipsOverflow ? ContentBottom : std::max(Content.ExtentBottom, ContentBottom)) + bottomSides;
    // A box placed wholly left of the page (a menu slid out of view) cannot be scrolled to: it does not lengthen
    // the page.
    if (placement && static_cast<long long>(x) + fullWidth <= placement->PageLeft)
        VisibleBottom = VisibleTop;
    borderBottom_ = BoxBottom - Margin(piMarginBottom) + shift;
    int result = BoxBottom - y;
    // 12.
    LayOutBackground();
    // 13.
    contentIndents->RemoveRight(rightEdge);
    contentIndents->RemoveLeft(leftEdge);
    contentIndents->CurrentOwner = previousOwner;
    if (Floats() || IsAbsolute()) {
        VisibleHeight = BoxHeight = 0;
        result = 0;
        if (FloatKind == AlignmentCode::Left)
            indents.AddLeftFloat(top, BoxBottom, fullWidth);
        else if (FloatKind == AlignmentCode::Right)
            indents.AddRightFloat(top, BoxBottom, fullWidth);
    } else {
        BoxHeight = result;
        VisibleHeight = std::max(result, indents.FloatBottom() - y);
    }
    // 14.
    BuildPaintOrder();
    PaintList.Measure();
    if (placement) {
        placedHeight_ = BoxBottom - boxY_;
        placedPass_ = Document->LayoutPass;
        placedFrameWidth_ = placement->Frame.Width;
    }
    return result;
}

// An absolutely placed block with both a top and a bottom offset and no height of its own reaches from one to the
// other inside the height its container gives (its content height; none when that is automatic).
int TBlock::StretchedHeight(int containerHeight) const
{
    const int height = Margin(piHeight);
    const int top = Margin(piTop), bottom = Margin(piBottom);
    if (height >= 1 || containerHeight <= 0 || top == AutoLength || bottom == AutoLength)
        return height;
    int sides = 0;
    for (int side : {piMarginTop, piMarginBottom, piPaddingTop, piPaddingBottom, piBorderTopWidth, piBorderBottomWidth})
        sides += std::max(0, Margin(side));
    return StretchedSize(containerHeight, top, bottom, sides);
}

// A float goes where the manager finds room for its full width; its content moves with it.
int TBlock::PlaceFloat(int x, int top, TIndentManager& indents)
{
    const int fullWidth = BoundedSum(ContentWidth, LeftSide(), RightSide());
    const int placedX = FloatKind == AlignmentCode::Left ? indents.PlaceLeftFloat(top, fullWidth, 0, 0)
                                                          : indents.PlaceRightFloat(top, fullWidth, 0, 0);
    ContentOffset = LeftSide() + (placedX - x);
    return top;
}

// Absolutely positioned content inside is placed from the padding box of a positioned block.
void TBlock::ContentOrigin(int x, int& xRef, int& yRef) const
{
    if (PositionKind == Positioning::Static)
        return;
    xRef = x + (IsRelative() ? PosLeft : 0) + Margin(piMarginLeft) + Margin(piBorderLeftWidth);
    yRef = borderTop_ + Margin(piBorderTopWidth);
}

// On the first layout: the content in paint order, the flow (z-order 0) in document order between what paints
// below it (negative z-order) and above it (positive), each of those ascending and in document order among equals.
void TBlock::BuildPaintOrder()
{
    if (paintOrderBuilt_)
        return;
    paintOrderBuilt_ = true;
    std::vector<TSectionBase*> below, flow, above;
    for (const auto& s : Content.Sections) {
        s->EnclosingBlock = this;
        (s->ZOrder < 0 ? below : s->ZOrder == 0 ? flow : above).push_back(s.get());
    }
    auto byZ = [](const TSectionBase* a, const TSectionBase* b) { return a->ZOrder < b->ZOrder; };
    std::stable_sort(below.begin(), below.end(), byZ);
    std::stable_sort(above.begin(), above.end(), byZ);
    PaintList.Assign(std::move(below), std::move(flow), std::move(above));
}

void TBlock::LayOutBackground()
{
    if (!BackgroundImage || !Document->ShowImages)
        return;
    if (BackgroundImage->Load() == TBackgroundSource::State::Failed)
        BackgroundImage.reset();
    else
        BackgroundPending = true;
}

Rect TBlock::BorderBoxAt(int x) const
{
    if (IsRelative())
        x += PosLeft;
    const int left = Floats() ? x + ContentOffset - Margin(piPaddingLeft) - Margin(piBorderLeftWidth)
                              : x + Margin(piMarginLeft);
    return Rect{left, borderTop_,
                x + ContentOffset + ContentWidth + Margin(piPaddingRight) + Margin(piBorderRightWidth),
                borderBottom_};
}

void TBlock::PaintExtent(int& top, int& bottom) const
{
    // The border box, moved by a relative offset, and whatever the content paints beyond it.
    top = std::min({VisibleTop, borderTop_, Content.ExtentTop});
    bottom = std::max(VisibleBottom, borderBottom_);
}

void TBlock::MeasureWidths(platform::Canvas& canvas, int& minWidth, int& maxWidth)
{
    minWidth = maxWidth = 0;
    if (DisplayKind == DisplayNoneKind)
        return;
    int autoCount = 0;
    ConvertBox(0, 0, autoCount);
    MeasureContent(canvas, minWidth, maxWidth);
    if (const int width = Margin(piWidth); width != AutoLength && width > 0)
        minWidth = maxWidth = width;
    auto given = [&](int propIndex) { return std::max(0, Margin(propIndex) == AutoLength ? 0 : Margin(propIndex)); };
    const int sides = given(piMarginLeft) + given(piMarginRight) + HorizontalPaddingAndBorder();
    minWidth += sides;
    maxWidth += sides;
}

// ---------------------------------------------------------------------------------------------------------------
// Queries, passed to the content

bool TBlock::CaretToPoint(platform::Canvas* canvas, int pos, int& x, int& y) const
{
    return DisplayKind != DisplayNoneKind && Content.CaretToPoint(canvas, pos, x, y);
}

int TBlock::SourceToDocPos(int sourcePos, bool backward) const
{
    return DisplayKind == DisplayNoneKind ? -1 : Content.SourceToDocPos(sourcePos, backward);
}

int TBlock::DocToSourcePos(int pos) const
{
    return DisplayKind == DisplayNoneKind ? -1 : Content.DocToSourcePos(pos);
}

int TBlock::SearchForward(int from, u16v text, bool matchCase) const
{
    return DisplayKind == DisplayNoneKind ? -1 : Content.SearchForward(from, text, matchCase);
}

int TBlock::SearchBackward(int from, u16v text, bool matchCase) const
{
    return DisplayKind == DisplayNoneKind ? -1 : Content.SearchBackward(from, text, matchCase);
}

bool TBlock::CharAt(int pos, char16_t& ch, const TSectionBase*& section) const
{
    section = nullptr;
    return DisplayKind != DisplayNoneKind && Content.CharAt(pos, ch, section);
}

void TBlock::RegisterPosition()
{
    if (DisplayKind != DisplayNoneKind)
        Content.RegisterPositions();
}

int TBlock::PointToCaret(platform::Canvas& canvas, int x, int y, int& caretX, int& caretY, int& caretHeight,
                         bool& insideText)
{
    if (DisplayKind == DisplayNoneKind)
        return -1;
    // Topmost first: the end of the paint order.
    for (auto it = PaintList.Sections.rbegin(); it != PaintList.Sections.rend(); ++it)
        if ((*it)->VisibleTop <= y && y < (*it)->VisibleBottom)
            if (int pos = (*it)->PointToCaret(canvas, x, y, caretX, caretY, caretHeight, insideText); pos >= 0)
                return pos;
    return -1;
}

bool TBlock::HitObject(int x, int y, TFloatingObj*& object, int& objectX, int& objectY)
{
    object = nullptr;
    if (DisplayKind == DisplayNoneKind)
        return false;
    for (auto it = PaintList.Sections.rbegin(); it != PaintList.Sections.rend(); ++it)
        if ((*it)->VisibleTop <= y && y < (*it)->VisibleBottom && (*it)->HitObject(x, y, object, objectX, objectY))
            return true;
    return false;
}

THitKinds TBlock::HitLink(platform::Canvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& target,
                          TFormControlObj*& control, u16& title)
{
    if (DisplayKind == DisplayNoneKind)
        return TSectionBase::HitLink(canvas, x, y, target, control, title);
    const Point onScreen{x, y - Document->ViewTop};
    THitKinds found = 0;
    if (!ClipsOverflow || PaddingBox(BorderRect).Contains(onScreen))
        found = HitContent(canvas, x, y, target, control, title);
    if (!Title.empty() && BorderRect.Contains(onScreen)) {
        title = Title;
        found |= hkTitle;
    }
    return found;
}

// Topmost first, as painted: a positioned box over the point takes it, whether or not it holds a link there.
THitKinds TBlock::HitContent(platform::Canvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& target,
                             TFormControlObj*& control, u16& title)
{
    if (PaintList.Empty())
        return Content.HitLink(canvas, x, y, target, control, title);
    target.reset();
    control = nullptr;
    title.clear();
    for (auto it = PaintList.Sections.rbegin(); it != PaintList.Sections.rend(); ++it) {
        TSectionBase& s = **it;
        const auto* block = s.ZOrder != 0 ? dynamic_cast<const TBlock*>(&s) : nullptr;
        const bool covers = block && block->PositionKind != Positioning::Static &&
                            block->BorderRect.Contains(Point{x, y - Document->ViewTop});
        if (covers || (s.VisibleTop <= y && y < s.VisibleBottom))
            if (THitKinds found = s.HitLink(canvas, x, y, target, control, title); found || covers)
                return found;
    }
    return 0;
}

void TBlock::CopySelection()
{
    if (DisplayKind == DisplayNoneKind)
        return;
    Content.CopySelection();
    if (u16v(TagPath).starts_with(u"p.") && Document->CurrentSink &&
        Document->SelEnd > FirstChar + CharCount)
        Document->CurrentSink->AppendText(u"\r\n");
}

} // namespace lantern
