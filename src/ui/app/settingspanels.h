#pragma once

#include <QByteArray>
#include <QFrame>
#include <QList>
#include <QPixmap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelvane {

class DataControl;

// The settings panels of the main window. Each is a frame of the main window that says what
// its buttons ask for; the main window closes its panels and opens the next one.

// The settings menu (Frame8): the buttons that open the other settings panels, the logo
// preview and the logo flag, which is stored as soon as it changes.
class SettingsMenu : public QFrame {
    Q_OBJECT
public:
    explicit SettingsMenu(QWidget *parent);
    // Adodc1: the clinic row, whose field Check1 the logo flag shows.
    void bindData(DataControl *settings);

    void open();
    // Reads the logo file, whatever its picture format; a missing or unreadable file leaves no
    // logo.
    void loadLogo();
    // The file dialog, then the chosen picture stored as the logo file and shown. Cancelling
    // stores again the picture chosen earlier while the main window is loaded, if any.
    void chooseLogo();

    // The logo as shown and as handed to printouts (Picture2).
    QPixmap logo() const { return m_logo; }
    bool printsLogo() const;

signals:
    void themeRequested();  // Command68
    void clinicRequested(); // Command67
    void editorRequested(); // Cmndedit
    void logoRequested();   // Command65
    void closeRequested();  // Command69

private:
    void buildControls();
    void showLogoFlag();
    void logoFlagChanged();
    void showLogo(const QPixmap &picture);
    // The chosen file read as a picture; false (and the reason shown) when it is none.
    bool readChosenPicture(const QString &path);

    DataControl *m_settings = nullptr; // Adodc1

    QPushButton *m_themeButton = nullptr;  // Command68
    QPushButton *m_clinicButton = nullptr; // Command67
    QPushButton *m_editButton = nullptr;   // Cmndedit
    QPushButton *m_logoButton = nullptr;   // Command65
    QPushButton *m_closeButton = nullptr;  // Command69
    QCheckBox *m_logoFlag = nullptr;       // Check1
    QLabel *m_logoCaption = nullptr;       // Label1
    QLabel *m_logoImage = nullptr;         // Image1: the logo file as read
    QLabel *m_chosenImage = nullptr;       // Image2: the picture last chosen
    QLabel *m_logoPicture = nullptr;       // Picture2: the logo, stretched

    QPixmap m_logo;
    // The picture last chosen, as its file's bytes: the logo file gets them unchanged.
    QByteArray m_chosenBytes;
};

// The clinic particulars (Frame9): the clinic row's fields, stored only by the save button.
class ClinicPanel : public QFrame {
    Q_OBJECT
public:
    explicit ClinicPanel(QWidget *parent);
    void bindData(DataControl *settings);

    void open();
    // Unsaved edits go; the stored particulars show again.
    void discardEdits();

    QString name() const;
    QString address() const;

signals:
    // Text31 as typed or read: the main window's header follows it.
    void nameChanged(const QString &name);

private:
    void save();  // Command64
    void close(); // Command7

    DataControl *m_settings = nullptr; // Adodc1

    QList<QLabel *> m_captions;           // Label5(0) … Label5(7)
    QLineEdit *m_name = nullptr;          // Text31
    QLineEdit *m_address = nullptr;       // Text30
    QList<QLineEdit *> m_contactFields;   // Text24, Text29, Text2, Text14, Text27, Text28
    QPushButton *m_saveButton = nullptr;  // Command64
    QPushButton *m_closeButton = nullptr; // Command7
};

// The theme chooser (Frame6): every change of the number applies that skin to the main window
// at once and makes it the saved one.
class ThemePanel : public QFrame {
    Q_OBJECT
public:
    explicit ThemePanel(QWidget *parent);

    // Shows the panel with the current skin's number.
    void open(const QString &skinName);

    static constexpr int FirstTheme = 1;
    static constexpr int LastTheme = 48;
    // The theme number a text stands for, as plain digits: empty or non-numeric text is 1, and
    // the number is kept within 1 to 48.
    static QString themeName(const QString &text);

signals:
    // The skin now applied to the main window.
    void skinChanged(const QString &name);

private:
    void applyTheme();

    QLabel *m_caption = nullptr;         // Label2
    QLineEdit *m_number = nullptr;       // Txtthema
    QPushButton *m_backButton = nullptr; // Comdtback
    QPushButton *m_nextButton = nullptr; // Comdtnext
    QPushButton *m_exitButton = nullptr; // Command46
};

// The question editor (Frame2): one statement at a time, stored only by its save button.
class QuestionEditor : public QFrame {
    Q_OBJECT
public:
    explicit QuestionEditor(QWidget *parent);
    // Adodc12: the statements.
    void bindData(DataControl *statements);

    // Shows the panel at statement 1.
    void open();

private:
    void showStatement();
    void save(); // Command16

    DataControl *m_statements = nullptr; // Adodc12

    QLabel *m_caption = nullptr;             // Label3
    QLineEdit *m_number = nullptr;           // Text21
    QPlainTextEdit *m_statement = nullptr;   // Text22
    QPushButton *m_previousButton = nullptr; // Command18
    QPushButton *m_nextButton = nullptr;     // Command17
    QPushButton *m_saveButton = nullptr;     // Command16
    QPushButton *m_cancelButton = nullptr;   // Command15
};

} // namespace kelvane
