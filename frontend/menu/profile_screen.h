#pragma once
// The profile screen ("Profile"): the profiles of the active data set (the
// sub-folders of UserProfiles\<mod key prefix>), the chosen one made current
// at once, and new, rename and delete. Names are typed into a small editor
// ("Add player" / "Rename player") of at most 9 characters.
//
// A name is checked again where it becomes a folder, typed or pasted: not
// empty, not "." or "..", no separator, reserved or control character, at
// most 9 characters. Creating, renaming and deleting stay inside the
// profile root and never follow a symbolic link.
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/form.h"

namespace korv {
class TDXImageButton;
class TDXImageEdit;
class TDXImageFrame;
class TDXImageListBox;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

inline constexpr size_t kMaxProfileName = 9;
// The characters the name edit refuses as they are typed.
inline constexpr char16_t kRefusedProfileChars[] = u"\\/:*?\"<>|;@^,.";

bool ValidProfileName(const std::u16string& name);

// The profile folders of the active data set, on the disk.
std::string ProfileRoot();
std::vector<std::u16string> ListProfiles();
// False, with nothing changed, for a name that is not valid or a folder that
// is a symbolic link or lies outside the root.
bool CreateProfileFolder(const std::u16string& name);
bool RenameProfileFolder(const std::u16string& from, const std::u16string& to);
bool DeleteProfileFolder(const std::u16string& name);
// After a delete: the first remaining profile becomes current, or none.
void CurrentProfileAfterDelete(const std::u16string& deleted);

class TProfile : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXImageFrame* Frame = nullptr;
    TDXImageButton *NewButton = nullptr, *DeleteButton = nullptr, *RenameButton = nullptr, *OkButton = nullptr;
    TDXImageListBox* List = nullptr;
    TDXLabel* Title = nullptr; // the template's "caption", when it has one
    int32_t LayoutKind = -1;

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
    void Refresh();

private:
    void SelectName(const std::u16string& name);
};

class TEditor : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXImageFrame* Frame = nullptr;
    TDXImageEdit* Edit = nullptr;
    TDXImageButton* OkButton = nullptr;
    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override { ModalResult = id; }
};

// The name typed into a new editor (empty when it was left empty or cancelled).
std::u16string AskProfileName(const std::u16string& caption, const std::u16string& start);

extern TProfile* ProfileScreen;

} // namespace korv::frontend
