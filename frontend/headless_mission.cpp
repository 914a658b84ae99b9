#include "frontend/headless_mission.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ai/mc_steering.h"
#include "ai/mc_task_builtins.h"
#include "ai/mc_tasks.h"
#include "behaviour/command_queue.h"
#include "behaviour/game_loop.h"
#include "core/cp1252.h"
#include "core/random.h"
#include "frontend/command_log.h"
#include "frontend/game_seed.h"
#include "frontend/headless_choices.h"
#include "frontend/headless_state.h"
#include "gameui/game_view_link.h"
#include "platform/error.h"
#include "script/builtin_library.h"
#include "script/game_state.h"
#include "script/program.h"
#include "script/value.h"
#include "session/campaign/campaign_persistence.h"
#include "session/campaign/campaign_table.h"
#include "session/campaign/campaign_tree.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/mission_end.h"
#include "session/mission_description.h"
#include "session/persistence_hooks.h"
#include "session/script_requests.h"
#include "session/saves/load_game.h"
#include "session/session_hash.h"
#include "world/combat/combat_state.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"
#include "world/units/queries.h"
#include "world/units/visibility.h"
#include "world/faces/face_portrait.h"

namespace korv {

namespace {

constexpr int32_t kDefaultTicks = 600;
// The start-up seeds the random streams from the clock; a headless run
// starts from fixed seeds (KORV_SEED's when it names one), so that two runs
// of a mission, and a game in the window given the same KORV_SEED, agree
// tick by tick (a map's RANDOMS section seeds them again as it is read).
uint32_t HeadlessSeed() { return FixedGameSeed().value_or(kDeveloperMissionSeed); }

int32_t script_faults = 0;

void ReportScriptFault(const std::string& text) {
    ++script_faults;
    std::fprintf(stderr, "KorvFull: script: %s\n", text.c_str());
}


// Every unit and building: number, side, kind, hex, life and whether it is
// under construction, one a line.
void PrintUnits() {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* o = ObjectTable[i];
        if (o == nullptr || o->kind == kKindCrate) continue;
        std::printf("  unit %d side %d kind %d at %d,%d life %d%s%s\n", o->number, o->side, o->kind, o->x, o->y,
                    static_cast<int>(o->life), o->placed != 0 ? "" : " not placed",
                    o->kind == kKindBuilding && IsUnderConstruction(o) ? " building" : "");
    }
}

// Every human of the table with what a campaign hands on: name, life,
// voice, character letter, face and skills (level/experience), one a line.
void PrintPeople() {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tclovek* h = AsHuman(ObjectTable[i]);
        if (h == nullptr || h->dead_unit != 0) continue;
        std::printf("  person %d \"%s\" side %d life %d voice %d letter %d face \"%s\" skills", h->number, h->name.c_str(),
                    h->side, static_cast<int>(h->life), h->voice, static_cast<int>(static_cast<uint8_t>(h->speaker)),
                    h->portrait != nullptr ? h->portrait->face_code.c_str() : "-");
        for (int32_t k = 0; k < 4; ++k) std::printf(" %d/%d", h->skill[k], h->experience[k]);
        std::printf("\n");
    }
}

int32_t CountObjects() {
    int32_t n = 0;
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (ObjectTable[i] != nullptr) ++n;
    return n;
}

struct TRunOptions {
    std::string mission;
    int32_t ticks = kDefaultTicks;
    bool trace = false;
    int32_t save_at = -1;
    std::string save_folder;
    std::string load_folder;
    // A saved game of the profile's GameSaves written after a tick, and
    // one loaded with the tick it was written at.
    int32_t save_game_at = -1;
    std::string save_game;
    std::string load_game;
    int32_t load_game_tick = 0;
    std::string commands_file;
    std::string choices_file;
    bool units = false;
    bool people = false;
    // A campaign save of the profile (the side's name for the campaign's
    // start) the mission follows: the run starts as that campaign mission
    // and its victory writes the next campaign save.
    std::string campaign;
    // The game restarted after a tick: from the mission start, or from the
    // quick-restart save the mission made.
    int32_t restart_at = -1;
    bool restart_quick = false;
};

