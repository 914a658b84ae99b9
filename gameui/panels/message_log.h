#pragma once
// The message log of a running game: every dialogue line, hint, message and
// query in order, each with an optional map target. The log dialog lists
// it, OpenLogEntry acts on an entry, and a saved game carries it.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {
struct tjednotka;
}
namespace korv::session {
struct TDialogLogEntry;
}

namespace korv::gameui {

struct TDialogLog {
    std::u16string text;
    uint8_t kind = 0;   // 0..12
    uint8_t target = 0; // 0/4 none, 1 unit, 2 position, 3 unit selected on opening
    int32_t x = 0;      // -1 for unit targets
    int32_t y = 0;      // the unit's number for unit targets
    bool operator==(const TDialogLog&) const = default;
};

inline constexpr uint8_t kLogKinds = 13;

extern std::vector<TDialogLog> MessageLog;

void ClearMessageLog();
// An entry about a unit of another side than the player's is dropped unless its kind is 0.
void AddLogMessage(const tjednotka* unit, const std::u16string& text, uint8_t kind, uint8_t target, int32_t x,
                   int32_t y);

// What opening an entry asks of the screen: the question dialog, centring
// the view on a hex and selecting a unit alone.
class TLogEntryActions {
public:
    virtual ~TLogEntryActions() = default;
    virtual void ShowHint(const std::u16string& /*text*/) {}
    virtual void CentreOn(int32_t /*x*/, int32_t /*y*/) {}
    virtual void SelectOnly(tjednotka* /*unit*/) {}
};
void OpenLogEntry(int32_t index, TLogEntryActions& actions);

// The log as the saved game keeps it, and back. Restoring checks every
// entry (kind, target, the unit form of unit targets) and raises
// "Saved message log: ..." for a bad one, leaving the log as it was.
std::vector<session::TDialogLogEntry> MessageLogEntries();
void RestoreMessageLog(const std::vector<session::TDialogLogEntry>& entries);

} // namespace korv::gameui
