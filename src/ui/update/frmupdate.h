#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace kelvane {

class InternetTransfer;

// The update window: reads the latest release's number from the publisher's server and, when it
// is newer than ours, starts the updater program and tells the program to end.
class FrmUpdate : public QDialog {
    Q_OBJECT
public:
    explicit FrmUpdate(QWidget *parent = nullptr);
    ~FrmUpdate() override;

    // Shows the window modally over the owner. True when the updater has been started: the
    // program must then end at once, without the exit window and without a backup offer.
    static bool run(QWidget *owner);

    bool hasStartedUpdater() const { return m_updaterStarted; }
    // The folder of the updater program: our own executable's folder unless set (tests).
    void setUpdaterFolder(const QString &folder) { m_updaterFolder = folder; }
    // How long the check waits for the server (tests shorten it).
    void setFetchTimeout(int milliseconds) { m_fetchTimeoutMs = milliseconds; }
    InternetTransfer &transfer() { return *m_transfer; }

signals:
    // The updater runs now; the program is to end at once.
    void updaterStarted();

public slots:
    // Esc, "خروج" and the close box: during a check the fetch is abandoned first.
    void reject() override;

private:
    void checkClicked();
    // Hands over to the updater; false (the user told why) when the program is to stay.
    bool startUpdater();

    QLabel *m_versionLabel = nullptr;       // Label1
    QLabel *m_instructions = nullptr;       // SkinLabel1
    QPushButton *m_checkButton = nullptr;   // Command1
    QPushButton *m_exitButton = nullptr;    // Command2
    InternetTransfer *m_transfer = nullptr; // Inet1
    QString m_updaterFolder;
    int m_fetchTimeoutMs;
    bool m_checking = false;
    bool m_closeAfterCheck = false;
    bool m_updaterStarted = false;
};

} // namespace kelvane