bool ParseTickCount(const std::string& text, int32_t& out) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != 0 || n < 0 || n > 100000000) return false;
    out = static_cast<int32_t>(n);
    return true;
}

// The words after RUNMISSION; an error text when they do not fit.
std::string ParseRunOptions(const std::vector<std::string>& args, size_t at, TRunOptions& o) {
    if (at >= args.size()) return "RUNMISSION needs a mission name";
    o.mission = args[at];
    for (size_t i = at + 1; i < args.size(); ++i) {
        const std::string word = AsciiUpper(args[i]);
        if (word == "TRACE") {
            o.trace = true;
        } else if (word == "SAVEAT") {
            if (i + 2 >= args.size() || !ParseTickCount(args[i + 1], o.save_at))
                return "SAVEAT needs a tick and a folder";
            o.save_folder = args[i + 2];
            i += 2;
        } else if (word == "SAVEGAME") {
            if (i + 2 >= args.size() || !ParseTickCount(args[i + 1], o.save_game_at))
                return "SAVEGAME needs a tick and a save name";
            o.save_game = args[i + 2];
            i += 2;
        } else if (word == "LOADGAME") {
            if (i + 2 >= args.size() || !ParseTickCount(args[i + 2], o.load_game_tick))
                return "LOADGAME needs a save name and the tick it was saved at";
            o.load_game = args[i + 1];
            i += 2;
        } else if (word == "COMMANDS") {
            if (i + 1 >= args.size()) return "COMMANDS needs a file";
            o.commands_file = args[++i];
        } else if (word == "CHOICES") {
            if (i + 1 >= args.size()) return "CHOICES needs a file";
            o.choices_file = args[++i];
        } else if (word == "UNITS") {
            o.units = true;
        } else if (word == "PEOPLE") {
            o.people = true;
        } else if (word == "CAMPAIGN") {
            if (i + 1 >= args.size()) return "CAMPAIGN needs a campaign save";
            o.campaign = args[++i];
        } else if (word == "RESTART" || word == "QUICKRESTART") {
            if (i + 1 >= args.size() || !ParseTickCount(args[i + 1], o.restart_at))
                return word + " needs a tick";
            o.restart_quick = word == "QUICKRESTART";
            ++i;
        } else if (word == "LOADFROM") {
            if (i + 1 >= args.size()) return "LOADFROM needs a folder";
            o.load_folder = args[++i];
        } else if (!ParseTickCount(args[i], o.ticks)) {
            // Words after the switch's own belong to other switches.
            break;
        }
    }
    return {};
}

// The saved games of a developer run; the campaign operations stay those
// of a run without campaigns.
class THeadlessSaves : public session::TPersistenceHooks {
public:
    bool LinkSavePak(const std::string& name) override { return session::LinkSavePak(name); }
    void LoadSavedGameFiles(const std::string& name, bool linked) override {
        session::LoadSavedGameFiles(name, linked);
    }
    void UnlinkSavePak(const std::string&) override { session::UnlinkSavePak(); }
};

// The game tick's steps, noting whether the tick made the quick-restart
// save a script asked for.
// The mission's end without a window: its questions take the answers that
// end the game (the defaults); a failure the player must know of is its line
// on standard error and makes the run end with kExitNoWrite.
class THeadlessEndHooks : public session::TMissionEndHooks {
public:
    bool failed = false;
    void ShowFailure(const std::u16string& text) override {
        session::TMissionEndHooks::ShowFailure(text);
        failed = true;
    }
};

class THeadlessTickSteps : public session::TGameTickSteps {
public:
    bool quick_save_made = false;
    void SaveQuickRestart() override {
        session::TGameTickSteps::SaveQuickRestart();
        quick_save_made = session::QuickRestartSaveExists;
    }
};

