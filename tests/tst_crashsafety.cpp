// Crash safety. Each storing path runs in a child process (crashchild/: the real windows driven
// through their named controls) that is killed with SIGKILL at a random moment while it stores.
// After every kill, on the folder as the kill left it:
// - the real Kelvane starts on it and shows its main window without refusing it;
// - SQLite's integrity check passes on both databases (read with the test's own connection);
// - every test-taker has both rows (IDE and Answer) or neither, each code once;
// - no store the child saw succeed is lost, and besides them at most the one store the kill cut
//   short is there, whole: every row holds a state the user brought about, never a mix;
// - a restore left the old or the new database, byte for byte, and never no database.
// A path's trials run one after another on one folder, so each start also meets whatever the
// earlier kills left behind. The kill moments come from a seed printed at the start;
// KELVANE_CRASH_SEED=S runs the same trials again, KELVANE_CRASH_TRIALS=N sets their number per
// path (100).

#include "crashplan.h"
#include "programfixture.h"

#include "common/questionnaire.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace {

constexpr int StartTimeoutMs = 60000;

// What a kill left: the child's lines up to it, or why the trial did not get that far.
struct Killed {
    QStringList done; // what follows "done " in each line, in order
    QString problem;
};

QString excerpt(const QByteArray &output) {
    const QString text = QString::fromUtf8(output).trimmed();
    return text.size() > 2000 ? QStringLiteral("…") + text.right(2000) : text;
}

// Starts the child, lets it store for `delayUs` after it says "ready", then kills it.
Killed runAndKill(const QStringList &arguments, qint64 delayUs) {
    Killed result;
    QProcess child;
    child.start(QStringLiteral(KELVANE_CRASH_CHILD), arguments);
    QByteArray output;
    QElapsedTimer waiting;
    waiting.start();
    while (!output.startsWith("ready\n")) {
        if (child.state() == QProcess::NotRunning || waiting.hasExpired(StartTimeoutMs)) {
            child.kill();
            child.waitForFinished();
            result.problem = QStringLiteral("the child did not start storing:\n%1\n%2")
                                 .arg(excerpt(output + child.readAllStandardOutput()),
                                      excerpt(child.readAllStandardError()));
            return result;
        }
        child.waitForReadyRead(50);
        output += child.readAllStandardOutput();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    const bool ended = child.waitForFinished(0); // before the kill, by itself
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(StartTimeoutMs);
    output += child.readAllStandardOutput();
    if (ended || child.exitStatus() != QProcess::CrashExit) {
        result.problem = QStringLiteral("the child ended before the kill:\n%1\n%2")
                             .arg(excerpt(output), excerpt(child.readAllStandardError()));
        return result;
    }
    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
    for (const QString &line : lines.mid(1)) {
        if (line.startsWith(QLatin1String("done ")))
            result.done << line.mid(5);
        else if (!line.isEmpty()) // a line cut by the kill cannot be taken as done
            break;
    }
    if (!lines.filter(QRegularExpression(QStringLiteral("^failed "))).isEmpty())
        result.problem = QStringLiteral("the child failed:\n") + excerpt(output);
    return result;
}

// Starts the real Kelvane on the folder and waits until its main window is up; a box instead
// (a refused database, say) or an end is the problem returned. The program is then killed.
QString programStartProblem(const QString &folder) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(KELVANE_TEST_PLUGINS));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                       QStringLiteral("kelvanestartprobe"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KELVANE_PROGRAM_BINARY),
                  {QStringLiteral("--program-folder"), folder});
    QByteArray output;
    QString problem;
    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        if (output.contains("window Frm1\n"))
            break;
        if (output.contains("box ")) {
            problem = QStringLiteral("Kelvane showed a box instead of its main window:\n") +
                      excerpt(output);
            break;
        }
        if (program.state() == QProcess::NotRunning || waiting.hasExpired(StartTimeoutMs)) {
            problem = QStringLiteral("Kelvane did not show its main window:\n%1\n%2")
                          .arg(excerpt(output), excerpt(program.readAllStandardError()));
            break;
        }
        program.waitForReadyRead(20);
        output += program.readAllStandardOutput();
    }
    program.kill();
    program.waitForFinished(StartTimeoutMs);
    return problem;
}

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using Problems = QStringList;

