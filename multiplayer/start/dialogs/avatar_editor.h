#pragma once
// The avatar editor ("Multi_Avatar"): the lobby's dialog that shows a
// player's avatar, one choice per face part, the sex, a random button and a
// live preview. The own avatar can be changed and applied (sent to the other
// players and stored); another player's is shown read-only.
#include "multiplayer/start/dialogs/avatar_type.h"
#include "toolkit/form.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace korv {
class TDXImageButton;
class TDXImageComboBox;
class TDXImageFrame;
class TDXLabel;
class TDXLayerImage;
} // namespace korv

namespace korv::multiplayer {

inline constexpr int32_t kAvatarApply = 485, kAvatarCancel = 486, kAvatarRandom = 1100;
inline constexpr int32_t kAvatarParts = 11;
// The portrait slot of each part choice, in the order of the choices.
inline constexpr std::array<int32_t, kAvatarParts> kAvatarPartSlots = {3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13};

// What the editor needs of the lobby and the session.
struct TAvatarHooks {
    std::function<tmultigame()> Game;
    // The lobby's frame update (the session keeps being polled).
    std::function<void()> LobbyUpdate;
    // Lobby setting 17: the sex and the avatar text.
    std::function<void(uint8_t sex, const std::string& text)> SendAvatar;
    // The profile's "AVSex" and "AVSettings" (the default).
    std::function<void(uint8_t sex, const std::string& text)> StoreAvatar;
};

class TMulti_Avatar : public TDXForm {
public:
    using TDXForm::TDXForm;
    TAvatarHooks Hooks;

    TDXImageFrame* Frame = nullptr;
    TDXImageButton *ApplyButton = nullptr, *CancelButton = nullptr, *RandomButton = nullptr;
    int32_t ApplyLeft = 0;
    TAvatarType Avatar;
    TDXLayerImage* Preview = nullptr;
    TDXLabel* UserNameLabel = nullptr;
    std::array<TDXImageComboBox*, kAvatarParts> Parts{};
    TDXImageComboBox* SexCombo = nullptr;
    std::array<TDXLabel*, 12> Labels{};
    int32_t LayoutKind = -1;
    int32_t ShownSlot = 0;
    uint8_t Sex = 0;

    void FormCreate() override;
    void FormShow() override;
    void Update() override;
    void Command(int32_t id) override;

    bool OwnSlot() const;
    // Generates the portrait and shows it.
    void ShowPortrait();
    // Fills every part choice from the portrait's containers.
    void FillParts();

private:
    void Layout();
    tmultiplayer ShownPlayer() const;
};

} // namespace korv::multiplayer
