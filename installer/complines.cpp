/*
 * Writes compiled lines to a byte block, reads them back and checks them. Loading decodes the
 * whole block into a local list first and then runs CheckCompiledLine on each line, because a
 * check can look at lines further on. The member Lines is filled only when everything has passed.
 */
#include "installer/complines.h"

#include "installer/binhelpers.h"
#include "installer/buffermanager.h"
#include "installer/commands.h"
#include "installer/setupglobals.h"

namespace korv::setup {

// The fields go out in the order LoadFromBuffer reads them. A line with the texts "a" and "bc"
// takes 12 + 3 + 4 = 19 bytes.
std::vector<uint8_t> TCompLines::SaveToBuffer() const {
    std::vector<uint8_t> out;
    AppendWord(out, CheckedCount16(Lines.size(), "compiled lines"));
    for (const TCompLine& line : Lines) {
        AppendInt(out, line.Command);
        AppendInt(out, line.SourceLine);
        AppendInt(out, static_cast<int32_t>(line.Params.size()));
        for (const std::string& p : line.Params)
            AppendString16(out, p);
    }
    return out;
}

std::string CheckCompiledLine(const std::vector<TCompLine>& lines, size_t index) {
    const TCompLine& line = lines[index];
    if (line.Command == 0 || line.Command == -1)
        return std::string();
    const TCommandSpec* spec = CommandSpec(line.Command);
    if (!spec)
        return "unknown command number " + std::to_string(line.Command);
    // The negative test has to come before the cast and the lookup, since a negative index would
    // leave the list.
    if (line.SourceLine < 0 || static_cast<size_t>(line.SourceLine) >= lines.size() ||
        lines[line.SourceLine].Command != line.Command)
        return "source line " + std::to_string(line.SourceLine) + " does not hold the command";
    // The count and the targets come from the source line's parameters, not from those of the line
    // itself.
    const TCompLine& source = lines[line.SourceLine];
    if (static_cast<int32_t>(source.Params.size()) < spec->MinParams)
        return std::string("\"") + spec->Keyword + "\" needs " + std::to_string(spec->MinParams) + " parameters";
    for (int32_t j : spec->Jump) {
        if (j < 0 || static_cast<size_t>(j) >= source.Params.size())
            continue;
        // An unresolved label name is no jump; a number must be a line.
        int32_t target = 0;
        // In a script of 20 lines, -1 to 19 pass; -2 and 20 do not.
        if (ParseInt32(source.Params[j], target) &&
            (target < -1 || target >= static_cast<int32_t>(lines.size())))
            return "jump target " + source.Params[j] + " is outside the script";
    }
    return std::string();
}

bool TCompLines::LoadFromBuffer(const uint8_t* block, uint32_t length, std::string* error) {
    Lines.clear();
    TBufferManager reader(block, length);
    const auto fail = [&](const std::string& why) {
        Lines.clear();
        if (error)
            *error = why;
        return false;
    };
    if (reader.Left() < 2)
        return fail("no line count");
    const uint16_t count = BufferReadWord(reader);
    // A line takes at least 12 bytes, so a false count is refused before memory is set aside for
    // it: 100 lines need 1200.
    if (uint64_t{count} * 12 > reader.Left())
        return fail("line count " + std::to_string(count) + " does not fit");
    std::vector<TCompLine> lines(count);
    for (uint16_t i = 0; i < count; ++i) {
        if (reader.Left() < 12)
            return fail("line " + std::to_string(i) + " is cut short");
        TCompLine& line = lines[i];
        line.Command = BufferReadInt(reader);
        line.SourceLine = BufferReadInt(reader);
        const int32_t params = BufferReadInt(reader);
        // Each text has at least its 2 length bytes, which bounds the reserve below.
        if (params < 0 || uint64_t(params) * 2 > reader.Left())
            return fail("line " + std::to_string(i) + ": parameter count " + std::to_string(params) + " does not fit");
        line.Params.reserve(static_cast<size_t>(params));
        for (int32_t p = 0; p < params; ++p) {
            if (reader.Left() < 2)
                return fail("line " + std::to_string(i) + " is cut short");
            const uint32_t at = reader.Position();
            const uint16_t n = BufferReadWord(reader);
            if (reader.Left() < n)
                return fail("line " + std::to_string(i) + " is cut short");
            // BufferReadString16 reads the length again, so the reader goes back to it once the
            // bytes are known to be there.
            reader.Seek(at);
            line.Params.push_back(BufferReadString16(reader));
        }
    }
    if (!reader.AtEnd())
        return fail("bytes after the last line");
    for (size_t i = 0; i < lines.size(); ++i)
        if (std::string why = CheckCompiledLine(lines, i); !why.empty())
            return fail("line " + std::to_string(i) + ": " + why);
    Lines = std::move(lines);
    return true;
}

} // namespace korv::setup
