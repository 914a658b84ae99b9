/*
 * Builds the number and unit-list text that command lines carry. A unit list is a count, a colon
 * and comma-separated object numbers, taken either from the selection or from a script's values.
 * The selection is walked in chunks: the caller hands the updated start back until it turns -1 or
 * the text comes back empty.
 */
#include "gameui/selection/command_format.h"

#include <cstdio>

#include "gameui/selection/selection.h"
#include "world/objects/objects.h"

namespace korv {

namespace {

std::string Padded(long long value, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, value);
    return buf;
}

} // namespace

std::string FormatNum4(int32_t value) { return Padded(static_cast<uint16_t>(value), 4); }
std::string FormatTick6(int32_t value) { return Padded(value, 6); }
std::string FormatNum10(uint32_t value) { return Padded(value, 10); }

std::string BuildSelectionUnitList(bool leader_only, int32_t& start, int32_t maximum) {
    const tjednotka* lead = SelectionLeader();
    if (leader_only) {
        if (lead == nullptr) return {};
        start = -1;
        return "0001:" + FormatNum4(lead->number);
    }
    std::string out;
    int32_t i = 0, n = 0;
    auto write = [&](int32_t number) {
        if (!out.empty()) out += ',';
        out += FormatNum4(number);
        ++n;
    };
    if (lead != nullptr) {
        i = 1;
        if (i >= start) write(lead->number);
    }
    bool end = ObjectCount == 0;
    for (int32_t k = 1; k <= ObjectCount; ++k) {
        const tjednotka* o = GetObjectByNumber(k);
        if (o != nullptr && o->placed != 0 && o->selected == 1 && o != lead) {
            ++i;
            if (i >= start) {
                write(k);
                // Breaking here leaves end false even on the very last object, so start becomes i
                // + 1 and the next call returns the empty text. Forty four-digit numbers with 39
                // commas take 199 characters, so the count limit is met before the text cap.
                if (n >= maximum || static_cast<int32_t>(out.size()) >= kUnitListTextCap) break;
            }
        }
        if (k == ObjectCount) end = true;
    }
    if (out.empty()) return out;
    start = end ? -1 : i + 1;
    return FormatNum4(n) + ":" + out;
}

std::string FirstSelectionUnitList(bool leader_only) {
    int32_t start = 1;
    return BuildSelectionUnitList(leader_only, start, kUnitsPerLine);
}

std::string FormatUnitList(const std::vector<int32_t>& values) {
    std::string list;
    int32_t n = 0;
    for (int32_t v : values) {
        // Zero is kept, and skipped values do not count towards the 42.
        if (v < 0 || v > kMaxObjects) continue;
        if (++n > 42) return {};
        if (!list.empty()) list += ',';
        list += FormatNum4(v);
    }
    return n == 0 ? std::string() : FormatNum4(n) + ":" + list;
}

} // namespace korv
