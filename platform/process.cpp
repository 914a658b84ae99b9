/*
 * Starts a child program with posix_spawn, follows it by process id until it is reaped, and reads
 * memory figures for this process and its children. The shared state is pid_: above zero it means
 * a started child that has not been reaped, and Start refuses while that holds. Running, Terminate
 * and Kill reap through waitpid and set pid_ back to -1, so that no later signal goes to a number
 * the system may have given to another process.
 */
#include "platform/process.h"

#include <cstdio>

#include <csignal>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korv::platform {

TChildProcess::~TChildProcess() {
    if (pid_ > 0)
        Running();
}

bool TChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& folder) {
    if (pid_ > 0 || program.empty())
        return false;
    // argv points into these strings, so the list must be complete before the pointers are taken
    // and must outlive the spawn call.
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return false;
    bool ok = true;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    if (!folder.empty())
        ok = ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0;
#else
    (void)folder;
#endif
    if (ok && !outputFile_.empty()) {
        // The actions run in the child in the order added: descriptor 1 is opened on the file,
        // then copied to 2, so both streams share one file offset and don't overwrite each other.
        ok = ::posix_spawn_file_actions_addopen(&actions, 1, outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                                0644) == 0 &&
             ::posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0;
    }
    pid_t pid = -1;
    ok = ok && ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    if (!ok)
        return false;
    pid_ = pid;
    exitCode_ = -1;
    return true;
}

bool TChildProcess::Running() {
    if (pid_ <= 0)
        return false;
    int status = 0;
    // With WNOHANG the result is 0 while the child runs. Any other result, an error included,
    // gives up the pid.
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == 0)
        return true;
    if (r == pid_)
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
}

void TChildProcess::Terminate(int waitMs) {
    if (!Running())
        return;
    ::kill(pid_, SIGTERM);
    for (int waited = 0; waited < waitMs; waited += 10) {
        if (!Running())
            return;
        ::usleep(10000);
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

void KillThisProcess() {
    ::kill(::getpid(), SIGKILL);
    ::_exit(137);
}

void TChildProcess::Kill() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exitCode_ = -1;
    pid_ = -1;
}

int64_t ResidentKiB() {
    // The second field of statm is the resident size in pages.
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return -1;
    long long size = 0, resident = 0;
    const int n = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    if (n != 2) return -1;
    // With pages of 4096 bytes, 500 resident pages give 500 * 4 = 2000 KiB.
    return static_cast<int64_t>(resident) * (::sysconf(_SC_PAGESIZE) / 1024);
}

int64_t TChildProcess::PeakChildResidentKiB() {
    struct rusage usage;
    return ::getrusage(RUSAGE_CHILDREN, &usage) == 0 ? static_cast<int64_t>(usage.ru_maxrss) : -1;
}

} // namespace korv::platform
