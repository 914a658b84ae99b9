// Selecting and activating mods.
#include "session/mods/mod_select.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/crc32.h"
#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/file_problems.h"
#include "core/modlist_check.h"
#include "core/inifile.h"
#include "core/log.h"
#include "core/pak.h"
#include "core/pakpath.h"
#include "core/widestr.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "world/map/movecost.h"
#include "world/rules/definition_loader.h"

namespace korv::session {

// ActivateMod reads this while switching to a mod, so a later change reaches ModCBMode at the next
// activation.
bool ModDeveloperSwitch = false;

namespace {

namespace fs = std::filesystem;

TModActivationHooks default_hooks;
// Borrowed, not owned: installed hooks must outlive their installation. It is never null, because
// SetModActivationHooks puts default_hooks in place of a null pointer.
TModActivationHooks* hooks = &default_hooks;

// The data sources of the paks, in the data lookup's order.
std::unique_ptr<TPakDataSource> mod_source, game_source, face_source;

std::string ModsFolder() { return GameFolder() + "mods/"; }
std::string ModKvp(const std::string& dir) { return DiskPath(ModsFolder() + dir + "/mod.kvp"); }

bool PlainFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 100) return false;
    // The bytes are taken as unsigned so that those from 0x80 up, as in accented names, do not
    // turn negative and fail the c < 32 test.
    for (unsigned char c : name)
        if (c < 32 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            return false;
    return true;
}

void ClearModValues() {
    ModName.clear();
    ModTitle.clear();
    ModMusic.clear();
    ModVersionText.clear();
    ModVersion = 0;
    ModCBMode = true;
    ModActive = false;
}

// Rebuilds both lookups from the paks open at this moment: data gets the mod, then the game pak;
// faces get the mod, then the face pak. ModPak is tested besides ModActive because ActivateMod
// calls this once when ModActive already speaks for the new mod but its pak is not open yet.
void InstallSources() {
    std::vector<TDataSource*> data, face;
    if (ModActive && ModPak) {
        mod_source = std::make_unique<TPakDataSource>(*ModPak);
        data.push_back(mod_source.get());
        face.push_back(mod_source.get());
    }
    if (GamePak) {
        game_source = std::make_unique<TPakDataSource>(*GamePak);
        data.push_back(game_source.get());
    }
    if (FacePak) {
        face_source = std::make_unique<TPakDataSource>(*FacePak);
        face.push_back(face_source.get());
    }
    SetDataSources(std::move(data), std::move(face));
}

} // namespace

void SetModActivationHooks(TModActivationHooks* h) { hooks = h ? h : &default_hooks; }
TModActivationHooks& ModActivationHooks() { return *hooks; }

void TModActivationHooksOver::Install() {
    // A repeated install must keep the earlier next_. Storing this object as its own successor
    // would make Next() fall back to default_hooks and cut off the hooks below.
    if (hooks != this) next_ = hooks;
    SetModActivationHooks(this);
}

TModActivationHooks& TModActivationHooksOver::Next() {
    return next_ != nullptr && next_ != this ? *next_ : default_hooks;
}

