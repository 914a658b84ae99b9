#pragma once
// Runs f(0) .. f(count - 1) on up to four threads (the picture makers' jobs
// are independent; their callers keep the results in job order, so that
// every run writes the same files).
#include <cstddef>
#include <functional>

namespace korv::tools::pictures {

void ForEachInParallel(size_t count, const std::function<void(size_t)>& f);

} // namespace korv::tools::pictures
