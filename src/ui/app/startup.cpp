/*
 * Sets the application-wide font, Qt translation and right-to-left direction, then starts the
 * program. Startup allows one instance per program folder, prepares that folder and its databases,
 * and only then shows the main window. A false result means nothing was shown.
 */
#include "app/startup.h"

#include "app/mainwindowhost.h"
#include "common/layout.h"
#include "data/database.h"
#include "platform/dialogservice.h"
#include "platform/programfolder.h"
#include "platform/singleinstance.h"
#include "platform/translation.h"

#include <QApplication>

namespace kelvane {

void setUpUserInterface() {
    installFontSubstitutions();
    // Tahoma 9 is set only after the font substitutions are installed.
    QApplication::setFont(layoutFont(QStringLiteral("Tahoma"), 9));
    installQtTranslation();
    QApplication::setLayoutDirection(Qt::RightToLeft);
}

bool StartKelvane(std::unique_ptr<SingleInstance> &instanceLock) {
    // The lock is keyed on the program folder and handed to the caller through instanceLock, which
    // decides how long it is held.
    instanceLock = std::make_unique<SingleInstance>(ProgramFolder::path());
    if (!instanceLock->acquire()) {
        DialogService::Message message;
        message.title = QStringLiteral("Warnnig");
        message.text = QStringLiteral("برنامه در حال اجراست");
        message.icon = DialogService::Icon::Information;
        DialogService::current().message(nullptr, message);
        // On refusal the caller is left holding no lock object.
        instanceLock.reset();
        return false;
    }
    Status prepared = ProgramFolder::prepare(ProgramFolder::path());
    // Databases are prepared only when the folder is ready; the first error is the one shown.
    if (prepared)
        prepared = Database::prepareAll(ProgramFolder::path());
    if (!prepared) {
        DialogService::Message message;
        message.title = QStringLiteral("خطا");
        message.text = prepared.error();
        message.icon = DialogService::Icon::Critical;
        message.rightToLeft = true;
        DialogService::current().message(nullptr, message);
        // After this failure the acquired lock stays in instanceLock.
        return false;
    }
    MainWindowHost::show();
    return true;
}

} // namespace kelvane
