/*
 * Queues short notices, times them out, works out where each icon slides, and tracks which
 * one-time hints a profile has used up. ShowGameHint hands its text to the message lines or
 * appends it to HintQueue, which UpdateHintPositions then thins out and positions against
 * HintClock. One-time hints first mark their bit in GameOptions and save the word, then look up
 * their text in the script session's hint list and queue it. Separately, a strict token reader
 * fills the icon table, indexed by hint kind, from a text file.
 */
#include "gameui/panels/game_hints.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/cp1252.h"
#include "core/log.h"
#include "core/regtree.h"
#include "core/textfile.h"
#include "gameui/panels/message_lines.h"
#include "gameui/panels/message_log.h"
#include "graphics/main_window.h"
#include "graphics/surf.h"
#include "platform/error.h"
#include "platform/sync.h"
#include "script/builtins/hints.h"
#include "script/session_info.h"
#include "session/game_options.h"
#include "world/rules/def_vehicles.h"

namespace korv::gameui {

std::vector<THint> HintQueue;
// Set here but not cleared here: TGamePanels::Update resets it right after calling
// UpdateHintPositions.
bool HintsChanged = false;
int32_t HintSlideStart = 0;
std::array<THintDefinition, kHintKinds> HintDefinitions;

namespace {
uint32_t DefaultClock() { return FrameClock ? FrameClock() : platform::TickCount(); }

constexpr int32_t kCommonHints = 15, kWeaponHints = 70, kWeaponsPerWord = 14;
// '+' passes the hint on to the next entry, '-' disables it.
constexpr const char* kCommonHintTable[kCommonHints + 1] = {
    "",          "-OilDeposit",       "-SibDeposit",      "+Power",     "+Power",        "LowPower",
    "NoPower",   "ScientistRequired", "MechanicRequired", "NoExtension", "OutOfFuel",    "NoTeleportExit",
    "NoSpace",   "NoApeman",          "Restart",          "Turret"};

[[noreturn]] void Expected(const std::string& keyword, const std::string& found, int32_t line) {
    throw Error("\"" + keyword + "\" expected, but \"" + found + "\" found at line " + std::to_string(line));
}

void Keyword(tsoubor& f, const char* keyword) {
    const std::string t = ReadToken(f);
    // An end mark is reported as an empty found token, so the message does not print the marker
    // itself.
    if (!SameTextAscii(t, keyword)) Expected(keyword, IsEndMark(t) ? std::string() : t, f.line);
}

// A number; the end of the file in its place is named as such.
int32_t Value(tsoubor& f) {
    const std::string t = ReadToken(f);
    if (IsEndMark(t)) Expected("number", "", f.line);
    return TokenToInt(t);
}

int32_t Number(tsoubor& f, const char* keyword) {
    Keyword(f, keyword);
    return Value(f);
}

void WriteHintWord(const std::string& name, int32_t value) {
    // Without a profile tree the bit lives only in GameOptions.
    if (ProfileRegTree != nullptr) ProfileRegTree->WriteInteger(name, value);
}

// Shows the hint text of a key of the mission's hint list and logs it.
void ShowHintOfKey(const std::string& name) {
    std::string key = AsciiUpper("COMMON HINT X " + name), text;
    if (FindHint(ScriptSession.hints, key, text) != THintLookup::found) return;
    const std::u16string wide = Cp1252ToUtf16(text);
    // Duration 0 keeps the hint until it is clicked.
    ShowGameHint(wide, 0, 0, -1, -1);
    AddLogMessage(nullptr, wide, 1, 4, 0, 0);
}
} // namespace

uint32_t (*HintClock)() = DefaultClock;
void (*PanelSoundHook)(const std::string& file) = nullptr;

void ShowGameHint(const std::u16string& text, int32_t duration, int32_t kind, int32_t place_x, int32_t place_y) {
    if (PanelSoundHook != nullptr) PanelSoundHook("effects\\interface\\hint.wav");
    if (kind >= 20 && kind <= 28) {
        ShowMessageLine(text, kind);
        return;
    }
    // Kinds outside the definition table draw the default icon.
    if (kind < 0 || kind >= kHintKinds) kind = 0;
    // x keeps its default of 10000 until the next UpdateHintPositions, which gives the hint its
    // first real position.
    THint h;
    h.text = text, h.start = HintClock(), h.duration = duration, h.kind = kind;
    h.place_x = place_x, h.place_y = place_y;
    HintQueue.push_back(std::move(h));
    HintsChanged = true;
}

void UpdateHintPositions(int32_t screen_width) {
    const uint32_t now = HintClock();
    const int32_t gap = screen_width < 1024 && screen_width != 800 ? 19 : 22;
    for (size_t i = 0; i < HintQueue.size();) {
        const THint& h = HintQueue[i];
        // The unsigned difference stays right when the 32-bit clock wraps. A hint of exactly its
        // duration's age is still kept.
        if (h.duration != 0 && static_cast<int64_t>(now - h.start) > h.duration) {
            HintQueue.erase(HintQueue.begin() + static_cast<ptrdiff_t>(i));
            HintsChanged = true;
            // The erase moved the next hint into slot i, so i must not advance; h no longer refers
            // to the erased hint.
            continue;
        }
        ++i;
    }
    int32_t floor = 0;
    for (THint& h : HintQueue) {
        // Icons travel one pixel per millisecond and stop at the floor left by the one before.
        // With a slide start of 300, a gap of 22 and two hints queued together, they stand at 200
        // and 222 after 100 ms, and at 0 and 22 after 300 ms.
        int64_t x = static_cast<int64_t>(HintSlideStart) - static_cast<int64_t>(now - h.start);
        if (x < floor) x = floor;
        floor = static_cast<int32_t>(x) + gap;
        if (h.x != x) h.x = static_cast<int32_t>(x), HintsChanged = true;
    }
}

void LengthenHints(uint32_t ms) {
    // Extends the duration rather than moving the start, so the icon does not slide back. Zero is
    // skipped because adding to it would turn a lasting hint into an expiring one.
    for (THint& h : HintQueue)
        if (h.duration != 0) h.duration = static_cast<int32_t>(std::min<int64_t>(int64_t{h.duration} + ms, INT32_MAX));
}

void ClearHints() {
    HintQueue.clear();
    HintsChanged = true;
}

void ReadHintDefinitions(tsoubor& f, const std::string& folder) {
    for (THintDefinition& d : HintDefinitions) d = THintDefinition{};
    Number(f, "fileformat");
    for (;;) {
        const std::string t = ReadToken(f);
        if (IsEndMark(t)) break;
        if (!SameTextAscii(t, "id")) Expected("id", t, f.line);
        const int32_t id = Value(f);
        if (id < 0 || id >= kHintKinds) Expected("id 0 to 255", std::to_string(id), f.line);
        Keyword(f, "filename");
        const std::string file = ReadToken(f);
        if (IsEndMark(file)) Expected("file name", "", f.line);
        THintDefinition d;
        d.file = folder + "GameScreen\\" + file;
        d.frames = Number(f, "animcount");
        d.speed = Number(f, "speed");
        d.loop = Number(f, "loop");
        // Stored only once the whole entry has parsed; a repeated id replaces the earlier entry.
        HintDefinitions[static_cast<size_t>(id)] = std::move(d);
    }
}

void LoadHintDefinitions(const std::string& side, const std::string& folder) {
    tsoubor f;
    TextFileOpen(f, "Interface\\HintDef" + side + ".txt");
    if (f.missing) {
        for (THintDefinition& d : HintDefinitions) d = THintDefinition{};
        DebugLog(1, "Hints: no Interface\\HintDef" + side + ".txt");
        return;
    }
    try {
        // An error passes on to the caller after the file is closed, and entries read before it
        // stay in the table.
        ReadHintDefinitions(f, folder);
    } catch (...) {
        TextFileClose(f);
        throw;
    }
    TextFileClose(f);
}

// Out-of-range and disabled hints count as shown. A '+' entry is judged by the one it leads to: 3
// passes through 4 to 5, so bit 4 decides.
bool CommonHintShown(int32_t n) {
    if (n < 1 || n > kCommonHints) return true;
    while (n < kCommonHints && kCommonHintTable[n][0] == '+') ++n;
    return (session::GameOptions.common_hints >> (n - 1) & 1) != 0 || kCommonHintTable[n][0] == '-';
}

void ShowCommonHint(int32_t n) {
    // With no hint texts loaded, this returns before the bit is spent, so the hint can still
    // appear later.
    if (ScriptSession.hints.empty() || n < 1 || n > kCommonHints) return;
    while (n < kCommonHints && kCommonHintTable[n][0] == '+') ++n;
    int32_t& word = session::GameOptions.common_hints;
    const int32_t bit = 1 << (n - 1);
    if ((word & bit) != 0 || kCommonHintTable[n][0] == '-') return;
    word = static_cast<int32_t>(static_cast<uint16_t>(word | bit));
    WriteHintWord("GO_CommonHints", word);
    ShowHintOfKey(kCommonHintTable[n]);
}

void ShowWeaponHint(int32_t w) {
    // Weapons from 70 on have no bit in the five words.
    if (w < 0 || w >= kWeaponHints) return;
    // Weapon 30 falls in group 2, bit 2, and is saved as GO_WeaponHints3.
    const int32_t group = w / kWeaponsPerWord;
    int32_t& word = session::GameOptions.weapon_hints[group];
    const int32_t bit = 1 << (w % kWeaponsPerWord);
    if ((word & bit) != 0) return;
    word = static_cast<int32_t>(static_cast<uint16_t>(word | bit));
    WriteHintWord("GO_WeaponHints" + std::to_string(group + 1), word);
    ShowHintOfKey(tdefvehicles.weapons[w].name);
}

} // namespace korv::gameui
