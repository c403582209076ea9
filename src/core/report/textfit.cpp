/*
 * Lays report texts out inside their boxes on one paint device and caches the results. `fit`
 * shortens and normalises the text, then tries layoutAt at falling point sizes: first on one line
 * when the control prefers it, then wrapped. When even the smallest size fails, `elide` cuts the
 * lines with elidedLine, which measures them through naturalWidth. `place` then sets the vertical
 * offset and the inked rectangle. The result is stored under the control's address, the box size
 * and the text.
 */
#include "report/textfit.h"

#include "report/reportlayout.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace kelvane::report {

namespace {

// Many distinct texts (codes, row numbers) pass once; keep the cache from growing with the list.
constexpr int MaxCachedTexts = 4096;
constexpr qreal SizeStep = 0.5;
constexpr qsizetype MaxShapedLength = 2000;

// Line ends of any kind become the layout's own line separator.
QString layoutText(const QString &text) {
    QString result = text;
    // CR LF is replaced first so that it yields one separator, not two.
    result.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    result.replace(QLatin1Char('\r'), QChar::LineSeparator);
    result.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return result;
}

} // namespace

QFont reportFont(const QString &family, qreal pointSize, bool bold) {
    QFont font;
    font.setFamilies({family, QStringLiteral("DejaVu Sans"), QStringLiteral("Nazli"),
                      QStringLiteral("Noto Naskh Arabic")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Unhinted metrics scale with the resolution: the preview lays a page out as the printer does.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void FittedText::draw(QPainter &painter, const QPointF &boxTopLeft) const {
    if (layout)
        layout->draw(&painter, boxTopLeft + offset);
}

bool TextFitter::Key::operator==(const Key &other) const {
    return control == other.control && width == other.width && height == other.height &&
           text == other.text;
}

size_t qHash(const TextFitter::Key &key, size_t seed) {
    return qHashMulti(seed, key.control, key.width, key.height, key.text);
}

TextFitter::TextFitter(QPaintDevice *device) : m_device(device) {}

TextFitter::~TextFitter() = default;

FittedText TextFitter::layoutAt(const ReportControl &control, const QString &text,
                                const QSizeF &box, qreal pointSize, QTextOption::WrapMode wrap,
                                bool *fits) const {
    FittedText fitted;
    fitted.shown = text;
    fitted.pointSize = pointSize;
    fitted.layout = std::make_shared<QTextLayout>(
        text, reportFont(control.fontFamily, pointSize, control.bold), m_device);
    // Only the horizontal part of the alignment goes to the layout; `place` applies the vertical
    // part.
    QTextOption option(control.alignment & Qt::AlignHorizontal_Mask);
    option.setTextDirection(control.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(wrap);
    fitted.layout->setTextOption(option);
    fitted.layout->setCacheEnabled(true);
    fitted.layout->beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = fitted.layout->createLine(); line.isValid();
         line = fitted.layout->createLine()) {
        // Every line gets the full box width and sits directly below the one before it, so y ends
        // as the total height.
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    // The fit test allows half a device unit of slack for rounding. Without wrapping, a line may
    // be wider than the box; the widest natural width catches that.
    fitted.layout->endLayout();
    *fits = y <= box.height() + 0.5 && widest <= box.width() + 0.5;
    return fitted;
}

qreal TextFitter::naturalWidth(const QString &text, const QFont &font, bool rightToLeft) const {
    QTextLayout layout(text, font, m_device);
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    if (line.isValid()) {
        // The column count covers the whole text, so the text is shaped as a single line whatever
        // its length.
        line.setNumColumns(int(text.size()));
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

QString TextFitter::elidedLine(const QString &text, const QFont &font, bool rightToLeft,
                               qreal width) const {
    // Measured as the layout shapes it: a line cut out of a wrapped word takes other letter
    // forms on its own, so the font's plain measure is not enough.
    if (naturalWidth(text, font, rightToLeft) <= width)
        return text;
    const QString ellipsis(QChar(0x2026));
    qsizetype low = 0;
    qsizetype high = text.size();
    // Binary search for the longest prefix that still fits with the ellipsis. `middle` rounds up,
    // so `low = middle` always advances. With ten letters of which six fit: 5 fits, 8 fails (high
    // 7), 6 fits, 7 fails (high 6), giving 6.
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (naturalWidth(text.left(middle) + ellipsis, font, rightToLeft) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    // Stepping back past a lone high surrogate keeps a surrogate pair from being split.
    if (low > 0 && text.at(low - 1).isHighSurrogate())
        --low;
    // When not even one letter fits beside the ellipsis, the result is empty.
    return low > 0 ? text.left(low).trimmed() + ellipsis : QString();
}

FittedText TextFitter::elide(const ReportControl &control, const QString &text,
                             const QSizeF &box) const {
    // Elision works at the smallest size `fit` would have reached.
    const qreal size = std::min(control.minimumPointSize, control.pointSize);
    const QFont font = reportFont(control.fontFamily, size, control.bold);
    bool fits = false;
    const FittedText full = layoutAt(
        control, text, box, size,
        control.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap, &fits);
    QStringList lines;
    int kept = 0;
    for (int i = 0; i < full.layout->lineCount(); ++i) {
        const QTextLine line = full.layout->lineAt(i);
        QString part = text.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        lines << part.trimmed();
        // `kept` counts the lines whose bottom lies within the box; the first line is kept even
        // when it is taller than the box.
        if (i == 0 || line.y() + line.height() <= box.height() + 0.5)
            kept = i + 1;
    }
    // The lines that fit in the box's height keep their place, the last of them takes the rest
    // of the text; each is cut to the box's width. Fewer lines when the cut ones grew taller.
    FittedText fitted;
    // Each pass keeps one line fewer and lays the cut lines out unwrapped. If no count fits, the
    // one-line try from the last pass is returned.
    for (; kept >= 1; --kept) {
        QStringList shown;
        for (int i = 0; i + 1 < kept; ++i)
            shown << elidedLine(lines.at(i), font, control.rightToLeft, box.width());
        QString rest = lines.mid(kept - 1).join(QLatin1Char(' '));
        // When lines were dropped, an ellipsis is appended first so that elidedLine shortens the
        // text to make room for it; a text already ending in one gets no second.
        if (kept < lines.size() && !rest.endsWith(QChar(0x2026)))
            rest = elidedLine(rest + QChar(0x2026), font, control.rightToLeft, box.width());
        else
            rest = elidedLine(rest, font, control.rightToLeft, box.width());
        shown << rest;
        fitted = layoutAt(control, shown.join(QChar::LineSeparator), box, size, QTextOption::NoWrap,
                          &fits);
        if (fits)
            break;
    }
    fitted.elided = true;
    return fitted;
}

void TextFitter::place(FittedText *fitted, const ReportControl &control, const QSizeF &box) const {
    QRectF inked;
    qreal height = 0;
    for (int i = 0; i < fitted->layout->lineCount(); ++i) {
        const QTextLine line = fitted->layout->lineAt(i);
        inked = inked.united(line.naturalTextRect());
        height = line.y() + line.height();
    }
    qreal offset = 0;
    // AlignVCenter is tested before AlignBottom. The offset is clamped at zero, so text taller
    // than the box starts at its top rather than above it.
    if (control.alignment & Qt::AlignVCenter)
        offset = (box.height() - height) / 2;
    else if (control.alignment & Qt::AlignBottom)
        offset = box.height() - height;
    fitted->offset = QPointF(0, std::max<qreal>(offset, 0));
    fitted->inked = inked.translated(fitted->offset);
}

const FittedText &TextFitter::fit(const ReportControl &control, const QString &text,
                                  const QSizeF &box) {
    // No box shows more than a few hundred letters: a pasted essay is cut before it is shaped.
    const QString laidOut = layoutText(text.left(MaxShapedLength));
    // Box sizes are keyed in 1/64 device units, so sizes that differ only by tiny rounding share
    // an entry.
    const Key key{&control, qRound64(box.width() * 64), qRound64(box.height() * 64), laidOut};
    if (auto found = m_cache.constFind(key); found != m_cache.cend())
        return *found;
    // At the limit the whole cache is dropped, not single entries.
    if (m_cache.size() >= MaxCachedTexts)
        m_cache.clear();

    FittedText fitted;
    bool fits = false;
    const qreal smallest = std::min(control.minimumPointSize, control.pointSize);
    if (control.wrap && control.preferOneLine) {
        // With pointSize 12 and minimum 8, the one-line tries run 12, 11.5, … down to 9, which is
        // three quarters of the size.
        const qreal floor = std::max(smallest, control.pointSize * 0.75);
        for (qreal size = control.pointSize; !fits && size >= floor - 0.01; size -= SizeStep)
            fitted = layoutAt(control, laidOut, box, size, QTextOption::NoWrap, &fits);
    }
    for (qreal size = control.pointSize; !fits && size >= smallest - 0.01; size -= SizeStep) {
        fitted = layoutAt(control, laidOut, box, size,
                          control.wrap ? QTextOption::WordWrap : QTextOption::NoWrap, &fits);
        if (fits)
            break;
        // With pointSize 12 and minimum 8.2, after the try at 8.5 the size is set to 8.7, so the
        // loop's decrement tries 8.2 next.
        if (size > smallest && size - SizeStep < smallest)
            size = smallest + SizeStep; // the minimum itself is always tried
    }
    if (!fits)
        fitted = elide(control, laidOut, box);
    place(&fitted, control, box);
    // The returned reference points into the cache, which a later fit may clear; copy the result
    // if it must outlive that call.
    return *m_cache.insert(key, fitted);
}

} // namespace kelvane::report
