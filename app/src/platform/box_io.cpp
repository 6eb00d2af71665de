#include "platform/box_io.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace zembora::boxio {

namespace {

std::mutex g_hookMutex;
SyncObserver g_syncObserver;
WriteFault g_writeFault;

void notifySync(FileRole role, const QString &path)
{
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
    WriteFault fault;
    {
        std::lock_guard lock(g_hookMutex);
        fault = g_writeFault;
    }
    return fault ? fault(role, size) : std::nullopt;
}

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

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString reasonOf(int code)
{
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
        fd = ::open(encoded(path).constData(), flags | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && error)
        *error = path + QStringLiteral(": ") + lastError();
    return fd;
}

void closeFile(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool exists(const QString &path)
{
    struct stat st;
    return ::stat(encoded(path).constData(), &st) == 0;
}

bool readAll(int fd, QByteArray &out, QString *error)
{
    struct stat st;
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
    qint64 limit = size;
    const std::optional<WriteFailure> fault = writeFault(role, size);
    if (fault)
        limit = qBound<qint64>(0, fault->written, size);
    qint64 done = 0;
    while (done < limit) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(limit - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(error);
        done += n;
    }
    if (fault) {
        errno = fault->code;
        return fail(error);
    }
    return true;
}

bool truncateTo(int fd, qint64 size, QString *error)
{
    int rc;
    do {
        rc = ::ftruncate(fd, size);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 || fail(error);
}

bool syncData(int fd, FileRole role, const QString &path, QString *error)
{
    if (::fdatasync(fd) != 0)
        return fail(error);
    notifySync(role, path);
    return true;
}

bool syncFull(int fd, FileRole role, const QString &path, QString *error)
{
    if (::fsync(fd) != 0)
        return fail(error);
    notifySync(role, path);
    return true;
}

bool syncFolder(const QString &folder, QString *error)
{
    int fd = openFile(folder, O_RDONLY | O_DIRECTORY, error);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int code = errno;
    if (!ok && error)
        *error = lastError();
    closeFile(fd);
    errno = code;
    if (ok)
        notifySync(FileRole::Folder, folder);
    return ok;
}

} // namespace zembora::boxio
