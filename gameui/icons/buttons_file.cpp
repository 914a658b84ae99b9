/*
 * Turns the button text into placements in the shared icon table, in two steps kept apart on
 * purpose. The whole text is parsed and checked into a list first, and only then are the table's
 * entries written, so an error on a late line leaves the table as it was. Names are looked up
 * while placing, so the table must already hold its icon names.
 */
#include "gameui/icons/buttons_file.h"

#include <cerrno>
#include <cstdlib>

#include "core/textfile.h"
#include "gameui/icons/icon_table.h"
#include "platform/error.h"

namespace korv {

namespace {

// At three cells to a row this allows 33 rows. The error text in ParseButtonsText spells the limit
// out, so change both together.
constexpr int32_t kMaxCell = 99;

// Byte 26 is the old DOS end-of-file mark; as a blank, a trailing one does not start another
// entry.
bool IsBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 26; }

struct TReader {
    const std::vector<uint8_t>& bytes;
    size_t pos = 0;
    int32_t line = 1;

    bool AtEnd() const { return pos >= bytes.size(); }
    // The only place that advances the line count. It counts line feeds alone, so a CR LF pair is
    // one line.
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(bytes[pos])) {
            if (bytes[pos] == '\n') ++line;
            ++pos;
        }
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw Error(std::string(kButtonsFileName) + " line " + std::to_string(line) + ": " + what);
    }
    // Skips line ends too, so an entry's three numbers may stand on separate lines.
    int32_t Number() {
        SkipBlanks();
        std::string token;
        while (!AtEnd() && !IsBlank(bytes[pos])) token += static_cast<char>(bytes[pos++]);
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
        // number.
        errno = 0;
        const long v = std::strtol(token.c_str(), &end, 10);
        // The end check refuses tokens such as "5x"; the explicit limits matter where long is
        // wider than 32 bits.
        if (token.empty() || end == nullptr || *end != 0 || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
            Fail("'" + token + "' is not a valid integer value");
        return static_cast<int32_t>(v);
    }
    // Stops before the line end, leaving it for SkipBlanks to count. Names may therefore contain
    // spaces.
    std::string RestOfLine() {
        std::string rest;
        while (!AtEnd() && bytes[pos] != '\n' && bytes[pos] != '\r') rest += static_cast<char>(bytes[pos++]);
        return rest;
    }
};

std::string Trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(static_cast<uint8_t>(s[a]))) ++a;
    while (b > a && IsBlank(static_cast<uint8_t>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

} // namespace

std::vector<TButtonLine> ParseButtonsText(const std::vector<uint8_t>& bytes) {
    std::vector<TButtonLine> lines;
    TReader r{bytes};
    for (r.SkipBlanks(); !r.AtEnd(); r.SkipBlanks()) {
        TButtonLine l;
        l.cell = r.Number();
        l.half = r.Number();
        l.row = r.Number();
        if (l.cell < 1 || l.cell > kMaxCell) r.Fail("cell 1 to 99 expected, but " + std::to_string(l.cell) + " found");
        if (l.half < 0 || l.half > 2) r.Fail("half 0 to 2 expected, but " + std::to_string(l.half) + " found");
        if (l.row < -1) r.Fail("picture row -1 or more expected, but " + std::to_string(l.row) + " found");
        l.name = Trimmed(r.RestOfLine());
        lines.push_back(std::move(l));
    }
    return lines;
}

void ApplyButtonLines(const std::vector<TButtonLine>& lines) {
    TIconInfo* table = IconTable();
    for (const TButtonLine& l : lines) {
        const int32_t i = FindIconByName(l.name);
        if (i < 0) continue;
        TIconInfo& icon = table[i];
        // Cell 5 with half 2: column (5-1)%3 = 1 and row (5-1)/3 = 1, so left is one and a half
        // cells and top is one cell.
        icon.left = ((l.cell - 1) % 3) * kIconCell;
        icon.top = ((l.cell - 1) / 3) * kIconCell;
        icon.width = l.half == 0 ? kIconCell : kIconCell / 2;
        icon.height = kIconCell;
        if (l.half == 2) icon.left += kIconCell / 2;
        icon.picture_row = l.row;
        icon.state.state = kIconEnabled;
    }
}

void LoadButtonsFile() {
    tsoubor f;
    TextFileOpen(f, kButtonsFileName);
    if (f.missing) throw Error(std::string("File not found: ") + kButtonsFileName);
    const std::vector<uint8_t> bytes = f.record.bytes;
    TextFileClose(f);
    ApplyButtonLines(ParseButtonsText(bytes));
}

} // namespace korv
