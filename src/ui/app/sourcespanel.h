#pragma once

#include <QFrame>
#include <QStringList>

class QPushButton;
class QPlainTextEdit;

namespace kelvane {

// The sources panel (Frame1) of the main window: the literature the questionnaire rests on. The
// text may be edited on screen; it is never stored.
class SourcesPanel : public QFrame {
    Q_OBJECT
public:
    explicit SourcesPanel(QWidget *parent);

    void open();

    // The Persian heading lines, then the references, each a line of its own.
    static QStringList headingLines();
    static QStringList references();

private:
    QPlainTextEdit *m_text = nullptr;     // Text19
    QPushButton *m_closeButton = nullptr; // Command13
};

} // namespace kelvane
