// Effect, debug, display and sound built-ins.
#include "script/builtins/effect_builtins.h"

#include "core/decimal.h"
#include "core/log.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/map_change_builtins.h"
#include "script/builtins/presentation_hooks.h"
#include "script/ring_effects.h"

namespace korv {

namespace {

// Serves script calls for the siberium rings and explosion, debug output, display settings and
// sounds. Most handlers only pass their arguments on, to the ring effects or to the object behind
// ScriptPresentation(). Debug output takes a longer way: the value is turned into text by a
// recursive walk and then written to the script log channel. The music controls stay bound but end
// in a script error, except for the query whether music is playing.
constexpr TLogChannel kScriptLogChannel = 11;
constexpr int32_t kSiberiumExplosion = 6;
constexpr int32_t kMaxDebugDepth = 64;

// Appends to one shared string, so nested lists need no joining afterwards. A list of 1, the
// string a and an empty list becomes [1,"a",[]].
void AppendDebugText(std::string& out, const tvar& v, int32_t depth) {
    switch (v.kind) {
    case vk_none: out += "---"; break;
    case vk_int: out += std::to_string(v.small); break;
    case vk_real: out += FloatToStrDot(v.real); break;
    case vk_ref: out += ref_area_prefix(v.area) + " " + std::to_string(v.small); break;
    case vk_string:
        out += '"';
        // For a string, small is the length in bytes, so the text is copied by count. v.str is not
        // touched when the length is 0.
        if (v.small > 0) out.append(v.str->bytes, static_cast<size_t>(v.small));
        out += '"';
        break;
    case vk_list: {
        out += '[';
        // Bounds the recursion. The opening bracket is already out, so a list at depth 64 appears
        // as [...] whatever it holds.
        if (depth >= kMaxDebugDepth) {
            out += "...]";
            break;
        }
        const tvar* items = list_items(v);
        for (int32_t i = 0; i < v.small; ++i) {
            if (i > 0) out += ',';
            AppendDebugText(out, items[i], depth + 1);
        }
        out += ']';
        break;
    }
    default: out += "???"; break;
    }
}

// The fourth argument becomes the result, copied after the ring has been applied.
void siberium_rocket(tvar& r, TBuiltinArgs& a) {
    ApplyRing(a.Int(1), a.Int(2), a.Int(3));
    copy_var(r, a.Value(4));
}

void prepare_siberium_rocket(tvar&, TBuiltinArgs&) { ResetRingHits(); }

void siberium_explosion(tvar&, TBuiltinArgs& a) {
    ScriptPresentation().AddExplosion(a.Int(1), a.Int(2), kSiberiumExplosion, 1, 0, 0, 7);
}

void debug_log(tvar&, TBuiltinArgs& a) { DebugLog(kScriptLogChannel, DebugTextForm(a.Value(1))); }
void nothing(tvar&, TBuiltinArgs&) {}

void get_graphics_gamma(tvar& r, TBuiltinArgs&) { set_var_int(r, ScriptPresentation().GraphicsGamma()); }
// Gamma and brightness share one call, brightness first; each setter passes -1 in the place of the
// value it was not given.
void set_graphics_gamma(tvar&, TBuiltinArgs& a) { ScriptPresentation().ApplyGammaRamp(-1, a.Int(1)); }
void get_graphics_brightness(tvar& r, TBuiltinArgs&) { set_var_int(r, ScriptPresentation().GraphicsBrightness()); }
void set_graphics_brightness(tvar&, TBuiltinArgs& a) { ScriptPresentation().ApplyGammaRamp(a.Int(1), -1); }

void play_sound_xy(tvar&, TBuiltinArgs& a) {
    const std::string name = a.Str(3);
    // The name comes from a script, so it is checked before it becomes a file name. A refused name
    // raises a script error and plays nothing; "wind" would ask for "wind.wav".
    if (!IsNameInsideFolder(name)) {
        runtime_error_text(builtin_caller, "sound name '" + name + "' leaves the sounds' folder");
        return;
    }
    ScriptPresentation().PlaySoundFile(name + ".wav");
}

// Keeps the old names callable, so that a script using one gets an error naming the function.
void Obsolete(const char* name) {
    runtime_error_text(builtin_caller, std::string(name) + ": obsolete SAIL function not supported.");
}
void stop_music(tvar&, TBuiltinArgs&) { Obsolete("StopMusic"); }
void play_music(tvar&, TBuiltinArgs&) { Obsolete("PlayMusic"); }
void play_music_no_loop(tvar&, TBuiltinArgs&) { Obsolete("PlayMusicNoLoop"); }
void add_music(tvar&, TBuiltinArgs&) { Obsolete("AddMusic"); }
void insert_music(tvar&, TBuiltinArgs&) { Obsolete("InsertMusic"); }
void music_is_playing(tvar& r, TBuiltinArgs&) { set_var_bool(r, ScriptPresentation().IsMusicPlaying()); }

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

std::string DebugTextForm(const tvar& v) {
    std::string out;
    AppendDebugText(out, v, 0);
    return out;
}

void RegisterEffectBuiltins() {
    Bind("SiberiumRocket", siberium_rocket);
    Bind("PrepareSiberiumRocket", prepare_siberium_rocket);
    Bind("SiberiumExplosion", siberium_explosion);
    Bind("DebugLog", debug_log);
    // DebugLogAll and MultiplayerCRC accept their calls and leave the result variable untouched.
    Bind("DebugLogAll", nothing);
    Bind("MultiplayerCRC", nothing);
    Bind("GetGraphicsGamma", get_graphics_gamma);
    Bind("SetGraphicsGamma", set_graphics_gamma);
    Bind("GetGraphicsBrightness", get_graphics_brightness);
    Bind("SetGraphicsBrightness", set_graphics_brightness);
    Bind("PlaySoundXY", play_sound_xy);
    Bind("StopMusic", stop_music);
    Bind("PlayMusic", play_music);
    Bind("PlayMusicNoLoop", play_music_no_loop);
    Bind("AddMusic", add_music);
    Bind("InsertMusic", insert_music);
    Bind("MusicIsPlaying", music_is_playing);
}

} // namespace korv
