#pragma once

#include <QFrame>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane {

class DataControl;

// The registration panel (Frame10) of the main window: proposes a free code, takes the
// particulars and stores the test-taker row (IDE) and an empty answer row (Answer) together.
// It says when it is done; the main window closes its panels and sets its leave flag.
class RegistrationPanel : public QFrame {
    Q_OBJECT
public:
    // The main window's data controls the panel works on.
    struct Data {
        DataControl *testTakers;    // Adodc2: the row being registered
        DataControl *answers;       // Adodc3: its answer row
        DataControl *answersMirror; // Adodc4
        DataControl *codeLookup;    // Adodc5: codes in use
    };

    explicit RegistrationPanel(QWidget *parent);
    void bindData(const Data &data);

    // A new unsaved row with today's date, the time and a proposed code.
    void openRegistration();
    // Puts the next whole number after the most recently added code into Text11, skipping
    // codes in use; nothing when no test-taker is registered.
    void ProposeCode();
    // Raises the code in Text11 until no test-taker uses it.
    void SkipUsedCodes();

signals:
    // Both rows are stored.
    void saved();
    // The unsaved row is dropped.
    void cancelled();

private:
    void buildControls();
    void buildLists();
    void save();
    void cancel();
    // The first empty particular: its message shown and focus given; false when all are there.
    bool checkParticulars(const QString &code);

    Data m_data{};

    QLineEdit *m_code = nullptr;           // Text11
    QLineEdit *m_firstName = nullptr;      // Text6
    QLineEdit *m_lastName = nullptr;       // Text4
    QLineEdit *m_age = nullptr;            // Text5
    QComboBox *m_marital = nullptr;        // Combo1
    QComboBox *m_sex = nullptr;            // Combo2
    QComboBox *m_group = nullptr;          // Combo3
    QLineEdit *m_education = nullptr;      // Text7
    QLineEdit *m_date = nullptr;           // Text8
    QLineEdit *m_time = nullptr;           // Text9
    QList<QLabel *> m_captions;            // SkinLabel10(1) … SkinLabel10(10)
    QPushButton *m_saveButton = nullptr;   // Command8
    QPushButton *m_cancelButton = nullptr; // Command10

    // Hidden: the lists' bound fields, and mirrors of the lookup and answer controls.
    QLineEdit *m_maritalField = nullptr;     // Text15
    QLineEdit *m_sexField = nullptr;         // Text16
    QLineEdit *m_groupField = nullptr;       // Text17
    QLineEdit *m_lastCode = nullptr;         // Textauto: Code of the lookup's current row
    QLineEdit *m_lastFirstName = nullptr;    // Text20
    QLineEdit *m_answerCode = nullptr;       // Text12
    QLineEdit *m_answerMirrorCode = nullptr; // Text10
};

} // namespace kelvane