// Both databases whole, every test-taker with both rows or neither, the statements and the
// clinic row there, the skin list one whole line.
Problems wholeFolderProblems(ProgramFixture &folder) {
    Problems problems;
    for (const bool settings : {false, true}) {
        const QString integrity =
            folder.column(QStringLiteral("PRAGMA integrity_check"), {}, settings).join('\n');
        if (integrity != QLatin1String("ok"))
            problems << QStringLiteral("integrity check of %1: %2")
                            .arg(settings ? "Theme.skn" : "DBKelvane.mdb", integrity);
    }
    const QStringList unpaired = folder.column(QStringLiteral(
        "SELECT 'IDE ' || Code FROM IDE i WHERE NOT EXISTS "
        "(SELECT 1 FROM Answer a WHERE a.Code = i.Code) UNION ALL "
        "SELECT 'Answer ' || Code FROM Answer a WHERE NOT EXISTS "
        "(SELECT 1 FROM IDE i WHERE i.Code = a.Code) UNION ALL "
        "SELECT 'twice in IDE ' || Code FROM IDE GROUP BY Code HAVING count(*) > 1 UNION ALL "
        "SELECT 'twice in Answer ' || Code FROM Answer GROUP BY Code HAVING count(*) > 1"));
    if (!unpaired.isEmpty())
        problems << QStringLiteral("rows without their pair: ") + unpaired.mid(0, 10).join(", ");
    if (folder.value(QStringLiteral("SELECT count(*) FROM QUS WHERE QU <> ''")).toInt() !=
        kelvane::questionnaire::StatementCount)
        problems << QStringLiteral("the statements are not whole");
    if (folder.count(QStringLiteral("Theme"), true) != 1)
        problems << QStringLiteral("the settings file holds %1 clinic rows")
                        .arg(folder.count(QStringLiteral("Theme"), true));
    const QByteArray skinList = bytesOf(folder.path() + QStringLiteral("/skin/skin.txt"));
    if (!QRegularExpression(QStringLiteral("^([1-9]|[1-3][0-9]|4[0-8])\\r\\n$"))
             .match(QString::fromLatin1(skinList))
             .hasMatch())
        problems << QStringLiteral("skin list: \"%1\"").arg(QString::fromLatin1(skinList));
    return problems;
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void registrationSaves();
    void answerSheetKeystrokes();
    void restores();
    void settingsSaves();

private:
    // One storing path's trials on one folder. `arguments` gives the child's arguments after the
    // mode and folder (drawn afresh per trial from `random`); `check` looks at the folder after a
    // kill, before and after the program started on it, given what the child saw done.
    struct Path {
        QString mode;
        int maxDelayUs;
        std::function<QStringList(QRandomGenerator &)> arguments;
        std::function<void()> beforeTrial;
        std::function<Problems(const QStringList &done)> checkAsLeft;
        std::function<Problems(const QStringList &done)> checkAfterStart;
    };
    void runTrials(ProgramFixture &folder, const Path &path);

    quint32 m_seed = 0;
    int m_trials = 100;
};

void TestCrashSafety::initTestCase() {
    bool given = false;
    m_seed = qEnvironmentVariable("KELVANE_CRASH_SEED").toUInt(&given);
    if (!given)
        m_seed = QRandomGenerator::system()->generate();
    if (const int trials = qEnvironmentVariableIntValue("KELVANE_CRASH_TRIALS"); trials > 0)
        m_trials = trials;
    qInfo("crash trials: seed %u, %d trials per storing path (KELVANE_CRASH_SEED=%u runs them "
          "again)",
          m_seed, m_trials, m_seed);
}

