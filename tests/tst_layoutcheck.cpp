// The layout check that window tests rely on finds what a user would see as broken.
#include "common/layout.h"
#include "common/textfit.h"
#include "layoutcheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kelvane;

namespace {
// A caption too long for any of the narrow boxes below to show whole, so each test can force
// clipping, shrinking or elision with the same text.
const QString LongText = QStringLiteral("کارشناسي ارشد روانشناسي باليني کودک و نوجوان و خانواده");

// Matches by substring, because a problem text carries the control's object name inside a longer
// sentence; an empty list gives false.
bool mentions(const QStringList &problems, const QString &name) {
    for (const QString &problem : problems) {
        if (problem.contains(name))
            return true;
    }
    return false;
}
} // namespace

class TestLayoutCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every control is sized to hold its text and none touch, so the check must report nothing;
    // the window is exposed first because the check reads the geometry and text as shown.
    void tidyWindowPasses() {
        QWidget window;
        sizeTwips(&window, 6000, 3000);
        makeCaption(&window, QStringLiteral("Caption"), QStringLiteral(" :نام"), 4200, 300, 1200,
                    375);
        makeTextBox(&window, QStringLiteral("Box"), 300, 300, 3600, 375)
            ->setText(QStringLiteral("مريم"));
        makeButton(&window, QStringLiteral("Button"), QStringLiteral("ذخيره"), 300, 1200, 1500,
                   435);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(LayoutCheck(&window).problems(), QStringList());
    }

    // Builds one of each fault in the same window, then checks that allowances remove only the
    // faults they name.
    void clippedTextsAndOverlapsAreFound() {
        QWidget window;
        sizeTwips(&window, 6000, 3000);
        // Qt's own label clips a caption too long for it.
        auto *plain = new QLabel(LongText, &window);
        plain->setObjectName(QStringLiteral("Plain"));
        placeTwips(plain, 300, 300, 900, 375);
        // A fitting caption is cut short: it needs room, not "…".
        makeCaption(&window, QStringLiteral("Caption"), LongText, 1500, 300, 600, 375);
        // Two buttons over one another.
        makeButton(&window, QStringLiteral("First"), QStringLiteral("ذخيره"), 300, 1200, 1500, 435);
        // First spans 300 to 1800 twips across and Second starts at 1200 on the same row, so they
        // share 600 twips.
        makeButton(&window, QStringLiteral("Second"), QStringLiteral("خروج"), 1200, 1200, 1500,
                   435);
        // A child reaching past its container.
        auto *frame = new QFrame(&window);
        frame->setObjectName(QStringLiteral("Frame"));
        placeTwips(frame, 3300, 2000, 1500, 600);
        // Frame is 1500 wide and Outside runs from 900 to 1800 inside it, so its right edge passes
        // the frame's by 300 twips.
        makeLabel(frame, QStringLiteral("Outside"), QStringLiteral("1"), 900, 0, 900, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList problems = LayoutCheck(&window).problems();
        QVERIFY2(mentions(problems, QStringLiteral("Plain: ")), qPrintable(problems.join('\n')));
        QVERIFY(mentions(problems, QStringLiteral("Caption: ")));
        QVERIFY(problems.contains(QStringLiteral("First and Second overlap")));
        QVERIFY(problems.contains(QStringLiteral("Outside sticks out of Frame")));

        // A fresh check on the same window; the allow calls return the check so they chain, and
        // Plain stays reported because only Caption may be elided.
        LayoutCheck allowing(&window);
        allowing.allowOverlap(QStringLiteral("First"), QStringLiteral("Second"))
            .allowElided(QStringLiteral("Caption"));
        const QStringList left = allowing.problems();
        QVERIFY(!mentions(left, QStringLiteral("overlap")));
        QVERIFY(!mentions(left, QStringLiteral("Caption")));
        QVERIFY(mentions(left, QStringLiteral("Plain: ")));
    }

    // Boxes far too narrow for the caption, so fitting must fall to the smallest font and then
    // elide.
    void valuesCutShortCarryTheirWholeText() {
        QWidget window;
        sizeTwips(&window, 6000, 3000);
        QLineEdit *box = makeTextBox(&window, QStringLiteral("Box"), 300, 300, 1200, 375);
        box->setText(LongText);
        QLabel *value = makeLabel(&window, QStringLiteral("Value"), LongText, 300, 1200, 1200, 375);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Both shrank to the smallest font, then were cut short with their whole text kept.
        QCOMPARE(pointSizeOf(box->font()), MinimumFontPointSize);
        QCOMPARE(box->toolTip(), LongText);
        QCOMPARE(value->text(), LongText);
        // The label's own text stays whole while what it paints, read from fitted(), ends in an
        // ellipsis; makeLabel's result is treated as a FitLabel here.
        QVERIFY(static_cast<FitLabel *>(value)->fitted().text.endsWith(QChar(0x2026)));

        LayoutCheck check(&window);
        check.allowElided(QStringLiteral("Box")).allowElided(QStringLiteral("Value"));
        QCOMPARE(check.problems(), QStringList());
        // A text box whose tooltip is lost is found.
        box->setToolTip(QString());
        QVERIFY(mentions(check.problems(), QStringLiteral("Box: cut short without")));
    }
};

QTEST_MAIN(TestLayoutCheck)
#include "tst_layoutcheck.moc"
