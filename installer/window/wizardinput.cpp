#include "installer/window/wizardinput.h"

#include <array>

#include "platform/input.h"

namespace korv::setup {
namespace {

bool Inside(const TWizardButtonPlace& p, int32_t x, int32_t y) {
    return x >= p.Left && x < p.Left + p.Width && y >= p.Top && y < p.Top + p.Height;
}

bool Inside(const TLayoutControl& c, int32_t x, int32_t y) {
    return c.Visible && x >= c.Left && x < c.Left + c.Width && y >= c.Top && y < c.Top + c.Height;
}

constexpr std::array<TWizardFocus, 6> kTabOrder{TWizardFocus::Edit, TWizardFocus::Tree, TWizardFocus::Language,
                                                TWizardFocus::Back, TWizardFocus::Next, TWizardFocus::Cancel};

} // namespace

bool TWizardInput::Live(TWizardFocus f) const {
    const TSEPageControl& pages = form_.Pages;
    const auto button = [](const TWizardButton& b) { return b.Visible && b.Enabled; };
    const bool onFolderPage = pages.CurrentType() == kPageInstallDir;
    switch (f) {
    case TWizardFocus::Edit:
        return onFolderPage && form_.InstallDirEdit && form_.InstallDirEdit->Visible && form_.InstallDirEdit->Enabled;
    case TWizardFocus::Tree:
        return onFolderPage && form_.ShellTree && form_.ShellTree->Visible && form_.ShellTree->Enabled;
    case TWizardFocus::Language: return button(pages.LanguageButton) && !form_.LanguageMenu.empty();
    case TWizardFocus::Back: return button(pages.BackButton);
    case TWizardFocus::Next: return button(pages.NextButton);
    case TWizardFocus::Cancel: return button(pages.CancelButton);
    case TWizardFocus::None: return false;
    }
    return false;
}

void TWizardInput::Press(TWizardFocus f) {
    if (!Live(f))
        return;
    switch (f) {
    case TWizardFocus::Language:
        state_.LanguageMenuOpen = true;
        state_.MenuHot = -1;
        for (size_t i = 0; i < form_.LanguageMenu.size(); ++i)
            if (form_.LanguageMenu[i].Checked)
                state_.MenuHot = static_cast<int32_t>(i);
        break;
    case TWizardFocus::Back: form_.BackButtonClick(); break;
    case TWizardFocus::Next: form_.NextButtonClick(); break;
    case TWizardFocus::Cancel: form_.CancelButtonClick(); break;
    default: break;
    }
    Sync();
}

void TWizardInput::Sync() {
    if (state_.Focus != TWizardFocus::None && !Live(state_.Focus))
        state_.Focus = TWizardFocus::None;
    if (form_.InstallDirEdit && form_.InstallDirEdit->Text != knownText_) {
        knownText_ = form_.InstallDirEdit->Text;
        state_.Caret = knownText_.size();
    }
}

void TWizardInput::Click(int32_t x, int32_t y) {
    if (state_.LanguageMenuOpen) {
        state_.LanguageMenuOpen = false;
        for (size_t i = 0; i < form_.LanguageMenu.size(); ++i)
            if (Inside(LanguageMenuItemPlace(static_cast<int32_t>(i)), x, y))
                form_.LanguageItemClick(form_.LanguageMenu[i].Tag);
        Sync();
        return;
    }
    const struct {
        TWizardButtonPlace place;
        TWizardFocus focus;
    } buttons[] = {{kLanguageButtonPlace, TWizardFocus::Language},
                   {kBackButtonPlace, TWizardFocus::Back},
                   {kNextButtonPlace, TWizardFocus::Next},
                   {kCancelButtonPlace, TWizardFocus::Cancel}};
    for (const auto& b : buttons)
        if (Inside(b.place, x, y) && Live(b.focus)) {
            state_.Focus = b.focus;
            Press(b.focus);
            return;
        }
    if (Live(TWizardFocus::Edit) && Inside(*form_.InstallDirEdit, x, y)) {
        state_.Focus = TWizardFocus::Edit;
        // The caret goes to the character boundary nearest the click.
        const TLayoutControl& e = *form_.InstallDirEdit;
        const TDXFont& font = fonts_.For(e.Font.Size);
        const size_t first = EditFirstShown(font, e.Text, state_.Caret, e.Width - 6);
        size_t at = first;
        while (at < e.Text.size() &&
               e.Left + 3 + font.TextWidth(e.Text.substr(first, at - first + 1)) -
                       font.TextWidth(e.Text.substr(at, 1)) / 2 <
                   x)
            ++at;
        state_.Caret = at;
        return;
    }
    if (Live(TWizardFocus::Tree) && Inside(*form_.ShellTree, x, y)) {
        state_.Focus = TWizardFocus::Tree;
        bool onBox = false;
        const int32_t row = TreeRowAt(*form_.ShellTree, fonts_, x, y, &onBox);
        const std::vector<TTreeRow> rows = VisibleTreeRows(*form_.ShellTree, state_);
        if (row < 0 || row >= static_cast<int32_t>(rows.size()))
            return;
        if (onBox && rows[row].HasChildren)
            Fold(rows[row]);
        else
            SelectTreeRow(rows[row].Folder);
        return;
    }
    state_.Focus = TWizardFocus::None;
}

void TWizardInput::MouseMove(int32_t x, int32_t y) {
    if (!state_.LanguageMenuOpen)
        return;
    state_.MenuHot = -1;
    for (size_t i = 0; i < form_.LanguageMenu.size(); ++i)
        if (Inside(LanguageMenuItemPlace(static_cast<int32_t>(i)), x, y))
            state_.MenuHot = static_cast<int32_t>(i);
}

void TWizardInput::Char(char16_t c) {
    if (c < 32 || c == 127 || state_.Focus != TWizardFocus::Edit || !Live(TWizardFocus::Edit))
        return;
    std::u16string& text = form_.InstallDirEdit->Text;
    state_.Caret = std::min(state_.Caret, text.size());
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(state_.Caret), c);
    ++state_.Caret;
    Edited();
}

