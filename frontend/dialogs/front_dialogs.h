#pragma once
// Creates the front-end's dialogs and end screens on the desktop and puts
// them behind the menus' and the game screen's hooks.
namespace korv::frontend {

void CreateFrontDialogs();

} // namespace korv::frontend
