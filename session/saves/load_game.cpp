// Reading saved games back into the running game.
#include "session/saves/load_game.h"

#include <filesystem>
#include <system_error>

#include "core/pak.h"
#include "core/pakpath.h"
#include "core/savestream.h"
#include "core/textfile.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "script/builtins/seed_builtins.h"
#include "script/session_info.h"
#include "script/world_names.h"
#include "session/campaign/campaign_file.h"
#include "session/game_start.h"
#include "session/mission_end.h"
#include "session/persistence_hooks.h"
#include "session/stream/game_state_file.h"

namespace korv::session {

namespace {

namespace fs = std::filesystem;

// Far above the state of the largest map.
constexpr size_t kMaxSaveFileBytes = size_t{256} << 20;
const std::string kQuickRestartName = kQuickRestartSave;

// The pak held open between LinkSavePak and UnlinkSavePak. LoadSavedGameFiles borrows it instead
// of opening the same save a second time.
std::unique_ptr<TSaveFiles> linked_save;
// Reset to -1 at the start of each load and set only for a campaign save, so a number from an
// earlier load cannot survive into the next one.
int32_t restored_campaign_save = -1;

[[noreturn]] void Corrupted(const std::string& why) { throw Error(std::string(kSaveCorrupted) + " " + why); }

// The stream in binary form whatever the setting, and the setting as
// before however the work ends.
class TStreamForm {
public:
    // SaveBinaryMode is a global, so the old value is kept here and put back by the destructor,
    // which also runs when a reader or writer throws.
    explicit TStreamForm(bool binary) : old_(SaveBinaryMode) { SaveBinaryMode = binary; }
    ~TStreamForm() { SaveBinaryMode = old_; }
    TStreamForm(const TStreamForm&) = delete;
    TStreamForm& operator=(const TStreamForm&) = delete;

private:
    bool old_;
};

std::string SavesDisk() { return CampaignDiskPath(GameSavesFolder()); }

// The file's name in front of a reader's error.
template <typename F> void NamingFile(const std::string& file, F&& read) {
    // Any std::exception from the reader becomes a kSaveCorrupted error, so callers have one kind
    // of failure to handle. A bad number in unit_idents.txt, for example, reads "Save corrupted!
    // unit_idents.txt: an object number expected after ...".
    try {
        read();
    } catch (const std::exception& e) {
        Corrupted(file + ": " + e.what());
    }
}

// The quick-restart save made again from the copy a loaded save carries, as
// a pak beside the other saves.
void RestoreQuickRestartSave(TSaveFiles& files) {
    // The folder is emptied first: a file left from an earlier quick-restart save would otherwise
    // be mixed with the files of this copy.
    const std::string scratch = SavesDisk() + "/" + kQuickRestartName;
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch);
    for (const char* f : kQuickSaveFiles) {
        const auto bytes = files.Read(std::string("QuickSave\\") + f);
        // A file the copy lacks is passed over; only a failed write ends the work with an error.
        if (!bytes) continue;
        std::string why;
        if (!platform::WriteFileAtomic(scratch + "/" + f, std::string(bytes->begin(), bytes->end()), &why))
            throw Error(why);
    }
    const std::string kvp = DiskPath(SavesDisk() + "/" + kQuickRestartName + ".kvp");
    // The new save takes the form of the one loaded. For a packed save the folder is only a stage
    // on the way to the pak and is removed once the pak is made.
    if (files.Packed()) {
        PackSaveFolder(scratch, kvp);
        fs::remove_all(scratch, ec);
    } else {
        // A folder save's copy stays a folder; an older pak would hide it.
        fs::remove(kvp, ec);
    }
}

class TQuickRestart : public TQuickRestartHook {
public:
    // Taken now, made after the tick (game_tick.cpp).
    bool SaveQuickRestart() override {
        // Only a request is recorded here, so true means that it was taken, not that a save exists
        // yet.
        QuickRestartSaveRequested = true;
        return true;
    }
};

TSessionSaveParts session_parts;
TQuickRestart quick_restart;

} // namespace

void TSessionSaveParts::WriteGameState(const std::string& folder) {
    TStreamForm binary(true);
    WriteGameStateFile(AddTrailingSlash(folder), "map.bin");
}

bool TSessionSaveParts::WriteUnitIdents(const std::string& path) {
    // False tells the caller that no file was written, as opposed to an empty list, which still
    // gives a file with its heading and end word.
    if (!unit_ident_list_exists()) return false;
    WriteUnitIdentsFile(path, unit_ident_entries());
    return true;
}

