#pragma once
// A recording of the command lines the player's interface posted, one line
// of text each: the number of game ticks run before the line was posted;
// "t" when the next tick's own pump took it to the command interpreter
// (after that tick's scripts), "f" when the frame's step took it before any
// further tick; and the line, with every byte outside the printable ASCII
// range and the backslash written as \xHH. A window game writes it
// (KORV_COMMAND_LOG=<file>) and a headless run posts the same lines at the
// same ticks again (RUNMISSION ... COMMANDS <file>), so that both games go
// through the same states. A log written by hand may hold comment lines
// that begin with "#".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

std::string EscapeCommandText(std::string_view bytes);
// False for a broken escape.
bool UnescapeCommandText(std::string_view text, std::string& bytes);

struct TLoggedCommand {
    int64_t ticks = 0;       // game ticks run before it was posted
    bool frame_step = false; // taken by the frame's step, not by the next tick
    std::string line;        // its bytes
};
// Raises korv::Error with the line number for a line it cannot read.
std::vector<TLoggedCommand> ParseCommandLog(const std::string& text);
std::string FormatCommandLogLine(const TLoggedCommand& c);

} // namespace korv
