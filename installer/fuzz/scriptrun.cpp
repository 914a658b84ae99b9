// Fuzz target: a compiled install script (a CompiledLines entry) of any
// content, run as the worker runs it: the file, folder, registry and
// condition commands, the game pak and VFS archive updates, the uninstall
// list and the end of the run. The payload, the install folder (a game pak,
// a VFS archive, a file of the user's), the disc and the settings store live
// in memory: nothing goes to the disk per input. Programs are not started
// (execute does nothing here) and a run stops after 64 lines (the seeds hold
// at most 17; a loop runs to the limit, and every line costs). Whatever the
// script does, no part file may stay behind unless the script names one,
// and the install.log of a run that ended must read back as the list that
// was saved, unless the script names that file itself.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/pakformat.h"
#include "installer/archives/setuparchives.h"
#include "installer/archives/vfsupdate.h"
#include "installer/binhelpers.h"
#include "installer/commands.h"
#include "installer/setupglobals.h"
#include "installer/setupregistry.h"
#include "installer/setupthread.h"
#include "installer/uninstalllist.h"
#include "platform/error.h"
#include "platform/memory_file_system.h"
#include "platform/msgbox.h"

namespace {

using korv::platform::TMemoryFileSystem;
using korv::platform::TRegValue;

const std::string kRoot = "/korv_fuzz/";
const std::string kInstall = kRoot + "inst/";
const std::string kPayload = kRoot + "payload";

// A settings store in memory: keys and value names compared without regard
// to the case of ASCII letters, as the platform's store compares them.
class TMemoryStore final : public korv::setup::TSetupStore {
public:
    bool CreateKey(std::u16string_view path) override {
        if (!korv::platform::ValidKeyPath(path))
            return false;
        for (size_t at = path.find(u'\\'); at != std::u16string_view::npos; at = path.find(u'\\', at + 1))
            Make(path.substr(0, at));
        Make(path);
        return true;
    }
    bool KeyExists(std::u16string_view path) override { return keys_.count(Fold(path)) != 0; }
    std::optional<TRegValue> QueryValue(std::u16string_view path, std::u16string_view name) override {
        const auto key = keys_.find(Fold(path));
        if (key == keys_.end())
            return std::nullopt;
        const auto value = key->second.find(Fold(name));
        if (value == key->second.end())
            return std::nullopt;
        return value->second;
    }
    bool SetValue(std::u16string_view path, std::u16string_view name, const TRegValue& value) override {
        const auto key = keys_.find(Fold(path));
        if (key == keys_.end() || name.size() > korv::platform::kRegMaxValueName ||
            value.data.size() > korv::platform::kRegMaxValueData)
            return false;
        const std::u16string_view folded = Fold(name);
        if (const auto slot = key->second.find(folded); slot != key->second.end())
            slot->second = value;
        else
            key->second.emplace(folded, value);
        return true;
    }
    void Clear() { keys_.clear(); }

private:
    // The text with ASCII letters lower-cased, in a buffer kept for the
    // next lookup; a map copies it only for a new key.
    std::u16string_view Fold(std::u16string_view s) {
        folded_.assign(s);
        for (char16_t& c : folded_)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        return folded_;
    }
    void Make(std::u16string_view path) {
        const std::u16string_view folded = Fold(path);
        if (keys_.find(folded) == keys_.end())
            keys_.emplace(folded, std::map<std::u16string, TRegValue, std::less<>>());
    }
    std::u16string folded_;
    std::map<std::u16string, std::map<std::u16string, TRegValue, std::less<>>, std::less<>> keys_;
};

struct TEndOfProgram {};

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The payload: groups 1 to 8 with a few files each, one of them a program.
std::vector<uint8_t> MakePayload() {
    TMemoryFileSystem scratch;
    korv::setup::TPak pak(scratch);
    if (!pak.OpenPayload("/payload", true, false))
        std::abort();
    for (uint16_t g = 1; g <= 8; ++g) {
        const std::string n = std::to_string(g);
        const std::vector<std::pair<std::string, std::string>> entries = {
            {"Data\\g" + n + ".txt", "text of group " + n},
            {"g" + n + ".bin", std::string(200, static_cast<char>('a' + g))},
            {g == 1 ? "KorvFull" : "Sub\\Deeper\\g" + n + ".dat", g == 1 ? "#!/bin/sh\n" : "deep " + n},
        };
        for (const auto& [name, content] : entries) {
            const int32_t i = pak.AddPayloadEntry(name, "", g);
            if (!pak.WriteEntryFromBuffer(i, reinterpret_cast<const uint8_t*>(content.data()), content.size()))
                std::abort();
        }
    }
    pak.WritePayloadDirectory();
    pak.ClosePayload();
    return *scratch.File("/payload");
}

// An empty VFS archive: every block free, every root slot empty.
std::vector<uint8_t> MakeVfsArchive() {
    const uint32_t blockSize = 256, blocks = 160, roots = 8;
    std::vector<uint8_t> a(48 + 256 + 4 + 8 * blocks + 88 * roots + blockSize * blocks, 0);
    const uint32_t head[] = {0x31534656, blockSize, blocks, roots};
    for (size_t i = 0; i < 4; ++i)
        korv::setup::PutDword(a.data() + 4 * i, head[i]);
    korv::setup::PutDword(a.data() + 44, 256);
    return a;
}

void PutFile(TMemoryFileSystem& files, const std::string& name, const std::vector<uint8_t>& bytes) {
    files.SetFile(name, bytes.data(), bytes.size());
}

// Whether a parameter of the script holds the word (case ignored).
bool Names(const korv::setup::TCompLines& lines, const std::string& upperWord) {
    for (const korv::setup::TCompLine& l : lines.Lines)
        for (const std::string& p : l.Params)
            if (korv::PakUpperCase(p).find(upperWord) != std::string::npos)
                return true;
    return false;
}

// Runs the loaded script in the install folder and checks what it left.
void Run(TMemoryFileSystem& files) {
    using namespace korv::setup;
    TSetupGlobals& g = Globals();
    g.SetupInfo.InstallDir = kInstall;
    g.SetupInfo.LogPrefix = "K_";
    g.SetupInfo.UninstallExeName = "K_Uninstall.exe";
    g.SetupInfo.BuildUninstaller = 1;
    g.RootFolder = kRoot + "root/";
    g.ProgramFilesOverride = kRoot + "programs/";
    g.ProgramsOverride = kRoot + "menu/";
    g.ProgramFilesDir = ProgramFilesFolder();
    g.StartMenuProgramsDir = ProgramsFolder();
    g.DiscFolder = kRoot + "disc";
    g.CDDrive = FirstCDDrive();
    UninstallList().AddDirectory(kInstall);

    bool ended = true;
    try {
        TSetupThread::RunScript();
    } catch (const TEndOfProgram&) {
        ended = false;
    } catch (const korv::Error&) {
        ended = false; // the program writes its error report and ends
    }
    if (!Names(g.CompiledLines, "PART"))
        for (const std::string& name : files.FileNames())
            if (name.size() > kPartSuffix.size() &&
                name.compare(name.size() - kPartSuffix.size(), kPartSuffix.size(), kPartSuffix) == 0)
                std::abort();
    if (ended && !Names(g.CompiledLines, "INSTALL.LOG") && files.IsFile(InstallLogPath(kInstall, "K_"))) {
        TUninstallList saved;
        if (saved.LoadFromFile(kInstall, "K_") != TLogLoad::Loaded || saved.Files() != UninstallList().Files() ||
            saved.Registry() != UninstallList().Registry() || saved.Folders() != UninstallList().Folders())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv::setup;
    static TMemoryFileSystem files;
    static TMemoryStore store;
    static const std::vector<uint8_t> payload = MakePayload();
    static const std::vector<uint8_t> vfs = MakeVfsArchive();
    static const std::vector<uint8_t> pak = korv::MakePakDirectory({});
    static const bool once = [] {
        korv::platform::SetHeadless(true);
        // The user's folders, which a folder removal never takes, lie in the
        // memory root too: the run does not depend on the host's home.
        setenv("HOME", (kRoot + "home").c_str(), 1);
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            unsetenv(name);
        RegisterCommands();
        // Starting programs is outside the target.
        CommandList().Replace(32, std::make_unique<TCommandClass>(32));
        SetArchiveUpdater(&SetupArchives());
        SetSetupStore(&store);
        SetEndProgramHook([](int) { throw TEndOfProgram{}; });
        SetScriptLineLimit(64);
        return true;
    }();
    (void)once;

    // The script is read first: an input that is no compiled script runs
    // nothing and needs no install folder.
    TCompLines lines;
    if (!lines.LoadFromBuffer(data, static_cast<uint32_t>(size)))
        return 0;
    for (const char* folder : {"", "inst", "inst/user", "disc", "programs", "menu", "root"})
        files.MakeFolder(kRoot + folder);
    PutFile(files, kPayload, payload);
    PutFile(files, kInstall + "Data1.KVP", pak);
    PutFile(files, kInstall + "game.vfs", vfs);
    PutFile(files, kInstall + "user/mine.txt", Bytes("the user's file"));
    PutFile(files, kRoot + "disc/readme.txt", Bytes("from the disc"));

    ResetSetupGlobals(files);
    TSetupGlobals& g = Globals();
    if (!g.Payload.OpenPayload(kPayload, false, false) || g.Payload.Count() == 0)
        std::abort();
    g.CompiledLines = std::move(lines);
    Run(files);
    // Everything an input made goes with it, so that no memory outlives it.
    DropVFSArchive();
    ResetSetupGlobals(files);
    UninstallList() = TUninstallList();
    files.Clear();
    store.Clear();
    return 0;
}
