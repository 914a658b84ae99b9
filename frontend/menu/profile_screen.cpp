/*
 * Keeps player profiles as folders on disk and runs the screen that lists, creates, renames and
 * deletes them. Names reach the disk through ProfileFolderOf, which turns a name into a path or
 * refuses it with an empty string, so the folder operations share one gate. TProfile reads the
 * folders again at each Refresh and marks the current profile, which means the current profile has
 * to be updated before a refresh that should show it. New and rename get their text from
 * AskProfileName, which builds a TEditor for that one question and returns an empty string when
 * there is no usable answer.
 */
#include "frontend/menu/profile_screen.h"

#include <algorithm>
#include <filesystem>

#include "core/datafile.h"
#include "core/lang.h"
#include "core/pak.h"
#include "core/pakpath.h"
#include "gameui/dialog_form.h"
#include "graphics/ui_params.h"
#include "platform/codepage.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/template_text.h"
#include "world/sides/sides.h"

namespace fs = std::filesystem;

namespace korv::frontend {

TProfile* ProfileScreen = nullptr;

namespace {

constexpr int32_t kTextTitle = 1116;
constexpr int32_t kOk = 485, kCancel = 486, kNew = 496, kRename = 497, kDelete = 498;

std::string Narrow(const std::u16string& s) { return platform::Utf16ToCp1252(s); }

// The folder of a valid name inside the root; empty for anything else, or
// when the folder (or the root) is a symbolic link.
std::string ProfileFolderOf(const std::u16string& name) {
    // The name is checked before any path is built from it, so no separator or dot can lead the
    // joined path out of the root.
    if (!ValidProfileName(name)) return {};
    const std::string root = ProfileRoot();
    std::error_code ec;
    // The root ends in a slash, and parent_path drops it. With the slash left on, the system would
    // look through a link to its target and the test would miss the link itself.
    if (fs::is_symlink(fs::path(root).parent_path(), ec)) return {};
    const std::string folder = root + Narrow(name);
    if (fs::is_symlink(folder, ec)) return {};
    return folder;
}

} // namespace

bool ValidProfileName(const std::u16string& name) {
    // The length counts UTF-16 units, so 1 to 9 of them pass.
    if (name.empty() || name.size() > kMaxProfileName || name == u"." || name == u"..") return false;
    for (char16_t c : name) {
        if (c < 32 || c == 127) return false;
        // The table is a zero-terminated string, so the walk stops at its terminator. A dot is
        // among the refused characters, so "a.b" fails here although it is neither "." nor "..".
        for (const char16_t* r = kRefusedProfileChars; *r != 0; ++r)
            if (c == *r) return false;
    }
    // The name must survive the narrow code page unchanged.
    return platform::Cp1252ToUtf16(Narrow(name)) == name;
}

// Builds the path with a trailing slash because ProfileFolderOf appends the name directly. A key
// prefix of "Abc\" loses its backslash and gives ".../UserProfiles/Abc/".
std::string ProfileRoot() {
    std::string prefix = Narrow(GetModKeyPrefix());
    if (!prefix.empty() && prefix.back() == '\\') prefix.pop_back();
    return DiskPath(GameFolder() + "UserProfiles") + "/" + prefix + "/";
}

std::vector<std::u16string> ListProfiles() {
    std::vector<std::u16string> names;
    std::error_code ec;
    // A missing root sets ec and yields the end iterator, so a data set without profiles gives an
    // empty list and not an exception. The error overloads are used throughout the loop for the
    // same reason.
    for (fs::directory_iterator it(ProfileRoot(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec) || !it->is_directory(ec)) continue;
        const std::u16string n = platform::Cp1252ToUtf16(it->path().filename().string());
        // Folders whose names the screen could not have created are left out, so every listed name
        // is one that ProfileFolderOf accepts by its spelling.
        if (ValidProfileName(n)) names.push_back(n);
    }
    // Directory order is unspecified, so the names are sorted. The comparison is by code unit:
    // "Zed" comes before "adam". This order also decides which profile CurrentProfileAfterDelete
    // picks.
    std::sort(names.begin(), names.end());
    return names;
}

// Missing parent folders are created too, so the first profile of a data set also makes its root.
// A folder that already exists is no error: the result is true and its contents stay as they are.
bool CreateProfileFolder(const std::u16string& name) {
    const std::string folder = ProfileFolderOf(name);
    if (folder.empty()) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return !ec && fs::is_directory(folder, ec);
}

bool RenameProfileFolder(const std::u16string& from, const std::u16string& to) {
    const std::string a = ProfileFolderOf(from), b = ProfileFolderOf(to);
    std::error_code ec;
    // The target must not exist in any form, because a rename on POSIX systems may silently
    // replace an empty directory. Asking for symlink_status also counts a link whose target is
    // gone.
    if (a.empty() || b.empty() || fs::exists(fs::symlink_status(b, ec))) return false;
    fs::rename(a, b, ec);
    return !ec;
}

bool DeleteProfileFolder(const std::u16string& name) {
    const std::string folder = ProfileFolderOf(name);
    std::error_code ec;
    // Only a real directory is removed. symlink_status describes the entry itself, so neither a
    // link nor a plain file of that name gets as far as remove_all.
    if (folder.empty() || !fs::is_directory(fs::symlink_status(folder, ec))) return false;
    // remove_all removes links inside the tree, never what they point at.
    fs::remove_all(folder, ec);
    return !ec;
}

// Must run after the folder is gone, since it takes the first name that ListProfiles still finds.
// Deleting a profile that is not current changes nothing.
void CurrentProfileAfterDelete(const std::u16string& deleted) {
    if (GetProfileName() != deleted) return;
    const std::vector<std::u16string> left = ListProfiles();
    SetCurrentProfile(left.empty() ? std::u16string() : left.front());
}

// Controls are made with zero size; FormShow gives them their place and look. LayoutKind ends at
// -1 so that the first showing does the layout.
void TProfile::FormCreate() {
    ScreenMode = 1;
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Profile:|wind");
    NewButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Profile:|" + TextById(kNew) + u"$1");
    DeleteButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Profile:|" + TextById(kDelete) + u"$2");
    RenameButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Profile:|" + TextById(kRename) + u"$5");
    OkButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Profile:|" + TextById(kOk) + u"$3");
    OkButton->Cancel = true;
    List = Make<TDXImageListBox>(this, 0, 0, 0, 0, u"Profile listbox:|Lst");
    List->FirstLetterSearch = true;
    List->OnChange = [](TDXControl* sender) {
        const std::u16string n = static_cast<TDXImageListBox*>(sender)->GetSelectedText();
        if (!n.empty()) SetCurrentProfile(n);
    };
    // Choosing a row already makes it current, so there is nothing to undo: a double click and the
    // list's cancel both end the screen as OK does.
    List->OnDblClick = [this](TDXControl*) { Command(kOk); };
    List->OnCancel = [this](TDXControl*) { Command(kOk); };
    Title = Make<TDXLabel>(this, 0, 0, 0, 0, u"Profile title");
    LayoutKind = -1;
}

void TProfile::FormShow() {
    // The layout is redone only when the interface kind has changed since the last one; the list
    // is refreshed at every showing because folders may have changed meanwhile.
    if (InterfaceKind != LayoutKind) {
        OElement w;
        if (FindTemplateElement("Profile", "window", w)) {
            Left = w.X, Top = w.Y;
            // The template's window position moves the form itself, so the frame has to start at
            // the form's own origin or the offset would count twice.
            w.X = w.Y = 0;
            Frame->SetElement(w, true);
        }
        const struct {
            TDXImageButton* b;
            const char* element;
            int32_t id;
        } buttons[] = {{OkButton, "ok", kOk}, {NewButton, "new", kNew}, {DeleteButton, "erase", kDelete},
                       {RenameButton, "rename", kRename}};
        for (const auto& b : buttons) {
            b.b->SetLook("Profile", b.element, TextById(b.id));
            b.b->SetCommand(b.id);
        }
        OElement list, place;
        // The list box takes its look from its own template and only its position from the
        // "Profile" template.
        FindTemplateElement("Profile listbox", "window", list);
        if (FindTemplateElement("Profile", "listbox", place)) list.X = place.X, list.Y = place.Y;
        List->SetElement(list);
        PlaceTemplateText(*Title, "Profile", "caption", TextById(kTextTitle));
        SetBounds(Left, Top, Frame->Width, Frame->Height);
        LayoutKind = InterfaceKind;
        if (!w.NoCenter) CenterOnScreen();
    }
    Refresh();
}

void TProfile::SelectName(const std::u16string& name) {
    // Starting from -1 leaves no row selected when the name is not in the list, for example when
    // no profile is current.
    List->ItemIndex = -1;
    for (int32_t i = 0; i < List->Items.Count(); ++i)
        if (List->Items.Get(i) == name) List->ItemIndex = i;
    List->UpdateSelection();
}

void TProfile::Refresh() {
    List->Clear();
    const std::vector<std::u16string> names = ListProfiles();
    for (const std::u16string& n : names) List->Items.Add(n);
    SelectName(GetProfileName());
    // Rename and delete need a profile to act on, so both disappear while the list is empty.
    RenameButton->Visible = DeleteButton->Visible = !names.empty();
    List->Realign();
    Invalidate();
}

void TProfile::Command(int32_t id) {
    if (id == kOk) {
        const std::u16string n = List->GetSelectedText();
        if (!n.empty()) SetCurrentProfile(n);
        ModalResult = kOk;
    } else if (id == kCancel) {
        ModalResult = kCancel;
    } else if (id == kNew) {
        const std::u16string name = AskProfileName(u"Add player", u"");
        if (!name.empty() && CreateProfileFolder(name)) {
            // Refresh selects the profile that is still current, so the new name is selected and
            // made current after it. The distinct result kNew tells the caller that a profile was
            // added. A cancelled question or a failed creation sets no result and leaves the
            // screen open.
            Refresh();
            SelectName(name);
            SetCurrentProfile(name);
            ModalResult = kNew;
        }
    } else if (id == kRename) {
        const std::u16string old = List->GetSelectedText();
        if (old.empty()) return;
        const std::u16string name = AskProfileName(u"Rename player", old);
        if (name.empty() || name == old) return;
        // A name already in the list is reported with a message; other failures inside
        // RenameProfileFolder leave the list as it was.
        for (int32_t i = 0; i < List->Items.Count(); ++i)
            if (List->Items.Get(i) == name) {
                gameui::ShowQueryDialog(TextById(501), gameui::Answers485, true);
                return;
            }
        if (RenameProfileFolder(old, name)) {
            // The current name must follow the renamed folder before Refresh, which looks up the
            // current name among the new rows.
            if (GetProfileName() == old) SetCurrentProfile(name);
            Refresh();
            SelectName(name);
        }
    } else if (id == kDelete) {
        const std::u16string current = List->GetSelectedText();
        if (current.empty()) return;
        // Only answer 0, the first button, goes on with the delete.
        if (gameui::ShowQueryDialog(TextById(499), gameui::Answers483_484, true) != 0) return;
        DeleteProfileFolder(current);
        CurrentProfileAfterDelete(current);
        Refresh();
    }
}

void TEditor::FormCreate() {
    ScreenMode = 1;
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Add_or_Rename:|Wind");
    Edit = Make<TDXImageEdit>(this, 0, 0, 0, 0, u"Profile edit:|Ed");
    // Enter in the edit gives the same result as the OK button, so AskProfileName treats both
    // alike.
    Edit->OnEnter = [this](TDXControl*) { ModalResult = kOk; };
    OkButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Add_or_Rename:|" + TextById(kOk) + u"$1");
}

void TEditor::FormShow() {
    OElement w, edit, frame;
    if (FindTemplateElement("Add_or_Rename", "window", w)) Frame->SetElement(w, true);
    OkButton->SetLook("Add_or_Rename", "ok", TextById(kOk));
    OkButton->SetCommand(kOk);
    FindTemplateElement("Profile edit", "window", frame);
    if (FindTemplateElement("Add_or_Rename", "edit", edit)) frame.X = edit.X, frame.Y = edit.Y;
    Edit->SetElement(frame);
    // The edit takes its frame element whole; its place is the editor's "edit" element.
    Edit->SetBounds(edit.X, edit.Y, Edit->Width, Edit->Height);
    // These limits only guide the typing; AskProfileName still validates the finished text.
    Edit->RefusedChars = kRefusedProfileChars;
    Edit->MaxLength = static_cast<int32_t>(kMaxProfileName);
    Edit->Enabled = true;
    SetBounds(Left, Top, Frame->Width, Frame->Height);
    CenterOnScreen();
    SetFocus(Edit);
}

// Waits in ShowModal until the editor is answered. A result other than kOk and a name that fails
// validation both come back as an empty string, so callers need one test only.
std::u16string AskProfileName(const std::u16string& caption, const std::u16string& start) {
    auto* editor = TDXControl::Make<TEditor>(Desktop, 0, 0, 0, 0, caption);
    editor->Edit->SetText(start);
    const int32_t result = editor->ShowModal();
    // The text is copied out before the controls that hold it are destroyed; the children go
    // first, then the form.
    std::u16string text = result == kOk ? editor->Edit->Text : std::u16string();
    editor->Edit->Destroy();
    editor->OkButton->Destroy();
    editor->Frame->Destroy();
    editor->Destroy();
    return ValidProfileName(text) ? text : std::u16string();
}

} // namespace korv::frontend
