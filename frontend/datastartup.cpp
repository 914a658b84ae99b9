#include "frontend/datastartup.h"

#include <cstdio>
#include <cstdlib>

#include "core/cp1252.h"
#include "core/datasetup.h"
#include "core/file_problems.h"
#include "core/modlist_check.h"
#include "core/game_ini_check.h"
#include "core/inifile.h"
#include "core/lang.h"
#include "core/log.h"
#include "core/pak.h"
#include "core/paklink.h"
#include "core/pakpath.h"
#include "core/paksettings.h"
#include "frontend/command_line.h"
#include "gameui/screen_ui_entries.h"
#include "graphics/game_fonts.h"
#include "platform/msgbox.h"
#include "platform/codepage.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// A folder setting: an absolute folder as it stands, a relative one below
// the game folder.
std::string SettingFolder(const std::string& folder) {
    if (folder.empty() || folder[0] == '/') return folder;
    return GameFolder() + folder;
}

} // namespace

void ReadPakSettings(const std::string& iniPath) { ReadPakSettings(SharedIniFile(iniPath)); }

void ReadPakSettings(const TIniFile& ini) {
    SetPakDeveloperRoot(SettingFolder(ini.ReadString("Main", "DeveloperRoot", "")));
    std::vector<std::string> folders;
    const std::string list = ini.ReadString("Main", "DiscFolders", "");
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(start, end - start);
        if (!item.empty()) folders.push_back(SettingFolder(item));
        start = end + 1;
    }
    SetPakMountFolders(std::move(folders));
}

void PromptMissingPak(const std::string& name) {
    DebugLog(1, "Missing data archive: " + name);
    // Cancel is the default, so that a run without anyone to answer ends
    // instead of searching for the archive again and again.
    // The data set-up links "data5" before the language texts are loaded;
    // until then the prompt names the archive in its own words.
    std::string text = platform::Utf16ToCp1252(TextById(492));
    if (text.empty())
        text = "The data archive " + name + ".KVP was not found.\nInsert the disc that holds it, or press Cancel to quit.";
    const auto answer = platform::ShowMessageBox("Information", text, platform::TMsgButtons::OkCancel,
                                                 platform::TMsgKind::Information, platform::TMsgAnswer::Cancel);
    if (answer != platform::TMsgAnswer::Ok) {
        FlushDebugLogs();
        std::exit(1);
    }
}

std::optional<int> RunDataStartup(const std::vector<std::string>& args) {
    PakUnitStart();
    ReadPakSettings(DiskPath(GameFolder() + "korv.ini"));
    PakNotFoundHook = PromptMissingPak;
    // The libraries above the core that have landed take their part.
    DataSetupHooks.GetModKeyPrefix = GetModKeyPrefix;
    DataSetupHooks.SetCurrentProfile = SetCurrentProfile;
    DataSetupHooks.LoadGameFonts = LoadGameFonts;
    // The unit's finalisation: the paks close before the pak unit's own
    // globals go away at exit.
    std::atexit([] { DataSetupShutdown(); });
    TDataSetupReport report;
    std::optional<int> code;
    try {
        code = DataSetup(args, &report);
    } catch (const TextsFileError& e) {
        FatalTextError(e.text());
    } catch (const Error& e) {
        FatalExitBox(e.text());
    }
    if (code) return code;
    // Each line of korv.ini that cannot be used is named once; its setting
    // keeps its default. And so is each of the mod's ini file and of the
    // allow and disallow lists; the window shows them all at the main menu.
    std::vector<std::string> problems;
    for (const std::string& problem : GameIniProblems(SharedIniFile(GameFolder() + "korv.ini")))
        problems.push_back("korv.ini, " + problem);
    ReportFileProblems(problems);
    ReportFileProblems(report.fileProblems);
    ReportFileProblems(ModListMapProblems());
    ReportFileProblems(gameui::MissingGameScreenUIEntries());
    std::printf("KorvFull: data set-up done (game folder %s).\n", GameFolder().c_str());
    for (const auto& line : report.lines) std::printf("  %s\n", line.c_str());
    std::printf("  %s\n", DescribeGameFonts().c_str());

    // The language and texts switches as the one pass over the command line
    // read them (an argument of another switch is none of them).
    if (!StartupSettings.ForcedLanguage.empty()) {
        // "FORCEINSTLANG" and a code: the installation's language replaces
        // the one found in the data.
        IniLanguage = StartupSettings.ForcedLanguage;
        DetectLanguage();
        LanguageFromCommandLine(args);
        try {
            LoadTextsBin();
        } catch (const Error& e) {
            FatalTextError(e.text());
        }
        SideWord1 = TextById(996);
        SideWord2 = TextById(997);
        if (DataSetupHooks.LoadGameFonts) DataSetupHooks.LoadGameFonts();
        std::printf("  language forced: %s\n", LangCode.empty() ? "English" : LangCode.c_str());
    }
    if (StartupSettings.TextsToTxt) std::printf("  texts written to %s\n", DumpTextsToFile().c_str());
    return std::nullopt;
}

} // namespace korv
