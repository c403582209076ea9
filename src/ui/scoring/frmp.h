#pragma once

#include "report/layouts.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace kelvane {

class DataControl;

// The test-taker's particulars as the scoring window shows them when the profile is asked for;
// the printed profile shows the same.
using ProfileParticulars = report::TestTakerParticulars;

// The profile sheet: one test-taker's eight raw scores as horizontal bars under the clinic's
// name, the test's title and the particulars. Its layout is fixed in twips because the printed
// profile and the Word export are pictures of this window. One sheet at a time; refilling it
// replaces everything it showed.
class Frmp : public QWidget {
    Q_OBJECT
public:
    // Every bar starts here; each score point is this many twips long.
    static constexpr int BarLeft = 3120;
    static constexpr int TwipsPerPoint = 165;

    ~Frmp() override;

    // Fills the sheet (loading it when it is not loaded), shows it without waiting and returns
    // it. Closing the sheet shows returnTo again.
    static Frmp *open(QWidget *returnTo, const ProfileParticulars &particulars,
                      const QStringList &scores);
    // The loaded sheet, or nullptr.
    static Frmp *loaded();

    // The one-line particulars text the Word export puts above the chart.
    static QString particularsText(const ProfileParticulars &particulars);

    // Bar i (0 to 7, scale i + 1): its width in twips as drawn.
    int barWidthTwips(int row) const;
    // Txtid as last built.
    QString particularsTextShown() const;

    // cmdr: sets every bar from its raw-score label.
    void drawBars();
    // What runs at every activation: the bars, then Txtid.
    void redraw();

    // cmdprint: the printed profile. The sheet is reduced to the title, the chart and the empty
    // command bar, captured after Timer1's pause and shown in the report's preview; then it is
    // restored.
    void printProfile();
    // Command1: the Word export. The sheet keeps the clinic name in the picture; after Timer2's
    // pause it is captured, restored, and the document is written and opened.
    void exportToWord();
    // The sheet is reduced for a capture that is still to come.
    bool isReduced() const { return m_reduced; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit Frmp(QWidget *parent = nullptr);
    void buildHeader();
    void buildStrip();
    void buildChart();
    void buildCommandBar();
    void fill(const ProfileParticulars &particulars, const QStringList &scores);

    // The steps of the printed profile and the export.
    void setFrameRemoved(bool removed);
    void setBusy(bool busy);
    void CaptureForPrint();
    void ShowProfileReport();
    void ExportToWord();
    void RestoreSheetControls();

    QPointer<QWidget> m_returnTo;
    ProfileParticulars m_particulars;
    DataControl *m_settings = nullptr; // Adodc1: clinic name and address

    QWidget *m_canvas = nullptr;      // the sheet's lines and fills, beneath everything
    QWidget *m_gridOverlay = nullptr; // the grid lines, over the bars
    QLabel *m_clinicName = nullptr;   // Label1(5)
    QLabel *m_title = nullptr;        // Label2
    QLabel *m_address = nullptr;      // Label1(6)
    QFrame *m_strip = nullptr;        // Frame1: the particulars
    QList<QLabel *> m_captions;       // lblscale(38), (27), … of the strip, then of the rows
    QList<QLabel *> m_values;         // lblSID(0) … lblSID(7)
    QList<QLabel *> m_marks;          // lblrate(0) … lblrate(5)
    QList<QLabel *> m_rawScores;      // LblKHAM(0) … LblKHAM(7)
    QList<QFrame *> m_bars;           // shpr(0) … shpr(7)
    QList<int> m_barTwips;
    QFrame *m_commandBar = nullptr;       // frmr
    QPushButton *m_wordButton = nullptr;  // Command1
    QPushButton *m_printButton = nullptr; // cmdprint
    QPushButton *m_exitButton = nullptr;  // cmdexit
    QPushButton *m_drawButton = nullptr;  // cmdr: always hidden
    QTimer *m_timer1 = nullptr;           // Timer1, Timer2: the capture's pauses
    QTimer *m_timer2 = nullptr;
    QLabel *m_picture1 = nullptr;     // Picture1: the capture the profile prints
    QFrame *m_pictureFrame = nullptr; // Frame2: the hidden container of Picture2
    QLabel *m_picture2 = nullptr;     // Picture2: the capture the export takes, as its box shows it
    bool m_reduced = false;           // between the click and the capture's tick
    bool m_busy = false;              // the busy pointer is set
    QPlainTextEdit *m_txtid = nullptr; // Txtid
    QString m_txtidText;               // exactly as built; the box may normalise line ends
};

} // namespace kelvane
