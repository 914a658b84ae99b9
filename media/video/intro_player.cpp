/*
 * Plays a clip over the back surface, at most one new frame per paint. Play opens the file, sizes
 * the pixel buffer and shows the control; Paint then starts the sound, waits until the next frame
 * is due, decodes it and copies it centred or stretched. TVidUtil holds the file, the start time
 * and the frame index, and Stop releases them when the clip ends, fails to open or is hidden.
 */
#include "media/video/intro_player.h"

#include <algorithm>
#include <thread>

#include "core/pakpath.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "platform/paths.h"
#include "platform/sync.h"

namespace korv {

TVidUtil::TVidUtil(std::function<uint32_t()> clock)
    : clock_(clock ? std::move(clock) : std::function<uint32_t()>(platform::TickCount)) {}

bool TVidUtil::VidInit(const std::string& path, int32_t& width, int32_t& height) {
    width = height = 0;
    file_ = platform::TVideoFile::Open(path);
    if (!file_) return false;
    width = file_->Info().width, height = file_->Info().height;
    start_ = clock_();
    frame_ = 0;
    return true;
}

void TVidUtil::VidDone() { file_.reset(); }

bool TVidUtil::VidReady() {
    if (!file_) return false;
    const platform::TVideoStreamInfo& i = file_->Info();
    // At rate 15 and scale 1, frame 30 is due after 30 * 1000 / 15 = 2000 ms.
    const int64_t due = static_cast<int64_t>(frame_) * 1000 * i.scale / i.rate;
    // The unsigned 32-bit difference stays right when the millisecond counter wraps round to 0
    // during a clip.
    return static_cast<int64_t>(static_cast<uint32_t>(clock_() - start_)) >= due;
}

// Does not advance the clip, and the two sizes passed in are ignored: pixels must have room for a
// frame of the size VidInit gave.
bool TVidUtil::VidGetVideoFrame(int32_t, int32_t, uint16_t* pixels, int32_t pitch, bool is565) {
    return file_ && file_->Frame(frame_, pixels, pitch, is565) == platform::TVideoFrameResult::Ok;
}

bool TVidUtil::VidNextFrame() {
    if (!file_) return false;
    return ++frame_ < file_->Info().length;
}

void TAviPlayer::Init() {
    TDXControl::Init();
    soundId = -1;
    OnHide = [this](TDXControl*) { Stop(); };
}

std::string TAviPlayer::PathOf(const std::string& name) {
    return IsAbsolutePath(name) ? DiskPath(name) : DiskPath(platform::ProgramFolder() + name);
}

std::string TAviPlayer::SoundTrackOf(const std::string& p) {
    const size_t slash = p.find_last_of("/\\");
    // The folder is dropped before the last dot is sought, so a dot in a folder name does no harm:
    // "a.b/Intro.avi" gives "Intro.WAV".
    std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
    std::string lower = file;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == "data4c.kvp") return "hudba\\ArPruD.wav";
    const size_t dot = file.find_last_of('.');
    return (dot == std::string::npos ? file : file.substr(0, dot)) + ".WAV";
}

void TAviPlayer::Play(const std::string& name, bool c) {
    centre = c;
    // Set before opening because Stop returns at once unless playing, and the failure branch below
    // relies on Stop to release the file.
    playing = true;
    path = PathOf(name);
    soundTrack = SoundTrackOf(path);
    soundStarted = false;
    painted = 0;
    if (vid.VidInit(path, width, height) && width > 0 && height > 0) {
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        Show();
    } else {
        Stop();
        Hide();
    }
}

void TAviPlayer::Stop() {
    if (!playing) return;
    if (soundId >= 0 && sound.Stop) sound.Stop(soundId);
    soundId = -1;
    // Cleared before Hide, whose OnHide handler calls Stop again; that second call then returns at
    // once.
    playing = false;
    Hide();
    vid.VidDone();
}

void TAviPlayer::Paint() {
    if (!playing) return;
    if (!soundStarted) {
        soundStarted = true;
        if (sound.Play) soundId = sound.Play(soundTrack);
    }
    TSurf* back = BackSurf;
    if (back == nullptr || !back->LockLayer()) return;
    tlayer& screen = back->layerView;
    clear_layer(&screen, 0);
    // Until a frame is written or the clip ends; a decoder that gives
    // neither within the bound ends the clip.
    bool more = true, written = false;
    // Frames are taken in order, none skipped for being late. One that fails to decode is passed
    // over, and waited is shared by all tries in this paint. When it runs out, more is still true,
    // so the previous pixels are drawn again and the next Paint goes on.
    for (int32_t waited = 0; !written && more; ) {
        if (vid.VidReady()) {
            written = vid.VidGetVideoFrame(width, height, pixels.data(), width * 2, Display565);
            more = vid.VidNextFrame();
        } else if (waited++ < kIntroFrameWaitMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            break;
        }
    }
    if (written) ++painted;
    const int32_t sw = screen.dx, sh = screen.dy;
    if (centre) {
        // A clip larger than the screen gets a negative offset, and the bounds tests below cut its
        // edges off.
        const int32_t x0 = (sw - width) / 2, y0 = (sh - height) / 2;
        for (int32_t y = 0; y < height; ++y) {
            if (y0 + y < 0 || y0 + y >= sh) continue;
            for (int32_t x = 0; x < width; ++x)
                if (x0 + x >= 0 && x0 + x < sw) screen.Row(y0 + y)[x0 + x] = pixels[static_cast<size_t>(y * width + x)];
        }
    } else {
        for (int32_t y = 0; y < sh; ++y) {
            const uint16_t* src = pixels.data() + static_cast<size_t>(static_cast<int64_t>(y) * height / sh) * width;
            uint16_t* dst = screen.Row(y);
            for (int32_t x = 0; x < sw; ++x) dst[x] = src[static_cast<int64_t>(x) * width / sw];
        }
    }
    // The black bands of the original frame.
    clear_layer_rect(TRect{0, 0, std::min(2, sw), sh}, &screen, 0);
    // The height test keeps rows 79 to 84 inside the screen.
    if (centre && sh > 85) clear_layer_rect(TRect{0, 79, sw, 85}, &screen, 0);
    back->Unlock();
    // Comes last so that the final frame is still copied and the surface is unlocked before the
    // control hides.
    if (!more) Stop();
}

} // namespace korv
