/*
 * Turns a setup error into a text report, saves it as a new file in the temporary folder and tells
 * the user where it is. WriteInstallerErrorReport leads the way: it takes the machine's facts, has
 * FormatErrorReport lay out the text and WriteReportFile store it, then shows the box and may
 * start a viewer. The command line and the test machine are kept in file-wide variables, so they
 * must be set before the error they are meant for. InstallErrorReportHook connects all this to the
 * setup's error hook.
 */
#include "installer/wizard/errorreport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/osinfo.h"
#include "installer/setupglobals.h"
#include "installer/setupthread.h"
#include "platform/msgbox.h"
#include "platform/process.h"

namespace korv::setup {
namespace {

std::vector<std::string> gArgs;
// Borrowed, not copied: the object must live until the pointer is replaced or set to null.
const TReportMachine* gTestMachine = nullptr;

// Pads the name to 22 characters so that the values line up: "ID" gets 20 blanks before " : ". The
// buffer has room for names of up to 60 characters; a longer one would be cut.
std::string Field(const std::string& name, const std::string& value) {
    char head[64];
    std::snprintf(head, sizeof head, "%-22s : ", name.c_str());
    return head + value + "\r\n";
}

std::string Heading(const std::string& text) { return text + "\r\n" + std::string(text.size(), '-') + "\r\n"; }

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return s;
}

} // namespace

TReportMachine GatherReportMachine() {
    TReportMachine m;
    const std::string edition = TOSInfo::Edition();
    m.Product = TOSInfo::SystemName() + (edition.empty() ? std::string() : " " + edition);
    m.BuildNumber = TOSInfo::BuildNumber();
    m.ServicePack = TOSInfo::ServicePack();
    m.ServicePackMajor = TOSInfo::ServicePackMajor();
    m.ServicePackMinor = TOSInfo::ServicePackMinor();
    m.PhysicalMemoryBytes = PhysicalMemoryBytes();
    m.CpuMhz = MeasureCpuSpeed();
    // A negative speed means the measurement gave no result, so the clock rate from the CPU facts
    // stands in.
    if (m.CpuMhz < 0)
        m.CpuMhz = ReadCpuFacts().clockMhz;
    return m;
}

// Rebuilds the command line in upper case, with fixed text in place of /J and the two arguments
// after it. For "/s /j a b /q" the result is "/S /j X X.X.X.X /Q", so a and b stay out of it.
std::string ReportParams(const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (Upper(args[i]) == "/J") {
            out += " /j X X.X.X.X";
            // Together with the loop's own step this passes both values; if fewer follow, the loop
            // simply ends.
            i += 2;
        } else {
            out += " " + Upper(args[i]);
        }
    }
    if (!out.empty() && out[0] == ' ')
        out.erase(0, 1);
    return out;
}

std::string FormatErrorReport(const std::string& message, const std::string& type,
                              const std::vector<std::string>& args, const TReportMachine& machine) {
    const TSetupGlobals& g = Globals();
    const TPayloadTrailer& t = g.Payload.Trailer();
    std::string id;
    // Zero bytes are left out, so none ends up inside the report text.
    for (char c : t.Magic)
        if (c != 0)
            id.push_back(c);
    const std::string version = std::to_string(t.Version);
    std::string r;
    r += Heading("General Info");
    r += Field("Setup Name", g.SetupInfo.SetupTitle);
    r += Field("Setup EXE Name", g.SetupInfo.SetupExeName);
    r += "\r\n";
    r += Heading("Pak Info");
    r += Field("ID", id);
    r += Field("Version", version);
    r += Field("Count", std::to_string(t.Count));
    r += Field("Version", version);
    r += "\r\n";
    r += Field("ErrorType", type.empty() ? "Unknown" : type);
    r += Field("ErrorText", message);
    r += "\r\n";
    r += Field("Params", ReportParams(args));
    // Counts the arguments as given, including those masked above: 5 for "/s /j a b /q".
    r += Field("ParamCount", std::to_string(args.size()));
    r += "\r\n";
    r += Heading("Windows Info");
    r += Field("Product", machine.Product);
    r += Field("BuildNumber", std::to_string(machine.BuildNumber));
    r += Field("ServicePack", machine.ServicePack);
    r += Field("ServicePackMajor", std::to_string(machine.ServicePackMajor));
    r += Field("ServicePackMinor", std::to_string(machine.ServicePackMinor));
    r += "\r\n";
    r += Field("Physical Memory", PhysicalMemoryText(machine.PhysicalMemoryBytes));
    r += Field("CPU Speed", std::to_string(machine.CpuMhz) + "Mhz");
    return r;
}

