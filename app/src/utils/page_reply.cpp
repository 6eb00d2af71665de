/*
 * Parses the two paged-list reply shapes into PageReply. Both readers first unwrap one level of
 * "data" when it is an object, then take the rows and counters from that envelope. read looks
 * under "data" and "pagination", while readItems looks under "items" and the flat counter members
 * and also resets the key names, so messages name the members actually used. A present member of
 * the wrong type throws through unexpected(), and an absent or null member falls back to a
 * default.
 */
#include "utils/page_reply.h"

#include "utils/app_error.h"

namespace zembora {

namespace {

[[noreturn]] void unexpected()
{
    throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."), 0,
                   AppError::Cause::UnexpectedFormat);
}

// Absent and null are treated alike everywhere in this file.
bool missing(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

QJsonValue orDefault(const QJsonValue &v, const QJsonValue &fallback)
{
    return missing(v) ? fallback : v;
}

} // namespace

PageReply PageReply::read(const QJsonObject &reply)
{
    QJsonObject envelope = reply;
    // When "data" is an array, the envelope stays the reply itself and that same "data" is read as
    // the rows. So {"data":[...],"pagination":{...}} and {"data":{"data":[...]}} both work.
    if (const QJsonValue inner = reply.value(QLatin1String("data")); inner.isObject())
        envelope = inner.toObject();
    PageReply page;
    const QJsonValue data = envelope.value(QLatin1String("data"));
    if (!missing(data)) {
        if (!data.isArray())
            unexpected();
        page.items = data.toArray();
    }
    QJsonObject pagination;
    const QJsonValue p = envelope.value(QLatin1String("pagination"));
    if (!missing(p)) {
        if (!p.isObject())
            unexpected();
        pagination = p.toObject();
    }
    page.pagination = pagination;
    // The counters are kept as raw JSON values without a type check; only an absent or null
    // counter is replaced.
    page.totalItems = orDefault(pagination.value(QLatin1String("total")), 0);
    page.totalPages = orDefault(pagination.value(QLatin1String("totalPages")), 1);
    page.currentPage = orDefault(pagination.value(QLatin1String("page")), QJsonValue::Null);
    return page;
}

PageReply PageReply::readItems(const QJsonObject &reply)
{
    QJsonObject envelope = reply;
    if (const QJsonValue inner = reply.value(QLatin1String("data")); inner.isObject())
        envelope = inner.toObject();
    PageReply page;
    const QJsonValue items = envelope.value(QLatin1String("items"));
    if (!missing(items)) {
        if (!items.isArray())
            unexpected();
        page.items = items.toArray();
    }
    page.totalItems = orDefault(envelope.value(QLatin1String("totalItems")), 0);
    page.totalPages = orDefault(envelope.value(QLatin1String("totalPages")), 1);
    page.currentPage = orDefault(envelope.value(QLatin1String("currentPage")), QJsonValue::Null);
    // totalPagesKey keeps its default, because both shapes name that member "totalPages".
    page.totalItemsKey = "totalItems";
    page.currentPageKey = "currentPage";
    return page;
}

} // namespace zembora
