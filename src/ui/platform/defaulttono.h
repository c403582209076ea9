#pragma once

#include <QObject>

namespace kelvane {

// A question whose Yes destroys data must not be answered by a stray Enter. While this lives,
// the next Yes/No box the real dialog service shows gets No as its default button. (A scripted
// service in tests shows no box, so nothing changes there.)
class DefaultToNo : public QObject {
public:
    DefaultToNo();
    ~DefaultToNo() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_done = false;
};

} // namespace kelvane
