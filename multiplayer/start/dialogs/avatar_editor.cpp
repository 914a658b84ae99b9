/*
 * Runs the avatar dialog on one portrait held by Avatar, which the part choices, the sex choice
 * and the random button change and ShowPortrait composes again for the preview. The lobby sets
 * ShownSlot and Sex before the form is shown; FormShow then rebuilds the portrait from the
 * player's stored numbers. Whether the shown slot is the own one decides if the choices are open
 * and if Apply sends anything. Changes stay in the local portrait until Apply passes them to the
 * hooks.
 */
#include "multiplayer/start/dialogs/avatar_editor.h"

#include "multiplayer/messages.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "core/regtree.h"
#include "gameui/portrait_composer.h"
#include "graphics/ui_params.h"
#include "multiplayer/start/dialogs/form_layout.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_listbox.h"
#include "world/faces/face_type.h"

namespace korv::multiplayer {

namespace {

constexpr const char* kTemplate = "MultiAvatar";
constexpr int32_t kComboRepeat = 6;
// Runs parallel to kAvatarPartSlots: entry 0, the face, is slot 3 and entry 1, the neck, is slot
// 2. Reordering one list alone would tie a choice to the wrong slot.
constexpr const char* kPartElements[kAvatarParts] = {"face combo",    "neck combo",  "cheek combo", "eye combo",
                                                     "nose combo",    "mouth combo", "ear combo",   "eyebrow combo",
                                                     "hair combo",    "beard combo", "glasses combo"};
struct TAvatarLabel {
    const char* element;
    int32_t text;
    const char16_t* fallback;
};
// Labels are matched to the template by element name, so their order need not follow that of the
// parts. The fallback is used when the language has no text for the number.
constexpr TAvatarLabel kLabels[12] = {
    {"sextext", 1101, u"Sex"},       {"necktext", 1102, u"Neck"},     {"eyetext", 1103, u"Eyes"},
    {"cheektext", 1104, u"Cheeks"},  {"nosetext", 1105, u"Nose"},     {"mouthtext", 1106, u"Mouth"},
    {"eartext", 1107, u"Ears"},      {"eyebrowtext", 1108, u"Eyebrows"}, {"hairtext", 1109, u"Hair"},
    {"beardtext", 1110, u"Beard"},   {"glassestext", 1111, u"Glasses"}, {"facetext", 1112, u"Face"}};

// The profile's values, where the lobby reads the avatar back.
void StoreInSettings(uint8_t sex, const std::string& text) {
    if (!ProfileRegTree) return;
    ProfileRegTree->WriteInteger("AVSex", sex);
    ProfileRegTree->WriteString("AVSettings", text);
}

void PlaceCombo(TDXImageComboBox& c, const char* element) {
    OElement e;
    if (FindTemplateElement(kTemplate, element, e)) {
        // The caption box's middle piece repeats to the width of the column.
        e.RepeatX = std::max(e.RepeatX, kComboRepeat);
        c.SetElement(e);
        c.Realign();
    }
}

// Keeps the box, its list and the caption in step. An index outside the list, such as -1 for no
// match, leaves the caption empty.
void ChooseEntry(TDXImageComboBox& c, int32_t index) {
    c.ItemIndex = index;
    c.DropList->ItemIndex = index;
    c.SetText(index >= 0 && index < c.DropList->Items.Count() ? c.DropList->Items.Get(index) : std::u16string());
}

} // namespace

void TMulti_Avatar::FormCreate() {
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiAvatar:|wind");
    ApplyButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"MultiAvatar:|" + TextById(kAvatarApply) + u"$Apply");
    CancelButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"MultiAvatar:|" + TextById(kAvatarCancel) + u"$Cancel");
    CancelButton->Cancel = true;
    RandomButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"MultiAvatar:|" + TextById(kAvatarRandom) + u"$Random");
    Preview = Make<TDXLayerImage>(this, 0, 0, FaceStillWidth, FaceStillHeight, u"MultiAvatar Preview");
    Preview->ShrinkFactor = 1;
    UserNameLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"MultiAvatar username");
    for (int32_t i = 0; i < kAvatarParts; ++i) {
        auto* c = Make<TDXImageComboBox>(this, 0, 0, 0, 0, u"MultiAvatar:|part" + Cp1252ToUtf16(std::to_string(i)));
        // The tag carries the portrait slot, which is how the shared change handler and FillParts
        // know the container of a choice.
        c->Tag = kAvatarPartSlots[size_t(i)];
        c->OnChange = [this](TDXControl* sender) {
            auto* combo = static_cast<TDXImageComboBox*>(sender);
            TXichtPortret* p = Avatar.Portrait();
            if (p == nullptr || p->type == nullptr || combo->ItemIndex < 0) return;
            // List entries count from 0 and components from 1, so entry 0 takes component 1. If
            // the container has no such component, the portrait keeps the one it had.
            if (TXichtKomp* k = p->type->Container(combo->Tag).Comp(combo->ItemIndex + 1)) p->comps[combo->Tag] = k;
            ShowPortrait();
        };
        Parts[size_t(i)] = c;
    }
    SexCombo = Make<TDXImageComboBox>(this, 0, 0, 0, 0, u"MultiAvatar:|sex");
    SexCombo->OnChange = [this](TDXControl*) {
        if (SexCombo->ItemIndex < 0) return;
        Sex = uint8_t(SexCombo->ItemIndex);
        // A new sex means a new random portrait, so parts chosen before are gone. The multiplayer
        // look is put back on it, and the lists are filled again because they must name the
        // components of the other face type.
        Avatar.SetSex(Sex);
        if (TXichtPortret* p = Avatar.Portrait()) ApplyMultiplayerLook(*p, ShownPlayer());
        FillParts();
        ShowPortrait();
    };
    for (size_t i = 0; i < Labels.size(); ++i)
        Labels[i] = Make<TDXLabel>(this, 0, 0, 0, 0, u"MultiAvatar " + Cp1252ToUtf16(kLabels[i].element));
    // The default store; the owner of the form may replace the hook after creation.
    Hooks.StoreAvatar = StoreInSettings;
    LayoutKind = -1;
}

