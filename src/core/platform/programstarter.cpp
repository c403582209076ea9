/*
 * Starts programs detached through QProcess, unless a handler has been installed in a
 * function-local static; a non-empty handler then takes every start. Also reads and clears the
 * platform's last error code (errno, or GetLastError on Windows) and gives its text, and adds
 * execute permission bits on systems that have them.
 */
#include "platform/programstarter.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace kelvane {

namespace {
ProgramStarter::Handler &handler() {
    // Empty until setHandler is called. An empty std::function tests false, so start falls through
    // to the real process.
    static ProgramStarter::Handler installed;
    return installed;
}
} // namespace

Status ProgramStarter::start(const QString &program, WindowState state) {
    if (handler())
        return handler()(program, state);

    const QFileInfo file(program);
    QProcess process;
    process.setProgram(file.absoluteFilePath());
    // The program runs in its own folder, whatever the caller's current folder is.
    process.setWorkingDirectory(file.absolutePath());
#ifdef Q_OS_WIN
    if (state == WindowState::Minimised) {
        // On Windows only, the startup info asks CreateProcess to show the first window minimised.
        process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
            arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            arguments->startupInfo->wShowWindow = SW_SHOWMINIMIZED;
        });
    }
#else
    // The desktop decides how a new X11 or Wayland window first appears.
    Q_UNUSED(state);
#endif
    // startDetached doesn't wait for the program to finish; it fails only when the process can't
    // be started.
    if (!process.startDetached())
        return Status::failure(process.errorString());
    return Status::success();
}

void ProgramStarter::setHandler(Handler replacement) {
    handler() = std::move(replacement);
}

Status markExecutable(const QString &path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return Status::success();
#else
    QFile file(path);
    const QFileDevice::Permissions runnable = QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                              QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // The execute bits are added to the permissions the file already has; none are removed.
    if (!file.setPermissions(file.permissions() | runnable))
        return Status::failure(file.errorString());
    return Status::success();
#endif
}

int lastSystemErrorCode() {
#ifdef Q_OS_WIN
    return int(GetLastError());
#else
    return errno;
#endif
}

// Clearing before a call lets a nonzero code read afterwards be tied to that call.
void clearLastSystemError() {
#ifdef Q_OS_WIN
    SetLastError(0);
#else
    errno = 0;
#endif
}

QString systemErrorText(int code) {
    return qt_error_string(code);
}

} // namespace kelvane
