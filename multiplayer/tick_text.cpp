/*
 * Packs several commands into the text of one tick entry and takes them apart again. The first
 * command lends the entry its own id and time, and further ones become records that
 * AppendTickCommand writes and SplitTick finds by their marker byte.
 */
#include "multiplayer/tick_text.h"

namespace korv::multiplayer {

namespace {

constexpr size_t kTickTextMax = 255;

int32_t GetI32(const char* p) {
    return int32_t(uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
                   uint32_t(uint8_t(p[3])) << 24);
}

void PutI32(std::string& s, int32_t v) {
    for (int i = 0; i < 4; ++i) {
        s += char(uint8_t(uint32_t(v) >> (8 * i)));
    }
}

} // namespace

std::vector<TickCommand> SplitTick(const TickEntry& e) {
    std::vector<TickCommand> out;
    const std::string& t = e.text;
    size_t end = t.find('\x01');
    out.push_back({e.id, e.time, t.substr(0, end)});
    while (end != std::string::npos) {
        size_t at = end + 1;
        if (t.size() < at + 8) {
            break;
        }
        int32_t id = GetI32(t.data() + at), time = GetI32(t.data() + at + 4);
        // The search resumes after the eight binary bytes, as these may hold 0x01 themselves: id 1
        // is stored as 01 00 00 00.
        at += 8;
        end = t.find('\x01', at);
        out.push_back({id, time, t.substr(at, end == std::string::npos ? std::string::npos : end - at)});
    }
    return out;
}

void AppendTickCommand(std::string& text, int32_t id, int32_t time, const std::string& command) {
    text += '\x01';
    PutI32(text, id);
    PutI32(text, time);
    text += command;
}

TickEntry JoinTick(const std::vector<TickCommand>& commands) {
    TickEntry e;
    for (const TickCommand& c : commands) {
        if (e.empty) {
            if (c.text.empty() || c.text.size() > kTickTextMax) continue;
            e.empty = false;
            e.id = c.id, e.time = c.time, e.text = c.text;
            continue;
        }
        // Nine bytes are the marker and two int32. After 240 bytes a 6-byte command still fits
        // (255), a 7-byte one ends the list, so no later command overtakes it.
        if (e.text.size() + 9 + c.text.size() > kTickTextMax) break;
        AppendTickCommand(e.text, c.id, c.time, c.text);
    }
    return e;
}

int32_t CommandSlot(int32_t id) {
    // The top four bits hold the part: 0x30000000 gives part 3, slot 2.
    const int32_t part = int32_t(uint32_t(id) >> 28);
    return part == 0 ? -1 : part <= kMaxPlayers ? part - 1 : -2;
}

} // namespace korv::multiplayer
