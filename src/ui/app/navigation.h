#pragma once

namespace kelvane {

class FrmCode;
class FrmkLID;

// What shows next when a window closes is decided here, in app/: windows only say that they
// closed.

// The scoring window, without waiting. When it closes, the main window is loaded anew and shown.
FrmkLID *openScoringWindow();
// The directory, without waiting. When it closes, the main window is shown again as it was.
FrmCode *openDirectoryWindow();

} // namespace kelvane
