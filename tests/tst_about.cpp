/*
 * Tests the About box: its size, frameless window, credit lines and the three timers that animate
 * it. Each test gets a fresh box from init. Most tests stop the timers and fire timeout by hand
 * through tick, so the animation advances a known number of steps without waiting in real time.
 * The last test instead runs the real modal box twice through ShowAbout and checks that each
 * opening starts from the beginning.
 */
#include "app/about.h"
#include "common/layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace kelvane;

namespace {
// Tops of Label1 to Label4 when the box opens, in twips; they are converted with twips() before
// comparison.
constexpr int DesignTops[4] = {1920, 2640, 3240, 3840};

QLabel *line(QWidget *box, int number) {
    return box->findChild<QLabel *>(QStringLiteral("Label%1").arg(number));
}

QTimer *timer(QWidget *box, const char *name) {
    return box->findChild<QTimer *>(QString::fromLatin1(name));
}

// One tick of a timer, without waiting for it.
void tick(QTimer *timer, int times = 1) {
    // Invokes the timeout signal by name, which runs the connected slots at once as if the timer
    // had fired, without touching the timer's schedule.
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(timer, "timeout");
}

QColor textColour(QWidget *widget) {
    return widget->palette().color(QPalette::WindowText);
}
} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void init() { m_box = new About; }
    // m_box is a QPointer, so it becomes null when a test deletes the box itself, and this delete
    // then does nothing.
    void cleanup() { delete m_box; }

    void opensWithTheFirstFourLines();
    void everyCreditLineFitsItsLabel();
    void linesClimbAndComeBackInOrder();
    void firstLabelColoursFollowTheClassicPalette();
    void sentenceClosesUpIntoTheCredit();
    void everyOpeningStartsAgain();

private:
    QPointer<About> m_box;
};

void TestAbout::opensWithTheFirstFourLines() {
    QCOMPARE(m_box->size(), QSize(twips(8400), twips(7200)));
    QVERIFY(m_box->windowFlags() & Qt::FramelessWindowHint);
    const QStringList credits = About::creditLines();
    // Eleven credit lines: indices 0 to 7 carry text and indices 8 to 10 are blank.
    QCOMPARE(credits.size(), 11);
    QCOMPARE(credits.at(0), QStringLiteral("نام نرم افزار:"));
    for (int i = 1; i <= 7; ++i)
        QVERIFY2(!credits.at(i).isEmpty(), qPrintable(QString::number(i)));
    for (int i = 8; i <= 10; ++i)
        QVERIFY(credits.at(i).isEmpty());
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(line(m_box, n)->text(), credits.at(n - 1));
        QCOMPARE(line(m_box, n)->y(), twips(DesignTops[n - 1]));
    }
    QCOMPARE(m_box->findChild<QLineEdit *>("Text1")->text(), About::spreadSentence());
    QVERIFY(m_box->findChild<QLineEdit *>("Text1")->isReadOnly());
    QCOMPARE(m_box->findChild<QLineEdit *>("Text1")->palette().color(QPalette::Text),
             QColor(0, 0, 192));
    QCOMPARE(timer(m_box, "Timer1")->interval(), 700);
    QCOMPARE(timer(m_box, "Timer10")->interval(), 55);
    QCOMPARE(timer(m_box, "Timer3")->interval(), 1);
    for (const char *name : {"Timer1", "Timer10", "Timer3"})
        QVERIFY2(timer(m_box, name)->isActive(), name);
    QCOMPARE(m_box->findChild<QAbstractButton *>("Command1")->text(), QStringLiteral("خروج"));
}

void TestAbout::everyCreditLineFitsItsLabel() {
    const QStringList credits = About::creditLines();
    // Label1 to Label3 keep their design widths, so each of the eight text lines must fit any of
    // them.
    for (int n = 1; n <= 3; ++n) {
        for (int i = 0; i <= 7; ++i)
            QVERIFY2(line(m_box, n)->fontMetrics().horizontalAdvance(credits.at(i)) <=
                         line(m_box, n)->width(),
                     qPrintable(credits.at(i)));
    }
    // Label4 takes its text's width and stays inside the box.
    for (int i = 0; i <= 8; ++i) {
        // A scroll tick follows each text change, so the box's handling of Label4 has run before
        // its geometry is checked.
        line(m_box, 4)->setText(credits.at(i));
        tick(timer(m_box, "Timer10"));
        QVERIFY(m_box->rect().contains(line(m_box, 4)->geometry()));
    }
    const QLineEdit *sentence = m_box->findChild<QLineEdit *>("Text1");
    // The finished sentence must leave more than 4 pixels to spare inside the edit.
    QVERIFY(sentence->fontMetrics().horizontalAdvance(About::finishedSentence()) <
            sentence->width() - 4);
}

