/*
 * Shows the credits as a form whose scroll position is worked out from the clock at each paint,
 * not counted up. ShowCredits makes the form on first use and shows it; FormShow sets the bands
 * and starts the studio's set through StartCredits, which also serves the logo clicks and the
 * automatic change of set. Paint draws the background, then the lines over it, then the water for
 * the next frame and last the logo bar. Held ties these together: 0 while the set scrolls,
 * otherwise the position at which it has stopped.
 */
#include "frontend/dialogs/credits_screen.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "core/datafile.h"
#include "core/datasetup.h"
#include "frontend/command_line.h"
#include "frontend/menu/desktop_image.h"
#include "frontend/menu/front_end_hooks.h"
#include "graphics/surf.h"
#include "platform/sync.h"
#include "toolkit/mouse_cursor.h"
#include "toolkit/widgets.h"

namespace korv::frontend {

TTitleForm* TitleForm = nullptr;
int32_t CreditsLastScroll = 0;
int32_t CreditsWaterPhase = 0;
bool CreditsOnlyBlank = false;

namespace {

constexpr const char* kStudioLines = "Titles\\tit1.bin";
constexpr const char* kStudioPixels = "Titles\\tit2.bin";
constexpr const char* kGroupLines = "Titles\\group\\tit1.bin";
constexpr const char* kGroupPixels = "Titles\\group\\tit2.bin";

// Callers activate the picture before they use its pixels.
std::unique_ptr<TSurf> Picture(const char* name, const char* file) {
    auto s = std::make_unique<TSurf>(name, nullptr, false);
    s->systemMemory = true;
    s->SetImageFile(file);
    return s;
}

// A file that cannot be loaded gives an empty block; ReadCredits makes no lines of it, and the
// background runs alone.
std::vector<uint8_t> Load(const std::string& name) {
    auto block = LoadDataFile(LocalizeDataName(name));
    return block ? std::move(*block) : std::vector<uint8_t>{};
}

// x moves on only when a logo was drawn, so the next one takes the place of a logo that failed.
void DrawLogo(TSurf* dest, TSurf* logo, int32_t& x, int32_t bottom) {
    if (logo == nullptr || !logo->Activate()) return;
    dest->DrawSurf(x, bottom - logo->height, logo, 0, 0, logo->width, logo->height, 0);
    x += logo->width;
}

} // namespace

// Defined here because the header only declares TSurf, and the unique_ptr members need the whole
// type to delete it.
TTitleForm::~TTitleForm() = default;

void TTitleForm::StartCredits(const std::string& lineFile, const std::string& pixelFile, bool studio) {
    // Starting the set that is already loaded only rewinds it. Loaded is set even when the files
    // gave no lines, so they are not read again until the set changes.
    if (!Loaded || studio != StudioSet) {
        const std::vector<uint8_t> table = Load(lineFile);
        Data = ReadCredits(table.data(), table.size(), Load(pixelFile));
        Loaded = true;
        StudioSet = studio;
    }
    Held = 0;
    HoldTime = 0;
    SawLine = false;
    if (Back) Back->Activate();
    if (Composition) Composition->Activate();
    // Taken last, so that the time spent loading is not scrolled past.
    StartTime = Clock();
}

void TTitleForm::FormCreate() {
    ScreenMode = 1;
    SetBounds(0, 0, 800, 600);
    // A clock set before the form is created is kept.
    if (!Clock) Clock = [] { return platform::TickCount(); };
    Water = StartupSettings.AnimateCreditWater;
    Back = Picture("CreditBkImage", "CreditsBk.tga");
    // The same picture twice: Paint copies Back to the screen, while the lines are blended over
    // the pixels of Composition. The two must stay alike, which is why the water is written to
    // both.
    Composition = Picture("CreditBkImage", "CreditsBk.tga");
    if (Water) Mask = Picture("CreditBkMask", "CreditsBkMask.tga");
    StudioSet = true;
}

void TTitleForm::FormShow() {
    Bands = TCreditBands{};
    if (ModActive) {
        if (CreditsDark1 > 0) Bands.dark1 = CreditsDark1;
        if (CreditsDark2 > 0) Bands.dark2 = CreditsDark2;
        if (CreditsChange1 > 0) Bands.change1 = CreditsChange1;
        if (CreditsChange2 > 0) Bands.change2 = CreditsChange2;
    }
    // A mod may move one edge only: change1 = 400 with the default change2 of 360 gives 401.
    if (Bands.change2 <= Bands.change1) Bands.change2 = Bands.change1 + 1; // no division by nothing
    if (Bands.dark1 <= 0) Bands.dark1 = 1;
    // The logos are decided on the first showing only; later ones keep that choice and its
    // pictures.
    if (!Loaded) {
        LogosShown = !ModActive;
        if (LogosShown) {
            StudioLogo = Picture("StudioLogoIm", "black_studiologo.tga");
            StudioLogoSel = Picture("StudioLogoSelIm", "black_studiologo_sel.tga");
            GroupLogo = Picture("GroupLogoIm", "black_grouplogo.tga");
            GroupLogoSel = Picture("GroupLogoSelectedIm", "black_grouplogo_selected.tga");
        }
    }
    StartCredits(kStudioLines, kStudioPixels, true);
    MouseCursor().SelectCursorImage(0);
    // While the credits run, their frames carry the cursor.
    MouseCursor().CreditsRunning = true;
}

void TTitleForm::FormHide() {
    MouseCursor().CreditsRunning = false;
    // Every picture the credits drew gives its surface back (the display
    // counts the surfaces left at its end).
    for (const auto* s : {&Back, &Composition, &Mask, &StudioLogo, &StudioLogoSel, &GroupLogo, &GroupLogoSel})
        if (*s) (*s)->Deactivate();
    ShowDesktopImage();
    if (OnClose) {
        // A copy is called, because the callback may itself call ShowCredits, which assigns
        // OnClose while the old function would still be running.
        const auto back = OnClose;
        back();
    }
}

void TTitleForm::Update() { Invalidate(); }

void TTitleForm::Paint() {
    const uint32_t now0 = Clock();
    auto step = [&](uint32_t now) {
        // Starts at -600, the form's height, so the lines begin below the screen; 8400 ms later
        // the position is 0. The unsigned difference stays right when the millisecond count wraps
        // round.
        return static_cast<int32_t>(std::lround(static_cast<uint32_t>(now - StartTime) / 14.0)) - 600;
    };
    uint32_t now = now0;
    int32_t s = step(now);
    // Blocks until the position changes, so no step is painted twice. A clock that stands still
    // needs WaitForStep off, or this loop does not end.
    while (WaitForStep && s == CreditsLastScroll) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now = Clock();
        s = step(now);
    }
    CreditsLastScroll = s;
    if (Water) CreditsWaterPhase = (std::abs(CreditsWaterPhase) + 1) % 3;
    CreditsOnlyBlank = true;
    TSurf* dest = Canvas->Surface();
    if (dest == nullptr || !Back || !Back->Activate() || !Composition->Activate()) return;
    dest->DrawSurf(ScreenLeft(), ScreenTop(), Back.get(), 0, 0, std::min(Width, Back->width),
                   std::min(Height, Back->height), 0);
    const int32_t logoBar = LogosShown ? kCreditLogoBar : 0;
    if (dest->Lock()) {
        TCreditFrame f;
        // The surface's pitch is in bytes and the frame's in 16-bit pixels, hence the halving.
        f.dest = dest->pixels + static_cast<size_t>(ScreenTop()) * (dest->pitch / 2) + ScreenLeft();
        f.destPitch = dest->pitch / 2;
        f.back = Composition->Memory();
        f.backPitch = Composition->width;
        f.width = std::min({Width, Composition->width, dest->width - ScreenLeft()});
        f.height = std::min({Height, Composition->height, dest->height - ScreenTop()});
        f.logoBar = logoBar;
        f.modActive = ModActive;
        f.studioSet = StudioSet;
        f.bands = Bands;
        // A blank screen alone does not mean the end, as it is also blank before the first line
        // arrives. The set stops once s is past 1000, or, for a mod's shorter credits, once a line
        // has been seen.
        if (Held <= 0) {
            CreditsOnlyBlank = DrawCredits(Data, f, s);
            if (!CreditsOnlyBlank) SawLine = true;
            else if (s > 1000 || (ModActive && SawLine)) Held = s, HoldTime = now;
        } else {
            CreditsOnlyBlank = DrawCredits(Data, f, Held);
            // Without logos there is no other set to change to, so a mod's credits stay held until
            // the screen is closed.
            if (LogosShown && static_cast<uint32_t>(now - HoldTime) >= 5000) {
                if (StudioSet) StartCredits(kGroupLines, kGroupPixels, false);
                else StartCredits(kStudioLines, kStudioPixels, true);
            }
        }
        // The mask is read at the background's own coordinates and so must be at least as large. s
        // runs on while the set is held, so the water keeps moving; s / 5 advances the wave once
        // in 70 ms.
        if (Water && Mask && Mask->Activate() && Mask->width >= Back->width && Mask->height >= Back->height)
            AnimateCreditWater(Back->Memory(), Composition->Memory(), Back->width, Mask->Memory(), Mask->width,
                               Back->width, Back->height, CreditsWaterPhase, s / 5);
        dest->Unlock();
    }
    if (LogosShown) {
        Canvas->FillRect(0, Height - kCreditLogoBar, Width, kCreditLogoBar, 0);
        int32_t x = ScreenLeft();
        const int32_t bottom = ScreenTop() + Height;
        DrawLogo(dest, StudioSet ? StudioLogoSel.get() : StudioLogo.get(), x, bottom);
        DrawLogo(dest, StudioSet ? GroupLogo.get() : GroupLogoSel.get(), x, bottom);
    }
}

