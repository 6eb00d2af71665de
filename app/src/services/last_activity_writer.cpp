/*
 * Rate-limits writes of the last activity time. record either writes at once, or keeps only the
 * newest value as pending and arms a single-shot timer for the rest of the interval. flush writes
 * that pending value on timeout, on application quit and in the destructor. Every live writer sits
 * in a process-wide list, so cancelAllPending can reach them all. Writes are started without
 * waiting, and their failures are only logged.
 */
#include "services/last_activity_writer.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QtDebug>

#include <QDateTime>

#include "services/auth_storage_service.h"

namespace zembora {

namespace {

QList<LastActivityWriter *> &liveWriters()
{
    static QList<LastActivityWriter *> writers;
    return writers;
}

QCoro::Task<> saveLastActivity(QDateTime time)
{
    try {
        QCoro::Task<void> save = AuthStorageService().saveLastActivity(time);
        co_await std::move(save);
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ [SESSION] Error saving last activity:" << e.what();
    }
}

} // namespace

LastActivityWriter::LastActivityWriter(std::shared_ptr<const Clock> clock, QObject *parent)
    : QObject(parent), m_clock(std::move(clock))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LastActivityWriter::flush);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &LastActivityWriter::flush);
    liveWriters().append(this);
}

LastActivityWriter::~LastActivityWriter()
{
    liveWriters().removeAll(this);
    flush();
}

void LastActivityWriter::record(qint64 timeMs)
{
    const qint64 now = m_clock->nowMs();
    const qint64 interval = std::chrono::milliseconds(kMinInterval).count();
    // Example with the 5 s interval: the last write was at clock 10000 ms and a record comes at
    // 12000, giving sinceWrite 2000, so the value waits and the timer runs 3000 ms. A record at
    // 13000 only replaces the pending value. The very first record counts as due.
    const qint64 sinceWrite = m_lastWriteMs ? now - *m_lastWriteMs : interval;
    // A clock set back counts as due, so a write is never held off for long.
    if (sinceWrite >= interval || sinceWrite < 0) {
        m_timer.stop();
        m_pending.reset();
        write(timeMs);
        return;
    }
    m_pending = timeMs;
    if (!m_timer.isActive())
        m_timer.start(int(interval - sinceWrite));
}

void LastActivityWriter::flush()
{
    m_timer.stop();
    if (!m_pending)
        return;
    const qint64 time = *m_pending;
    m_pending.reset();
    write(time);
}

void LastActivityWriter::cancel()
{
    m_timer.stop();
    m_pending.reset();
}

void LastActivityWriter::cancelAllPending()
{
    for (LastActivityWriter *writer : liveWriters())
        writer->cancel();
}

void LastActivityWriter::write(qint64 timeMs)
{
    m_lastWriteMs = m_clock->nowMs();
    saveLastActivity(QDateTime::fromMSecsSinceEpoch(timeMs, Qt::LocalTime));
}

} // namespace zembora
