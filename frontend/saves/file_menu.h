#pragma once
// The game screen's file menu: a small modal menu of eight entries (load,
// save, interrupt, restart, the quick save, leave, quit, back to the game)
// whose command ids are also the text ids of their captions. It answers the
// chosen command, which the game screen carries out as if it were given
// directly. Its rows are rebuilt at every showing.
#include <array>
#include <cstdint>
#include <vector>

#include "toolkit/form.h"

namespace korv {
class TDXImageButton;
class TDXImageFrame;
} // namespace korv

namespace korv::frontend {

inline constexpr std::array<int32_t, 8> kFileMenuCommands = {590, 591, 594, 596, 595, 592, 593, 597};
inline constexpr int32_t kFileMenuBack = 597;

// The entries shown (0-based indexes into kFileMenuCommands): outside a
// multiplayer game all but the quick save, which needs one of the running
// game, and the interrupt, which needs a campaign game (the main menu's
// campaign entry is where an interrupted game goes on); in one only leave,
// quit and back.
std::vector<int32_t> FileMenuEntries(bool multiplayer, bool quickSave, bool campaign);

class TMenuFile : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXImageFrame* Frame = nullptr;
    std::array<TDXImageButton*, 8> Buttons{};
    // Asked at every showing (the game screen's answers unless a test sets them).
    bool (*Multiplayer)() = nullptr;
    bool (*QuickSave)() = nullptr;
    bool (*Campaign)() = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override { ModalResult = id; }
};

// The menu on the desktop (made at the first call).
TMenuFile* FileMenuForm();

} // namespace korv::frontend
