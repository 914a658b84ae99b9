/*
 * Passes each problem to standard error and the debug log at once and keeps a copy in a
 * mutex-guarded list, which TakeReportedFileProblems hands out and empties for FileProblemsText to
 * format.
 */
#include "core/file_problems.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "core/log.h"

namespace korv {

namespace {
std::mutex g_lock;
std::vector<std::string> g_kept;
} // namespace

void ReportFileProblems(const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "KorvFull: %s\n", problem.c_str());
        DebugLog(1, problem);
    }
    std::fflush(stderr);
    std::lock_guard<std::mutex> l(g_lock);
    g_kept.insert(g_kept.end(), problems.begin(), problems.end());
}

std::vector<std::string> TakeReportedFileProblems() {
    std::lock_guard<std::mutex> l(g_lock);
    // Fetching and emptying happen under one lock, so no problem is lost or returned twice.
    return std::exchange(g_kept, {});
}

std::string FileProblemsText(const std::vector<std::string>& problems, size_t shown) {
    std::string text = "Files of the game hold what cannot be used:";
    // A lone CR breaks the line in the game's fonts.
    for (size_t i = 0; i < problems.size() && i < shown; ++i) text += "\r" + problems[i];
    // With 5 problems and 3 shown this adds "2 more"; the comparison also keeps the unsigned
    // subtraction from wrapping.
    if (problems.size() > shown)
        text += "\r... and " + std::to_string(problems.size() - shown) + " more (listed on standard error)";
    return text;
}

} // namespace korv
