#pragma once

#include <QString>

namespace kelvane {

// The questionnaire's fixed shape: 80 statements, each answered with one of five options stored
// as the digit "1" to "5" (empty: unanswered).
namespace questionnaire {

inline constexpr int StatementCount = 80;
inline constexpr int OptionCount = 5;

// The option an answer names: 1 to 5 for the texts "1" to "5", 0 for anything else.
inline int optionOf(const QString &answer) {
    if (answer.size() != 1)
        return 0;
    const int value = answer.at(0).unicode() - '0';
    return value >= 1 && value <= OptionCount ? value : 0;
}

} // namespace questionnaire
} // namespace kelvane
