/*
 * Runs the compiled script on a worker thread. The thread starts with the object and polls run_
 * each millisecond; StartRun raises that flag, Execute runs the script and lowers it again, and
 * RunAndWait waits for that. Errors and the end of the program go through hooks with plain
 * fallbacks.
 */
#include "installer/setupthread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "installer/archiveupdater.h"
#include "installer/commands.h"
#include "installer/setupglobals.h"
#include "installer/uninstalllist.h"

namespace korv::setup {
namespace {

TSetupErrorHook gErrorHook = nullptr;
TEndProgramHook gEndHook = nullptr;
TBuildUninstallerHook gUninstallerHook = nullptr;
uint64_t gLineLimit = 0;

void Sleep1ms() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

} // namespace

void SetSetupErrorHook(TSetupErrorHook hook) { gErrorHook = hook; }

void ReportSetupError(const std::string& stage, const std::string& text) {
    if (gErrorHook)
        gErrorHook(stage, text);
    else
        std::fprintf(stderr, "Setup error%s%s: %s\n", stage.empty() ? "" : " in ", stage.c_str(), text.c_str());
}

void SetEndProgramHook(TEndProgramHook hook) { gEndHook = hook; }

void EndProgram(int code) {
    // _Exit leaves without running destructors or atexit handlers, so the worker can call it while
    // other threads are still active.
    if (gEndHook)
        gEndHook(code);
    else
        std::_Exit(code);
}

void SetBuildUninstallerHook(TBuildUninstallerHook hook) { gUninstallerHook = hook; }

void SetScriptLineLimit(uint64_t lines) { gLineLimit = lines; }

// Execute may start before the constructor returns, so the flags it reads must be declared ahead
// of thread_.
TSetupThread::TSetupThread() : thread_([this] { Execute(); }) {}

void TSetupThread::RequestStop() {
    // Releases commands that wait, which could otherwise hold up the join in the destructor.
    Globals().Terminating = true;
    terminate_ = true;
}

TSetupThread::~TSetupThread() {
    RequestStop();
    if (thread_.joinable())
        thread_.join();
}

void TSetupThread::StartRun() {
    Globals().ProgramCounter = -1;
    run_ = true;
}

void TSetupThread::RunAndWait(void (*pump)()) {
    StartRun();
    while (run_) {
        if (pump)
            pump();
        Sleep1ms();
    }
}

void TSetupThread::Execute() {
    while (!terminate_) {
        if (run_) {
            try {
                RunScript();
            } catch (const std::exception& e) {
                ReportSetupError("Setup Thread", e.what());
                EndProgram(1);
            } catch (...) {
                ReportSetupError("Setup Thread", "unknown exception");
                EndProgram(1);
            }
            // Also reached when an end hook returns after an error, so RunAndWait does not wait
            // forever.
            run_ = false;
        }
        Sleep1ms();
    }
}

void TSetupThread::RunScript() {
    TSetupGlobals& g = Globals();
    const auto& lines = g.CompiledLines.Lines;
    const int32_t count = static_cast<int32_t>(lines.size());
    if (count >= 2) {
        uint64_t ran = 0;
        do {
            const int32_t pc = ++g.ProgramCounter;
            // The counter can leave the script. With 3 lines the loop makes a last pass at index
            // 3, which runs nothing and ends it.
            if (pc >= 0 && pc < count && lines[pc].Command > 0)
                if (TCommandClass* c = CommandList().ByNumber(lines[pc].Command))
                    c->Execute(lines[pc].SourceLine);
        } while (g.ProgramCounter < count && !g.StopFlag && (gLineLimit == 0 || ++ran < gLineLimit));
    }
    // The closing work below also follows a run that StopFlag or the line limit ended early.
    if (TArchiveUpdater* updater = ArchiveUpdater())
        updater->EndOfScript();
    const std::string installDir = g.SetupInfo.InstallDir;
    // The folder has to exist before the uninstall list is saved into it.
    ForceDirectoriesLogged(installDir);
    if (g.SetupInfo.BuildUninstaller == 1) {
        if (!UninstallList().SaveToFile(installDir, g.SetupInfo.LogPrefix))
            DebugLine("could not write " + InstallLogPath(installDir, g.SetupInfo.LogPrefix));
        if (gUninstallerHook)
            gUninstallerHook();
    }
}

} // namespace korv::setup
