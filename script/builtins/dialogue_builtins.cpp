// Dialogue and query built-ins.
#include "script/builtins/dialogue_builtins.h"

#include <algorithm>
#include <vector>

#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/mission_texts.h"
#include "script/builtins/presentation_hooks.h"
#include "script/game_state.h"
#include "script/runtime.h"
#include "script/script_log.h"
#include "script/session_info.h"
#include "script/thread.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"

namespace korv {

// Speaks mission lines, asks the player questions and writes both to the log. The say calls go
// through SpeakLine, which finds the text, plays it through the presentation hooks and returns a
// handle and a length in ticks; the calling script thread is then made to wait that long.
// Questions go through Ask, which narrows the answers, shows them and turns the pick back into a
// number of the full list.
int32_t LastSpokenLineNumber = 0;

namespace {

const char* const kSeparator = "----------------------------------------------";
constexpr int32_t kSpeechStartTicks = 5; // the speech wait's first, fixed part

int32_t TicksPerSecond(int32_t speed) {
    static constexpr int32_t kTable[8] = {20, 13, 18, 25, 35, 49, 67, 96};
    // A speed outside 0 to 7 counts as 35 ticks a second, the same as speed 4.
    return speed >= 0 && speed <= 7 ? kTable[speed] : 35;
}

bool CanSpeak(const tclovek* h) {
    // Life must be above 250, so exactly 250 is already too low unless the human ignores wounds. A
    // stunned human cannot speak in either case.
    return h->stun_time <= 0 && (h->life > 250 || IgnoresWounds(h));
}

void say(tvar& r, TBuiltinArgs& a, bool radio, bool force) {
    const int32_t n = a.Int(1);
    // Stops a script from reaching SpeakLine's branch for negative numbers, which plays a line
    // without a speaker.
    if (n <= 0) return set_var_bool(r, false);
    int32_t ticks = 0;
    const int32_t handle = SpeakLine(n, a.Str(2), radio, force, &ticks);
    set_var_bool(r, handle >= 0);
    // There is no wait when nothing was spoken, which includes skipped dialogue, or when the
    // caller is not a sync thread.
    if (handle < 0 || builtin_caller == nullptr || !builtin_caller->sync) return;
    // The thread waits the five ticks of the speech wait and the line's own
    // length, counted by the simulation; then the dialogue pause.
    thread_wait_for_speech(*builtin_caller, handle);
    builtin_caller->wait_counter = kSpeechStartTicks + ticks;
}

void say_plain(tvar& r, TBuiltinArgs& a) { say(r, a, false, false); }
void force_say(tvar& r, TBuiltinArgs& a) { say(r, a, false, true); }
void say_radio(tvar& r, TBuiltinArgs& a) { say(r, a, true, false); }

void say_effect(tvar& r, TBuiltinArgs& a) {
    // -1 stands for no speaker. SpeakLine then returns no handle, so the result is false even when
    // the effect plays.
    SpeakLine(-1, a.Str(1), false, false, nullptr);
    set_var_bool(r, false);
}

// Asks the question offering the answers whose numbers (1-based) are in
// `offered`; the chosen answer's full-list number, or 0.
int32_t Ask(const std::string& id, const std::vector<int32_t>* offered) {
    std::string question;
    std::vector<std::string> answers;
    if (!FindQuestion(ScriptSession.texts, id, question, answers)) return 0;
    std::vector<int32_t> numbers;
    // Walking the full list keeps its order and ignores repeated or unknown numbers. Offering {3,
    // 1, 1, 9} out of four answers shows 1 and 3, and picking the second returns 3.
    for (int32_t k = 1; k <= static_cast<int32_t>(answers.size()); ++k)
        if (offered == nullptr || std::find(offered->begin(), offered->end(), k) != offered->end())
            numbers.push_back(k);
    if (numbers.empty()) return 0;
    std::vector<std::string> shown;
    for (int32_t k : numbers) shown.push_back(answers[static_cast<size_t>(k - 1)]);
    int32_t pick = ScriptPresentation().AskQuery(question, shown);
    // A pick outside the shown answers counts as the first one, so a question that was shown never
    // returns 0.
    if (pick < 0 || pick >= static_cast<int32_t>(shown.size())) pick = 0;
    const int32_t chosen = numbers[static_cast<size_t>(pick)];
    TScriptLogHook& log = ScriptLogHook();
    log.AddLogText(kSeparator, 0, 4, 0);
    log.AddLogText(question, 8, 0, 0);
    for (int32_t k : numbers) {
        const std::string& text = answers[static_cast<size_t>(k - 1)];
        if (k == chosen) log.AddLogText(" * " + text, 10, 0, 0);
        else log.AddLogText(" - " + text, 9, 0, 0);
    }
    return chosen;
}

void query(tvar& r, TBuiltinArgs& a) { set_var_int(r, Ask(a.Str(1), nullptr)); }

void selective_query(tvar& r, TBuiltinArgs& a) {
    const tvar& list = a.List(2);
    std::vector<int32_t> offered;
    const tvar* items = list_items(list);
    for (int32_t i = 0; i < list.small; ++i) offered.push_back(var_to_int(items[i]));
    set_var_int(r, Ask(a.Str(1), &offered));
}

void build_query(tvar&, TBuiltinArgs&) {}
void msg(tvar& r, TBuiltinArgs&) { set_var_int(r, 1); }

} // namespace

int32_t SpokenLineTicks(int32_t wave_ms, size_t text_length) {
    // Without a wave the length is estimated from the text: 20 characters give 20 * 70 + 1000 =
    // 2400 ms, which is 84 ticks at speed 4. The + 999 below rounds a started tick up, so 1010 ms
    // at that speed gives 36.
    const int64_t ms = wave_ms >= 0 ? wave_ms : static_cast<int64_t>(text_length) * 70 + 1000;
    const int64_t ticks = (ms * TicksPerSecond(ScriptGameState.game_speed) + 999) / 1000;
    return static_cast<int32_t>(std::min<int64_t>(ticks, 1'000'000));
}

std::string DialogWaveName(const std::string& id) {
    static const char* const kCampaigns[5] = {"Mp", "Am", "Ar", "Ru", "Ap"};
    const int32_t c = ScriptSession.campaign_index;
    const std::string code = c >= 0 && c < 5 ? kCampaigns[c] : "";
    std::string nn = std::to_string(ScriptSession.mission_number);
    if (nn.size() == 1) nn = "0" + nn;
    // The first character of the id is dropped. Campaign 1, mission 3 and "Dabc" give
    // "Am\03\03_abc". The empty test is needed because substr(1) throws on an empty string.
    return code + "\\" + nn + "\\" + nn + "_" + (id.empty() ? std::string() : id.substr(1));
}

int32_t SpeakLine(int32_t n, const std::string& id, bool radio, bool force, int32_t* ticks) {
    if (n == 0) return -1;
    const tclovek* h = nullptr;
    if (n > 0) {
        h = AsHuman(GetObjectByNumber(n));
        // Forcing skips only the stun and life test; the number must still belong to a human.
        if (h == nullptr || (!force && !CanSpeak(h))) return -1;
    }
    std::string text;
    if (!FindSpokenLine(ScriptSession.texts, id, text)) return -1;
    TScriptPresentationHooks& out = ScriptPresentation();
    int32_t handle = -1;
    // Skipped dialogue plays nothing and leaves the handle at -1, but the line still reaches the
    // log below.
    if (!dialogue_skipped) {
        const std::string wave = DialogWaveName(id);
        const int32_t length = out.DialogWaveLength(wave);
        // A negative length means there is no wave. The radio sound is then left out, and
        // SpokenLineTicks falls back on the text length.
        if (radio && length >= 0) out.PlayRadioSound();
        if (h != nullptr) {
            out.SayDialog(h, wave, text, radio);
            LastSpokenLineNumber = FindTextLine(ScriptSession.texts, "$ " + id) + 1;
            // The handle depends only on the speaker, so two lines by one human share it.
            handle = kSpeechHandleBase + n;
            if (ticks != nullptr) *ticks = SpokenLineTicks(length, text.size());
        } else {
            out.PlaySpeechEffect(wave);
        }
    }
    if (h != nullptr) {
        TScriptLogHook& log = ScriptLogHook();
        log.AddLogText("", 0, 4, 0);
        log.AddLogText(out.CharacterName(h) + ": " + out.CleanDialogText(text), 0, 1, n);
    }
    return handle;
}

void RegisterDialogueBuiltins() {
    // The variants without face or name share one implementation and behave exactly like the plain
    // call.
    for (const char* name : {"Say", "SayNoFace", "SayNoName"}) RegisterBuiltin(FindBuiltin(name), say_plain);
    for (const char* name : {"ForceSay", "ForceSayNoName", "ForceSayNoFace"}) RegisterBuiltin(FindBuiltin(name), force_say);
    for (const char* name : {"SayRadio", "SayRadioNoName"}) RegisterBuiltin(FindBuiltin(name), say_radio);
    RegisterBuiltin(FindBuiltin("SayEffect"), say_effect);
    RegisterBuiltin(FindBuiltin("Query"), query);
    RegisterBuiltin(FindBuiltin("SelectiveQuery"), selective_query);
    RegisterBuiltin(FindBuiltin("BuildQuery"), build_query);
    RegisterBuiltin(FindBuiltin("Msg"), msg);
}

} // namespace korv
