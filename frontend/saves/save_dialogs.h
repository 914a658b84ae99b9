#pragma once
// The file menu and the load and save dialog behind the game screen's
// commands.
namespace korv::frontend {

void InstallSaveDialogs();

} // namespace korv::frontend