void TestCrashSafety::runTrials(ProgramFixture &folder, const Path &path) {
    QRandomGenerator random(m_seed ^ quint32(qHash(path.mode)));
    QElapsedTimer clock;
    clock.start();
    int stores = 0;
    int cutBeforeAnyStore = 0;
    for (int trial = 1; trial <= m_trials; ++trial) {
        const qint64 delayUs = random.bounded(path.maxDelayUs);
        const QStringList arguments =
            QStringList{path.mode, folder.path()} + path.arguments(random);
        const QString where = QStringLiteral("%1, trial %2 of seed %3, killed %4 µs after ready")
                                  .arg(path.mode)
                                  .arg(trial)
                                  .arg(m_seed)
                                  .arg(delayUs);
        if (path.beforeTrial)
            path.beforeTrial();
        folder.reconnect(); // the test holds no file open while the child runs
        const Killed killed = runAndKill(arguments, delayUs);
        QVERIFY2(killed.problem.isEmpty(), qPrintable(where + ": " + killed.problem));
        stores += killed.done.size();
        cutBeforeAnyStore += killed.done.isEmpty();

        Problems problems = path.checkAsLeft ? path.checkAsLeft(killed.done) : Problems();
        folder.reconnect();
        if (const QString refused = programStartProblem(folder.path()); !refused.isEmpty())
            problems << refused;
        problems << wholeFolderProblems(folder) << path.checkAfterStart(killed.done);
        folder.reconnect();
        QVERIFY2(problems.isEmpty(),
                 qPrintable(where + QStringLiteral(", after ") +
                            QString::number(killed.done.size()) + QStringLiteral(" stores:\n") +
                            problems.join('\n')));
    }
    qInfo("%s: %d trials in %lld ms; %d stores done before the kills, %d kills before the first",
          qPrintable(path.mode), m_trials, clock.elapsed(), stores, cutBeforeAnyStore);
}

void TestCrashSafety::registrationSaves() {
    ProgramFixture folder;
    QSet<QString> before;
    const auto codes = [&folder] {
        const QStringList list = folder.column(QStringLiteral("SELECT Code FROM IDE"));
        return QSet<QString>(list.cbegin(), list.cend());
    };
    Path path;
    path.mode = QStringLiteral("register");
    path.maxDelayUs = 60000;
    path.arguments = [](QRandomGenerator &) { return QStringList(); };
    path.beforeTrial = [&] { before = codes(); };
    path.checkAfterStart = [&](const QStringList &done) {
        Problems problems;
        const QSet<QString> after = codes();
        for (const QString &code : std::as_const(before))
            if (!after.contains(code))
                problems << QStringLiteral("test-taker %1, stored earlier, is gone").arg(code);
        QSet<QString> added = after - before;
        for (const QString &code : done) {
            if (!added.remove(code))
                problems << QStringLiteral("the saved registration of %1 is gone").arg(code);
        }
        if (added.size() > 1)
            problems << QStringLiteral("registrations nobody saved: ") +
                            QStringList(added.cbegin(), added.cend()).join(", ");
        // Every new row holds exactly what was typed, and its answer row no answer.
        for (const QString &code : after - before) {
            const crashplan::Particulars typed = crashplan::particularsFor(code);
            const QString stored =
                folder
                    .column(QStringLiteral(
                                "SELECT FName || '|' || LName || '|' || Sen || '|' || Tahsil || "
                                "'|' || Taahol "
                                "|| '|' || Jens || '|' || \"Group\" FROM IDE WHERE Code = ?"),
                            {code})
                    .join('\n');
            const QString expected =
                QStringList{typed.firstName, typed.lastName, typed.age,  typed.education,
                            typed.marital,   typed.sex,      typed.group}
                    .join('|');
            if (stored != expected)
                problems << QStringLiteral("test-taker %1 holds \"%2\", typed was \"%3\"")
                                .arg(code, stored, expected);
            if (folder.answers(code) != QStringList(kelvane::questionnaire::StatementCount, ""))
                problems << QStringLiteral("the answer row of %1 is not empty").arg(code);
        }
        return problems;
    };
    runTrials(folder, path);
}

