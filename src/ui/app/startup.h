#pragma once

#include <memory>

namespace kelvane {

class SingleInstance;

// The desktop the windows expect: Persian fonts for the layouts' font names, the program's
// default font, Qt's Persian translation for standard buttons and dialogs, and right to left
// for dialogs that belong to no window. Run once, after the application object is made.
void setUpUserInterface();

// The program's start: refuses a second running copy, prepares the program folder (creating it
// and its skin list when missing) and the two database files (creating missing ones), then shows
// the main window. False when the program must end; the reason has been shown to the user.
bool StartKelvane(std::unique_ptr<SingleInstance> &instanceLock);

} // namespace kelvane
