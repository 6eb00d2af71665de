/*
 * Runs the manager's farmer pages. There are two paged lists, farmers and agro-vet requests, which
 * share one page size. There is also a farmer details load and the route and collection-centre
 * lookups. Writes go through runClaimed, keyed by kind, id (or kCreate) and action, and each is
 * tied to the list it changes. farmerController returns the registry's instance. onStart starts
 * the two list loads and the lookups without waiting for them. The lookups are fetched one after
 * the other, and each part is stored as soon as it arrives.
 */
#include "controllers/manager/manager_farmer_controller.h"

#include <QPointer>
#include <QtDebug>

#include "controllers/writes_in_flight.h"
#include "models/json_fields.h"
#include "platform/done_task.h"
#include "platform/registry.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "utils/json_readers.h"
#include "utils/session_outcome.h"

namespace zembora {

namespace {

// Throws TypeError at the first non-object row, so the caller's catch drops the whole reply and no
// partial list is returned.
template <class T>
QList<T> parseAll(const QJsonArray &items)
{
    QList<T> out;
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            throw TypeError("A row of the page is not an object");
        out.append(T::fromJson(item.toObject()));
    }
    return out;
}

} // namespace

FarmerRequestRow FarmerRequestRow::fromJson(const QJsonObject &json)
{
    // A missing or non-integer id becomes 0, and the whole JSON is kept for display.
    return {json::strictInteger(json.value(QLatin1String("id"))).value_or(0), json};
}

// Registers a factory for the controller in the registry, then returns the registry's instance.
ManagerFarmerController *farmerController()
{
    Registry &registry = Registry::instance();
    registry.lazyPut<ManagerFarmerController>([] { return std::make_unique<ManagerFarmerController>(); });
    return registry.find<ManagerFarmerController>();
}

// Both list loaders receive (limit, page) and call the API with (page, limit). The logistics
// service is registered and then copied into m_logisticsApi by value.
ManagerFarmerController::ManagerFarmerController(QObject *parent)
    : QObject(parent),
      m_api(registeredFarmerApi()),
      m_logisticsApi(*Registry::instance().put(std::make_unique<ManagerLogisticsApiService>(HttpHelper()))),
      m_farmers(QStringLiteral("Failed to fetch farmers: "),
                [api = m_api](int limit, int page) { return api.getFarmers(page, limit); }, this),
      m_requests(QStringLiteral("Failed to fetch farmer requests: "),
                 [api = m_api](int limit, int page) { return api.getFarmerRequests(page, limit); }, this),
      m_details(QStringLiteral("Failed to fetch farmer details: "), this)
{
    m_farmers.followWrites({writekind::kFarmer});
    m_requests.followWrites({writekind::kProductRequest});
    connect(&m_details, &DetailsLoad::detailsChanged, this, &ManagerFarmerController::farmerDetailsChanged);
    connect(&m_details, &DetailsLoad::isLoadingChanged, this, &ManagerFarmerController::isLoadingDetailsChanged);
    // One page size serves both lists, whichever control changed it.
    connect(&m_farmers, &PagedListBase::pagingChanged, this, [this] { m_requests.storePageSize(m_farmers.pageSize()); });
    connect(&m_requests, &PagedListBase::pagingChanged, this, [this] { m_farmers.storePageSize(m_requests.pageSize()); });
}

void ManagerFarmerController::onStart()
{
    // The three loads start together, and none is awaited.
    fetchFarmers(true);
    fetchFarmerRequests(true);
    loadLookups();
}

QString ManagerFarmerController::farmerLocation(qint64 id)
{
    // For example, id 42 gives "/manager/farmers/42".
    return QStringLiteral("/manager/farmers/") + QString::number(id);
}

// --- Farmers ---

QCoro::Task<> ManagerFarmerController::createFarmer(QByteArray body)
{
    // A create is keyed by kCreate. Update and delete are keyed by the farmer's id and their own
    // action.
    return runClaimed<void>(writekind::kFarmer, WritesInFlight::kCreate, writekind::kCreate,
                            [this, body] { return m_farmers.writeCreate(m_api.createFarmer(body)); }, &m_farmers);
}

QCoro::Task<> ManagerFarmerController::updateFarmer(qint64 id, QByteArray body)
{
    return runClaimed<void>(writekind::kFarmer, id, writekind::kEdit,
                            [this, id, body] { return m_farmers.write(m_api.updateFarmer(id, body)); }, &m_farmers);
}

QCoro::Task<> ManagerFarmerController::deleteFarmer(qint64 id)
{
    return runClaimed<void>(writekind::kFarmer, id, writekind::kDelete,
                            [this, id] { return m_farmers.write(m_api.deleteFarmer(id)); }, &m_farmers);
}

