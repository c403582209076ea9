#pragma once

#include "common/status.h"

#include <QString>

#include <functional>

namespace kelvane {

// Starts another program of ours (the updater, the downloaded setup program) without waiting
// for it. Tests put a recorder in place of the real start.
class ProgramStarter {
public:
    enum class WindowState { Normal, Minimised };
    using Handler = std::function<Status(const QString &program, WindowState state)>;

    // Starts the program file with no arguments in its own folder; the system's error text when
    // it cannot be started.
    static Status start(const QString &program, WindowState state);
    // Replaces the real start (tests); an empty handler puts it back.
    static void setHandler(Handler handler);
};

// Lets the owner, group and others run the file (a no-op where the file system has no such mark).
Status markExecutable(const QString &path);

// The code of the last failed system call (errno, or GetLastError on Windows) and its text.
int lastSystemErrorCode();
void clearLastSystemError();
QString systemErrorText(int code);

} // namespace kelvane
