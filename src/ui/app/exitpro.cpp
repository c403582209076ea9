/*
 * A borderless confirmation window with a check box and two picture buttons, each made of a dimmed
 * copy and a lit copy in the same place. An event filter on the dimmed copies lights a button when
 * the pointer reaches it, and a mouse move over the window's background dims both again. Three
 * timers alternate the window title between two captions and copy it into the check box. confirm
 * and cancel report the choice only through signals, leaving the outcome to whoever connected
 * them.
 */
#include "app/exitpro.h"

#include "app/picturebutton.h"
#include "common/layout.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace kelvane {

namespace {
const QString BackupCaption = QStringLiteral(" تهيه نسخه پشتيبان");
const QString BackingUpCaption = QStringLiteral("پشتيبان گيري");
constexpr int CaptionIntervalMs = 500;
} // namespace

exitpro::exitpro(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("exitpro"));
    // Closing deletes the window, so a pointer kept by whoever opened it is not valid after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    // A tool window: no title bar and no place in the task bar. While the main window is
    // unloaded it is the program's only window, which keeps the program running.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_QuitOnClose);
    setLayoutDirection(Qt::RightToLeft);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0, 192, 192));
    setPalette(background);
    setAutoFillBackground(true);
    // Tracking delivers moves with no button pressed, which mouseMoveEvent needs in order to dim
    // the pictures when the pointer goes back to the background.
    setMouseTracking(true);
    sizeTwips(this, 4980, 3360);

    buildControls();

    // Only a starting place; OpenExitWindow moves the window again after showing it.
    moveWindowTwips(this, 5000, 3500);
    showNormalPictures();
    startCaptionTimers();
}

exitpro::~exitpro() = default;

bool exitpro::backupTicked() const {
    return m_backupBox->isChecked();
}

void exitpro::buildControls() {
    m_question =
        makeLabel(this, QStringLiteral("Label1"),
                  QStringLiteral("آيا مي خواهيد از برنامه خارج شويد"), 360, 630, 4320, 765);
    setLayoutFont(m_question, QStringLiteral("B Nazanin"), 18, true);
    makeRightToLeft(m_question);
    m_question->setAlignment(Qt::AlignCenter);
    m_question->setWordWrap(true);

    m_backupBox = new QCheckBox(QStringLiteral("تهيه نسخه پشتيبان"), this);
    m_backupBox->setObjectName(QStringLiteral("Check1"));
    placeTwips(m_backupBox, 930, 1440, 3195, 390);
    setLayoutFont(m_backupBox, QStringLiteral("B Nazanin"), 12, true);
    makeRightToLeft(m_backupBox);

    const auto makePicture = [this](const QString &name, PictureButton::Art art, bool lit,
                                    const QString &word, int left) {
        auto *picture = new PictureButton(art, lit, word, this);
        picture->setObjectName(name);
        // Both copies share one place, so switching which one is visible looks like a single
        // button lighting up.
        placeTwips(picture, left, 2220, 1440, 525);
        // Moving over a picture is not moving over the window's background.
        picture->setAttribute(Qt::WA_NoMousePropagation);
        return picture;
    };
    const QString confirmWord = QStringLiteral("تأييد");
    const QString cancelWord = QStringLiteral("انصراف");
    m_confirm =
        makePicture(QStringLiteral("k1"), PictureButton::Art::Confirm, false, confirmWord, 2820);
    m_confirmLit =
        makePicture(QStringLiteral("k2"), PictureButton::Art::Confirm, true, confirmWord, 2820);
    m_cancel =
        makePicture(QStringLiteral("c1"), PictureButton::Art::Cancel, false, cancelWord, 720);
    m_cancelLit =
        makePicture(QStringLiteral("c2"), PictureButton::Art::Cancel, true, cancelWord, 720);
    // Only the dimmed copies are watched, since they are the ones visible when the pointer
    // arrives.
    m_confirm->installEventFilter(this);
    m_cancel->installEventFilter(this);
    // Clicks are connected on the lit copies alone; a dimmed copy is hidden as soon as the pointer
    // reaches it.
    connect(m_confirmLit, &QAbstractButton::clicked, this, &exitpro::confirm);
    connect(m_cancelLit, &QAbstractButton::clicked, this, &exitpro::cancel);

    // Never seen: it is there for Esc alone.
    m_escapeButton = makeButton(this, QStringLiteral("Command1"), QString(), 0, 0, 0, 0);
    m_escapeButton->setFocusPolicy(Qt::NoFocus);
    m_escapeButton->hide();
    makeCancelButton(this, m_escapeButton);
    // Esc goes through confirm, so the check box decides its outcome just as it does for the lit
    // confirm picture.
    connect(m_escapeButton, &QPushButton::clicked, this, &exitpro::confirm);
}

void exitpro::startCaptionTimers() {
    // The check box shows the window's caption, which two timers alternate every half second.
    setWindowTitle(m_backupBox->text());
    m_backupCaption = new QTimer(this);
    m_backupCaption->setObjectName(QStringLiteral("Timer2"));
    m_backingUpCaption = new QTimer(this);
    m_backingUpCaption->setObjectName(QStringLiteral("Timer3"));
    m_captionCopy = new QTimer(this);
    m_captionCopy->setObjectName(QStringLiteral("tmCaptionAnimate"));
    for (QTimer *timer : {m_backupCaption, m_backingUpCaption, m_captionCopy}) {
        timer->setInterval(CaptionIntervalMs);
        // Precise timing keeps all three half-second steps in line with one another.
        timer->setTimerType(Qt::PreciseTimer);
    }
    // Each caption timer sets its caption, restarts the other and stops itself, so the title
    // passes back and forth between the two captions.
    connect(m_backupCaption, &QTimer::timeout, this, [this] {
        setWindowTitle(BackupCaption);
        m_backingUpCaption->start();
        m_backupCaption->stop();
    });
    connect(m_backingUpCaption, &QTimer::timeout, this, [this] {
        setWindowTitle(BackingUpCaption);
        m_backupCaption->start();
        m_backingUpCaption->stop();
    });
    // The copy runs on its own timer, so the check box can show a caption up to half a second
    // after the title took it.
    connect(m_captionCopy, &QTimer::timeout, this, [this] { m_backupBox->setText(windowTitle()); });
    for (QTimer *timer : {m_backupCaption, m_backingUpCaption, m_captionCopy})
        timer->start();
}

void exitpro::showNormalPictures() {
    m_confirm->show();
    m_cancel->show();
    m_confirmLit->hide();
    m_cancelLit->hide();
}

void exitpro::mouseMoveEvent(QMouseEvent *event) {
    showNormalPictures();
    QWidget::mouseMoveEvent(event);
}

bool exitpro::eventFilter(QObject *watched, QEvent *event) {
    // Either event over a dimmed copy lights it; the lit copy then stays until the pointer moves
    // over the window's background.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (watched == m_confirm) {
            m_confirm->hide();
            m_confirmLit->show();
        } else if (watched == m_cancel) {
            m_cancel->hide();
            m_cancelLit->show();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Unticked, it leaves at once through leaveConfirmed. Ticked, it emits backupRequested first, so
// anything opened directly from that signal is up before this window hides. Hiding rather than
// closing keeps the window, which close would delete.
void exitpro::confirm() {
    if (!m_backupBox->isChecked()) {
        emit leaveConfirmed();
        return;
    }
    emit backupRequested();
    hide();
}

// The signal goes out while the window still exists; close then deletes it.
void exitpro::cancel() {
    emit cancelled();
    close();
}

} // namespace kelvane
