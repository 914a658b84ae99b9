#pragma once
// Large pages for the big tables a tick walks whole (the object records, the
// map's hexes): with 4 KB pages a walk over several MB needs an address
// translation for every few records, more than the processor keeps at hand;
// with 2 MB pages a handful covers the table.
#include <cstddef>

namespace korv::platform {

// The alignment that lets a block be backed by large pages from its start.
constexpr size_t kLargePageBytes = size_t{2} << 20;

// Asks the system to back the whole large pages within [at, at + bytes) by
// large pages, where it grants them. Only a hint: the memory's contents and
// use stay as they are, and nothing happens where the system has no such
// pages or declines.
void AdviseLargePages(void* at, size_t bytes);

} // namespace korv::platform
