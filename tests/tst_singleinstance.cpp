// One running copy per program folder, and nothing a dead copy leaves behind blocks a start.
#include "platform/singleinstance.h"
#include "programfixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

using namespace kelvane;

namespace {

// Kelvane started on the fixture's program folder, headless.
void startProgram(QProcess &program, const QString &folder) {
    program.setProgram(QStringLiteral(KELVANE_PROGRAM_BINARY));
    program.setArguments({QStringLiteral("--program-folder"), folder});
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
}

void kill(QProcess &program) {
    program.kill();
    program.waitForFinished(10000);
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondCopyIsRefusedUntilTheFirstEnds() {
        ProgramFixture fixture;
        auto first = std::make_unique<SingleInstance>(fixture.path());
        QVERIFY(first->acquire());
        QVERIFY(first->acquire()); // asking again keeps it
        SingleInstance second(fixture.path());
        QVERIFY(!second.acquire());
        QVERIFY(!second.isHeld());
        first.reset();
        QVERIFY(second.acquire());
        // Another program folder has its own copy.
        ProgramFixture other;
        SingleInstance elsewhere(other.path());
        QVERIFY(elsewhere.acquire());
    }

    void leftOverLockFilesNeverBlock_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\xff\x00garbage", 9);
        // A process that is running names the file, but holds no lock on it.
        QTest::newRow("names a running process")
            << QByteArray::number(QCoreApplication::applicationPid()) + "\nKelvane\nhost\n";
    }
    void leftOverLockFilesNeverBlock() {
        QFETCH(QByteArray, content);
        ProgramFixture fixture;
        SingleInstance probe(fixture.path());
        QFile left(probe.lockPath());
        QVERIFY(left.open(QIODevice::WriteOnly | QIODevice::Truncate));
        left.write(content);
        left.close();
        QVERIFY(probe.acquire());
    }

    void runningProgramHoldsTheLock() {
        ProgramFixture fixture;
        QProcess program;
        startProgram(program, fixture.path());
        QVERIFY(program.waitForStarted());
        // The holder writes its process id once it has the lock; trying for the lock before
        // that would make the program itself the second copy.
        QFile lock(SingleInstance(fixture.path()).lockPath());
        const QByteArray pid = QByteArray::number(program.processId()) + '\n';
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && program.state() == QProcess::Running) {
            if (lock.open(QIODevice::ReadOnly)) {
                const bool written = lock.readAll() == pid;
                lock.close();
                if (written)
                    break;
            }
            QThread::msleep(20);
        }
        SingleInstance probe(fixture.path());
        QVERIFY2(!probe.acquire(), "the running program does not hold the lock");
        kill(program);
        QVERIFY(probe.acquire());
    }

    // A power cut or a kill at any moment of start-up, the moment the lock file appears
    // above all: the next start is never refused.
    void killedDuringStartNeverBlocks() {
        ProgramFixture fixture;
        const QString lock = SingleInstance(fixture.path()).lockPath();
        for (int round = 0; round < 24; ++round) {
            QFile::remove(lock);
            QProcess program;
            startProgram(program, fixture.path());
            QVERIFY(program.waitForStarted());
            QDeadlineTimer deadline(20000);
            while (!QFileInfo::exists(lock) && !deadline.hasExpired() &&
                   program.state() == QProcess::Running) {
            }
            QVERIFY2(QFileInfo::exists(lock), "the program never made its lock");
            // Half the rounds kill at once, the others a little later in the start.
            if (round % 2)
                QThread::msleep(5 * round);
            kill(program);
            SingleInstance next(fixture.path());
            QVERIFY2(next.acquire(),
                     qPrintable(QStringLiteral("blocked after round %1").arg(round)));
        }
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
