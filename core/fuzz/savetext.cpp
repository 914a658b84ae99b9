// Fuzz target: the text form of the save stream over any bytes. Every read
// must stay inside the data and end in a parse error or the end mark.
#include <cstddef>
#include <cstdint>

#include "save_stream_reads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korv::fuzz::ReadSaveStream(false, data, size);
    return 0;
}