void TMulti_Avatar::Layout() {
    PlaceFrame(*this, *Frame, kTemplate);
    PlaceButton(*ApplyButton, kTemplate, "apply", TextById(kAvatarApply), kAvatarApply);
    PlaceButton(*CancelButton, kTemplate, "cancel", TextById(kAvatarCancel), kAvatarCancel);
    PlaceButton(*RandomButton, kTemplate, "random", TextById(kAvatarRandom), kAvatarRandom);
    // Remembered because FormShow moves the button to the middle for another player's avatar and
    // needs the template position to move it back.
    ApplyLeft = ApplyButton->Left;
    OElement e;
    if (FindTemplateElement(kTemplate, "AvatarPreview", e)) Preview->SetBounds(e.X, e.Y, e.Width, e.Height);
    PlaceLabel(*UserNameLabel, kTemplate, "username");
    for (int32_t i = 0; i < kAvatarParts; ++i) PlaceCombo(*Parts[size_t(i)], kPartElements[i]);
    PlaceCombo(*SexCombo, "sex combo");
    SexCombo->DropList->Items.Clear();
    // The order matters: the entry's index is stored directly as Sex, 0 for male and 1 for female.
    SexCombo->DropList->Items.Add(u"male");
    SexCombo->DropList->Items.Add(u"female");
    SexCombo->DropList->Realign();
    for (size_t i = 0; i < Labels.size(); ++i) {
        PlaceLabel(*Labels[i], kTemplate, kLabels[i].element);
        const std::u16string text = TextById(kLabels[i].text);
        Labels[i]->SetCaption(text.empty() ? std::u16string(kLabels[i].fallback) : text);
    }
    CenterOnScreen();
    LayoutKind = InterfaceKind;
}

// Gives a default player when there is no game hook or the slot is out of range, so callers need
// no test of their own.
tmultiplayer TMulti_Avatar::ShownPlayer() const {
    if (!Hooks.Game || ShownSlot < 0 || ShownSlot >= kMaxPlayers) return {};
    return Hooks.Game().players[size_t(ShownSlot)];
}

