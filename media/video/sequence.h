#pragma once
// Sequence scripts: small programs of campaign cut-scenes that load and
// play videos (each with its subtitles), start sounds, wait for keys, jump
// between labels and leave a result for the campaign. TNoxXSeq runs one
// script a tick at a time on the clock and sound calls it is given.
// A script never changes the simulation: its result reaches the campaign
// only as the branch answer when the campaign goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/layer.h"
#include "media/video/ascii_video.h"
#include "media/video/cap_video.h"
#include "media/video/nox_video.h"

namespace korv {

// "Videos" + suffix + rest for the first suffix (speech language, then
// none, then text language) that names an existing data file.
std::string FindVideoPath(const std::string& rest);
std::string FindSubtitlePath(const std::string& name);

class TUniVideo {
public:
    // subtitles: the option EO_VidTit (read from the profile when not given).
    TUniVideo();
    explicit TUniVideo(bool subtitles);
    void Open(const std::string& name);
    bool Loaded() const;
    int32_t FrameCount() const;
    void Draw(int32_t frame, tlayer* target);

    int32_t kind = 0; // 0 nothing, 1 character cells, 2 NOXiX
    std::unique_ptr<TAsciiVideo> ascii;
    std::unique_ptr<TNoxVideo> nox;
    std::unique_ptr<TCapVideo> cap;
    bool subtitles = false;
    std::string name;
};

// The result of the last script, read by the campaign when it goes on.
extern int32_t SequenceResult;

// The condition flags the keys set and "if" reads.
inline constexpr int32_t kSeqFlagCount = 11;
struct TSeqFlag {
    const char* name;
    bool clearOnRead;
};
extern const TSeqFlag SeqFlagTable[kSeqFlagCount];
extern uint8_t SeqFlags[kSeqFlagCount];

// What a script asks of the sound system; ids are those of TSoundSystem.
struct TSeqSound {
    std::function<int32_t(const std::string& name)> Play;
    std::function<bool(int32_t id)> IsPlaying;
    std::function<void(int32_t id)> Stop; // hard
    std::function<void(int32_t id)> TogglePause;
};
class TSoundSystem;
// The sound system the function gives at each call (nothing plays without one).
TSeqSound SeqSoundOf(std::function<TSoundSystem*()> system);
// The game's sound system.
TSeqSound GameSeqSound();

class TNoxXSeq {
public:
    // fps -1 means 25. Without a clock the tick clock is used.
    explicit TNoxXSeq(int32_t fps, std::function<uint32_t()> clock = {}, TSeqSound sound = GameSeqSound());
    ~TNoxXSeq();

    // False (with no lines left) when no data pak has the script.
    bool LoadFromFile(const std::string& name);
    void SetLines(std::vector<std::string> lines);
    void Reset();
    void StopAll();
    void Stop();
    void Tick();
    bool Step();
    void Draw(tlayer* target);
    void KeyDown(int32_t key);
    void EscJump();

    // Made for every loaded video; tests give one that fixes the subtitles option.
    std::function<std::unique_ptr<TUniVideo>()> MakeVideo;

    std::vector<std::string> lines;
    std::vector<std::unique_ptr<TUniVideo>> videos;
    TUniVideo* current = nullptr;
    uint32_t startTime = 0;
    bool playing = false;
    int32_t frame = 0;
    int32_t fps = 25;
    int32_t position = 0;
    int32_t bgSoundId = 0, soundId = 0;
    std::string soundName, bgSoundName;
    uint8_t condition = 0;
    std::vector<std::string> errors;
    bool keyWait = false;
    bool finished = false;

private:
    TUniVideo* Find(const std::string& name) const;
    TUniVideo* Load(const std::string& name);
    void Jump(const std::string& label);
    int32_t PlaySound(const std::string& arg);
    std::function<uint32_t()> clock_;
    TSeqSound sound_;
};

} // namespace korv
