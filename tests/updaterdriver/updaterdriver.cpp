// A test's hand on the real Kelvaneupdate. Qt loads it into the updater when the environment
// names it (QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS=kelvaneupdaterdriver); nothing of it is
// built into the programs. It does what a user at the screen would do: once the updater's
// window is shown it presses "دانلود" once, and it answers each message box with the box's
// default button. What it saw goes line by line to the file KELVANE_DRIVER_LOG names:
//   started <pid>
//   clicked cmdUpdate
//   box <title> | <text>          (line breaks in the text as "\n")

#include "../startprobe/startprobe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

class UpdaterDriver : public QObject {
public:
    UpdaterDriver() {
        m_log.setFileName(qEnvironmentVariable("KELVANE_DRIVER_LOG"));
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            qFatal("updater driver: cannot write the log %s", qPrintable(m_log.fileName()));
        write(QStringLiteral("started %1").arg(QCoreApplication::applicationPid()));
        // The download runs inside the button's handler with the event loop turning, as does
        // each message box: the look-out only schedules presses, so it keeps ticking meanwhile.
        connect(&m_lookout, &QTimer::timeout, this, [this] { look(); });
        m_lookout.start(50);
    }

private:
    void look() {
        if (!m_pressedDownload) {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() != QLatin1String("Progress") || !window->isVisible())
                    continue;
                auto *button = window->findChild<QPushButton *>(QStringLiteral("cmdUpdate"));
                if (!button)
                    continue;
                m_pressedDownload = true;
                write(QStringLiteral("clicked cmdUpdate"));
                QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
            }
        }
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property(AnsweredMark).toBool())
            return;
        box->setProperty(AnsweredMark, true);
        QString text = box->text();
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        write(QStringLiteral("box %1 | %2").arg(box->windowTitle(), text));
        QAbstractButton *answer = box->defaultButton();
        if (!answer && !box->buttons().isEmpty())
            answer = box->buttons().first();
        if (answer)
            QMetaObject::invokeMethod(answer, &QAbstractButton::click, Qt::QueuedConnection);
    }

    void write(const QString &line) { m_log.write((line + QLatin1Char('\n')).toUtf8()); }

    QFile m_log;
    QTimer m_lookout;
    bool m_pressedDownload = false;
    static constexpr const char *AnsweredMark = "kelvaneDriverAnswered";
};

} // namespace

// The tests' one plugin: the updater's driver, and the start probe of the crash trials
// (startprobe/), each under its own key.
class TestDriversPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "updaterdriver.json")
public:
    QObject *create(const QString &key, const QString &) override {
        if (key.compare(QLatin1String("kelvaneupdaterdriver"), Qt::CaseInsensitive) == 0)
            return new UpdaterDriver;
        if (key.compare(QLatin1String("kelvanestartprobe"), Qt::CaseInsensitive) == 0)
            return createStartProbe();
        return nullptr;
    }
};

#include "updaterdriver.moc"
