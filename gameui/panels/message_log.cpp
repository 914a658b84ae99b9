/*
 * Keeps the running game's list of messages, opens single entries and converts the list for saved
 * games. A unit is stored by its number, not by pointer, so OpenLogEntry looks it up again and
 * copes with one that has gone since. What opening does on screen goes through the caller's
 * TLogEntryActions.
 */
#include "gameui/panels/message_log.h"

#include <string>

#include "platform/error.h"
#include "session/saves/save_game.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv::gameui {

std::vector<TDialogLog> MessageLog;

namespace {
constexpr uint8_t kKindHint = 1;
constexpr uint8_t kTargetUnit = 1, kTargetPosition = 2, kTargetSelect = 3, kTargetNone = 4;

tjednotka* PlacedObject(int32_t number) {
    if (number <= 0 || number > kMaxObjects) return nullptr;
    tjednotka* o = ObjectTable[number - 1];
    return o != nullptr && o->placed != 0 ? o : nullptr;
}
} // namespace

void ClearMessageLog() { MessageLog.clear(); }

void AddLogMessage(const tjednotka* unit, const std::u16string& text, uint8_t kind, uint8_t target, int32_t x,
                   int32_t y) {
    // A null unit skips the side test, so a text without a unit is logged whatever its kind.
    if (unit != nullptr && unit->side != LocalSide && kind != 0) return;
    TDialogLog e{text, kind, target, x, y};
    if (unit != nullptr) e.x = -1, e.y = unit->number;
    MessageLog.push_back(std::move(e));
}

void OpenLogEntry(int32_t index, TLogEntryActions& actions) {
    if (index < 0 || index >= static_cast<int32_t>(MessageLog.size())) return;
    // A copy, since an action may add to or clear the log, and a reference into the vector would
    // then dangle.
    const TDialogLog e = MessageLog[static_cast<size_t>(index)];
    if (e.kind == kKindHint) {
        // Just the part after the first colon is shown: "Hint: build" gives "\r build", and a text
        // without a colon gives "\r" alone. The entry's target is still followed afterwards.
        const size_t colon = e.text.find(u':');
        actions.ShowHint(u"\r" + (colon == std::u16string::npos ? std::u16string() : e.text.substr(colon + 1)));
    }
    if (e.target == kTargetUnit || e.target == kTargetSelect) {
        tjednotka* o = PlacedObject(e.y);
        if (o == nullptr) return;
        if (e.target == kTargetSelect) actions.SelectOnly(o);
        actions.CentreOn(o->x, o->y);
    } else if (e.target == kTargetPosition && !IsOutsideMap(e.x, e.y)) {
        actions.CentreOn(e.x, e.y);
    }
}

std::vector<session::TDialogLogEntry> MessageLogEntries() {
    std::vector<session::TDialogLogEntry> out;
    out.reserve(MessageLog.size());
    for (const TDialogLog& e : MessageLog) out.push_back({e.text, e.kind, e.target, e.x, e.y});
    return out;
}

void RestoreMessageLog(const std::vector<session::TDialogLogEntry>& entries) {
    std::vector<TDialogLog> log;
    log.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const session::TDialogLogEntry& e = entries[i];
        const auto bad = [i](const std::string& what) {
            throw Error("Saved message log: entry " + std::to_string(i + 1) + " " + what);
        };
        if (e.kind >= kLogKinds) bad("has the unknown kind " + std::to_string(e.kind));
        if (e.flags > kTargetNone) bad("has the unknown target " + std::to_string(e.flags));
        // Unit number 0 passes; opening such an entry finds no object and stops there.
        if ((e.flags == kTargetUnit || e.flags == kTargetSelect) && (e.value1 != -1 || e.value2 < 0 || e.value2 > kMaxObjects))
            bad("names no unit");
        log.push_back({e.text, e.kind, e.flags, e.value1, e.value2});
    }
    // Replaces the log after the last entry has passed, so a throw above leaves the old one whole.
    MessageLog = std::move(log);
}

} // namespace korv::gameui
