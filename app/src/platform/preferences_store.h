#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/latch.h"
#include "platform/raw_json.h"

namespace zembora {

// The preferences file could not be read (not UTF-8, not JSON, unreadable). Never quotes the content.
class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The preferences store: one JSON object in
//   <generic data location>/<company>/<product>/zembora_preferences.json
// (on Linux $XDG_DATA_HOME/Brantoc/Zembora/). Keys are passed without the "zembora." prefix; the store
// adds it to the member names.
//
// - The file is read once per run, at the first operation. A missing or empty file, or JSON whose top
//   level is not an object, holds no values. A file that is not valid JSON (or not UTF-8) fails that
//   operation; the next operation reads it again.
// - Members keep the order in which they were first stored; a new key goes to the end. Members without
//   the prefix (and values of keys the client does not know) are kept as written.
// - Every change applies in memory at once (a read that follows a started change sees it) and completes
//   when a rewrite that holds it is on disk: a 0600 temporary file in the same folder, flushed, renamed
//   over the file, folder flushed. Rewrites run off the UI thread one at a time in order; rewrites queued
//   behind a running one collapse into one. A failed rewrite is logged and the change stays in memory.
// - Folders the store creates are 0700; existing folders keep their mode. Pending rewrites are finished
//   when the application exits.
// - Values never reach a console line.
class PreferencesStore : public QObject {
    Q_OBJECT
public:
    static PreferencesStore &instance();

    static constexpr const char *kPrefix = "zembora.";
    static constexpr const char *kFileName = "zembora_preferences.json";

    QCoro::Task<std::optional<QString>> getString(QString key);
    QCoro::Task<std::optional<qint64>> getInt(QString key);
    QCoro::Task<std::optional<bool>> getBool(QString key);
    QCoro::Task<void> setString(QString key, QString value);
    QCoro::Task<void> setInt(QString key, qint64 value);
    QCoro::Task<void> setBool(QString key, bool value);
    QCoro::Task<void> remove(QString key);

    // The file's path; empty when the data location cannot be determined.
    static QString filePath();
    // A company or product folder name made safe for every file system.
    static QString folderName(const QString &name);

    // Completes when every change made so far is on disk (or its rewrite has failed).
    QCoro::Task<void> flush();
    bool hasPendingWrites() const { return m_completedTicket < m_lastTicket; }
    // Start-up, before the first frame: reads the file now, so that what the first page depends on (the
    // saved session) is answered without waiting. Does nothing once the file is read or being read.
    void loadNow();
    // A boolean as read by loadNow, for start-up decisions; nothing before the file is read, when the key
    // is missing or when its value is not a boolean.
    std::optional<bool> boolNow(const QString &key) const;
    // Blocks until the background rewrites are done (exit, tests).
    void drain();
    // Tests: finishes pending rewrites and forgets what was read, so the next operation reads the file
    // again as a new run would.
    void reloadForTesting();

private:
    explicit PreferencesStore(QObject *parent = nullptr);

    struct Snapshot {
        QString path;
        QByteArray bytes;
        quint64 ticket = 0;
    };

    // An operation that arrived before the file was read; applied in arrival order once it is.
    struct PendingOp {
        std::function<void()> apply;
        QPointer<Latch> settled;
        QString error;
    };
    struct RewriteWaiter {
        quint64 ticket;
        QPointer<Latch> done;
    };
    struct ReadResult {
        QList<rawjson::Member> members;
        QString error;
    };

    // Runs `apply` against the loaded values, reading the file first when needed.
    QCoro::Task<void> withValues(std::function<void()> apply);
    QCoro::Task<std::optional<QByteArray>> readRaw(QString key);
    QCoro::Task<void> store(QString key, std::optional<QByteArray> raw);
    QCoro::Task<void> waitRewritten(quint64 ticket);
    void startOpening();
    void finishOpening(const ReadResult &result);
    void applyChange(const QString &key, const std::optional<QByteArray> &raw);
    quint64 scheduleRewrite();
    void runRewrites();
    void onRewritten(quint64 ticket, const QString &error);
    void completeUpTo(quint64 ticket);
    static ReadResult readFile(const QString &path);
    static QString writeFile(const QString &path, const QByteArray &bytes);

    bool m_loaded = false;
    bool m_opening = false;
    QList<std::shared_ptr<PendingOp>> m_waiting;
    QList<rawjson::Member> m_members;
    QString m_path;

    quint64 m_lastTicket = 0;
    quint64 m_completedTicket = 0;
    QList<RewriteWaiter> m_rewriteWaiters;

    QThreadPool m_writer;
    QMutex m_mutex;                    // guards the two below
    std::optional<Snapshot> m_pending; // the newest snapshot not yet taken by the writer
    bool m_writerBusy = false;
};

} // namespace zembora
