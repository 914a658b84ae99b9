/*
 * Takes the installer from its command-line options to the wizard or the unattended run. SetupMain
 * wraps SetupSteps, which works through fixed stages that share their results through Globals():
 * open and verify the payload, read the setup information, load the script or the uninstall list,
 * then settle the install folder. Later stages rely on earlier ones, so their order matters. A
 * stage that finds a problem shows its message and makes the exit code 1, while exceptions that
 * reach SetupMain are reported there.
 */
#include "installer/startup.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/decimal.h"
#include "core/pakformat.h"
#include "installer/binhelpers.h"
#include "installer/commands.h"
#include "installer/setupglobals.h"
#include "installer/setupthread.h"
#include "installer/uninstalllist.h"
#include "platform/codepage.h"
#include "platform/diskspace.h"
#include "platform/error.h"
#include "platform/langid.h"
#include "platform/msgbox.h"
#include "installer/setupregistry.h"

namespace korv::setup {
namespace {

void Message(const std::string& caption, const std::string& text) {
    platform::ShowMessageBox(caption, text, platform::TMsgButtons::Ok, platform::TMsgKind::Error,
                             platform::TMsgAnswer::Ok);
}

// Accepts both separators, so "C:\out\setup.exe" and "/tmp/setup.exe" both give "setup.exe".
std::string FileNamePart(const std::string& path) {
    const size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string Lower(const std::string& s) { return PakLowerCase(s); }

// Copies the name but drops each open...close pair that holds nothing or only digits 1 to 9. For
// "setup(2).exe" it copies "setup", finds "2" inside, skips the pair and goes on with ".exe",
// giving "setup.exe"; "setup(x).exe" comes back unchanged. An opening mark is paired with the
// first closing mark after it, so nesting is not followed.
std::string StripPairs(const std::string& name, char open, char close) {
    std::string out;
    size_t i = 0;
    while (i < name.size()) {
        const size_t o = name.find(open, i);
        if (o == std::string::npos) {
            out.append(name, i, std::string::npos);
            break;
        }
        out.append(name, i, o - i);
        const size_t c = name.find(close, o + 1);
        // An opening mark without its partner is ordinary text, so the rest is kept as it is.
        if (c == std::string::npos) {
            out.append(name, o, std::string::npos);
            break;
        }
        const std::string inside = name.substr(o + 1, c - o - 1);
        if (!inside.empty() && IsNotCopyNumber(inside))
            out.append(name, o, c - o + 1);
        i = c + 1;
    }
    return out;
}

// The length test comes first so that p[1] exists; "C:" alone already counts.
bool IsDriveLetterPath(const std::string& p) {
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// Measures only absolute folders, by drive letter or leading slash. For any other text, an empty
// one included, both space fields keep their former values.
void MeasureFreeSpace() {
    TSetupGlobals& g = Globals();
    const std::string& dir = g.SetupInfo.InstallDir;
    if (!IsDriveLetterPath(dir) && !(dir.size() > 0 && dir[0] == '/'))
        return;
    g.SpaceAvailable = platform::FreeDiskSpace(LocalSetupPath(dir));
    g.SpaceAvailableText = SizeToText(g.SpaceAvailable);
}

// The folder that stands for the first CD-ROM drive: the value "DiscFolder"
// of the installer's settings key.
std::string ConfiguredDiscFolder() {
    return StoreString(u"HKEY_CURRENT_USER\\Software\\Quarn\\Korvath\\Setup", "DiscFolder");
}

// Step 7: every entry checked; false when one fails (the message is shown).
bool VerifyPayload(TSetupHost* host) {
    TPak& pak = Globals().Payload;
    const int32_t count = static_cast<int32_t>(pak.Count());
    const std::string total = std::to_string(count);
    if (host)
        host->VerifyStatus("Status: 0 out of " + total + " files verifyed", 0, count);
    // Sums the full sizes of the entries outside group 0. In install mode SetupSteps later
    // replaces this figure with ComputeSpaceRequired's; in uninstall mode it stands.
    int64_t running = 0;
    try {
        for (int32_t i = 0; i < count; ++i) {
            const TPakFile& e = pak.Entries()[i];
            // Entries of size 0 are not checked, but they still advance the progress count.
            if (e.Size != 0 && !pak.VerifyEntry(i)) {
                Message("Verification Error", "Error: Verification Failed. Setup is corrupt.\rID: " +
                                                  std::to_string(i) + " Filename: " + e.Name);
                return false;
            }
            if (e.Group != 0)
                running += e.Size;
            if (host)
                host->VerifyStatus("Status: " + std::to_string(i + 1) + " out of " + total + " files verifyed", i + 1,
                                   count);
        }
        // Keeps the final count on screen for half a second before the window closes.
        if (host && host->HasWindows())
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (host)
            host->VerifyClose();
    } catch (const std::exception& e) {
        if (host)
            host->VerifyClose();
        ReportSetupError("Verification Stage", e.what());
    }
    Globals().SpaceRequired = running;
    return true;
}

// Step 15; false when the program must end.
bool FindInstallFolder() {
    TSetupGlobals& g = Globals();
    TSetupInfoFile& info = g.SetupInfo;
    const std::string missing = "Error: Registry Key Not Found. Please Install Software";
    // A configured registry value takes precedence over the folder in the setup information. If
    // its key exists, the value read replaces InstallDir even when it is empty, and an empty one
    // ends the program. If the key does not exist, the folder from the setup information is used,
    // provided there is one.
    if (!info.InstallDirRegValue.empty()) {
        const std::u16string key = platform::Cp1252ToUtf16(RegRootName(info.InstallDirRegRoot) + "\\" +
                                                            info.InstallDirRegKey);
        if (SetupStore().KeyExists(key)) {
            info.InstallDir = StoreString(key, info.InstallDirRegValue);
            if (info.InstallDir.empty()) {
                Message("Error", missing);
                return false;
            }
            MeasureFreeSpace();
            return true;
        }
        if (info.InstallDir.empty()) {
            Message("Error", missing);
            return false;
        }
        return true;
    }
    if (info.InstallDir.empty()) {
        Message("Error", missing);
        return false;
    }
    MeasureFreeSpace();
    return true;
}

void LoadLanguages(TSetupHost* host) {
    TSetupGlobals& g = Globals();
    std::vector<std::vector<uint16_t>> languages;
    g.Payload.ForEachInGroup(0, [&](int32_t i) {
        const std::string name = g.Payload.Entries()[i].Name;
        std::vector<uint8_t> content;
        g.Payload.DecompressEntry(i, content);
        // The prefix has nine characters, hence substr(0, 9); a shorter name yields a shorter
        // string and simply fails to match. The comparison ignores case.
        if (PakUpperCase(name.substr(0, 9)) != "LANGUAGE-")
            return;
        std::vector<uint16_t> ids;
        if (host && host->LoadLanguage(name, content, ids))
            languages.push_back(ids);
        else
            DebugLine("language " + name + " is not loaded (no language reader in this build)");
    });
    // The index counts only the languages that the host loaded, in payload order, not all the
    // language entries in the payload.
    if (!languages.empty())
        DebugLine("current language: " + std::to_string(ChooseLanguage(languages, g.SystemLangId)));
}

// In place of the wizard: run the script below the prefix, or show what the
// uninstall list holds.
void RunUnattended() {
    TSetupGlobals& g = Globals();
    TSetupInfoFile& info = g.SetupInfo;
    TUninstallList& list = UninstallList();
    const auto counts = [&] {
        return std::to_string(list.Files().size()) + " files, " + std::to_string(list.Registry().size()) +
               " registry entries, " + std::to_string(list.Folders().size()) + " folders";
    };
    // Uninstall mode only reports what the loaded list holds; nothing is removed here.
    if (info.UninstallMode == 1) {
        DebugLine("uninstall list of " + InstallLogPath(LocalSetupPath(info.InstallDir), info.LogPrefix) + ": " +
                  counts());
        return;
    }
    // Expanded before the thread starts, so the script, the log and the uninstall list all work
    // with the final folder, ending in a slash.
    info.InstallDir = AddTrailingSlash(ExpandMacros(info.InstallDir));
    DebugLine("installing to " + info.InstallDir + " (" + g.SpaceRequiredText + " required)");
    list.AddDirectory(info.InstallDir);
    {
        // The inner block destroys the thread, and so waits for its body to end, before the flags
        // and list counts are read below.
        TSetupThread thread;
        thread.RunAndWait();
    }
    DebugLine(std::string(g.StopFlag ? "the script stopped on line " + std::to_string(g.ProgramCounter.load())
                                     : "the script ran to its end") +
              "; uninstall list: " + counts());
}

int SetupSteps(const TSetupOptions& options) {
    TSetupGlobals& g = Globals();
    TSetupHost* host = options.Host;
    SetDotDecimalSeparator();
    g.SystemLangId = platform::SystemLangId();
    // These overrides must be in place before ProgramFilesFolder and ProgramsFolder are called
    // further down. A prefix of "/tmp/t" puts the menu entries in "/tmp/t/applications/".
    if (options.Unattended && !options.Prefix.empty()) {
        const std::string prefix = AddTrailingSlash(options.Prefix);
        g.RootFolder = prefix;
        g.ProgramFilesOverride = prefix;
        g.ProgramsOverride = prefix + "applications/";
    }
    // The command-line folder wins over the stored setting. It is set before FirstCDDrive is asked
    // below.
    g.DiscFolder = options.DiscFolder.empty() ? ConfiguredDiscFolder() : options.DiscFolder;
    if (host) {
        host->VerifyShow();
        host->VerifyStatus("Loading Header", 0, 100);
    }

    // Step 5: argument 1 names the payload when it is an existing file.
    std::string archive = options.ProgramFile;
    std::error_code ec;
    // The error_code overload makes an unreadable or missing path count as "not a file" instead of
    // throwing, and the program's own file is then opened.
    if (!options.Args.empty() && std::filesystem::is_regular_file(options.Args[0], ec)) {
        archive = options.Args[0];
        g.ExternalArchive = true;
    }
    g.Payload.OpenPayload(archive, false, false);
    if (!g.Payload.HasMagic() || g.Payload.DirectoryDamaged()) {
        if (host)
            host->VerifyClose();
        Message("Error", "Invalid Setup Header. No Contents or Corrupted Contents.");
        return 1;
    }
    if (!VerifyPayload(host))
        return 1;

    g.CDDrive = FirstCDDrive();
    g.SpaceRequiredText = SizeToText(g.SpaceRequired);

    std::vector<uint8_t> block;
    // The short circuit keeps LoadFromBuffer from running on a block that was not found. The same
    // buffer is used again for CompiledLines.
    if (!g.Payload.FindEntry("SetupInfo", 0, block) ||
        !g.SetupInfo.LoadFromBuffer(block.data(), static_cast<uint32_t>(block.size()))) {
        Message("Verification Error", "Error: Setup Information Missing. Setup is corrupt");
        return 1;
    }
    TSetupInfoFile& info = g.SetupInfo;
    if (info.UninstallMode == 1) {
        const std::string folder = LocalSetupPath(info.InstallDir);
        if (UninstallList().LoadFromFile(folder, info.LogPrefix) != TLogLoad::Loaded) {
            Message("Setup Error", "Error: install log is missing");
            return 1;
        }
    } else {
        std::string why;
        // The reason is filled in by the loader alone, so it stays empty when the entry itself is
        // missing and no debug line is written.
        if (!g.Payload.FindEntry("CompiledLines", 0, block) ||
            !g.CompiledLines.LoadFromBuffer(block.data(), static_cast<uint32_t>(block.size()), &why)) {
            if (!why.empty())
                DebugLine("CompiledLines: " + why);
            Message("Verification Error", "Error: Compiled Lines Missing. Setup is corrupt");
            return 1;
        }
        // The order is fixed: BuildGroupKinds looks up command classes by number and so needs them
        // registered, and ComputeSpaceRequired needs the finished table.
        RegisterCommands();
        g.GroupKinds = BuildGroupKinds();
        g.SpaceRequired = ComputeSpaceRequired(g.GroupKinds);
        g.SpaceRequiredText = SizeToText(g.SpaceRequired);
    }
    g.ProgramFilesDir = ProgramFilesFolder();
    g.StartMenuProgramsDir = ProgramsFolder();

    // The name check applies only when the payload comes from the program's own file; with an
    // external archive the program may have any name.
    if (!g.ExternalArchive && info.UninstallMode == 0) {
        const std::string own = FileNamePart(options.ProgramFile);
        const std::string expected = Lower(FileNamePart(info.SetupExeName));
        if (!SetupNameMatches(Lower(own), expected)) {
            Message("Error", "Error: Setup`s filename has been renamed\r\rExpected: \r" + expected +
                                 "\r\rFound: \r" + own);
            return 1;
        }
    }
    LoadLanguages(host);
    if (info.UninstallMode == 0 && !FindInstallFolder())
        return 1;

    // A host runs its wizard, in a window or unattended by its own choice.
    if (host)
        host->RunWizard();
    else
        RunUnattended();
    return 0;
}

} // namespace

// Empty text returns false, so "()" counts as a copy marker as well.
bool IsNotCopyNumber(const std::string& text) {
    for (char c : text)
        if (c < '1' || c > '9')
            return true;
    return false;
}

// Round pairs go first, then square ones: "setup(2)[3].exe" becomes "setup[3].exe" and then
// "setup.exe".
std::string StripCopyMarker(const std::string& name) { return StripPairs(StripPairs(name, '(', ')'), '[', ']'); }

// Only the program's name is stripped, so the expected name must not contain a marker of its own.
bool SetupNameMatches(const std::string& programName, const std::string& expected) {
    return StripCopyMarker(programName) == expected;
}

// The index into the table is the payload's group number, so the entries must follow the order of
// the script lines, whatever jumps the script makes. A files command followed by an update command
// gives {false, false, true}.
std::vector<bool> BuildGroupKinds() {
    std::vector<bool> kinds{false};
    for (const TCompLine& line : Globals().CompiledLines.Lines) {
        if (line.Command <= 0)
            continue;
        const TCommandClass* c = CommandList().ByNumber(line.Command);
        // A number without a registered class counts as kGroupNone and adds no entry.
        const uint8_t kind = c ? c->GroupKind() : uint8_t{kGroupNone};
        if (kind == kGroupFiles)
            kinds.push_back(false);
        else if (kind == kGroupUpdate)
            kinds.push_back(true);
    }
    return kinds;
}

int64_t ComputeSpaceRequired(const std::vector<bool>& kinds) {
    int64_t total = 0;
    for (const TPakFile& e : Globals().Payload.Entries()) {
        // Group 0 is not counted. The upper bound keeps kinds[e.Group] inside the table when the
        // payload has more groups than the script has group commands.
        if (e.Group == 0 || e.Group >= kinds.size())
            continue;
        // Update groups count their stored size, falling back to the full size when it is 0. With
        // Size 1000 and StoredSize 400, an entry adds 400 in an update group and 1000 in a files
        // group.
        total += kinds[e.Group] && e.StoredSize != 0 ? e.StoredSize : e.Size;
    }
    return total;
}

// The result 0 can mean a match at the first language, no match or an empty list; the caller
// cannot tell them apart.
int32_t ChooseLanguage(const std::vector<std::vector<uint16_t>>& languages, uint16_t langId) {
    for (size_t i = 0; i < languages.size(); ++i)
        for (uint16_t id : languages[i])
            if (id == langId)
                return static_cast<int32_t>(i);
    return 0;
}

int SetupMain(const TSetupOptions& options) {
    int code = 1;
    try {
        code = SetupSteps(options);
    } catch (const std::exception& e) {
        ReportSetupError("", e.what());
        code = 1;
    }
    // Reached after a normal return and after a caught exception alike, so the early returns in
    // SetupSteps need not close the payload.
    Globals().Payload.ClosePayload();
    return code;
}

} // namespace korv::setup
