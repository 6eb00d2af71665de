/*
 * Keeps preferences as the raw members of one JSON object file, read once and rewritten whole on
 * every change. Reads and writes made before the file is loaded queue as pending operations; the
 * first one starts a read on the single writer thread, and finishOpening then applies them in
 * order or hands them the read error. Each change takes a ticket and posts a snapshot of all
 * members. The writer thread writes the newest snapshot through a temporary file and a rename,
 * then reports back on the object's thread, where completeUpTo wakes every caller whose ticket is
 * covered.
 */
#include "platform/preferences_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMutexLocker>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroSignal>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zembora {

namespace {

// The process-wide instance, made by instance() and reached by the exit routine.
PreferencesStore *g_store = nullptr;

void drainAtExit()
{
    // Waits for the writer thread, so queued rewrites reach the disk before the application is
    // torn down.
    if (g_store)
        g_store->drain();
}

QString memberName(const QString &key)
{
    return QLatin1String(PreferencesStore::kPrefix) + key;
}

void warnWrongType(const QString &key, const char *expected)
{
    qWarning("Preferences: the value of \"%s\" is not %s; ignored", qPrintable(key), expected);
}

QString systemError(const char *step)
{
    // errno must still hold the failing call's code, so callers use this right after the failure.
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

// Creates the missing folders of `dir` with mode 0700; existing folders are left as they are.
QString makeFolders(const QString &dir)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(dir));
    // Visits each prefix ending before a slash, then the whole path; i starts at 1 so the root
    // alone is skipped. Example: "/a/b" checks "/a", then "/a/b".
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        const QByteArray part = path.left(i);
        struct stat st;
        // An existing path of any kind is accepted and its mode left untouched.
        if (::stat(part.constData(), &st) == 0)
            continue;
        // EEXIST covers a folder made between stat and mkdir; chmod then sets 0700 whatever the
        // umask.
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return systemError("creating the folder");
        ::chmod(part.constData(), 0700);
    }
    return {};
}

} // namespace

PreferencesStore::PreferencesStore(QObject *parent) : QObject(parent)
{
    // One thread does both the first read and every rewrite, so they never overlap and run in
    // order.
    m_writer.setMaxThreadCount(1);
}

PreferencesStore &PreferencesStore::instance()
{
    if (!g_store) {
        // Lives for the whole process; its rewrites are finished when the application goes away.
        g_store = new PreferencesStore();
        qAddPostRoutine(drainAtExit);
    }
    return *g_store;
}

QString PreferencesStore::folderName(const QString &name)
{
    QString out = name;
    // Example: "a/b:c. " becomes "a_b_c. " and then, without its trailing dot and blank, "a_b_c".
    for (QChar &c : out)
        if (QStringView(u"<>:\"/\\|?*").contains(c))
            c = QLatin1Char('_');
    // Trailing blanks and dots together: a name may not end in either.
    qsizetype end = out.size();
    while (end > 0 && QStringView(u" \t\n\v\f\r.").contains(out[end - 1]))
        --end;
    // At most 255 characters are kept.
    out.truncate(std::min<qsizetype>(end, 255));
    return out;
}

QString PreferencesStore::filePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // No writable data folder gives an empty path, which reading treats as no file and writing as
    // an error.
    if (base.isEmpty())
        return {};
    QString product = folderName(QCoreApplication::applicationName());
    // Without an application name, the executable's base name is used.
    if (product.isEmpty())
        product = folderName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    const QString company = folderName(QCoreApplication::organizationName());
    QString dir = base;
    if (!company.isEmpty())
        dir += QLatin1Char('/') + company;
    if (!product.isEmpty())
        dir += QLatin1Char('/') + product;
    return dir + QLatin1Char('/') + QLatin1String(kFileName);
}

// ---- reading ----

