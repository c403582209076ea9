#pragma once

#include "common/status.h"

#include <QVector>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane {

class DataControl;

// The paper answer-sheet window: a test-taker is picked by code and the 80 answers are typed
// from the sheet into a grid of one-digit boxes, or answers stored earlier are corrected.
// Each answer box Txt1(n) has a hidden twin Txt2(n) bound to field "n" of the working answer
// row; the twin carries the value between the box and the database. A digit typed into a box
// replaces the one it held.
class Frmpas2 : public QWidget {
    Q_OBJECT
public:
    explicit Frmpas2(QWidget *parent = nullptr);
    ~Frmpas2() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildGrid();
    void openDataControls();

    void selectTestTaker(); // Command3, Enter in Text4
    void save();            // Command1

    void answerBoxChanged(int n);
    void twinChanged(int n);
    void setBoxText(int n, const QString &text);

    bool typing() const;
    void setTyping(bool typing);
    void advanceSaveCounter(int steps);

    // The three views of the answer row to the code (or back to the previous one).
    Status showAnswersOf(const QString &code);
    // Writes the working answer row; an unchanged row is not written.
    Status storeAnswerRow();
    bool hasUnstoredAnswers() const;

    DataControl *m_answers = nullptr; // Adodc2: the working answer row, bound to the twins
    DataControl *m_answersSecondView = nullptr; // Adodc3: the same row, stored with it
    DataControl *m_answersThirdView = nullptr;  // Adodc4: the same row; makes a missing one
    DataControl *m_testTakers = nullptr;        // Adodc8: the lookup

    QFrame *m_header = nullptr;            // Frame3
    QLabel *m_instructions = nullptr;      // SkinLabel1
    QFrame *m_grid = nullptr;              // Frame1
    QVector<QLineEdit *> m_boxes;          // index n = Txt1(n), 1..80
    QVector<QLineEdit *> m_twins;          // index n = Txt2(n)
    QVector<QLabel *> m_numbers;           // index n = SkinLbl1(n)
    QLabel *m_entryMode = nullptr;         // SkinLbl1(0): "3" displaying, "4" typing
    QLineEdit *m_saveCounter = nullptr;    // Text13
    QLineEdit *m_firstName = nullptr;      // Text7
    QLineEdit *m_lastName = nullptr;       // Text8
    QLineEdit *m_name = nullptr;           // Text10
    QLineEdit *m_code = nullptr;           // Text4
    QPushButton *m_selectButton = nullptr; // Command3
    QPushButton *m_saveButton = nullptr;   // Command1
    QPushButton *m_exitButton = nullptr;   // Command2

    QString m_selectedCode;
    bool m_hasSelection = false;
    bool m_programChange = false;
};

// The main window's "پاسخنامه": opens the window modally over the main window and returns it
// at once; it deletes itself when closed.
Frmpas2 *OpenAnswerSheet(QWidget *mainWindow);

} // namespace kelvane
