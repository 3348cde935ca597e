// Tables: construction of the table, its rows and cells from attributes and properties, copies, and the position
// queries that pass through to the cells. The grid is normalised in TableGrid.cpp, widths are found in
// TableWidths.cpp, heights and the final layout in TableLayout.cpp, painting and point queries in TableDraw.cpp.
#include "layout/Table.h"

#include "layout/Document.h"
#include "layout/FontRuns.h"
#include "markup/Attributes.h"
#include "style/BoxValues.h"
#include "style/ColorParser.h"
#include "style/Lengths.h"

#include <algorithm>

namespace lantern {

namespace {

// Spans past these only cost memory: no page lays out more columns, and row spans are cut to the table anyway.
constexpr int MaxColSpan = 1000;
constexpr int MaxRowSpan = 65534;
// AddColSpecs stops adding column entries once this many are kept; later spans are dropped.
constexpr int MaxColSpecs = 10000;
// A larger spacing only pushes the cells off the page, and the sums of a wide grid stay far from overflowing.
constexpr int MaxBorderSpacing = 1000;

// A width or height property given as text ("40%", "120px"), or a number of pixels.
TWidthSpec SpecOfProperty(const PropValue& cell, int emSize, int exSize)
{
    // Text with a percent sign is split into number and unit and passed to ParseWidthSpec, so
    // "40%" becomes a percent spec of 400; text that fails to split gives an empty spec.
    if (const u16* text = cell.TextPtr()) {
        if (text->find(u'%') != u16::npos) {
            double number = 0;
            u16 unit;
            return SplitNumberUnit(*text, number, unit) ? ParseWidthSpec(static_cast<int>(number), *text)
                                                        : TWidthSpec{};
        }
        // Other text is converted as a length, and a negative result gives an empty spec.
        const int pixels = ConvertLength(*text, false, 0, -1, exSize, emSize);
        return pixels >= 0 ? TWidthSpec{pixels, TWidthType::wtAbsolute} : TWidthSpec{};
    }
    // A numeric value counts only when it is set, not auto and not negative; everything else
    // leaves the spec empty, to be treated as unspecified.
    if (cell.IsNumeric() && !TProperties::IsUnsetLength(cell) && !TProperties::IsAutoLength(cell) && cell.AsInt() >= 0)
        return TWidthSpec{cell.AsInt(), TWidthType::wtAbsolute};
    return {};
}

// Callers apply the colour only when this returns true.
bool AttributeColor(const TAttribute& a, Color& color)
{
    return ParseColor(a.Value, false, color);
}

void EnsureFont(TProperties& properties)
{
    // The constructors read CachedFont's em and ex sizes right after this, so FontOf is relied on
    // to fill the cache.
    if (!properties.CachedFont)
        properties.FontOf();
}

} // namespace

// Percent is tested first and kept in tenths, clamped to 0 to 100 before scaling: 40 with "40%"
// gives 400, 150 gives 1000. A star gives a relative weight, and anything else gives pixels, both
// with negatives raised to 0.
TWidthSpec ParseWidthSpec(int number, u16v text)
{
    if (text.find(u'%') != u16v::npos)
        return {std::clamp(number, 0, 100) * 10, TWidthType::wtPercent};
    if (text.find(u'*') != u16v::npos)
        return {std::max(number, 0), TWidthType::wtRelative};
    return {std::max(number, 0), TWidthType::wtAbsolute};
}

// ---------------------------------------------------------------------------------------------------------------
// Cells

TCellObjCell::TCellObjCell(ThtDocument& document, u16v openingTag) : TCell(document, openingTag) {}

THitKinds TCellObjCell::HitLink(platform::Canvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& target,
                                TFormControlObj*& control, u16& title)
{
    // The content's own hits come first; the cell's title and link only fill in what they left
    // empty, and only when the point, with ViewTop subtracted from y, lies in HitRect.
    THitKinds found = TCellBasic::HitLink(canvas, x, y, target, control, title);
    if (!HitRect.Contains(Point{x, y - Document->ViewTop}))
        return found;
    if (!(found & hkTitle) && !CellTitle.empty()) {
        title = CellTitle;
        found |= hkTitle;
    }
    if (!(found & hkLink) && !CellUrl.empty()) {
        // A fresh target is made for the cell's URL, replacing the caller's target.
        target = std::make_unique<TUrlTarget>();
        target->SetLink(CellUrl, CellTarget, -1, nullptr);
        found |= hkLink;
    }
    return found;
}

TCellObj::TCellObj(ThtDocument& document, TProperties& properties, const TAttributeList* attributes,
                   std::uint8_t vAlign)
    : VAlign(vAlign), Content(std::make_unique<TCellObjCell>(document, properties.PropTag))
{
    EnsureFont(properties);
    EmSize = properties.CachedFont->EmSize;
    ExSize = properties.CachedFont->ExSize;
    u16 backgroundAttribute;
    // Attributes are read first. For width and height they win, as the style sheets are consulted
    // only for a kind still wtNone. For colour and picture, the style sheets read after them win.
    if (attributes)
        for (std::size_t i = 0; i < attributes->Count(); ++i) {
            const TAttribute& a = (*attributes)[i];
            switch (a.Symbol) {
            case symHref: Content->CellUrl = a.Value; break;
            case symTarget: Content->CellTarget = a.Value; break;
            case symBgcolor:
                if (Color c = 0; AttributeColor(a, c)) {
                    Content->HasBgColor = true;
                    Content->BgColor = c;
                }
                break;
            case symBackground: backgroundAttribute = a.Value; break;
            case symColspan:
                // Spans of 1 or less leave the default; larger ones are capped, so colspan=5000
                // becomes 1000.
                if (a.IntValue > 1)
                    ColSpan = std::min(a.IntValue, MaxColSpan);
                break;
            case symRowspan:
                if (a.IntValue > 1)
                    RowSpan = std::min(a.IntValue, MaxRowSpan);
                break;
            case symWidth: WidthSpec = ParseWidthSpec(a.IntValue, a.Value); break;
            case symHeight: HeightSpec = ParseWidthSpec(a.IntValue, a.Value); break;
            default: break;
            }
        }
    if (WidthSpec.Kind == TWidthType::wtNone)
        WidthSpec = SpecOfProperty(properties.Props[piWidth], EmSize, ExSize);
    if (HeightSpec.Kind == TWidthType::wtNone)
        HeightSpec = SpecOfProperty(properties.Props[piHeight], EmSize, ExSize);
    // Only top, middle and bottom from vertical-align replace the VAlign passed in; any other
    // value keeps it.
    if (AlignmentCode code; properties.VerticalAlignOf(code) && (code == AlignmentCode::Top ||
                                                                 code == AlignmentCode::Middle ||
                                                                 code == AlignmentCode::Bottom))
        VAlign = static_cast<std::uint8_t>(code);
    // The box: colours a border is given no colour for are silver; widths count only on sides with a style.
    TBoxCellArray cells;
    properties.GatherBorderValues(cells, false);
    int autoCount = 0;
    ResolveBoxValues(cells, 100, 0, Box, autoCount, 0, ExSize, EmSize);
    for (int side = piBorderTopColor; side <= piBorderLeftColor; ++side)
        if (TProperties::IsUnsetLength(cells[std::size_t(BoxSlot(side))]))
            BoxValue(Box, side) = static_cast<int>(clSilver);
    BrdTop = BoxValue(Box, piBorderTopWidth);
    BrdRight = BoxValue(Box, piBorderRightWidth);
    BrdBottom = BoxValue(Box, piBorderBottomWidth);
    BrdLeft = BoxValue(Box, piBorderLeftWidth);
    HasAnyBorderStyle = properties.HasAnyBorderStyle();
    TBoxValueArray paddings{};
    // Paddings stay in GivenPad in their given form, resolved later by ResolvePaddings against the
    // table's padding and width.
    ResolveDeferredPaddings(cells, paddings, ExSize, EmSize);
    GivenPad = {BoxValue(paddings, piPaddingTop), BoxValue(paddings, piPaddingRight),
                BoxValue(paddings, piPaddingBottom), BoxValue(paddings, piPaddingLeft)};
    // A colour or picture from the style sheets wins over the attribute.
    if (const Color c = properties.BackgroundColorOf(); c != clNone) {
        Content->HasBgColor = true;
        Content->BgColor = c;
    }
    // The style sheets' picture wins; otherwise the BACKGROUND attribute is used, which may be
    // empty.
    if (u16 url; properties.BackgroundImageOf(url))
        BackgroundUrl = url;
    else
        BackgroundUrl = backgroundAttribute;
    properties.BackgroundPlacementOf(EmSize, ExSize, BackgroundPlacement);
    // A picture source is made only for a non-empty URL and only when the document supplies a
    // factory.
    if (!BackgroundUrl.empty() && document.MakeBackgroundSource)
        BackgroundImage = document.MakeBackgroundSource(BackgroundUrl);
    properties.PageBreaksOf(PageBreakBefore, PageBreakAfter, AvoidBreakInside);
    ShowEmpty = properties.ShowsEmptyCells();
    Content->CellTitle = properties.PropTitle;
}

TCellObj::TCellObj(ThtDocument& document, const TCellObj& source)
    : ColSpan(source.ColSpan), RowSpan(source.RowSpan), WidthSpec(source.WidthSpec), HeightSpec(source.HeightSpec),
      VAlign(source.VAlign), EmSize(source.EmSize), ExSize(source.ExSize),
      BackgroundPlacement(source.BackgroundPlacement), GivenPad(source.GivenPad), PadLeft(source.PadLeft),
      PadTop(source.PadTop), PadRight(source.PadRight), PadBottom(source.PadBottom), BrdLeft(source.BrdLeft),
      BrdTop(source.BrdTop), BrdRight(source.BrdRight), BrdBottom(source.BrdBottom),
      HorzSpacing(source.HorzSpacing), VertSpacing(source.VertSpacing), HasAnyBorderStyle(source.HasAnyBorderStyle),
      ShowEmpty(source.ShowEmpty), BackgroundUrl(source.BackgroundUrl), Box(source.Box),
      PageBreakBefore(source.PageBreakBefore), PageBreakAfter(source.PageBreakAfter),
      AvoidBreakInside(source.AvoidBreakInside)
{
    // The content is rebuilt for the target document: only colour, title and link fields carry
    // over, and each section is cloned into that document.
    if (source.Content) {
        const TCellObjCell& from = *source.Content;
        Content = std::make_unique<TCellObjCell>(document, from.OpeningTag);
        Content->HasBgColor = from.HasBgColor;
        Content->BgColor = from.BgColor;
        Content->CellTitle = from.CellTitle;
        Content->CellUrl = from.CellUrl;
        Content->CellTarget = from.CellTarget;
        for (const auto& s : from.Sections)
            Content->Sections.push_back(s->Clone(document));
    }
    // The background source is made afresh for the new document, as BackgroundImage is not among
    // the copied fields.
    if (!BackgroundUrl.empty() && document.MakeBackgroundSource)
        BackgroundImage = document.MakeBackgroundSource(BackgroundUrl);
}

TCellObj::~TCellObj() = default;

// Built with the default constructor and given a column span of 0 and the row span passed in.
std::unique_ptr<TCellObj> TCellObj::Filler(int rowSpan)
{
    std::unique_ptr<TCellObj> filler(new TCellObj);
    filler->ColSpan = 0;
    filler->RowSpan = rowSpan;
    return filler;
}

void TCellObj::ResolvePaddings(int cellPadding, int tableWidth)
{
    // GivenPad encodes each side: 0 or more is pixels, -1 takes cellPadding, and -n is n percent
    // of the table width. That percent is computed in 64 bits with a negative width read as 0, so
    // -25 with a width of 600 gives 150.
    auto resolve = [&](int given) {
        if (given >= 0)
            return given;
        if (given == -1)
            return cellPadding;
        return static_cast<int>(static_cast<long long>(std::max(tableWidth, 0)) * -given / 100);
    };
    PadTop = resolve(GivenPad[0]);
    PadRight = resolve(GivenPad[1]);
    PadBottom = resolve(GivenPad[2]);
    PadLeft = resolve(GivenPad[3]);
    // The spacings are the padding and border widths of both sides, so they are only current after
    // this has run.
    HorzSpacing = PadLeft + BrdLeft + BrdRight + PadRight;
    VertSpacing = PadTop + BrdTop + BrdBottom + PadBottom;
}

// ---------------------------------------------------------------------------------------------------------------
// Rows

TCellList::TCellList(const TAttributeList* attributes, TProperties& properties)
{
    // Only the height, colour and background attributes are read; as for cells, the style sheets'
    // colour and picture win over them.
    u16 backgroundAttribute;
    if (attributes)
        for (std::size_t i = 0; i < attributes->Count(); ++i) {
            const TAttribute& a = (*attributes)[i];
            switch (a.Symbol) {
            case symHeight: RowHeightSpec = ParseWidthSpec(a.IntValue, a.Value); break;
            case symBgcolor:
                if (Color c = 0; AttributeColor(a, c)) {
                    HasBgColor = true;
                    BgColor = c;
                }
                break;
            case symBackground: backgroundAttribute = a.Value; break;
            default: break;
            }
        }
    if (const Color c = properties.BackgroundColorOf(); c != clNone) {
        HasBgColor = true;
        BgColor = c;
    }
    if (u16 url; properties.BackgroundImageOf(url))
        BgImageName = url;
    else
        BgImageName = backgroundAttribute;
    EnsureFont(properties);
    properties.BackgroundPlacementOf(properties.CachedFont->EmSize, properties.CachedFont->ExSize,
                                     BackgroundPlacement);
    properties.PageBreaksOf(PageBreakBefore, PageBreakAfter, AvoidBreakInside);
    Borders = RowBordersOf(properties);
}

TCellList::TCellList(ThtDocument& document, const TCellList& source)
    : RowHeight(source.RowHeight), RowHeightSpec(source.RowHeightSpec), TallestSpan(source.TallestSpan),
      HasBgColor(source.HasBgColor), BgColor(source.BgColor), BgImageName(source.BgImageName),
      BackgroundPlacement(source.BackgroundPlacement), PageBreakBefore(source.PageBreakBefore),
      PageBreakAfter(source.PageBreakAfter), AvoidBreakInside(source.AvoidBreakInside), Part(source.Part),
      Borders(source.Borders)
{
    // Each cell is deep-copied into the target document through TCellObj's copying constructor.
    Cells.reserve(source.Cells.size());
    for (const auto& cell : source.Cells)
        Cells.push_back(std::make_unique<TCellObj>(document, *cell));
}

TCellList::~TCellList() = default;

void TCellList::AddCell(std::unique_ptr<TCellObj> cell)
{
    // A null cell is ignored and changes nothing, not even the page-break flags.
    if (!cell)
        return;
    // The row's height reaches cells of its kind as a minimum, and cells of weaker kinds as their height.
    TWidthSpec& h = cell->HeightSpec;
    // A cell of the row's kind is raised to at least the row's value. A cell with no height, or of
    // the kind named, takes the row's spec outright. Any other kind is kept as it is.
    auto raiseOrTake = [&](TWidthType strongerThan) {
        if (h.Kind == RowHeightSpec.Kind)
            h.Value = std::max(h.Value, RowHeightSpec.Value);
        else if (h.Kind == TWidthType::wtNone || h.Kind == strongerThan)
            h = RowHeightSpec;
    };
    switch (RowHeightSpec.Kind) {
    // An absolute row height binds every cell: a 50-pixel row raises a 30-pixel cell to 50 and
    // turns a 20% cell into 50 pixels.
    case TWidthType::wtAbsolute:
        if (h.Kind == TWidthType::wtAbsolute)
            h.Value = std::max(h.Value, RowHeightSpec.Value);
        else
            h = RowHeightSpec;
        break;
    // A percent row overrides relative and unset cell heights and raises percent ones, but leaves
    // absolute ones; a relative row only fills unset heights and raises relative ones.
    case TWidthType::wtPercent: raiseOrTake(TWidthType::wtRelative); break;
    case TWidthType::wtRelative: raiseOrTake(TWidthType::wtNone); break;
    case TWidthType::wtNone: break;
    }
    // The row takes on any page-break request of its cells.
    PageBreakBefore = PageBreakBefore || cell->PageBreakBefore;
    PageBreakAfter = PageBreakAfter || cell->PageBreakAfter;
    AvoidBreakInside = AvoidBreakInside || cell->AvoidBreakInside;
    Cells.push_back(std::move(cell));
}

// ---------------------------------------------------------------------------------------------------------------
// The table

THtmlTable::THtmlTable(ThtDocument& document, TProperties& properties, const TAttributeList* attributes)
    : TSectionBase(document)
{
    // Border widths in the style sheets make the BORDER attribute ignored, yet still set
    // BorderAttrSet.
    const bool styleGivesWidth = properties.HasAnyBorderWidth();
    BorderAttrSet = styleGivesWidth;
    bool spacingAttribute = false;
    if (attributes)
        for (std::size_t i = 0; i < attributes->Count(); ++i) {
            const TAttribute& a = (*attributes)[i];
            switch (a.Symbol) {
            case symBorder:
                if (!styleGivesWidth) {
                    BorderWidth = std::clamp(a.IntValue, 0, 100);
                    BorderAttrSet = true;
                }
                break;
            // Attribute values are clamped: border to 0 to 100, padding to 0 to 50, spacing to -1
            // to 40.
            case symCellpadding: CellPadding = std::clamp(a.IntValue, 0, 50); break;
            case symCellspacing:
                CellSpacing = std::clamp(a.IntValue, -1, 40);
                spacingAttribute = true;
                break;
            case symBordercolor:
                if (Color c = 0; AttributeColor(a, c))
                    BorderColor = c;
                break;
            case symBordercolorlight:
                if (Color c = 0; AttributeColor(a, c))
                    BorderColorLight = c;
                break;
            case symBordercolordark:
                if (Color c = 0; AttributeColor(a, c))
                    BorderColorDark = c;
                break;
            default: break;
            }
        }
    // Row spacing starts equal to the attribute spacing and changes only with the style sheets'
    // vertical border spacing.
    RowSpacing = CellSpacing;
    // border-spacing from the style sheets wins over CELLSPACING, an inherited one only where the attribute is
    // missing, as the attribute is a hint on the table itself.
    if (int horizontal = 0, vertical = 0; (!spacingAttribute || properties.SetFlags[piBorderSpacing]) &&
                                          properties.BorderSpacingOf(horizontal, vertical)) {
        // Each direction is capped separately, so 2000 and 10 give 1000 and 10.
        CellSpacing = std::min(horizontal, MaxBorderSpacing);
        RowSpacing = std::min(vertical, MaxBorderSpacing);
    }
    // Collapsed borders leave no space between cells: they share one line.
    if (properties.CollapsesBorders()) {
        Collapsed = true;
        CellSpacing = RowSpacing = 0;
    }
}

THtmlTable::THtmlTable(ThtDocument& document, const THtmlTable& source)
    : TSectionBase(document), ColumnSpecs(source.ColumnSpecs), BorderWidth(source.BorderWidth),
      BorderAttrSet(source.BorderAttrSet), IsFloating(source.IsFloating), SpecifiedWidth(source.SpecifiedWidth),
      CellPadding(source.CellPadding), CellSpacing(source.CellSpacing), RowSpacing(source.RowSpacing),
      Collapsed(source.Collapsed), BorderColor(source.BorderColor),
      BorderColorLight(source.BorderColorLight), BorderColorDark(source.BorderColorDark),
      HasBackground(source.HasBackground), Background(source.Background)
{
    // Rows are deep-copied into the new document, cell by cell.
    CopyBaseFrom(source);
    Rows.reserve(source.Rows.size());
    for (const auto& row : source.Rows)
        Rows.push_back(std::make_unique<TCellList>(document, *row));
    // Grid and border state is taken as it stands, and SizeColumnArrays runs only once ColumnCount
    // is set.
    GridReady = source.GridReady;
    ColumnCount = source.ColumnCount;
    bordersResolved_ = source.bordersResolved_;
    frameReach_ = source.frameReach_;
    SizeColumnArrays();
    // A copy printed with table backgrounds shows the table's colour in cells that have none.
    if (HasBackground && document.PrintTableBackground)
        for (const auto& row : Rows)
            for (const auto& cell : row->Cells)
                if (cell->Content && !cell->Content->HasBgColor) {
                    cell->Content->HasBgColor = true;
                    cell->Content->BgColor = Background;
                }
}

THtmlTable::~THtmlTable() = default;

std::unique_ptr<TSectionBase> THtmlTable::Clone(ThtDocument& document) const
{
    // Clone goes through the copying constructor, so the copy belongs to the document passed in.
    return std::unique_ptr<TSectionBase>(new THtmlTable(document, *this));
}

void THtmlTable::AddColSpecs(int span, TWidthSpec width, u16v align, std::uint8_t vAlign)
{
    // Room may be zero or less once the limit is reached, so no copies are added; a span below 1
    // counts as 1. With 9998 specs kept, span 5 adds only 2.
    const int room = MaxColSpecs - static_cast<int>(ColumnSpecs.size());
    const int copies = std::min(std::max(span, 1), room);
    for (int i = 0; i < copies; ++i)
        ColumnSpecs.push_back(TColSpec{width, u16(align), vAlign});
}

int THtmlTable::PercentSum() const
{
    // Summed in 64 bits and capped at 1000: 600 and 700 give 1000.
    long long sum = 0;
    for (int p : ColPercents)
        sum += p;
    return static_cast<int>(std::min<long long>(sum, 1000));
}

// ---------------------------------------------------------------------------------------------------------------
// Position queries: the cells in document order, row by row.

template <class Visit>
void THtmlTable::ForEachContent(Visit&& visit) const
{
    // Visits cells with content row by row, in stored order, and stops at the first visit that
    // returns true; the queries below use this to take the first cell that answers.
    for (const auto& row : Rows)
        for (const auto& cell : row->Cells)
            if (cell->HasContent() && visit(*cell->Content))
                return;
}

template <class Visit>
void THtmlTable::ForEachContentBackward(Visit&& visit) const
{
    // The same walk, from the last cell of the last row back to the first.
    for (auto row = Rows.rbegin(); row != Rows.rend(); ++row)
        for (auto cell = (*row)->Cells.rbegin(); cell != (*row)->Cells.rend(); ++cell)
            if ((*cell)->HasContent() && visit(*(*cell)->Content))
                return;
}

bool THtmlTable::CaretToPoint(platform::Canvas* canvas, int pos, int& x, int& y) const
{
    bool found = false;
    // The flag is overwritten on each visit and the walk stops once a cell places the caret, so it
    // ends true only if some cell did.
    ForEachContent([&](const TCellObjCell& content) { return found = content.CaretToPoint(canvas, pos, x, y); });
    return found;
}

int THtmlTable::SourceToDocPos(int sourcePos, bool backward) const
{
    int found = -1;
    // A backward search asks cells from the end of the table, so the last cell with an answer
    // wins. Any answer of 0 or more stops the walk, and a negative result comes back if none
    // answers.
    auto ask = [&](const TCellObjCell& content) { return (found = content.SourceToDocPos(sourcePos, backward)) >= 0; };
    if (backward)
        ForEachContentBackward(ask);
    else
        ForEachContent(ask);
    return found;
}

int THtmlTable::DocToSourcePos(int pos) const
{
    int found = -1;
    ForEachContent([&](const TCellObjCell& content) { return (found = content.DocToSourcePos(pos)) >= 0; });
    return found;
}

int THtmlTable::SearchForward(int from, u16v text, bool matchCase) const
{
    int found = -1;
    ForEachContent(
        [&](const TCellObjCell& content) { return (found = content.SearchForward(from, text, matchCase)) >= 0; });
    return found;
}

int THtmlTable::SearchBackward(int from, u16v text, bool matchCase) const
{
    int found = -1;
    ForEachContentBackward(
        [&](const TCellObjCell& content) { return (found = content.SearchBackward(from, text, matchCase)) >= 0; });
    return found;
}

bool THtmlTable::CharAt(int pos, char16_t& ch, const TSectionBase*& section) const
{
    // Section is cleared first so it is null when no cell holds the position.
    section = nullptr;
    bool found = false;
    ForEachContent([&](const TCellObjCell& content) { return found = content.CharAt(pos, ch, section); });
    return found;
}

void THtmlTable::CopySelection()
{
    // Returning false keeps the walk going, so every cell with content copies its selection.
    ForEachContent([](TCellObjCell& content) {
        content.CopySelection();
        return false;
    });
}

} // namespace lantern
