/*
 * Shows the questionnaire's references in a right-to-left text box with a close button. The frame
 * is built hidden, filled once from headingLines and references, and shown by open.
 */
#include "app/sourcespanel.h"

#include "common/layout.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace kelvane {

SourcesPanel::SourcesPanel(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame1"));
    // Unlike the settings panels, this frame has no border.
    setFrameShape(QFrame::NoFrame);
    setLayoutDirection(Qt::RightToLeft);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text19"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setTabChangesFocus(true);
    placeTwips(m_text, 120, 120, 7485, 4500);
    setLayoutFont(m_text, QStringLiteral("Tahoma"), 14.25);
    // The English references keep their reading order inside the right-to-left text.
    QStringList lines = headingLines();
    // The heading lines are added unwrapped; only the references get left-to-right marks.
    for (const QString &reference : references())
        lines << QStringLiteral("\u200E") + reference + QStringLiteral("\u200E");
    // One entry per line, joined with newlines.
    m_text->setPlainText(lines.join(QLatin1Char('\n')));
    makeRightToLeft(m_text);

    m_closeButton = makeButton(this, QStringLiteral("Command13"), QStringLiteral("بستن"), 3150,
                               4740, 1425, 450);
    setLayoutFont(m_closeButton, QStringLiteral("B Nazanin"), 12, true);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::hide);
    // The panel stays hidden until open is called.
    hide();
}

QStringList SourcesPanel::headingLines() {
    return {QStringLiteral("منبع: "),
            QStringLiteral("هوارد گاردنر (Howard Gardner)، پديدآورنده نظريه هوش هاي چندگانه")};
}

QStringList SourcesPanel::references() {
    return {
        QStringLiteral("1. Gardner, H. (1983). Frames of Mind: The Theory of Multiple "
                       "Intelligences. New York: Basic Books."),
        QStringLiteral("2. Gardner, H. (1999). Intelligence Reframed: Multiple Intelligences for "
                       "the 21st Century. New York: Basic Books."),
        QStringLiteral("3. Gardner, H. (2006). Multiple Intelligences: New Horizons. New York: "
                       "Basic Books."),
        QStringLiteral("4. Gardner, H., & Hatch, T. (1989). Multiple intelligences go to school: "
                       "Educational implications of the theory of multiple intelligences. "
                       "Educational Researcher, 18(8)."),
        QStringLiteral("5. Groth-Marnat, G. (2003). Handbook of Psychological Assessment (4th "
                       "ed.). John Wiley & Sons."),
    };
}

void SourcesPanel::open() {
    show();
    raise();
}

} // namespace kelvane