void TWizardInput::Edited() {
    knownText_ = form_.InstallDirEdit->Text;
    form_.InstallDirEditChange();
    // The change handler leaves the text as typed; should it ever rewrite
    // it, the caret follows to the end.
    Sync();
}

void TWizardInput::KeyDown(uint16_t vk, bool shift) {
    if (state_.LanguageMenuOpen) {
        const int32_t n = static_cast<int32_t>(form_.LanguageMenu.size());
        if (vk == platform::VK_ESCAPE) {
            state_.LanguageMenuOpen = false;
        } else if ((vk == platform::VK_UP || vk == platform::VK_DOWN) && n > 0) {
            const int32_t step = vk == platform::VK_UP ? -1 : 1;
            state_.MenuHot = state_.MenuHot < 0 ? (step > 0 ? 0 : n - 1) : ((state_.MenuHot + step) % n + n) % n;
        } else if (vk == platform::VK_RETURN || vk == platform::VK_SPACE) {
            state_.LanguageMenuOpen = false;
            if (state_.MenuHot >= 0 && state_.MenuHot < n)
                form_.LanguageItemClick(form_.LanguageMenu[static_cast<size_t>(state_.MenuHot)].Tag);
            Sync();
        }
        return;
    }
    Sync();
    if (vk == platform::VK_TAB) {
        // Round the live controls from the focused one, forwards or backwards.
        int32_t at = -1;
        for (size_t i = 0; i < kTabOrder.size(); ++i)
            if (kTabOrder[i] == state_.Focus)
                at = static_cast<int32_t>(i);
        const int32_t n = static_cast<int32_t>(kTabOrder.size());
        for (int32_t step = 1; step <= n; ++step) {
            const int32_t from = at < 0 ? (shift ? n : -1) : at;
            const TWizardFocus f = kTabOrder[static_cast<size_t>(((from + (shift ? -step : step)) % n + n) % n)];
            if (Live(f)) {
                state_.Focus = f;
                if (f == TWizardFocus::Edit)
                    state_.Caret = form_.InstallDirEdit->Text.size();
                return;
            }
        }
        return;
    }
    if (vk == platform::VK_ESCAPE) {
        Press(TWizardFocus::Cancel);
        return;
    }
    const bool onButton = state_.Focus == TWizardFocus::Language || state_.Focus == TWizardFocus::Back ||
                          state_.Focus == TWizardFocus::Next || state_.Focus == TWizardFocus::Cancel;
    if (vk == platform::VK_RETURN) {
        Press(onButton ? state_.Focus : TWizardFocus::Next);
        return;
    }
    if (vk == platform::VK_SPACE && onButton) {
        Press(state_.Focus);
        return;
    }
    if (state_.Focus == TWizardFocus::Edit && Live(TWizardFocus::Edit))
        EditKey(vk);
    else if (state_.Focus == TWizardFocus::Tree && Live(TWizardFocus::Tree))
        TreeKey(vk);
}