// A mission of the profile's campaign save tree, started as the campaign
// screen starts it: the side's definition and the scanned saves, then the
// mission that follows the save with the first answer.
void StartHeadlessCampaign(const std::string& save) {
    session::InstallCampaignPersistence();
    const std::string side = save.substr(0, 2);
    session::LoadCampaignDefinition(side);
    session::CampaignSide = side;
    session::CampaignLoaded = true;
    session::ScanCampaignSaves();
    session::StartCampaignMission(save + ".txt", 1, false);
}

// The running game ended and started again as the game screen's restart
// does: from the mission start (with the run's fixed seeds, as the first
// start had) or from the quick-restart save. The tick the run counts on
// from; -1 when there is no quick-restart save.
int32_t RestartHere(bool quick, int32_t quick_tick) {
    if (quick) {
        if (!session::QuickRestartSaveExists) return -1;
        session::EndGame();
        session::RestartFromQuickSave();
        return quick_tick;
    }
    session::EndGame();
    SeedRandomStreams(HeadlessSeed());
    session::RestartMission();
    return 0;
}

} // namespace

std::string BuildingsBySide() {
    int32_t all[kSides] = {}, finished[kSides] = {};
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* o = ObjectTable[i];
        if (o == nullptr || o->kind != kKindBuilding || o->side >= kSides) continue;
        ++all[o->side];
        if (!IsUnderConstruction(o)) ++finished[o->side];
    }
    std::string s;
    for (int32_t side = 0; side < kSides; ++side)
        if (all[side] > 0) {
            s += ' ';
            s += std::to_string(side);
            s += ':';
            s += std::to_string(all[side]);
            s += '/';
            s += std::to_string(finished[side]);
        }
    return s.empty() ? " none" : s;
}

// The one-time set-up of the game module that a headless run needs: the
// unit behaviour, the computer commander, the script machine with its
// built-ins and the session's share of the state hash.
void InstallHeadlessGameModule() {
    BuildSightTables();
    ResetMcTasks();
    SAIL_clear_globals();
    RegisterScriptBuiltins();
    RegisterMcSteeringBuiltins();
    RegisterMcTaskBuiltins();
    SetRuntimeFaultSink(ReportScriptFault);
}

void EndHeadlessRun() {
    session::QuitProgramHook = nullptr;
    session::SetPersistenceHooks(nullptr);
    SetScreenChoices(nullptr);
    session::SetGameTickSteps(nullptr);
    session::SetMissionEndHooks(nullptr);
    MissionRunning = false;
    SetRuntimeFaultSink(nullptr);
    SAIL_free_program();
    DestroyAllObjects();
    ClearCombatState();
}

