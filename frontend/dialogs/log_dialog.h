#pragma once
// The message log dialog over the running game: dialogue lines, hints,
// messages and script queries in their colours, dialogues (with queries),
// messages and hints each hideable. A double click opens an entry (the view
// goes to its unit or place, a hint shows again). It is not modal; while it
// is shown it takes new entries as they come and shows the newest.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/element.h"
#include "toolkit/form.h"

namespace korv {
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXImageListBox;
} // namespace korv

namespace korv::frontend {

// The rows of a dialogue or query line no wider than limit (widths by the
// measure): a speaker's name ending in ":" within the first 39 characters
// sets the indent of the continuation rows.
std::vector<std::u16string> WrapLogEntry(const std::u16string& text, int32_t limit,
                                         const std::function<int32_t(const std::u16string&)>& width);
// "640_", "800_" or "1024_" by the screen width.
std::string LogResolutionPrefix(int32_t screenWidth);

class TLogForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXImageFrame* Frame = nullptr;
    TDXImageButton* OkButton = nullptr;
    TDXImageListBox* List = nullptr;
    std::array<TDXImageCheckbox*, 3> HideBoxes{}; // dialogues, messages, hints
    OElement Strings;
    std::array<uint32_t, 6> Colours{}; // dialogues, messages, hints, query, answer, chosen answer
    std::string Prefix;
    int32_t LastShown = -1;
    int32_t LayoutKey = 0;
    int32_t OpenedEntry = -1;

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
    bool HandleEvent(uievent& event) override;
    void Update() override;
    void Refill();
    void OpenEntry();

private:
    void Layout();
};

// The dialog of the game screen (created on first use), shown or hidden.
TLogForm* GameLogForm();
void ToggleLogWindow();
void ShowLogWindow();

} // namespace korv::frontend