PreferencesStore::ReadResult PreferencesStore::readFile(const QString &path)
{
    ReadResult result;
    // An empty path, a missing file and a blank file all read as an empty store without error.
    if (path.isEmpty())
        return result;
    QFile file(path);
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("The preferences file cannot be read: %1").arg(file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("The preferences file cannot be read: %1").arg(file.errorString());
        return result;
    }
    if (bytes.trimmed().isEmpty())
        return result;
    if (!rawjson::isStrictUtf8(bytes)) {
        result.error = QStringLiteral("The preferences file is not valid UTF-8");
        return result;
    }
    QString parseError;
    const std::optional<QJsonValue> value = rawjson::parse(bytes, &parseError);
    if (!value) {
        result.error = QStringLiteral("The preferences file is not valid JSON: %1").arg(parseError);
        return result;
    }
    // A valid JSON value that is not an object loads as an empty store, without error.
    if (value->isObject())
        result.members = rawjson::objectMembers(bytes).value_or(QList<rawjson::Member>());
    return result;
}

void PreferencesStore::startOpening()
{
    m_opening = true;
    m_path = filePath();
    auto *watcher = new QFutureWatcher<ReadResult>(this);
    // The watcher deletes itself later; finishOpening runs on this object's thread.
    connect(watcher, &QFutureWatcher<ReadResult>::finished, this, [this, watcher] {
        watcher->deleteLater();
        finishOpening(watcher->result());
    });
    // The read goes to the writer pool, so it queues behind any rewrite in progress.
    watcher->setFuture(QtConcurrent::run(&m_writer, &PreferencesStore::readFile, m_path));
}

void PreferencesStore::loadNow()
{
    // While the asynchronous read runs, this returns without loading, and boolNow still answers
    // none.
    if (m_loaded || m_opening)
        return;
    m_path = filePath();
    // Reads on the calling thread and blocks it for the whole read.
    finishOpening(readFile(m_path));
}

void PreferencesStore::finishOpening(const ReadResult &result)
{
    m_opening = false;
    // The queue is taken out first, so operations added while these are handled form a new queue.
    const QList<std::shared_ptr<PendingOp>> waiting = std::exchange(m_waiting, {});
    // On a read error nothing is loaded, so the next operation tries the file again.
    if (result.error.isEmpty()) {
        m_loaded = true;
        m_members = result.members;
    }
    // Applied in arrival order, before any waiter runs on.
    for (const auto &op : waiting) {
        if (result.error.isEmpty())
            op->apply();
        else
            op->error = result.error;
    }
    // Latches open only after every operation has applied, so no waiter sees a partial set of
    // changes.
    for (const auto &op : waiting)
        if (op->settled)
            op->settled->open();
}

QCoro::Task<void> PreferencesStore::withValues(std::function<void()> apply)
{
    // Once loaded, the change runs at once and the task ends without waiting.
    if (m_loaded) {
        apply();
        co_return;
    }
    // op keeps a raw pointer to this latch; it stays valid because this frame waits until
    // finishOpening opens it.
    Latch settled;
    auto op = std::make_shared<PendingOp>();
    op->apply = std::move(apply);
    op->settled = &settled;
    m_waiting.append(op);
    if (!m_opening)
        startOpening();
    co_await settled.wait();
    // A read error reaches each queued caller as a PreferencesError exception.
    if (!op->error.isEmpty())
        throw PreferencesError(op->error.toStdString());
}

