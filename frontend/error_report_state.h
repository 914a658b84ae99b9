#pragma once
// What the program's error reports say beside the error and the machine:
// the worker thread whose error slot holds a text, the mission's state, the
// developer switches and, through the program's services, the multiplayer
// session's lines. The game's state is read only on the main thread (the
// crash path); a report the shut-down watchdog writes from its own thread
// while the main thread tears the game down carries the error slots only.
#include <thread>

namespace korv {
struct TErrorReportState;
} // namespace korv

namespace korv::frontend {

void FillProgramReportState(TErrorReportState& state);
// Installs FillProgramReportState as the reports' state hook; mainThread is
// the thread whose reports may read the game's state.
void InstallErrorReportState(std::thread::id mainThread = std::this_thread::get_id());

} // namespace korv::frontend
