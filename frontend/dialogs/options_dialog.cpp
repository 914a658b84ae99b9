/*
 * Lets the player change sound, picture and game settings, with the sliders for volume, gamma and
 * brightness taking effect while they are moved. FormShow remembers the current values and fills
 * the controls; VolumeChanged and DisplayChanged apply and store each move at once. Command keeps
 * the result on OK, which is also when the switches and the game speed are first written, or puts
 * the remembered values back on cancel. The Ready flag tells the callbacks whether a slider was
 * moved by the player or by the dialog itself.
 */
#include "frontend/dialogs/options_dialog.h"

#include <algorithm>

#include "core/datasetup.h"
#include "core/lang.h"
#include "core/regtree.h"
#include "frontend/dialogs/dialog_sounds.h"
#include "graphics/gamma_ramp.h"
#include "graphics/ui_params.h"
#include "script/game_state.h"
#include "session/game_options.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_scrollbar.h"
#include "view/game_view.h"
#include "world/objects/view_state.h"
#include "world/sides/sides.h"

namespace korv::frontend {

TOptiony* Optiony = nullptr;

namespace {

constexpr const char* kTemplate = "Options";
// A volume slider runs from 0 to 5000 while the sound layer gets position minus maximum: 5000
// becomes 0, full volume, and 0 becomes -5000.
constexpr int32_t kVolumeMax = 5000;
constexpr const char* kSpeechSample = "Dialogs\\Am\\Exclamations\\EX_CA-ARM-2.wav";

struct TSliderDef {
    const char16_t* name;
    const char16_t* label;
    const char* element;
    int32_t text, max, step;
};
// The row number is the slider's index throughout the dialog, and the three volume rows also index
// kVolumeNames. A change of order must be made in all these places.
constexpr TSliderDef kSliderDefs[TOptiony::kSliders] = {
    {u"ScVolMusic", u"GameOptLabelVolMusic", "music", 547, kVolumeMax, 100},
    {u"ScVolEffects", u"GameOptLabelVolEffects", "effects", 549, kVolumeMax, 100},
    {u"ScVolSpeech", u"GameOptLabelVolSpeech", "speech", 548, kVolumeMax, 100},
    {u"ScGamma", u"GameOptLabelGamma", "gamma", 553, 30, 1},
    {u"ScBri", u"GameOptLabelBri", "bri", 554, 60, 1},
    {u"ScSpeed", u"GameOptLabelSpeed", "speed", 562, 7, 1},
};

// Each switch: caption text, instance suffix, element, the explanation when
// checked and when not.
struct TSwitchDef {
    int32_t text;
    const char16_t* suffix;
    const char* element;
    int32_t hintOn, hintOff;
};
// The row order must match SwitchOption: the first four rows are effect options and the other five
// game options. Rows with two equal hint numbers show the same explanation in both states.
constexpr TSwitchDef kSwitchDefs[TOptiony::kSwitches] = {
    {550, u"$Sub", "subtitles", 551, 551},
    {557, u"$Ground", "ground", 558, 558},
    {559, u"$Shadow", "shadows", 560, 560},
    {555, u"$Water", "water", 556, 556},
    {563, u"$AutoObj", "automission objectives", 564, 565},
    {566, u"$Hold_Mode", "permanent sg", 567, 568},
    {574, u"$Wounded", "runawaywounded", 576, 575},
    {571, u"$NonSoldiers", "runawaynoncombat", 573, 572},
    {577, u"$Vehicles", "runawayvehicles", 579, 578},
};

struct TSectionDef {
    int32_t text;
    const char* element;
};
constexpr TSectionDef kSectionDefs[5] = {
    {546, "Soundopts"}, {552, "Graficopts"}, {561, "Gameopts"}, {569, "Unitopts"}, {570, "unitlabel"}};

constexpr const char* kVolumeNames[3] = {"VolumeMusic", "VolumeEffects", "VolumeSpeech"};

TRegTree* Profile() { return ProfileRegTree ? ProfileRegTree.get() : nullptr; }

// Without a profile the value is dropped silently; the setting still holds for the running game.
void WriteValue(const char* name, int32_t value) {
    if (TRegTree* t = Profile()) t->WriteInteger(name, value);
}

// Returns the live option behind a switch, used both to read it in FormShow and to write it in
// Command. Switches 0 to 3 are effect options; the others count from 4, so 6 gives
// run_away_wounded. The index must be below kSwitches.
bool* SwitchOption(int32_t s) {
    static bool* const effects[4] = {&effect_options[EO_Subtitles], &effect_options[EO_GroundAnimations],
                                     &effect_options[EO_Shadows], &effect_options[EO_WaterAnimations]};
    if (s < 4) return effects[s];
    session::TGameOptions& g = session::GameOptions;
    bool* const game[5] = {&g.auto_mission_objectives, &g.permanent_stand_ground, &g.run_away_wounded,
                           &g.run_away_non_combat, &g.run_away_vehicles};
    return game[s - 4];
}

// Sets only the font and colour. The caller places the label afterwards, since the slider labels
// are measured with the new font.
void PlaceLabel(TDXLabel* label, const OElement& e) {
    int32_t colour = 0;
    label->UseColorEntries = false;
    label->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
    label->TextColor = colour;
}

// The right and bottom edges are outside, so neighbouring controls never both match; a hidden one
// matches nothing.
bool Inside(const TDXControl* c, int32_t x, int32_t y) {
    return c->Visible && x >= c->ScreenLeft() && y >= c->ScreenTop() && x < c->ScreenLeft() + c->Width &&
           y < c->ScreenTop() + c->Height;
}

} // namespace

std::string SpeechSampleFile(bool englishFileExists, const std::string& langFolderSuffix) {
    if (englishFileExists) return kSpeechSample;
    // No separators are added around the suffix, so it must bring its own.
    return "Dialogs" + langFolderSuffix + "Am\\Exclamations\\EX_CA-ARM-2.wav";
}

void TOptiony::FormCreate() {
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Options:|wind");
    for (int32_t i = 0; i < kSliders; ++i) {
        const TSliderDef& d = kSliderDefs[i];
        SliderLabels[i] = Make<TDXLabel>(this, 0, 0, 0, 0, d.label);
        auto* s = Make<TDXImageScrollBar>(this, 0, 0, 0, 0, std::u16string(u"Options:|") + d.name);
        s->TemplateName = kTemplate;
        s->Min = 0;
        s->Max = d.max;
        s->Step = d.step;
        // The callbacks are attached after the range is set. The speed slider gets none: its value
        // is read only when OK is chosen.
        if (i <= Speech) s->OnChange = [this, i](TDXControl*) { VolumeChanged(i); };
        else if (i != Speed) s->OnChange = [this](TDXControl*) { DisplayChanged(); };
        Sliders[i] = s;
    }
    for (int32_t i = 0; i < kSwitches; ++i) {
        const TSwitchDef& d = kSwitchDefs[i];
        Switches[i] = TDXImageCheckbox::Create(this, 0, 0, 0, 0, u"Options:|", TextById(d.text), d.suffix);
        // Only these switches refresh their hint when clicked, as their explanation differs
        // between on and off.
        if (i >= HoldMode || i == AutoObj)
            Switches[i]->OnChange = [this](TDXControl*) {
                // The explanation follows the new state of the switch under the mouse.
                HideFloatingHint();
                LastMouse.Kind = EvLeftDown;
                ShowHint(LastMousePos.x, LastMousePos.y);
            };
    }
    const char16_t* sectionNames[5] = {u"GameOptLabelMusic", u"GameOptLabelGraf", u"GameOptLabelGame",
                                       u"GameOptLabelUnit", u"GameOptLabelUnit"};
    for (int32_t i = 0; i < 5; ++i) SectionLabels[i] = Make<TDXLabel>(this, 0, 0, 0, 0, sectionNames[i]);
    OkButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Options:|" + TextById(kOptionsOk) + u"$1");
    OkButton->SetCommand(kOptionsOk);
    CancelButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Options:|" + TextById(kOptionsCancel) + u"$2");
    CancelButton->SetCommand(kOptionsCancel);
    CancelButton->Cancel = true;
    LayoutKind = -1;
}

// Runs again only when the interface kind changes. A control whose element is absent or marked not
// visible is hidden.
void TOptiony::Layout() {
    OElement e;
    if (FindTemplateElement(kTemplate, "window", e)) Frame->SetElement(e, true);
    OElement text;
    const bool haveText = FindTemplateElement(kTemplate, "scrolltext", text);
    const bool alien = CurrentInterfaceSide() == "Alien";
    for (int32_t i = 0; i < kSliders; ++i) {
        TDXImageScrollBar* s = Sliders[i];
        TDXLabel* l = SliderLabels[i];
        OElement se;
        const bool found = FindTemplateElement(kTemplate, kSliderDefs[i].element, se);
        s->Visible = found && !se.NotVisible;
        if (!found) continue;
        s->SetElement(se, se.Width > 0 ? se.Width : 200);
        s->Left = se.X, s->Top = se.Y;
        if (haveText) PlaceLabel(l, text);
        l->SetCaption(TextById(kSliderDefs[i].text));
        // Measured after the font and caption are set, as both decide the size. With a slider at
        // 100 and a font height of 14, the label starts at 81, or at 85 in the Alien interface,
        // where it sits closer.
        const int32_t h = FontHeight(l->Canvas->font);
        const int32_t w = l->Canvas->TextWidth(l->Caption) + 2;
        if (alien) l->SetBounds(s->Left + 5, s->Top - h - 1, w, h);
        else l->SetBounds(s->Left, s->Top - h - 5, w, h);
    }
    for (int32_t i = 0; i < 5; ++i) {
        TDXLabel* l = SectionLabels[i];
        OElement le;
        l->Visible = FindTemplateElement(kTemplate, kSectionDefs[i].element, le) && !le.NotVisible;
        if (!l->Visible) continue;
        PlaceLabel(l, le);
        l->TextFlags = i == 4 ? kTextWordWrap : 0;
        l->SetBounds(le.X, le.Y, le.Width, le.Height);
        l->SetCaption(TextById(kSectionDefs[i].text));
    }
    for (int32_t i = 0; i < kSwitches; ++i) {
        TDXImageCheckbox* c = Switches[i];
        OElement ce;
        c->Visible = FindTemplateElement(kTemplate, kSwitchDefs[i].element, ce) && !ce.NotVisible;
        if (!c->Visible) continue;
        c->SetElement(ce, true);
        c->SetCaption(TextById(kSwitchDefs[i].text));
    }
    OkButton->SetLook(kTemplate, "ok", TextById(kOptionsOk));
    OkButton->SetCommand(kOptionsOk);
    CancelButton->SetLook(kTemplate, "cancel", TextById(kOptionsCancel));
    CancelButton->SetCommand(kOptionsCancel);
    LayoutKind = InterfaceKind;
}

void TOptiony::FormShow() {
    // Must come first: filling the sliders below can call the change callbacks, which would
    // otherwise play samples and apply half-filled settings.
    Ready = false;
    // Remembered before any slider moves, so cancel can bring these values back.
    ShownGamma = Gamma;
    ShownBrightness = Brightness;
    if (InterfaceKind != LayoutKind) Layout();
    Sliders[GammaBar]->SetPosition(Gamma);
    Sliders[Bri]->SetPosition(Brightness);
    // The form takes the frame's size, so this follows Layout and comes before the centring at the
    // end.
    SetBounds(Left, Top, Frame->Width, Frame->Height);
    TDialogSounds& sounds = DialogSounds();
    for (int32_t i = Music; i <= Speech; ++i) {
        ShownVolumes[i] = sounds.Volume(static_cast<TVolume>(i));
        // The reverse of the sum in VolumeChanged: a volume of -1200 puts the slider at 3800.
        Sliders[i]->SetPosition(ShownVolumes[i] + Sliders[i]->Max - Sliders[i]->Min);
    }
    const bool multiplayer = MultiplayerGame != 0;
    ShownSpeed = ScriptGameState.game_speed;
    Sliders[Speed]->SetPosition(ShownSpeed);
    // The speed cannot be changed from here in a multiplayer game; Command tests this flag before
    // it writes the speed.
    Sliders[Speed]->Enabled = !multiplayer;
    for (int32_t i = 0; i < kSwitches; ++i) Switches[i]->SetChecked(*SwitchOption(i));
    CenterInGameArea();
    Ready = true;
}

// Applies and stores the volume even while Ready is false; only the sample sound is held back
// then. Music needs no sample, so it returns early after passing the new volume on.
void TOptiony::VolumeChanged(int32_t slider) {
    TDialogSounds& sounds = DialogSounds();
    const int32_t volume = Sliders[slider]->Position - Sliders[slider]->Max;
    sounds.SetVolume(static_cast<TVolume>(slider), volume);
    WriteValue(kVolumeNames[slider], volume);
    if (slider == Music) {
        sounds.ApplyMusicVolume();
        return;
    }
    if (!Ready) return;
    // While a sample is still playing, a further move only changes its volume. Dragging the slider
    // therefore does not start one sound on top of another.
    if (SampleId != 0 && sounds.IsPlaying(SampleId)) {
        sounds.SetSoundVolume(SampleId, volume);
        return;
    }
    const std::string file =
        slider == Effects ? std::string(kEffectsSample)
                          : SpeechSampleFile(sounds.SoundFileExists(kSpeechSample), LangFolderSuffix);
    SampleId = sounds.Play(file, volume);
}

void TOptiony::DisplayChanged() {
    // While the dialog fills its sliders one of them still holds its old
    // place; taking both then would lose the other setting.
    if (!Ready) return;
    Gamma = Sliders[GammaBar]->Position;
    Brightness = Sliders[Bri]->Position;
    // Both values are taken and applied together, as the ramp is built from the pair.
    ApplyGammaRamp(Brightness, Gamma);
    WriteValue("Gamma", Gamma);
    WriteValue("Brightness", Brightness);
}

void TOptiony::Command(int32_t id) {
    if (id == kOptionsOk) {
        // The switches reach the game only here, so cancel has nothing to undo for them.
        for (int32_t i = 0; i < kSwitches; ++i) *SwitchOption(i) = Switches[i]->Checked;
        const int32_t speed = Sliders[Speed]->Position;
        // The slider starts at 0, which is no valid speed, so that position leaves the old speed
        // in place.
        if (Sliders[Speed]->Enabled && speed >= 1 && speed <= 7) ScriptGameState.game_speed = speed;
        if (Profile() != nullptr) {
            SaveEffectOptions();
            session::SaveGameOptions();
        }
        // Runs with or without a profile: saving needs one, but the running game must follow the
        // new options either way.
        session::ApplyGameOptions();
        ModalResult = kOptionsOk;
    } else if (id == kOptionsCancel) {
        TDialogSounds& sounds = DialogSounds();
        for (int32_t i = Music; i <= Speech; ++i) {
            sounds.SetVolume(static_cast<TVolume>(i), ShownVolumes[i]);
            WriteValue(kVolumeNames[i], ShownVolumes[i]);
        }
        sounds.ApplyMusicVolume();
        // The sliders go back one at a time with the callbacks held off. Otherwise moving the
        // gamma slider would store the brightness still standing on the other one.
        Ready = false;
        for (int32_t i = Music; i <= Speech; ++i) Sliders[i]->SetPosition(ShownVolumes[i] + Sliders[i]->Max);
        Sliders[GammaBar]->SetPosition(ShownGamma);
        Sliders[Bri]->SetPosition(ShownBrightness);
        Sliders[Speed]->SetPosition(ShownSpeed);
        // DisplayChanged does nothing unless Ready is set, so it is raised for this one call,
        // which applies and stores the old gamma and brightness together.
        Ready = true;
        DisplayChanged();
        Ready = false;
        // The same form is used for the next showing, so the buttons must not keep their lit or
        // pressed state.
        OkButton->Hovering = CancelButton->Hovering = false;
        OkButton->Pressed = CancelButton->Pressed = false;
        ModalResult = kOptionsCancel;
    }
    if (ModalResult != 0) HideFloatingHint();
}

// Key 27 is Escape; it takes the same way back as the cancel button, with all values restored.
void TOptiony::KeyDown(int32_t key, uint8_t /*shift*/) {
    if (key == 27) Command(kOptionsCancel);
}

// The first visible switch under the point wins, and its text depends on whether it is ticked.
// From AutoObj on, a disabled switch gives no hint.
void TOptiony::ShowHint(int32_t x, int32_t y) {
    for (int32_t i = 0; i < kSwitches; ++i) {
        TDXImageCheckbox* c = Switches[i];
        if (!Inside(c, x, y) || (i >= AutoObj && !c->Enabled)) continue;
        const TSwitchDef& d = kSwitchDefs[i];
        ShowFloatingHintTimed(c, TextById(c->Checked ? d.hintOn : d.hintOff));
        return;
    }
}

// Remembers the last mouse event and updates the hint, but still passes every event on, so the
// controls work as usual.
bool TOptiony::HandleEvent(uievent& event) {
    if (event.IsMouse && event.Kind <= EvMouseMove) {
        LastMouse = event;
        ShowHint(LastMousePos.x, LastMousePos.y);
    }
    return TDXForm::HandleEvent(event);
}

// Made on first use and kept afterwards, so later showings reuse the controls and FormShow has to
// refresh their values.
TOptiony* CreateOptionsDialog() {
    if (Optiony == nullptr) Optiony = TDXControl::Make<TOptiony>(Desktop, 0, 0, 0, 0, u"Options");
    return Optiony;
}

int32_t ShowOptionsDialog() { return CreateOptionsDialog()->ShowModal(); }

} // namespace korv::frontend