void TestCrashSafety::answerSheetKeystrokes() {
    const QStringList codes{QStringLiteral("1"), QStringLiteral("2")};
    ProgramFixture folder;
    for (const QString &code : codes) {
        folder.addTestTaker(code, {{QStringLiteral("FName"), QStringLiteral("آزمودني ") + code}});
        folder.addAnswers(code);
    }
    // The answers as the trial found them, and the run's seed.
    QMap<QString, QStringList> before;
    quint32 seed = 0;
    Path path;
    path.mode = QStringLiteral("answers");
    path.maxDelayUs = 60000;
    path.arguments = [&seed](QRandomGenerator &random) {
        seed = random.generate();
        return QStringList{QString::number(seed)};
    };
    path.beforeTrial = [&] {
        for (const QString &code : codes)
            before[code] = folder.answers(code);
    };
    path.checkAfterStart = [&](const QStringList &done) {
        // After the keystrokes the child saw stored, or after one more.
        QMap<QString, QStringList> expected = before;
        for (int index = 0; index < done.size(); ++index) {
            const crashplan::Keystroke key = crashplan::keystroke(seed, index);
            expected[key.code][key.box - 1] = crashplan::answerOf(key.digit);
        }
        QMap<QString, QStringList> oneMore = expected;
        const crashplan::Keystroke next = crashplan::keystroke(seed, int(done.size()));
        oneMore[next.code][next.box - 1] = crashplan::answerOf(next.digit);
        Problems problems;
        for (const QString &code : codes) {
            const QStringList stored = folder.answers(code);
            if (stored != expected[code] && stored != oneMore[code])
                problems << QStringLiteral("answers of %1 are\n%2\nexpected\n%3")
                                .arg(code, stored.join(','), expected[code].join(','));
        }
        return problems;
    };
    runTrials(folder, path);
}

void TestCrashSafety::restores() {
    ProgramFixture folder;
    // Two backups of different lengths and contents, on a drive of their own as it were.
    QTemporaryDir drive;
    const auto makeBackup = [&](const QString &name, int testTakers) {
        ProgramFixture source;
        source.exec(QStringLiteral("BEGIN"));
        for (int i = 1; i <= testTakers; ++i) {
            const QString code = name + QString::number(i);
            source.addTestTaker(code, {{QStringLiteral("FName"), QString(200, QLatin1Char('n'))}});
            source.addAnswers(code, QStringList(80, QStringLiteral("3")));
        }
        source.exec(QStringLiteral("COMMIT"));
        source.reconnect();
        const QString path = drive.filePath(name + QStringLiteral(".mdbB"));
        return QFile::copy(source.mainDatabase(), path) ? path : QString();
    };
    const QString first = makeBackup(QStringLiteral("A"), 2000);
    const QString second = makeBackup(QStringLiteral("B"), 1200);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    const QByteArray firstBytes = bytesOf(first);
    const QByteArray secondBytes = bytesOf(second);
    QVERIFY(firstBytes.size() != secondBytes.size());
    folder.reconnect();
    QVERIFY(QFile::remove(folder.mainDatabase()));
    QVERIFY(QFile::copy(second, folder.mainDatabase()));

    const auto databaseProblems = [&](const QString &when) {
        if (!QFileInfo::exists(folder.mainDatabase()))
            return Problems{QStringLiteral("no database %1").arg(when)};
        const QByteArray now = bytesOf(folder.mainDatabase());
        if (now != firstBytes && now != secondBytes)
            return Problems{QStringLiteral("the database %1 is neither backup (%2 bytes)")
                                .arg(when)
                                .arg(now.size())};
        return Problems();
    };
    Path path;
    path.mode = QStringLiteral("restore");
    path.maxDelayUs = 80000;
    path.arguments = [&](QRandomGenerator &) { return QStringList{first, second}; };
    path.checkAsLeft = [&](const QStringList &) {
        return databaseProblems(QStringLiteral("as the kill left it"));
    };
    // Starting and reading write nothing: a journal played into the restored file would show.
    path.checkAfterStart = [&](const QStringList &) {
        return databaseProblems(QStringLiteral("after the program started on it"));
    };
    runTrials(folder, path);
}

