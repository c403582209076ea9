/*
 * Installs a program-start handler that logs each program and window state, answers with
 * m_outcome, and is cleared on destruction.
 */
#include "programstartrecorder.h"

ProgramStartRecorder::ProgramStartRecorder() {
    kelvane::ProgramStarter::setHandler(
        [this](const QString &program, kelvane::ProgramStarter::WindowState state) {
            m_starts.append({program, state});
            return m_outcome;
        });
}

ProgramStartRecorder::~ProgramStartRecorder() {
    kelvane::ProgramStarter::setHandler({});
}
