#pragma once
// Video files through FFmpeg: a file is opened by its content (its name's
// extension does not matter), its first video stream gives the frame rate
// as rate / scale, the length in frames and the picture size, and frame n
// comes back as 16-bit pixels (565 or 555). A stream with a rate or scale
// of 0, no frames, or a picture larger than 4096 x 4096 is refused.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korv::platform {

struct TVideoStreamInfo {
    int32_t rate = 0, scale = 0; // frames per second = rate / scale
    int32_t length = 0;          // frames
    int32_t width = 0, height = 0;
};

enum class TVideoFrameResult { Ok, End, Failed };

// How the stream's parameters are found when a file opens. Full is FFmpeg's
// stream analysis, which opens a decoder of its own and reads the first
// packets; the game opens its videos so. HeaderFirst takes them from the
// container's header when it gives the picture size, the frame rate and the
// frame count, and analyses only when it does not, reading at most 2 KB and
// a tenth of a second of the stream: for a small AVI file that is a third
// of the cost of opening it (the fuzz target opens millions). A file whose
// header and pictures disagree may then report the header's size.
enum class TVideoAnalysis { Full, HeaderFirst };

class TVideoFile {
public:
    static constexpr int32_t kMaxSide = 4096;
    // Packets read for one frame (of every stream of the file) before the
    // decoder counts as stuck and the frame fails: kPacketBound unless set.
    // Runs that must stay small (the fuzz target) set fewer: a damaged file
    // can make the reader give packets of a few bytes, each read, grown and
    // refused in turn.
    static constexpr int32_t kPacketBound = 256;
    static void SetPacketBound(int32_t packets);
    // Whether head begins with an AVI file's RIFF header (as FFmpeg's AVI
    // reader takes it): such a file is opened by that reader, any other by
    // asking every reader FFmpeg has.
    static bool HasAviHeader(std::string_view head);
    // Null (with the reason in error) when the file does not open as a video.
    static std::unique_ptr<TVideoFile> Open(const std::string& path, std::string* error = nullptr);
    // The same for a file's bytes held in memory; the video keeps them.
    static std::unique_ptr<TVideoFile> OpenBytes(std::string bytes, std::string* error = nullptr,
                                                 TVideoAnalysis analysis = TVideoAnalysis::Full);
    virtual ~TVideoFile() = default;
    virtual const TVideoStreamInfo& Info() const = 0;
    // Decodes frame n (0-based) into width x height pixels, rows of pitch
    // bytes. Going forward decodes on; going back seeks. End past the last
    // frame; Failed when the decoder gives no frame within its bound.
    virtual TVideoFrameResult Frame(int32_t n, uint16_t* pixels, int32_t pitch, bool is565) = 0;
};

} // namespace korv::platform