void TestCrashSafety::settingsSaves() {
    ProgramFixture folder;
    QTemporaryDir pictures;
    QStringList logos;
    QList<QByteArray> logoBytes;
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage picture(24, 24, QImage::Format_RGB32);
        picture.fill(colour);
        logos << pictures.filePath(QStringLiteral("%1.png").arg(logos.size()));
        QVERIFY(picture.save(logos.last()));
        logoBytes << bytesOf(logos.last());
    }
    const QStringList statements =
        folder.column(QStringLiteral("SELECT QU FROM QUS ORDER BY CAST(ID AS INTEGER)"));
    QCOMPARE(statements.size(), kelvane::questionnaire::StatementCount);

    // Each save (numbered as in crashplan) writes its pieces one after another, so after a kill
    // each piece holds the last save the child saw done or one begun since, which a later
    // trial's save may not have reached.
    int confirmed = 0;
    int start = 1;
    QList<int> begun;
    Path path;
    path.mode = QStringLiteral("settings");
    path.maxDelayUs = 80000;
    path.arguments = [&logos](QRandomGenerator &) { return logos; };
    path.beforeTrial = [&] {
        // The child goes on from the clinic name stored, the first piece of each save.
        start =
            crashplan::counterOf(folder.value(QStringLiteral("SELECT Name FROM Theme"), {}, true)) +
            1;
    };
    path.checkAfterStart = [&](const QStringList &done) {
        if (!done.isEmpty()) {
            confirmed = done.last().toInt();
            begun.clear();
        }
        begun << (done.isEmpty() ? start : confirmed + 1);
        const QList<int> possible = QList<int>{confirmed} + begun;
        Problems problems;
        const auto check = [&](const QString &what, const QByteArray &stored,
                               const std::function<QByteArray(int)> &ofSave) {
            for (const int save : possible)
                if (stored == ofSave(save))
                    return;
            problems << QStringLiteral("%1 is \"%2\", saved was \"%3\"")
                            .arg(what, QString::fromUtf8(stored.left(80)),
                                 QString::fromUtf8(ofSave(confirmed).left(80)));
        };
        check(QStringLiteral("the clinic's name and address"),
              folder.value(QStringLiteral("SELECT Name || '|' || Adress FROM Theme"), {}, true)
                  .toUtf8(),
              [](int save) {
                  return save == 0 ? QByteArray("|")
                                   : (crashplan::clinicName(save) + QLatin1Char('|') +
                                      crashplan::clinicAddress(save))
                                         .toUtf8();
              });
        check(QStringLiteral("the logo flag"),
              folder.value(QStringLiteral("SELECT Check1 FROM Theme"), {}, true).toUtf8(),
              [](int save) { return crashplan::logoFlag(save).toUtf8(); });
        check(QStringLiteral("the skin list"),
              bytesOf(folder.path() + QStringLiteral("/skin/skin.txt")),
              [](int save) { return crashplan::theme(save).toUtf8() + "\r\n"; });
        check(QStringLiteral("the logo"), bytesOf(folder.path() + QStringLiteral("/.jpg")),
              [&logoBytes](int save) {
                  return save == 0 ? QByteArray() : logoBytes.at(crashplan::logoIndex(save));
              });
        // Each statement its own text or one a save gave it, the last save's among them.
        const QStringList now =
            folder.column(QStringLiteral("SELECT QU FROM QUS ORDER BY CAST(ID AS INTEGER)"));
        for (int id = 1; id <= now.size(); ++id) {
            const int save = crashplan::statementSaveOf(now.at(id - 1));
            if (now.at(id - 1) != statements.value(id - 1) &&
                (save == 0 || crashplan::editedStatement(save) != id))
                problems << QStringLiteral("statement %1 is \"%2\"").arg(id).arg(now.at(id - 1));
        }
        if (confirmed > 0 && now.value(crashplan::editedStatement(confirmed) - 1) !=
                                 crashplan::statementText(confirmed))
            problems << QStringLiteral("the statement of save %1 is gone").arg(confirmed);
        return problems;
    };
    runTrials(folder, path);
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
