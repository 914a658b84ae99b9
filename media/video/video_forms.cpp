/*
 * Holds the forms that show videos and connects them to the front end. InstallVideoForms puts
 * PlayVideo and PlaySequence into the hooks; each picks a form, made on first use and then kept,
 * fills in its file and Done callback and shows it. FormShow pauses the mouse thread and starts
 * the playback or rewinds the script; at the end the form hides itself and hands control back
 * through RunDone. The fields must be set before Show, because FormShow already reads them.
 */
#include "media/video/video_forms.h"

#include <algorithm>

#include "core/datasetup.h"
#include "core/lang.h"
#include "core/log.h"
#include "core/pakpath.h"
#include "frontend/menu/campaign_screen.h"
#include "frontend/menu/desktop_image.h"
#include "frontend/menu/front_end_hooks.h"
#include "gameui/dialog_form.h"
#include "graphics/game_fonts.h"
#include "graphics/layer_text.h"
#include "graphics/main_window.h"
#include "platform/sync.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "media/sound/game_sound.h"
#include "platform/paths.h"
#include "session/campaign/campaign_tree.h"
#include "toolkit/image.h"
#include "toolkit/mouse_cursor.h"

namespace korv {

namespace {

constexpr int32_t kEscape = 27, kEnd = 35, kEnter = 13;

// One form of each kind, and for sequences one for each look. They are null until first played and
// again after CloseVideoForms.
TVideoForm* g_intro = nullptr;
TNoxSeqForm* g_seq[3] = {};
TAVI_ALL* g_aviAll = nullptr;
THlavniMenu* g_modIntro = nullptr;

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// The frame's clock, so that a test's fixed frame clock paces the videos too.
uint32_t FrameMs() { return FrameClock ? FrameClock() : platform::TickCount(); }

void RunDone(std::function<void()>& done) {
    // The callback may start the next video on the same form.
    std::function<void()> d = std::move(done);
    // A moved-from function has no certain state, so it is emptied by hand, and before the call,
    // so that a callback set during the call is not wiped.
    done = nullptr;
    if (d) d();
}

} // namespace

// --- The intro form ---

void TVideoForm::FormCreate() {
    ScreenMode = 2;
    AviPlayer = Make<TAviPlayer>(this, 0, 0, 320, 240, u"AviPlayer");
    AviPlayer->vid = TVidUtil(FrameMs);
    AviPlayer->Hide();
}

void TVideoForm::FormShow() {
    MouseCursor().PauseMouseThread();
    SetBounds(0, 0, ScreenWidth, ScreenHeight);
    AviPlayer->SetBounds(0, 0, ScreenWidth, ScreenHeight);
    AviPlayer->Play(FirstClip, false);
}

void TVideoForm::FormHide() {
    // With a mod intro the mouse thread stays paused here; THlavniMenu resumes it when it hides.
    if (!ModIntro) MouseCursor().ResumeMouseThread();
}

void TVideoForm::Update() {
    // A visible player means that a clip is still running. Step names what comes once it is gone,
    // and -1 means that the form is idle.
    if (AviPlayer->Visible || Step < 0) return;
    switch (Step) {
    case 0: AviPlayer->Play("Data4.kvp", false); break;
    case 1: AviPlayer->Play("Data4c.kvp", false); break;
    case 2:
        // With a mod intro nothing is played here, so the player stays hidden and the next update
        // ends the form.
        if (!ModIntro) AviPlayer->Play("Data4b.kvp", false);
        break;
    case 3:
        Hide();
        // Set before RunDone, because the callback may show this form again with a new Step, which
        // a later write would destroy. The return keeps the increment below away from it too.
        Step = -1;
        RunDone(Done);
        return;
    default: break;
    }
    ++Step;
}

void TVideoForm::KeyDown(int32_t key, uint8_t) {
    if (key != kEscape) return;
    // Escape stops the clip and not the form: Step is untouched, so Update decides what follows.
    AviPlayer->Stop();
    KeyHandled = true;
}

// --- The sequence form ---

void TNoxSeqArea::Paint() {
    // Unlock is reached only after a successful lock, so the two stay paired.
    if (Seq == nullptr || !Canvas || !Canvas->LockLayer()) return;
    Seq->Draw(&Canvas->layerView);
    Canvas->Unlock();
}

void TNoxSeqForm::FormCreate() {
    if (GameFonts[0].Loaded()) InitGameTextFontFromColours();
    BackColor = 0;
    if (Look == TNoxLook::Full) {
        ScreenMode = 2;
        Area = Make<TNoxSeqArea>(this, 0, 0, 640, 480, u"NoxSeqArea");
    } else {
        ScreenMode = 1;
        Background = Make<TDXImage2>(this, 0, 0, Width, Height, u"AsciiFormBkIm");
        Background->LoadImage(Look == TNoxLook::Receiver ? "receiver.tga" : "emailback.tga", -1);
        Background->SetBounds(0, 0, Width, Height);
        // This centres the 640 by 480 picture in an 800 by 600 form: (800 - 640) / 2 = 80 and (600
        // - 480) / 2 = 60.
        Area = Make<TNoxSeqArea>(this, 80, 60, 640, 480, u"NoxSeqArea");
        try {
            Area->SetLayoutName("AsciiArea");
            Area->ApplyLayout();
        } catch (const Error&) {
            // Without the layout entry the picture stands in the middle of the form.
        }
    }
    // The script is timed by the frame's clock, and -1 picks the usual 25 frames a second.
    Seq = std::make_unique<TNoxXSeq>(-1, FrameMs);
    // The area only borrows the script; the form owns it.
    Area->Seq = Seq.get();
}

bool TNoxSeqForm::LoadSequence(const std::string& script) { return Seq->LoadFromFile(script); }

void TNoxSeqForm::FormShow() {
    MenuMusicSuppressed = true;
    StopAllSounds();
    MouseCursor().PauseMouseThread();
    // Each showing starts the loaded script at its first line and with a result of 0.
    Seq->Reset();
}

void TNoxSeqForm::FormHide() { MouseCursor().ResumeMouseThread(); }

bool TNoxSeqForm::HandleEvent(uievent& e) {
    // Button presses count as handled but do nothing, while other mouse events are passed on.
    if (e.IsMouse) return e.Kind == EvLeftDown || e.Kind == EvRightDown;
    if (e.Kind != EvKeyDown) return false;
    switch (e.Key) {
    case kEnter:
    case kEscape:
    case 37:
    case 38:
    case 39:
    case 40: Seq->KeyDown(e.Key); return true;
    // End closes the sequence at once and does not reach the script, so an esc_entry line is not
    // used, as it would be for Escape.
    case kEnd: Finish(); return true;
    default: return false;
    }
}

void TNoxSeqForm::Update() {
    if (!Visible) return;
    Seq->Tick();
    // Checked right after the tick, so the form closes in the same update in which the script ran
    // out.
    if (Seq->finished) {
        Finish();
        return;
    }
    Invalidate();
}

void TNoxSeqForm::Finish() {
    Seq->Stop();
    MouseCursor().ResumeMouseThread();
    Hide();
    // The question comes before Done, so that the campaign finds the answer when it goes on. The
    // answer replaces the script's own result, and adding one turns 0 into 1, which keeps it apart
    // from the 0 that Reset leaves.
    if (AsksBranchQuestion && AsksBranchQuestion() && AskBranchQuestion) SequenceResult = AskBranchQuestion() + 1;
    RunDone(Done);
}

// --- The AVI screen of mod campaigns ---

void TAVI_ALL::FormCreate() { AVI = Make<TAVIControl>(this, 0, 0, Width, Height, u"AVI Control"); }

void TAVI_ALL::FormShow() {
    MenuMusicSuppressed = true;
    StopAllSounds();
    MouseCursor().PauseMouseThread();
    AVI->SetBounds(0, 0, Width, Height);
    // The form stays up until the control reports the end; hiding it and calling Done are left to
    // AviAllFinished.
    AVI->Play(AviPath, true, [this](TDXControl*) { AviAllFinished(); }, false);
}

void TAVI_ALL::KeyDown(int32_t key, uint8_t) {
    if (key != kEscape) return;
    AVI->Finish();
    KeyHandled = true;
}

void TAVI_ALL::AviAllFinished() {
    // Hidden first, since Done may show this same form again with another file.
    Hide();
    RunDone(Done);
}

void TAVI_ALL::FormHide() { MouseCursor().ResumeMouseThread(); }

// --- The mod intro screen ---

void THlavniMenu::FormCreate() { AVI = Make<TAVIControl>(this, 0, 0, 640, 480, u"AVI Control"); }

void THlavniMenu::FormShow() {
    MouseCursor().PauseMouseThread();
    AVI->Play(VideoPath, true,
              [this](TDXControl*) {
                  // Done comes last, when the form is hidden, the video closed and the desktop
                  // image shown, so the callback can put up its own screen over them.
                  Hide();
                  AVI->Close();
                  frontend::ShowDesktopImage();
                  RunDone(Done);
              },
              false);
}

void THlavniMenu::FormHide() { MouseCursor().ResumeMouseThread(); }

void THlavniMenu::KeyDown(int32_t key, uint8_t) {
    if (key != kEscape) return;
    AVI->Finish();
    KeyHandled = true;
}

// --- Wiring ---

std::string CampaignAviPath(const std::string& resolved) {
    // An empty path means a refused name, and PlayVideo then returns false.
    if (!IsSafeRelativeName(resolved)) return {};
    std::string base = platform::ProgramFolder();
    if (ModActive) {
        // The mod's name becomes part of the path as well, so it has to pass the same test as the
        // file's name.
        if (!IsSafeRelativeName(ModName)) return {};
        base += "mods/" + ModName + "/";
    }
    // One ending comes off, in any case: "Intro.AVI" becomes "Intro". A name that is nothing but
    // ".avi" stays whole.
    std::string name = resolved;
    // The control adds ".avi" and looks for name + ".wav" beside it.
    if (Lower(name).size() > 4 && Lower(name).ends_with(".avi")) name.resize(name.size() - 4);
    return DiskPath(base + name);
}

TVideoForm* IntroForm() { return g_intro; }
TNoxSeqForm* SequenceForm(TNoxLook look) { return g_seq[static_cast<int>(look)]; }
TAVI_ALL* AviAllForm() { return g_aviAll; }
THlavniMenu* ModIntroForm() { return g_modIntro; }

namespace {

template <class T, class... A>
T* MakeForm(T*& slot, A&&... args) {
    // The arguments count only when the form is made. A later call returns the old form as it is,
    // so callers set its fields anew each time.
    if (slot == nullptr) slot = TDXControl::Make<T>(Desktop, std::forward<A>(args)...);
    return slot;
}

// Picks the form by the file: data4.kvp gets the intro form, an absolute path the mod intro
// screen, and other names the campaign AVI screen. False means that nothing was shown and that
// done will not be called.
bool PlayVideo(const std::string& file, const std::function<void()>& done) {
    if (Desktop == nullptr) return false;
    if (Lower(file) == "data4.kvp") {
        TVideoForm* f = MakeForm(g_intro, 0, 0, ScreenWidth, ScreenHeight, u"VideoForm");
        f->FirstClip = file;
        // FormShow plays the first clip itself, so Update has to go on with step 1; step 0 would
        // play Data4.kvp a second time.
        f->Step = 1;
        f->ModIntro = ModActive && !ModVideo.empty();
        f->Done = done;
        f->Show();
        return true;
    }
    // Tested before CampaignAviPath, which takes only relative names.
    if (IsAbsolutePath(file)) {
        THlavniMenu* f = MakeForm(g_modIntro, 0, 0, 640, 480, u"HlavniMenu");
        f->VideoPath = file;
        f->Done = done;
        f->Show();
        return true;
    }
    const std::string path = CampaignAviPath(file);
    if (path.empty()) return false;
    TAVI_ALL* f = MakeForm(g_aviAll, 0, 0, 800, 600, u"NoxSeqForm");
    f->AviPath = path;
    f->Done = done;
    f->Show();
    return true;
}

bool PlaySequence(frontend::TSequenceForm form, const std::string& file, const std::function<void()>& done) {
    if (Desktop == nullptr || !IsSafeRelativeName(file)) return false;
    // The value is carried over as a number and also picks the slot in g_seq, so both enums must
    // keep the same order and no more than three values.
    const TNoxLook look = static_cast<TNoxLook>(form);
    TNoxSeqForm* f = MakeForm(g_seq[static_cast<int>(look)], 0, 0, 800, 600, u"NoxSeqForm", look);
    if (!f->LoadSequence(file)) {
        // Nothing plays: the caller goes on as after the sequence's end.
        DebugLog(1, "Sequence not found: " + file);
        return false;
    }
    f->AsksBranchQuestion = [] {
        const session::tcampsave* n = frontend::CurrentCampaignSaveNode;
        // The question belongs to mission 11 of saves whose name begins with "AM" in any case; a
        // shorter name cannot match.
        if (n == nullptr || n->mission != 11) return false;
        std::string up = n->name.substr(0, 2);
        for (char& c : up) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return up == "AM";
    };
    f->AskBranchQuestion = [] {
        TUnicodeStringList answers;
        answers.Add(TextById(771));
        answers.Add(TextById(772));
        return gameui::ShowQueryDialog(TextById(770), answers, false);
    };
    f->Done = done;
    f->Show();
    return true;
}

} // namespace

void InstallVideoForms() {
    frontend::FrontEndHooks.PlayVideo = PlayVideo;
    frontend::FrontEndHooks.PlaySequence = PlaySequence;
    frontend::FrontEndHooks.SequenceResult = [] { return SequenceResult; };
    // Sets just the named flag and leaves the others, unlike a key press. A name not in the table
    // is ignored.
    frontend::FrontEndHooks.SetSequenceFlag = [](const std::string& flag, bool on) {
        for (int32_t n = 0; n < kSeqFlagCount; ++n)
            if (flag == SeqFlagTable[n].name) SeqFlags[n] = on ? 1 : 0;
    };
}

void CloseVideoForms() {
    // The AVI controls are closed before the forms that hold them are destroyed.
    AVISystem().CloseAll();
    for (TDXForm* f : std::initializer_list<TDXForm*>{g_intro, g_seq[0], g_seq[1], g_seq[2], g_aviAll, g_modIntro})
        if (f != nullptr) f->DestroyTree();
    // Without this, the next play would reuse a destroyed form; with null, MakeForm makes a new
    // one.
    g_intro = nullptr, g_aviAll = nullptr, g_modIntro = nullptr;
    std::fill(std::begin(g_seq), std::end(g_seq), nullptr);
}

} // namespace korv
