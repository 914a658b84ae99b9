#pragma once
// One wizard page: the controls that one layout file puts on the page panel,
// the raw texts of their captions (kept for a language switch) and the
// page's type. A section of a layout file names a control ("[Name]"), its
// second line gives the control type after "=", every further line is a
// key, "=" and a value.
#include <cstdint>
#include <string>
#include <vector>

#include "installer/wizard/layoutcontrol.h"
#include "installer/wizard/layoutreader.h"

namespace korv::setup {

enum TPageType : uint8_t {
    kPageWelcome = 0,
    kPageChangeLog = 1,
    kPageInstallDir = 2,
    kPagePatch = 3,
    kPagePatching = 4,
    kPageFinish = 5,
    kPageMainLayout = 6,
    kPageUninstall = 7,
};

// The type of a [PageTypes] word (case ignored); false for an unknown word.
bool PageTypeFromWord(const std::string& word, uint8_t& type);

class TControlParser {
public:
    TControlParser(TPagePanel& panel, TEntrySource source) : panel_(panel), source_(std::move(source)) {}

    // A missing file shows "Error File Missing: |name|" and leaves the page
    // without controls. A bad number or control name raises korv::Error.
    void LoadLayout(const std::string& name);
    void CreateControl(const TStringList& section);
    void SetProperty(const std::string& key, const std::string& value, std::u16string& rawText,
                     TLayoutControl& control);
    void HidePage();
    void ShowPageControls();
    // Labels and panels show their raw texts resolved again; edits, memos
    // and rich edits keep what they show.
    void RetranslatePage();

    const std::vector<TLayoutControl*>& Controls() const { return controls_; }
    const std::vector<std::u16string>& RawTexts() const { return rawTexts_; }
    uint8_t PageType = kPageWelcome;

private:
    TPagePanel& panel_;
    TEntrySource source_;
    std::vector<TLayoutControl*> controls_;
    std::vector<std::u16string> rawTexts_;
};

} // namespace korv::setup
