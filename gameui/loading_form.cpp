/*
 * Shows the loading screen with its picture, mission texts and current phase, and a small pause
 * form toggled from the keyboard. Creating the loading form puts ReportLoadingPhase into the
 * global step hook, so each reported phase reaches the label and then the hook that was there
 * before. FormCreate empties PictureName, so a picture must be named after creation and before
 * FormShow, which picks and loads it. SetTexts also keeps the mission's texts in
 * MissionTitleTexts, outside the form.
 */
#include "gameui/loading_form.h"

#include "core/datafile.h"
#include "core/lang.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/screen_modes.h"
#include "graphics/ui_params.h"
#include "gameui/pause_flags.h"
#include "gameui/screen_sounds.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/pictures/load_progress.h"
#include "world/rules/definition_loader.h"

namespace korv::gameui {

TLoadingForm* LoadingForm = nullptr;
TMissionTitleTexts MissionTitleTexts;
// May be set to null: the form then changes its contents without running frames.
void (*ShowFramesNow)() = RunIdleFrames;

namespace {
// The phase hook that was in force before the form took it (the cursor's busy step); it runs on.
TLoadingStepHook previous_step = nullptr;
} // namespace

namespace {
constexpr int32_t kTextTitle = 417, kTextPlace = 418;

std::string Decimal(int32_t v) { return std::to_string(v); }

// Places a label from a template element. If the element is missing the label stays as it was; the
// height is never taken from the element.
void ApplyTextElement(TDXLabel* label, const std::string& templ, const char* element, bool wrap) {
    OElement e;
    if (!FindTemplateElement(templ, element, e)) return;
    label->Left = e.X, label->Top = e.Y;
    label->Width = e.Width;
    if (!e.CaptionColor.empty()) {
        int32_t colour = 0;
        label->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
        label->UseColorEntries = false;
        label->TextColor = colour;
    }
    if (wrap) label->TextFlags = kTextWordWrap;
}
} // namespace

// Tries the named picture, then Am01_cont for the same width, then falls back to current. Files
// are tested under "Interface\", but the returned path lacks that prefix: an empty name at width
// 800 gives "LoadImgs\800\Am01_cont.tga".
std::string ChooseLoadingPicture(const std::string& pictureName, int32_t width, const std::string& current) {
    const std::string folder = "LoadImgs\\" + Decimal(width) + "\\";
    const std::string candidate = folder + (pictureName.empty() ? "Am01_cont" : pictureName) + ".tga";
    if (DataFileExists("Interface\\" + candidate)) return candidate;
    if (DataFileExists("Interface\\" + folder + "Am01_cont.tga")) return folder + "Am01_cont.tga";
    return current;
}

void TLoadingForm::FormCreate() {
    Background = Make<TDXImage>(this, 0, 0, Width, Height, u"LoadingBkIm");
    PhaseLabel = Make<TDXLabel>(this, 0, Height - 50, Width, 50, u"PhaseLabel");
    PhaseLabel->TextFlags = kTextCentreH;
    PhaseLabel->ColorPrefix = "Loading ";
    // A form created while the hook is already in place must not save ReportLoadingPhase as its
    // own predecessor, or each report would call itself without end.
    if (LoadingStepHook != ReportLoadingPhase) previous_step = LoadingStepHook;
    LoadingStepHook = ReportLoadingPhase;
    Progress = Make<TDXLoadProgress>(this, 0, 0, 0, 0, u"LoadProgress");
    Progress->Hide();
    ScreenMode = 3;
    NameLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"Lname");
    PlaceLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"Lcoord");
    BriefingLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"Lbrief");
    for (TDXLabel* l : {NameLabel, PlaceLabel, BriefingLabel}) l->TextFlags = kTextWordWrap;
    PictureName.clear();
}

