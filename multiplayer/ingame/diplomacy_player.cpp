/*
 * Builds and refreshes one row of the diplomacy dialog. FormShow drops the earlier controls and
 * makes new ones from the row template, so Side, Names and MemberCount must hold the side's data
 * before it runs. An attitude is a number outside the row and a word inside it: ShowAttitude
 * writes the word, and ValueOfWord reads the number back from a box's caption. OwnChanged turns
 * the player's choice into a call of OnAttitudeChosen.
 */
#include "multiplayer/ingame/diplomacy_player.h"

#include "core/lang.h"
#include "frontend/dialogs/debrief_graphs.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "platform/codepage.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/image_text.h"

#include <cstdlib>

namespace korv::multiplayer {

namespace {

constexpr uint32_t kKey = 255;
constexpr int32_t kIconStep = 14;
// The combo boxes' middle pieces: 16 pixels each.
constexpr int32_t kComboRepeat = 4;

std::u16string Number(int32_t v) { return platform::Cp1252ToUtf16(std::to_string(v)); }

// Cuts everything up to and including the code, so "#2 abc" gives "abc"; a caption without the
// code comes back unchanged.
std::u16string StripCode(const std::u16string& caption) {
    const size_t at = caption.find(kAttitudeCode);
    return at == std::u16string::npos ? caption : caption.substr(at + std::char_traits<char16_t>::length(kAttitudeCode));
}

} // namespace

void TDiplomacyPlayer::FormCreate() {
    MemberCount = 1;
    // The index is the attitude value, which is why the text numbers are out of order: 0 takes
    // 675, 1 takes 674, 2 takes 676.
    Words = {TextById(675), TextById(674), TextById(676)};
    AttitudeColours = {GetUIColor("Neutral"), GetUIColor("Friend"), GetUIColor("Enemy")};
}

// Each pointer is nulled after its control goes, so a second call does nothing and HasControls
// reports false until FormShow has made a new frame.
void TDiplomacyPlayer::FreeControls() {
    // The skinned controls free their pieces and lists themselves.
    for (TDXControl** c : {reinterpret_cast<TDXControl**>(&Own), reinterpret_cast<TDXControl**>(&Their),
                           reinterpret_cast<TDXControl**>(&Recipient), reinterpret_cast<TDXControl**>(&Frame)}) {
        if (*c != nullptr) (*c)->Destroy();
        *c = nullptr;
    }
    for (TDXControl** c : {reinterpret_cast<TDXControl**>(&NameLabel), reinterpret_cast<TDXControl**>(&Members)}) {
        if (*c != nullptr) (*c)->DestroyTree();
        *c = nullptr;
    }
}

void TDiplomacyPlayer::FormShow() {
    FreeControls();
    const std::string t = kDiplomacyRowTemplate;
    const std::u16string s = Number(Side);
    OElement e;
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Diplomacie player:|wind" + s);
    Frame->TemplateName = t;
    if (FindTemplateElement(t, "window", e)) Frame->SetElement(e, true);
    const auto combo = [&](const char16_t* name, const char* element) {
        auto* c = Make<TDXImageComboBox>(this, 0, 0, 0, 0, u"Diplomacie combobox:combobox|" + std::u16string(name) + s);
        OElement look, place;
        if (c->Caption != nullptr && FindTemplateElement("Diplomacie combobox", "combobox", look)) {
            look.RepeatX = kComboRepeat;
            c->SetElement(look);
            c->Caption->ColorCodes = true;
            c->Caption->BringToFront();
        }
        if (FindTemplateElement(t, element, place)) c->SetBounds(place.X, place.Y, c->Width, c->Height);
        return c;
    };
    Own = combo(u"DCC1 ", "dip1");
    // The list shows friend, neutral, enemy, so an item's index is not its attitude value: item 0
    // is value 1. The choice is therefore read back by its word.
    for (int32_t v : {1, 0, 2}) Own->DropList->Items.Add(kAttitudeCode + Words[size_t(v)]);
    Own->DropList->BorderedRows = true;
    Own->OnChange = [this](TDXControl*) { OwnChanged(); };
    NameLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"DName" + s);
    NameLabel->UseColorEntries = false;
    if (FindTemplateElement(t, "name", e)) {
        // Only the font is taken from the template's caption colour; the colour it returns is
        // dropped, as the text uses the side's own.
        int32_t colour = 0;
        NameLabel->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
        NameLabel->SetBounds(e.X, e.Y, e.Width, e.Height);
    }
    NameLabel->TextColor = int32_t(Colour);
    NameLabel->SetCaption(Names);
    Members = Make<TDXImage>(this, 0, 0, 0, 0, u"Diplomacie players img");
    if (FindTemplateElement(t, "color", e)) {
        Members->SetBounds(e.X, e.Y, e.Width, e.Height);
        Members->UseColorKey = true;
        Members->Picture->SetImageFile("");
        // A template element of zero width or height still gets a picture of at least one pixel
        // each way.
        Members->Picture->SetSize(std::max(1, e.Width), std::max(1, e.Height), true);
        Members->Picture->colorKey = kKey;
        Members->Loaded = true;
        Members->Realign();
    }
    DrawMembers();
    Their = combo(u"DCC2 ", "dip2");
    Their->SetLocked(true);
    Recipient = TDXImageCheckbox::Create(this, 0, 0, 0, 0, u"Diplomacie player:|", u"", u"$DPCH" + s);
    if (FindTemplateElement(t, "msgto", e)) Recipient->SetElement(e, true);
    Recipient->SetChecked(false);
    // The row takes its size from the frame, so this has to follow the frame's SetElement.
    SetBounds(Left, Top, Frame->Width + kDiplomacyRowExtra, Frame->Height);
}

