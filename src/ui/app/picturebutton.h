#pragma once

#include <QAbstractButton>

namespace kelvane {

// A button drawn as a picture: our own artwork of a rounded plate with a sign and a word,
// painted at any scale. The lit look is the one shown under the pointer.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Art { Confirm, Cancel, Exit };

    PictureButton(Art art, bool lit, const QString &word, QWidget *parent = nullptr);

    Art art() const { return m_art; }
    bool isLit() const { return m_lit; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintSign(QPainter &painter, const QRectF &area) const;

    Art m_art;
    bool m_lit;
};

} // namespace kelvane
