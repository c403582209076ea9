#pragma once

#include "common/status.h"

#include <QList>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelvane {

class DataControl;

// The scoring window: asks for a code, shows and edits the test-taker's particulars, warns about
// unanswered questions, sums the answers with the scale key, shows the eight scores and writes
// them into the test-taker's row. It says when it has closed; app/ brings the main window back.
class FrmkLID : public QWidget {
    Q_OBJECT
public:
    explicit FrmkLID(QWidget *parent = nullptr);
    ~FrmkLID() override;

    // The help panel's text, with its CR LF line ends as stored.
    static QString helpText();

    // The eight score boxes in scale order.
    const QList<QLineEdit *> &scoreBoxes() const { return m_scoreBoxes; }
    // A test-taker is chosen: both panels are up.
    bool isChosen() const;

    // Command1: choose a test-taker and score.
    void chooseAndScore();
    // Cmdsave: store the edited particulars.
    void saveParticulars();
    // Cmdprof: fill the profile sheet from this window's boxes and show it.
    void openProfile();
    // Command3: the score list of every test-taker, whether one is chosen or not.
    void printAllTestTakers();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildParticulars();
    void buildCommands();
    void buildScores();
    void buildHelp();
    void openDataControls();
    void hidePanels();
    QStringList answers() const;
    // Stores the particulars' row when it holds edits not yet stored.
    Status storeEditedParticulars();

    DataControl *m_settings = nullptr;    // Adodc1: clinic name and address for the printouts
    DataControl *m_answers = nullptr;     // Adodc2: the chosen test-taker's answers
    DataControl *m_particulars = nullptr; // Adodc3: the particulars shown and edited
    DataControl *m_scores = nullptr;      // Adodc5: the score fields
    DataControl *m_testTakers = nullptr;  // Adodc6: existence of a code, the list of everyone

    QFrame *m_particularsPanel = nullptr; // Frame5
    QList<QLabel *> m_particularCaptions; // Label1 … Label9
    QLineEdit *m_code = nullptr;          // Text15
    QLineEdit *m_firstName = nullptr;     // Text3(3)
    QLineEdit *m_lastName = nullptr;      // Text12
    QLineEdit *m_sex = nullptr;           // Text10
    QLineEdit *m_age = nullptr;           // Text6
    QLineEdit *m_marital = nullptr;       // Text11
    QLineEdit *m_education = nullptr;     // Text7
    QLineEdit *m_date = nullptr;          // Text8
    QLineEdit *m_time = nullptr;          // Text9
    QLineEdit *m_group = nullptr;         // Txtgroup
    QPushButton *m_saveButton = nullptr;  // Cmdsave

    QFrame *m_commandPanel = nullptr;        // Frame1
    QPushButton *m_chooseButton = nullptr;   // Command1
    QPushButton *m_printAllButton = nullptr; // Command3
    QPushButton *m_profileButton = nullptr;  // Cmdprof
    QPushButton *m_helpButton = nullptr;     // Command2
    QPushButton *m_exitButton = nullptr;     // Command4

    QFrame *m_scorePanel = nullptr;   // Frame3
    QList<QLabel *> m_scoreCaptions;  // Label10 … Label17
    QList<QLineEdit *> m_scoreBoxes;  // Text2, Text4, Text14, Text17, Text18, Txt6, Text23, Text22
    QList<QLineEdit *> m_answerBoxes; // Txt3(1) … Txt3(80)

    QFrame *m_helpPanel = nullptr;            // Frame2
    QPlainTextEdit *m_helpText = nullptr;     // Text21
    QPushButton *m_helpCloseButton = nullptr; // Command7

    QLineEdit *m_clinicName = nullptr;    // Text13
    QLineEdit *m_clinicAddress = nullptr; // Text16
};

} // namespace kelvane
