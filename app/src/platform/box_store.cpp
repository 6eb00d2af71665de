#include "platform/box_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <pthread.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/box_frame.h"
#include "platform/box_io.h"
#include "platform/done_task.h"

namespace zembora {

namespace {

constexpr qint64 kCompactionBuffer = 64000;
constexpr int kCompactionMinimum = 60;
constexpr double kCompactionRatio = 0.15;
// A failed rewrite of an earlier run's file is tried again at most this often; the writes meanwhile are
// refused with its error.
constexpr qint64 kRewriteRetryMs = 1000;

} // namespace

// One write (or compaction) of a box on its way to the disk. `previous` is what the write replaced in
// memory, so that a failed write can be undone.
struct BoxPendingWrite {
    BoxKey key;
    bool hasKey = false;
    std::optional<BoxValue> previous;
    bool done = false;
    QString error;
    std::coroutine_handle<> waiter;
};

// The one thread that takes the file work of every box of a store, first come first served.
class BoxWriter {
public:
    BoxWriter()
        : m_thread([this] { run(); })
    {
    }

    ~BoxWriter() { stop(); }

    bool post(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return false;
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
        return true;
    }

    // Runs what is queued, then ends the thread.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    bool stopping() const
    {
        std::lock_guard lock(m_mutex);
        return m_stopping;
    }

private:
    void run()
    {
        pthread_setname_np(pthread_self(), "box-writer");
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread; // last: starts once the members above exist
};

namespace {

// Holds a plain pointer: the awaiting coroutine owns the write, and a temporary awaiter that owns something
// would meet g++ 12's double destruction of temporaries in co_await expressions.
struct WriteAwaiter {
    BoxPendingWrite *write;
    bool await_ready() const noexcept { return write->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { write->waiter = handle; }
    void await_resume() const noexcept {}
};

QCoro::Task<void> awaitWrite(std::shared_ptr<BoxPendingWrite> write)
{
    WriteAwaiter awaiter{write.get()};
    co_await awaiter;
    if (!write->error.isEmpty())
        throw BoxError(write->error);
}

QCoro::Task<void> failedTask(QString message)
{
    throw BoxError(message);
    co_return;
}

QString joinPath(const QString &folder, const QString &file)
{
    return folder + QLatin1Char('/') + file;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Box

Box::Box(BoxStore *store, const QString &name, const QString &folder)
    : m_store(store),
      m_name(name),
      m_folder(folder),
      m_dataPath(joinPath(folder, name + QStringLiteral(".box"))),
      m_compactionPath(joinPath(folder, name + QStringLiteral(".boxc"))),
      m_lockPath(joinPath(folder, name + QStringLiteral(".lock")))
{
}

Box::~Box()
{
    std::lock_guard lock(m_fileMutex);
    boxio::closeFile(m_fd);
    // Closing the lock file releases the lock; the file itself stays (the lock, not the file, guards).
    boxio::closeFile(m_lockFd);
}

void Box::open()
{
    QString error;
    if (!QDir().mkpath(m_folder))
        throw BoxError(QStringLiteral("Could not create the folder %1").arg(m_folder));

    // The lock comes first: nothing of the box is touched while another holder may be using it.
    m_lockFd = boxio::openFile(m_lockPath, O_RDWR | O_CREAT, &error);
    if (m_lockFd < 0)
        throw BoxError(QStringLiteral("Could not open the lock file of box \"%1\": %2").arg(m_name, error));
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        error = boxio::lastError();
        boxio::closeFile(m_lockFd);
        if (code == EWOULDBLOCK)
            throw BoxLockedError(QStringLiteral("Box \"%1\" is locked by another running copy").arg(m_name));
        throw BoxError(QStringLiteral("Could not lock box \"%1\": %2").arg(m_name, error));
    }

    // A data file wins over a compaction file (which is then an unfinished copy); a lone compaction file
    // was finished and becomes the data file.
    if (boxio::exists(m_dataPath)) {
        if (boxio::exists(m_compactionPath) && !boxio::removeFile(m_compactionPath))
            throw BoxError(QStringLiteral("Could not remove %1: %2").arg(m_compactionPath, boxio::lastError()));
    } else if (boxio::exists(m_compactionPath)) {
        if (!boxio::renameFile(m_compactionPath, m_dataPath))
            throw BoxError(QStringLiteral("Could not restore %1: %2").arg(m_compactionPath, boxio::lastError()));
        qInfo().noquote() << QStringLiteral("Restoring compacted file.");
        if (!boxio::syncFolder(m_folder, &error)) {
            // A later flush of the folder need not write the rename this one failed to: on disk the box may
            // still be the compaction file, which the next compaction would replace. The file gets its name
            // back, so that the next opening renames and flushes it afresh.
            boxio::renameFile(m_dataPath, m_compactionPath);
            throw BoxError(QStringLiteral("Could not flush %1: %2").arg(m_folder, error));
        }
    }

    const bool created = !boxio::exists(m_dataPath);
    // A file from an earlier run may not be named durably (a folder flush there failed after its rename),
    // nor be wholly on disk (a flush there failed and the frames it dropped were never cut): before the first
    // append of this run its bytes are written over themselves and flushed, and its name renamed and flushed.
    m_rewriteNeeded = !created;
    m_fd = boxio::openFile(m_dataPath, O_RDWR | O_CREAT, &error);
    if (m_fd < 0)
        throw BoxError(QStringLiteral("Could not open box \"%1\": %2").arg(m_name, error));
    if (created && !boxio::syncFolder(m_folder, &error)) {
        // A later flush of the folder need not write the entry this one failed to: the new file goes, so
        // that the next opening creates and flushes it afresh instead of writing into a file the folder may
        // not name.
        boxio::closeFile(m_fd);
        boxio::removeFile(m_dataPath);
        throw BoxError(QStringLiteral("Could not flush %1: %2").arg(m_folder, error));
    }

    QByteArray bytes;
    if (!boxio::readAll(m_fd, bytes, &error))
        throw BoxError(QStringLiteral("Could not read box \"%1\": %2").arg(m_name, error));

    const char *data = bytes.constData();
    const qint64 size = bytes.size();
    qint64 offset = 0;
    std::vector<BoxFrameRef> damaged;
    boxformat::TextCache texts;
    m_index.reserve(qsizetype(std::min<qint64>(size / 256, 1 << 20)));
    while (offset < size) {
        boxformat::FrameRead frame = boxformat::readFrame(data, size, offset, &texts);
        if (frame.status == boxformat::FrameStatus::Stop)
            break;
        m_openDigest = boxformat::foldChecksum(m_openDigest, frame.checksum);
        if (frame.status == boxformat::FrameStatus::Damaged) {
            damaged.push_back({offset, frame.length});
        } else if (frame.value) {
            auto it = m_index.find(frame.key);
            if (it != m_index.end()) {
                ++m_superseded;
                *it = {offset, frame.length};
                m_entries[frame.key] = std::move(*frame.value);
            } else {
                m_index.insert(frame.key, {offset, frame.length});
                m_entries.emplace(std::move(frame.key), std::move(*frame.value));
            }
        } else if (m_index.remove(frame.key)) {
            ++m_superseded;
            m_entries.erase(frame.key);
        }
        offset += frame.length;
    }

    m_end = offset;
    if (offset < size || !damaged.empty()) {
        qInfo().noquote() << QStringLiteral("Recovering corrupted box.");
        // Every damaged byte is kept in a flushed side file before the data file loses it. When that fails
        // (a full disk) the box still opens with every frame before the damage and the bytes stay where
        // they are; each write tries again first.
        m_unkept = std::move(damaged);
        m_damageInside = !m_unkept.empty();
        if (offset < size)
            m_unkept.push_back({offset, size - offset});
        if (keepDamage().isEmpty() && m_tailDirty) {
            if (boxio::truncateTo(m_fd, m_end, boxio::FileRole::Data, m_dataPath, &error)
                && boxio::syncData(m_fd, boxio::FileRole::Data, m_dataPath, &error))
                m_tailDirty = false;
            else
                qWarning().noquote() << QStringLiteral("Could not cut the damaged tail of box \"%1\" yet: %2").arg(m_name, error);
        }
    }
}

QString Box::keepDamage()
{
    while (!m_unkept.empty()) {
        const BoxFrameRef part = m_unkept.front();
        QString sideFile;
        int code = 0;
        if (!keepDamaged(part, &sideFile, &code)) {
            qWarning().noquote() << QStringLiteral("Could not keep the damaged part of box \"%1\" in %2: %3. The box "
                                                   "takes no writes until that part is kept.")
                                        .arg(m_name, sideFile, QString::fromLocal8Bit(std::strerror(code)));
            return QStringLiteral("its damaged part could not be kept aside because %1").arg(boxio::reasonOf(code));
        }
        m_unkept.erase(m_unkept.begin());
        if (part.offset >= m_end)
            m_tailDirty = true; // kept: it goes before the next append
    }
    return QString();
}

bool Box::keepDamaged(const BoxFrameRef &part, QString *sideFile, int *code)
{
    const QString base = m_dataPath + QStringLiteral(".damaged-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    int fd = -1;
    for (int n = 0; fd < 0; ++n) {
        *sideFile = n == 0 ? base : base + QLatin1Char('-') + QString::number(n);
        fd = boxio::openFile(*sideFile, O_WRONLY | O_CREAT | O_EXCL, nullptr);
        if (fd < 0 && errno != EEXIST) {
            *code = errno;
            return false;
        }
    }
    // Copied through a bounded buffer: a damaged tail may be most of a large file.
    QString error;
    QByteArray buffer;
    bool ok = true;
    for (qint64 done = 0; ok && done < part.length; done += buffer.size()) {
        buffer.resize(qsizetype(std::min(part.length - done, kCompactionBuffer)));
        if (!boxio::readAt(m_fd, part.offset + done, buffer.data(), buffer.size(), &error)) {
            if (error.isEmpty())
                errno = EIO; // the file is shorter than when it was opened
            ok = false;
        } else {
            ok = boxio::writeAt(fd, done, buffer.constData(), buffer.size(), boxio::FileRole::Side, *sideFile, &error);
        }
    }
    ok = ok && boxio::syncFull(fd, boxio::FileRole::Side, *sideFile, &error);
    if (!ok)
        *code = errno;
    boxio::closeFile(fd);
    if (ok && !boxio::syncFolder(m_folder, &error)) {
        ok = false;
        *code = errno;
    }
    if (!ok) {
        // The next attempt makes a new side file, flushed and with its folder flushed after this failure.
        boxio::removeFile(*sideFile);
        return false;
    }
    qWarning().noquote() << QStringLiteral("Kept %1 damaged bytes of box \"%2\" in %3").arg(part.length).arg(m_name, *sideFile);
    return true;
}

QCoro::Task<void> Box::put(BoxKey key, BoxValue value)
{
    if (m_store->isShutDown())
        return failedTask(QStringLiteral("The box store is closed"));
    auto write = std::make_shared<BoxPendingWrite>();
    write->key = key;
    write->hasKey = true;
    bool postWriter = false;
    try {
        postWriter = stageFrame(write, &value);
    } catch (const BoxError &e) {
        return failedTask(e.message());
    }

    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        write->previous = std::move(it->second);
        it->second = std::move(value);
    } else {
        m_entries.emplace(std::move(key), std::move(value));
    }
    m_pending[write->key].push_back(write);
    return awaitStaged(std::move(write), postWriter);
}

QCoro::Task<void> Box::remove(BoxKey key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return doneTask();
    if (m_store->isShutDown())
        return failedTask(QStringLiteral("The box store is closed"));
    auto write = std::make_shared<BoxPendingWrite>();
    write->key = key;
    write->hasKey = true;
    bool postWriter = false;
    try {
        postWriter = stageFrame(write, nullptr);
    } catch (const BoxError &e) {
        return failedTask(e.message());
    }

    write->previous = std::move(it->second);
    m_entries.erase(it);
    m_pending[key].push_back(write);
    return awaitStaged(std::move(write), postWriter);
}

bool Box::stageFrame(const std::shared_ptr<BoxPendingWrite> &write, const BoxValue *value)
{
    std::lock_guard lock(m_stageMutex);
    const qsizetype start = m_staged.size();
    boxformat::appendFrame(m_staged, write->key, value);
    m_stagedWrites.push_back({write, m_staged.size() - start, value == nullptr});
    return !std::exchange(m_writePosted, true);
}

QCoro::Task<void> Box::awaitStaged(std::shared_ptr<BoxPendingWrite> write, bool postWriter)
{
    if (postWriter && !m_store->post([this] { writeStaged(); })) {
        // The writer has stopped: nothing will take the stage.
        std::vector<BoxStagedWrite> writes;
        {
            std::lock_guard lock(m_stageMutex);
            writes.swap(m_stagedWrites);
            m_staged.resize(0);
            m_writePosted = false;
        }
        for (const BoxStagedWrite &w : writes)
            finish(w.write, QStringLiteral("The box store is closed"));
    }
    return awaitWrite(std::move(write));
}

void Box::writeStaged()
{
    {
        std::lock_guard lock(m_stageMutex);
        m_batch.swap(m_staged);
        m_batchWrites.swap(m_stagedWrites);
        m_writePosted = false;
    }
    // A failure is charged to the first frame of what was tried, and the rest go again: each write
    // succeeds or fails as it would have on its own, one after the other.
    std::vector<std::pair<std::shared_ptr<BoxPendingWrite>, QString>> results;
    results.reserve(m_batchWrites.size());
    {
        std::lock_guard lock(m_fileMutex);
        const char *data = m_batch.constData();
        for (size_t first = 0; first < m_batchWrites.size();) {
            const QString error = appendFrames(data, m_batchWrites.data() + first, m_batchWrites.size() - first);
            if (error.isEmpty()) {
                for (; first < m_batchWrites.size(); ++first)
                    results.emplace_back(std::move(m_batchWrites[first].write), QString());
            } else {
                data += m_batchWrites[first].length;
                results.emplace_back(std::move(m_batchWrites[first].write), error);
                ++first;
            }
        }
    }
    // The buffers are kept for the next batch, unless an unusually large one grew them.
    constexpr qsizetype kKeptBuffer = 1 << 20;
    if (m_batch.capacity() > kKeptBuffer)
        m_batch = QByteArray();
    m_batch.resize(0);
    m_batchWrites.clear();
    QMetaObject::invokeMethod(
        this,
        [this, results = std::move(results)] {
            for (const auto &[write, error] : results)
                finish(write, error);
        },
        Qt::QueuedConnection);
}

void Box::finish(const std::shared_ptr<BoxPendingWrite> &write, const QString &error)
{
    if (write->hasKey) {
        auto it = m_pending.find(write->key);
        Q_ASSERT(it != m_pending.end() && it->second.front() == write);
        auto &queue = it->second;
        queue.erase(queue.begin());
        if (!error.isEmpty()) {
            // A later write of the same key is still on its way: it now replaces what this one replaced.
            if (!queue.empty())
                queue.front()->previous = write->previous;
            else if (write->previous)
                m_entries[write->key] = *write->previous;
            else
                m_entries.erase(write->key);
        }
        if (queue.empty())
            m_pending.erase(it);
        write->previous.reset();
    }
    write->error = error;
    write->done = true;
    if (auto waiter = std::exchange(write->waiter, {}))
        waiter.resume();
}

std::optional<BoxValue> Box::get(const BoxKey &key) const
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

bool Box::containsKey(const BoxKey &key) const
{
    return m_entries.count(key) != 0;
}

QList<BoxKey> Box::keys() const
{
    QList<BoxKey> out;
    out.reserve(qsizetype(m_entries.size()));
    for (const auto &e : m_entries)
        out.append(e.first);
    return out;
}

QList<BoxValue> Box::values() const
{
    QList<BoxValue> out;
    out.reserve(qsizetype(m_entries.size()));
    for (const auto &e : m_entries)
        out.append(e.second);
    return out;
}

qint64 Box::fileLength() const
{
    std::lock_guard lock(m_fileMutex);
    return m_end;
}

int Box::supersededCount() const
{
    std::lock_guard lock(m_fileMutex);
    return m_superseded;
}

std::optional<BoxFrameRef> Box::frameOf(const BoxKey &key) const
{
    std::lock_guard lock(m_fileMutex);
    auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        return std::nullopt;
    return *it;
}

bool Box::compactionBlocked() const
{
    std::lock_guard lock(m_fileMutex);
    return m_compactionMarked;
}

QCoro::Task<void> Box::compact()
{
    auto write = std::make_shared<BoxPendingWrite>();
    const bool posted = m_store->post([this, write] {
        QString error;
        {
            std::lock_guard lock(m_fileMutex);
            error = compactLocked();
        }
        QMetaObject::invokeMethod(this, [this, write, error] { finish(write, error); }, Qt::QueuedConnection);
    });
    if (!posted)
        finish(write, QStringLiteral("The box store is closed"));
    return awaitWrite(std::move(write));
}

QString Box::appendFrames(const char *data, const BoxStagedWrite *writes, size_t count)
{
    QString error;
    const auto failed = [&](const QString &what) {
        return QStringLiteral("Could not write box \"%1\": %2").arg(m_name, what);
    };
    if (m_fd < 0)
        return failed(QStringLiteral("the box is closed"));
    // Nothing is appended behind damaged bytes that no side file holds yet.
    if (const QString refusal = keepDamage(); !refusal.isEmpty())
        return failed(refusal);
    // A folder flush that failed after the data file's last rename may have dropped the rename, and a later
    // flush that succeeds need not write it: the folder could still name the file before it. Nothing is
    // appended to the file until it has been renamed again and that rename flushed; a file of an earlier
    // run is rewritten in place first.
    if (m_rewriteNeeded) {
        if (const QString rewriteError = rewriteInPlaceLocked(); !rewriteError.isEmpty())
            return failed(rewriteError);
    }
    if (m_renameUnflushed) {
        if (const QString renameError = renameAgainLocked(); !renameError.isEmpty())
            return failed(renameError);
    }
    if (m_tailDirty) {
        if (!boxio::truncateTo(m_fd, m_end, boxio::FileRole::Data, m_dataPath, &error)
            || !boxio::syncData(m_fd, boxio::FileRole::Data, m_dataPath, &error))
            return failed(error);
        m_tailDirty = false;
    }

    qint64 size = 0;
    for (size_t i = 0; i < count; ++i)
        size += writes[i].length;
    if (!boxio::writeAt(m_fd, m_end, data, size, boxio::FileRole::Data, m_dataPath, &error)
        || !boxio::syncData(m_fd, boxio::FileRole::Data, m_dataPath, &error)) {
        // Cut off whatever part of the frames reached the file; if that fails too, retry before the next write.
        QString ignored;
        if (!boxio::truncateTo(m_fd, m_end, boxio::FileRole::Data, m_dataPath, &ignored)
            || !boxio::syncData(m_fd, boxio::FileRole::Data, m_dataPath, &ignored))
            m_tailDirty = true;
        return failed(error);
    }

    for (size_t i = 0; i < count; ++i) {
        const BoxStagedWrite &w = writes[i];
        const BoxFrameRef ref{m_end, w.length};
        m_end += w.length;
        auto it = m_index.find(w.write->key);
        if (w.removes) {
            if (it != m_index.end()) {
                m_index.erase(it);
                ++m_superseded;
            }
        } else if (it != m_index.end()) {
            *it = ref;
            ++m_superseded;
        } else {
            m_index.insert(w.write->key, ref);
        }
    }

    // The frames are on disk: a failed compaction only leaves more dead frames behind. Damaged frames that
    // lie between good ones go with the first compaction after they were kept.
    if (shouldCompact() || m_damageInside) {
        const QString compactionError = compactLocked();
        if (!compactionError.isEmpty())
            qWarning().noquote() << QStringLiteral("Compaction of box \"%1\" failed: %2").arg(m_name, compactionError);
    }
    return QString();
}

bool Box::shouldCompact() const
{
    if (m_compactionMarked || m_superseded <= kCompactionMinimum)
        return false;
    return m_index.isEmpty() || double(m_superseded) / double(m_index.size()) > kCompactionRatio;
}

QString Box::compactLocked()
{
    if (m_compactionMarked)
        return QString();
    // A copy would take the changed bytes for the frames read at opening.
    if (m_changedSinceOpen)
        return QStringLiteral("Could not compact box: %1").arg(m_rewriteRefusal);
    if (const QString refusal = keepDamage(); !refusal.isEmpty())
        return QStringLiteral("Could not compact box: %1").arg(refusal);
    m_compactionMarked = true;
    bool renamed = false;
    const QString error = rewriteLocked(&renamed);
    // Once the copy is the data file the compaction is done; a folder flush that failed after its rename is
    // made good before the next append.
    if (renamed)
        m_compactionMarked = false;
    return error;
}

QString Box::rewriteLocked(bool *renamed)
{
    struct Live {
        BoxFrameRef ref;
        BoxKey key;
    };
    std::vector<Live> live;
    live.reserve(size_t(m_index.size()));
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        live.push_back({it.value(), it.key()});
    std::sort(live.begin(), live.end(), [](const Live &a, const Live &b) { return a.ref.offset < b.ref.offset; });

    QString error;
    // The data file goes back to its name before its compaction file is made anew.
    if (m_renamedAway) {
        if (!boxio::renameFile(m_compactionPath, m_dataPath))
            return QStringLiteral("Could not compact box: %1").arg(boxio::lastError());
        m_renamedAway = false;
    }
    int fd = boxio::openFile(m_compactionPath, O_RDWR | O_CREAT | O_TRUNC, &error);
    if (fd < 0)
        return QStringLiteral("Could not compact box: %1").arg(error);

    const auto abandon = [&](const QString &message) {
        boxio::closeFile(fd);
        boxio::removeFile(m_compactionPath);
        return message;
    };

    // Copy the live frames unchanged, in file order, through one buffer written out whenever it is full.
    // Frames that lie back to back are read together.
    QByteArray buffer;
    buffer.reserve(kCompactionBuffer);
    qint64 written = 0;
    const auto flush = [&] {
        if (!boxio::writeAt(fd, written, buffer.constData(), buffer.size(), boxio::FileRole::Compaction, m_compactionPath, &error))
            return false;
        written += buffer.size();
        buffer.resize(0);
        return true;
    };
    const auto copy = [&](qint64 start, qint64 length) {
        while (length > 0) {
            if (buffer.size() >= kCompactionBuffer && !flush())
                return QStringLiteral("Could not compact box: %1").arg(error);
            const qint64 n = std::min(length, kCompactionBuffer - buffer.size());
            const qsizetype at = buffer.size();
            buffer.resize(at + n);
            if (!boxio::readAt(m_fd, start, buffer.data() + at, n, &error)) {
                return error.isEmpty() ? QStringLiteral("Could not compact box: Unexpected EOF.")
                                       : QStringLiteral("Could not compact box: %1").arg(error);
            }
            start += n;
            length -= n;
        }
        return QString();
    };
    qint64 runStart = 0;
    qint64 runLength = 0;
    for (const Live &frame : live) {
        if (runLength > 0 && frame.ref.offset == runStart + runLength) {
            runLength += frame.ref.length;
            continue;
        }
        if (const QString failure = copy(runStart, runLength); !failure.isEmpty())
            return abandon(failure);
        runStart = frame.ref.offset;
        runLength = frame.ref.length;
    }
    if (const QString failure = copy(runStart, runLength); !failure.isEmpty())
        return abandon(failure);
    if (!buffer.isEmpty() && !flush())
        return abandon(QStringLiteral("Could not compact box: %1").arg(error));
    if (!boxio::syncFull(fd, boxio::FileRole::Compaction, m_compactionPath, &error))
        return abandon(QStringLiteral("Could not compact box: %1").arg(error));
    if (!boxio::renameFile(m_compactionPath, m_dataPath))
        return abandon(QStringLiteral("Could not compact box: %1").arg(boxio::lastError()));

    // The copy is the data file now, and `fd` its handle.
    boxio::closeFile(m_fd);
    m_fd = fd;
    if (renamed)
        *renamed = true;
    qint64 offset = 0;
    for (const Live &frame : live) {
        m_index[frame.key] = {offset, frame.ref.length};
        offset += frame.ref.length;
    }
    m_end = offset;
    m_tailDirty = false;
    m_damageInside = false;
    m_superseded = 0;
    m_rewriteNeeded = false; // the copy holds every live frame, flushed
    m_renameUnflushed = !boxio::syncFolder(m_folder, &error);
    if (m_renameUnflushed)
        return QStringLiteral("Could not compact box: could not flush the folder %1: %2").arg(m_folder, error);
    return QString();
}

QString Box::rewriteInPlaceLocked()
{
    if (m_changedSinceOpen)
        return m_rewriteRefusal;
    if (m_rewriteFailedAt && boxio::steadyMs() - *m_rewriteFailedAt < kRewriteRetryMs)
        return m_rewriteRefusal;
    // The bytes this run read, written over themselves through a bounded buffer: frames of an earlier run
    // whose flush failed are in the page cache only, and only a new write makes the next flush take them.
    // Overwriting needs no free space, unlike a copy. Hours may have passed since the opening, and the page
    // cache may have dropped such frames meanwhile: what is read now must be the frames read then, or the
    // flush would make other bytes durable and the appends after it stand behind them.
    QString error;
    QByteArray buffer;
    boxformat::FrameChain chain(m_end);
    bool ok = true;
    bool same = true;
    for (qint64 done = 0; ok && done < m_end; done += buffer.size()) {
        buffer.resize(qsizetype(std::min(m_end - done, kCompactionBuffer)));
        if (!boxio::readAt(m_fd, done, buffer.data(), buffer.size(), &error)) {
            if (error.isEmpty())
                error = QStringLiteral("Unexpected EOF."); // the file is shorter than when it was opened
            ok = false;
        } else if (!chain.add(buffer.constData(), buffer.size())) {
            ok = same = false;
        } else {
            ok = boxio::writeAt(m_fd, done, buffer.constData(), buffer.size(), boxio::FileRole::Data, m_dataPath, &error);
        }
    }
    if (ok && (!chain.complete() || chain.digest() != m_openDigest))
        ok = same = false;
    if (!same) {
        m_changedSinceOpen = true;
        const QString where = chain.complete() ? QStringLiteral("one of its frames differs")
                                               : QStringLiteral("the frame at byte %1 differs").arg(chain.frameStart());
        m_rewriteRefusal = QStringLiteral("%1 no longer holds the bytes read when the box was opened (%2); the box "
                                          "takes no more writes until it is opened again")
                               .arg(m_dataPath, where);
        qWarning().noquote() << QStringLiteral("Box \"%1\": %2").arg(m_name, m_rewriteRefusal);
        return m_rewriteRefusal;
    }
    ok = ok && boxio::syncFull(m_fd, boxio::FileRole::Data, m_dataPath, &error);
    if (!ok) {
        m_rewriteFailedAt = boxio::steadyMs();
        m_rewriteRefusal = QStringLiteral("could not rewrite %1 in place: %2").arg(m_dataPath, error);
        return m_rewriteRefusal;
    }
    m_rewriteFailedAt.reset();
    m_rewriteNeeded = false;
    m_renameUnflushed = true; // its name next
    return QString();
}

QString Box::renameAgainLocked()
{
    // The file was flushed whole and nothing was appended since: only its name has to reach the disk.
    // Renamed away and back, it is a change of the folder that the next flush writes.
    if (!m_renamedAway) {
        if (!boxio::renameFile(m_dataPath, m_compactionPath))
            return QStringLiteral("could not rename %1: %2").arg(m_dataPath, boxio::lastError());
        m_renamedAway = true; // a start meanwhile takes the lone compaction file as the data file
    }
    if (!boxio::renameFile(m_compactionPath, m_dataPath))
        return QStringLiteral("could not rename %1: %2").arg(m_compactionPath, boxio::lastError());
    m_renamedAway = false;
    QString error;
    if (!boxio::syncFolder(m_folder, &error))
        return QStringLiteral("could not flush the folder %1: %2").arg(m_folder, error);
    m_renameUnflushed = false;
    return QString();
}

// ---------------------------------------------------------------------------------------------------------
// BoxStore

BoxStore::BoxStore(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(QDir::cleanPath(folder)), m_writer(std::make_unique<BoxWriter>())
{
}

BoxStore::~BoxStore()
{
    shutdown();
    qDeleteAll(m_boxes);
    m_boxes.clear();
}

namespace {

BoxStore *g_instance = nullptr;

void destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

} // namespace

BoxStore &BoxStore::instance()
{
    if (!g_instance) {
        g_instance = new BoxStore(documentsFolder());
        if (auto *app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, g_instance, &BoxStore::shutdown);
            qAddPostRoutine(destroyInstance);
        }
    }
    return *g_instance;
}

QString BoxStore::documentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Documents");
    return QDir::cleanPath(folder);
}

Box *BoxStore::openBox(const QString &name)
{
    const QString key = name.toLower();
    if (key.isEmpty() || key.contains(QLatin1Char('/')) || key == QLatin1String(".") || key == QLatin1String(".."))
        throw BoxError(QStringLiteral("Not a box name: \"%1\"").arg(name));
    if (Box *open = m_boxes.value(key))
        return open;
    if (isShutDown())
        throw BoxError(QStringLiteral("The box store is closed"));
    std::unique_ptr<Box> box(new Box(this, key, m_folder));
    box->open();
    Box *opened = box.release();
    m_boxes.insert(key, opened);
    // Damaged frames inside the file go with a compaction once they are kept, so they are not kept again.
    if (opened->m_damageInside && opened->m_unkept.empty()) {
        post([opened] {
            std::lock_guard lock(opened->m_fileMutex);
            const QString error = opened->compactLocked();
            if (!error.isEmpty())
                qWarning().noquote() << QStringLiteral("Compaction of box \"%1\" failed: %2").arg(opened->m_name, error);
        });
    }
    return opened;
}

Box *BoxStore::box(const QString &name) const
{
    return m_boxes.value(name.toLower());
}

void BoxStore::shutdown()
{
    if (m_writer)
        m_writer->stop();
}

bool BoxStore::isShutDown() const
{
    return !m_writer || m_writer->stopping();
}

bool BoxStore::post(std::function<void()> job)
{
    return m_writer && m_writer->post(std::move(job));
}

} // namespace zembora
