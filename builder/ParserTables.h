// What the builder holds while it reads a table, shared by TABLE markup and tables made by display.
#pragma once

#include "builder/CellManager.h"
#include "builder/Parser.h"

#include "layout/Block.h"
#include "layout/Table.h"
#include "layout/TableBlock.h"

#include <memory>
#include <optional>
#include <vector>

namespace lantern {

enum class RowKind : std::uint8_t { Head, Body, Foot };

struct THtmlParser::TTableState {
    TCellBasic* Outer = nullptr; // receives the table, and content met outside every cell
    THtmlTable* Table = nullptr;
    std::unique_ptr<TTableBlock> Block; // added to Outer (or to the wrapper) when the table ends
    std::unique_ptr<TTableAndCaptionBlock> Wrapper;
    std::unique_ptr<TBlock> Caption;
    bool CaptionOnTop = true;
    bool StyleGivesBorderWidth = false;
    std::unique_ptr<TCellList> Row; // the row being filled
    int RowDepth = 0;               // stack depth before the row's "tr" was pushed
    bool RowHidden = false;         // the row's display is none
    std::uint8_t RowVAlign = VAlignMiddle;
    RowKind Kind = RowKind::Body;
    std::vector<std::unique_ptr<TCellList>> FootRows; // held aside until the table ends
    int GroupDepth = -1;                              // stack depth at the last row group tag; -1: none yet
    bool ColumnSpecsAllowed = true;                   // until the first cell
    std::unique_ptr<TCellManager> Grid;               // once the table has column descriptions
    std::optional<TCellManager> GridBeforeRow;        // to forget the cells of a hidden row
    int RowsRead = 0;                                 // rows kept so far, footer rows included
    std::unique_ptr<TCellObj> Cell;                   // the cell being filled
    bool SavedNoBreak = false;
    int SavedListDepth = 0;
    // Made by display rather than TABLE markup: its elements pop their own sets, and content that is not a row or
    // cell goes into anonymous cells.
    bool Css = false;
    bool RowAnonymous = false;  // the row is one no element asked for
    bool CellAnonymous = false; // likewise the cell
    std::unique_ptr<TProperties> Anonymous; // the style of anonymous rows and cells: inherited, no box
    bool BlockCells = false; // the cell being filled holds cells made blocks
};

} // namespace lantern
