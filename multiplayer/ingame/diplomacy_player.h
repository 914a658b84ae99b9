#pragma once
// One side's row of the diplomacy dialog: the members' names in the side's
// colour, a picture with one side icon per member, the local side's
// attitude to the side (a combo box), the side's attitude to the local side
// (locked) and whether the side receives the player's chat lines. Every
// showing builds the controls afresh from the template "Diplomacie player".
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/form.h"

namespace korv {
class TDXImage;
class TDXImageCheckbox;
class TDXImageComboBox;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::multiplayer {

inline constexpr char kDiplomacyRowTemplate[] = "Diplomacie player";
// The side colours (0xRRGGBB) by side number 1..8.
inline constexpr std::array<uint32_t, 9> kDiplomacySideColours = {0x909090, 0x4080FF, 0xFFFF80, 0xE04040, 0x80FFFF,
                                                                  0xFFC040, 0xFF80FF, 0x40FF40, 0xEFEFEF};
// The combo boxes' items shift their text 2 pixels right.
inline constexpr char16_t kAttitudeCode[] = u"#2 ";
// The row width beyond its frame.
inline constexpr int32_t kDiplomacyRowExtra = 25;

class TDiplomacyPlayer : public TDXForm {
public:
    using TDXForm::TDXForm;

    int32_t Side = 1;
    int32_t MemberCount = 1;
    uint32_t Colour = 0;
    std::u16string Names;
    // By attitude value: 0 neutral, 1 friend, 2 enemy.
    std::array<std::u16string, 3> Words;
    std::array<int32_t, 3> AttitudeColours{};
    TDXImageFrame* Frame = nullptr;
    TDXImageComboBox* Own = nullptr;
    TDXImageComboBox* Their = nullptr;
    TDXLabel* NameLabel = nullptr;
    TDXImage* Members = nullptr;
    TDXImageCheckbox* Recipient = nullptr;
    bool Guard = false;
    // The own attitude chosen in the combo box (the row's side, the value).
    std::function<void(int32_t side, int32_t value)> OnAttitudeChosen;

    void FormCreate() override;
    void FormShow() override;
    void Update() override;
    // Whether the row's controls exist (it was placed in the current layout).
    bool HasControls() const { return Frame != nullptr; }
    // Shows the values in the boxes; -1 leaves a box as it is.
    void ShowAttitude(int32_t own, int32_t their);
    // The attitude value of a word (with or without the code); -1 for none.
    int32_t ValueOfWord(const std::u16string& caption) const;
    // The value the own box shows; -1 without the box or a word.
    int32_t OwnShown() const;
    int32_t TheirShown() const;
    void DrawMembers();
    void FreeControls();

private:
    void OwnChanged();
};

} // namespace korv::multiplayer
