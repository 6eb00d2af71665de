#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace zembora {

// One page of a paged list reply, as the server sent it. The reply's "data" is taken as the envelope when
// it is an object (one level only); the envelope's "data" holds the rows and its "pagination" the
// counters "total", "totalPages" and "page".
struct PageReply {
    QJsonArray items;       // empty when "data" is absent or null
    QJsonValue totalItems;  // "total"; 0 when absent or null
    QJsonValue totalPages;  // "totalPages"; 1 when absent or null
    QJsonValue currentPage; // "page"; null when absent or null (the caller keeps the page it asked for)
    // The members the counters came from, for the message of a bad one.
    const char *totalItemsKey = "total";
    const char *totalPagesKey = "totalPages";
    const char *currentPageKey = "page";
    QJsonObject pagination; // "pagination" as sent; empty when absent or null

    // Throws AppError when "data" is neither a list nor absent/null, or "pagination" is not an object.
    static PageReply read(const QJsonObject &reply);
    // The other page shape: the envelope (the reply's "data" when it is an object, one level only) holds
    // "items", "totalItems", "totalPages" and "currentPage" itself. Throws AppError when "items" is neither
    // a list nor absent/null.
    static PageReply readItems(const QJsonObject &reply);
};

} // namespace zembora
