#pragma once
// Registers the frame's windows in the run time's registry of window classes,
// so that the frame opens them by class name.
namespace frm {

void registerFrameWindows();

} // namespace frm
