#pragma once

namespace kelvane {

// Loads Qt's own Persian translation (qtbase_fa), so standard buttons and the file and print
// dialogs speak Persian. False when the translation is not installed.
bool installQtTranslation();

} // namespace kelvane
