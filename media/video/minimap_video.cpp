/*
 * Shows a mod's video over the minimap with a single reused control. The control and the minimap
 * it was made for are remembered in two file-wide pointers, neither of them owned here, so the
 * entry points check through Alive that the control still exists before they use it. Playing,
 * stopping and pausing go to that control, while a flag on the minimap says whether the map is
 * hidden.
 */
#include "media/video/minimap_video.h"

#include <algorithm>

#include "core/datasetup.h"
#include "core/pakpath.h"
#include "gameui/game_screen.h"
#include "gameui/panels/game_panels.h"
#include "gameui/panels/minimap_control.h"
#include "gameui/pause_flags.h"
#include "graphics/ui_params.h"
#include "media/video/avi_control.h"
#include "platform/paths.h"

namespace korv {

namespace {

TAVIControl* g_control = nullptr;
gameui::TMiniMap* g_parent = nullptr;

// The video's path without ".avi"; empty without a mod or for a name with a folder part.
std::string VideoBase(const std::string& name) {
    // Separators, drive colons and ".." are refused, so the name stays directly in the mod's
    // folder.
    if (!ModActive || !IsSafeRelativeName(ModName) || name.empty() || name.find_first_of("/\\:") != std::string::npos ||
        name == "..")
        return {};
    return DiskPath(platform::ProgramFolder() + "mods/" + ModName + "/" + name);
}

// Whether the control still exists (it goes with the screen that holds it).
bool Alive() {
    // Only the address is compared, so a dead pointer is not followed. Destroyed controls take
    // themselves off the list, and CloseAll empties it.
    const auto& all = AVISystem().Controls();
    return g_control != nullptr && std::find(all.begin(), all.end(), g_control) != all.end();
}

gameui::TMiniMap* Minimap() {
    gameui::TGameScreen* s = gameui::GameScreen;
    return s != nullptr && s->Panels ? s->Panels->minimap : nullptr;
}

} // namespace

bool MinimapVideoExists(const std::string& name) {
    const std::string base = VideoBase(name);
    return !base.empty() && DiskFileExists(base + ".avi");
}

void PlayMinimapVideo(const std::string& name, bool loop, bool flag) {
    gameui::TMiniMap* map = Minimap();
    const std::string base = VideoBase(name);
    if (map == nullptr || base.empty()) return;
    // A control made for an earlier minimap is not reused.
    if (!Alive() || g_parent != map) {
        g_control = TDXControl::Make<TAVIControl>(map, 0, 0, map->Width, map->Height, u"AVI Control");
        g_parent = map;
    }
    try {
        const tuiparamrow& a = GetUIParameter("Minimap").rows[static_cast<size_t>(InterfaceKind) % 10];
        g_control->SetBounds(a.x, a.y, a.width, a.height);
    } catch (const Error&) {
        g_control->SetBounds(0, 0, map->Width, map->Height);
    }
    // The flag and Show must precede Play: for a missing file Play runs the callback at once, and
    // setting them afterwards would undo its clean-up.
    map->video_hides_map = flag;
    g_control->Show();
    g_control->Play(base, true,
                    [map](TDXControl*) {
                        if (Alive()) g_control->Hide();
                        map->video_hides_map = false;
                    },
                    loop);
    // A video started in a paused game waits for the game.
    if (gameui::Paused) g_control->SetPaused(true);
}

void StopMinimapVideo() {
    if (!Alive()) return;
    // Close does not run the end callback, so hiding and resetting the flag are done here.
    g_control->Close();
    g_control->Hide();
    // The remembered parent may be gone, so it is written to only when it is the current minimap.
    if (g_parent != nullptr && g_parent == Minimap()) g_parent->video_hides_map = false;
}

// A paused video still counts as active, which lets MinimapVideoFollowPause resume it.
bool MinimapVideoActive() { return Alive() && g_parent == Minimap() && g_control->IsActive(); }

void MinimapVideoFollowPause(bool paused) {
    if (MinimapVideoActive()) g_control->SetPaused(paused);
}

TAVIControl* MinimapVideoControl() { return Alive() ? g_control : nullptr; }

} // namespace korv
