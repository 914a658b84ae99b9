/*
 * Connects saving with the screen: the message log and pause state are read and restored through
 * one static object, and the save dialogs through a replaceable pointer that is never null.
 */
#include "gameui/save_parts.h"

#include "gameui/panels/message_log.h"
#include "gameui/pause_flags.h"
#include "gameui/save_dialogs.h"

namespace korv::gameui {

namespace {
TScreenSaveParts screen_parts;
TSaveDialogs closed_dialogs;
TSaveDialogs* dialogs = &closed_dialogs;
} // namespace

void SetSaveDialogs(TSaveDialogs* d) { dialogs = d != nullptr ? d : &closed_dialogs; }
TSaveDialogs& SaveDialogs() { return *dialogs; }

std::vector<session::TDialogLogEntry> TScreenSaveParts::MessageLog() { return MessageLogEntries(); }
bool TScreenSaveParts::GamePaused() { return Paused; }
// The qualifier is needed: the bare name would find this member and call itself.
void TScreenSaveParts::RestoreMessageLog(const std::vector<session::TDialogLogEntry>& log) { gameui::RestoreMessageLog(log); }

void TScreenSaveParts::SetGamePaused(bool paused) {
    Paused = paused;
    // The label follows the pause, so a restored paused game also shows it.
    PauseShown = paused;
}

void InstallScreenSaveParts() { session::SetSaveGameParts(&screen_parts); }

} // namespace korv::gameui
