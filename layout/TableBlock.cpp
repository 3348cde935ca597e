// The table block and the wrapper of a captioned table: construction from the table's attributes, their widths,
// and the table block's place beside floats and its three-dimensional border colours.
#include "layout/TableBlock.h"

#include "common/Colors.h"
#include "common/WinMath.h"
#include "layout/Borders.h"
#include "layout/Document.h"
#include "layout/Table.h"
#include "markup/Attributes.h"
#include "style/BoxValues.h"
#include "style/ColorParser.h"
#include "style/Lengths.h"

#include <algorithm>
#include <cstdlib>

namespace lantern {

namespace {

// A property cell counts as given only when it holds a value and that value is not the marker of
// an unset length.
bool Given(const PropValue& cell)
{
    return !cell.IsEmpty() && !TProperties::IsUnsetLength(cell);
}

// An unset side's colour for the style it has: the light and dark colours make inset and outset sides.
Color SideColor(int side, BorderStyle style, const THtmlTable& table, Color plain)
{
    // Top and left sides take the opposite shade from bottom and right: dark above and left for
    // inset, light there for outset, so the frame looks sunk or raised.
    const bool upperLeft = side == piBorderTopColor || side == piBorderLeftColor;
    if (style == BorderStyle::Inset)
        return upperLeft ? table.BorderColorDark : table.BorderColorLight;
    if (style == BorderStyle::Outset)
        return upperLeft ? table.BorderColorLight : table.BorderColorDark;
    return plain;
}

// Where a box narrower than its room goes: auto margins share the rest (both centre it, the left one alone pushes
// it right); otherwise, with no margins given, it is centred (2) or right-aligned (3) when asked.
void PlaceInRoom(int& left, int& right, int rest, bool leftAuto, bool rightAuto, std::uint8_t placement)
{
    // Auto margins override the requested placement: both auto centre (2), only the left one auto
    // right-aligns (3), only the right one auto gives 0 and leaves the box at the left. Without
    // auto margins, any nonzero margin keeps the margins exactly as given.
    if (leftAuto || rightAuto)
        placement = leftAuto && rightAuto ? 2 : leftAuto ? 3 : 0;
    else if (left != 0 || right != 0)
        return;
    // With no room to spare the margins stay as they are rather than turning negative.
    if (rest <= 0)
        return;
    // Centring splits an odd rest with the extra pixel on the right: a rest of 101 gives left 50
    // and right 51, so the two always add up to the rest.
    if (placement == 2) {
        left = rest / 2;
        right = rest - left;
    } else if (placement == 3) {
        left = rest;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The table block

TTableBlock::TTableBlock(ThtDocument& document, const TAttributeList* attributes, std::unique_ptr<THtmlTable> table,
                         TCellBasic& parentCell, TProperties& properties)
    // 1.
    : TBlock(document, attributes, parentCell, properties, BlockRole::Table), Table(table.get())
{
    // Ownership of the table moves into the content as its first section, which is why Table is a
    // plain pointer and why the copy constructor finds the table again at Content[0].
    Content.AddSection(std::move(table), 0);
    // 2.
    if (attributes)
        ReadAttributes(*attributes, Floats());
    // 3.
    const TAttribute* border = attributes ? attributes->Find(symBorder) : nullptr;
    // BORDER="0" with no border width from the style sheets means that sides styled by the sheets
    // do not mark the block as having a table border.
    ApplyTableBorders(border && border->IntValue == 0 && !properties.HasAnyBorderWidth());
    // 4.
    ReadWidthProperty();
    // 5.
    bool topIsGap = false, bottomIsGap = false;
    TBoxValueArray margins = Box;
    // The margins are resolved on a copy of Box; whether the top margin was found to be a gap then
    // decides how adjacent margins merge.
    ResolveVerticalMargins(BoxCells, 400, margins, topIsGap, bottomIsGap, ExSize, EmSize);
    MergeAdjacentMargins(topIsGap);
    // Read after ReadAttributes, which may have floated the block through ALIGN, so the table
    // learns the final float state.
    Table->IsFloating = Floats();
    // A floating table with no z-order gets 1.
    if (Floats() && ZOrder == 0)
        ZOrder = 1;
}

void TTableBlock::ReadAttributes(const TAttributeList& attributes, bool floatFromProperties)
{
    // Attributes are read in order, so a later WIDTH overrides an earlier one, while only the
    // first nonempty BACKGROUND is taken.
    for (std::size_t i = 0; i < attributes.Count(); ++i) {
        const TAttribute& a = attributes[i];
        switch (a.Symbol) {
        case symAlign:
            // CENTER only sets the placement; LEFT and RIGHT float the block, but only when the
            // style sheets have not already made it float.
            if (SameTextAscii(a.Value, u"center"))
                HorzPlacement = 2;
            else if (!floatFromProperties && SameTextAscii(a.Value, u"left"))
                FloatTo(AlignmentCode::Left);
            else if (!floatFromProperties && SameTextAscii(a.Value, u"right"))
                FloatTo(AlignmentCode::Right);
            break;
        case symBgcolor:
            // An unparsable colour leaves the table's background colour unset.
            if (Color c = 0; ParseColor(a.Value, false, c)) {
                TableBgColor = c;
                HasTableBgColor = true;
            }
            break;
        case symBackground:
            // The attribute's picture starts at the top left corner and repeats both ways.
            if (BackgroundUrl.empty() && !a.Value.empty()) {
                BackgroundUrl = a.Value;
                BackgroundPlacement = TBackgroundPlacement{};
                if (Document->MakeBackgroundSource)
                    BackgroundImage = Document->MakeBackgroundSource(BackgroundUrl);
            }
            break;
        case symWidth:
            // Percent widths are kept in tenths: WIDTH="50%" gives 500. Values outside 1 to 100
            // percent are ignored and leave any earlier width.
            if (a.Value.find(u'%') != u16::npos) {
                if (a.IntValue >= 1 && a.IntValue <= 100) {
                    SpecWidth = a.IntValue * 10;
                    WidthIsPercent = true;
                }
            } else if (a.IntValue > 0) {
                // A pixel width of zero or less is ignored.
                SpecWidth = a.IntValue;
            }
            break;
        case symHeight:
            // HEIGHT counts only when the style sheets give no height; a percentage is stored as
            // its text, a pixel value as a number.
            if (!Given(BoxCells[std::size_t(BoxSlot(piHeight))]) && a.IntValue > 0) {
                if (a.Value.find(u'%') != u16::npos)
                    BoxCells[std::size_t(BoxSlot(piHeight))] = PropValue(a.Value);
                else
                    SetBoxCell(piHeight, a.IntValue);
            }
            break;
        // HSPACE takes the absolute value and caps it at 40, so -60 becomes 40; VSPACE is capped
        // at 200 the same way.
        case symHspace: HSpace = std::min(std::abs(a.IntValue), 40); break;
        case symVspace: VSpace = std::min(std::abs(a.IntValue), 200); break;
        default: break;
        }
    }
}

void TTableBlock::FloatTo(AlignmentCode side)
{
    // An absolutely positioned block never floats.
    if (IsAbsolute())
        return;
    FloatKind = side;
    // A floating block needs its own indent manager; one made earlier is kept.
    if (!OwnIndents)
        OwnIndents = std::make_unique<TIndentManager>();
}

// The BORDER attribute draws a raised frame (or a flat one in a given colour) on every side the style sheets
// leave without a style; sides that have a style take the attribute's width.
void TTableBlock::ApplyTableBorders(bool attributeGaveZero)
{
    const THtmlTable& table = *Table;
    // Sides without a colour fall back to silver when the table gives no border colour.
    const Color plain = table.BorderColor != clNone ? table.BorderColor : clSilver;
    // Without a BORDER attribute, sides styled by the sheets but lacking a width get 3 pixels.
    const int width = table.BorderAttrSet ? table.BorderWidth : 3;
    for (int i = 0; i < 4; ++i) {
        PropValue& styleCell = BoxCells[std::size_t(BoxSlot(piBorderTopStyle + i))];
        PropValue& widthCell = BoxCells[std::size_t(BoxSlot(piBorderTopWidth + i))];
        PropValue& colorCell = BoxCells[std::size_t(BoxSlot(piBorderTopColor + i))];
        // A side styled by the sheets keeps its style and only gains a width when none is given.
        if (styleCell.AsInt() != static_cast<int>(BorderStyle::None)) {
            if (!Given(widthCell))
                widthCell = PropValue(width);
            HasTableBorder = HasTableBorder || !attributeGaveZero;
        } else if (table.BorderWidth > 0) {
            const BorderStyle style = table.BorderColor == clNone ? BorderStyle::Outset : BorderStyle::Solid;
            styleCell = PropValue(static_cast<std::uint8_t>(style));
            if (!Given(widthCell))
                widthCell = PropValue(table.BorderWidth);
            HasBorder = true;
            HasTableBorder = true;
        }
        // The colour is chosen after the style, so a side this loop just made outset gets the
        // light or dark colour for its position.
        if (!Given(colorCell))
            colorCell = PropValue(SideColor(piBorderTopColor + i, static_cast<BorderStyle>(styleCell.AsInt()), table,
                                            plain));
    }
}

// A width from the style sheets wins over the attribute.
void TTableBlock::ReadWidthProperty()
{
    const PropValue& width = BoxCells[std::size_t(BoxSlot(piWidth))];
    // A percentage from the sheets is stored in tenths, with anything above 99.8 % rounded up to
    // 1000 (99.9 % gives 1000). A percentage that does not parse or is not positive returns here
    // and leaves the attribute's width in place.
    if (const u16* text = width.TextPtr(); text && text->find(u'%') != u16::npos) {
        double percent = 0;
        u16 unit;
        if (SplitNumberUnit(*text, percent, unit) && percent > 0) {
            SpecWidth = percent * 10 > 998 ? 1000 : static_cast<int>(percent * 10);
            WidthIsPercent = true;
        }
        return;
    }
    // A positive pixel width from the sheets replaces the attribute's width and clears the percent
    // flag; zero or unset keeps the attribute's.
    if (const int pixels = TProperties::LengthCellToPixels(width, false, 0, -1, ExSize, EmSize); pixels > 0) {
        SpecWidth = pixels;
        WidthIsPercent = false;
    }
}

// The cloned block's first section is the clone of the table, so Table is taken from Content[0]
// rather than copied from the source.
TTableBlock::TTableBlock(ThtDocument& document, const TTableBlock& source)
    : TBlock(document, source), Table(dynamic_cast<THtmlTable*>(&Content[0])), SpecWidth(source.SpecWidth),
      WidthIsPercent(source.WidthIsPercent), TableBgColor(source.TableBgColor),
      HasTableBgColor(source.HasTableBgColor), HSpace(source.HSpace), VSpace(source.VSpace),
      InCaptionBlock(source.InCaptionBlock), HasTableBorder(source.HasTableBorder),
      HorzPlacement(source.HorzPlacement), MadeByDisplay(source.MadeByDisplay)
{
}

std::unique_ptr<TSectionBase> TTableBlock::Clone(ThtDocument& document) const
{
    return std::unique_ptr<TSectionBase>(new TTableBlock(document, *this));
}

// Where borders collapse the cells draw the frame, sharing it with the table's own borders: the block keeps only
// the room the frame takes beyond the grid, and no padding.
void TTableBlock::ConvertBox(int widthBase, int heightBase, int& autoCount)
{
    // In the collapsed case the base class values are replaced: the border widths become how far
    // the frame reaches beyond the grid, and every padding becomes 0.
    TBlock::ConvertBox(widthBase, heightBase, autoCount);
    if (!Table->Collapsed)
        return;
    const std::array<int, 4> reach = Table->CollapsedFrame(Box);
    for (int i = 0; i < 4; ++i) {
        BoxValue(Box, piBorderTopWidth + i) = reach[std::size_t(i)];
        BoxValue(Box, piPaddingTop + i) = 0;
    }
}

int TTableBlock::DefaultBorderWidth() const
{
    return Table->BorderWidth;
}

void TTableBlock::MeasureWidths(platform::Canvas& canvas, int& minWidth, int& maxWidth)
{
    // A block that is not displayed reports zero for both widths.
    minWidth = maxWidth = 0;
    if (DisplayKind == DisplayNoneKind)
        return;
    int autoCount = 0;
    // The box is converted first so that the padding and border sum read next is current.
    ConvertBox(0, 0, autoCount);
    const int sides = HorizontalPaddingAndBorder();
    // Only a pixel width fixes the content width: SpecWidth 300 with 10 of padding and border
    // gives 290. A percent or missing width leaves it automatic (0).
    const int given = SpecWidth > 0 && !WidthIsPercent ? std::max(0, SpecWidth - sides) : 0;
    Table->SpecifiedWidth = given;
    Table->MeasureWidths(canvas, minWidth, maxWidth);
    // A fixed width pins both results, but never below what the grid needs.
    if (given > 0)
        maxWidth = minWidth = std::max(minWidth, given);
    // Auto margins and negative margins both count as zero here.
    auto margin = [&](int side) { return Margin(side) == AutoLength ? 0 : std::max(0, Margin(side)); };
    const int outside = margin(piMarginLeft) + margin(piMarginRight) + sides;
    minWidth += outside;
    maxWidth += outside;
}

int TTableBlock::ResolveWidth(platform::Canvas& canvas, int availableWidth, int)
{
    int& left = BoxValue(Box, piMarginLeft);
    int& right = BoxValue(Box, piMarginRight);
    // Only an in-flow table that is not inside a caption wrapper can share leftover room through
    // auto margins.
    const bool inFlow = !InCaptionBlock && !Floats();
    const bool leftAuto = inFlow && left == AutoLength, rightAuto = inFlow && right == AutoLength;
    if (InCaptionBlock) {
        // Inside a caption wrapper the wrapper carries the horizontal margins.
        left = right = 0;
    } else {
        left = left == AutoLength ? 0 : left;
        right = right == AutoLength ? 0 : right;
        // A floating table keeps hspace and vspace around it when the style sheets give it no margins.
        if (Floats() && left == 0 && right == 0)
            left = right = HSpace;
        if (Floats() && BoxValue(Box, piMarginTop) == 0 && BoxValue(Box, piMarginBottom) == 0)
            BoxValue(Box, piMarginTop) = BoxValue(Box, piMarginBottom) = VSpace;
    }
    int& background = BoxValue(Box, piBackgroundColor);
    // The BGCOLOR attribute fills in only when the style sheets gave no background colour.
    if (HasTableBgColor && background == static_cast<int>(clNone))
        background = static_cast<int>(TableBgColor);
    // The table paints a background colour itself only when no background picture is set.
    Table->HasBackground = background != static_cast<int>(clNone) && !BackgroundImage;
    Table->Background = static_cast<Color>(background);
    const int sides = LeftSide() + RightSide();
    // Outside a caption wrapper the grid is measured unconstrained; inside one, the value from the
    // previous width resolution is kept.
    if (!InCaptionBlock)
        Table->SpecifiedWidth = 0;
    int tableMin = 0, tableMax = 0;
    Table->MeasureWidths(canvas, tableMin, tableMax);
    int width;
    if (SpecWidth == 0) {
        const int room = availableWidth - sides;
        // Percent columns claim their part of the room.
        const int claimed = MulDiv(std::max(room, 0), Table->PercentSum(), 1000);
        tableMin = std::max(tableMin, claimed);
        tableMax = std::max(tableMax, claimed);
        // The natural width is used when it fits, otherwise the room but never less than the
        // minimum: with max 400 and room 600 the width is 400; with max 800, min 300 and room 600
        // it is 600; with min 700 it is 700 and the table overflows.
        width = tableMax < room ? tableMax : std::max(tableMin, room);
    } else {
        // In a wrapper, captionWidth_ already includes padding and border, so only those are
        // removed; a percentage is taken of the whole available width, then the sides are removed
        // (1000 available at 500 gives 500 minus the sides).
        const int given = InCaptionBlock ? captionWidth_ - HorizontalPaddingAndBorder()
                          : WidthIsPercent ? MulDiv(availableWidth, SpecWidth, 1000) - sides
                                           : SpecWidth - HorizontalPaddingAndBorder();
        // A given width never shrinks the table below its grid's minimum.
        Table->SpecifiedWidth = std::max(given, tableMin);
        width = Table->SpecifiedWidth;
    }
    // The rest is the room left after the table and its sides; it goes into the margins as the
    // placement asks.
    PlaceInRoom(left, right, availableWidth - width - sides, leftAuto, rightAuto, HorzPlacement);
    return width;
}

// Beside floats: the block starts right of the left ones and its room ends at the right ones.
int TTableBlock::Layout(platform::Canvas& canvas, int x, int y, int xRef, int yRef, int availableWidth,
                        int availableHeight, int blockHeight, TIndentManager& indents, int& maxWidth, int& counter)
{
    // TableIndent is recomputed on every layout, and Paint adds it to x.
    TableIndent = 0;
    // ClearKind may be forced to Both for this layout only; it is restored after the layout.
    const ClearSide ownClear = ClearKind;
    if (!Floats() && !IsAbsolute() && DisplayKind != DisplayNoneKind) {
        auto besideFloats = [&](int& start) {
            // The top is moved below the floats the block clears; the start is right of the left
            // floats but never left of x, and the room ends at the right floats or at x +
            // availableWidth, whichever is nearer, never below zero.
            const int at = y + indents.ClearSpace(static_cast<int>(ClearKind), y);
            start = std::max(indents.LeftEdgeAt(at), x);
            return std::max(0, std::min(x + availableWidth, indents.RightEdgeAt(at)) - start);
        };
        int start = x;
        int room = besideFloats(start);
        // A table made by display is placed as browsers place it: when the width it asks for does not fit beside
        // the floats, it goes below them.
        const int wanted = WidthIsPercent ? MulDiv(availableWidth, SpecWidth, 1000) : SpecWidth;
        // Only tables made by display move down, and only when floats narrow the room and the
        // asked-for width does not fit; the retry clears both sides.
        if (MadeByDisplay && room < availableWidth && wanted > room) {
            ClearKind = ClearSide::Both;
            room = besideFloats(start);
        }
        // The shift from floats is remembered so that painting uses the same x as this layout.
        TableIndent = start - x;
        availableWidth = room;
        x = start;
    }
    const int height = TBlock::Layout(canvas, x, y, xRef, yRef, availableWidth, availableHeight, blockHeight, indents,
                                      maxWidth, counter);
    // Restoring the block's own clear keeps the forced Both from sticking to later layouts.
    ClearKind = ownClear;
    return height;
}

int TTableBlock::Paint(platform::PaintCanvas& canvas, const Rect& clip, TIndentManager& indents, int x, int xRef,
                       int yRef)
{
    // The shift beside floats from the last layout is applied again when painting.
    return TBlock::Paint(canvas, clip, indents, x + TableIndent, xRef, yRef);
}

// The system's light and dark button colours of a raised frame become colours that show on the page.
void TTableBlock::PaintBorders(platform::PaintCanvas& canvas, const Rect& borderBox, const Rect& paddingBox)
{
    // Nothing is drawn with no border, with a ring of zero width, or where borders collapse, since
    // the cells draw them then.
    if (!HasBorder || borderBox == paddingBox || Table->Collapsed)
        return;
    const ThtDocument& doc = *Document;
    // When printing or on a white page the highlight colour becomes silver, so the light sides of
    // a raised frame stay visible.
    const Color light = doc.Printing || ColorToRGB(doc.PageColor) == clWhite ? clSilver : clBtnHighlight;
    TBorderSides sides = BorderSidesOf(Box);
    for (Color& c : sides.Colors)
        if (c == clBtnHighlight)
            c = light;
    // The ring's background is the block's own background colour, read through the Box slot of
    // piBackgroundColor.
    PaintBorderRing(canvas, borderBox, paddingBox, Margin(piBackgroundColor), sides);
}

// ---------------------------------------------------------------------------------------------------------------
// The wrapper of a captioned table

TTableAndCaptionBlock::TTableAndCaptionBlock(ThtDocument& document, TTableBlock& tableBlock,
                                             const TAttributeList* attributes, TCellBasic& parentCell,
                                             TProperties& properties)
    // The id stays the table block's: the wrapper registers none.
    : TBlock(document, nullptr, parentCell, properties, BlockRole::TableAndCaption), WrappedTable(&tableBlock),
      HorzPlacement(tableBlock.HorzPlacement)
{
    // The id from the table's attributes is kept as TableId, since the wrapper is built without
    // attributes and so registers none.
    if (attributes) {
        TableId = attributes->GetId();
        if (const TAttribute* align = attributes->Find(symAlign)) {
            // ALIGN floats the wrapper as it would the table, unless the style sheets already
            // float it or it is absolutely positioned.
            const bool floatFromProperties = Floats();
            if (SameTextAscii(align->Value, u"center"))
                HorzPlacement = 2;
            else if (!floatFromProperties && !IsAbsolute() &&
                     (SameTextAscii(align->Value, u"left") || SameTextAscii(align->Value, u"right"))) {
                FloatKind = SameTextAscii(align->Value, u"left") ? AlignmentCode::Left : AlignmentCode::Right;
                if (!OwnIndents)
                    OwnIndents = std::make_unique<TIndentManager>();
                if (ZOrder == 0)
                    ZOrder = 1;
            }
        }
    }
    // The wrapper is only a place: the table block carries the box.
    for (int i = piPaddingTop; i <= piPaddingLeft; ++i)
        SetBoxCell(i, 0);
    for (int i = piBorderTopStyle; i <= piBorderLeftStyle; ++i)
        BoxCells[std::size_t(BoxSlot(i))] = PropValue(static_cast<std::uint8_t>(BorderStyle::None));
    BoxCells[std::size_t(BoxSlot(piBackgroundColor))] = PropValue(clNone);
    SetBoxCell(piWidth, UnsetLength);
    SetBoxCell(piHeight, UnsetLength);
    HasBorder = false;
    // The wrapper takes over the table block's vertical margins, and SetCaption zeroes the table's
    // own so they are not counted twice.
    BoxValue(Box, piMarginTop) = tableBlock.Margin(piMarginTop);
    BoxValue(Box, piMarginBottom) = tableBlock.Margin(piMarginBottom);
    TagPath = u"TableAndCaption.";
}

void TTableAndCaptionBlock::SetCaption(TBlock& caption, bool captionFirst)
{
    WrappedCaption = &caption;
    CaptionFirst = captionFirst;
    TTableBlock& table = *WrappedTable;
    // InCaptionBlock makes the table block's width resolution use captionWidth_ and zero
    // horizontal margins.
    table.InCaptionBlock = true;
    // The wrapper floats and keeps the vertical margins in the table's place.
    if (table.Floats()) {
        // The float moves to the wrapper: the table stops floating and, when statically
        // positioned, gives up the z-order it had as a float.
        table.FloatKind = AlignmentCode::None;
        if (table.PositionKind == Positioning::Static)
            table.ZOrder = 0;
    }
    table.Table->IsFloating = false;
    BoxValue(table.Box, piMarginTop) = 0;
    BoxValue(table.Box, piMarginBottom) = 0;
}

TTableAndCaptionBlock::TTableAndCaptionBlock(ThtDocument& document, const TTableAndCaptionBlock& source)
    : TBlock(document, source), CaptionFirst(source.CaptionFirst), WrappedTable(nullptr),
      HorzPlacement(source.HorzPlacement), TableId(source.TableId)
{
    // The cloned wrapper finds its table and caption among its cloned sections by type; the table
    // block is tested first because it is also a TBlock.
    for (const auto& s : Content.Sections) {
        if (auto* table = dynamic_cast<TTableBlock*>(s.get()))
            WrappedTable = table;
        else if (auto* caption = dynamic_cast<TBlock*>(s.get()))
            WrappedCaption = caption;
    }
}

std::unique_ptr<TSectionBase> TTableAndCaptionBlock::Clone(ThtDocument& document) const
{
    return std::unique_ptr<TSectionBase>(new TTableAndCaptionBlock(document, *this));
}

// The wrapper is as wide as the table would be on its own, or as its caption's longest word when that is wider;
// the table is then centred inside it.
int TTableAndCaptionBlock::ResolveWidth(platform::Canvas& canvas, int availableWidth, int autoCount)
{
    // With no table to wrap it resolves its width as an ordinary block.
    if (!WrappedTable)
        return TBlock::ResolveWidth(canvas, availableWidth, autoCount);
    int& left = BoxValue(Box, piMarginLeft);
    int& right = BoxValue(Box, piMarginRight);
    const bool leftAuto = !Floats() && left == AutoLength, rightAuto = !Floats() && right == AutoLength;
    left = left == AutoLength ? 0 : left;
    right = right == AutoLength ? 0 : right;
    TTableBlock& table = *WrappedTable;
    int tableAutoCount = 0;
    // The table's box is converted against the available width so its padding and border are
    // current.
    table.ConvertBox(availableWidth, 0, tableAutoCount);
    const int sides = table.HorizontalPaddingAndBorder();
    const int room = availableWidth - left - right;
    int tableMin = 0, tableMax = 0;
    table.Table->MeasureWidths(canvas, tableMin, tableMax);
    int width;
    // The table's width is chosen as in TTableBlock, but within the room left after the wrapper's
    // margins; a percentage is capped at that room before the sides are removed.
    if (table.SpecWidth == 0)
        width = tableMax <= room - sides ? tableMax : std::max(tableMin, room - sides);
    else if (!table.WidthIsPercent)
        width = std::max(tableMin, table.SpecWidth - sides);
    else
        width = std::max(tableMin, std::min(MulDiv(availableWidth, table.SpecWidth, 1000), room) - sides);
    // The stored width includes padding and border, which the table block removes again in its own
    // width resolution.
    width += sides;
    table.captionWidth_ = width;
    if (WrappedCaption) {
        int captionMin = 0, captionMax = 0;
        WrappedCaption->MeasureWidths(canvas, captionMin, captionMax);
        // A caption whose longest word is wider than the table widens the wrapper.
        width = std::max(width, captionMin);
    }
    PlaceInRoom(left, right, availableWidth - width - left - right, leftAuto, rightAuto, HorzPlacement);
    // The table is centred within the wrapper, which may be wider because of the caption.
    table.HorzPlacement = 2;
    return width;
}

int TTableAndCaptionBlock::SourceToDocPos(int sourcePos, bool backward) const
{
    // A hidden wrapper has no position in the document.
    if (DisplayKind == DisplayNoneKind)
        return -1;
    const TSectionBase* first = WrappedCaption;
    const TSectionBase* second = WrappedTable;
    // Forward searches try the caption before the table, backward ones the reverse; the first
    // section that maps the position answers.
    if (backward)
        std::swap(first, second);
    for (const TSectionBase* s : {first, second})
        if (s)
            if (const int pos = s->SourceToDocPos(sourcePos, backward); pos >= 0)
                return pos;
    return -1;
}

} // namespace lantern
