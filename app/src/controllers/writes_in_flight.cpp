/*
 * Tracks which records have a write in flight. Each claim stores its action and origin under a
 * "kind/id" key, plus a reverse entry from the claim number to that key, so a release needs only
 * the number. Claim ties claiming and releasing to a coroutine's lifetime, and followWritesOf
 * turns finished outcomes into reloads.
 */
#include "controllers/writes_in_flight.h"

#include "platform/registry.h"

namespace zembora {

WritesInFlight *WritesInFlight::instance()
{
    Registry &registry = Registry::instance();
    // The first call creates the service and hands its ownership to the registry.
    if (!registry.isRegistered<WritesInFlight>())
        return registry.put(std::make_unique<WritesInFlight>());
    return registry.find<WritesInFlight>();
}

QString WritesInFlight::actionOf(const QString &kind, qint64 id) const
{
    const auto it = m_entries.constFind(keyOf(kind, id));
    if (it == m_entries.cend())
        return {};
    return it->action;
}

quint64 WritesInFlight::claim(const QString &kind, qint64 id, const QString &action, QObject *origin)
{
    if (isHeld(kind, id))
        return 0;
    const QString key = keyOf(kind, id);
    // Numbers start at 1, so 0 always means that no claim was taken.
    const quint64 number = ++m_lastClaim;
    m_entries.insert(key, Entry{action, number, origin});
    m_keys.insert(number, key);
    emit changed(kind, id);
    return number;
}

void WritesInFlight::release(quint64 claim, bool succeeded)
{
    // An unknown or already ended claim yields an empty key and is ignored.
    const QString key = m_keys.take(claim);
    if (key.isEmpty())
        return;
    const Entry entry = m_entries.take(key);
    // Splits at the last slash, so "purchase-order/17" gives the kind "purchase-order" and the id
    // 17.
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    const QString kind = key.left(slash);
    const qint64 id = key.mid(slash + 1).toLongLong();
    emit changed(kind, id);
    emit finished(kind, id, entry.action, succeeded, entry.origin.data());
}

AppError WritesInFlight::heldError()
{
    return AppError::general(QStringLiteral("Another change of this record is still being sent. Please wait for its result."));
}

WritesInFlight::Claim::Claim(QString kind, qint64 id, QString action, QObject *origin)
    : m_writes(WritesInFlight::instance())
{
    m_claim = m_writes->claim(kind, id, action, origin);
}

WritesInFlight::Claim::~Claim()
{
    release();
}

void WritesInFlight::Claim::release()
{
    if (m_writes && m_claim)
        m_writes->release(m_claim, m_succeeded);
    // Zeroed so that the destructor does not release the claim a second time.
    m_claim = 0;
}

void followWritesOf(QObject *follower, QStringList kinds, std::function<void()> reload)
{
    QObject::connect(WritesInFlight::instance(), &WritesInFlight::finished, follower,
                     [follower, kinds = std::move(kinds), reload = std::move(reload)](
                         const QString &kind, qint64, const QString &, bool succeeded, QObject *origin) {
                         // A null origin (none was given, or it has gone) also counts as another
                         // object's write.
                         if (succeeded && origin != follower && kinds.contains(kind))
                             reload();
                     });
}

} // namespace zembora
