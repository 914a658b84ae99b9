/*
 * Collects what is known at the moment of an error, formats it as text and stores it in a newly
 * numbered file. WriteErrorReport drives the whole path: it copies the registered hook and
 * arguments, fills the state, gathers the machine facts, builds the text, then creates and writes
 * the file. The hook and the arguments have to be set beforehand to show up in a report. One mutex
 * guards these two settings, a second one the file work. BuildErrorReport works on its parameters
 * alone, so it can be called without touching the disk.
 */
#include "core/errorreport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include "core/cp1252.h"
#include "core/decimal.h"
#include "core/osinfo.h"
#include "core/widestr.h"
#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

// posix_spawnp needs the environment handed over, and POSIX leaves this declaration to the
// program.
extern char** environ;

namespace korv {
namespace {

// Guards g_hook and g_args, which may be set on one thread while another writes a report.
std::mutex g_stateLock;
TErrorReportStateHook g_hook = nullptr;
std::vector<std::string> g_args;
std::mutex g_writeLock; // one report at a time

// Indexed like TErrorReportState::workerErrors; the order of both must stay the same.
constexpr const char* kSlotNames[6] = {"WndProc", "Mouse thread", "Sound thread", "Music thread",
                                       "Master Server thread", "Multiplayer"};
// Indexed by gameState, which BuildErrorReport checks against the 8 entries first.
constexpr const char* kGameStates[8] = {"Undef", "ChatRoom", "PeopleRoom", "Load",
                                        "Game", "NotConnected", "FindServer", "MasterWait"};
constexpr const char* kCampaigns[5] = {"Mp", "Am", "Ar", "Ru", "Ap"};
constexpr const char* kObtainError = "Error Obtaining Information";

// Builds up the report text line by line, with CR LF after each line.
class Report {
public:
    void Heading(const std::string& title) {
        text_ += title + "\r\n" + std::string(title.size(), '-') + "\r\n";
    }
    void Line(const std::string& name, const std::string& value) {
        char pad[64];
        // Names are padded to 22 columns and not cut there: "camp_names[mission_campaign]" has 28
        // characters and pushes its colon to the right. The buffer holds 63 characters of a name.
        std::snprintf(pad, sizeof pad, "%-22s", name.c_str());
        text_ += pad;
        text_ += " : " + value + "\r\n";
    }
    // A bare string literal as value would pick this overload, since a pointer converts to bool
    // before it converts to std::string. Callers therefore wrap literals in std::string.
    void Line(const std::string& name, bool value) { Line(name, std::string(value ? "True" : "False")); }
    void Line(const std::string& name, int32_t value) { Line(name, std::to_string(value)); }
    void Empty() { text_ += "\r\n"; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Does nothing in a headless run or when neither an X11 nor a Wayland display is named in the
// environment.
void OpenOnDesktop(const std::string& file) {
    if (platform::Headless()) return;
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if (!(d && *d) && !(w && *w)) return;
    // No shell: the file name is handed over as one argument.
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid;
    ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ); // not waited for

}

} // namespace

void FillCoreReportState(TErrorReportState& state) {
    state.appTitle = AppTitle;
    state.modName = CurrentModName;
    state.modDir = CurrentModFolder;
    state.modVersionText = CurrentModVersion;
    // The loose reading turns letters into codes, so version "1.2b" is reported as 1.5098 and an
    // empty one as 0.0.
    state.modVersionNumber = FloatToStrDot(StrToFloatLoose(CurrentModVersion));
    state.modCBMode = ModCBMode;
}

void SetErrorReportStateHook(TErrorReportStateHook hook) {
    std::lock_guard<std::mutex> l(g_stateLock);
    g_hook = hook;
}

void SetErrorReportArguments(const std::vector<std::string>& args) {
    std::lock_guard<std::mutex> l(g_stateLock);
    g_args = args;
}

TMachineFacts GatherMachineFacts() {
    TMachineFacts m;
    m.productLine = TOSInfo::SystemName();
    const std::string edition = TOSInfo::Edition();
    if (!edition.empty()) m.productLine += " " + edition;
    m.majorVersion = TOSInfo::MajorVersion();
    m.minorVersion = TOSInfo::MinorVersion();
    m.buildNumber = TOSInfo::BuildNumber();
    m.servicePack = TOSInfo::ServicePack();
    m.servicePackMajor = TOSInfo::ServicePackMajor();
    m.servicePackMinor = TOSInfo::ServicePackMinor();
    m.physicalMemory = PhysicalMemoryBytes();
    const TCpuFacts cpu = ReadCpuFacts();
    m.cpuOk = cpu.ok;
    m.cpuName = cpu.name;
    m.cpuClock = cpu.clockMhz;
    // The rated speed is derived from the facts just read, so it stays 0 when reading them failed.
    m.cpuRated = cpu.ok ? RatedCpuSpeed(cpu) : 0;
    m.measuredSpeed = MeasureCpuSpeed();
    return m;
}

std::string ErrorReportParams(const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string a = AsciiUpper(args[i]);
        if (!out.empty()) out += ' ';
        if (a == "/J") {
            out += "/j X X.X.X.X";
            i += 2;
        } else {
            out += a;
        }
    }
    return out;
}

void ErrorSource(const TErrorReportState& state, const std::string& errorText, std::string& type, std::string& text) {
    type = "Unknown";
    text = errorText;
    // There is no break, so the highest filled slot wins: with slots 1 and 4 filled the type is
    // "Master Server thread". errorText is then replaced and does not appear in the result.
    for (int i = 0; i < 6; ++i) {
        if (!state.workerErrors[i].empty()) {
            type = kSlotNames[i];
            text = state.workerErrors[i];
        }
    }
}

std::string BuildErrorReport(const std::string& errorText, const TErrorReportState& s,
                             const std::vector<std::string>& args, const TMachineFacts& m) {
    Report r;
    r.Heading("General Info");
    r.Line("Application", s.appTitle);
    r.Line("Version", std::string("1.10b"));
    r.Empty();
    r.Line("ModName", s.modName);
    r.Line("ModDir", s.modDir);
    r.Line("ModVer", s.modVersionText + " (" + s.modVersionNumber + ")");
    std::string type, text;
    ErrorSource(s, errorText, type, text);
    r.Empty();
    r.Line("ErrorType", type);
    r.Line("ErrorText", text);
    r.Empty();
    r.Line("Params", ErrorReportParams(args));
    // Counts the arguments as given, so the two hidden behind "/J" are included.
    r.Line("ParamCount", static_cast<int32_t>(args.size()));
    r.Empty();
    r.Heading("Game Info");
    r.Line("Multiplayer", s.multiplayer);
    // A state outside 0 to 7 is written as its plain number instead of reading past the table.
    r.Line("Multi.GameState", s.gameState >= 0 && s.gameState < 8 ? std::string(kGameStates[s.gameState])
                                                                 : std::to_string(s.gameState));
    r.Line("Multi.ChatConnLost", s.chatConnLost);
    r.Line("Multi.IAMServer", s.iAmServer);
    r.Line("Multi.Joined", s.joined);
    r.Line("Multi.Loaded", s.loaded);
    r.Line("Multi.MapVersion", s.mapVersion);
    r.Line("Multi.OffLine", s.offLine);
    r.Line("Multi.OnLine", s.onLine);
    r.Line("Multi.ServerLost", s.serverLost);
    r.Line("Multi.StatusText", s.statusText);
    r.Line("MultiDef.MapName", s.mapName);
    r.Empty();
    r.Line("mission_number", s.missionNumber);
    r.Line("mission_campaign", s.missionCampaign);
    // Number 0 leaves both name lines out; each name also has its own range check, so a bad
    // campaign still lets the mission name through.
    if (s.missionNumber != 0) {
        if (s.missionCampaign >= 0 && s.missionCampaign <= 4)
            r.Line("camp_names[mission_campaign]", std::string(kCampaigns[s.missionCampaign]));
        if (s.missionNumber >= 1 && s.missionNumber <= 20) r.Line("mission_names[mission_number]", s.missionShortName);
    }
    r.Line("game_difficulty", s.gameDifficulty);
    r.Line("ingame_video", s.ingameVideo);
    r.Line("stop_talking", s.stopTalking);
    r.Line("stop_action", s.stopAction);
    r.Line("end_of_mission", s.endOfMission);
    r.Line("end_the_mission_allowed", s.endTheMissionAllowed);
    r.Line("dialogue_skipped", s.dialogueSkipped);
    r.Line("last_title_ident", s.lastTitleIdent);
    r.Line("last_title_unit", s.lastTitleUnit);
    r.Line("last_title_radio", s.lastTitleRadio);
    r.Line("last_title", s.lastTitle);
    r.Empty();
    r.Heading("Random Stuff");
    r.Line("GodMode", s.godMode);
    r.Line("DeveloperMode", s.developerMode);
    r.Line("ModCBMode", s.modCBMode);
    r.Line("OfficialMod", s.officialMod);
    r.Line("InterfSide", s.interfSide);
    r.Empty();
    r.Heading("Windows Info");
    r.Line("Product", m.productLine);
    r.Line("Win32MajorVersion", m.majorVersion);
    r.Line("Win32MinorVersion", m.minorVersion);
    r.Line("BuildNumber", m.buildNumber);
    r.Line("ServicePack", m.servicePack);
    r.Line("ServicePackMajor", m.servicePackMajor);
    r.Line("ServicePackMinor", m.servicePackMinor);
    r.Empty();
    r.Line("Physical Memory", PhysicalMemoryText(m.physicalMemory));
    if (m.cpuOk) {
        r.Line("CPU Name", m.cpuName);
        r.Line("CPU Clock", std::to_string(m.cpuClock) + "Mhz");
        // Written only when the rated speed differs from the clock, so a missing line means that
        // both are equal.
        if (m.cpuRated != m.cpuClock) r.Line("CPU Speed", std::to_string(m.cpuRated) + "Mhz");
    } else {
        r.Line("CPU Name", std::string(kObtainError));
        r.Line("CPU Clock", std::string(kObtainError));
        r.Line("CPU Speed", std::string(kObtainError));
    }
    r.Line("\"Actual\" CPU Speed",
           m.measuredSpeed >= 0 ? std::to_string(m.measuredSpeed) + "Mhz" : std::string(kObtainError));
    return r.Text();
}

std::string CreateErrorReportFile(const std::string& folder, int& fd) {
    std::error_code ec;
    // A failure here is not checked, because opening the file below then fails and raises the
    // error.
    std::filesystem::create_directories(folder, ec);
    // An empty folder stays empty, which puts the file into the current directory.
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (long n = 0; n < 1000000; ++n) {
        char num[32];
        // Four digits are a minimum: 7 gives 0007, 12345 gives 12345.
        std::snprintf(num, sizeof num, "%04ld", n);
        const std::string name = base + "ErrorLog" + num + ".txt";
        // Exclusive creation: the number is taken only when the file was really free.
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // The open descriptor passes to the caller, who has to close it.
        if (fd >= 0) return name;
        // Only a taken name is worth trying the next number; a missing right or a full disk would
        // fail for each of them.
        if (errno != EEXIST) break;
    }
    throw Error("I/O error " + std::to_string(errno) + ": cannot create an error report in " + base);
}

std::string WriteErrorReport(const std::string& errorText, bool showBox) {
    TErrorReportState state;
    std::vector<std::string> args;
    TErrorReportStateHook hook;
    {
        // Copies both and lets go of the lock before the hook runs, so a hook that calls one of
        // the setters does not deadlock.
        std::lock_guard<std::mutex> l(g_stateLock);
        hook = g_hook;
        args = g_args;
    }
    FillCoreReportState(state);
    // Runs after the core values are filled in, so the hook can also overwrite those.
    if (hook) hook(state);
    const TMachineFacts machine = GatherMachineFacts();
    const std::string text = BuildErrorReport(errorText, state, args, machine);

    std::string name;
    {
        // Held from the creation of the file until it is closed; gathering, formatting and the
        // message box stay outside, so an open box does not hold up another thread's report.
        std::lock_guard<std::mutex> l(g_writeLock);
        int fd;
        name = CreateErrorReportFile(platform::OutputFolder() + "Error_Logs", fd);
        size_t done = 0;
        while (done < text.size()) {
            // write may take only part of the text, so the loop goes on from done; an interrupted
            // call is repeated.
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // Saved first, because close may change errno.
                const int e = errno;
                ::close(fd);
                throw Error("I/O error " + std::to_string(e) + ": cannot write " + name);
            }
            done += static_cast<size_t>(n);
        }
        // Some write errors show up only on closing, so this result counts as well.
        if (::close(fd) != 0) throw Error("I/O error " + std::to_string(errno) + ": cannot write " + name);
    }
    if (showBox) {
        std::string type, source;
        // Uses the same state as the report, so the box and the file name the same source.
        ErrorSource(state, errorText, type, source);
        platform::ShowMessageBox("Error Report",
                                 type + " Error: " + source + "\r\rError Log Created, Details Follow.\rPlease include \"" +
                                     name + "\" with your bug report.",
                                 platform::TMsgButtons::Ok, platform::TMsgKind::Error, platform::TMsgAnswer::Ok);
        OpenOnDesktop(name);
    }
    return name;
}

} // namespace korv
