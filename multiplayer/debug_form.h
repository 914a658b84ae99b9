#pragma once
// The network test screen: in place of the game screen it consumes the ticks
// the lockstep session delivers without running a simulation, floods the
// session with generated commands, and shows every player, the server's
// address and the traffic counters of the client's and the server's socket
// threads. "Bt1" leaves the test, "Bt2" makes the session lose its server.
#include "multiplayer/game_hooks.h"
#include "toolkit/form.h"

#include <functional>
#include <string>

namespace korv {
class TDXGenericButton;
}

namespace korv::multiplayer {

inline constexpr int32_t kDebugLeaveCommand = 803, kDebugServerLostCommand = 930;
inline constexpr uint32_t kDebugGrey = 8421504, kDebugWhite = 16777215;
inline constexpr int32_t kDebugCatchUpTicks = 20;

class TMultiDebugForm final : public TDXForm {
public:
    using TDXForm::TDXForm;

    // Set before the form is shown.
    TMulti* Session = nullptr;
    platform::MsClock* Clock = nullptr;
    // The lobby form comes back (803).
    std::function<void()> OnLeave;
    // Runs first in every frame (the lobby's share of the test).
    std::function<void()> BeforeFrame;

    void FormCreate() override;
    void Paint() override;
    void Update() override;
    void KeyDown(int32_t key, uint8_t shift) override;
    void Command(int32_t id) override;

    // The command a test tick floods with: "qwertyqwertyqw" and the tick,
    // doubled `doublings` times, cut to 255 characters.
    static std::string FloodCommand(int32_t tick, int32_t doublings);

    int32_t TicksConsumed() const { return ticks_; }
    // The texts of the last paint, in drawing order (for tests).
    const std::vector<std::u16string>& Painted() const { return painted_; }

private:
    void Text(int32_t x, int32_t y, const std::string& text);

    TDXGenericButton* bt1_ = nullptr;
    TDXGenericButton* bt2_ = nullptr;
    int32_t ticks_ = 0;
    std::string memStat_;
    uint32_t memStatAt_ = 0;
    bool memStatTaken_ = false;
    std::vector<std::u16string> painted_;
};

} // namespace korv::multiplayer
