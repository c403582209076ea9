#pragma once

#include <QString>

namespace kelvane {

// Installs Qt's own Persian translation (qtbase_fa.qm), so standard buttons and the file and
// print dialogs speak Persian. It is looked for beside the program first ("translations" in the
// executable's folder, for installs that ship it), then in Qt's translations folder. Returns the
// file loaded, or empty when none was found. Installs it once, however often it is called.
QString installQtTranslation();

} // namespace kelvane
