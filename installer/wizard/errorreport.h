#pragma once
// The installer's error report: when a failure reaches the top of the
// start-up, the worker thread or the wizard's install step, a text file
// "ErrorLogNNNN.TXT" in the temporary folder records the setup, the payload
// header, the error, the command line and the machine; a message box says
// where it is, and the report is opened with the desktop's viewer.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::setup {

struct TReportMachine {
    std::string Product;
    int32_t BuildNumber = 0;
    std::string ServicePack;
    int32_t ServicePackMajor = 0;
    int32_t ServicePackMinor = 0;
    uint64_t PhysicalMemoryBytes = 0;
    int32_t CpuMhz = 0;
};

// The machine as this system describes it (kernel, distribution, memory,
// processor clock measured twice over 500 ms).
TReportMachine GatherReportMachine();

// Each parameter upper-cased, joined by blanks; "/J" (any case) becomes
// "/j X X.X.X.X" and the two parameters after it are left out.
std::string ReportParams(const std::vector<std::string>& args);

// The report's lines (CR LF) from the setup state, the error and the machine.
std::string FormatErrorReport(const std::string& message, const std::string& type,
                              const std::vector<std::string>& args, const TReportMachine& machine);

// Creates folder/ErrorLogNNNN.TXT with the smallest free number (0000 on),
// never overwriting a file; the path, or empty when it could not be written.
std::string WriteReportFile(const std::string& folder, const std::string& text);

// The command line the report quotes (set by the program at start).
void SetReportCommandLine(const std::vector<std::string>& args);
// Where reports go: $TMPDIR, else /tmp.
std::string ReportFolder();
// Tests replace the machine facts (nothing measured then).
void SetReportMachineForTests(const TReportMachine* machine);

// Writes the report, shows the "Error Report" box and opens the report
// unless headless. Never raises: a report that cannot be written goes to
// standard error. An empty type is "Unknown". The path written, or empty.
std::string WriteInstallerErrorReport(const std::string& message, const std::string& type);

// Makes the report what ends a failed start-up or script run.
void InstallErrorReportHook();

} // namespace korv::setup
