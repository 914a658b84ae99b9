// Script command lines.
#include "script/command_encoders.h"

#include "behaviour/command_queue.h"
#include "script/builtin_call.h"
#include "script/game_state.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// Composes fixed-width text lines that order units, and queues them. The unit list is built on its
// own, while a TScriptLine gathers the tail through chained calls; Post then joins tick, mode
// sign, command byte, unit list and tail in that order. A number out of range only marks the line,
// so the fault is reported once, in Post, and not in the middle of a chain. Padding adds zeros but
// never cuts: 7 at width 4 gives 0007.
void AppendPadded(std::string& s, int64_t value, size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) s.append(width - digits.size(), '0');
    s += digits;
}

} // namespace

std::string ScriptUnitListText(const tvar& units) {
    if (units.kind != vk_list || units.small == 0) return {};
    const tvar* items = list_items(units);
    std::string numbers;
    int32_t count = 0;
    for (int32_t i = 0; i < units.small; ++i) {
        const int32_t n = var_to_int(items[i]);
        if (n < 0 || n > kMaxObjects) continue;
        // The 43rd accepted number empties the whole list, and Post queues nothing for an empty
        // list. Skipped elements do not count.
        if (++count > kMaxScriptCommandUnits) return {};
        if (count > 1) numbers += ',';
        AppendPadded(numbers, n, 4);
    }
    // The count is known only after the loop, so it is put in front here: units 7 and 12 give
    // 0002:0007,0012.
    std::string text;
    AppendPadded(text, count, 4);
    text += ':';
    return text + numbers;
}

TScriptLine& TScriptLine::Text(const char* text) {
    tail_ += text;
    return *this;
}

TScriptLine& TScriptLine::Num(int32_t value) {
    if (value < 0 || value > kMaxCommandNumber) {
        // Nothing sets valid_ back, so one bad number refuses the line whatever is appended later.
        valid_ = false;
        value = 0;
    }
    AppendPadded(tail_, value, 4);
    return *this;
}

TScriptLine& TScriptLine::Hex(int32_t x, int32_t y) { return Text(" to:").Num(x).Text(",").Num(y).Text(" "); }
TScriptLine& TScriptLine::Unit(int32_t u) { return Text(" unit:").Num(u).Text(" "); }
TScriptLine& TScriptLine::Field(const char* field, int32_t value) { return Text(field).Num(value).Text(" "); }

bool TScriptLine::Post(const std::string& unit_text) const {
    if (unit_text.empty()) return false;
    if (!valid_) {
        ReportCommandNumberFault();
        return false;
    }
    std::string line;
    AppendPadded(line, GameTick, 6);
    line += ScriptGameState.com_queue ? '+' : '>';
    line += static_cast<char>(command_);
    line += unit_text;
    line += tail_;
    PostScriptCommand(tcommandstring::From(line));
    return true;
}

void ReportCommandNumberFault() {
    runtime_error_text(builtin_caller, "Command number outside 0..9999");
}

bool CheckCommandHex(int32_t x, int32_t y) {
    if (!IsOutsideMap(x, y)) return true;
    runtime_error_text(builtin_caller, "Command to invalid hex");
    return false;
}

} // namespace korv