bool TTitleForm::HandleEvent(uievent& event) {
    if (event.Kind == EvKeyDown && (event.Key == 27 || event.Key == 13)) {
        Hide();
        return true;
    }
    if (event.Kind == EvLeftDown) {
        // The whole bar takes the click: right of column 201 nothing starts, but the screen stays
        // open. A click on the running set's logo starts it again from the beginning.
        if (LogosShown && event.Y >= Height - kCreditLogoBar && event.Y <= Height) {
            if (event.X >= 0 && event.X <= 101) StartCredits(kStudioLines, kStudioPixels, true);
            else if (event.X >= 102 && event.X <= 201) StartCredits(kGroupLines, kGroupPixels, false);
            return true;
        }
        Hide();
        return true;
    }
    return false;
}

// The form is made once and reused, so the loaded set and its pictures last from one showing to
// the next.
TTitleForm* CreateTitleForm() {
    if (TitleForm == nullptr) TitleForm = TDXControl::Make<TTitleForm>(Desktop, 0, 0, 800, 600, u"TitleForm");
    return TitleForm;
}

void ShowCredits(const std::function<void()>& back) {
    TTitleForm* f = CreateTitleForm();
    // Set before Show and replaced on each call, so only the latest caller's function runs at the
    // close.
    f->OnClose = back;
    f->Show();
}

} // namespace korv::frontend
