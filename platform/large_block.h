#pragma once
// Zeroed blocks of a few megabytes that are read and written every frame
// (the view's layers): placed on 2 MiB boundaries and offered to the kernel
// for huge pages, so that the block's rows lie at the same places in the
// caches and the address translation whatever pages the kernel hands out.
#include <cstddef>

namespace korv::platform {

// A block of at least bytes zero bytes, every page of it already present;
// nullptr when the system gives no memory. Free with FreeLargeBlock and the
// same size.
void* AllocateLargeBlock(size_t bytes);
void FreeLargeBlock(void* block, size_t bytes);

} // namespace korv::platform
