// Writing saved games.
#include "session/saves/save_game.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/datafile.h"
#include "core/log.h"
#include "core/pak.h"
#include "core/pakbuilder.h"
#include "core/pakpath.h"
#include "core/textfile.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "script/saved_state.h"
#include "session/campaign/campaign_file.h"
#include "session/campaign/campaign_table.h"
#include "session/game_start.h"
#include "session/mission_description.h"
#include "session/mission_end.h"
#include "session/persistence_hooks.h"
#include "session/saves/save_description.h"
#include "world/sides/sides.h"

namespace korv::session {

// A failing save does not put this back to 0: the chosen step goes on failing until the caller
// resets it.
int32_t SaveWriteFailStep = 0;

namespace {

namespace fs = std::filesystem;

TSaveGameParts default_parts;
// Never null: SetSaveGameParts puts default_parts back when given null, so the save code calls
// through it unchecked.
TSaveGameParts* parts = &default_parts;

const char kDialogsHeader[] = "Dialogs Log 1.0";
const std::string kQuickRestartName = "___tmp";
constexpr int32_t kSaveDeflateLevel = 6;

// Step numbers start at 1, so the resting value 0 matches none. The throw takes the same way out
// as a real error, through the clean-up in SaveGame.
void FailAt(int32_t step) {
    if (SaveWriteFailStep == step) throw Error("Saving failed at step " + std::to_string(step));
}

// Low byte first on any machine: 7 gives 07 00 00 00, and -1 cast by the caller gives four ff
// bytes.
void Put32(std::string& out, uint32_t v) {
    for (int32_t i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xff);
}

// Reads back what Put32 and the two-byte lengths wrote. It keeps a reference, so the string must
// outlive the reader.
struct TReader {
    const std::string& bytes;
    size_t at = 0;
    uint32_t Get(size_t n) {
        // Written as a subtraction because at never passes the size, so nothing can wrap. With 3
        // bytes left, Get(4) throws and at stays where it was.
        if (bytes.size() - at < n) throw Error("dialogs.bin ends inside an entry");
        uint32_t v = 0;
        // The step through uint8_t keeps a byte above 7f from spreading its sign over the higher
        // bits.
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
        at += n;
        return v;
    }
};

// The quick-restart save's files into the folder: from its pak, else from
// its folder.
void CopyQuickRestartSave(const std::string& into) {
    const std::string saves = CampaignDiskPath(GameSavesFolder());
    fs::create_directories(into);
    const std::string kvp = DiskPath(saves + "/" + kQuickRestartName + ".kvp");
    if (DiskFileExists(kvp)) {
        // The pak is opened by its path without the extension, hence the four characters cut off.
        TPak pak("quicksave", "", "|" + kvp.substr(0, kvp.size() - 4));
        for (const char* f : kQuickSaveFiles) {
            pak.ExtractFile(f, into + "/" + f);
            FailAt(kSaveFailQuickSaveCopy);
        }
        return;
    }
    std::error_code ec;
    for (const char* f : kQuickSaveFiles) {
        const std::string from = DiskPath(saves + "/" + kQuickRestartName + "/" + f);
        // A folder may lack some of the seven files, and those are skipped. A copy that fails
        // throws, since this overload takes no error code, and so fails the whole save.
        if (DiskFileExists(from)) fs::copy_file(from, into + "/" + f, fs::copy_options::overwrite_existing);
        FailAt(kSaveFailQuickSaveCopy);
    }
}

// Fills the working folder and writes description.txt last, so that the optional files it names
// are ones already written. Any throw here ends the save before a pak is built.
void WriteDescription(const std::string& working) {
    TSaveDescription d;
    // A negative index means no campaign save is current; the campaign fields then keep their
    // defaults.
    if (CurrentCampaignSave >= 0) {
        d.campaign = true;
        d.answer = BranchAnswer;
        d.campaign_side = CampaignSide;
        d.campaign_save = PersistenceHooks().CampaignSaveName(CurrentCampaignSave);
    }
    d.mission = CurrentMission().name;
    if (parts->WriteUnitIdents(working + "/unit_idents.txt")) d.unit_identifiers = "unit_idents.txt";
    if (!CampaignInputFile.empty()) {
        std::string why;
        if (!WriteCampaignFile(working + "/input.txt", 0, false, &why)) throw Error(why);
        d.input_file = "input.txt";
    }
    d.output_file = CampaignOutputFile;
    parts->WriteGameState(working);
    parts->WriteScriptState(working + "/sail.txt");
    WriteDialogsLog(working + "/dialogs.bin", parts->MessageLog());
    d.saved_and_loaded = SavedAndLoaded;
    d.paused = parts->GamePaused();
    tsoubor f;
    TextFileCreate(f, working + "/description.txt");
    WriteSaveDescription(f, d);
    TextFileClose(f);
}

// What a failed save tells the player: the save's file and the error, with
// the system's reason where the error itself has none. The raw writers (the
// binary stream, a member of the pak) say only that the write failed; the
// write that failed left its reason in errno, and nothing between it and
// the catch makes a system call that fails.
std::string FailureText(const std::string& file, const std::string& error, int err) {
    std::string text = file + ": " + error;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Only an error that says "Disk full" in this spelling gets the system's reason, and only
    // once: with EFBIG in errno, "Test.kvp: Disk full" gains " (File too large)" on Linux.
    if (err != 0 && error.find("Disk full") != std::string::npos && error.find(std::strerror(err)) == std::string::npos)
        text += " (" + std::string(std::strerror(err)) + ")";
    return text;
}

} // namespace

void TSaveGameParts::WriteGameState(const std::string&) {
    throw Error("The game-state stream cannot be written: no writer is installed");
}

void TSaveGameParts::WriteScriptState(const std::string& path) { SAIL_save_state(path); }

bool TSaveGameParts::MissionExists(const std::string& name) {
    return DataFileExists("Missions\\" + name + "\\description.txt");
}

// The qualified name is needed: a plain LoadMission would be looked up as this member, not the
// free function.
void TSaveGameParts::LoadMission(const std::string& name) { session::LoadMission(name, false); }

void TSaveGameParts::ReadGameState(const std::vector<uint8_t>&, bool, const std::vector<uint8_t>&) {
    throw Error("The game-state stream cannot be read: no reader is installed");
}

void TSaveGameParts::ReadScriptState(const std::string& text) { SAIL_load_state_text(text); }

// The object is not owned. It must live until another call replaces it.
void SetSaveGameParts(TSaveGameParts* p) { parts = p ? p : &default_parts; }
TSaveGameParts& SaveGameParts() { return *parts; }

void PackSaveFolder(const std::string& folder, const std::string& kvp) {
    // "Test.kvp" gives "Test.new", and the builder's result is then "Test.new.KVP" in the same
    // folder. The path must end in a four-character extension.
    const std::string fresh = kvp.substr(0, kvp.size() - 4) + ".new";
    // Saves are made while the game waits: the default level packs a large
    // map many times faster than the tightest and nearly as small.
    TPakBuildOptions options;
    options.level = kSaveDeflateLevel;
    options.quiet = true;
    try {
        BuildPakArchive(folder, fresh, options);
        FailAt(kSaveFailPack);
        std::string why;
        // The injected failure stands for a rename the system refused.
        if (SaveWriteFailStep == kSaveFailCommit) why = "Saving failed at step " + std::to_string(kSaveFailCommit);
        else if (platform::CommitFileAtomic(fresh + ".KVP", kvp, &why)) return;
        throw Error(why);
    } catch (...) {
        // The failed write's reason stays in errno for the failure's text:
        // removing a half pak the builder has already dropped fails too.
        const int err = errno;
        std::error_code ec;
        fs::remove(fresh + ".KVP", ec);
        errno = err;
        // Rethrows the original exception, so SaveGame still reads the builder's own message.
        throw;
    }
}

std::string GameSavesFolder() { return ProfileFolder() + "\\GameSaves\\"; }
std::string TempSavesFolder() { return ProfileFolder() + "\\TempSaves\\"; }

bool SaveGame(const std::string& name, const std::string& preview_file, std::string* why) {
    // "@Test" becomes "Test" in TempSaves. A lone "@" leaves an empty base, which the name check
    // refuses.
    const bool temporary = !name.empty() && name[0] == '@';
    const std::string base = temporary ? name.substr(1) : name;
    // A typed name becomes a file name: checked before anything is touched.
    if (!IsPlainSaveName(base)) {
        if (why) *why = "\"" + base + "\" cannot be the name of a file";
        return false;
    }
    // Until the full path is known, a failure is reported under the bare file name, and an empty
    // working tells the handler there is no folder to remove.
    std::string working, file = base + ".kvp";
    // Clears a leftover value from earlier calls, which FailureText could otherwise give as the
    // reason.
    errno = 0;
    try {
        // Removes only a save kept as a folder; AutoSave.kvp stays until the new pak is renamed
        // over it.
        if (base == "AutoSave") DeleteGameSaveFolder("AutoSave");
        const std::string target = CampaignDiskPath(temporary ? TempSavesFolder() : GameSavesFolder());
        file = DiskPath(target + "/" + base + ".kvp");
        if (temporary) QuickRestartSaveExists = true;
        // One fixed name per target folder, so two saves into the same folder must not overlap.
        working = target + "/temp";
        std::error_code ec;
        // Files left by an earlier failure must not slip into this save.
        fs::remove_all(working, ec);
        fs::create_directories(working);
        WriteDescription(working);
        if (!preview_file.empty()) {
            fs::remove(working + "/Preview.tga", ec);
            // The preview is moved, not copied: the caller's file is gone from its old path
            // afterwards, even if a later step fails. A rename cannot cross file systems.
            fs::rename(preview_file, working + "/Preview.tga");
        }
        // Must come before the packing: when "___tmp" itself is saved, its previous pak is read
        // here and replaced by the next step.
        if (!temporary && QuickRestartSaveExists) CopyQuickRestartSave(working + "/QuickSave");
        PackSaveFolder(working, file);
        // The pak is already in place, so a folder that cannot be removed does not turn the save
        // into a failure.
        fs::remove_all(working, ec);
        return true;
    } catch (const std::exception& e) {
        // Builds the text first, before the logging and the clean-up can change errno.
        const std::string text = FailureText(file, e.what(), errno);
        DebugLog(1, "The game cannot be saved as " + base + ": " + text);
        if (why) *why = text;
        if (!working.empty()) {
            std::error_code ec;
            fs::remove_all(working, ec);
        }
        return false;
    }
}

bool SaveQuickRestart(std::string* why) { return SaveGame(kQuickRestartName, "", why); }

void WriteDialogsLog(const std::string& path, const std::vector<TDialogLogEntry>& log) {
    std::string out;
    // sizeof counts the closing zero, so the length byte is 15 (0f).
    out += static_cast<char>(sizeof kDialogsHeader - 1);
    out += kDialogsHeader;
    Put32(out, static_cast<uint32_t>(log.size()));
    for (const TDialogLogEntry& e : log) {
        // The length is stored as bytes in 16 bits: 32767 units make 65534, which fits, while
        // 32768 would make 65536 and wrap to 0. Longer texts are cut.
        const size_t units = e.text.size() < 32767 ? e.text.size() : 32767;
        out += static_cast<char>(units * 2 & 0xff);
        out += static_cast<char>(units * 2 >> 8 & 0xff);
        for (size_t i = 0; i < units; ++i) {
            out += static_cast<char>(e.text[i] & 0xff);
            out += static_cast<char>(e.text[i] >> 8);
        }
        // Kind and flags take four bytes each in the file. "Hello" therefore needs 2 + 10 + 16 =
        // 28 bytes.
        Put32(out, e.kind);
        Put32(out, e.flags);
        Put32(out, static_cast<uint32_t>(e.value1));
        Put32(out, static_cast<uint32_t>(e.value2));
    }
    FailAt(kSaveFailDialogs);
    std::string why;
    if (!platform::WriteFileAtomic(CampaignDiskPath(path), out, &why)) throw Error(why);
}

std::optional<std::vector<TDialogLogEntry>> ReadDialogsLog(const std::string& path) {
    std::string bytes;
    // Files are read up to 64 MiB (64 << 20 bytes).
    if (!platform::ReadWholeFile(CampaignDiskPath(path), 64u << 20, bytes)) return std::nullopt;
    return ParseDialogsLog(bytes);
}

std::optional<std::vector<TDialogLogEntry>> ParseDialogsLog(const std::string& bytes) {
    const size_t header = sizeof kDialogsHeader - 1;
    if (bytes.size() < 1 + header || static_cast<uint8_t>(bytes[0]) != header ||
        bytes.compare(1, header, kDialogsHeader) != 0)
        return std::nullopt;
    TReader r{bytes, 1 + header};
    const uint32_t count = r.Get(4);
    std::vector<TDialogLogEntry> log;
    // No memory is reserved from the count: one too large for the file simply runs into the
    // reader's throw.
    for (uint32_t k = 0; k < count; ++k) {
        TDialogLogEntry e;
        const uint32_t length = r.Get(2);
        for (uint32_t i = 0; i < length / 2; ++i) e.text += static_cast<char16_t>(r.Get(2));
        // An odd length has a spare byte that must be consumed, or the fields after it would be
        // read one byte off: 11 gives 5 units and one byte dropped.
        if (length % 2 != 0) r.Get(1);
        e.kind = static_cast<uint8_t>(r.Get(4));
        e.flags = static_cast<uint8_t>(r.Get(4));
        e.value1 = static_cast<int32_t>(r.Get(4));
        e.value2 = static_cast<int32_t>(r.Get(4));
        log.push_back(std::move(e));
    }
    return log;
}

bool DeleteGameSaveFolder(const std::string& name) {
    // The name is joined straight onto the folder, and an empty one would make the path GameSaves
    // itself.
    if (!IsPlainSaveName(name)) return false;
    std::error_code ec;
    fs::remove_all(CampaignDiskPath(GameSavesFolder() + name), ec);
    // A folder that does not exist counts as removed, since remove_all reports no error for it.
    return !ec;
}

} // namespace korv::session