QCoro::Task<> ManagerFarmerController::removeFarmer(QPointer<ManagerFarmerController> controller, qint64 id)
{
    // A closed page becomes a thrown AppError, so the awaiting caller sees a failure rather than
    // silence.
    if (!controller)
        throw AppError::general(QStringLiteral("The farmers page is no longer open."));
    QCoro::Task<> removing = controller->deleteFarmer(id);
    co_await std::move(removing);
}

QByteArray ManagerFarmerController::farmerBody(const QString &farmerNumber, const QString &firstName,
                                               const QString &middleName, const QString &lastName,
                                               const QString &nationalId, const QString &phone, qint64 routeId,
                                               qint64 collectionCenterId)
{
    // Blank or whitespace-only text becomes nullopt, for example "  ". The name fields below
    // always pass a trimmed string, even an empty one.
    const auto orNull = [](const QString &text) {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    };
    fields::Writer w;
    w.add("farmer_number", std::optional<QString>(farmerNumber.trimmed()));
    w.add("first_name", std::optional<QString>(firstName.trimmed()));
    w.add("middle_name", std::optional<QString>(middleName.trimmed()));
    w.add("last_name", std::optional<QString>(lastName.trimmed()));
    w.add("national_id", orNull(nationalId));
    w.add("phone", orNull(phone));
    w.add("route_id", std::optional<qint64>(routeId));
    w.add("collection_center_id", std::optional<qint64>(collectionCenterId));
    return w.text();
}

// --- One farmer ---

// --- Agro-vet requests ---

QList<QJsonObject> ManagerFarmerController::requests() const
{
    // Copies each row's JSON into a new list on every call.
    QList<QJsonObject> out;
    for (const FarmerRequestRow &row : m_requests.rows())
        out.append(row.json);
    return out;
}

QCoro::Task<> ManagerFarmerController::updateRequestStatus(qint64 id, QString status, std::optional<double> approvedPrice)
{
    if (m_requests.isLoading())
        co_return; // one status change at a time
    // The session ticket is taken before the write, so shownOutcome can judge against the session
    // that started it.
    const quint64 session = DialogUtils::sessionTicket();
    std::exception_ptr failure;
    try {
        // Held by the request until its outcome, whichever session is signed in meanwhile.
        QCoro::Task<> writing = runClaimed<void>(
            writekind::kProductRequest, id, writekind::kStatus,
            [this, id, status, approvedPrice] { return m_requests.write(m_api.updateFarmerRequestStatus(id, status, approvedPrice)); },
            &m_requests);
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    // When shownOutcome says nothing is to be shown, the method returns. Otherwise a failure also
    // opens an error dialog with the "Failed to update request status: " prefix.
    if (shownOutcome(session, failure, QStringLiteral("Request status updated."),
                     QStringLiteral("Failed to update request status: ")) == ShownOutcome::Nothing)
        co_return;
    if (failure)
        DialogUtils::openErrorDialog(MessageText(QStringLiteral("Failed to update request status: ") + AppError::textOf(failure)),
                                     TitleText(QStringLiteral("Error")));
}

// --- Lookups ---

void ManagerFarmerController::setLookups(std::optional<QList<RouteModel>> routes,
                                         std::optional<QList<CollectionCenterModel>> centers, bool loading)
{
    // A nullopt list leaves that list unchanged. lookupsChanged fires at most once per call, and
    // only if the flag or a list actually changed.
    bool changed = loading != m_loadingLookups;
    m_loadingLookups = loading;
    if (routes && *routes != m_routes) {
        m_routes = std::move(*routes);
        changed = true;
    }
    if (centers && *centers != m_centers) {
        m_centers = std::move(*centers);
        changed = true;
    }
    if (changed)
        emit lookupsChanged();
}

QCoro::Task<> ManagerFarmerController::loadLookups()
{
    QPointer<ManagerFarmerController> self(this);
    const ManagerLogisticsApiService api = m_logisticsApi;
    // Sets the loading flag but keeps the previous lists visible.
    setLookups(std::nullopt, std::nullopt, true);
    try {
        QCoro::Task<PageReply> routesRequest = api.getRoutes(kLookupLimit);
        const PageReply routes = co_await std::move(routesRequest);
        if (!self)
            co_return;
        // Routes are stored before centres are requested, so if the centres request fails, the new
        // routes stay.
        self->setLookups(parseAll<RouteModel>(routes.items), std::nullopt, true);
        QCoro::Task<PageReply> centersRequest = api.getCollectionCenters(kLookupLimit);
        const PageReply centers = co_await std::move(centersRequest);
        if (!self)
            co_return;
        self->setLookups(std::nullopt, parseAll<CollectionCenterModel>(centers.items), true);
    } catch (...) {
        // A failure is only logged, and whatever already arrived is kept.
        qDebug().noquote() << QStringLiteral("Failed to load logistics lookups: ") + AppError::textOf(std::current_exception());
    }
    // The loading flag is cleared on both outcomes, unless the controller is gone.
    if (self)
        self->setLookups(std::nullopt, std::nullopt, false);
}

} // namespace zembora
