#pragma once
// The wizard's page set: the pages of Pages.txt in order, the current page,
// the page colour, and the rules by page type for the Back, Next, Cancel and
// language buttons.
//
// Pages.txt: [Pages] one layout name a line; [PageTypes] line k gives the
// type word of page k; [Settings] "colour" or "fontcolour", one separator
// character and a colour.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "installer/wizard/controlparser.h"

namespace korv::setup {

struct TWizardButton {
    std::u16string Caption;
    bool Visible = true;
    bool Enabled = true;
};

class TSEPageControl {
public:
    explicit TSEPageControl(TEntrySource source) : source_(std::move(source)) {}

    TWizardButton BackButton, NextButton, CancelButton, LanguageButton;
    TPagePanel Panel;
    int32_t CurrentPage = 0;
    std::vector<std::unique_ptr<TControlParser>> Pages;
    uint32_t PageColour = 0xFFFFFF;
    uint32_t FontColour = 0x000000;

    // A missing file shows "Error File Missing: " and the name; no pages.
    void LoadPages(const std::string& name);
    void AddPage(const std::string& layoutName);
    // Nothing for an index outside the pages.
    void ShowPage(int32_t index);
    void RetranslateAll();
    TControlParser* Current() const {
        return CurrentPage >= 0 && CurrentPage < static_cast<int32_t>(Pages.size()) ? Pages[CurrentPage].get()
                                                                                     : nullptr;
    }
    uint8_t CurrentType() const { return Current() ? Current()->PageType : uint8_t{kPageWelcome}; }

private:
    void HandleSection(const TStringList& section);
    TEntrySource source_;
};

} // namespace korv::setup
