/*
 * Carries out the script commands that unpack, copy, rename and delete files, make and remove
 * folders, load and save the uninstall log and change game archives. MakeFileCommand makes the
 * object for a number; its Execute then reads the parameters of the compiled line by line index.
 * Work on single files goes through SetupFiles, and archive work through the updater that
 * SetArchiveUpdater has set. A command that cannot do its work mostly logs it, tells the user or
 * does nothing; here only a failed kVfsUpdate raises StopFlag.
 */
#include <filesystem>

#include "core/pakformat.h"
#include "installer/archiveupdater.h"
#include "installer/binhelpers.h"
#include "installer/digitscramble.h"
#include "installer/folderremoval.h"
#include "installer/runcommands.h"
#include "installer/setupglobals.h"
#include "installer/setupregistry.h"
#include "installer/uninstalllist.h"
#include "platform/msgbox.h"

namespace korv::setup {
namespace {

namespace fs = std::filesystem;

// These have to match the command table, since stored scripts carry the numbers.
enum : int32_t { kFile = 7, kDelete = 8, kKvpUpdate = 11, kRmDir = 12, kCreateDirectory = 13, kCopyFile = 17,
                 kLogLoad = 25, kLogSave = 26, kKvpOfficial = 27, kDuplicateEntry = 28, kVfsUpdate = 30,
                 kRename = 31 };

bool IsFile(const std::string& path) { return SetupFiles().IsFile(path); }

void Tell(const std::string& text) {
    platform::ShowMessageBox("Setup", text, platform::TMsgButtons::Ok, platform::TMsgKind::Information,
                             platform::TMsgAnswer::Ok);
}

// The group number that the build appended as the last parameter.
bool GroupOf(int32_t line, uint16_t& group) {
    const auto& p = LineParams(line);
    int32_t g = -1;
    // The last parameter is taken because the optional ones before it vary in number. The range
    // test keeps the cast from wrapping: 65536 would become group 0.
    if (p.empty() || !ParseInt32(p.back(), g) || g < 0 || g > 65535)
        return false;
    group = static_cast<uint16_t>(g);
    return true;
}

// The install folder as a local path with its '/'.
std::string InstallFolder() { return AddTrailingSlash(LocalSetupPath(Globals().SetupInfo.InstallDir)); }

// A game pak or archive named relative to the install folder.
std::string InstallFile(const std::string& relative) { return LocalSetupPath(InstallFolder() + relative); }

// Parameter i unscrambled. The line keeps the scrambled text, so a line run
// again after a jump back still gives the password.
std::string Unscramble(int32_t line, size_t i) { return DigitUnscramble(PasswordKey(), LineParam(line, i)); }

// A null return has been logged already, so callers only have to skip their work.
TArchiveUpdater* UpdaterOrReport(int32_t line, const char* keyword) {
    TArchiveUpdater* u = ArchiveUpdater();
    if (!u)
        DebugLine("line " + std::to_string(line) + ": " + keyword + ": this build has no archive updater");
    return u;
}

class TFileCommand : public TCommandClass {
public:
    TFileCommand() : TCommandClass(kFile) {}
    void Execute(int32_t line) override {
        const auto& p = LineParams(line);
        uint16_t group = 0;
        // Counts include the group number: 2 means source and group, 3 adds a sub-folder, and 8 or
        // more add a registry condition in p[2] to p[6]. With 4 to 7 that condition would be cut
        // short.
        if (p.size() >= 4 && p.size() <= 7) {
            platform::ShowMessageBox("Error", "TFileCommand.SFXProcess - Param Count Invalid!!!",
                                     platform::TMsgButtons::Ok, platform::TMsgKind::Error,
                                     platform::TMsgAnswer::Ok);
            return;
        }
        if (p.size() < 2 || !GroupOf(line, group))
            return;
        const std::string& dir = Globals().SetupInfo.InstallDir;
        if (p.size() == 2) {
            Globals().Payload.ExtractGroup(LocalSetupPath(dir), group);
            return;
        }
        // InstallDir "/opt/game" and p[1] "maps" give "/opt/game/maps/".
        const std::string folder = AddTrailingSlash(AddTrailingSlash(dir) + p[1]);
        if (p.size() >= 8 && !RegistryConditionHolds(p[2], p[3], p[4], p[5], p[6]))
            return;
        Globals().Payload.ExtractGroup(LocalSetupPath(folder), group);
    }
};

class TDeleteCommand : public TCommandClass {
public:
    TDeleteCommand() : TCommandClass(kDelete) {}
    void Execute(int32_t line) override {
        const std::string path = ExpandMacros(LineParam(line, 0));
        // The expanded path replaces the parameter, so a line reached again by a jump starts from
        // the expanded text. A folder or a missing file is passed over below.
        SetLineParam(line, 0, path);
        if (IsFile(path))
            SetupFiles().Remove(path);
    }
};

class TKvpUpdateCommand : public TCommandClass {
public:
    TKvpUpdateCommand() : TCommandClass(kKvpUpdate) {}
    void Execute(int32_t line) override {
        const std::string password = Unscramble(line, 1);
        uint16_t group = 0;
        if (!GroupOf(line, group))
            return;
        if (TArchiveUpdater* u = UpdaterOrReport(line, "kvpupdate"))
            u->UpdateGamePak(InstallFile(LineParam(line, 2)), password, group);
    }
};

class TRmDirCommand : public TCommandClass {
public:
    TRmDirCommand() : TCommandClass(kRmDir) {}
    void Execute(int32_t line) override {
        const std::string folder = ExpandMacros(LineParam(line, 0));
        SetLineParam(line, 0, folder);
        const TFolderRemoval r = RemoveInstalledFolder(folder);
        // At most one message is shown, tested in this order. All kept files go to the debug log
        // while the message names the first; with none of the three set, nothing is shown.
        if (r.Protected) {
            Tell("The folder " + folder + " was kept: Setup never removes the root folder, the home folder, "
                 "the desktop's folders or a folder holding one of them.");
        } else if (r.Link) {
            Tell("The folder " + folder + " was kept: it is a symbolic link.");
        } else if (!r.Kept.empty()) {
            for (const std::string& kept : r.Kept)
                DebugLine("rmdir: kept " + kept);
            Tell("The folder " + folder + " was kept: it holds files that Setup did not install, such as " +
                 r.Kept.front() + ".");
        }
    }
};

class TCreateDirectoryCommand : public TCommandClass {
public:
    TCreateDirectoryCommand() : TCommandClass(kCreateDirectory) {}
    void Execute(int32_t line) override {
        const std::string folder = AddTrailingSlash(ExpandMacros(LineParam(line, 0)));
        ForceDirectoriesLogged(folder);
        UninstallList().AddDirectory(folder);
    }
};

class TCopyFileCommand : public TCommandClass {
public:
    TCopyFileCommand() : TCommandClass(kCopyFile) {}
    void Execute(int32_t line) override {
        // Only the source can refer to the CD drive, and that is resolved before macros are
        // expanded.
        const std::string source = ExpandMacros(ResolveCDDrive(LineParam(line, 0)));
        const std::string destination = ExpandMacros(LineParam(line, 1));
        const size_t slash = destination.rfind('/');
        // For "/a/b.txt" the slash is at 2 and "/a/" is made; a file directly under the root needs
        // no folder.
        if (slash != std::string::npos && slash > 0)
            ForceDirectoriesLogged(destination.substr(0, slash + 1));
        std::string text = LanguageString(17);
        text = ReplaceNoCase(text, "<%FILENAME%>", fs::path(source).filename().string());
        SetStatusText(text);
        // Copied under the destination's part name and renamed into place.
        platform::TFileSystem& files = SetupFiles();
        // Until the rename the old destination stays whole, so a copy that breaks off does not
        // damage it.
        if (IsFile(source) && !files.IsFolder(destination) &&
            files.CopyFile(source, destination + kPartSuffix, nullptr))
            CommitPartFile(destination, files);
        UninstallList().AddFile(destination);
    }
};

class TLogCommand : public TCommandClass {
public:
    explicit TLogCommand(int32_t n) : TCommandClass(n) {}
    void Execute(int32_t line) override {
        const std::string folder = ExpandMacros(LineParam(line, 0));
        const std::string prefix = LineParam(line, 1);
        // One class serves both numbers; Number, set through the constructor, tells them apart. Of
        // the load results only Damaged is logged.
        if (Number == kLogLoad) {
            if (UninstallList().LoadFromFile(folder, prefix) == TLogLoad::Damaged)
                DebugLine("line " + std::to_string(line) + ": " + InstallLogPath(folder, prefix) +
                          " is damaged; the uninstall list stays as it was");
        } else if (!UninstallList().SaveToFile(folder, prefix)) {
            DebugLine("line " + std::to_string(line) + ": " + InstallLogPath(folder, prefix) +
                      " could not be written");
        }
    }
};

class TKvpOfficialCommand : public TCommandClass {
public:
    TKvpOfficialCommand() : TCommandClass(kKvpOfficial) {}
    void Execute(int32_t line) override {
        const std::string word = Unscramble(line, 1);
        const std::string sw = PakUpperCase(LineParam(line, 2));
        // "t", "True" and "1" switch it on; any other text switches it off.
        if (TArchiveUpdater* u = UpdaterOrReport(line, "kvpofficial"))
            u->SetOfficial(InstallFile(LineParam(line, 0)), word, sw == "T" || sw == "TRUE" || sw == "1");
    }
};

class TDuplicateEntryCommand : public TCommandClass {
public:
    TDuplicateEntryCommand() : TCommandClass(kDuplicateEntry) {}
    void Execute(int32_t line) override {
        // Only the archive name is tied to the install folder; the other two parameters are passed
        // on as written.
        if (TArchiveUpdater* u = UpdaterOrReport(line, "duplicateentry"))
            u->DuplicateEntry(InstallFile(LineParam(line, 0)), LineParam(line, 1), LineParam(line, 2));
    }
};

class TVfsUpdateCommand : public TCommandClass {
public:
    TVfsUpdateCommand() : TCommandClass(kVfsUpdate) {}
    void Execute(int32_t line) override {
        uint16_t group = 0;
        if (!GroupOf(line, group))
            return;
        // With 3 parameters the one at index 2 is the group number, and group 1 would read as a
        // set flag, so the flag counts only from 4 parameters up. Without it, close is true.
        const bool close = LineParams(line).size() >= 4 ? LineParam(line, 2) == "1" : true;
        if (TArchiveUpdater* u = UpdaterOrReport(line, "vfsupdate"))
            if (!u->UpdateVfs(InstallFile(LineParam(line, 1)), group, close))
                Globals().StopFlag = true;
    }
};

class TRenameCommand : public TCommandClass {
public:
    TRenameCommand() : TCommandClass(kRename) {}
    void Execute(int32_t line) override {
        const std::string from = ExpandMacros(LineParam(line, 0));
        const std::string to = ExpandMacros(LineParam(line, 1));
        // Both expanded paths are stored before the test below, so they stay in the line even when
        // nothing is renamed.
        SetLineParam(line, 0, from);
        SetLineParam(line, 1, to);
        // A missing source or a folder at the destination leaves both as they are, without a
        // message.
        if (IsFile(from) && !SetupFiles().IsFolder(to))
            SetupFiles().CommitAtomic(from, to, nullptr);
    }
};

// Not owned: whoever sets it must keep it alive while commands run. It is read at each run, so it
// may be set after the command objects are made.
TArchiveUpdater* gUpdater = nullptr;

} // namespace

void SetArchiveUpdater(TArchiveUpdater* updater) { gUpdater = updater; }
TArchiveUpdater* ArchiveUpdater() { return gUpdater; }

// A number that is not handled here gives nullptr. Only TLogCommand is passed the number, since
// each of the other classes serves one command and sets its own.
std::unique_ptr<TCommandClass> MakeFileCommand(int32_t number) {
    switch (number) {
    case kFile: return std::make_unique<TFileCommand>();
    case kDelete: return std::make_unique<TDeleteCommand>();
    case kKvpUpdate: return std::make_unique<TKvpUpdateCommand>();
    case kRmDir: return std::make_unique<TRmDirCommand>();
    case kCreateDirectory: return std::make_unique<TCreateDirectoryCommand>();
    case kCopyFile: return std::make_unique<TCopyFileCommand>();
    case kLogLoad:
    case kLogSave: return std::make_unique<TLogCommand>(number);
    case kKvpOfficial: return std::make_unique<TKvpOfficialCommand>();
    case kDuplicateEntry: return std::make_unique<TDuplicateEntryCommand>();
    case kVfsUpdate: return std::make_unique<TVfsUpdateCommand>();
    case kRename: return std::make_unique<TRenameCommand>();
    default: return nullptr;
    }
}

} // namespace korv::setup
