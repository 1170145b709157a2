#pragma once
// Registers the button-grid workspaces, their item button and the invoice-type
// selection windows with the run time, so that the frame opens them by class
// name.
namespace frm {

void registerWorkspaceClasses();

} // namespace frm