std::vector<std::string> LocalMods() {
    std::vector<std::string> mods;
    std::error_code ec;
    // A missing mods folder sets ec at once, so the loop does not run and the list comes back
    // empty.
    for (fs::directory_iterator it(DiskPath(ModsFolder()), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        if (!it->is_regular_file(ec) || !platform::EqualNoCaseAscii(p.extension().string(), ".ini")) continue;
        mods.push_back(p.stem().string());
    }
    // Directory order is unspecified. Sorting also settles which mod SelectModByName takes when
    // two share a title: the first folder name in byte order.
    std::sort(mods.begin(), mods.end());
    return mods;
}

bool SelectModByName(const std::string& display_name) {
    // Tested before the mods are searched, so a mod whose own title is "Default" cannot be chosen
    // by this name.
    if (display_name == "Default") {
        ClearModValues();
        ActivateMod();
        return true;
    }
    for (const std::string& dir : LocalMods()) {
        ReadModIni(ModsFolder() + dir + ".ini");
        if (ModTitle != display_name) continue;
        ModName = dir;
        ReadModIni(ModsFolder() + dir + ".ini");
        ModActive = true;
        ActivateMod();
        return true;
    }
    return false;
}

void SelectModByDir(const std::string& dir_name) {
    if (dir_name.empty()) {
        ClearModValues();
    } else {
        // The name becomes a folder below "mods": it must not leave it.
        if (!PlainFolderName(dir_name)) throw Error("Invalid mod name: " + dir_name);
        // The name check comes before this first assignment, so a rejected name leaves the active
        // mod untouched.
        ModName = dir_name;
        ReadModIni(ModsFolder() + dir_name + ".ini");
        ModActive = true;
    }
    ActivateMod();
}

bool SelectModForLobby(const std::string& dir_name) {
    // A server without a mod: none here either.
    if (dir_name.empty()) {
        SelectModByDir("");
        return true;
    }
    // The name comes from a game server: only a mod installed here counts.
    for (const std::string& dir : LocalMods())
        if (platform::EqualNoCaseAscii(dir, dir_name)) {
            // Passes on the local spelling, not the server's: "german" selects the folder
            // "German", which also matters for paths on a case-sensitive disk.
            SelectModByDir(dir);
            return true;
        }
    DebugLog(1, "The game's mod \"" + dir_name + "\" is not installed; the mod stays as it is");
    return false;
}

// The result is cleared first and set only after a complete read, so a folder mod, a missing
// mod.kvp or a failed read all give 0.
uint32_t ComputeModPakCrc() {
    ModPakCRC = 0;
    if (!ModActive || ModName.empty()) return 0;
    const std::string kvp = ModKvp(ModName);
    uint32_t crc = 0;
    if (DiskFileExists(kvp) && FileCRC32(kvp, crc)) ModPakCRC = crc;
    return ModPakCRC;
}

// Expects ModActive, ModName and the ini values to describe the wanted state already; the Select
// functions set them first. The old pak is closed before the new one opens, and texts, rules,
// profile and interface are reloaded only after the new sources are installed.
void ActivateMod() {
    // A sound thread that does not answer delays the switch but does not stop it.
    if (!hooks->PauseSound(kSoundPauseTimeoutMs))
        DebugLog(1, "The sound thread did not pause within " + std::to_string(kSoundPauseTimeoutMs) + " ms");
    // The lookup must not reach the old mod pak once it is freed.
    const bool had_mod = ModPak != nullptr;
    ModPak.reset();
    if (had_mod || ModActive) InstallSources();
    hooks->ReleaseSoundPaks();
    ComputeModPakCrc();
    // What this switch finds in the new mod's files that cannot be used.
    std::vector<std::string> problems;
    if (ModActive) {
        const std::string kvp = ModKvp(ModName);
        const bool packed = DiskFileExists(kvp);
        if (packed) {
            // The last four characters, ".kvp", are cut off: ".../mods/Packed/mod.kvp" is passed
            // as "|.../mods/Packed/mod". A folder mod instead passes its folder as the second
            // argument and leaves the third empty.
            ModPak = std::make_unique<TPak>("GamePak", "", "|" + kvp.substr(0, kvp.size() - 4));
            VerifyCompressedMembers(*ModPak);
        } else {
            ModPak = std::make_unique<TPak>("GamePak", DiskPath(ModsFolder() + ModName), "");
        }
        // ModPak exists now, so this second call puts the mod in front of the game and face paks.
        InstallSources();
        hooks->OpenSoundPaks(packed ? kvp : DiskPath(ModsFolder() + ModName + "/sound/"), packed);
        NoteModIniProblems(problems);
        LoadModList("allowlist.txt", AllowList, problems);
        LoadModList("disallowlist.txt", DisallowList, problems);
        ModIsOfficial = ModPak->Official();
        ModCBMode = ModDeveloperSwitch || ModIsOfficial;
    } else {
        InstallSources();
        ModCBMode = true;
        AllowList.reset();
        DisallowList.reset();
        ModIsOfficial = false;
        hooks->OpenSoundPaks(GameFolder(), false);
    }
    // Loaded with and without a mod, unlike the two plain lists, which are reset when no mod is
    // active.
    LoadModList("allowlist_CB.txt", AllowListCB, problems);
    LoadModList("disallowlist_CB.txt", DisallowListCB, problems);
    // What the new mod's files hold that cannot be used, each named once
    // (the mods screen shows them as it closes).
    ReportFileProblems(problems);
    ReportFileProblems(ModListMapProblems());
    CurrentModName = ModActive ? ModTitle : std::string();
    CurrentModFolder = ModActive ? ModName : std::string();
    CurrentModVersion = ModActive ? ModVersionText : std::string();
    hooks->ReloadTexts();
    // The rules of the game from the new data in its language: a mod may
    // bring its own rule files and name tables, and every player of a game
    // must play by them.
    LoadGameDefinitions();
    InitMoveCostTables();
    hooks->ReloadProfile();
    // Raised before the wait and lowered only after the interface is rebuilt, so the flag covers
    // the whole time in which the form may be replaced.
    hooks->SetFormsRebuilding(true);
    int32_t waited = 0;
    // The limit counts calls of WaitOneMillisecond, not measured time: at most 2000 calls, after
    // which the rebuild goes ahead.
    while (hooks->NetworkFormInUse() && waited < kNetworkFormWaitMs) {
        hooks->WaitOneMillisecond();
        ++waited;
    }
    if (waited >= kNetworkFormWaitMs)
        DebugLog(1, "The network threads still held the multiplayer form after " + std::to_string(waited) + " ms");
    hooks->ReloadInterface();
    hooks->SetFormsRebuilding(false);
    hooks->ResumeSound();
}

} // namespace korv::session
