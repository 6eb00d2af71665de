#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/box_error.h"
#include "platform/box_value.h"

namespace zembora {

class BoxStore;
class BoxWriter;
struct BoxPendingWrite;

// A frame staged for the writer: `length` bytes of the stage, for `write`.
struct BoxStagedWrite {
    std::shared_ptr<BoxPendingWrite> write;
    qint64 length = 0;
    bool removes = false;
};

// Where a frame lies in a data file.
struct BoxFrameRef {
    qint64 offset = 0;
    qint64 length = 0;
};

// One open box: a map from keys to values, held wholly in memory and appended frame by frame to its data
// file `<name>.box`. Reads answer from memory at once. A put or remove changes memory at once and completes
// once its frame is on disk (written and fdatasync'ed on the store's writer thread, strictly in call order);
// when the write fails the task throws BoxError and memory and file are as before. The completion resumes on
// the thread that owns the box (the UI thread). Frames that wait while the writer is busy go to the file
// together: one write and one fdatasync cover them all.
class Box : public QObject {
    Q_OBJECT
public:
    ~Box() override;

    QString name() const { return m_name; }
    QString path() const { return m_dataPath; }

    QCoro::Task<void> put(BoxKey key, BoxValue value);
    // Removing a key that is not in the box writes nothing.
    QCoro::Task<void> remove(BoxKey key);

    std::optional<BoxValue> get(const BoxKey &key) const;
    bool containsKey(const BoxKey &key) const;
    // Ascending key order: integer keys by value, then text keys by UTF-16 code units.
    QList<BoxKey> keys() const;
    QList<BoxValue> values() const;
    int length() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    // The data file as of the last finished write (diagnostics and tests).
    qint64 fileLength() const;
    int supersededCount() const;
    std::optional<BoxFrameRef> frameOf(const BoxKey &key) const;
    // After a failed compaction no further compaction runs in this process.
    bool compactionBlocked() const;

    // Compacts after every earlier write, whatever the compaction rule says; throws BoxError on failure.
    QCoro::Task<void> compact();

private:
    friend class BoxStore;

    Box(BoxStore *store, const QString &name, const QString &folder);
    void open();
    // Encodes the frame of `write` (a removal when `value` is null) into the stage, or throws BoxError when it
    // cannot be encoded. True when the writer has to be told.
    bool stageFrame(const std::shared_ptr<BoxPendingWrite> &write, const BoxValue *value);
    QCoro::Task<void> awaitStaged(std::shared_ptr<BoxPendingWrite> write, bool postWriter);
    void finish(const std::shared_ptr<BoxPendingWrite> &write, const QString &error);

    // Writer thread: takes every staged frame and writes it.
    void writeStaged();
    // Writer thread, under m_fileMutex: appends the frames of `writes` (back to back at `data`) with one
    // write and one flush. Empty on success, else the error, with the file as before.
    QString appendFrames(const char *data, const BoxStagedWrite *writes, size_t count);
    // Copies every damaged part not yet kept into a flushed side file; a kept tail is cut before the next
    // append. Empty when nothing is left to keep, else the refusal of the write that has to wait.
    QString keepDamage();
    // One damaged part of the data file into a new side file; on failure nothing of it is left and
    // `code` holds the errno.
    bool keepDamaged(const BoxFrameRef &part, QString *sideFile, int *code);
    // Compaction by the rule or on request: skipped while a failed one blocks it. Empty on success.
    QString compactLocked();
    // Copies the live frames into a new compaction file, flushes it, renames it over the data file and
    // flushes the folder. Empty on success. `renamed` tells whether the copy became the data file; when only
    // the folder flush failed it did, and m_renameUnflushed holds the box's appends until a later rename of
    // the file has been flushed.
    QString rewriteLocked(bool *renamed);
    // Renames the data file away and back and flushes the folder, without copying it: for a file flushed
    // whole whose name may not be on disk (its rename's folder flush failed, or it is of an earlier run).
    // Empty on success.
    QString renameAgainLocked();
    // Writes the bytes of the data file up to m_end over themselves and flushes them, then leaves the
    // rename to renameAgainLocked(): for a file of an earlier run. The bytes must be the frames read at
    // opening: when they are not (the page cache dropped frames it held then), nothing is flushed and the box
    // takes no more writes in this run. Any other failure is tried again at most once a second. Empty on
    // success, else the refusal.
    QString rewriteInPlaceLocked();
    bool shouldCompact() const;

