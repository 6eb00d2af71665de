#include "services/last_activity_writer.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QtDebug>

#include <algorithm>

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

void LastActivityWriter::record(const QDateTime &time)
{
    const QDateTime now = m_clock->now();
    const qint64 interval = std::chrono::milliseconds(kMinInterval).count();
    const qint64 sinceWrite = m_lastWrite ? m_lastWrite->msecsTo(now) : interval;
    // A clock set back counts as due, so a write is never held off for long.
    if (sinceWrite >= interval || sinceWrite < 0) {
        m_timer.stop();
        m_pending.reset();
        write(time);
        return;
    }
    m_pending = time;
    if (!m_timer.isActive())
        m_timer.start(int(std::max<qint64>(interval - sinceWrite, 0)));
}

void LastActivityWriter::flush()
{
    m_timer.stop();
    if (!m_pending)
        return;
    const QDateTime time = *m_pending;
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

void LastActivityWriter::write(const QDateTime &time)
{
    m_lastWrite = m_clock->now();
    saveLastActivity(time);
}

} // namespace zembora
