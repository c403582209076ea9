/*
 * Builds the update server's addresses, taking the server from an environment variable or a
 * built-in default, and names the setup and updater files for this platform. It also decides
 * whether the program folder can take an update in place, and turns version texts into numbers
 * that can be compared.
 */
#include "update/updatesource.h"

#include "platform/programfolder.h"

#include <QDir>

namespace kelvane::UpdateSource {

namespace {
const char *const DefaultServer = "https://www.kelvane.ir";
} // namespace

QString server() {
    QString address = qEnvironmentVariable("KELVANE_UPDATE_SERVER").trimmed();
    if (address.isEmpty())
        address = QString::fromLatin1(DefaultServer);
    else if (!address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("https://")); // a bare host name
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString versionFileUrl() {
    return server() + QStringLiteral("/Soft/Kelvane//LastVersion.txt");
}

QString setupFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("setup-Kelvane.exe");
#else
    return QStringLiteral("setup-Kelvane.run");
#endif
}

QString setupUrl() {
    return server() + QStringLiteral("/Soft/Kelvane/") + setupFileName();
}

QString updaterProgramName() {
#ifdef Q_OS_WIN
    return QStringLiteral("Kelvaneupdate.exe");
#else
    return QStringLiteral("Kelvaneupdate");
#endif
}

Status inPlaceUpdate(const QString &executableFolder) {
    // Only a writable plain folder allows an update in place.
    switch (ProgramFolder::installKind(executableFolder)) {
    case ProgramFolder::InstallKind::Folder:
        return Status::success();
    case ProgramFolder::InstallKind::Package:
        return Status::failure(
            QStringLiteral("اين نرم افزار با بسته نرم افزاري سيستم نصب شده است؛ نسخه جديد آن را "
                           "با مدير بسته هاي سيستم يا مرکز نرم افزار نصب کنيد."));
    case ProgramFolder::InstallKind::ReadOnlyFolder:
        break;
    }
    // The path is wrapped in left-to-right marks so that it keeps its order inside the
    // right-to-left message.
    return Status::failure(
        QStringLiteral("پوشه برنامه قابل نوشتن نيست:\n\u200E%1\u200E\nنسخه جديد را کسي نصب "
                       "کند که اجازه نوشتن در اين پوشه را دارد (مثلاً مدير رايانه).")
            .arg(QDir::toNativeSeparators(executableFolder)));
}

QString runningVersionText() {
    return QStringLiteral("Kelvane %1.%2").arg(KELVANE_VERSION_MAJOR).arg(KELVANE_VERSION_MINOR);
}

double runningVersionValue() {
    // Digits are joined, not given a decimal point: 2.1 gives "21", which is 21, and 2.10 gives
    // 210.
    return QStringLiteral("%1%2").arg(KELVANE_VERSION_MAJOR).arg(KELVANE_VERSION_MINOR).toDouble();
}

double readVersionNumber(const QString &text) {
    qsizetype i = 0;
    // Blanks, line breaks and the byte-order mark an editor may put first.
    while (i < text.size() && (text.at(i).isSpace() || text.at(i) == QChar(0xFEFF)))
        ++i;
    const qsizetype start = i;
    bool point = false;
    qsizetype digits = 0;
    // " 3.5abc" gives 3.5, "1.2.3" stops at its second point and gives 1.2, and ".5" gives 0.5.
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    // A text of only "." or none at all gives 0.
    if (digits == 0)
        return 0;
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0;
}

} // namespace kelvane::UpdateSource
