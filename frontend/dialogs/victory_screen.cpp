/*
 * Runs the medal ceremony as a modal form that is created once and reused. ShowVictory lends it a
 * result record; FormShow rebuilds the side's pictures if the interface kind has changed, then
 * puts the medals in their starting state. From there Update drives the sequence, reading each
 * medal's progress from its Speed and CurrentFrame instead of keeping a separate state, and shows
 * the OK button at the end. Once the last gained medal has stopped, mouse moves take over the info
 * label.
 */
#include "frontend/dialogs/victory_screen.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "frontend/dialogs/dialog_sounds.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/pictures/anim_panel.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_frame.h"

namespace korv::frontend {

TVictoryForm* VictoryForm = nullptr;

namespace {

constexpr const char* kTemplate = "Mission acomp";
constexpr int32_t kOk = 485;
constexpr int32_t kMedalFps = 15;
constexpr int32_t kKey = 255;

// Takes font and colour from the element's colour entry once, with UseColorEntries off so that the
// values set here are the ones in use.
void StyleLabel(TDXLabel* l, const OElement& e, int16_t flags, const std::u16string& caption) {
    int32_t colour = 0;
    l->UseColorEntries = false;
    l->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
    l->TextColor = colour;
    l->TextFlags = flags;
    l->SetBounds(e.X, e.Y, e.Width, e.Height);
    l->SetCaption(caption);
    // A wrapped caption sets the height by its lines; the element's box stays.
    l->Height = e.Height;
}

} // namespace

// Slots count from 1, and a slot outside 1 to 4 gets the pedestal's corner. Slot 3 lies at x 200
// for "Amer" and at x 228 for the other sides.
TMedalPlace MedalOffset(const std::string& side, int32_t slot) {
    static constexpr TMedalPlace amer[kMedalSlots] = {{0, 0}, {115, 0}, {200, 0}, {110, 170}};
    static constexpr TMedalPlace other[kMedalSlots] = {{0, 0}, {111, 0}, {228, 0}, {111, 133}};
    if (slot < 1 || slot > kMedalSlots) return {0, 0};
    return side == "Amer" ? amer[slot - 1] : other[slot - 1];
}

int32_t MedalFrames(const std::string& side) { return side == "Amer" ? 9 : 12; }

// Makes only the controls that serve every side. The pedestal, the medals and the OK button depend
// on the side and come from Layout.
void TVictoryForm::FormCreate() {
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Mission acomp:|wind");
    LabMain = Make<TDXLabel>(this, 0, 0, 0, 0, u"LabMain");
    LabInfo = Make<TDXLabel>(this, 0, 0, 0, 0, u"LabInfo");
    VicInfo = Make<TDXLabel>(this, 0, 0, 0, 0, u"VicInfo");
    for (TDXLabel* l : {LabMain, LabInfo, VicInfo}) l->UseColorEntries = false;
    MedalSounds = {"Effects\\medaile\\medL.wav", "Effects\\medaile\\medS.wav", "Effects\\medaile\\medP.wav",
                   "Effects\\medaile\\medD.wav"};
}

// Destroys and remakes the side's controls, so pointers to the old ones must not be kept across a
// call. FormShow calls it when InterfaceKind differs from LayoutKind, which starts at -1.
void TVictoryForm::Layout() {
    const std::string side = CurrentInterfaceSide();
    if (Pedestal != nullptr) Pedestal->Destroy();
    Pedestal = Make<TDXImage>(this, 0, 0, 0, 0, u"Ped");
    Pedestal->UseColorKey = true;
    Pedestal->LoadImage(side + "\\Victory\\pad.tga", kKey);
    for (int32_t i = 0; i < kMedalSlots; ++i) {
        if (Medals[i] != nullptr) Medals[i]->Destroy();
        auto* m = Make<TDXAnimPanel>(this, 0, 0, 0, 0, u"Med" + Cp1252ToUtf16(std::to_string(i + 1)));
        m->FrameCount = MedalFrames(side);
        m->Speed = 0;
        m->PlayOnce = true;
        m->ColorKey = kKey;
        // The picture files count from 1 while the array counts from 0: for "Rus" and i = 0 the
        // prefix is "Rus\Victory\m1". Prefix and frame count have to be set before LoadFrames.
        m->FilePrefix = side + "\\Victory\\m" + std::to_string(i + 1);
        m->LoadFrames();
        m->Hide();
        Medals[i] = m;
    }
    FindTemplateElement(kTemplate, "window", WindowElement);
    MeasureElement(WindowElement, true);
    FindTemplateElement(kTemplate, "pad", PadElement);
    FindTemplateElement(kTemplate, "ok", OkElement);
    FindTemplateElement(kTemplate, "label", LabelElement);
    FindTemplateElement(kTemplate, "hint", HintElement);
    FindTemplateElement(kTemplate, "victory", VictoryElement);
    Frame->SetElement(WindowElement, true);
    // The form takes its size from the frame, so the frame needs its element first, and centring
    // has to wait for the size.
    SetBounds(0, 0, Frame->Width, Frame->Height);
    CenterInGameArea();
    if (Pedestal->Picture->Activate())
        Pedestal->SetBounds(PadElement.X, PadElement.Y, Pedestal->Picture->width, Pedestal->Picture->height);
    if (OkButton != nullptr) OkButton->Destroy();
    OkButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Mission acomp:|" + TextById(kOk) + u"$1");
    OkButton->SetCommand(kOk);
    OkButton->SetLook(kTemplate, "ok", TextById(kOk));
    OkButton->SetCommand(kOk);
    LayoutKind = InterfaceKind;
}

void TVictoryForm::FormShow() {
    if (InterfaceKind != LayoutKind) Layout();
    // The texts change with every showing; their looks come with the layout.
    StyleLabel(LabMain, LabelElement, kTextCentreH | kTextWordWrap, Result ? Result->text : u"");
    StyleLabel(LabInfo, HintElement, kTextCentreH | kTextWordWrap, u"");
    StyleLabel(VicInfo, VictoryElement, kTextCentreH, TextById(707));
    CenterInGameArea();
    const std::string side = CurrentInterfaceSide();
    // Slot 1 stands in when no medal is gained, which keeps the index in LastMedalDone valid.
    LastGained = 1;
    for (int32_t i = 0; i < kMedalSlots; ++i) {
        TDXAnimPanel* m = Medals[i];
        const TMedalPlace o = MedalOffset(side, i + 1);
        m->Left = PadElement.X + o.x;
        m->Top = PadElement.Y + o.y;
        m->FitToFrames();
        m->Speed = 0;
        const bool gained = Result != nullptr && Result->gained[i];
        // Frame 0 at speed 0 means "still to be played" to Update. The other medals go to their
        // last frame and stay hidden, so they never look as if they were waiting.
        if (gained) m->Rewind();
        else m->SeekLastFrame();
        m->Visible = gained;
        if (gained) LastGained = i + 1;
    }
    OkButton->Hide();
}

// A medal at speed 0 is either waiting (frame 0) or finished (a later frame), so both values are
// needed to tell that it is done.
bool TVictoryForm::LastMedalDone() const {
    const TDXAnimPanel* m = Medals[LastGained - 1];
    return m->CurrentFrame != 0 && m->Speed == 0;
}

void TVictoryForm::Update() {
    for (int32_t i = 0; i < kMedalSlots; ++i) {
        TDXAnimPanel* m = Medals[i];
        // A turning medal holds back the slots after it, which makes the medals play one after the
        // other.
        if (m->Speed != 0) break;
        if (Result == nullptr || !Result->gained[i] || m->CurrentFrame != 0) continue;
        m->Speed = kMedalFps;
        m->LastStep = ToolkitTicks();
        DialogSounds().Play(MedalSounds[i], 0);
        LabInfo->SetCaption(Result->medal_text[i]);
        LabInfo->Height = HintElement.Height;
        // A medal without a text doesn't end the pass, so it starts together with the next gained
        // one. With slots 1 and 2 gained and only the second text filled, both start in this call
        // and the label shows text 2.
        if (!Result->medal_text[i].empty()) break;
    }
    // No medal gained: the last slot's medal stands on its last frame at once.
    const bool noneGained = Result == nullptr || !(Result->gained[0] || Result->gained[1] || Result->gained[2] ||
                                                   Result->gained[3]);
    if (!OkButton->Visible && (noneGained || LastMedalDone())) OkButton->Show();
}

bool TVictoryForm::HandleEvent(uievent& event) {
    // Before the last medal has stopped, a mouse move would wipe the text of the medal that is
    // turning.
    if (event.Kind == EvMouseMove && Result != nullptr && LastMedalDone()) {
        LabInfo->SetCaption(u"");
        const int32_t x = LastMousePos.x, y = LastMousePos.y;
        int32_t slot = -1;
        // The search goes on after a hit, so where two places overlap the higher slot wins.
        for (int32_t i = 0; i < kMedalSlots; ++i) {
            const TDXAnimPanel* m = Medals[i];
            if (x >= m->ScreenLeft() && y >= m->ScreenTop() && x < m->ScreenLeft() + m->Width &&
                y < m->ScreenTop() + m->Height)
                slot = i;
        }
        // An empty text falls through to the next filled one, matching medals that were started
        // together in Update. The test on slot keeps i from being used as -1 when nothing is hit.
        for (int32_t i = slot; slot >= 0 && i < kMedalSlots; ++i)
            if (!Result->medal_text[i].empty()) {
                LabInfo->SetCaption(Result->medal_text[i]);
                break;
            }
        LabInfo->Height = HintElement.Height;
    }
    return TDXForm::HandleEvent(event);
}

// Escape is accepted at any moment, even while medals turn and the OK button is hidden.
// ShowVictory ignores the modal result, so both ways out count the same.
void TVictoryForm::KeyDown(int32_t key, uint8_t /*shift*/) {
    if (key == 27) ModalResult = -1;
}

void TVictoryForm::Command(int32_t id) {
    if (id == kOk) ModalResult = kOk;
}

TVictoryForm* CreateVictoryForm() {
    if (VictoryForm == nullptr) VictoryForm = TDXControl::Make<TVictoryForm>(Desktop, 0, 0, 0, 0, u"Mission acomp");
    return VictoryForm;
}

// The form only borrows the record, which must live until ShowModal returns. The pointer is
// cleared afterwards because the form lives on, and its methods test for null before reading it.
void ShowVictory(const TMissionResult& result) {
    TVictoryForm* f = CreateVictoryForm();
    f->Result = &result;
    f->ShowModal();
    f->Result = nullptr;
}

} // namespace korv::frontend
