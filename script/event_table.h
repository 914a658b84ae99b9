#pragma once
// Names and parameter counts of the script events, by number.
#include <cstdint>
#include <string>

namespace korv {

struct tevententry {
    const char* name;
    int32_t params;
};

constexpr int32_t kEventCount = 62;
extern const tevententry event_table[kEventCount + 1];

// Case-insensitive lookup: the event's number 1..62, or false.
bool find_event(const std::string& name, int32_t& number);

} // namespace korv
