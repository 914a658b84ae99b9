/*
 * Registers the uninstall entry, assembles an uninstaller from the running program's own bytes and
 * selected payload entries, and starts the finaliser from the payload. SetOwnProgramFile has to
 * come first, since the build copies the program from that path and RunFinalise hands it on. The
 * build fills a part file in two stages, the bare program and then a payload added through TPak,
 * and the commit at the end gives it its real name. An unreadable program is only logged, while a
 * failed write throws and leaves the part file to the guard.
 */
#include "installer/wizard/uninstallerbuild.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "core/pakformat.h"
#include "installer/binhelpers.h"
#include "installer/setupglobals.h"
#include "installer/setupregistry.h"
#include "installer/shelllink.h"
#include "installer/uninstalllist.h"
#include "installer/wizard/errorreport.h"
#include "installer/wizard/uninstallrun.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/tempfile.h"

namespace korv::setup {
namespace {

namespace fs = std::filesystem;

std::string gOwnProgram;

// The program part of a file: everything before its payload (the whole
// file when it carries none).
bool ReadProgramPart(const std::string& file, std::vector<uint8_t>& bytes) {
    uint64_t front = 0;
    {
        TPak own;
        if (!own.OpenPayload(file, false, false))
            return false;
        std::error_code ec;
        // The payload's start is the program's length: a BaseOffset of 500000 means that the first
        // 500000 bytes are copied. Without the magic, or with a damaged directory, the trailer is
        // not used and the whole file counts as program.
        front = own.HasMagic() && !own.DirectoryDamaged() ? own.Trailer().BaseOffset : fs::file_size(file, ec);
        if (ec)
            return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.resize(front);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(front));
    // A short read leaves gcount below front and counts as a failure, so that half a program never
    // becomes an uninstaller.
    return static_cast<uint64_t>(in.gcount()) == front;
}

// Removes the part file of the uninstaller unless it was put in place.
struct TPartGuard {
    platform::TFileSystem& files;
    std::string part;
    bool done = false;
    ~TPartGuard() {
        if (!done)
            files.Remove(part);
    }
};

} // namespace

void SetOwnProgramFile(const std::string& path) { gOwnProgram = path; }
const std::string& OwnProgramFile() { return gOwnProgram; }

void RegisterUninstallAndBuild() {
    TSetupGlobals& g = Globals();
    TSetupInfoFile& info = g.SetupInfo;
    if (info.UninstallExeName.empty() || info.UninstallExeName.find_first_of("/\\") != std::string::npos) {
        // Without a plain file name the uninstaller would overwrite the folder or go elsewhere.
        DebugLine("the setup names no uninstaller file; none is built");
        return;
    }
    const std::string folder = AddTrailingSlash(LocalSetupPath(info.InstallDir));
    const std::string uninstaller = UninstallerPath();
    const std::string key = UninstallKeyPath(info.SetupShortTitle);
    WriteRegistryString("HKLM", key, "DisplayName", info.SetupShortTitle);
    WriteRegistryString("HKLM", key, "UninstallString", uninstaller);
    if (g.Payload.Count() == 0)
        return;
    std::vector<uint8_t> program;
    if (!ReadProgramPart(OwnProgramFile(), program)) {
        DebugLine("cannot read " + OwnProgramFile() + "; no uninstaller built");
        return;
    }
    ForceDirectoriesLogged(folder);
    // The new uninstaller is built whole under its part name and renamed
    // over the old one, so that there is always one that works.
    platform::TFileSystem& files = SetupFiles();
    // Set up before the first write, so that a throw further down removes the part file. The pak
    // is declared later and therefore destroyed first, before the guard removes the file under it.
    TPartGuard guard{files, uninstaller + kPartSuffix};
    {
        // The block ends this handle before TPak opens the same path. Close is checked as well as
        // WriteAt, because a delayed write error may show only there.
        const std::unique_ptr<platform::TFile> f = files.Open(guard.part, platform::TOpenMode::Create);
        if (!f || !f->WriteAt(0, program.data(), program.size()) || !f->Close())
            throw korv::Error("Cannot write " + uninstaller);
    }
    files.MarkExecutable(guard.part);

    TPak out(files);
    if (!out.OpenPayload(guard.part, false, true))
        throw korv::Error("Cannot open " + uninstaller);
    std::vector<uint8_t> content;
    for (int32_t i = 0; i < static_cast<int32_t>(g.Payload.Count()); ++i) {
        const TPakFile entry = g.Payload.Entries()[i];
        // The prefix is 10 characters long and matched without case: "uninstall_Pages.txt" passes
        // and is stored below as "Pages.txt". A shorter name fails here, so the later substr(10)
        // cannot run past the end.
        if (entry.Group != 0 || PakUpperCase(entry.Name.substr(0, 10)) != "UNINSTALL_")
            continue;
        if (!g.Payload.DecompressEntry(i, content))
            throw korv::Error("Cannot read " + entry.Name);
        if (PakUpperCase(entry.Name) == "UNINSTALL_ICON.ICO") {
            // ELF programs carry no icon: it goes beside the uninstaller,
            // named by the menu entry that shows it.
            WriteFileWithDirs(UninstallerIconPath(), content.data(), content.size());
            // The menu entry is optional: a failure to create it is logged and the build goes on.
            try {
                CreateShortcutWithIcon(UninstallerDesktopEntryPath(), uninstaller, "", UninstallerIconPath());
            } catch (const std::exception& e) {
                DebugLine(e.what());
            }
            continue;
        }
        const int32_t index = out.AddPayloadEntry(entry.Name.substr(10), "", 0);
        if (!content.empty() && !out.WriteEntryFromBuffer(index, content.data(), content.size()))
            throw korv::Error("Cannot write " + uninstaller);
    }
    // Changed in a copy, so that the mode reaches only the stored record and the running setup
    // keeps its own.
    TSetupInfoFile uninstallInfo = info;
    uninstallInfo.UninstallMode = 1;
    const std::vector<uint8_t> record = uninstallInfo.SaveToBuffer();
    const int32_t index = out.AddPayloadEntry("SetupInfo", "", 0);
    if (!out.WriteEntryFromBuffer(index, record.data(), record.size()))
        throw korv::Error("Cannot write " + uninstaller);
    // The directory follows the last entry it has to list, and the pak is closed before the commit
    // renames the file.
    out.WritePayloadDirectory();
    out.ClosePayload();
    if (!CommitPartFile(uninstaller, files))
        throw korv::Error("Cannot write " + uninstaller);
    guard.done = true;
}

bool RunFinalise(bool wait) {
    std::vector<uint8_t> program;
    if (!Globals().Payload.FindEntry("FINALISE.EXE", 0, program) || program.empty())
        return false;
    const std::string path = platform::WriteTemporaryFile(ReportFolder(), "FINALISE", program, true);
    if (path.empty())
        return false;
    platform::TChildProcess child;
    // When the start fails, no process needs the temporary file any more, so it is removed here.
    if (!child.Start(path, {OwnProgramFile(), "--remove-self"})) {
        std::error_code ec;
        fs::remove(path, ec);
        return false;
    }
    // The finaliser's own result is not looked at: true means that it was started, not that it
    // succeeded.
    while (wait && child.Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

} // namespace korv::setup
