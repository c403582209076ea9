#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelvane {

class ClinicPanel;
class DataControl;
class QuestionEditor;
class RegistrationPanel;
class SettingsMenu;
class SourcesPanel;
class ThemePanel;

// The main window: the hub with its menu column, header, notice and panels. Other windows read
// the clinic particulars, logo and contact block from it through app/ (MainWindowHost).
class Frm1 : public QWidget {
    Q_OBJECT
public:
    explicit Frm1(QWidget *parent = nullptr);
    ~Frm1() override;

    void HidePanels();
    void BuildContactBlock();

    // "2": closing opens the exit window; "1": closing lets the window go quietly.
    QString leaveFlag() const;
    void setLeaveFlag(const QString &flag);
    const QString &skinName() const { return m_skinName; }

    QString clinicName() const;
    QString clinicAddress() const;
    QString contactBlock() const;
    QPixmap logo() const;
    bool printsLogo() const;

    // The outside links, hosts of the publisher.
    static QString helpUrl();
    static QString softwareListUrl();
    static QString channelUrl();
    static QString siteUrl();
    static QString shopUrl();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    void buildPanels();
    void openDataControls();
    void showHint(const QString &hint);
    void hideHint();
    // A refresh that failed is shown; true when it read.
    bool reread(DataControl *data);
    // Command2, Command3, Command4 do nothing while the answer table holds no row.
    bool answersExist();

    void openRegistration();
    void registrationSaved();
    void startTestRun();
    void openScoring();
    void openDirectory();
    void startCalculator();
    void openSettings();
    void openTheme();
    void openClinic();
    void chooseLogo();
    void openAbout();
    void openUpdate();
    void openSources();
    void leave();
    void openAnswerSheet();

    QString m_skinName;
    QString m_contactText; // with its CR LF line ends, which the text box would not keep
    bool m_exitWindowOpened = false;

    QLabel *m_header = nullptr;                  // SkinLabel1: the clinic name
    QLabel *m_productTitle = nullptr;            // SkinLabel9
    QLabel *m_hint = nullptr;                    // SkinLabel2
    QLabel *m_notice = nullptr;                  // SkinLabel21(10)
    QPushButton *m_helpButton = nullptr;         // CmdHelp
    QPushButton *m_softwareListButton = nullptr; // Command14
    QPushButton *m_channelButton = nullptr;      // Cmandkanal
    QLabel *m_banner = nullptr;                  // Picture1
    QPlainTextEdit *m_contactBlock = nullptr;    // Txtmosh

    QFrame *m_menu = nullptr;                   // Frame7
    QPushButton *m_registerButton = nullptr;    // Command1
    QPushButton *m_testRunButton = nullptr;     // Command2
    QPushButton *m_scoringButton = nullptr;     // Command3
    QPushButton *m_directoryButton = nullptr;   // Command4
    QPushButton *m_calculatorButton = nullptr;  // Command5
    QPushButton *m_settingsButton = nullptr;    // Command9
    QPushButton *m_answerSheetButton = nullptr; // CmdPasokh
    QPushButton *m_aboutButton = nullptr;       // Command12
    QPushButton *m_updateButton = nullptr;      // Cmndupdate
    QPushButton *m_sourcesButton = nullptr;     // Command11
    QPushButton *m_exitButton = nullptr;        // Command6
    QLineEdit *m_leaveFlag = nullptr;           // Text3

    ThemePanel *m_themePanel = nullptr;          // Frame6
    RegistrationPanel *m_registration = nullptr; // Frame10
    SettingsMenu *m_settingsMenu = nullptr;      // Frame8
    ClinicPanel *m_clinicPanel = nullptr;        // Frame9
    SourcesPanel *m_sourcesPanel = nullptr;      // Frame1
    QuestionEditor *m_questionEditor =
        nullptr; // Frame2: placed at load, never closed by HidePanels

    DataControl *m_settings = nullptr;      // Adodc1: the clinic row
    DataControl *m_statements = nullptr;    // Adodc12: the statements
    DataControl *m_testTakers = nullptr;    // Adodc2: the row being registered
    DataControl *m_answers = nullptr;       // Adodc3: its answer row
    DataControl *m_answersMirror = nullptr; // Adodc4
    DataControl *m_codeLookup = nullptr;    // Adodc5: codes in use
};

} // namespace kelvane
