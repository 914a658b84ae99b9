// Video files from outside input through FFmpeg: any bytes must either be
// refused or give a stream within the limits whose frames decode, end or
// fail without a crash and without hanging. The bytes are read from memory
// as a file's would be.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv::platform;
    std::unique_ptr<TVideoFile> v = TVideoFile::OpenBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!v) return 0;
    const TVideoStreamInfo& i = v->Info();
    if (i.rate <= 0 || i.scale <= 0 || i.length <= 0 || i.width <= 0 || i.height <= 0 ||
        i.width > TVideoFile::kMaxSide || i.height > TVideoFile::kMaxSide)
        std::abort();
    std::vector<uint16_t> px(static_cast<size_t>(i.width) * static_cast<size_t>(i.height));
    for (int32_t n : {0, 1, 2, 0, i.length - 1, i.length}) v->Frame(n, px.data(), i.width * 2, true);
    return 0;
}
