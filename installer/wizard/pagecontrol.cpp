/*
 * Builds the wizard's pages from a page list and switches between them. LoadPages splits the list
 * and passes each section to HandleSection, which adds pages, gives them types or sets colours;
 * ShowPage then sets the buttons by page type and shows or hides the controls. Types go to pages
 * that already exist, so [Pages] has to come before [PageTypes].
 */
#include "installer/wizard/pagecontrol.h"

#include "installer/wizard/languages.h"
#include "platform/msgbox.h"

namespace korv::setup {
namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return s;
}

} // namespace

void TSEPageControl::LoadPages(const std::string& name) {
    std::vector<uint8_t> content;
    if (!source_ || !source_(name, content)) {
        platform::ShowMessageBox("Missing File", "Error File Missing: " + name, platform::TMsgButtons::Ok,
                                 platform::TMsgKind::Error, platform::TMsgAnswer::Ok);
        return;
    }
    TStringList lines;
    SplitLayoutText(content, lines);
    ForEachSection(lines, [this](const TStringList& section) { HandleSection(section); });
}

void TSEPageControl::HandleSection(const TStringList& section) {
    const std::string header = Lower(section.Get(0));
    if (header == "[pages]") {
        for (size_t i = 1; i < section.Count(); ++i)
            AddPage(section.Get(i));
    } else if (header == "[pagetypes]") {
        for (size_t i = 1; i < section.Count() && i <= Pages.size(); ++i) {
            TControlParser& page = *Pages[i - 1];
            if (!PageTypeFromWord(section.Get(i), page.PageType))
                continue;
            if (page.PageType == kPageMainLayout) {
                page.ShowPageControls();
                // Going from last to first keeps the page's own order at the bottom of the stack:
                // A, B, C are sent back as C, B, A and end up as A, B, C.
                for (size_t c = page.Controls().size(); c-- > 0;)
                    Panel.SendToBack(page.Controls()[c]);
            }
        }
    } else if (header == "[settings]") {
        for (size_t i = 1; i < section.Count(); ++i) {
            const std::string line = section.Get(i);
            // The value starts after the six letters and one separator, at position 7. A line
            // without a value passes an empty text, which LayoutInteger refuses with an exception.
            if (Lower(line.substr(0, 6)) == "colour")
                PageColour = static_cast<uint32_t>(LayoutInteger(line.size() > 7 ? line.substr(7) : std::string()));
            else if (Lower(line.substr(0, 10)) == "fontcolour")
                FontColour = static_cast<uint32_t>(LayoutInteger(line.size() > 11 ? line.substr(11) : std::string()));
        }
    }
}

void TSEPageControl::AddPage(const std::string& layoutName) {
    auto page = std::make_unique<TControlParser>(Panel, source_);
    page->LoadLayout(layoutName);
    page->HidePage();
    Pages.push_back(std::move(page));
    // The first page is shown as soon as it is added, before a later [PageTypes] section can give
    // it a type.
    if (Pages.size() == 1)
        ShowPage(0);
}

void TSEPageControl::ShowPage(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(Pages.size()))
        return;
    const TLanguages& languages = SetupLanguages();
    CurrentPage = index;
    // These defaults are set on each call and the page type then overrides them. The visibility of
    // the Next and language buttons is not among them, so it stays as it was last set.
    BackButton.Visible = index != 0;
    NextButton.Enabled = true;
    CancelButton.Enabled = true;
    NextButton.Caption = languages.GetString(13);
    switch (Pages[index]->PageType) {
    case kPagePatch: NextButton.Caption = languages.GetString(15); break;
    case kPagePatching:
    case kPageUninstall:
        BackButton.Visible = false;
        NextButton.Enabled = false;
        CancelButton.Enabled = false;
        LanguageButton.Visible = false;
        break;
    case kPageFinish:
        CancelButton.Caption = languages.GetString(16);
        BackButton.Visible = false;
        NextButton.Visible = false;
        break;
    default: break;
    }
    for (size_t i = 0; i < Pages.size(); ++i) {
        // Main-layout pages stay visible whichever page is current.
        if (static_cast<int32_t>(i) == index || Pages[i]->PageType == kPageMainLayout)
            Pages[i]->ShowPageControls();
        else
            Pages[i]->HidePage();
    }
}

void TSEPageControl::RetranslateAll() {
    for (auto& page : Pages)
        page->RetranslatePage();
}

} // namespace korv::setup