void TWizardInput::EditKey(uint16_t vk) {
    std::u16string& text = form_.InstallDirEdit->Text;
    size_t& caret = state_.Caret;
    caret = std::min(caret, text.size());
    switch (vk) {
    case platform::VK_LEFT: caret -= caret > 0; break;
    case platform::VK_RIGHT: caret += caret < text.size(); break;
    case platform::VK_HOME: caret = 0; break;
    case platform::VK_END: caret = text.size(); break;
    case platform::VK_BACK:
        if (caret > 0) {
            text.erase(--caret, 1);
            Edited();
        }
        break;
    case platform::VK_DELETE:
        if (caret < text.size()) {
            text.erase(caret, 1);
            Edited();
        }
        break;
    default: break;
    }
}

void TWizardInput::TreeKey(uint16_t vk) {
    const std::vector<TTreeRow> rows = VisibleTreeRows(*form_.ShellTree, state_);
    if (rows.empty())
        return;
    std::string selected = form_.ShellTree->SelectedFolder;
    if (selected.back() != '/')
        selected += '/';
    size_t at = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Folder == selected)
            at = i;
    const TTreeRow& row = rows[at];
    switch (vk) {
    case platform::VK_UP:
        if (at > 0)
            SelectTreeRow(rows[at - 1].Folder);
        break;
    case platform::VK_DOWN:
        if (at + 1 < rows.size())
            SelectTreeRow(rows[at + 1].Folder);
        break;
    case platform::VK_HOME: SelectTreeRow(rows.front().Folder); break;
    case platform::VK_END: SelectTreeRow(rows.back().Folder); break;
    case platform::VK_LEFT:
        // Fold an open folder; from a folded one (or a leaf) go to its parent.
        if (row.Open)
            Fold(row);
        else if (at > 0)
            SelectTreeRow(rows[static_cast<size_t>(row.Depth) - 1].Folder);
        break;
    case platform::VK_RIGHT:
        if (row.HasChildren && !row.Open)
            Fold(row);
        else if (row.Open && at + 1 < rows.size())
            SelectTreeRow(rows[at + 1].Folder);
        break;
    default: break;
    }
}

void TWizardInput::SelectTreeRow(const std::string& folder) {
    form_.ShellTree->SelectedFolder = folder;
    form_.ShellTreeViewChange();
    Sync();
}

void TWizardInput::Fold(const TTreeRow& row) {
    // Only the selected folder shows its sub-folders, so a fold box acts on
    // it: folding a folder above the selection selects that folder.
    const bool folding = row.Open;
    SelectTreeRow(row.Folder);
    if (folding)
        state_.Folded.insert(row.Folder);
    else
        state_.Folded.erase(row.Folder);
}

} // namespace korv::setup