std::optional<int> RunHeadlessMission(const std::vector<std::string>& args) {
    size_t at = 0;
    while (at < args.size() && AsciiUpper(args[at]) != "RUNMISSION") ++at;
    if (at == args.size()) return std::nullopt;
    TRunOptions o;
    if (const std::string error = ParseRunOptions(args, at + 1, o); !error.empty()) {
        std::fprintf(stderr,
                     "KorvFull: %s (RUNMISSION <mission> [ticks] [TRACE] [SAVEAT <tick> <folder>] "
                     "[LOADFROM <folder>] [SAVEGAME <tick> <name>] [LOADGAME <name> <tick>] "
                     "[COMMANDS <file>] [CHOICES <file>] [UNITS] [CAMPAIGN <save>] [RESTART <tick>] "
                     "[QUICKRESTART <tick>] [PEOPLE])\n",
                     error.c_str());
        return kExitUsage;
    }
    const std::string& name = o.mission;

    std::vector<TLoggedCommand> commands;
    if (!o.commands_file.empty()) {
        try {
            std::ifstream in(o.commands_file, std::ios::binary);
            if (!in) throw Error("Command log cannot be read: " + o.commands_file);
            std::stringstream text;
            text << in.rdbuf();
            commands = ParseCommandLog(text.str());
        } catch (const Error& e) {
            std::fprintf(stderr, "KorvFull: %s\n", e.text().c_str());
            return kExitUsage;
        }
    }
    size_t next_command = 0;
    std::vector<TScreenChoice> choices;
    if (!o.choices_file.empty()) {
        try {
            std::ifstream in(o.choices_file, std::ios::binary);
            if (!in) throw Error("Choices cannot be read: " + o.choices_file);
            std::stringstream text;
            text << in.rdbuf();
            choices = ParseScreenChoices(text.str());
        } catch (const Error& e) {
            std::fprintf(stderr, "KorvFull: %s\n", e.text().c_str());
            return kExitUsage;
        }
    }
    // The campaign screens answered from the choices (the mission's
    // starting block may open one as the mission starts).
    TScriptedScreenChoices screens(std::move(choices));
    if (!o.choices_file.empty()) SetScreenChoices(&screens);

    InstallHeadlessGameModule();
    SeedRandomStreams(HeadlessSeed());
    session::InstallSavedGames();
    THeadlessSaves saves;
    session::SetPersistenceHooks(&saves);
    try {
        if (!o.campaign.empty()) {
            StartHeadlessCampaign(o.campaign);
        } else if (o.load_folder.empty() && o.load_game.empty()) {
            session::StartMission(name);
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "KorvFull: mission %s cannot be loaded: %s\n", name.c_str(), e.text().c_str());
        EndHeadlessRun();
        return kExitNoMission;
    }
    // The game ticks run so far; a loaded game counts on from the tick it
    // was written at.
    int32_t done = 0;
    if (!o.load_folder.empty()) {
        try {
            done = LoadHeadlessState(name, o.load_folder);
        } catch (const Error& e) {
            std::fprintf(stderr, "KorvFull: the game state in %s cannot be loaded: %s\n", o.load_folder.c_str(),
                         e.text().c_str());
            EndHeadlessRun();
            return kExitBadState;
        }
    }
    if (!o.load_game.empty()) {
        // The save must be sound before the game is touched; a damage only
        // the readers find leaves an empty game, and the run ends.
        std::string why;
        try {
            if (!session::CheckSavedGame(o.load_game, &why)) throw Error(why);
            session::LoadSavedGame(o.load_game);
            done = o.load_game_tick;
        } catch (const Error& e) {
            std::fprintf(stderr, "KorvFull: the saved game %s cannot be loaded: %s\n", o.load_game.c_str(),
                         e.text().c_str());
            EndHeadlessRun();
            return kExitBadState;
        }
    }
    const session::TMissionContext& m = session::CurrentMission();
    std::printf("KorvFull: mission %s %s: %s, %d objects, %zu script sources, %s\n", name.c_str(),
                o.load_folder.empty() && o.load_game.empty() ? "started"
                                                             : ("loaded at tick " + std::to_string(done)).c_str(),
                CurrentMap != nullptr ? (std::to_string(CurrentMap->width) + " x " + std::to_string(CurrentMap->height) +
                                         " hexes")
                                            .c_str()
                                      : "no map read",
                CountObjects(), m.sources.size(), m.author.empty() ? "no author" : ("by " + m.author).c_str());
    std::printf("  buildings by side (all/finished):%s\n", BuildingsBySide().c_str());
    MissionRunning = true;
    const int32_t first = done;
    const int32_t started_save = session::CurrentCampaignSave;
    // The tick after which the quick-restart save was made (-1 none yet).
    int32_t quick_tick = -1;
    bool restarted = false;
    THeadlessTickSteps tick_steps;
    session::SetGameTickSteps(&tick_steps);
    THeadlessEndHooks end_hooks;
    session::SetMissionEndHooks(&end_hooks);
    auto save_here = [&o, &done]() {
        if (done == o.save_game_at) {
            if (std::string why; !session::SaveGame(o.save_game, "", &why)) {
                std::fprintf(stderr, "KorvFull: the game cannot be saved as %s: %s\n", o.save_game.c_str(),
                             why.c_str());
                return false;
            }
            std::printf("KorvFull: game saved as %s at tick %d (tick counter %d)\n", o.save_game.c_str(), done,
                        korv::GameTick);
        }
        if (done != o.save_at) return true;
        try {
            WriteHeadlessState(o.save_folder, done);
        } catch (const Error& e) {
            std::fprintf(stderr, "KorvFull: the game state cannot be written to %s: %s\n", o.save_folder.c_str(),
                         e.text().c_str());
            return false;
        }
        std::printf("KorvFull: game state written to %s at tick %d (tick counter %d)\n", o.save_folder.c_str(), done,
                    korv::GameTick);
        return true;
    };
    if (!save_here()) {
        EndHeadlessRun();
        return kExitNoWrite;
    }
    // A script's ExitGame ends the run after the tick that asked for it, as
    // it ends the program in the window.
    bool quit_asked = false;
    session::QuitProgramHook = [&quit_asked] { quit_asked = true; };
    while (done < o.ticks && ScriptGameState.end_of_mission == 0 && !quit_asked) {
        // The recorded lines go in where the player posted them, between the
        // same ticks; a line the window's frame step took reaches the
        // interpreter at once, before the next tick's scripts.
        while (next_command < commands.size() && commands[next_command].ticks <= done) {
            const TLoggedCommand& c = commands[next_command++];
            PostCommand(tcommandstring::From(c.line));
            if (c.frame_step) PumpCommandQueue();
        }
        tick_steps.quick_save_made = false;
        session::GameTick();
        ++done;
        if (tick_steps.quick_save_made) {
            quick_tick = done;
            std::printf("KorvFull: quick-restart save made after tick %d\n", done);
        }
        if (o.trace) std::printf("%6d %6d %016" PRIx64 "\n", done, korv::GameTick, ComputeStateHash());
        if (!save_here()) {
            EndHeadlessRun();
            return kExitNoWrite;
        }
        if (done == o.restart_at && !restarted) {
            restarted = true;
            const int32_t at = done;
            try {
                done = RestartHere(o.restart_quick, quick_tick);
            } catch (const Error& e) {
                std::fprintf(stderr, "KorvFull: the restart after tick %d failed: %s\n", at, e.text().c_str());
                EndHeadlessRun();
                return kExitBadState;
            }
            if (done < 0) {
                std::fprintf(stderr, "KorvFull: no quick-restart save to restart from after tick %d\n", at);
                EndHeadlessRun();
                return kExitBadState;
            }
            MissionRunning = true;
            // The player gives the orders of the log again from the point the
            // game went back to: those recorded before it are part of the
            // game it restarted from.
            next_command = 0;
            while (next_command < commands.size() && commands[next_command].ticks < done) ++next_command;
            std::printf("KorvFull: restarted after tick %d from %s, going on after tick %d\n", at,
                        o.restart_quick ? "the quick-restart save" : "the mission start", done);
        }
    }
    if (quit_asked) std::printf("KorvFull: the mission's script ended the program after tick %d\n", done);
    if (session::CurrentCampaignSave != started_save && session::CurrentCampaignSave >= 0)
        std::printf("KorvFull: campaign save %s written\n",
                    session::PersistenceHooks().CampaignSaveName(session::CurrentCampaignSave).c_str());
    std::printf("KorvFull: mission %s: tick %d, end kind %d, state hash %016" PRIx64 "\n", name.c_str(), korv::GameTick,
                static_cast<int>(ScriptGameState.end_of_mission), ComputeStateHash());
    std::printf("  %d game ticks run, %d objects, %d script faults\n", done - first, CountObjects(), script_faults);
    std::printf("  buildings by side (all/finished):%s\n", BuildingsBySide().c_str());
    if (!o.commands_file.empty()) std::printf("  %zu recorded command lines posted\n", next_command);
    if (!o.choices_file.empty()) std::printf("  %zu screen choices used\n", screens.Used());
    if (o.units) PrintUnits();
    if (o.people) PrintPeople();
    EndHeadlessRun();
    return end_hooks.failed ? kExitNoWrite : 0;
}

} // namespace korv