std::string WriteReportFile(const std::string& folder, const std::string& text) {
    namespace fs = std::filesystem;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // Tries the numbers upwards until a name is free. The padding is a minimum: 7 gives
    // ErrorLog0007.TXT and 10000 gives ErrorLog10000.TXT.
    for (int32_t n = 0; n < 100000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "ErrorLog%04d.TXT", n);
        const std::string path = base + name;
        // "x": created here or not at all, so no existing file or link is written through.
        std::FILE* f = std::fopen(path.c_str(), "wbx");
        if (!f) {
            std::error_code ec;
            // A taken name, even a link that leads nowhere, moves on to the next number. Other
            // failures, such as a folder that cannot be written, would meet the next names too, so
            // the search ends.
            if (fs::exists(fs::symlink_status(path, ec)))
                continue;
            return std::string();
        }
        const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // Closing writes out what is still buffered, so a full disk may show up only here. The
        // file is closed first in either case, and an incomplete one is removed.
        if (std::fclose(f) != 0 || !ok) {
            std::error_code ec;
            fs::remove(path, ec);
            return std::string();
        }
        return path;
    }
    return std::string();
}

void SetReportCommandLine(const std::vector<std::string>& args) { gArgs = args; }

std::string ReportFolder() {
    const char* t = std::getenv("TMPDIR");
    return t && *t ? std::string(t) : std::string("/tmp");
}

void SetReportMachineForTests(const TReportMachine* machine) { gTestMachine = machine; }

// Returns the file's path, or an empty string when none was written. Exceptions raised while
// reporting end in the catch below, so a failed report does not replace the error being reported.
std::string WriteInstallerErrorReport(const std::string& message, const std::string& type) {
    const std::string kind = type.empty() ? "Unknown" : type;
    std::string path;
    try {
        const TReportMachine machine = gTestMachine ? *gTestMachine : GatherReportMachine();
        const std::string text = FormatErrorReport(message, kind, gArgs, machine);
        path = WriteReportFile(ReportFolder(), text);
        if (path.empty())
            std::fprintf(stderr, "The error report could not be written:\n%s", text.c_str());
        const std::string box = kind + " Error: " + message + "\r\r" +
                                (path.empty() ? std::string("The error report could not be written.")
                                              : "Error Log Created. Please Include \"" + path +
                                                    "\" with your bug report");
        platform::ShowMessageBox("Error Report", box, platform::TMsgButtons::Ok, platform::TMsgKind::Error,
                                 platform::TMsgAnswer::Ok);
        std::error_code ec;
        // The viewer needs a written file, a visible session and the opener program; without them
        // the box has to be enough.
        if (!path.empty() && !platform::Headless() && std::filesystem::exists("/usr/bin/xdg-open", ec)) {
            platform::TChildProcess viewer;
            viewer.Start("/usr/bin/xdg-open", {path});
        }
    } catch (...) {
        std::fprintf(stderr, "%s Error: %s\n", kind.c_str(), message.c_str());
    }
    return path;
}

void InstallErrorReportHook() {
    // The hook passes the stage first and the writer takes the message first, so the two change
    // places and the stage becomes the report's ErrorType.
    SetSetupErrorHook([](const std::string& stage, const std::string& text) {
        WriteInstallerErrorReport(text, stage);
    });
}

} // namespace korv::setup
