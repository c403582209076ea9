#pragma once

#include "report/reportlayout.h"
#include "report/reportsource.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace kelvane {
class DataControl;
}

namespace kelvane::report {

// The clinic as its printouts show it.
struct ClinicParticulars {
    QString name;
    QString address;
    QString contactLines; // the non-empty contact fields, each followed by CR LF
    QImage logo;
    bool printLogo = false; // the logo switch
};

// One test-taker's particulars as the scoring window shows them.
struct TestTakerParticulars {
    QString code;
    QString group;
    QString firstName;
    QString familyName;
    QString sex;
    QString age;
    QString maritalStatus;
    QString education;
    QString date;
};

// A layout filled for one showing, with the rows it prints.
class Report {
public:
    enum class Kind { Profile, ScoreList };

    Report(Kind kind, ReportLayout layout, std::unique_ptr<ReportSource> source);

    Kind kind() const { return m_kind; }
    ReportLayout &layout() { return m_layout; }
    const ReportLayout &layout() const { return m_layout; }
    ReportSource &source() { return *m_source; }
    // The document title of a saved PDF and the preview window.
    QString title() const;
    // The name proposed for a saved copy, without extension.
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &name);

private:
    Kind m_kind;
    ReportLayout m_layout;
    std::unique_ptr<ReportSource> m_source;
    QString m_fileName;
};

// Where saved copies of reports and documents go: the user's documents folder.
QString documentsFolder();

// The empty layouts: `DR2`, the printed profile (one detail band of the captured sheet under the
// clinic's heading and the particulars), and `DataRPrint`, the score list (a line per
// test-taker, a column per scale, the column captions on every page).
ReportLayout profileLayout();
ReportLayout scoreListLayout();

// The printed profile: the clinic's heading and footer, the particulars, the captured sheet
// stretched into its box, and the logo only when the logo switch is ticked.
Report profileReport(const ClinicParticulars &clinic, const TestTakerParticulars &testTaker,
                     const QImage &sheet);

// A score list of the rows the source gives, in its order, numbered 1 … n in the first column.
Report scoreListReport(const ClinicParticulars &clinic, std::unique_ptr<ReportSource> rows);
// The same for the rows a data control shows now (the whole table, or one group): a later
// refresh or filter of that control leaves the report as it was.
Report scoreListReport(const ClinicParticulars &clinic, const DataControl &testTakers);

// The score list's columns: captions as printed, and the field each one shows ("Code" for the
// row number, which the list prints in its place).
QStringList scoreListCaptions();
QStringList scoreListFields();

} // namespace kelvane::report
