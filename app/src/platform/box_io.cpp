/*
 * Wraps the POSIX file calls of the box store (open, pread, pwrite, ftruncate, fsync/fdatasync,
 * rename, unlink), retrying each on EINTR. Each call also goes through process-wide hooks: fault
 * functions asked before a write, cut or flush, and observers told afterwards. Every hook lives
 * under one mutex and is copied out before it is called. File events are built only while
 * g_observed says a file observer is set. An optional simulated free-space budget shortens writes
 * that grow a file and turns them into ENOSPC failures.
 */
#include "platform/box_io.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace zembora::boxio {

namespace {

// Guards every hook below and the free-space budget. g_observed is atomic so the I/O paths can
// test it without taking this lock.
std::mutex g_hookMutex;
SyncObserver g_syncObserver;
WriteFault g_writeFault;
SyncFault g_syncFault;
FileObserver g_fileObserver;
TruncateFault g_truncateFault;
SteadyClock g_steadyClock;
std::optional<qint64> g_freeSpace;
std::atomic<bool> g_observed{false}; // a file observer is set: events are worth building

void notifySync(FileRole role, const QString &path)
{
    // The hook is copied under the lock and called after the lock is released, so a hook that
    // calls one of the setters does not deadlock on this non-recursive mutex.
    SyncObserver observer;
    {
        std::lock_guard lock(g_hookMutex);
        observer = g_syncObserver;
    }
    if (observer)
        observer(role, path);
}

std::optional<WriteFailure> writeFault(FileRole role, qint64 size)
{
    // Same copy-then-call pattern; with no hook installed the answer is "no fault".
    WriteFault fault;
    {
        std::lock_guard lock(g_hookMutex);
        fault = g_writeFault;
    }
    return fault ? fault(role, size) : std::nullopt;
}

std::optional<int> syncFault(FileRole role, const QString &path)
{
    SyncFault fault;
    {
        std::lock_guard lock(g_hookMutex);
        fault = g_syncFault;
    }
    return fault ? fault(role, path) : std::nullopt;
}

std::optional<int> truncateFault(FileRole role, const QString &path)
{
    TruncateFault fault;
    {
        std::lock_guard lock(g_hookMutex);
        fault = g_truncateFault;
    }
    return fault ? fault(role, path) : std::nullopt;
}

// How many of the `size` bytes to write at `offset` fit on a disk of limited free space, which they take;
// `size` on the real disk.
qint64 bytesThatFit(int fd, qint64 offset, qint64 size)
{
    // Only growth of the file costs space, and bytes written over existing length are free. The
    // lock is held across fstat so two writes cannot spend the same space.
    std::lock_guard lock(g_hookMutex);
    if (!g_freeSpace)
        return size;
    struct stat st;
    const qint64 length = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
    // Example: length 100, free 50, a write of 100 at offset 80: fits is min(100, 100+50-80) = 70,
    // and free drops by 80+70-100 = 50, to 0.
    const qint64 fits = std::max<qint64>(0, std::min(size, length + *g_freeSpace - offset));
    *g_freeSpace -= std::max<qint64>(0, offset + fits - length);
    return fits;
}

bool observed()
{
    // The load is relaxed because it is only a hint: report() reads the observer again under the
    // lock, so a race at most builds one event that nobody receives.
    return g_observed.load(std::memory_order_relaxed);
}

void report(const FileEvent &event)
{
    FileObserver observer;
    {
        std::lock_guard lock(g_hookMutex);
        observer = g_fileObserver;
    }
    if (observer)
        observer(event);
}

void reportSync(FileEvent::Kind kind, int fd, const QString &path, bool ok)
{
    if (!observed())
        return;
    FileEvent event;
    event.kind = kind;
    event.fd = fd;
    event.path = path;
    event.ok = ok;
    report(event);
}

// Returns false so callers can write `return fail(error);`. It must run while errno still holds
// the failing call's cause.
bool fail(QString *error)
{
    if (error)
        *error = lastError();
    return false;
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

void setSyncObserver(SyncObserver observer)
{
    std::lock_guard lock(g_hookMutex);
    g_syncObserver = std::move(observer);
}

void setWriteFault(WriteFault fault)
{
    std::lock_guard lock(g_hookMutex);
    g_writeFault = std::move(fault);
}

void setSyncFault(SyncFault fault)
{
    std::lock_guard lock(g_hookMutex);
    g_syncFault = std::move(fault);
}

void setFileObserver(FileObserver observer)
{
    std::lock_guard lock(g_hookMutex);
    // The flag is computed before `observer` is moved from, and both are set under the lock.
    g_observed = bool(observer);
    g_fileObserver = std::move(observer);
}

void setTruncateFault(TruncateFault fault)
{
    std::lock_guard lock(g_hookMutex);
    g_truncateFault = std::move(fault);
}

void setSteadyClock(SteadyClock clock)
{
    std::lock_guard lock(g_hookMutex);
    g_steadyClock = std::move(clock);
}

void setFreeSpace(std::optional<qint64> bytes)
{
    std::lock_guard lock(g_hookMutex);
    g_freeSpace = bytes;
}

qint64 steadyMs()
{
    SteadyClock clock;
    {
        std::lock_guard lock(g_hookMutex);
        clock = g_steadyClock;
    }
    // An injected clock replaces steady_clock entirely.
    if (clock)
        return clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString reasonOf(int code)
{
    // ENOSPC and EDQUOT both read as a full disk; any other code falls back to its strerror text.
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("the folder is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("the folder may not be written");
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

int openFile(const QString &path, int flags, QString *error)
{
    int fd;
    do {
        // Mode 0600 matters only when O_CREAT creates the file.
        fd = ::open(encoded(path).constData(), flags | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (error) {
            // errno is saved around building the message so the caller still sees open's cause.
            const int code = errno;
            *error = path + QStringLiteral(": ") + lastError();
            errno = code;
        }
    } else if (observed()) {
        FileEvent event;
        event.kind = FileEvent::Kind::Open;
        event.fd = fd;
        event.path = path;
        // The reported flags are the caller's, without the added O_CLOEXEC.
        event.flags = flags;
        report(event);
    }
    return fd;
}

void closeFile(int &fd)
{
    // Errors from close are not reported and no event is sent. Setting -1 makes a second call a
    // no-op.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool exists(const QString &path)
{
    struct stat st;
    // Any stat failure, including a denied permission, counts as "does not exist".
    return ::stat(encoded(path).constData(), &st) == 0;
}

bool renameFile(const QString &from, const QString &to)
{
    if (::rename(encoded(from).constData(), encoded(to).constData()) != 0)
        return false;
    if (observed()) {
        FileEvent event;
        event.kind = FileEvent::Kind::Rename;
        event.path = from;
        event.target = to;
        report(event);
    }
    return true;
}

bool removeFile(const QString &path)
{
    if (::unlink(encoded(path).constData()) != 0)
        return false;
    if (observed()) {
        FileEvent event;
        event.kind = FileEvent::Kind::Remove;
        event.path = path;
        report(event);
    }
    return true;
}

bool readAll(int fd, QByteArray &out, QString *error)
{
    struct stat st;
    // The buffer is sized from fstat, then filled by pread from offset 0, whatever the
    // descriptor's position. If the file shrank meanwhile, a zero read stops the loop and truncate
    // keeps only what was read.
    if (::fstat(fd, &st) != 0)
        return fail(error);
    out.resize(qsizetype(st.st_size));
    qint64 done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + done, size_t(out.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(error);
        if (n == 0)
            break;
        done += n;
    }
    out.truncate(qsizetype(done));
    return true;
}

bool readAt(int fd, qint64 offset, char *data, qint64 size, QString *error)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(error);
        // End of file gives false with an empty error, unlike an I/O failure. keepDamaged and
        // rewriteLocked tell the two cases apart this way.
        if (n == 0) {
            if (error)
                error->clear();
            return false;
        }
        done += n;
    }
    return true;
}

bool writeAt(int fd, qint64 offset, const char *data, qint64 size, FileRole role, const QString &path, QString *error)
{
    // Example: size 100 with an injected fault of 40 bytes and EIO: 40 bytes reach the file, then
    // false with errno EIO. A fault whose written count is at least size still writes everything
    // and fails. If the free space then fits only 10, limit becomes 10 and the failure becomes
    // ENOSPC.
    qint64 limit = size;
    std::optional<WriteFailure> fault = writeFault(role, size);
    if (fault)
        limit = qBound<qint64>(0, fault->written, size);
    if (const qint64 fits = bytesThatFit(fd, offset, limit); fits < limit) {
        limit = fits;
        fault = WriteFailure(fits, ENOSPC);
    }
    qint64 done = 0;
    // Reports only the bytes that actually reached the file, including the partial write before a
    // failure.
    const auto reportWritten = [&] {
        if (done > 0 && observed()) {
            FileEvent event;
            event.kind = FileEvent::Kind::Write;
            event.fd = fd;
            event.offset = offset;
            event.bytes = QByteArray(data, qsizetype(done));
            report(event);
        }
    };
    while (done < limit) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(limit - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved because the observer may run code that changes errno.
            const int code = errno;
            reportWritten();
            errno = code;
            return fail(error);
        }
        done += n;
    }
    reportWritten();
    if (fault) {
        errno = fault->code;
        return fail(error);
    }
    return true;
}

bool truncateTo(int fd, qint64 size, FileRole role, const QString &path, QString *error)
{
    // An injected fault fails without cutting; the Truncate event's offset is the new size.
    if (const std::optional<int> code = truncateFault(role, path)) {
        errno = *code;
        return fail(error);
    }
    int rc;
    do {
        rc = ::ftruncate(fd, size);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return fail(error);
    if (observed()) {
        FileEvent event;
        event.kind = FileEvent::Kind::Truncate;
        event.fd = fd;
        event.offset = size;
        report(event);
    }
    return true;
}

namespace {

// fdatasync or fsync of `fd`, unless a fault is injected.
bool syncFile(int fd, bool full, FileRole role, const QString &path, QString *error)
{
    // The Sync event is reported whether or not the flush succeeded, and errno is kept across the
    // report. The sync observer hears only of successes.
    bool ok;
    if (const std::optional<int> code = syncFault(role, path)) {
        errno = *code;
        ok = false;
    } else {
        ok = (full ? ::fsync(fd) : ::fdatasync(fd)) == 0;
    }
    const int code = errno;
    reportSync(FileEvent::Kind::Sync, fd, path, ok);
    errno = code;
    if (!ok)
        return fail(error);
    notifySync(role, path);
    return true;
}

} // namespace

bool syncData(int fd, FileRole role, const QString &path, QString *error)
{
    return syncFile(fd, false, role, path, error);
}

bool syncFull(int fd, FileRole role, const QString &path, QString *error)
{
    return syncFile(fd, true, role, path, error);
}

bool syncFolder(const QString &folder, QString *error)
{
    // Goes through openFile, so observers also see an Open event for the folder. If the open
    // fails, `error` holds "folder: reason".
    int fd = openFile(folder, O_RDONLY | O_DIRECTORY, error);
    if (fd < 0)
        return false;
    bool ok;
    if (const std::optional<int> code = syncFault(FileRole::Folder, folder)) {
        errno = *code;
        ok = false;
    } else {
        ok = ::fsync(fd) == 0;
    }
    // The error text is taken before closeFile, which could change errno. The event has fd -1
    // because the descriptor is already closed, and errno is restored last so callers see the
    // fsync's cause.
    const int code = errno;
    if (!ok && error)
        *error = lastError();
    closeFile(fd);
    reportSync(FileEvent::Kind::SyncFolder, -1, folder, ok);
    errno = code;
    if (ok)
        notifySync(FileRole::Folder, folder);
    return ok;
}

} // namespace zembora::boxio
