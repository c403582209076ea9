#pragma once

#include <QList>
#include <QWidget>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvane {

class DataControl;
class FieldBinding;

// The test run started from the main window's "اجراي تست": asks for the code, finds the
// test-taker, makes sure an answer row exists and opens the test window modally. Returns at once;
// the window stores and resets itself when it closes.
void StartTestRun(QWidget *mainWindow);

// The test window: one statement at a time, answered with five options, over the test-taker's
// answer row and particulars. One instance is loaded on first use and reused by every run.
// While it runs, the keys 1 to 5 choose an option and Enter moves on.
class FrmTest : public QWidget {
    Q_OBJECT
public:
    ~FrmTest() override;

    // The window, loaded (hidden) if it was not.
    static FrmTest *instance();
    // The loaded window, or nullptr.
    static FrmTest *loaded();
    // Releases the window and its data controls; the next instance() loads it anew.
    static void unload();

    // After "شروع" until the window closes.
    bool isRunning() const { return m_running; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    FrmTest();
    friend void StartTestRun(QWidget *mainWindow);

    void buildControls();
    void buildParticulars();
    void showInitialState();
    bool ensureAnswerRow(const QString &code, QWidget *owner);

    void Activate();
    void start();
    void questionChanged();
    void showQuestion(const QString &number);
    void ShowStoredAnswer();
    void clearOptions();
    void optionClicked(int value);
    void stepQuestion(int delta);
    bool storeAnswers();
    bool storeAll();

    DataControl *m_answers = nullptr;     // Adodc2: the working answer row
    DataControl *m_particulars = nullptr; // Adodc3: the test-taker's particulars
    DataControl *m_answersView = nullptr; // Adodc4
    DataControl *m_testTakers = nullptr;  // Adodc5
    DataControl *m_statements = nullptr;  // Adodc6: the statement of the current question

    QLabel *m_title = nullptr;             // SkinLabel3
    QLabel *m_instructions = nullptr;      // SkinLabel4
    QLabel *m_statement = nullptr;         // SkinLbl5
    QWidget *m_particularsFrame = nullptr; // Frame1
    QList<QLabel *> m_particularCaptions;  // SkinLabel6 … SkinLabel14
    QLineEdit *m_code = nullptr;           // Text1
    QLineEdit *m_firstName = nullptr;      // Text3
    QLineEdit *m_lastName = nullptr;       // Text4
    QLineEdit *m_sex = nullptr;            // Text10
    QLineEdit *m_age = nullptr;            // Text5
    QLineEdit *m_marital = nullptr;        // Text11
    QLineEdit *m_education = nullptr;      // Text7
    QLineEdit *m_date = nullptr;           // Text8
    QLineEdit *m_time = nullptr;           // Text9
    QGroupBox *m_optionsBox = nullptr;     // Frame2
    QRadioButton *m_options[5] = {};       // Option1 … Option5
    QLineEdit *m_questionNumber = nullptr; // Text6
    QLineEdit *m_currentAnswer = nullptr;  // Text12: bound to the current question's field
    QLineEdit *m_answerCode = nullptr;     // Text14: Code of the answer row
    FieldBinding *m_answerBinding = nullptr;
    QPushButton *m_startButton = nullptr;    // Command1
    QPushButton *m_saveExitButton = nullptr; // Command5
    QPushButton *m_nextButton = nullptr;     // CmdNext
    QPushButton *m_backButton = nullptr;     // CmdBack

    bool m_running = false;
    // Set while a step already reported its failed store, so one click shows one error box.
    bool m_quietStore = false;
};

} // namespace kelvane
