#pragma once
// Starting another program directly, without a shell: the program path and
// each argument reach it exactly as given, so no text can change what runs.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::platform {

// Ends this process at once, as SIGKILL from outside would: no goodbye, no
// clean-up (a test setting of the network's host-loss tests).
[[noreturn]] void KillThisProcess();

// The resident memory of this process now, in KiB (-1 when unknown).
int64_t ResidentKiB();

class TChildProcess {
public:
    TChildProcess() = default;
    // Reaps a child that is still running only when it has ended; a running
    // child is left to run.
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Starts program (a path; no search of PATH) with the arguments in
    // folder (empty: the current folder). False when it could not start.
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder = std::string());
    // The next Start sends the child's standard output and error to a file
    // (created or truncated); empty: the caller's.
    void RedirectOutput(const std::string& path) { outputFile_ = path; }
    // True while the child runs; reaps it once it has ended.
    bool Running();
    // Asks a running child to end (SIGTERM), waits up to waitMs for it, then
    // kills it, and reaps it. Nothing for a child that has ended.
    void Terminate(int waitMs = 3000);
    // Ends the child at once (no goodbye: SIGKILL) and reaps it.
    void Kill();
    // The exit status once ended (-1 for a child ended by a signal).
    int ExitCode() const { return exitCode_; }
    // The largest resident set of any child reaped so far, in KiB.
    static int64_t PeakChildResidentKiB();

private:
    int pid_ = -1;
    int exitCode_ = -1;
    std::string outputFile_;
};

} // namespace korv::platform
