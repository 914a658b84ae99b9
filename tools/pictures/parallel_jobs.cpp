/*
 * Shares the indices out through one atomic counter: the calling thread works beside up to three
 * others and returns once they have joined.
 */
#include "tools/pictures/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace korv::tools::pictures {

void ForEachInParallel(size_t count, const std::function<void(size_t)>& f) {
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < count; i = next++) f(i);
    };
    // hardware_concurrency() may return 0 for unknown; the caller then works alone.
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < n; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
}

} // namespace korv::tools::pictures
