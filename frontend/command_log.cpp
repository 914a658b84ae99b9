#include "frontend/command_log.h"

#include <cstdio>
#include <sstream>

#include "platform/error.h"

namespace korv {

std::string EscapeCommandText(std::string_view bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c <= 126 && c != '\\') {
            out += ch;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

bool UnescapeCommandText(std::string_view text, std::string& bytes) {
    bytes.clear();
    const auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        if (i + 3 >= text.size() + 1 || text[i + 1] != 'x') return false;
        const int hi = digit(text[i + 2]), lo = digit(text[i + 3]);
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
        i += 3;
    }
    return true;
}

std::vector<TLoggedCommand> ParseCommandLog(const std::string& text) {
    std::vector<TLoggedCommand> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Empty lines and comments ("#" first, in hand-written logs) are skipped.
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        TLoggedCommand c;
        bool ok = space != std::string::npos && space > 0 && space <= 12;
        for (size_t i = 0; ok && i < space; ++i) ok = line[i] >= '0' && line[i] <= '9';
        if (ok) c.ticks = std::stoll(line.substr(0, space));
        ok = ok && line.size() >= space + 3 && (line[space + 1] == 't' || line[space + 1] == 'f') && line[space + 2] == ' ';
        if (ok) c.frame_step = line[space + 1] == 'f';
        if (!ok || !UnescapeCommandText(std::string_view(line).substr(space + 3), c.line) || c.line.size() > 255)
            throw Error("Command log line " + std::to_string(number) + ": " + line);
        out.push_back(std::move(c));
    }
    return out;
}

std::string FormatCommandLogLine(const TLoggedCommand& c) {
    return std::to_string(c.ticks) + (c.frame_step ? " f " : " t ") + EscapeCommandText(c.line);
}

} // namespace korv
