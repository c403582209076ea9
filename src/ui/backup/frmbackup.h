#pragma once

#include "backup/backup.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kelvane {

// The last step of leaving the program: copies the database to a backup file the user names,
// or a chosen backup back over the database. Whatever happens here, the program ends when the
// window closes, and right after a backup or restore that succeeded.
class Frmbackup : public QWidget {
    Q_OBJECT
public:
    explicit Frmbackup(QWidget *parent = nullptr);
    ~Frmbackup() override;

    bool isCopying() const { return m_copying; }

    // Label1 / Label3 and Label2, read when the save dialog proposes a name.
    QString dateText() const;
    QString clockText() const;

signals:
    // The window has closed; the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildHelpPanel();
    void refreshClock();
    void chooseBackupTarget();
    void chooseRestoreSource();
    void backUp();
    void restore();

    // Runs one copy with the window alive: the other commands are off, the clock keeps going,
    // a long copy shows its progress, and closing the window stops it.
    Status runCopy(const std::function<Status(const CopyHook &)> &copy);
    void setCommandsEnabled(bool enabled);
    // A path typed without a folder is taken in the folder the dialogs open in.
    QString typedPath(const QLineEdit *box) const;
    QString dialogFolder() const;
    void showCopyFailure(const QString &error, bool databaseUntouched);

    QLabel *m_date = nullptr;                 // Label1
    QLabel *m_clock = nullptr;                // Label2
    QLabel *m_nameDate = nullptr;             // Label3
    QLineEdit *m_backupPath = nullptr;        // Text1
    QPushButton *m_chooseBackup = nullptr;    // b1
    QPushButton *m_backupButton = nullptr;    // VisualButtonEx2
    QLineEdit *m_restorePath = nullptr;       // Text2
    QPushButton *m_chooseRestore = nullptr;   // b2
    QPushButton *m_restoreButton = nullptr;   // VisualButtonEx3
    QPushButton *m_exitButton = nullptr;      // Command1
    QPushButton *m_helpButton = nullptr;      // Command3
    QFrame *m_helpPanel = nullptr;            // Frame1
    QPlainTextEdit *m_helpText = nullptr;     // Text4
    QPushButton *m_closeHelpButton = nullptr; // Command2
    QProgressBar *m_progress = nullptr;
    QTimer *m_clockTimer = nullptr; // Timer1

    bool m_copying = false;
    bool m_closeRequested = false;
};

} // namespace kelvane
