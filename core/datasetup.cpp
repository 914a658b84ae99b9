/*
 * Brings the program from its arguments and korv.ini to a state where data files, language and
 * texts can be used. DataSetup drives it: it opens the paks one after another, hands them to the
 * file lookup as search lists, then reads the mod's lists, the language and the texts through that
 * lookup. The results stay in globals, so each step relies on those before it: no list or language
 * can be found until InstallSources has run, and no text until the language is chosen.
 * DataSetupShutdown undoes this in the reverse direction. Folder deletion and number formatting
 * helpers close the unit.
 */
#include "core/datasetup.h"

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "core/cp1252.h"
#include "core/crc32.h"
#include "core/decimal.h"
#include "core/game_ini_check.h"
#include "core/inifile.h"
#include "core/lang.h"
#include "core/log.h"
#include "core/pak.h"
#include "core/pakdevbuild.h"
#include "core/paklink.h"
#include "core/pakpath.h"
#include "core/regtree.h"
#include "core/widestr.h"
#include "platform/codepage.h"

namespace korv {

std::unique_ptr<TPak> FacePak;
std::unique_ptr<TPak> GamePak;
std::unique_ptr<TPak> ModPak;
bool ModActive = false;
std::string ModName;
uint32_t ModPakCRC = 0;
bool ModIsOfficial = false;
TModList AllowList;
TModList DisallowList;
TModList AllowListCB;
TModList DisallowListCB;
std::string UserProfilesFolder;
std::string VideoFolder;
// A lone backslash stands for English, so the suffix can be put straight after a folder's name to
// give either "Videos\" or "Videos.GER\".
std::string LangFolderSuffix = "\\";
std::string LangFolderSuffix2 = "\\";
bool IsJapanese = false;

std::string IniLanguage;
bool ForceFullDraw = false;
bool NoVSync = true;
bool EnableFPSCounter = false;
bool DisableMaster = false;
bool DisableClanbase = false;
// The online services are off until korv.ini names their addresses: an empty
// address makes no connection (the ladder "/cb_inbound.php", the master
// server "/index.php", the chat an IRC host).
const char* const kDefaultClanbaseURL = "";
const char* const kDefaultMasterServerURL = "";
const char* const kDefaultIRCHostName = "";
std::string ClanbaseURL = kDefaultClanbaseURL;
std::string MasterServerURL = kDefaultMasterServerURL;
std::string IRCChannelName = "#korvath";
std::string IRCHostName = kDefaultIRCHostName;
// The same numbers stand as fallbacks in ReadIniSettingsFrom; a change to one place needs the
// other.
int32_t WebConnectTimeoutMs = 5000;
int32_t WebTimeoutMs = 15000;
int32_t IRCIdentPort = 0;

// These start values match the fallbacks in ReadModIni, so a program without a mod sees what an
// ini file without these keys would give.
std::string ModVersionText = "1";
double ModVersion = 1.0;
std::string ModTitle = "Unknown Name";
std::string ModVideo;
std::string ModMusic;
int32_t ModVersionAlign = 0;
int32_t CreditsDark1 = 0;
int32_t CreditsDark2 = 0;
int32_t CreditsChange1 = 0;
int32_t CreditsChange2 = 0;
std::string ModRequiredVersion = "1.09";

TDataSetupHooks DataSetupHooks;
std::function<void(const std::string&)> MessageHook;

namespace {

namespace fs = std::filesystem;

// Set at the start of DataSetup, not at its end: a set-up that raised or returned an exit code is
// not repeated until DataSetupShutdown clears this.
bool g_done = false;
// Each source refers to its pak without owning it, and the lookup gets plain pointers to the
// sources. A pak must therefore outlive its source, and a source its place in the search lists.
std::unique_ptr<TPakDataSource> g_gameSource;
std::unique_ptr<TPakDataSource> g_faceSource;
std::unique_ptr<TPakDataSource> g_modSource;

// A mod name or language code from outside input must be one plain name.
bool IsPlainName(const std::string& name) {
    // "." and ".." hold no separator, so the character test below would let them through, yet as
    // folder names they lead out of "mods".
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    return true;
}

// Accepts one to eight ASCII letters or digits in either case. The code goes into folder names, so
// separators, dots and "#" are refused.
bool IsLanguageCode(const std::string& code) {
    if (code.empty() || code.size() > 8) return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::string ModFolder() { return GameFolder() + "mods/" + ModName + "/"; }

// Builds both search lists from the sources that exist at this moment. It must run again after a
// source is created or ModActive changes, or the lookup keeps the old lists. The mod comes first
// in both, which is what lets its files hide those of the game and face paks.
void InstallSources() {
    std::vector<TDataSource*> data, face;
    if (ModActive && g_modSource) {
        data.push_back(g_modSource.get());
        face.push_back(g_modSource.get());
    }
    if (g_gameSource) data.push_back(g_gameSource.get());
    if (g_faceSource) face.push_back(g_faceSource.get());
    SetDataSources(std::move(data), std::move(face));
}

// The line goes to the log even when the caller passed no report.
void Note(TDataSetupReport* report, const std::string& line) {
    DebugLog(1, "DataSetup: " + line);
    if (report) report->lines.push_back(line);
}

std::string Hex8(uint32_t v) {
    // Eight digits and the closing zero byte: 0x1A2B becomes "00001A2B".
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

std::string ListText(const TModList& list) {
    return list ? std::to_string(list->size()) + " lines" : std::string("none");
}

} // namespace

// ---- Settings ----

void ReadIniSettingsFrom(const std::string& path) { ReadIniSettingsFrom(SharedIniFile(path), path); }

void ReadIniSettingsFrom(const TIniFile& ini, const std::string& path) {
    if (ini.TooLarge()) {
        // The shift turns bytes into whole megabytes for the message.
        const std::string text = path + " is larger than " + std::to_string(TIniFile::kMaxSize >> 20) +
                                 " MB and is not a settings file; its settings are ignored";
        DebugLog(16, text, true);
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    IniLanguage = ini.ReadString("Main", "Language", "");
    // A refused code is cleared and not kept, so DetectLanguage goes by the texts it finds, as if
    // the key were absent.
    if (!IniLanguage.empty() && !IsLanguageCode(IniLanguage)) {
        DebugLog(16, "korv.ini: the language \"" + IniLanguage + "\" is not a language code; ignored");
        IniLanguage.clear();
    }
    ForceFullDraw = ini.ReadBool("Main", "ForceFullDraw", false);
    // The ini key is the opposite of the variable: a missing EnableVSync reads as false and gives
    // NoVSync = true.
    NoVSync = !ini.ReadBool("Main", "EnableVSync", false);
    EnableFPSCounter = ini.ReadBool("Main", "EnableFPSCounter", false);
    DisableMaster = ini.ReadBool("Main", "DisableMaster", false);
    DisableClanbase = ini.ReadBool("Main", "DisableClanbase", false);
    ClanbaseURL = ini.ReadString("Main", "ClanbaseURL", kDefaultClanbaseURL);
    MasterServerURL = ini.ReadString("Main", "MasterServerURL", kDefaultMasterServerURL);
    IRCChannelName = ini.ReadString("Main", "IRCChannelName", "#korvath");
    IRCHostName = ini.ReadString("Main", "IRCHostName", kDefaultIRCHostName);
    // A web request never waits without limit: a time-out of 0 or less keeps
    // the default.
    WebConnectTimeoutMs = ini.ReadInteger("Main", "WebConnectTimeout", 5000);
    WebTimeoutMs = ini.ReadInteger("Main", "WebTimeout", 15000);
    if (WebConnectTimeoutMs <= 0) WebConnectTimeoutMs = 5000;
    if (WebTimeoutMs <= 0) WebTimeoutMs = 15000;
    IRCIdentPort = ini.ReadInteger("Main", "IRCIdentPort", 0);
}

void ReadIniSettings() { ReadIniSettingsFrom(GameFolder() + "korv.ini"); }

void ReadModIni(const std::string& path) {
    const TIniFile ini(path);
    ModVersionText = ini.ReadString("Main", "Mod_Ver", "1");
    // Only the copy is changed: "1,5" is parsed as 1.5 while ModVersionText keeps the comma for
    // display.
    std::string dotted = ModVersionText;
    for (auto& c : dotted)
        if (c == ',') c = '.';
    try {
        ModVersion = static_cast<double>(StrToFloatDot(dotted));
    } catch (const Error&) {
        DebugLog(16, "Mod ini " + path + ": Mod_Ver \"" + ModVersionText + "\" is not a number; taken as 1");
        // Only the number falls back to 1; ModVersionText still holds the text as written.
        ModVersion = 1.0;
    }
    ModTitle = ini.ReadString("Main", "Mod", "Unknown Name");
    ModVideo = ini.ReadString("Main", "ModVideo", "");
    ModMusic = ini.ReadString("Main", "Mod_Music", "");
    ModVersionAlign = ini.ReadInteger("Main", "Mod_Ver_Align", 0);
    CreditsDark1 = ini.ReadInteger("Main", "CreditsDark1", 0);
    CreditsDark2 = ini.ReadInteger("Main", "CreditsDark2", 0);
    CreditsChange1 = ini.ReadInteger("Main", "CreditsChange1", 0);
    CreditsChange2 = ini.ReadInteger("Main", "CreditsChange2", 0);
    ModRequiredVersion = ini.ReadString("Main", "Req_Ver", "1.09");
}

// Looks for the word "mod" in any case and takes the argument after it as the folder name; only
// the first such word counts. With "mod" as the last argument no mod is active.
void ModFromCommandLine(const std::vector<std::string>& args) {
    ModActive = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!platform::EqualNoCaseAscii(args[i], "mod")) continue;
        if (i + 1 >= args.size()) return;
        const std::string& name = args[i + 1];
        // The name becomes a folder below "mods": it must not leave it.
        if (!IsPlainName(name)) throw Error("Invalid mod name: " + name);
        // Starting with an empty mod in place of a missing one would hide a
        // typing error: the game does not start.
        std::error_code ec;
        const std::string folder = DiskPath(GameFolder() + "mods/" + name);
        // With the error code passed, a path that cannot be examined counts as no folder and gives
        // the message below, where the other form of the call would raise a filesystem_error.
        if (!std::filesystem::is_directory(folder, ec))
            throw Error("The mod " + name + " does not exist: there is no folder " + folder);
        ModName = name;
        ReadModIni(GameFolder() + "mods/" + ModName + ".ini");
        // Set last, so a name that is refused or has no folder leaves ModActive false.
        ModActive = true;
        return;
    }
}

namespace {

// The unsigned type matters: bytes from 0x80 up, such as accented letters, would be negative in a
// signed char and fail the test against 0x20. That test also catches the zero byte before strchr,
// which would find it as the end of its own string. An empty line passes.
bool NamesAMapFolder(const std::string& line) {
    for (unsigned char c : line)
        if (c < 0x20 || c == 0x7F || std::strchr("\\/:\"<>|", c) != nullptr) return false;
    return true;
}

} // namespace

// Fills the list from the data sources or, when none has the file, from the mod's own folder on
// disk, which covers a list lying beside mod.kvp. The list ends absent, not empty, when there is
// no file, no line, or no line that passes, so callers can test it for presence alone.
void LoadModList(const std::string& fileName, TModList& list, std::vector<std::string>& problems) {
    list.reset();
    std::vector<std::string> lines;
    std::string where = fileName;
    if (DataFileExists(fileName)) {
        LoadDataStringList(lines, fileName);
        where = ResolveDataPath(fileName); // a folder mod's file by its path
    } else {
        // Without a mod there is no folder to look in. The ladder lists are loaded in that case
        // too, and then come from the data sources or not at all.
        if (ModName.empty()) return;
        const std::string path = DiskPath(GameFolder() + "mods/" + ModName + "/" + fileName);
        if (!DiskFileExists(path)) return;
        std::ifstream in(path, std::ios::binary);
        TDataBlock bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Cut by the same rules as a text file from a pak, so the line numbers in the messages are
        // counted alike.
        lines = SplitTextLines(bytes);
        where = "mods/" + ModName + "/" + fileName;
    }
    std::vector<std::string> kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (NamesAMapFolder(lines[i])) {
            kept.push_back(std::move(lines[i]));
            continue;
        }
        // Counted from 1 over all lines of the file, including those kept, so the number matches
        // what an editor shows. The line's text is still whole here, as only kept lines are moved
        // away.
        problems.push_back(where + ", line " + std::to_string(i + 1) + " \"" + ShownLineText(lines[i]) +
                                    "\" names no map folder (a damaged file); ignored");
    }
    if (!kept.empty()) list = std::move(kept);
}

// Opens the ini file anew, since ReadModIni keeps the values but not the file. It needs ModActive
// and ModName, so it comes after ModFromCommandLine.
void NoteModIniProblems(std::vector<std::string>& problems) {
    if (!ModActive || ModName.empty()) return;
    const std::string path = GameFolder() + "mods/" + ModName + ".ini";
    for (const std::string& p : ModIniProblems(TIniFile(path)))
        problems.push_back("mods/" + ModName + ".ini, " + p);
}

// Takes the first code in kLanguageCodes whose texts file the data sources hold, so with both GER
// and POL present the result is GER: LangCode "#GER" and suffix ".GER\". All values are reset
// first, which leaves English when nothing matches. The sources must be installed by then.
void DetectLanguage() {
    LangCode.clear();
    LangCode2.clear();
    LangFolderSuffix = "\\";
    LangFolderSuffix2 = "\\";
    IsJapanese = false;
    for (int i = 0; i < 8; ++i) {
        const std::string code = kLanguageCodes[i];
        if (!DataFileExists("Texts\\#" + code + "\\Texts.bin")) continue;
        LangFolderSuffix = LangFolderSuffix2 = "." + code + "\\";
        LangCode = LangCode2 = "#" + code;
        IsJapanese = i == 5;
        break;
    }
    // The code becomes part of data names: only a plain code counts.
    if (!IniLanguage.empty() && IsLanguageCode(IniLanguage)) {
        LangFolderSuffix = LangFolderSuffix2 = "." + IniLanguage + "\\";
        LangCode = LangCode2 = "#" + IniLanguage;
        IsJapanese = AsciiUpper(IniLanguage) == "JAP";
    }
}

// Changes only the chosen language; LangCode2 and LangFolderSuffix2 keep what DetectLanguage set
// and remain the fallback. It must run after DetectLanguage, which would reset its choice.
void LanguageFromCommandLine(const std::vector<std::string>& args) {
    // A switch is "#" and a code in any case (the codes are in capitals).
    auto given = [&args](const char* code) {
        for (const auto& a : args)
            if (!a.empty() && a[0] == '#' && platform::EqualNoCaseAscii(std::string_view(a).substr(1), code))
                return true;
        return false;
    };
    // There is no break, so with several switches the last in kLanguageCodes wins, not the last
    // typed: "#GER #FRA" gives GER. "#ENG" is tested afterwards and beats them all.
    for (int i = 0; i < 8; ++i) {
        const std::string code = kLanguageCodes[i];
        if (!given(kLanguageCodes[i])) continue;
        LangFolderSuffix = "." + code + "\\";
        LangCode = "#" + code;
        IsJapanese = i == 5;
    }
    if (given("ENG")) {
        LangFolderSuffix = "\\";
        LangCode.clear();
        IsJapanese = false;
    }
}

// ---- The set-up ----

std::optional<int> DataSetup(const std::vector<std::string>& args, TDataSetupReport* report) {
    if (g_done) return std::nullopt;
    g_done = true;

    ReadIniSettings();
    Note(report, "settings: " + GameFolder() + "korv.ini" +
                     (DiskFileExists(DiskPath(GameFolder() + "korv.ini")) ? "" : " (missing: defaults)") +
                     (IniLanguage.empty() ? "" : ", Language=" + IniLanguage));

    // This switch does its work before the face pak is opened and lets the set-up go on. The three
    // switches further down end it by returning their exit code, with the game pak not yet opened
    // and no sources installed.
    if (RunFacePakSwitch(args)) std::printf("\a");
    FacePak = std::make_unique<TPak>("FacePak", "", "Data3");
    g_faceSource = std::make_unique<TPakDataSource>(*FacePak);
    Note(report, "face pak: " + FacePak->PakPath() + " (" + std::to_string(FacePak->EntryCount()) + " files)");
    if (auto code = RunArchiveBuildSwitches(args)) {
        std::printf("\a");
        return code;
    }
    if (auto code = RunSoundPakSwitch(args)) {
        std::printf("\a");
        return code;
    }
    if (auto code = RunIntrosSwitch(args)) {
        std::printf("\a");
        return code;
    }

    GamePak = std::make_unique<TPak>("GamePak", "", "Data1");
    g_gameSource = std::make_unique<TPakDataSource>(*GamePak);
    // Counted before data5 is linked, so the report can tell the two apart: 1000 files before and
    // 1200 after means data5 brought 200.
    const size_t own = GamePak->EntryCount();
    AddPakFile(*GamePak, "data5", false);
    Note(report, "game pak: " + GamePak->PakPath() + " (" + std::to_string(own) + " files), data5 linked (" +
                     std::to_string(GamePak->EntryCount() - own) + " files)");
    // The sounds' archive is opened by the sound system, which does without
    // one that is missing; one that is there but damaged is refused here, as
    // every other archive is, since the speech it lacks would change the game.
    if (const std::string sounds = DiskPath(GameFolder() + "Data2.KVP"); DiskFileExists(sounds)) {
        // Opened only for the check and closed at the end of this block. The last four characters,
        // ".KVP", are cut from the path for the pak's name.
        const TPak check("SoundPakCheck", "", "|" + sounds.substr(0, sounds.size() - 4));
        Note(report, "sound pak: " + check.PakPath() + " (" + std::to_string(check.EntryCount()) + " files)");
    }

    ModFromCommandLine(args);
    std::vector<std::string> unreported;
    // Without a report the problems go to a local list that is dropped, so the loading code needs
    // no null test.
    std::vector<std::string>& problems = report ? report->fileProblems : unreported;
    ModPakCRC = 0;
    if (ModActive) {
        const std::string kvp = DiskPath(ModFolder() + "mod.kvp");
        if (DiskFileExists(kvp)) {
            uint32_t crc = 0;
            // A file whose checksum cannot be computed leaves ModPakCRC at 0, the same value as a
            // mod without mod.kvp.
            if (FileCRC32(kvp, crc)) ModPakCRC = crc;
            ModPak = std::make_unique<TPak>("GamePak", "", "|" + kvp.substr(0, kvp.size() - 4));
            VerifyCompressedMembers(*ModPak);
        } else {
            // Without mod.kvp the mod's loose folder is given to the pak in place of an archive,
            // so the later steps treat both kinds of mod alike.
            ModPak = std::make_unique<TPak>("GamePak", DiskPath(ModFolder()), "");
        }
        g_modSource = std::make_unique<TPakDataSource>(*ModPak);
        // Must follow the creation of the mod's source and precede the lists, which are looked up
        // through the sources.
        InstallSources();
        NoteModIniProblems(problems);
        LoadModList("allowlist.txt", AllowList, problems);
        LoadModList("disallowlist.txt", DisallowList, problems);
        ModIsOfficial = ModPak->Official();
        CurrentModName = ModName;
        CurrentModFolder = ModName;
        CurrentModVersion = ModVersionText;
        Note(report, "mod: " + ModName + " \"" + ModTitle + "\" version " + ModVersionText + " from " +
                         (ModPak->HasPakFile() ? ModPak->PakPath() : ModPak->SourceFolder()) +
                         (ModIsOfficial ? " (official)" : "") +
                         (ModPakCRC ? ", CRC-32 " + Hex8(ModPakCRC) : std::string()) + "; allow list " + ListText(AllowList) +
                         ", disallow list " + ListText(DisallowList));
    } else {
        InstallSources();
    }
    LoadModList("allowlist_CB.txt", AllowListCB, problems);
    LoadModList("disallowlist_CB.txt", DisallowListCB, problems);
    Note(report, "ladder lists: allow " + ListText(AllowListCB) + ", disallow " + ListText(DisallowListCB));

    // The order is fixed: detection needs the sources, the switches override detection, and the
    // texts are loaded for the language that results.
    DetectLanguage();
    LanguageFromCommandLine(args);
    try {
        LoadTextsBin();
    } catch (const Error& e) {
        // Keeps the text but changes the type, so the caller can tell a failure of the texts from
        // any other Error of the set-up.
        throw TextsFileError(e.text());
    }
    SideWord1 = TextById(996);
    SideWord2 = TextById(997);
    Note(report, "language: " + (LangCode.empty() ? std::string("English") : LangCode) +
                     (LangCode2.empty() || LangCode2 == LangCode ? "" : " (detected " + LangCode2 + ")") + "; " +
                     std::to_string(TextCount()) + " texts from " + LocalizeDataName("Texts\\texts.bin") +
                     "; text 429: \"" + platform::Utf16ToUtf8(TextById(429)) + "\"");

    if (!GameRegTree) InitGameRegTree();
    if (DataSetupHooks.GetModKeyPrefix && DataSetupHooks.SetCurrentProfile) {
        // Text 419 is passed to this read, so the texts must be loaded before the profile is
        // chosen.
        const std::u16string name =
            GameRegTree->ReadWideString(DataSetupHooks.GetModKeyPrefix() + u"profile", TextById(419));
        DataSetupHooks.SetCurrentProfile(name);
        Note(report, "profile: " + platform::Utf16ToCp1252(name));
    } else {
        Note(report, "profile: not made current (no profile code in this build)");
    }

    // The hooks run in the order of this table. It refers to the hooks themselves without copying
    // them.
    struct Step {
        const std::function<void()>& hook;
        const char* what;
    } steps[] = {{DataSetupHooks.LoadGameFonts, "fonts"},
                 {DataSetupHooks.InitDialogAnswerLists, "dialog answer lists"},
                 {DataSetupHooks.InitInterfaceSettings, "interface settings"},
                 {DataSetupHooks.CreateSoundSystem, "sound system"}};
    std::string skipped;
    for (const auto& s : steps) {
        // A hook that is not installed only adds its name to the report line, for example "fonts,
        // sound system".
        if (s.hook) s.hook();
        else skipped += std::string(skipped.empty() ? "" : ", ") + s.what;
    }
    if (!skipped.empty()) Note(report, "not in this build: " + skipped);

    CreateRegTree(EditorRegTree, u"Editor");
    UserProfilesFolder = GameFolder() + "UserProfiles\\";
    // Built from the final suffix, so it comes after both language steps; a later change of
    // LangFolderSuffix does not reach it.
    VideoFolder = "Videos" + LangFolderSuffix;
    return std::nullopt;
}

// Takes things down from the users to the used: first the lookup forgets the sources, then the
// sources go, then the paks they refer to. Another order would leave pointers or references to
// destroyed objects. The korv.ini settings and VideoFolder are not reset; the next complete set-up
// writes them again.
void DataSetupShutdown() {
    SetDataSources({}, {});
    g_modSource.reset();
    g_gameSource.reset();
    g_faceSource.reset();
    ModPak.reset();
    GamePak.reset();
    FacePak.reset();
    ModActive = false;
    ModName.clear();
    CurrentModName.clear();
    CurrentModFolder.clear();
    CurrentModVersion.clear();
    ModPakCRC = 0;
    ModIsOfficial = false;
    AllowList.reset();
    DisallowList.reset();
    AllowListCB.reset();
    DisallowListCB.reset();
    LangCode.clear();
    LangCode2.clear();
    LangFolderSuffix = LangFolderSuffix2 = "\\";
    IsJapanese = false;
    ClearTexts();
    SideWord1.clear();
    SideWord2.clear();
    g_done = false;
}

// ---- Utilities ----

void DeleteFilesInDir(const std::string& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(DiskPath(folder), ec))
        if (e.is_regular_file(ec) || e.is_symlink(ec)) fs::remove(e.path(), ec);
}

