#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace kelvane {

class PictureButton;

// The borderless window that asks whether to leave, with a backup on the way out. Its buttons
// are pictures that light up under the pointer; only the lit ones take clicks. Esc confirms.
class exitpro : public QWidget {
    Q_OBJECT
public:
    explicit exitpro(QWidget *parent = nullptr);
    ~exitpro() override;

    bool backupTicked() const;

signals:
    // Confirmed with the backup box empty: the program ends.
    void leaveConfirmed();
    // Confirmed with the backup box ticked: the backup window opens; this one is hidden.
    void backupRequested();
    // Cancelled: the main window is loaded anew; this one unloads.
    void cancelled();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void startCaptionTimers();
    void showNormalPictures();
    void confirm();
    void cancel();

    QLabel *m_question = nullptr;          // Label1
    QCheckBox *m_backupBox = nullptr;      // Check1
    PictureButton *m_confirm = nullptr;    // k1
    PictureButton *m_confirmLit = nullptr; // k2
    PictureButton *m_cancel = nullptr;     // c1
    PictureButton *m_cancelLit = nullptr;  // c2
    QPushButton *m_escapeButton = nullptr; // Command1
    QTimer *m_backupCaption = nullptr;     // Timer2
    QTimer *m_backingUpCaption = nullptr;  // Timer3
    QTimer *m_captionCopy = nullptr;       // tmCaptionAnimate
};

} // namespace kelvane