    BoxStore *m_store;
    const QString m_name;
    const QString m_folder;
    const QString m_dataPath;
    const QString m_compactionPath;
    const QString m_lockPath;

    // UI thread: the values, and per key the writes not yet finished (for undoing a failed one).
    std::map<BoxKey, BoxValue> m_entries;
    std::map<BoxKey, std::vector<std::shared_ptr<BoxPendingWrite>>> m_pending;

    // Frames encoded on the UI thread, waiting for the writer; `m_writePosted` while a writeStaged() job is
    // queued. The writer swaps them with its own batch, whose buffers are reused.
    std::mutex m_stageMutex;
    QByteArray m_staged;
    std::vector<BoxStagedWrite> m_stagedWrites;
    bool m_writePosted = false;
    QByteArray m_batch;
    std::vector<BoxStagedWrite> m_batchWrites;

    // File state: set up by open(), then owned by the writer thread.
    mutable std::mutex m_fileMutex;
    int m_fd = -1;
    int m_lockFd = -1;
    qint64 m_end = 0;
    int m_superseded = 0;
    QHash<BoxKey, BoxFrameRef> m_index;
    bool m_compactionMarked = false;
    bool m_tailDirty = false;          // bytes past m_end (a failed append's, a kept damaged tail) to cut
    bool m_renameUnflushed = false;    // the data file's name may not be on disk: renamed again before an append
    bool m_rewriteNeeded = false;      // the file is from an earlier run: rewritten before the first append
    quint32 m_openDigest = 0;          // boxformat::foldChecksum() of the frames read at opening, [0, m_end)
    bool m_changedSinceOpen = false;   // the rewrite found other bytes than those read: no more writes
    std::optional<qint64> m_rewriteFailedAt; // boxio::steadyMs() of the last failed rewrite
    QString m_rewriteRefusal;          // its error
    bool m_renamedAway = false;        // renameAgainLocked() left the file under the compaction name
    // Damaged parts found at opening that no side file holds yet (a full disk): until they are kept the box
    // takes no writes, and nothing is cut or compacted away.
    std::vector<BoxFrameRef> m_unkept;
    bool m_damageInside = false;       // damaged frames lie between good ones; a compaction drops them
};

// The boxes of one folder and the one thread that writes them. Boxes are opened synchronously (start-up
// opens them before the event loop runs); the lock file `<name>.lock` is locked exclusively without
// waiting before anything else is touched, so a second store or process fails with BoxLockedError.
class BoxStore : public QObject {
    Q_OBJECT
public:
    explicit BoxStore(const QString &folder, QObject *parent = nullptr);
    ~BoxStore() override;

    // The application's store in the Documents folder; it drains its writes when the application quits.
    static BoxStore &instance();
    static QString documentsFolder();

    QString folder() const { return m_folder; }

    // Opens the box (the name is lower-cased), or returns it when it is open. Throws BoxLockedError when
    // another holder has its lock, BoxError on any other failure.
    Box *openBox(const QString &name);
    Box *box(const QString &name) const;

    // Writes every queued write and stops the writer thread; later puts and removes fail.
    void shutdown();
    bool isShutDown() const;

private:
    friend class Box;
    bool post(std::function<void()> job);

    QString m_folder;
    QHash<QString, Box *> m_boxes;
    std::unique_ptr<BoxWriter> m_writer;
};

} // namespace zembora
