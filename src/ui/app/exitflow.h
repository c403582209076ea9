#pragma once

namespace kelvane {

class exitpro;
class Frmbackup;

// Leaving the program. The exit window opens without waiting at the given place (twips);
// confirming ends the program or, with the backup box ticked, opens the backup window, which
// ends the program when it closes; cancelling loads the main window anew.
exitpro *OpenExitWindow(int left, int top);
// The backup window on its own; the program ends when it closes.
Frmbackup *OpenBackupWindow();

// Ends the program at once: the event loop stops and nothing else runs.
void EndProgram();

} // namespace kelvane
