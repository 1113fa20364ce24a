/*
 * Computes the track table's geometry from fixed column widths and checks the text typed into the
 * program, channel and transposition cells. Column edges are sums of the preceding widths, and
 * rows of kRowHeight sit below one header row. Each parser returns nullopt for text it refuses.
 */
#include "editors/tracks/track_layout.h"

#include <algorithm>
#include <cctype>

namespace tracks {

namespace {
// Indexed by the COL_ constants in table order.
constexpr int kWidths[COL_COUNT] = {kNumberWidth, kTextWidth, kTextWidth, kSmallWidth,
                                    kSmallWidth,  kSmallWidth, kSmallWidth};
// Left edge of the first box column: the columns' edges run on after the last text column.
constexpr int kBoxColumnsLeft = 460;

bool AllDigits(const std::string& s, size_t from)
{
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The value of a short digit string (the cells hold at most three characters).
int Value(const std::string& s, size_t from)
{
    int v = 0;
    // Assumes digits only, as AllDigits has checked before each call.
    for (size_t i = from; i < s.size() && v < 100000; ++i) v = v * 10 + (s[i] - '0');
    return v;
}
}  // namespace

int ColumnLeft(int column)
{
    int x = 0;
    // Column 3 is 20 + 140 + 140 = 300; any index past the last column gives the full width, 460.
    for (int c = 0; c < column && c < COL_COUNT; ++c) x += kWidths[c];
    return x;
}

int ColumnWidth(int column) { return column >= 0 && column < COL_COUNT ? kWidths[column] : 0; }

// The solo box is 460 + 40 + 10 = 510.
int BoxLeft(int box) { return kBoxColumnsLeft + box * kSmallWidth + kSmallWidth / 4; }

int BoxTop(int row) { return RowTop(row) + kRowHeight / 4 - 1; }

int ColumnAt(int x)
{
    if (x <= 0) return -1;
    for (int c = COL_NUMBER; c < COL_COUNT; ++c)
        if (x <= ColumnLeft(c) + ColumnWidth(c)) return c == COL_BARS ? -1 : c;
    return -1;
}

int RowAt(int y, int tracks)
{
    if (y <= kRowHeight) return -1;
    // y = 45 gives (45 - 22) / 22 = 1, the second track.
    const int row = (y - kRowHeight) / kRowHeight;
    return row < tracks ? row : -1;
}

int EditBufferSize(int column) { return column == COL_NAME || column == COL_INSTRUMENT ? 52 : 4; }

int CellTextLimit(int column) { return column == COL_BARS ? 10 : EditBufferSize(column) - 1; }

int WindowHeight(int tracks) { return std::min(kRowHeight * tracks + kHeightExtra, kMaxHeight); }

std::optional<int> ParseProgram(const std::string& text)
{
    if (text.empty() || !AllDigits(text, 0)) return std::nullopt;
    const int v = Value(text, 0);
    // AllDigits excludes a sign, so only the upper bound needs checking.
    if (v > 127) return std::nullopt;
    return v;
}

std::optional<int> ParseChannel(const std::string& text)
{
    if (text.empty() || !AllDigits(text, 0)) return std::nullopt;
    const int v = Value(text, 0);
    if (v < 1 || v > 16) return std::nullopt;
    return v;
}

std::optional<int> ParseTranspose(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    const bool sign = text[0] == '+' || text[0] == '-';
    if (sign && text.size() == 1) return std::nullopt;
    if (!AllDigits(text, sign ? 1 : 0)) return std::nullopt;
    const int v = Value(text, sign ? 1 : 0);
    return text[0] == '-' ? -v : v;
}

std::string TransposeCellText(int v, const std::string& typed)
{
    // "-0" parses to 0 and keeps its typed text "-0".
    return v > 0 ? "+" + std::to_string(v) : typed;
}

// A line of five characters or fewer has no name part.
std::string InstrumentName(const std::string& line) { return line.size() > 5 ? line.substr(5) : std::string(); }

}  // namespace tracks
