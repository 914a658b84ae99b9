#pragma once
// The intro clip player: five operations over the platform's video layer
// (open, close, frame ready, next frame, frame into 16-bit pixels), so a
// clip plays whatever its extension, and TAviPlayer, the control that shows
// the clip over the whole screen with its sound track.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/video/sequence.h"
#include "platform/video.h"
#include "toolkit/control.h"

namespace korv {

// One clip at a time, played at its own rate on the given millisecond clock.
class TVidUtil {
public:
    explicit TVidUtil(std::function<uint32_t()> clock = {});
    // Width and height; both 0 when the file does not open.
    bool VidInit(const std::string& path, int32_t& width, int32_t& height);
    void VidDone();
    bool VidReady();
    bool VidGetVideoFrame(int32_t width, int32_t height, uint16_t* pixels, int32_t pitch, bool is565);
    // False when the clip has no further frame.
    bool VidNextFrame();
    bool Open() const { return file_ != nullptr; }
    int32_t Frame() const { return frame_; }

private:
    std::function<uint32_t()> clock_;
    std::unique_ptr<platform::TVideoFile> file_;
    uint32_t start_ = 0;
    int32_t frame_ = 0;
};

// How long one paint may wait for the next frame.
inline constexpr int32_t kIntroFrameWaitMs = 200;

class TAviPlayer : public TDXControl {
public:
    using TDXControl::TDXControl;
    void Init() override;
    void Cleanup() override { Stop(); }
    void Play(const std::string& name, bool centre);
    void Stop();
    void Update() override { Invalidate(); }
    void Paint() override;
    // The sound track of a clip path: its file name with ".WAV", "hudba\ArPruD.wav" for Data4c.kvp.
    static std::string SoundTrackOf(const std::string& path);
    // The path of a clip name: itself when absolute, else in the program folder.
    static std::string PathOf(const std::string& name);

    TVidUtil vid;
    TSeqSound sound = GameSeqSound();
    int32_t width = 0, height = 0;
    std::vector<uint16_t> pixels;
    bool centre = false;
    int32_t soundId = -1;
    bool soundStarted = false;
    bool playing = false;
    std::string path, soundTrack;
    int32_t painted = 0;
};

} // namespace korv
