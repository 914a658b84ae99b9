#pragma once
// The worker thread that runs the install script. It is created with the
// wizard window, waits for the run flag, runs the compiled lines from the
// first to the last (jumps set the program counter; the stop flag ends the
// run early), then creates the install folder and, when the record asks for
// an uninstaller, saves install.log there.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace korv::setup {

// What ends a run that failed with an exception: the error report with its
// stage name (the installer error report), then the end of the program.
// Tests install doubles; with nothing installed the text goes to standard
// error and the process ends.
using TSetupErrorHook = void (*)(const std::string& stage, const std::string& text);
void SetSetupErrorHook(TSetupErrorHook hook);
void ReportSetupError(const std::string& stage, const std::string& text);
using TEndProgramHook = void (*)(int code);
void SetEndProgramHook(TEndProgramHook hook);
void EndProgram(int code);

// At most this many lines run in one script run; 0 (the program's setting)
// runs a script until it ends, however long it jumps. A fuzz target bounds
// the scripts that jump for ever.
void SetScriptLineLimit(uint64_t lines);

// Registers and builds the uninstaller after the log is saved; nothing
// until the wizard provides it.
using TBuildUninstallerHook = void (*)();
void SetBuildUninstallerHook(TBuildUninstallerHook hook);

class TSetupThread {
public:
    // Starts the body at once; it idles until a run is started.
    TSetupThread();
    // Sets the terminate request and waits for the body to end.
    ~TSetupThread();
    TSetupThread(const TSetupThread&) = delete;
    TSetupThread& operator=(const TSetupThread&) = delete;

    // Ends the body and tells a waiting command that the program is ending.
    void RequestStop();
    // Program counter := -1, run flag := 1.
    void StartRun();
    bool Running() const { return run_; }
    // Starts a run and waits for it to end, calling pump (the window
    // messages) and sleeping 1 ms between checks.
    void RunAndWait(void (*pump)() = nullptr);

    // The run itself; public for the tests, which run it on their own thread.
    static void RunScript();

private:
    void Execute();

    std::atomic<bool> terminate_{false};
    std::atomic<bool> run_{false};
    std::thread thread_;
};

} // namespace korv::setup
