#pragma once

// What the crash trials' child stores and the test expects, computed alike on both sides.

#include <QRandomGenerator>
#include <QString>

namespace crashplan {

// Registration: the particulars typed for a code (the lists by the entry chosen), so every
// stored row can be checked whole.
struct Particulars {
    QString firstName, lastName, age, education, marital, sex, group;
};

inline Particulars particularsFor(const QString &code) {
    const int number = code.toInt();
    const QString marital[] = {QStringLiteral("مجرد"), QStringLiteral("متأهل"),
                               QStringLiteral("مطلقه"), QStringLiteral("بيوه")};
    const QString sex[] = {QStringLiteral("مرد"), QStringLiteral("زن")};
    return {QStringLiteral("نام ") + code,
            QStringLiteral("خانواده ") + code,
            QString::number(10 + number % 80),
            QStringLiteral("تحصيلات ") + code,
            marital[number % 4],
            sex[number % 2],
            QString(QLatin1Char(char('A' + number % 7)))};
}

// The answer sheet: keystroke `index` of a run types `digit` (0 to 5) into box `box` (1 to 79:
// the last box waits for a later store) of test-taker `code`. Runs switch between test-takers
// "1" and "2" every 20 keystrokes.
struct Keystroke {
    QString code;
    int box;
    int digit;
};

inline Keystroke keystroke(quint32 seed, int index) {
    QRandomGenerator random(seed ^ (quint32(index) * 2654435761u));
    const int box = 1 + int(random.bounded(79));
    const int digit = int(random.bounded(6));
    return {(index / 20) % 2 ? QStringLiteral("2") : QStringLiteral("1"), box, digit};
}

// The answer a box holds after a digit is typed into it: "0" leaves it unanswered.
inline QString answerOf(int digit) {
    return digit == 0 ? QString() : QString::number(digit);
}

// Settings: save number `counter` stores these clinic particulars, ticks the logo flag on odd
// ones, gives one statement a text of its own, chooses a theme and stores one of two logos.
inline QString clinicName(int counter) {
    return QStringLiteral("کلينيک %1").arg(counter);
}
inline QString clinicAddress(int counter) {
    return QStringLiteral("خيابان %1").arg(counter);
}
inline QString logoFlag(int counter) {
    return counter % 2 ? QStringLiteral("1") : QStringLiteral("0");
}
inline int editedStatement(int counter) {
    return counter % 80 + 1;
}
inline QString statementText(int counter) {
    return QStringLiteral("متن ويرايش شده %1").arg(counter);
}
// The save whose text a statement holds (0 for none).
inline int statementSaveOf(const QString &text) {
    const int save = text.section(QLatin1Char(' '), -1).toInt();
    return save > 0 && text == statementText(save) ? save : 0;
}
// The theme number; before the first save the skin list names theme 1.
inline QString theme(int counter) {
    return QString::number(counter % 48 + 1);
}
inline int logoIndex(int counter) {
    return counter % 2;
}
// The counter a stored clinic name carries (0 for none).
inline int counterOf(const QString &clinicName) {
    return clinicName.section(QLatin1Char(' '), -1).toInt();
}

} // namespace crashplan
