/*
 * Computes the questionnaire's scale scores from answer texts. `questions` lists a scale's
 * question numbers, and the leading number of each answer is summed per scale. The sums are then
 * turned into text, and unansweredList names the empty answers.
 */
#include "scoring/scalekey.h"

#include "common/questionnaire.h"
#include "common/textnumber.h"

namespace kelvane::scalekey {

namespace {
QString answerOf(const QStringList &answers, int question) {
    // Out-of-range questions, including those past the end of a short answer list, read as empty
    // and so count as unanswered.
    return question >= 1 && question <= answers.size() ? answers.at(question - 1) : QString();
}
} // namespace

QVector<int> questions(int scale) {
    QVector<int> numbers;
    if (scale < 1 || scale > ScaleCount)
        return numbers;
    // Scale 3 gives 3, 11, 19 and so on, stepping by ScaleCount up to the statement count.
    for (int question = scale; question <= questionnaire::StatementCount; question += ScaleCount)
        numbers.append(question);
    return numbers;
}

double itemValue(const QString &answer) {
    return leadingNumber(answer);
}

double scaleScore(const QStringList &answers, int scale) {
    double sum = 0.0;
    for (int question : questions(scale))
        sum += itemValue(answerOf(answers, question));
    return sum;
}

QVector<double> scores(const QStringList &answers) {
    QVector<double> result;
    for (int scale = 1; scale <= ScaleCount; ++scale)
        result.append(scaleScore(answers, scale));
    return result;
}

QString scoreText(double score) {
    return plainNumber(score);
}

QStringList scoreTexts(const QStringList &answers) {
    QStringList texts;
    for (double score : scores(answers))
        texts << scoreText(score);
    return texts;
}

QString unansweredList(const QStringList &answers) {
    QString list;
    for (int question = 1; question <= questionnaire::StatementCount; ++question) {
        // Empty answers at questions 2 and 5 give " 2   5  ".
        if (answerOf(answers, question).isEmpty())
            list += QLatin1Char(' ') + QString::number(question) + QStringLiteral("  ");
    }
    return list;
}

} // namespace kelvane::scalekey