// Clears the picture to its key colour, then draws the side's icon once per member from the left.
// The icons belong to the debrief graphs and have to exist at this moment; without one the picture
// stays cleared.
void TDiplomacyPlayer::DrawMembers() {
    if (Members == nullptr) return;
    TSurf* p = Members->Picture;
    if (!p->Activate()) return;
    p->FillRect(0, 0, p->width, p->height, kKey);
    TSurf* icon = frontend::DebriefIcon(1, Side);
    // Centres a 12-pixel band: a height of 20 gives 4. Below 12 the difference turns negative and
    // abs brings it back inside, so 8 gives 2 instead of -2.
    const int32_t y = std::abs(p->height / 2 - 6);
    for (int32_t k = 0; icon != nullptr && k < MemberCount; ++k) {
        const int32_t x = k * kIconStep;
        // Stops at the first icon that would cross the picture's edge, so a side with many members
        // shows fewer icons than members.
        if (x + frontend::kIconWidth > p->width || y + frontend::kIconHeight > p->height) break;
        if (icon->Activate()) p->DrawSurf(x, y, icon, 0, 0, frontend::kIconWidth, frontend::kIconHeight, 0);
    }
    Members->Invalidate();
}

void TDiplomacyPlayer::Update() {
    // The label is null until the first FormShow. Comparing first means a redraw is asked for only
    // when the side's colour has changed.
    if (NameLabel != nullptr && NameLabel->TextColor != int32_t(Colour)) {
        NameLabel->TextColor = int32_t(Colour);
        NameLabel->Invalidate();
    }
}

void TDiplomacyPlayer::ShowAttitude(int32_t own, int32_t their) {
    const auto show = [&](TDXImageComboBox* c, int32_t v) {
        // Besides -1, other values outside 0..2 leave the box alone too, which keeps the indexing
        // of Words and AttitudeColours in range.
        if (c == nullptr || v < 0 || v > 2) return;
        c->SetText(kAttitudeCode + Words[size_t(v)]);
        c->SetBackColour(AttitudeColours[size_t(v)]);
        c->Invalidate();
    };
    show(Own, own);
    show(Their, their);
}

// Matches the whole word exactly; if two attitudes had the same word, the first in the order 1, 0,
// 2 would win.
int32_t TDiplomacyPlayer::ValueOfWord(const std::u16string& caption) const {
    const std::u16string word = StripCode(caption);
    for (int32_t v : {1, 0, 2})
        if (word == Words[size_t(v)]) return v;
    return -1;
}

int32_t TDiplomacyPlayer::OwnShown() const { return Own != nullptr ? ValueOfWord(Own->CaptionText) : -1; }
int32_t TDiplomacyPlayer::TheirShown() const { return Their != nullptr ? ValueOfWord(Their->CaptionText) : -1; }

void TDiplomacyPlayer::OwnChanged() {
    // Guard stays set while ShowAttitude rewrites the box and the callback runs, so a change event
    // raised by either returns here instead of reporting the choice again.
    if (Guard || Own == nullptr) return;
    Guard = true;
    const int32_t v = ValueOfWord(Own->CaptionText);
    if (v >= 0) {
        // Repaints the own box with the chosen value's colour; the -1 leaves the other box as it
        // is.
        ShowAttitude(v, -1);
        if (OnAttitudeChosen) OnAttitudeChosen(Side, v);
    }
    Guard = false;
}

} // namespace korv::multiplayer
