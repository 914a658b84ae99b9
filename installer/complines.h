#pragma once
// The compiled install script, stored as the group-0 entry "CompiledLines":
//   u16 line count L, then per line: s32 command number, s32 source line,
//   s32 parameter count P, P texts (u16 length and bytes).
// Command numbers: 1..32 a command of the table, 0 a label, -1 nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::setup {

struct TCompLine {
    int32_t Command = -1;
    std::vector<std::string> Params;
    int32_t SourceLine = -1;
    bool operator==(const TCompLine&) const = default;
};

class TCompLines {
public:
    std::vector<TCompLine> Lines;

    size_t Count() const { return Lines.size(); }
    // Raises korv::Error for more than 65535 lines or an over-long text.
    std::vector<uint8_t> SaveToBuffer() const;
    // Replaces the lines. The block is outside input: false (and no lines)
    // when it is cut short, has bytes left over, or a line fails the checks
    // of CheckCompiledLine; error then says which line and why.
    bool LoadFromBuffer(const uint8_t* block, uint32_t length, std::string* error = nullptr);
};

// A line that the run loop may execute: a known command number; for a
// command, a source line inside the script that holds the same command, a
// parameter count the command accepts and jump targets that are line
// indexes inside the script (or -1). Empty when sound, else the reason.
std::string CheckCompiledLine(const std::vector<TCompLine>& lines, size_t index);

} // namespace korv::setup
