#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <functional>
#include <optional>

// File access of the box store (POSIX), with a seam through which tests observe flushes and inject
// failures of writes, cuts and flushes, a disk's free space and the passing of time.
namespace zembora::boxio {

enum class FileRole { Data, Compaction, Side, Folder };

// Called after every successful flush (fdatasync/fsync), on the thread that flushed.
using SyncObserver = std::function<void(FileRole role, const QString &path)>;
// A write that stops after `written` bytes and fails with errno `code`.
struct WriteFailure {
    WriteFailure(qint64 written, int code = EIO) : written(written), code(code) {}
    qint64 written;
    int code;
};
// Asked before every write: a value makes that write fail.
using WriteFault = std::function<std::optional<WriteFailure>(FileRole role, qint64 size)>;
// Asked before every flush (`path` is the folder for FileRole::Folder): a value makes that flush fail with
// that errno, without flushing.
using SyncFault = std::function<std::optional<int>(FileRole role, const QString &path)>;

// Asked before every cut (ftruncate): a value makes that cut fail with that errno, without cutting.
using TruncateFault = std::function<std::optional<int>(FileRole role, const QString &path)>;
// Milliseconds of a steady clock.
using SteadyClock = std::function<qint64()>;

// A change made to a file or to the folder, reported once it was made (or, for a flush, tried).
struct FileEvent {
    enum class Kind { Open, Write, Truncate, Sync, SyncFolder, Rename, Remove };
    Kind kind = Kind::Open;
    int fd = -1;       // Open, Write, Truncate, Sync
    QString path;      // Open, Rename (from), Remove; the folder for SyncFolder
    QString target;    // Rename
    int flags = 0;     // Open
    qint64 offset = 0; // Write: where; Truncate: the new size
    QByteArray bytes;  // Write: what reached the file
    bool ok = true;    // Sync, SyncFolder
};
using FileObserver = std::function<void(const FileEvent &event)>;

// Test seam; empty functions remove the hooks.
void setSyncObserver(SyncObserver observer);
void setWriteFault(WriteFault fault);
void setSyncFault(SyncFault fault);
void setFileObserver(FileObserver observer);
void setTruncateFault(TruncateFault fault);
void setSteadyClock(SteadyClock clock);
// A disk with `bytes` free: a write that would grow its file past them writes what fits and fails with
// ENOSPC. Space is only ever taken, never given back. No value: the real disk.
void setFreeSpace(std::optional<qint64> bytes);

// Milliseconds since an arbitrary start, never going back.
qint64 steadyMs();

// The text of the current errno.
QString lastError();
// Why a file operation failed, in plain words where there are some ("the disk is full" for ENOSPC).
QString reasonOf(int code);

// open(2) with O_CLOEXEC; -1 and `error` set on failure.
int openFile(const QString &path, int flags, QString *error);
void closeFile(int &fd);
bool exists(const QString &path);
// rename(2) and unlink(2); a failure leaves its cause in errno.
bool renameFile(const QString &from, const QString &to);
bool removeFile(const QString &path);

// The whole file into `out`.
bool readAll(int fd, QByteArray &out, QString *error);
// Exactly `size` bytes at `offset`; a short read (end of file) answers false with an empty error.
bool readAt(int fd, qint64 offset, char *data, qint64 size, QString *error);
// The failures of writeAt, syncData, syncFull and syncFolder leave their cause in errno.
bool writeAt(int fd, qint64 offset, const char *data, qint64 size, FileRole role, const QString &path, QString *error);
bool truncateTo(int fd, qint64 size, FileRole role, const QString &path, QString *error);
// fdatasync for appends, fsync where the file's size and metadata must be on disk too.
bool syncData(int fd, FileRole role, const QString &path, QString *error);
bool syncFull(int fd, FileRole role, const QString &path, QString *error);
bool syncFolder(const QString &folder, QString *error);

} // namespace zembora::boxio
