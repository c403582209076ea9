#pragma once

#include "report/layouts.h"

#include <QImage>
#include <QString>

class QWidget;

namespace kelvane {

class DataControl;
class ReportPreview;

// What the profile sheet, the scoring window and the directory need for their printouts and the
// Word export, each a call or two.

// The capture routine of the printed profile and the export: the window as it shows on screen
// (its frame left out), at the screen's resolution.
QImage SnapWindow(QWidget *window);

// The clinic's name, address, contact lines, logo and logo switch as the main window holds them
// (the main window is loaded, hidden, when it is not).
report::ClinicParticulars ClinicFromMainWindow();

// The printed profile `DR2` in its preview, shown without waiting.
ReportPreview *ShowProfileReport(const report::ClinicParticulars &clinic,
                                 const report::TestTakerParticulars &testTaker,
                                 const QImage &sheet);

// The score list `DataRPrint` of the rows the control shows now (all test-takers, or one
// group), in its preview, shown without waiting. The control may be refreshed or filtered
// afterwards: the list stays as it was shown.
ReportPreview *ShowScoreList(const report::ClinicParticulars &clinic,
                             const DataControl &testTakers);

// The Word export after the capture: the picture file, the document saved complete under a
// free name in the folder, opened with the desktop's application for .docx, then the message
// naming the file. A document that could not be written is reported with the system's error
// text instead. True when the document was written.
bool ExportProfileToWord(QWidget *owner, const QImage &captured, const QString &particulars,
                         const QString &folder = report::documentsFolder());

} // namespace kelvane
