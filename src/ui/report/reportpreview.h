#pragma once

#include "common/status.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QToolButton;
class QSpinBox;

namespace kelvane {

class PageView;

namespace report {
class Report;
class ReportRenderer;
} // namespace report

// The preview of a printed report: its pages, zoom, printing to any installed printer, saving as
// PDF, and for score lists saving as CSV. It does not block the window that showed it.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(std::unique_ptr<report::Report> report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Shows the report without waiting; the window deletes itself when closed.
    static ReportPreview *open(std::unique_ptr<report::Report> report);

    report::Report &report() { return *m_report; }
    PageView *pageView() const { return m_pages; }
    int pageCount() const;

    void print();
    void saveAsPdf();
    // Score lists only.
    void saveAsCsv();

    // The installed printers' names; tests replace it (nullptr puts the system's list back).
    static void setPrinterList(std::function<QStringList()> list);
    // Lets the user choose the printer and pages; false cancels. Tests replace it.
    static void setPrinterChooser(std::function<bool(QPrinter *, QWidget *)> chooser);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void zoomChosen(int index);
    void showZoom(qreal zoom);
    void showCurrentPage(int page);
    // Runs a long output step behind a progress box that can stop it.
    Status
    withProgress(const QString &text,
                 const std::function<Status(const std::function<bool(int, int)> &, bool *)> &work,
                 bool *cancelled);
    QString proposedFile(const QString &extension) const;
    // Asks for a file name, then writes the copy behind a progress box; says how it went.
    void saveCopy(const QString &caption, const QString &extension, const QString &kind,
                  const std::function<Status(const QString &path,
                                             const std::function<bool(int, int)> &progress,
                                             bool *stopped)> &write);

    std::unique_ptr<report::Report> m_report;
    std::unique_ptr<report::ReportRenderer> m_renderer;
    PageView *m_pages = nullptr;
    QToolButton *m_printButton = nullptr;
    QToolButton *m_pdfButton = nullptr;
    QToolButton *m_csvButton = nullptr;
    QToolButton *m_zoomInButton = nullptr;
    QToolButton *m_zoomOutButton = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QToolButton *m_firstButton = nullptr;
    QToolButton *m_previousButton = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCountLabel = nullptr;
    QToolButton *m_nextButton = nullptr;
    QToolButton *m_lastButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QLabel *m_errorLabel = nullptr;
    bool m_busy = false; // a copy is being written or printed
};

} // namespace kelvane
