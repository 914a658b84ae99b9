// Objective and hint built-ins.
#include "script/builtins/objective_builtins.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "platform/error.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/hints.h"
#include "script/builtins/objectives.h"
#include "script/builtins/presentation_hooks.h"
#include "script/session_info.h"

namespace korv {

namespace {

// Runs objective blocks and shows hints for scripts, joining the text lookups to the presentation
// hooks. An objective block first changes the stored list, then the display lines are rebuilt and
// shown or announced. A hint is looked up by campaign, mission and name, shown, and also written
// to the message log.
constexpr int32_t kHintLogText = 379;
constexpr int32_t kHintLogKind = 1;

void change_mission_objectives(tvar& r, TBuiltinArgs& a) {
    const TObjectiveBlockRun run = RunObjectiveBlock(ScriptSession.texts, a.Str(1));
    // This leaves before the display is rebuilt, although the objective changes made up to that
    // point stay in the list.
    if (run.past_end) throw Error(ListIndexErrorText(*run.past_end));
    // Unknown type words do not stop the block; their entries are already in the list when they
    // are reported here.
    for (const std::string& rest : run.unknown_types)
        runtime_error_text(builtin_caller, "Unknown objective type '" + rest + "'");
    if (!run.found) return set_var_bool(r, false);
    RebuildObjectivesDisplay();
    TScriptPresentationHooks& p = ScriptPresentation();
    if (run.display) {
        if (p.AutoShowObjectives())
            p.ShowMissionObjectives(ObjectivesDisplay);
        else
            p.NotifyObjectivesChanged();
    }
    // The first rebuild wrote new entries as 'N' and marked them old in the list; this one
    // rewrites the display lines with 'O'.
    RebuildObjectivesDisplay();
    set_var_bool(r, true);
}

void ShowHint(tvar& r, const std::string& name, int32_t kind) {
    // With campaign index 0 no hint is looked up and the result stays unwritten, as it does for an
    // unfinished hint.
    if (ScriptSession.campaign_index == 0) return;
    std::string key = HintKey(ScriptSession.campaign_index, ScriptSession.mission_number, name);
    std::string text;
    switch (FindHint(ScriptSession.hints, key, text)) {
    case THintLookup::not_found:
        runtime_error_text(builtin_caller, "Hint not found: " + key);
        return set_var_bool(r, false);
    case THintLookup::unfinished: return;
    case THintLookup::found: break;
    }
    TScriptPresentationHooks& p = ScriptPresentation();
    p.ShowGameHint(Cp1252ToUtf16(text), 0, kind, -1, -1);
    // Only the log entry loses its leading carriage returns; the hint above was shown with them. A
    // text of nothing else becomes empty.
    text.erase(0, text.find_first_not_of('\r'));
    p.AddLogMessage(TextById(kHintLogText) + u": " + Cp1252ToUtf16(text), kHintLogKind, 0, 0, 4);
    set_var_bool(r, true);
}

void hint_spec(tvar& r, TBuiltinArgs& a) { ShowHint(r, a.Str(1), a.Int(2)); }
void hint(tvar& r, TBuiltinArgs& a) { ShowHint(r, a.Str(1), 0); }

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterObjectiveBuiltins() {
    Bind("ChangeMissionObjectives", change_mission_objectives);
    Bind("HintSpec", hint_spec);
    Bind("Hint", hint);
}

} // namespace korv
