// Fuzz target: the command line of the game program. The input is cut into
// arguments at line feeds and NUL bytes and read by the command-line readers
// of the start-up: the mod, the language switches, the arguments kept for
// the error report, the pass that sets the start-up settings and the join
// address reader (each argument as an address). A bad argument is refused
// with a TCommandLineError; an address that is taken reads back as itself. A mod name must never leave the mods folder; a bad one is
// refused with a korv::Error. The game folder is a fixture with one mod.
//
// The archive-building switches run as the start-up runs them, on a small
// game folder in a file system in memory (nothing reaches the disk): every
// archive they make must open again, building again from the same sources
// must give the same bytes, and no working copy nor any file outside the
// game folder may be left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/errorreport.h"
#include "core/pak.h"
#include "core/pakbuilder.h"
#include "core/pakdevbuild.h"
#include "frontend/command_line.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/memory_file_system.h"

namespace {

using korv::platform::TMemoryFileSystem;

// The sources of every archive the switches build, below the game folder
// (which is the developer root as well).
void PutSources(TMemoryFileSystem& files, const std::string& game) {
    const auto put = [&](const std::string& name, const std::string& text) {
        const std::string path = game + name;
        for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
            files.MakeFolder(path.substr(0, at));
        files.SetFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    put("Texts/a.txt", "alpha");
    put("Data/gameinit/b.txt", "beta");
    put("missions/_multiplayer/map1/map.txt", "MAP_NAME x\r\nMAP_GBI ground1.gbi\r\n");
    put("missions/_multiplayer/old^/map.txt", "left out");
    put("GroundBI/ground1.gbi", "ground");
    put("missions/__am/01/map.txt", "MAP_GBI g01.gbi\r\n");
    put("missions/__am/01/description.txt", "CAMPAIGN 3\r\n");
    put("missions/__am/01_b/extra.txt", "companion");
    put("GroundBI/g01.gbi", "mission ground");
    put("sound/dialogs/am/03/line.txt", "dialogue");
    put("xichted/data/Faces/f.txt", "face");
    put("Sound/Effects/click.wav", "c");
    put("Sound/Data4.wav", "d");
    put("videos/plocha_c.wav", "p");
}

// Runs the switches as the start-up does, in its order.
void RunBuildSwitches(const std::vector<std::string>& args, korv::platform::TFileSystem& files) {
    korv::RunFacePakSwitch(args, files);
    korv::RunArchiveBuildSwitches(args, files);
    korv::RunSoundPakSwitch(args, files);
    korv::MakeLangSuffix = "\\";
}

// The memory file system as the switches see it, noting whether anything
// may have been written: most inputs name no archive switch, and the folder
// of sources is put back only after an input that could have changed it.
class TWatchedFileSystem final : public korv::platform::TFileSystem {
public:
    explicit TWatchedFileSystem(TMemoryFileSystem& files) : files_(files) {}
    bool written = true;

    std::unique_ptr<korv::platform::TFile> Open(const std::string& name, korv::platform::TOpenMode mode) override {
        if (mode != korv::platform::TOpenMode::Read) written = true;
        return files_.Open(name, mode);
    }
    bool IsFile(const std::string& name) override { return files_.IsFile(name); }
    bool IsFolder(const std::string& name) override { return files_.IsFolder(name); }
    bool MakeFolder(const std::string& name) override {
        written = true;
        return files_.MakeFolder(name);
    }
    bool FileSize(const std::string& name, uint64_t& size) override { return files_.FileSize(name, size); }
    bool Status(const std::string& name, korv::platform::TFileStatus& status) override {
        return files_.Status(name, status);
    }
    bool ListFolder(const std::string& name, std::vector<std::string>& names) override {
        return files_.ListFolder(name, names);
    }
    bool CopyFile(const std::string& from, const std::string& to, std::string* error) override {
        written = true;
        return files_.CopyFile(from, to, error);
    }
    bool Remove(const std::string& name) override {
        written = true;
        return files_.Remove(name);
    }
    bool RemoveFolder(const std::string& name) override {
        written = true;
        return files_.RemoveFolder(name);
    }
    bool IsLink(const std::string& name) override { return files_.IsLink(name); }
    bool CommitAtomic(const std::string& temp, const std::string& name, std::string* error) override {
        written = true;
        return files_.CommitAtomic(temp, name, error);
    }
    bool WriteAtomic(const std::string& name, std::string_view bytes, std::string* error) override {
        written = true;
        return files_.WriteAtomic(name, bytes, error);
    }
    bool ReadWhole(const std::string& name, size_t maxBytes, std::string& out) override {
        return files_.ReadWhole(name, maxBytes, out);
    }
    bool AllowOwnerWrite(const std::string& name) override {
        written = true;
        return files_.AllowOwnerWrite(name);
    }
    void MarkExecutable(const std::string& name) override {
        written = true;
        files_.MarkExecutable(name);
    }
    std::string ExistingName(const std::string& name) override { return files_.ExistingName(name); }

private:
    TMemoryFileSystem& files_;
};

// The archives' game folder, which is not on the disk: the names the
// builders resolve against the disk stop being looked up at its first part.
const std::string kArchiveGame = "/korv_fuzz_game/";

void CheckArchiveSwitches(const std::vector<std::string>& args) {
    static TMemoryFileSystem files;
    static TWatchedFileSystem watched(files);
    const std::string& game = kArchiveGame;
    if (watched.written) {
        files.Clear();
        files.SetClock(1577836800); // 2020-01-01
        PutSources(files, game);
        watched.written = false;
    }
    RunBuildSwitches(args, watched);
    if (!watched.written)
        return; // no switch touched the folder: it holds the sources alone
    std::vector<std::pair<std::string, TMemoryFileSystem::TBytes>> built;
    for (const std::string& name : files.FileNames()) {
        if (name.compare(0, game.size(), game) != 0 || name.find(".tmp~") != std::string::npos)
            __builtin_trap(); // a working copy or a file outside the game folder
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".KVP") == 0) {
            built.emplace_back(name, *files.File(name));
            const korv::TPak check("Check", "", "|" + name.substr(0, name.size() - 4), false, false, false, files);
        }
    }
    if (built.empty())
        return;
    RunBuildSwitches(args, watched);
    for (const auto& [name, bytes] : built)
        if (*files.File(name) != bytes)
            __builtin_trap(); // the sources did not change, yet the archive did
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    SetGameFolder(KORV_FUZZ_GAME_DIR "/");
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() <= 64; ++i) {
        if (data[i] == '\n' || data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    try {
        ModFromCommandLine(args);
        if (ModActive && (ModName.find('/') != std::string::npos || ModName.find("..") != std::string::npos))
            __builtin_trap(); // the name left the mods folder
    } catch (const Error&) {
    }
    LanguageFromCommandLine(args);
    SetErrorReportArguments(args);
    const TTestAddressReader test = [] { return std::string("127.0.0.1:27963"); };
    try {
        const std::vector<std::string> parameters(args.begin() + 1, args.end());
        const TStartupSettings s = ParseCommandLine(parameters, TIniStartValues{}, test);
        if (s.CustomBpp != 16 && s.CustomBpp != 24) __builtin_trap();
    } catch (const TCommandLineError&) {
    }
    SetGameFolder(kArchiveGame);
    try {
        CheckArchiveSwitches(args);
    } catch (const Error&) {
        __builtin_trap(); // sound sources, yet a build failed
    }
    SetGameFolder(KORV_FUZZ_GAME_DIR "/");
    // An address reads back as four numbers between three dots and perhaps a
    // colon and port: any other argument must be refused. Only the first such
    // argument is read (a refusal is an exception, the dearest step of an
    // input).
    bool otherRead = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool address = a.find_first_not_of("0123456789.:") == std::string::npos && std::count(a.begin(), a.end(), '.') == 3;
        if (a != "test" && !address) {
            if (otherRead) continue;
            otherRead = true;
        }
        try {
            const auto a = ParseJoinAddress(args[i], test);
            if (args[i] != "test" && JoinAddressText(a, false) != args[i] && JoinAddressText(a, true) != args[i])
                __builtin_trap(); // an address was taken that does not read back
        } catch (const TCommandLineError&) {
        }
    }
    ModActive = false;
    ModName.clear();
    LangCode.clear();
    return 0;
}
