/*
 * Renders a laid-out section tree as indented text, one line per block, table, row, cell, rule,
 * page, section, text line and inline-block, with positions, sizes and character ranges given as
 * first character plus count. DumpSection and DumpLayout each make one string and pass it to
 * AppendSection. AppendSection picks a printer by dynamic type and recurses through AppendBlock
 * and AppendTable, all appending to that same string. Each level indents two spaces.
 */
#include "layout/LayoutDump.h"

#include "layout/Block.h"
#include "layout/InlineBlock.h"
#include "layout/Sections.h"
#include "layout/Table.h"
#include "layout/TableBlock.h"
#include "layout/TextSection.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace lantern {

namespace {

constexpr std::size_t WordsShown = 4;

// The first words of a line, marks shown by name.
std::string FirstWords(const TSection& s, const LineRec& line)
{
    u16 shown;
    std::size_t words = 0;
    for (int i = line.LineStart; i < line.LineStart + line.LineChars; ++i) {
        const char16_t c = s.Text[static_cast<std::size_t>(i)];
        // Every space counts, doubled ones too, and the breaking space is never added: for "one
        // two three four five" the fourth space stops the loop with "one two three four".
        if (c == u' ' && ++words == WordsShown)
            break;
        if (c == ObjectMark)
            shown += u"[object]";
        else if (c == ControlMark)
            shown += u"[control]";
        else if (c == LineBreakMark)
            shown += u"[br]";
        else
            shown += c;
    }
    // A line with fewer words may still end in spaces; they are trimmed before the hyphen, so a
    // hyphenated line ends "word-" rather than "word -".
    while (!shown.empty() && shown.back() == u' ')
        shown.pop_back();
    if (line.EndsWithHyphen)
        shown += u'-';
    return ToUtf8(shown);
}

// Output past 255 characters is cut there: snprintf writes at most the buffer size including the
// terminating null, so the copy into the string stays in range.
std::string Format(const char* format, auto... values)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

const char* BlockKind(const TBlock& b)
{
    if (dynamic_cast<const TBodyBlock*>(&b))
        return "body";
    if (dynamic_cast<const TBlockLI*>(&b))
        return "li";
    if (dynamic_cast<const THRBlock*>(&b))
        return "hr";
    if (dynamic_cast<const TFieldsetBlock*>(&b))
        return "fieldset";
    if (dynamic_cast<const TTableBlock*>(&b))
        return "tableblock";
    if (dynamic_cast<const TTableAndCaptionBlock*>(&b))
        return "captioned";
    return "block";
}

void AppendSection(std::string& out, const TSectionBase& section, int depth);

// A block: its kind and element, its border box, its margins (top, right, bottom, left) and what moves it, then
// its content one level deeper.
void AppendBlock(std::string& out, const TBlock& b, const std::string& pad, int depth)
{
    // The border box is taken at the block's own LayoutX; margins follow in top, right, bottom,
    // left order, then the character range.
    const Rect r = b.BorderBoxAt(b.LayoutX());
    out += pad + Format("%s %s x=%d y=%d w=%d h=%d margins=%d,%d,%d,%d chars=%d+%d", BlockKind(b),
                                   ToUtf8(b.TagPath).c_str(), r.left, r.top, r.Width(), r.Height(),
                                   b.Margin(piMarginTop), b.Margin(piMarginRight), b.Margin(piMarginBottom),
                                   b.Margin(piMarginLeft), b.FirstChar, b.CharCount);
    if (b.Floats())
        out += b.FloatKind == AlignmentCode::Left ? " float=left" : " float=right";
    // Every non-static positioning that IsRelative rejects prints as absolute, with the PosLeft
    // and PosTop offsets.
    if (b.PositionKind != Positioning::Static)
        out += Format(" %s=%d,%d", b.IsRelative() ? "relative" : "absolute", b.PosLeft, b.PosTop);
    if (b.Clearance > 0)
        out += Format(" clearance=%d", b.Clearance);
    if (b.DisplayKind == DisplayNoneKind)
        out += " none";
    out += "\n";
    // Each legend section gets its own "legend:" label one level deeper and its content two levels
    // deeper, ahead of the ordinary content.
    if (const auto* fieldset = dynamic_cast<const TFieldsetBlock*>(&b))
        for (int i = 0; i < fieldset->Legend.Count(); ++i) {
            out += pad + "  legend:\n";
            AppendSection(out, fieldset->Legend[i], depth + 2);
        }
    for (int i = 0; i < b.Content.Count(); ++i)
        AppendSection(out, b.Content[i], depth + 1);
}

// Comma-separated with no spaces: {120, 80, 40} gives "120,80,40", and an empty list gives
// nothing.
std::string Joined(const std::vector<int>& values)
{
    std::string out;
    for (int v : values) {
        if (!out.empty())
            out += ',';
        out += std::to_string(v);
    }
    return out;
}

// A table: its grid's columns and rows, then each row with its cells (grid column, spans, size) and their content.
void AppendTable(std::string& out, const THtmlTable& t, const std::string& pad, int depth)
{
    out += pad + Format("table y=%d h=%d w=%d chars=%d+%d spacing=%d", t.BoxTop, t.BoxHeight,
                                   t.GridWidth, t.FirstChar, t.CharCount, t.CellSpacing) +
                      " columns=" + Joined(t.ColWidths) + " rows=" + Joined(t.RowHeights) + "\n";
    for (std::size_t r = 0; r < t.Rows.size(); ++r) {
        const TCellList& row = *t.Rows[r];
        out += pad + Format("  row %d h=%d\n", static_cast<int>(r), row.RowHeight);
        for (int c = 0; c < row.Count(); ++c) {
            // c counts every slot in the row, fillers included, so the printed col stays the slot
            // index even though fillers themselves are skipped.
            const TCellObj& cell = *row.Cells[static_cast<std::size_t>(c)];
            if (cell.IsFiller())
                continue;
            out += pad + Format("    cell col=%d span=%dx%d w=%d h=%d valign=%d+%d\n", c, cell.ColSpan, cell.RowSpan,
                                cell.CellWidth, cell.SpanHeight, cell.VAlign, cell.VAlignOffset);
            // A cell may have no content object; its sections print three levels deeper, below the
            // cell line.
            if (cell.Content)
                for (int i = 0; i < cell.Content->Count(); ++i)
                    AppendSection(out, (*cell.Content)[i], depth + 3);
        }
    }
}

// Each section appends to the one text: returned and joined level by level, a deep tree's lines were copied
// once for every level above them.
void AppendSection(std::string& out, const TSectionBase& section, int depth)
{
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    // Tried in the order block, rule, table, page; anything else prints as a section, with
    // TSection split further into pre and text.
    if (const auto* block = dynamic_cast<const TBlock*>(&section))
        return AppendBlock(out, *block, pad, depth);
    if (const auto* rule = dynamic_cast<const THorzLine*>(&section)) {
        out += pad + Format("rule y=%d h=%d x=%d w=%d\n", rule->BoxTop, rule->RuleHeight, rule->RuleIndent,
                            rule->RuleWidth);
        return;
    }
    if (const auto* table = dynamic_cast<const THtmlTable*>(&section))
        return AppendTable(out, *table, pad, depth);
    if (dynamic_cast<const TPage*>(&section)) {
        out += pad + Format("page y=%d\n", section.BoxTop);
        return;
    }
    const auto* text = dynamic_cast<const TSection*>(&section);
    const char* kind = !text ? "section" : text->IsPreformatted() ? "pre" : "text";
    out += pad + Format("%s y=%d h=%d chars=%d+%d", kind, section.BoxTop, section.BoxHeight, section.FirstChar,
                        section.CharCount);
    if (!text) {
        out += "\n";
        return;
    }
    out += Format(" lines=%d\n", static_cast<int>(text->Lines.size()));
    // Line tops are not stored: y starts at the section's top and grows by each line's FullHeight,
    // so with a top of 100 and a first line of 18 the second line prints y=118.
    int y = text->BoxTop;
    for (const LineRec& line : text->Lines) {
        // A line with no characters prints as a spacer showing LineHeight, while y still advances
        // by its FullHeight.
        if (line.LineChars == 0)
            out += pad + Format("  spacer y=%d h=%d\n", y, line.LineHeight);
        else
            out += pad + Format("  line y=%d h=%d x=%d w=%d chars=%d+%d \"", y, line.FullHeight(), line.LineIndent,
                                line.Width, line.LineStart, line.LineChars) +
                   FirstWords(*text, line) + "\"\n";
        y += line.FullHeight();
    }
    // Inline-blocks with their content, laid out from their own top.
    for (const auto& object : text->Objects.Objects)
        if (const TInlineBlockObj* box = object->AsInlineBlock()) {
            out += pad + Format("  inline-block at=%d w=%d h=%d below=%d chars=%d+%d\n", box->Pos, box->Width,
                                box->Height, box->Depth(), box->FirstChar(), box->EndChar() - box->FirstChar());
            for (int i = 0; i < box->Content.Count(); ++i)
                AppendSection(out, box->Content[i], depth + 2);
        }
}

} // namespace

// Starts at the caller's depth, so a subtree prints indented as it would inside a larger dump.
std::string DumpSection(const TSectionBase& section, int depth)
{
    std::string out;
    AppendSection(out, section, depth);
    return out;
}

std::string DumpLayout(const TSectionBaseList& cell)
{
    std::string out;
    for (int i = 0; i < cell.Count(); ++i)
        AppendSection(out, cell[i], 0);
    return out;
}

} // namespace lantern