// The stream's form comes from the caller's flag, not from the current SaveBinaryMode, because a
// save may hold either the binary or the text twin. Empty nodes mean that the save had no
// nodes.bin, and that step is left out.
void TSessionSaveParts::ReadGameState(const std::vector<uint8_t>& stream, bool binary,
                                      const std::vector<uint8_t>& nodes) {
    NamingFile(binary ? "map.bin" : "map.txt", [&] {
        TStreamForm form(binary);
        ReadGameStateBytes(stream, "", true);
    });
    if (!nodes.empty())
        NamingFile("nodes.bin", [&] {
            if (!ReadNodesBytes(nodes)) throw Error("not a nodes file");
        });
}

void WriteUnitIdentsFile(const std::string& path, const TUnitIdents& ids) {
    tsoubor f;
    TextFileCreate(f, path);
    WriteTokenLn(f, "UNIT_IDENTIFIERS");
    IncIndent(f, 2);
    // One pair to a line, in list order: the pair ("tank", 17) gives the line "tank 17", which
    // ParseUnitIdents reads back as two tokens.
    for (const auto& [ident, number] : ids) {
        WriteToken(f, ident);
        WriteInt(f, number);
        WriteNewLine(f);
    }
    DecIndent(f, 2);
    WriteTokenLn(f, "END_OF_UNIT_IDENTIFIERS");
    TextFileClose(f);
}

TUnitIdents ParseUnitIdents(const std::vector<uint8_t>& bytes) {
    tsoubor f;
    TextFileOpenBytes(f, bytes, "unit_idents.txt");
    TUnitIdents ids;
    ReadToken(f); // the heading word
    for (;;) {
        const std::string ident = ReadToken(f);
        // The end word is looked for only where an identifier may stand, so it closes the list
        // between pairs. Reaching the end of the file first is an error, which is how a file cut
        // short is noticed.
        if (ident == "END_OF_UNIT_IDENTIFIERS") return ids;
        if (IsEndMark(ident)) throw Error("END_OF_UNIT_IDENTIFIERS expected at the end of the file");
        const std::string number = ReadToken(f);
        // The characters are checked before TokenToInt sees them: "17" and "-1" pass, while "x7",
        // an empty token or the end of the file raises an error naming the identifier in front.
        if (IsEndMark(number) || number.empty() ||
            number.find_first_not_of("-0123456789") != std::string::npos)
            throw Error("an object number expected after " + ident);
        ids.emplace_back(ident, TokenToInt(number));
    }
}

TSaveFiles::TSaveFiles(const std::string& name, const std::string& savesDisk, platform::TFileSystem& files)
    : name_(name), files_(files) {
    // The name is checked before it becomes part of a path, and links are refused before anything
    // is opened. After that a pak wins over a folder of the same name, and the folder is tried
    // only when no pak is there.
    if (!IsPlainSaveName(name)) Corrupted("\"" + name + "\" is not a save name");
    const std::string base = (savesDisk.empty() ? SavesDisk() : savesDisk) + "/" + name;
    const std::string kvp = DiskPath(base + ".kvp", files_);
    if (files_.IsLink(kvp) || files_.IsLink(base)) Corrupted(name + " is a link, not a save");
    if (files_.IsFile(kvp)) {
        try {
            // The pak is given its path without the four characters of ".kvp".
            pak_ = std::make_unique<TPak>("savegame", "", "|" + kvp.substr(0, kvp.size() - 4), false, false, false,
                                          files_);
        } catch (const std::exception& e) {
            Corrupted(name + ".kvp: " + e.what());
        }
        // The game writes every save with an EIH block at its end; one without is damaged.
        if (!pak_->HasEIH()) Corrupted(name + ".kvp: File " + pak_->PakPath() + " has corrupted header.");
        return;
    }
    if (!files_.IsFolder(base)) Corrupted("no save named " + name);
    folder_ = base + "/";
}

// Defined here, where core/pak.h is included: the header only forward-declares TPak, and
// unique_ptr needs the complete type to delete it.
TSaveFiles::~TSaveFiles() = default;