std::optional<bool> PreferencesStore::boolNow(const QString &key) const
{
    // Answers only from loaded members and never starts a read.
    if (!m_loaded)
        return std::nullopt;
    const QString name = memberName(key);
    for (const rawjson::Member &m : m_members) {
        if (m.name == name) {
            // Only the exact literals true and false count; any other value answers none, without
            // a warning.
            if (m.value == "true" || m.value == "false")
                return m.value == "true";
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> PreferencesStore::readRaw(QString key)
{
    // Shared, so the value found by the deferred read survives until this coroutine resumes; it
    // stays none when the key is absent.
    auto raw = std::make_shared<std::optional<QByteArray>>();
    const QString name = memberName(key);
    // A named function, never a capturing lambda written inside the co_await expression: GCC 12
    // destroys such a temporary twice.
    std::function<void()> read = [this, raw, name] {
        for (const rawjson::Member &m : std::as_const(m_members)) {
            if (m.name == name) {
                *raw = m.value;
                return;
            }
        }
    };
    co_await withValues(std::move(read));
    co_return *raw;
}

QCoro::Task<std::optional<QString>> PreferencesStore::getString(QString key)
{
    const std::optional<QByteArray> raw = co_await readRaw(key);
    if (!raw)
        co_return std::nullopt;
    const std::optional<QJsonValue> value = rawjson::parse(*raw);
    if (!value || !value->isString()) {
        warnWrongType(key, "a text");
        co_return std::nullopt;
    }
    co_return value->toString();
}

QCoro::Task<std::optional<qint64>> PreferencesStore::getInt(QString key)
{
    const std::optional<QByteArray> raw = co_await readRaw(key);
    if (!raw)
        co_return std::nullopt;
    bool ok = false;
    // Only an integer literal is converted; one beyond the range of qint64 fails toLongLong and is
    // reported as the wrong type.
    const qint64 v = rawjson::isIntegerLiteral(*raw) ? raw->toLongLong(&ok) : 0;
    if (!ok) {
        warnWrongType(key, "an integer");
        co_return std::nullopt;
    }
    co_return v;
}

QCoro::Task<std::optional<bool>> PreferencesStore::getBool(QString key)
{
    const std::optional<QByteArray> raw = co_await readRaw(key);
    if (!raw)
        co_return std::nullopt;
    if (*raw == "true")
        co_return true;
    if (*raw == "false")
        co_return false;
    warnWrongType(key, "true or false");
    co_return std::nullopt;
}

// ---- writing ----

QCoro::Task<void> PreferencesStore::setString(QString key, QString value)
{
    // Stored as a quoted JSON string.
    return store(std::move(key), rawjson::quote(value));
}

QCoro::Task<void> PreferencesStore::setInt(QString key, qint64 value)
{
    return store(std::move(key), QByteArray::number(value));
}

QCoro::Task<void> PreferencesStore::setBool(QString key, bool value)
{
    return store(std::move(key), value ? QByteArray("true") : QByteArray("false"));
}

QCoro::Task<void> PreferencesStore::remove(QString key)
{
    return store(std::move(key), std::nullopt);
}

void PreferencesStore::applyChange(const QString &key, const std::optional<QByteArray> &raw)
{
    // The first member with this name is replaced in place, keeping file order, or removed when
    // raw is none; a new key goes at the end, and removing an absent key changes nothing but still
    // schedules a rewrite.
    const QString name = memberName(key);
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (m_members[i].name != name)
            continue;
        if (raw)
            m_members[i].value = *raw;
        else
            m_members.removeAt(i);
        return;
    }
    if (raw)
        m_members.append({name, *raw});
}

QCoro::Task<void> PreferencesStore::store(QString key, std::optional<QByteArray> raw)
{
    // Filled in when the change applies, perhaps after a deferred read, and read only after
    // withValues returns.
    auto ticket = std::make_shared<quint64>(0);
    std::function<void()> change = [this, ticket, key, raw] {
        applyChange(key, raw);
        *ticket = scheduleRewrite();
    };
    // The store may be destroyed while waiting; the wait for the rewrite is then skipped.
    QPointer<PreferencesStore> self(this);
    co_await withValues(std::move(change));
    if (self)
        co_await self->waitRewritten(*ticket);
}

QCoro::Task<void> PreferencesStore::waitRewritten(quint64 ticket)
{
    // A ticket already covered by a finished rewrite returns at once.
    if (m_completedTicket >= ticket)
        co_return;
    Latch done;
    m_rewriteWaiters.append({ticket, &done});
    co_await done.wait();
}

void PreferencesStore::completeUpTo(quint64 ticket)
{
    // An older ticket never moves the completed mark back.
    if (ticket <= m_completedTicket)
        return;
    m_completedTicket = ticket;
    QList<QPointer<Latch>> ready;
    // Walks backwards so removeAt leaves the unvisited indexes valid; prepend restores arrival
    // order.
    for (qsizetype i = m_rewriteWaiters.size() - 1; i >= 0; --i) {
        if (m_rewriteWaiters[i].ticket <= ticket) {
            ready.prepend(m_rewriteWaiters[i].done);
            m_rewriteWaiters.removeAt(i);
        }
    }
    // Latches open only after the list is rebuilt; a waiter whose frame is gone is skipped through
    // QPointer.
    for (const QPointer<Latch> &latch : ready)
        if (latch)
            latch->open();
}

QCoro::Task<void> PreferencesStore::flush()
{
    // Waits for the rewrite of the newest change so far, returning at once when every change is
    // written.
    return waitRewritten(m_lastTicket);
}

quint64 PreferencesStore::scheduleRewrite()
{
    // Tickets rise by one per change; a newer snapshot replaces an unwritten older one, and
    // finishing it covers both.
    const quint64 ticket = ++m_lastTicket;
    bool start = false;
    {
        QMutexLocker lock(&m_mutex);
        // The bytes are built here under the lock, so the writer thread never reads m_members.
        m_pending = Snapshot{m_path, rawjson::writeObject(m_members), ticket};
        // The busy flag, set and cleared under the mutex, keeps at most one writer loop queued.
        if (!m_writerBusy)
            start = m_writerBusy = true;
    }
    if (start)
        m_writer.start([this] { runRewrites(); });
    return ticket;
}

// Writer thread: takes the newest snapshot until none is left, so rewrites that queued up behind a
// running one become one.
void PreferencesStore::runRewrites()
{
    for (;;) {
        Snapshot snapshot;
        {
            QMutexLocker lock(&m_mutex);
            if (!m_pending) {
                m_writerBusy = false;
                return;
            }
            snapshot = std::move(*m_pending);
            m_pending.reset();
        }
        const QString error = writeFile(snapshot.path, snapshot.bytes);
        // Queued back to this object's thread, where the ticket waiters live.
        QMetaObject::invokeMethod(
            this, [this, ticket = snapshot.ticket, error] { onRewritten(ticket, error); }, Qt::QueuedConnection);
    }
}

void PreferencesStore::onRewritten(quint64 ticket, const QString &error)
{
    // A failed write is only logged and still completes the ticket, so waiting callers return
    // without an error.
    if (!error.isEmpty())
        qWarning("Preferences could not be saved to %s: %s", qPrintable(m_path), qPrintable(error));
    completeUpTo(ticket);
}

QString PreferencesStore::writeFile(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return QStringLiteral("the data folder cannot be determined");
    const QString dir = QFileInfo(path).absolutePath();
    if (QString error = makeFolders(dir); !error.isEmpty())
        return error;

    // The temporary file is 0600 from its creation on, before anything is written to it.
    QByteArray tmp = QFile::encodeName(dir + QStringLiteral("/.") + QLatin1String(kFileName)) + ".XXXXXX";
    // mkostemp fills in the XXXXXX and creates the file exclusively; the temporary file sits in
    // the target folder so the rename stays within one file system.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return systemError("creating the temporary file");
    // Closes and removes the temporary file on a failed step, leaving the old file in place.
    auto fail = [&](const char *step) {
        const QString error = systemError(step);
        ::close(fd);
        ::unlink(tmp.constData());
        return error;
    };
    if (::fchmod(fd, 0600) != 0)
        return fail("setting the file mode");
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // An interrupted write is retried; a write of zero bytes counts as a failure, so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("writing");
        done += n;
    }
    // The data is synced before the rename, so the file then holds either the old or the complete
    // new contents.
    if (::fsync(fd) != 0)
        return fail("flushing");
    if (::close(fd) != 0) {
        const QString error = systemError("closing");
        ::unlink(tmp.constData());
        return error;
    }
    if (::rename(tmp.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString error = systemError("replacing the file");
        ::unlink(tmp.constData());
        return error;
    }
    // Syncing the folder makes the rename itself durable; a failure here is ignored, since the
    // file is already in place.
    const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

void PreferencesStore::drain()
{
    // Blocks until the read and every queued rewrite have finished.
    m_writer.waitForDone();
}

void PreferencesStore::reloadForTesting()
{
    drain();
    // Completing every ticket releases all rewrite waiters before the state is dropped; the next
    // access reads the file again.
    completeUpTo(m_lastTicket);
    m_loaded = false;
    m_members.clear();
}

} // namespace zembora
