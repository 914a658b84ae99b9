#pragma once
// A control that plays numbered picture files ("<prefix>0000.tga" on) at a
// frame rate: in a loop, once, or back and forth.
#include <array>
#include <cstdint>
#include <string>

#include "toolkit/control.h"

namespace korv {

class TDXAnimPanel : public TDXControl {
public:
    using TDXControl::TDXControl;
    static constexpr int32_t kMaxFrames = 256;
    ~TDXAnimPanel() override;
    uint32_t LastStep = 0;
    std::array<TSurf*, kMaxFrames> Frames{};
    int32_t FrameCount = 0; // set before LoadFrames
    bool Bounce = false;
    bool Forward = false;
    bool PlayOnce = false;
    int32_t ColorKey = -1;
    int32_t CurrentFrame = 0;
    std::string FilePrefix;
    int32_t Speed = 0; // frames per second; 0 stopped
    void Init() override;
    void Paint() override;
    void Update() override;
    // Frees the frames and makes one surface per frame of FrameCount;
    // more than 256 frames raise.
    void LoadFrames();
    // Loads every frame now and takes the size of the first (0 x 0 without frames).
    void FitToFrames();
    void Rewind() { CurrentFrame = 0; }
    void SeekLastFrame() { CurrentFrame = FrameCount - 1; }

private:
    void FreeFrames();
};

} // namespace korv
