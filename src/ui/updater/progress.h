#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kelvane {

class FileDownloader;

// The updater's only window: downloads the setup program of the latest release into the
// updater's folder with a progress bar, starts it and ends the updater.
class Progress : public QWidget {
    Q_OBJECT
public:
    // folder: where the setup program is written and started from, the updater's own folder.
    explicit Progress(const QString &folder, QWidget *parent = nullptr);
    ~Progress() override;

    // The file name at the end of an http or https address; empty when none can be taken.
    static QString GetFileName(const QString &strURL);

    FileDownloader &downloader() { return *m_downloader; }

signals:
    // The updater is done (setup started, or the user left): the process is to end.
    void ended();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateClicked();
    void exitClicked();
    void downloadProgress(const QString &intPercent);
    void downloadErrors(const QString &strError);
    void downloadComplete();
    void showFailure(const QString &text);
    void end();

    QProgressBar *m_progressBar = nullptr;  // ProgressBar
    QLabel *m_percentLabel = nullptr;       // Label4
    QPushButton *m_updateButton = nullptr;  // cmdUpdate: its caption is the state
    QPushButton *m_exitButton = nullptr;    // Command1
    FileDownloader *m_downloader = nullptr; // FileDownloader
    QLineEdit *m_address = nullptr;         // Text, hidden
    QLabel *m_addressLabel = nullptr;       // Label1, hidden
    QLabel *m_productLabel = nullptr;       // Label3
    QLabel *m_siteLabel = nullptr;          // Label2(0)
    QLabel *m_channelLabel = nullptr;       // Label2(1)
    QTimer *m_refreshTimer = nullptr;       // Timer1
    QString m_folder;
    QString m_destination;
    bool m_exitRequested = false;
    bool m_ended = false;
};

} // namespace kelvane
