// Tables made by display: an element whose display is table builds the same table block, rows and cells as TABLE
// markup, its table-row children rows and its table-cell children cells. What a table or a row holds that is not
// a row or a cell goes into an anonymous cell (in an anonymous row where no row is open), and a run of cells or
// rows met outside any table gets an anonymous table around it. Every part is an element that its own handler
// pushed; the part's reader takes its content up to its end tag and pops it.
#include "builder/ParserTables.h"

#include "layout/Document.h"
#include "layout/TextSection.h"
#include "style/Properties.h"

#include <algorithm>

namespace lantern {

namespace {

bool IsTablePart(DisplayCode display)
{
    switch (display) {
    case DisplayCode::TableRowGroup:
    case DisplayCode::TableHeaderGroup:
    case DisplayCode::TableFooterGroup:
    case DisplayCode::TableRow:
    case DisplayCode::TableCell:
    case DisplayCode::TableCaption:
    case DisplayCode::TableColumn:
    case DisplayCode::TableColumnGroup: return true;
    default: return false;
    }
}

// A part ends at its end tag, or where a cell or row of TABLE markup starts. The end tags of blocks around it are
// not among them: the lists and paragraphs inside would take them for theirs.
constexpr TSymbolSet PartEnds = CellTerminators;

// Only blanks: what a page writes between the rows and cells of its markup.
bool Blank(const TCellBasic& cell, const TSection* pending)
{
    auto blankText = [](const TSection& s) { return s.Text.find_first_not_of(u' ') == u16::npos; };
    if (pending && !blankText(*pending))
        return false;
    for (int i = 0; i < cell.Count(); ++i) {
        const auto* text = dynamic_cast<const TSection*>(&cell[i]);
        if (!text || !blankText(*text))
            return false;
    }
    return true;
}

bool BlankToken(const TokenObj& token)
{
    for (int i = 0; i < token.Count(); ++i)
        if (token[std::size_t(i)] != u' ')
            return false;
    return true;
}

} // namespace

bool THtmlParser::ReadAsTablePart(THtmlSymbol symbol, TProperties& pushed)
{
    const DisplayCode display = pushed.DisplayOf();
    const bool table = display == DisplayCode::Table || display == DisplayCode::InlineTable;
    if (!table && !IsTablePart(display))
        return false;
    // Columns hold nothing that is shown.
    if (display == DisplayCode::TableColumn || display == DisplayCode::TableColumnGroup) {
        SkipHiddenElement(symbol);
        return true;
    }
    if (FCssTable && !table) {
        ReadCssTablePart(symbol, pushed, *FCssTable);
        return true;
    }
    // Past the depth tables may nest to, the element stays a block.
    if (FTableDepth >= MaxTableDepth)
        return false;
    // An inline-table stands in its line as an inline-block holding the table.
    if (display == DisplayCode::InlineTable) {
        const TInlineBlockFrame frame(*this, symbol);
        ReadCssTable(symbol, pushed, false);
        return true;
    }
    ReadCssTable(symbol, pushed, !table);
    return true;
}

// The table of a display:table element, or (anonymous) the table around a run of rows or cells, the first of which
// has just been pushed.
void THtmlParser::ReadCssTable(THtmlSymbol symbol, TProperties& pushed, bool anonymous)
{
    ++FTableDepth;
    CloseOpenLink();
    CloseSection();
    TTableState t;
    t.Css = true;
    t.Outer = FCell ? FCell : FBodyBlock ? &FBodyBlock->Content : nullptr;
    t.SavedNoBreak = FNoBreak;
    t.SavedListDepth = FListDepth;
    TTableState* const outerTable = FCssTable;
    // An anonymous table takes the style its first part's parent hands down, and no box of its own.
    const int depth = Doc.PropStack.Count();
    const TProperties& parent = Doc.PropStack.Get(std::max(0, depth - 2));
    t.Anonymous = std::make_unique<TProperties>(&Doc.PropStack, Quirks);
    t.Anonymous->InheritFrom(u"td", anonymous ? parent : pushed);
    t.Anonymous->PropTag = u"table";
    TProperties& tableProps = anonymous ? *t.Anonymous : pushed;
    auto table = std::make_unique<THtmlTable>(Doc, tableProps, nullptr);
    // Cells made by display have no padding but their own, and no spacing but border-spacing's.
    table->CellPadding = 0;
    if (int h = 0, v = 0; !tableProps.BorderSpacingOf(h, v))
        table->CellSpacing = table->RowSpacing = 0;
    t.Table = table.get();
    const TAttributeList* attributes = anonymous ? nullptr : &Attributes();
    t.Block = std::make_unique<TTableBlock>(Doc, attributes, std::move(table), *t.Outer, tableProps);
    t.Block->MadeByDisplay = true;
    t.Anonymous->PropTag = u"td";
    t.Wrapper = std::make_unique<TTableAndCaptionBlock>(Doc, *t.Block, attributes, *t.Outer, tableProps);
    FCell = nullptr;
    FCssTable = &t;
    try {
        if (anonymous)
            ReadAnonymousTableRun(symbol, pushed, t);
        else
            ReadCssTableContent(symbol, t);
        SettleAnonymousCell(t);
        FinishTableCell(t);
        FinishTableRow(t);
    } catch (...) {
        FCssTable = outerTable;
        FinishTableCell(t);
        FinishTableRow(t);
        AssembleTable(t, depth);
        throw;
    }
    FCssTable = outerTable;
    // The table's own element is popped; the parts of an anonymous one have popped theirs.
    AssembleTable(t, depth);
    if (!anonymous && Sy() == EndSymbolOf(symbol))
        NextSymbol();
}

// The content of a display:table element: its parts are read by their own handlers, everything else fills
// anonymous cells.
void THtmlParser::ReadCssTableContent(THtmlSymbol symbol, TTableState& t)
{
    NextSymbol();
    OpenAnonymousCell(t);
    ParseBody(PartEnds | TSymbolSet{EndSymbolOf(symbol)});
}

// Parts met outside any table: this one and the parts of the same tag that follow it, blanks between them left out,
// share one anonymous table.
void THtmlParser::ReadAnonymousTableRun(THtmlSymbol symbol, TProperties& pushed, TTableState& t)
{
    ReadCssTablePart(symbol, pushed, t);
    for (;;) {
        while (Sy() == symText && BlankToken(Token()))
            NextSymbol();
        if (Sy() != symbol || !RoomToOpen(symbol))
            return;
        TProperties& next = Push(SymbolName(symbol), &Attributes());
        if (!IsTablePart(next.DisplayOf())) {
            // Not ours: its handler pushes it again.
            Doc.PropStack.PopLast();
            return;
        }
        ReadCssTablePart(symbol, next, t);
    }
}

void THtmlParser::ReadCssTablePart(THtmlSymbol symbol, TProperties& pushed, TTableState& t)
{
    const THtmlSymbol end = EndSymbolOf(symbol);
    const int depth = Doc.PropStack.Count();
    const DisplayCode display = pushed.DisplayOf();
    SettleAnonymousCell(t);
    switch (display) {
    case DisplayCode::TableCell: {
        if (!t.Row || t.Cell) {
            FinishTableCell(t);
            if (!t.Row)
                OpenAnonymousRow(t);
        }
        t.Cell = std::make_unique<TCellObj>(Doc, pushed, &Attributes(), VAlignTop);
        t.CellAnonymous = false;
        // Inside a cell the flow is ordinary again: parts there make tables of their own.
        TTableState* const table = FCssTable;
        FCssTable = nullptr;
        FCell = t.Cell->Content.get();
        SetNoBreak(false);
        FListDepth = 0;
        NextSymbol();
        ParseBody(PartEnds | TSymbolSet{end});
        FCssTable = table;
        FinishTableCell(t);
        break;
    }
    case DisplayCode::TableRow:
        FinishTableRow(t);
        t.Row = std::make_unique<TCellList>(&Attributes(), pushed);
        t.RowAnonymous = false;
        t.RowHidden = false;
        NextSymbol();
        OpenAnonymousCell(t);
        ParseBody(PartEnds | TSymbolSet{end});
        SettleAnonymousCell(t);
        FinishTableRow(t);
        break;
    case DisplayCode::TableCaption: {
        FinishTableRow(t);
        if (!t.Caption)
            t.Caption = std::make_unique<TBlock>(Doc, &Attributes(), *t.Outer, pushed);
        t.CaptionOnTop = pushed.CaptionOnTop().value_or(true);
        TTableState* const table = FCssTable;
        FCssTable = nullptr;
        FCell = &t.Caption->Content;
        NextSymbol();
        ParseBody(PartEnds | TSymbolSet{end});
        CloseSection();
        FCssTable = table;
        FCell = nullptr;
        break;
    }
    default: {
        // A row group holds rows: header rows go first, footer rows last.
        FinishTableRow(t);
        const RowKind kind = t.Kind;
        t.Kind = display == DisplayCode::TableHeaderGroup && t.Table->Rows.empty() ? RowKind::Head
                 : display == DisplayCode::TableFooterGroup                      ? RowKind::Foot
                                                                                 : RowKind::Body;
        NextSymbol();
        OpenAnonymousCell(t);
        ParseBody(PartEnds | TSymbolSet{end});
        SettleAnonymousCell(t);
        FinishTableRow(t);
        t.Kind = kind;
        break;
    }
    }
    PopTo(depth - 1);
    ChangeFont();
    if (Sy() == end)
        NextSymbol();
    // What follows in the table or row until its next part goes into an anonymous cell.
    if (FCssTable == &t)
        OpenAnonymousCell(t);
}

void THtmlParser::OpenAnonymousRow(TTableState& t)
{
    t.Row = std::make_unique<TCellList>(nullptr, *t.Anonymous);
    t.RowAnonymous = true;
    t.RowHidden = false;
}

// A cell for what the table or row holds outside its cells; it is kept only if something more than blanks lands
// in it.
void THtmlParser::OpenAnonymousCell(TTableState& t)
{
    if (t.Cell)
        return;
    if (!t.Row)
        OpenAnonymousRow(t);
    t.Cell = std::make_unique<TCellObj>(Doc, *t.Anonymous, nullptr, VAlignTop);
    t.CellAnonymous = true;
    FCell = t.Cell->Content.get();
}

void THtmlParser::SettleAnonymousCell(TTableState& t)
{
    if (!t.Cell || !t.CellAnonymous)
        return;
    t.CellAnonymous = false;
    if (!Blank(*t.Cell->Content, FSection.get())) {
        FinishTableCell(t);
        return;
    }
    if (FSection) {
        FSection->Unlink();
        FSection.reset();
    }
    t.Cell.reset();
    FCell = nullptr;
    // An anonymous row left with no cell was never needed.
    if (t.RowAnonymous && t.Row && t.Row->Cells.empty()) {
        t.Row.reset();
        t.RowAnonymous = false;
    }
}

} // namespace lantern
