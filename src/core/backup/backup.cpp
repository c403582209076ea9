#include "backup/backup.h"

#include "data/database.h"
#include "data/schema.h"
#include "platform/filesystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>
#include <QtEndian>

#include <vector>

namespace kelvane {

namespace {

// A path inside a Persian sentence, kept in its own reading order by left-to-right marks.
QString shown(const QString &path) {
    return QStringLiteral("\u200E") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) +
           QStringLiteral("\u200E");
}

QString journalOf(const QString &database) {
    return database + QStringLiteral("-journal");
}

Status removeIfThere(const QString &path) {
    QFile file(path);
    if (file.exists() && !file.remove())
        return Status::failure(
            QStringLiteral("فايل %1 پاک نشد: %2").arg(shown(path), file.errorString()));
    return Status::success();
}

// Blocks read and written with one call each.
constexpr qint64 BlocksPerTransfer = 32;

// Reads until the block is full: a short read before the end means the file changed or failed.
bool readBlock(QFile &file, char *data, qint64 size) {
    while (size > 0) {
        const qint64 got = file.read(data, size);
        if (got <= 0)
            return false;
        data += got;
        size -= got;
    }
    return true;
}

Status notABackup(const QString &path, const QString &reason) {
    return Status::failure(QStringLiteral("فايل %1 نسخه پشتيبان بانک اطلاعات Kelvane نيست:\n%2")
                               .arg(shown(path), reason));
}

// The quick look at the chosen file before anything is copied: its SQLite header says whether
// it can be one of our databases and whether it is whole.
Status checkBackupHeader(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return Status::failure(QStringLiteral("فايل %1 پيدا نشد").arg(shown(path)));
    if (info.isDir())
        return notABackup(path, QStringLiteral("اين مسير يک پوشه است"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(
            QStringLiteral("فايل %1 باز نشد: %2").arg(shown(path), file.errorString()));
    const qint64 size = file.size();
    if (size == 0)
        return notABackup(path, QStringLiteral("فايل خالي است"));
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return notABackup(path, QStringLiteral("اين فايل بانک اطلاعات نيست"));
    const char *bytes = header.constData();
    if (qFromBigEndian<qint32>(bytes + 68) != schema::ApplicationId)
        return notABackup(path, QStringLiteral("اين فايل بانک اطلاعات برنامه ديگري است"));
    // Our files keep a rollback journal: write and read versions 1 (2 would be WAL).
    if (bytes[18] != 1 || bytes[19] != 1)
        return notABackup(path, QStringLiteral("قالب اين بانک اطلاعات با Kelvane نمي خواند"));
    const quint16 storedPageSize = qFromBigEndian<quint16>(bytes + 16);
    const qint64 pageSize = storedPageSize == 1 ? 65536 : storedPageSize;
    const quint32 changeCounter = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pages = qFromBigEndian<quint32>(bytes + 28);
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    const bool sizeKnown = validFor == changeCounter && pages > 0;
    if (pageSize < 512 || size % pageSize != 0 || (sizeKnown && qint64(pages) * pageSize > size))
        return notABackup(path, QStringLiteral("فايل ناقص است"));
    return Status::success();
}

Status keepSafetyCopy(const QString &database, bool settled) {
    const QString safety = RestoreSafetyPath(database);
    // An older safety copy's journal must never be played into the new one.
    Status status = removeIfThere(journalOf(safety));
    if (!status)
        return status;
    // A second name costs nothing; a drive without them gets a byte copy.
    const QString link = safety + QStringLiteral(".new");
    status = removeIfThere(link);
    if (status && FileSystem::linkFile(database, link))
        status = FileSystem::replaceFile(link, safety);
    else if (status)
        status = CopyFileBlocks(database, safety);
    if (!status) {
        QFile::remove(link);
        return status;
    }
    // A journal SQLite could not roll back belongs to the old file: it goes with the copy.
    const QString journal = journalOf(database);
    if (!settled && QFileInfo::exists(journal))
        return FileSystem::replaceFile(journal, journalOf(safety));
    return Status::success();
}

} // namespace

CopyHook eventLoopHook(std::function<bool(qint64, qint64)> onPass, int intervalMs) {
    auto sinceLastPass = std::make_shared<QElapsedTimer>();
    return [sinceLastPass, onPass = std::move(onPass), intervalMs](qint64 copied, qint64 total) {
        if (sinceLastPass->isValid() && !sinceLastPass->hasExpired(intervalMs))
            return true;
        QCoreApplication::processEvents();
        sinceLastPass->start();
        return onPass ? onPass(copied, total) : true;
    };
}

Status CopyFileBlocks(const QString &source, const QString &target, const CopyHook &beforeBlock) {
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Status::failure(
            QStringLiteral("فايل %1 باز نشد: %2").arg(shown(source), input.errorString()));
    const qint64 total = input.size();

    QSaveFile output(target);
    output.setDirectWriteFallback(false);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Status::failure(
            QStringLiteral("فايل %1 ساخته نشد: %2").arg(shown(target), output.errorString()));

    // The drive is read and written a run of blocks at a time; the hook still runs before each
    // block, and the buffer never grows.
    std::vector<char> run(BlocksPerTransfer * BackupBlockSize);
    qint64 copied = 0;
    while (copied < total) {
        const qint64 runBytes = qMin(qint64(run.size()), total - copied);
        for (qint64 block = 0; beforeBlock && block < runBytes; block += BackupBlockSize) {
            if (!beforeBlock(copied + block, total)) {
                output.cancelWriting();
                return Status::failure(QStringLiteral("کپي فايل متوقف شد"));
            }
        }
        if (!readBlock(input, run.data(), runBytes)) {
            output.cancelWriting();
            return Status::failure(QStringLiteral("خواندن فايل %1 کامل نشد: %2")
                                       .arg(shown(source), input.errorString()));
        }
        if (output.write(run.data(), runBytes) != runBytes) {
            const QString error = output.errorString();
            output.cancelWriting();
            return Status::failure(
                QStringLiteral("نوشتن در فايل %1 انجام نشد: %2").arg(shown(target), error));
        }
        copied += runBytes;
    }
    if (const Status committed = FileSystem::commitWholeFile(output); !committed)
        return Status::failure(
            QStringLiteral("نوشتن در فايل %1 انجام نشد: %2").arg(shown(target), committed.error()));
    return FileSystem::syncFolder(QFileInfo(target).absolutePath());
}

QString BackupClockText(const QTime &time) {
    return QStringLiteral("%1.%2").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString ProposedBackupName(const QString &jalaliDate, const QString &clock) {
    return QStringLiteral("Gardner") + QStringLiteral("در تاريخ") + jalaliDate +
           QStringLiteral(" ساعت)") + clock + QStringLiteral(")") + QStringLiteral(".mdbB");
}

QString RestoreStagingPath(const QString &database) {
    return database + QStringLiteral(".restoring");
}

QString RestoreSafetyPath(const QString &database) {
    const QFileInfo info(database);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".before-restore.mdbB"));
}

Status SettleDatabase(const QString &database) {
    const Status checked = Database::check(schema::FileKind::Main, database);
    if (!checked)
        return checked;
    // What is left is the empty journal a connection keeps between writes; nothing in it: the
    // check has just read the file, which SQLite refuses past a journal that holds a commit cut
    // short. It goes where it can; in a folder that cannot be written (a drive remounted
    // read-only after errors) it stays, and the backup onto another drive goes on.
    QFile::remove(journalOf(database));
    return Status::success();
}

Status StageRestore(const QString &backup, const QString &database, const CopyHook &beforeBlock) {
    Status status = checkBackupHeader(backup);
    if (!status)
        return status;
    const QString staging = RestoreStagingPath(database);
    // A staged copy left by an earlier run is stale, and so is any journal beside it.
    for (const QString &stale : {staging, journalOf(staging)}) {
        status = removeIfThere(stale);
        if (!status)
            return status;
    }
    status = CopyFileBlocks(backup, staging, beforeBlock);
    if (!status)
        return status;
    status = Database::examine(schema::FileKind::Main, staging);
    if (!status) {
        QFile::remove(staging);
        return notABackup(backup, status.error());
    }
    return Status::success();
}

Status ReplaceWithStaged(const QString &database) {
    const QString staging = RestoreStagingPath(database);
    if (!QFileInfo(staging).isFile())
        return Status::failure(QStringLiteral("فايل %1 پيدا نشد").arg(shown(staging)));
    Status status = Status::success();
    if (QFileInfo::exists(database)) {
        // The file being replaced may be damaged; that must not stop the restore, its copy
        // then keeps the journal SQLite could not roll back.
        const bool settled = Database::check(schema::FileKind::Main, database).ok();
        status = keepSafetyCopy(database, settled);
    }
    if (status)
        status = removeIfThere(journalOf(database));
    if (status)
        status = FileSystem::replaceFile(staging, database);
    if (!status)
        QFile::remove(staging);
    return status;
}

Status RestoreDatabase(const QString &backup, const QString &database,
                       const CopyHook &beforeBlock) {
    const Status staged = StageRestore(backup, database, beforeBlock);
    if (!staged)
        return staged;
    return ReplaceWithStaged(database);
}

} // namespace kelvane
