#pragma once
// The track window's table as plain arithmetic: column edges and widths, the cell under a
// click, the window's height, and the checks of the values typed into the cells. No window
// code; any thread.
#include <optional>
#include <string>

namespace tracks {

constexpr int kRowHeight = 22;     ///< pixels per row; the header is row 0 of the window
constexpr int kNumberWidth = 20;   ///< the "#" column
constexpr int kTextWidth = 140;    ///< name and instrument
constexpr int kSmallWidth = 40;    ///< program, channel, bars, transposition and each box
constexpr int kMaxHeight = 320;    ///< the window's height never exceeds this
constexpr int kHeightExtra = 88;   ///< header, frame and spare room below the rows

/// The text columns, in the order of the table (their index into the cell table).
constexpr int COL_NUMBER = 0;
constexpr int COL_NAME = 1;
constexpr int COL_INSTRUMENT = 2;
constexpr int COL_PROGRAM = 3;
constexpr int COL_CHANNEL = 4;
constexpr int COL_BARS = 5;
constexpr int COL_TRANSPOSE = 6;
constexpr int COL_COUNT = 7;

/// The check boxes of a row, in the order of the table.
constexpr int BOX_MUTE = 0;
constexpr int BOX_SOLO = 1;
constexpr int BOX_LOOP = 2;
constexpr int BOX_COUNT = 3;

/// Control ids of the boxes: base + row.
constexpr int kMuteIdBase = 400;
constexpr int kSoloIdBase = 500;
constexpr int kLoopIdBase = 600;
constexpr int kEditTrackId = 95;

/// Left edge of a text column in client pixels (0, 20, 160, 300, 340, 380, 420).
int ColumnLeft(int column);
/// Width of a text column.
int ColumnWidth(int column);
/// Left edge of a check box: its column's edge plus a quarter of the width (470, 510, 550).
int BoxLeft(int box);
/// Top of a check box in row r (document pixels).
int BoxTop(int row);
constexpr int kBoxWidth = kSmallWidth;
constexpr int kBoxHeight = kRowHeight / 2 + 2;
/// Top of row r (document pixels): rows start below the header.
constexpr int RowTop(int row) { return kRowHeight * (row + 1); }

/// The column a click at client x falls in: COL_NUMBER for the "#" cell, the edit columns
/// (name, instrument, program, channel, transposition), or -1 (bars, boxes, past the table).
/// Each range is open on the left and closed on the right.
int ColumnAt(int x);
/// The row at document y, or -1 for the header and below the last of `tracks` rows.
int RowAt(int y, int tracks);
/// The text buffer of an edit column, terminator included: 52 for name and instrument, else 4.
int EditBufferSize(int column);
/// The most characters a cell of the column shows: those of its edit buffer, and for the bars
/// column (not edited) every digit of the largest bar count (10).
int CellTextLimit(int column);
/// The window's height for `tracks` rows: min(22 × tracks + 88, 320).
int WindowHeight(int tracks);

/// A program typed into the program cell: digits only, 0 .. 127 (a data byte).
std::optional<int> ParseProgram(const std::string& text);
/// A channel typed into the channel cell: digits only, 1 .. 16.
std::optional<int> ParseChannel(const std::string& text);
/// A transposition typed into its cell: digits with an optional leading sign; neither empty
/// nor a sign alone.
std::optional<int> ParseTranspose(const std::string& text);
/// What the transposition cell shows after v was typed as `typed`: "+v" above 0, else typed.
std::string TransposeCellText(int v, const std::string& typed);

/// The name part of an instrument list line: the line without its first five characters.
std::string InstrumentName(const std::string& line);

}  // namespace tracks
