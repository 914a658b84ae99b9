#pragma once
// The drawing lock shared by the frame's present step and the mouse-cursor
// thread. The owning thread may take it again.
namespace korv {

void LockDraw();
void UnlockDraw();

} // namespace korv
