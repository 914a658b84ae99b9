#pragma once
// The toolkit's side of the frame: makes the Desktop, paints it in every
// frame, routes the translated input into it, refuses closing while the
// active form is modal and keeps every control's list of its surfaces.
namespace korv {

// Installs the desktop hooks and the surface-ownership hook (once, at start-up).
void InstallToolkit();
// Removes them again and frees the Desktop (shut-down, tests).
void UninstallToolkit();

} // namespace korv