void TLoadingForm::FormShow() {
    MenuMusicSuppressed = true;
    ScreenSounds().StopAllSounds();
    int32_t w = ScreenWidth, h = ScreenHeight;
    // Wider screens get a centred 1024 by 768 form; smaller ones are filled at their own size.
    if (w > 1024) w = 1024, h = 768;
    SetBounds(Left, Top, w, h);
    Background->SetBounds(0, 0, w, h);
    PhaseLabel->Width = w;
    // Only the first showing needs this default; later ones fall back to the picture loaded last.
    if (LoadedPicture.empty()) LoadedPicture = w < 1024 ? "LoadImgs\\" + Decimal(w) + "\\Am01.tga" : "Loading.tga";
    LoadedPicture = ChooseLoadingPicture(PictureName, w, LoadedPicture);
    // The fallback path may lie under "Interface\" or stand on its own, so both are tested. If
    // neither exists, the background keeps its present image.
    if (DataFileExists("Interface\\" + LoadedPicture) || DataFileExists(LoadedPicture))
        Background->LoadImage(LoadedPicture, -1);
    PhaseLabel->Top = h - 50;
    const char* entry = w == 640 ? "novej font 640 text" : w == 800 ? "novej font 800 text" : "novej font 1024 text";
    if (FindUIColorEntry(entry) != nullptr) {
        int32_t colour = 0;
        PhaseLabel->Canvas->font = GetUIColorFont(entry, colour);
        PhaseLabel->UseColorEntries = false;
        PhaseLabel->TextColor = colour;
    }
    CenterOnScreen();
    if (ShowFramesNow) ShowFramesNow();
}

void TLoadingForm::SetTexts(const std::u16string& name, const std::u16string& place, const std::u16string& briefing) {
    // Laid out for the game's resolution, which the form shows at.
    const int32_t game_w = ScreenModes[3].width > 0 ? ScreenModes[3].width : ScreenWidth;
    // All widths from 1024 up share "1024_Loading"; a width of 800 uses "800_Loading".
    const std::string prefix = game_w >= 1024 ? "1024" : Decimal(game_w);
    const std::string templ = prefix + "_Loading";
    ApplyTextElement(NameLabel, templ, "name", true);
    ApplyTextElement(PlaceLabel, templ, "coordinate", true);
    ApplyTextElement(BriefingLabel, templ, "briefing", false);
    const std::u16string* texts[3] = {&name, &place, &briefing};
    TDXLabel* labels[3] = {NameLabel, PlaceLabel, BriefingLabel};
    for (int i = 0; i < 3; ++i) {
        // A blank first, so that an unchanged text is laid out again.
        labels[i]->SetCaption(u" ");
        labels[i]->SetCaption(*texts[i]);
    }
    MissionTitleTexts.name = name;
    // Without a name only the title is emptied; place and briefing keep their earlier values.
    if (!name.empty()) {
        MissionTitleTexts.title = TextById(kTextTitle) + u": " + name;
        MissionTitleTexts.place = TextById(kTextPlace) + u": " + place;
        MissionTitleTexts.briefing = briefing;
    } else {
        MissionTitleTexts.title.clear();
    }
}

// The phase number is itself the text id of the caption. Frames are run at once so that the new
// caption appears before loading continues.
void TLoadingForm::ReportPhase(int32_t phase) {
    PhaseLabel->SetCaption(TextById(phase));
    if (ShowFramesNow) ShowFramesNow();
    BringToFront();
}

// The form shows only the phase, while the earlier hook gets the text too, and runs even when
// there is no form.
void ReportLoadingPhase(int32_t phase, const std::string& text) {
    if (LoadingForm != nullptr) LoadingForm->ReportPhase(phase);
    if (previous_step != nullptr) previous_step(phase, text);
}

void RemoveLoadingPhaseHook() {
    // Restores the earlier hook only while ours is still installed, so a hook set later is not
    // overwritten.
    if (LoadingStepHook == ReportLoadingPhase) LoadingStepHook = previous_step;
    previous_step = nullptr;
}

void TPauseForm::FormCreate() {
    Status = Make<TDXLabel>(this, 0, 0, Width, Height, u"PauseFormStatusLabel");
    Status->SetCaption(u"Paused");
    Status->TextFlags = kTextCentreH | kTextCentreV;
}

void TPauseForm::KeyDown(int32_t key, uint8_t /*shift*/) {
    // Only the space bar (32) toggles the pause, and the form's visibility follows the shared
    // flag.
    if (key != 32) return;
    Paused = !Paused;
    SetVisible(Paused);
}

} // namespace korv::gameui