void TestAbout::linesClimbAndComeBackInOrder() {
    // All timers are stopped so that only the hand ticks below move anything.
    for (const char *name : {"Timer1", "Timer10", "Timer3"})
        timer(m_box, name)->stop();
    QTimer *scroll = timer(m_box, "Timer10");
    // Label1 climbs 15 twips a tick and is the first to go back down, after 62 ticks.
    tick(scroll, 61);
    // After 61 ticks Label1 is still climbing: 1920 - 61 * 15 = 1005 twips, and it still shows the
    // first credit line.
    QCOMPARE(line(m_box, 1)->y(), twips(1920 - 61 * 15));
    QCOMPARE(line(m_box, 1)->text(), About::creditLines().at(0));
    // A line that went back down stands at 5700 - 15 after its tick, for one tick only.
    QStringList shown;
    // Collects the first ten lines seen at the bottom position; 800 ticks bound the loop if lines
    // stop arriving. The expected list shows the cycle: index 4 first, then round through index 7
    // and one blank line, and on again from index 0.
    for (int i = 0; i < 800 && shown.size() < 10; ++i) {
        tick(scroll);
        for (int n = 1; n <= 4; ++n) {
            if (line(m_box, n)->y() == twips(5700 - 15))
                shown << line(m_box, n)->text();
        }
    }
    const QStringList credits = About::creditLines();
    QCOMPARE(shown, QStringList({credits[4], credits[5], credits[6], credits[7], QString(),
                                 credits[0], credits[1], credits[2], credits[3], credits[4]}));
}

void TestAbout::firstLabelColoursFollowTheClassicPalette() {
    // Label2's colour at opening; Label1's colour changes must not spill onto the other labels.
    const QColor design = textColour(line(m_box, 2));
    // Nine Timer1 ticks walk Label1 through this sequence and end back at black.
    const QList<QColor> expected{QColor(0, 0, 0),     QColor(0, 128, 0),     QColor(128, 0, 0),
                                 QColor(128, 128, 0), QColor(128, 128, 128), QColor(0, 255, 0),
                                 QColor(255, 0, 0),   QColor(255, 255, 0),   QColor(0, 0, 0)};
    for (const QColor &colour : expected) {
        tick(timer(m_box, "Timer1"));
        QCOMPARE(textColour(line(m_box, 1)), colour);
    }
    QCOMPARE(textColour(line(m_box, 2)), design);
    QCOMPARE(textColour(line(m_box, 4)), design);
}

void TestAbout::sentenceClosesUpIntoTheCredit() {
    const QString spread = About::spreadSentence();
    QVERIFY(spread.contains(QLatin1Char('.')));
    // The spread sentence holds at least one blank for each gap between the finished sentence's
    // characters.
    QVERIFY(spread.count(QLatin1Char(' ')) >= About::finishedSentence().size() - 1);
    QVERIFY(!About::finishedSentence().contains(QLatin1Char('.')));
    QLineEdit *sentence = m_box->findChild<QLineEdit *>("Text1");
    // One change per tick: first the blanks go, then each full stop becomes a blank.
    timer(m_box, "Timer3")->stop();
    tick(timer(m_box, "Timer3"));
    // The first tick removes exactly one character.
    QCOMPARE(sentence->text().size(), spread.size() - 1);
    const int changes = spread.count(QLatin1Char(' ')) + spread.count(QLatin1Char('.'));
    tick(timer(m_box, "Timer3"), changes); // one more than needed: the switch to full stops
    QCOMPARE(sentence->text(), About::finishedSentence());
    // Extra ticks after the sentence is finished change nothing.
    tick(timer(m_box, "Timer3"), 5);
    QCOMPARE(sentence->text(), About::finishedSentence());
}

void TestAbout::everyOpeningStartsAgain() {
    // The box from init is deleted, so the only About on screen is the one ShowAbout opens.
    delete m_box;
    QStringList firstSeen;
    QStringList secondSeen;
    for (QStringList *seen : {&firstSeen, &secondSeen}) {
        // ShowAbout runs a modal loop, so the checks are queued first and run inside that loop
        // once the box is the active modal widget.
        QTimer::singleShot(0, this, [seen] {
            auto *box = qobject_cast<About *>(QApplication::activeModalWidget());
            QVERIFY(box);
            *seen << line(box, 1)->text() << box->findChild<QLineEdit *>("Text1")->text();
            // Let every animation run a while before the box closes.
            QTRY_COMPARE_WITH_TIMEOUT(box->findChild<QLineEdit *>("Text1")->text(),
                                      About::finishedSentence(), 5000);
            // Seventy scroll ticks pass the 62 it takes Label1 to come back down, so its text has
            // moved on from the first credit line before the box closes.
            tick(timer(box, "Timer10"), 70);
            QVERIFY(line(box, 1)->text() != About::creditLines().at(0));
            // Escape closes the modal box and lets ShowAbout return to the loop.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        ShowAbout(nullptr);
    }
    const QStringList fresh{About::creditLines().at(0), About::spreadSentence()};
    // Both openings must start from the first credit line and the spread sentence, so no animation
    // state carries over from the first run.
    QCOMPARE(firstSeen, fresh);
    QCOMPARE(secondSeen, fresh);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
