#pragma once

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextOption>

#include <memory>

class QPaintDevice;
class QPainter;
class QTextLayout;

namespace kelvane::report {

struct ReportControl;

// A text laid out inside its box, in the device units of the device it was measured on.
struct FittedText {
    std::shared_ptr<QTextLayout> layout; // lines positioned from the box's top left corner
    QString shown;                       // as drawn: elided when the whole text did not fit
    qreal pointSize = 0;
    bool elided = false;
    QPointF offset; // of the lines inside the box (vertical alignment)
    QRectF inked;   // where the lines' glyphs fall, from the box's top left corner

    void draw(QPainter &painter, const QPointF &boxTopLeft) const;
};

// The font of a report text: the family asked for, then installed faces that shape Persian and
// keep its letters apart in a PDF's text (DejaVu maps every Persian letter form back to the
// letter that was typed).
QFont reportFont(const QString &family, qreal pointSize, bool bold);

// Fits texts into boxes: the text is drawn at its own size when it fits, else wrapped (where the
// control allows several lines) and made smaller step by step down to the control's minimum,
// and at the minimum the part that still does not fit is elided. Nothing is ever laid out
// beyond the box. Results are kept, since list values repeat (scores, sexes, statuses): a
// control must not change while its fitter lives.
class TextFitter {
public:
    struct Key {
        const ReportControl *control;
        qint64 width; // 1/64 device unit
        qint64 height;
        QString text;
        bool operator==(const Key &other) const;
    };

    explicit TextFitter(QPaintDevice *device);
    ~TextFitter();

    const FittedText &fit(const ReportControl &control, const QString &text, const QSizeF &box);

private:
    FittedText layoutAt(const ReportControl &control, const QString &text, const QSizeF &box,
                        qreal pointSize, QTextOption::WrapMode wrap, bool *fits) const;
    qreal naturalWidth(const QString &text, const QFont &font, bool rightToLeft) const;
    QString elidedLine(const QString &text, const QFont &font, bool rightToLeft, qreal width) const;
    FittedText elide(const ReportControl &control, const QString &text, const QSizeF &box) const;
    void place(FittedText *fitted, const ReportControl &control, const QSizeF &box) const;

    QPaintDevice *m_device;
    QHash<Key, FittedText> m_cache;
};

size_t qHash(const TextFitter::Key &key, size_t seed = 0);

} // namespace kelvane::report
