/*
 * Gives the windows a few one-call steps for reports: reading the clinic's particulars from the
 * main window, grabbing a window as an image, opening a preview around a newly built Report, and
 * exporting the profile to Word. A Word export first writes the document, then opens it with the
 * desktop, then tells the user its path.
 */
#include "report/reportactions.h"

#include "app/frm1.h"
#include "app/mainwindowhost.h"
#include "common/messages.h"
#include "platform/desktop.h"
#include "platform/dialogservice.h"
#include "report/reportpreview.h"
#include "report/wordexport.h"

#include <QApplication>
#include <QDir>
#include <QUrl>
#include <QWidget>

namespace kelvane {

QImage SnapWindow(QWidget *window) {
    // grab() renders the widget into a pixmap, which is converted to an image for the report code.
    return window->grab().toImage();
}

report::ClinicParticulars ClinicFromMainWindow() {
    report::ClinicParticulars clinic;
    // When ensureLoaded gives nothing, the particulars stay default-constructed.
    if (Frm1 *main = MainWindowHost::ensureLoaded()) {
        clinic.name = main->clinicName();
        clinic.address = main->clinicAddress();
        clinic.contactLines = main->contactBlock();
        clinic.logo = main->logo().toImage();
        clinic.printLogo = main->printsLogo();
    }
    return clinic;
}

ReportPreview *ShowProfileReport(const report::ClinicParticulars &clinic,
                                 const report::TestTakerParticulars &testTaker,
                                 const QImage &sheet) {
    // The preview takes ownership of the report and deletes itself when closed, so the returned
    // pointer is valid only until then.
    return ReportPreview::open(
        std::make_unique<report::Report>(report::profileReport(clinic, testTaker, sheet)));
}

ReportPreview *ShowScoreList(const report::ClinicParticulars &clinic,
                             const DataControl &testTakers) {
    return ReportPreview::open(
        std::make_unique<report::Report>(report::scoreListReport(clinic, testTakers)));
}

bool ExportProfileToWord(QWidget *owner, const QImage &captured, const QString &particulars,
                         const QString &folder) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::wordexport::Result result;
    const Status exported = report::wordexport::run(
        captured, particulars, report::wordexport::pictureFile(), folder, &result);
    // The wait cursor is restored before any box appears, on failure as well as success.
    QApplication::restoreOverrideCursor();
    if (!exported) {
        ShowStorageError(owner, QStringLiteral("فايل Word ساخته نشد."), exported.error());
        // On failure nothing is opened and no success message is shown.
        return false;
    }
    // The document is opened first. The message then waits for the user.
    Desktop::openUrl(QUrl::fromLocalFile(result.documentPath));
    DialogService::Message message;
    message.title = QStringLiteral("پيام");
    message.text = QStringLiteral(": فايل شما\r\n\r\n") +
                   QDir::toNativeSeparators(result.documentPath) +
                   QStringLiteral("\r\n\r\n. ساخته شد");
    message.icon = DialogService::Icon::Information;
    DialogService::current().message(owner, message);
    return true;
}

} // namespace kelvane