// Works from the bottom up, since the last call removes a folder only when it is empty: subfolders
// first, then files and links, then the folder. If something could not be deleted, its folder and
// those above it stay, and no error is reported.
void DeleteDirTree(const std::string& folder) {
    std::error_code ec;
    const std::string path = DiskPath(folder);
    // Subfolders are removed without following links out of the tree.
    for (const auto& e : fs::directory_iterator(path, ec))
        if (e.is_directory(ec) && !e.is_symlink(ec)) DeleteDirTree(e.path().string());
    DeleteFilesInDir(path);
    fs::remove(path, ec);
}

void CallMessageHook(const std::string& text) {
    if (MessageHook) MessageHook(text);
}

// At most two dots are set, counted from the right: 1234567 becomes "1234.567" and then
// "1.234.567", while 1234567890 ends as "1234.567.890". The minus sign is left out of the length,
// so -123 does not become "-.123".
std::string GroupedNumber(int64_t value, bool onlyWhenLong) {
    std::string s = std::to_string(value);
    const size_t sign = s[0] == '-' ? 1 : 0;
    if (s.size() - sign > 3) s.insert(s.size() - 3, ".");
    // The length now includes the first dot: seven characters are "123.456", which needs no second
    // one.
    if (s.size() - sign > 7 && (!onlyWhenLong || s.size() + 1 > 8)) s.insert(s.size() - 7, ".");
    return s;
}

std::string MemoryStatus() {
    const struct mallinfo2 m = mallinfo2();
    // Blocks that malloc maps separately are not part of the arena, so they are added to both sums
    // and cancel out in the difference. What remains is the arena's free space as a negative
    // number.
    const int64_t allocated = static_cast<int64_t>(m.uordblks + m.hblkhd);
    const int64_t committed = static_cast<int64_t>(m.arena + m.hblkhd);
    return "TotAlloc: " + GroupedNumber(allocated, false) + "  HeapSize: " + GroupedNumber(committed, false) +
           " (TA-HS= " + GroupedNumber(allocated - committed, true) + ")";
}

} // namespace korv