// In a folder save, a link or a file that cannot be read whole within kMaxSaveFileBytes (256 MiB)
// counts as absent. The caller decides whether an absent file is a fault.
std::optional<std::vector<uint8_t>> TSaveFiles::Read(const std::string& file) {
    if (pak_) return pak_->LoadFileData(file);
    const std::string path = SafeDiskPath(folder_, file, files_);
    if (files_.IsLink(path)) return std::nullopt;
    std::string bytes;
    if (!files_.ReadWhole(path, kMaxSaveFileBytes, bytes)) return std::nullopt;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TSaveDescription ReadSavedGameDescription(TSaveFiles& files) {
    const auto text = files.Read("description.txt");
    if (!text) Corrupted(files.Name() + " has no description.txt");
    TSaveDescription d;
    NamingFile("description.txt", [&] {
        tsoubor f;
        TextFileOpenBytes(f, *text, "description.txt");
        d = ReadSaveDescription(f);
    });
    return d;
}

// Gathers the save's bytes without changing the game, so LoadSavedGameFiles and CheckSavedGame can
// share it. Files the description names as state, script or unit identifiers must exist; nodes,
// dialogs, input and the quick-restart copy may be missing.
TLoadedSave ReadSavedGame(TSaveFiles& files) {
    TLoadedSave s;
    s.description = ReadSavedGameDescription(files);
    const TSaveDescription& d = s.description;
    std::string why;
    // Must stay ahead of the reads below, since they use the names from the description as file
    // names.
    if (!SaveDescriptionPathsAreSafe(d, &why)) Corrupted(why);
    // SaveDescriptionPathsAreSafe does not look at the campaign side, so it is held to the rule
    // for save names here.
    if (d.campaign && !IsPlainSaveName(d.campaign_side)) Corrupted("the campaign side \"" + d.campaign_side + "\"");
    // The game screen's start refuses a description cut short; so does the check.
    if (!d.complete) Corrupted(files.Name() + ": description.txt ends before END_OF_SAVE");
    if (d.mission.empty()) Corrupted("description.txt names no mission");
    if (!SaveGameParts().MissionExists(d.mission)) Corrupted("the mission " + d.mission + " is not installed");
    if (d.map.empty()) Corrupted("description.txt names no map");
    // The description names "map.txt"; the binary twin beside it is taken
    // when it is there.
    const std::string stem = d.map.substr(0, d.map.rfind('.'));
    // For "map.txt" the stem is "map", so "map.bin" is tried first and "map.txt" second. A name
    // without a dot is its own stem, because rfind then gives npos and substr keeps the whole
    // text. Taking the text twin clears binary_stream, which later selects the reader's form.
    if (auto bin = files.Read(stem + ".bin")) {
        s.stream = std::move(*bin);
    } else if (auto txt = files.Read(d.map)) {
        s.stream = std::move(*txt);
        s.binary_stream = false;
    } else {
        Corrupted(files.Name() + " has no " + stem + ".bin");
    }
    if (auto nodes = files.Read("nodes.bin")) s.nodes = std::move(*nodes);
    if (!d.sail.empty()) {
        auto sail = files.Read(d.sail);
        if (!sail) Corrupted(files.Name() + " has no " + d.sail);
        s.script.assign(sail->begin(), sail->end());
    }
    if (!d.unit_identifiers.empty()) {
        auto ids = files.Read(d.unit_identifiers);
        if (!ids) Corrupted(files.Name() + " has no " + d.unit_identifiers);
        s.unit_idents = std::move(*ids);
        s.has_unit_idents = true;
        // The parsed list is thrown away: this run only proves that the file reads, so a bad one
        // is refused before the game is touched. LoadSavedGameFiles parses the bytes again.
        NamingFile(d.unit_identifiers, [&] { ParseUnitIdents(s.unit_idents); });
    }
    if (!d.dialogs.empty())
        if (auto log = files.Read(d.dialogs)) {
            s.dialogs = std::move(*log);
            s.has_dialogs = true;
            NamingFile(d.dialogs, [&] { ParseDialogsLog(std::string(s.dialogs.begin(), s.dialogs.end())); });
        }
    if (!d.input_file.empty())
        if (auto input = files.Read(d.input_file)) s.input = std::move(*input), s.has_input = true;
    // The quick-restart save is never asked for a copy of itself. For other saves, map.bin alone
    // decides whether a copy is present.
    s.has_quick_save = files.Name() != kQuickRestartName && files.Read("QuickSave\\map.bin").has_value();
    return s;
}

bool LinkSavePak(const std::string& name) {
    // The earlier link is dropped even when this call then returns false. False also covers a
    // folder save, which LoadSavedGameFiles opens by itself; a pak that exists but does not open
    // raises an error.
    linked_save.reset();
    const std::string kvp = DiskPath(SavesDisk() + "/" + name + ".kvp");
    if (!IsPlainSaveName(name) || !DiskFileExists(kvp)) return false;
    linked_save = std::make_unique<TSaveFiles>(name);
    return true;
}

void UnlinkSavePak() { linked_save.reset(); }

void LoadSavedGameFiles(const std::string& name, bool linked) {
    restored_campaign_save = -1;
    std::unique_ptr<TSaveFiles> own;
    // The linked pak serves only when it belongs to this very save. Otherwise the save is opened
    // here and closed again when the function ends.
    TSaveFiles* files = linked && linked_save && linked_save->Name() == name ? linked_save.get() : nullptr;
    if (files == nullptr) {
        own = std::make_unique<TSaveFiles>(name);
        files = own.get();
    }
    // Everything is read and checked first.
    const TLoadedSave s = ReadSavedGame(*files);
    const TSaveDescription& d = s.description;
    TSaveGameParts& parts = SaveGameParts();
    // From here on the running game changes, so a check that can refuse a save belongs above, in
    // ReadSavedGame. The answer is held to at least 1: 0 becomes 1, and 3 stays 3.
    BranchAnswer = d.answer > 1 ? d.answer : 1;
    NamingFile("the mission " + d.mission, [&] { parts.LoadMission(d.mission); });
    if (d.campaign) {
        TPersistenceHooks& tree = PersistenceHooks();
        // The definition is loaded again only when none is loaded or the side differs. The globals
        // are set after the hook returns, so a hook that throws leaves them describing the former
        // campaign.
        if (!CampaignLoaded || d.campaign_side != CampaignSide) {
            tree.LoadCampaignDefinition(d.campaign_side);
            CampaignSide = d.campaign_side;
            CampaignLoaded = true;
        }
        restored_campaign_save = tree.FindCampaignSave(d.campaign_save + ".txt");
    }
    // Cleared first, so that a save without an input file does not keep the one of the game
    // before.
    CampaignInputFile.clear();
    CampaignOutputFile = d.output_file;
    if (s.has_input) {
        // The store reads disk files: a packed save's input goes to TempSaves.
        const std::string input = files->Packed() ? TempSavesFolder() + "loaded_input.txt"
                                                  : GameSavesFolder() + name + "\\" + d.input_file;
        if (files->Packed()) {
            std::string why;
            // A profile that never made a temporary save has no TempSaves yet.
            std::error_code ec;
            fs::create_directories(CampaignDiskPath(TempSavesFolder()), ec);
            if (!platform::WriteFileAtomic(CampaignDiskPath(input), std::string(s.input.begin(), s.input.end()), &why))
                Corrupted(why);
        }
        // The variable keeps the game's form of the path; only the disk calls above go through
        // CampaignDiskPath.
        CampaignInputFile = input;
    }
    parts.ReadGameState(s.stream, s.binary_stream, s.nodes);
    if (s.has_unit_idents) restore_unit_ident_list(ParseUnitIdents(s.unit_idents));
    if (!d.sail.empty()) NamingFile(d.sail, [&] { parts.ReadScriptState(s.script); });
    if (s.has_dialogs) {
        // A log with another header leaves the log empty.
        NamingFile(d.dialogs, [&] {
            std::vector<TDialogLogEntry> log;
            if (auto read = ParseDialogsLog(std::string(s.dialogs.begin(), s.dialogs.end()))) log = std::move(*read);
            parts.RestoreMessageLog(log);
        });
    }
    SavedAndLoaded = d.saved_and_loaded;
    parts.SetGamePaused(d.paused);
    // The quick-restart save: the one loaded, or the copy this save carries
    // (made again beside the saves so that a restart works after the load).
    bool quick = name == kQuickRestartName;
    // Runs last, and a failure here does not fail the load: the game goes on, only without a quick
    // restart. When the quick-restart save itself was loaded, has_quick_save is false and quick
    // stays true.
    if (s.has_quick_save) {
        try {
            RestoreQuickRestartSave(*files);
            quick = true;
        } catch (const std::exception&) {
            quick = false;
        }
    }
    QuickRestartSaveExists = quick;
}

int32_t RestoredCampaignSave() { return restored_campaign_save; }

// Uses the same constructor and ReadSavedGame as a real load, so both refuse a save for the same
// reasons. Faults that show only while the state is read into the game are not found here.
bool CheckSavedGame(const std::string& name, std::string* why, platform::TFileSystem& fileSystem) {
    try {
        TSaveFiles files(name, std::string(), fileSystem);
        ReadSavedGame(files);
        return true;
    } catch (const std::exception& e) {
        if (why) *why = e.what();
        return false;
    }
}

void InstallSavedGames() {
    // Both setters get the address of a file-level object, which stays valid for as long as the
    // program runs.
    SetSaveGameParts(&session_parts);
    SetQuickRestartHook(&quick_restart);
}

} // namespace korv::session
