/*
 * Builds two paged lists over one API service value: each list calls the service with a page size
 * and page, and each is tied to its own write kind. Writes for routes and centres go through
 * runClaimed with four things: the write kind, the record id (or WritesInFlight::kCreate for a
 * create), the action, and a lambda that sends the request through the list. fetchAllRoutes reads
 * the service directly and leaves the lists alone. The two body builders serialise form fields
 * through fields::Writer in a fixed key order.
 */
#include "controllers/manager/manager_logistics_controller.h"

#include "controllers/writes_in_flight.h"
#include "models/json_fields.h"
#include "platform/registry.h"

namespace zembora {

namespace {

// Gives the trimmed text, or nullopt when nothing is left. For example, " A1 " gives "A1" and "
// " gives nullopt, which is how a blank code or location becomes null in the body.
std::optional<QString> trimmedOrNull(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace

ManagerLogisticsApiService ManagerLogisticsController::registeredApi()
{
    // The first registered service stays the one in use; any instance serves any caller.
    return *Registry::instance().put(std::make_unique<ManagerLogisticsApiService>(HttpHelper()));
}

// The lambdas copy m_api, so m_api must be built before the lists; declaring it first in the class
// guarantees this. Reordering the members would capture an unbuilt service.
ManagerLogisticsController::ManagerLogisticsController(QObject *parent)
    : QObject(parent),
      m_api(registeredApi()),
      m_routes(QStringLiteral("Failed to fetch routes: "),
               [api = m_api](int limit, int page) { return api.getRoutes(limit, page); }, this),
      m_centers(QStringLiteral("Failed to fetch collection centers: "),
                [api = m_api](int limit, int page) { return api.getCollectionCenters(limit, page); }, this)
{
    m_routes.followWrites({writekind::kRoute});
    m_centers.followWrites({writekind::kCenter});
}

void ManagerLogisticsController::onStart()
{
    // Both loads start without being awaited, so they run side by side and neither waits for the
    // other.
    fetchRoutes(true);
    fetchCollectionCenters(true);
}

QCoro::Task<QList<RouteModel>> ManagerLogisticsController::fetchAllRoutes()
{
    // The request is built from a local copy, so nothing after the suspension reads the
    // controller.
    const ManagerLogisticsApiService api = m_api;
    // Only page 1 at a limit of 1000 is read, so rows past the thousandth are never fetched.
    QCoro::Task<PageReply> request = api.getRoutes(1000, 1);
    const PageReply reply = co_await std::move(request);
    QList<RouteModel> routes;
    for (const QJsonValue &item : reply.items) {
        // One non-object row throws, and the routes already converted are dropped with it.
        if (!item.isObject())
            throw TypeError("A row of the page is not an object");
        routes.append(RouteModel::fromJson(item.toObject()));
    }
    co_return routes;
}

QByteArray ManagerLogisticsController::routeBody(const QString &name, const QString &code)
{
    fields::Writer w;
    // The name is always present, even when blank: "  " is sent as "" rather than null.
    w.add("name", std::optional<QString>(name.trimmed()));
    w.add("code", trimmedOrNull(code));
    return w.text();
}

QByteArray ManagerLogisticsController::centerBody(const QString &name, const QString &location, qint64 routeId)
{
    fields::Writer w;
    w.add("name", std::optional<QString>(name.trimmed()));
    w.add("location", trimmedOrNull(location));
    // route_id is always sent, whatever its value.
    w.add("route_id", std::optional<qint64>(routeId));
    return w.text();
}

QCoro::Task<> ManagerLogisticsController::createRoute(QByteArray body)
{
    // WritesInFlight::kCreate takes the place of an id, so all route creates share one claim.
    // Creates go through writeCreate, while updates and deletes use write.
    return runClaimed<void>(writekind::kRoute, WritesInFlight::kCreate, writekind::kCreate,
                            [this, body] { return m_routes.writeCreate(m_api.createRoute(body)); }, &m_routes);
}

QCoro::Task<> ManagerLogisticsController::updateRoute(qint64 id, QByteArray body)
{
    // Edits and deletes of one route are claimed under the same kind and id, with the action
    // passed alongside.
    return runClaimed<void>(writekind::kRoute, id, writekind::kEdit,
                            [this, id, body] { return m_routes.write(m_api.updateRoute(id, body)); }, &m_routes);
}

QCoro::Task<> ManagerLogisticsController::deleteRoute(qint64 id)
{
    return runClaimed<void>(writekind::kRoute, id, writekind::kDelete,
                            [this, id] { return m_routes.write(m_api.deleteRoute(id)); }, &m_routes);
}

QCoro::Task<> ManagerLogisticsController::createCollectionCenter(QByteArray body)
{
    return runClaimed<void>(writekind::kCenter, WritesInFlight::kCreate, writekind::kCreate,
                            [this, body] { return m_centers.writeCreate(m_api.createCollectionCenter(body)); }, &m_centers);
}

QCoro::Task<> ManagerLogisticsController::updateCollectionCenter(qint64 id, QByteArray body)
{
    return runClaimed<void>(writekind::kCenter, id, writekind::kEdit,
                            [this, id, body] { return m_centers.write(m_api.updateCollectionCenter(id, body)); }, &m_centers);
}

QCoro::Task<> ManagerLogisticsController::deleteCollectionCenter(qint64 id)
{
    return runClaimed<void>(writekind::kCenter, id, writekind::kDelete,
                            [this, id] { return m_centers.write(m_api.deleteCollectionCenter(id)); }, &m_centers);
}

} // namespace zembora
