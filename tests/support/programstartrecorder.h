#pragma once

#include "platform/programstarter.h"

#include <QList>
#include <QString>

// Stands in for starting programs: records each start and answers with the given outcome.
// Installs itself for its lifetime.
class ProgramStartRecorder {
public:
    struct Start {
        QString program;
        kelvane::ProgramStarter::WindowState state;
    };

    ProgramStartRecorder();
    ~ProgramStartRecorder();

    // What the next starts return (success unless set).
    void setOutcome(const kelvane::Status &outcome) { m_outcome = outcome; }
    const QList<Start> &starts() const { return m_starts; }

private:
    QList<Start> m_starts;
    kelvane::Status m_outcome;
};
