// Video files from outside input through FFmpeg: any bytes must either be
// refused or give a stream within the limits whose frames decode, end or
// fail without a crash and without hanging. The bytes are read from memory
// as a file's would be.
//
// Only inputs that begin with an AVI file's RIFF header are opened: the
// game's and the mods' videos are AVI files, and a file of another form is
// opened by asking every reader FFmpeg has whether it takes it, which cost
// a tenth of every run and fuzzes FFmpeg's readers more than this code
// (the streams they give meet the same stream checks and frame calls).
//
// Work per input is bounded: the stream's parameters come from the
// container's header when it gives them (FFmpeg's stream analysis only
// otherwise); no single FFmpeg allocation exceeds 4 MB (a tag a few bytes
// long can declare a gigabyte, and under the address sanitizer every
// allocation past 128 KB is freshly mapped and poisoned); a frame may take
// 32 packets (the game allows 256) before it fails, as a damaged file can
// make the reader give packets of a few bytes, each grown and refused in
// turn; and four frames are asked for: the first, the last (a jump, by a
// seek or by decoding on), back to the first (a seek) and one past the
// end, of pictures up to 256 x 256 pixels. A larger picture decodes and
// converts through the same code with larger buffers, mapped and cleared
// afresh for every frame: a stream 32 pixels wide and 4095 high cost fifty
// times a small one's frames. Of a larger stream the opening and the
// stream's limits are checked and no frame is asked for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/mem.h>
}

#include "platform/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv::platform;
    static const bool bounded = (av_max_alloc(size_t{4} << 20), TVideoFile::SetPacketBound(32), true);
    (void)bounded;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!TVideoFile::HasAviHeader(bytes)) return 0;
    std::unique_ptr<TVideoFile> v = TVideoFile::OpenBytes(std::move(bytes), nullptr, TVideoAnalysis::HeaderFirst);
    if (!v) return 0;
    const TVideoStreamInfo& i = v->Info();
    if (i.rate <= 0 || i.scale <= 0 || i.length <= 0 || i.width <= 0 || i.height <= 0 ||
        i.width > TVideoFile::kMaxSide || i.height > TVideoFile::kMaxSide)
        std::abort();
    if (int64_t{i.width} * i.height > int64_t{256} * 256) return 0;
    // Kept from input to input: a picture is not cleared again each time.
    static std::vector<uint16_t> px;
    px.resize(std::max(px.size(), static_cast<size_t>(i.width) * static_cast<size_t>(i.height)));
    for (int32_t n : {0, i.length - 1, 0, i.length}) v->Frame(n, px.data(), i.width * 2, true);
    return 0;
}
