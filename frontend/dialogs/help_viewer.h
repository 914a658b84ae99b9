#pragma once
// The help viewer: the tree of numbered topics on the left, the chosen
// topic's page on the right with headings, fonts, pictures, icons, tables
// and links, back and forward through the pages seen. The text is the game
// data's "Interface\Help\Help.wri". While it is open over a running game
// the game goes on behind it.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/dialogs/help_layout.h"
#include "toolkit/form.h"

namespace korv {
class TDXFont;
class TDXImage;
class TDXImageButton;
class TDXImageFrame;
class TDXImageListBox;
class TSurf;
} // namespace korv

namespace korv::frontend {

inline constexpr int32_t kHelpBack = 704, kHelpForward = 705, kHelpDone = 706;

class THelpForm;

class THelpBox : public TDXControl {
public:
    using TDXControl::TDXControl;
    TDXImage* Page = nullptr;
    std::vector<THelpLink> Links;
    THelpForm* Owner = nullptr;
    void Init() override;
    bool HandleEvent(uievent& event) override;
};

class THelpForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    ~THelpForm() override;
    TDXImageButton *BackButton = nullptr, *ForwardButton = nullptr, *DoneButton = nullptr;
    TDXImageFrame* Frame = nullptr;
    TDXImageListBox* List = nullptr;
    int32_t LayoutKind = -1;
    THelpTopics Topics;
    std::vector<std::u16string> History;
    int32_t HistoryPos = -1;
    bool Navigating = true;
    THelpBox* Box = nullptr;
    std::u16string ShownKey;
    std::array<const TDXFont*, 7> Fonts{};
    std::array<uint32_t, 7> Colours{};
    int32_t LineHeight = 16;
    bool GameWasRunning = false;

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
    void Update() override;
    void Paint() override;
    void FillTree();
    void ShowPage();
    void GoToTopic(std::u16string key);
    void Toggle();
    // The file's topics again (a mod's help).
    void LoadHelpFile();

private:
    void FillTree(const std::u16string& prefix);
    void ShowKey(const std::u16string& key);
    std::map<std::string, std::unique_ptr<TSurf>> pictures_;
    friend class THelpPictures;
};

extern THelpForm* HelpForm;

THelpForm* CreateHelpForm();
int32_t ShowHelp();

} // namespace korv::frontend