bool TMulti_Avatar::OwnSlot() const { return Hooks.Game && Hooks.Game().ownSlot == ShownSlot; }

void TMulti_Avatar::ShowPortrait() {
    TXichtPortret* p = Avatar.Portrait();
    if (p == nullptr || p->type == nullptr) return;
    // Images must be loaded before the portrait is composed from them, and the preview takes the
    // finished still. Without a composer the preview is given no image.
    LoadAllImages(*p);
    GenerujPortret(*p);
    const auto* c = dynamic_cast<const TPortraitComposer*>(p->pictures.get());
    Preview->LoadImage(c != nullptr ? c->still.get() : nullptr);
    Invalidate();
}

void TMulti_Avatar::FillParts() {
    const TXichtPortret* p = Avatar.Portrait();
    const bool own = OwnSlot();
    for (TDXImageComboBox* c : Parts) {
        c->DropList->Items.Clear();
        int32_t chosen = -1;
        if (p != nullptr && p->type != nullptr) {
            const TXichtKompKontejner& k = p->type->Container(c->Tag);
            for (int32_t n = 1; n <= k.Count(); ++n) {
                // The current component is found by pointer, and its number from 1 becomes a list
                // index from 0; with no match, chosen stays -1.
                if (k.Comp(n) == p->comps[c->Tag]) chosen = n - 1;
                c->DropList->Items.Add(Cp1252ToUtf16(k.Comp(n)->name));
            }
        }
        c->DropList->Realign();
        c->Enabled = own;
        c->SetLocked(!own);
        if (own) ChooseEntry(*c, chosen);
        else c->SetText(u"Disabled");
    }
}

void TMulti_Avatar::FormShow() {
    if (LayoutKind != InterfaceKind) Layout();
    const tmultiplayer player = ShownPlayer();
    UserNameLabel->SetCaption(Cp1252ToUtf16(player.name));
    // SetSex starts from random components, and ApplyAvatar then lays the player's stored numbers
    // over them. A slot whose stored number is 0 therefore shows a random part.
    Avatar.SetSex(Sex);
    if (TXichtPortret* p = Avatar.Portrait()) ApplyAvatar(*p, player);
    ShowPortrait();
    FillParts();
    const bool own = OwnSlot();
    SexCombo->Enabled = own;
    SexCombo->SetLocked(!own);
    // Any value above 1 is shown as male, which agrees with SetSex, where only 1 picks the female
    // type.
    ChooseEntry(*SexCombo, Sex <= 1 ? Sex : 0);
    CancelButton->Visible = RandomButton->Visible = own;
    // Apply is the only one of the three buttons left for another player, so it is centred: a form
    // 400 wide and a button 100 wide give 150.
    ApplyButton->Left = own ? ApplyLeft : (Width - ApplyButton->Width) / 2;
    RandomButton->Left = (Width - RandomButton->Width) / 2;
}

void TMulti_Avatar::Update() {
    if (Hooks.LobbyUpdate) Hooks.LobbyUpdate();
}

void TMulti_Avatar::Command(int32_t id) {
    if (id == kAvatarApply) {
        const TXichtPortret* p = Avatar.Portrait();
        // For another player's avatar Apply merely closes the dialog. For the own one the same
        // text goes to the session and to the profile, so both hold the same choice.
        if (OwnSlot() && p != nullptr) {
            const std::string text = AvatarText(*p);
            if (Hooks.SendAvatar) Hooks.SendAvatar(Sex, text);
            if (Hooks.StoreAvatar) Hooks.StoreAvatar(Sex, text);
        }
        Hide();
    } else if (id == kAvatarCancel) {
        // Nothing needs undoing, because the next FormShow builds the portrait anew.
        Hide();
    } else if (id == kAvatarRandom) {
        if (TXichtPortret* p = Avatar.Portrait()) RandomizeAvatar(*p, Avatar.Random());
        // The lists are refilled so that their selected entries match the components just drawn.
        FillParts();
        ShowPortrait();
    }
}

} // namespace korv::multiplayer
