#pragma once
// Registers the frame's windows in the run time's registry of window classes,
// so that the frame opens them by class name.
namespace frm {

void registerFrameWindows();
// Registers the layout objects the frame opens by class name in its main
// window: the single sheet and the sheets container.
void registerFrameUserObjects();

} // namespace frm
