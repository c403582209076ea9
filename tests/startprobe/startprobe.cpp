// A test's eye on the real Kelvane as it starts. Qt loads it into the program, with the tests'
// plugin (updaterdriver/), when the environment names it (QT_PLUGIN_PATH and
// QT_QPA_GENERIC_PLUGINS=kelvanestartprobe); nothing of it is built into the programs. It only
// watches, and reports each thing once, a line on standard output:
//   window <objectName>           a top-level window has been shown
//   box <title> | <text>          a message box is up (line breaks in the text as "\n")
// The test reads the lines and ends the program itself.

#include "startprobe.h"

#include <QApplication>
#include <QMessageBox>
#include <QSet>
#include <QTimer>

#include <cstdio>

namespace {

class StartProbe : public QObject {
public:
    StartProbe() {
        connect(&m_lookout, &QTimer::timeout, this, [this] { look(); });
        m_lookout.start(5);
    }

private:
    void look() {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (auto *box = qobject_cast<QMessageBox *>(window)) {
                QString text = box->text();
                text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
                report(QStringLiteral("box %1 | %2").arg(box->windowTitle(), text));
            } else if (!window->objectName().isEmpty()) {
                report(QStringLiteral("window ") + window->objectName());
            }
        }
    }

    void report(const QString &line) {
        if (m_reported.contains(line))
            return;
        m_reported.insert(line);
        const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    }

    QTimer m_lookout;
    QSet<QString> m_reported;
};

} // namespace

QObject *createStartProbe() {
    return new StartProbe;
}
