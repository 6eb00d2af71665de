#include "controllers/writes_in_flight.h"

#include "platform/registry.h"
#include "utils/dialog_utils.h"

namespace zembora {

WritesInFlight *WritesInFlight::instance()
{
    Registry &registry = Registry::instance();
    if (!registry.isRegistered<WritesInFlight>())
        return registry.put(std::make_unique<WritesInFlight>());
    return registry.find<WritesInFlight>();
}

QString WritesInFlight::actionOf(const QString &kind, qint64 id) const
{
    const auto it = m_entries.constFind(keyOf(kind, id));
    if (it == m_entries.cend() || it->session != DialogUtils::sessionTicket())
        return {};
    return it->action;
}

quint64 WritesInFlight::claim(const QString &kind, qint64 id, const QString &action)
{
    if (isHeld(kind, id))
        return 0;
    const QString key = keyOf(kind, id);
    if (const auto old = m_entries.constFind(key); old != m_entries.cend())
        m_keys.remove(old->claim); // a claim of an ended session: its write no longer releases anything
    const quint64 number = ++m_lastClaim;
    m_entries.insert(key, Entry{action, number, DialogUtils::sessionTicket()});
    m_keys.insert(number, key);
    emit changed(kind, id);
    return number;
}

void WritesInFlight::release(quint64 claim)
{
    const QString key = m_keys.take(claim);
    if (key.isEmpty())
        return;
    m_entries.remove(key);
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    emit changed(key.left(slash), key.mid(slash + 1).toLongLong());
}

AppError WritesInFlight::heldError()
{
    return AppError::general(QStringLiteral("Another change of this record is still being sent. Please wait for its result."));
}

WritesInFlight::Claim::Claim(QString kind, qint64 id, QString action) : m_writes(WritesInFlight::instance())
{
    m_claim = m_writes->claim(kind, id, action);
}

WritesInFlight::Claim::~Claim()
{
    if (m_writes && m_claim)
        m_writes->release(m_claim);
}

} // namespace zembora
