// Linked into every fuzz target that links the core: the log channels stay in
// memory. The readers under test log a line for every damaged input (the
// crash log, the script log), and a long run would otherwise fill the disk
// with millions of lines.
#include "core/log.h"

namespace {
const bool kLogsInMemory = (korv::KeepDebugLogsInMemory(size_t{64} << 10), true);
} // namespace
