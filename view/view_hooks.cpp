/*
 * Keeps one replaceable hook each for the game screen, object drawing and view effects. A slot
 * starts at a default object and returns to it on null, so the getters can dereference unchecked.
 * Only the pointer is kept: an installed hook must outlive its use.
 */
#include "view/view_hooks.h"

#include "graphics/reg_pic.h"

namespace korv {

namespace {
TGameScreenViewHook g_no_screen;
TGameScreenViewHook* g_screen = &g_no_screen;
TObjectDrawHook g_no_draw;
TObjectDrawHook* g_draw = &g_no_draw;
TViewEffectsHook g_no_effects;
TViewEffectsHook* g_effects = &g_no_effects;
} // namespace

void TObjectDrawHook::DrawRegPic(TRegPic* pic, tlayer* layer) {
    if (pic != nullptr) pic->Draw(layer);
}

TGameScreenViewHook& GameScreenViewHook() { return *g_screen; }
void SetGameScreenViewHook(TGameScreenViewHook* hook) { g_screen = hook != nullptr ? hook : &g_no_screen; }
TObjectDrawHook& ObjectDrawHook() { return *g_draw; }
void SetObjectDrawHook(TObjectDrawHook* hook) { g_draw = hook != nullptr ? hook : &g_no_draw; }
TViewEffectsHook& ViewEffectsHook() { return *g_effects; }
void SetViewEffectsHook(TViewEffectsHook* hook) { g_effects = hook != nullptr ? hook : &g_no_effects; }

} // namespace korv
