/*
 * Loads the signed-in rider's routes a page at a time into one running list with page and item
 * totals. The busy flag stays up from the request until the list is stored or the error dialog
 * closes.
 */
#include "controllers/rider/rider_routes_controller.h"

#include <QPointer>

#include <limits>

#include "models/rider/rider_routes_response.h"
#include "utils/error_utils.h"

namespace zembora {

RiderRoutesController::RiderRoutesController(QObject *parent) : QObject(parent) {}

void RiderRoutesController::onStart()
{
    fetchRoutes();
}

void RiderRoutesController::setLoading(bool on)
{
    if (on == m_isLoading)
        return;
    m_isLoading = on;
    emit isLoadingChanged();
}

QCoro::Task<void> RiderRoutesController::fetchRoutes()
{
    if (m_isLoading)
        co_return;
    setLoading(true);
    // Tells whether the controller was destroyed while the request or the dialog was awaited.
    QPointer<RiderRoutesController> self(this);
    const RiderRoutesApiService api = m_api;
    // Read once, so the choice between replacing and appending follows the page that was
    // requested.
    const int page = m_currentPage;
    std::exception_ptr failure;
    RiderRoutesResponse reply;
    try {
        QCoro::Task<QJsonObject> request = api.getRoutes(kPageSize, page);
        reply = RiderRoutesResponse::fromJson(co_await std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        if (page == 1)
            m_routes = reply.data;
        else
            m_routes += reply.data;
        // Totals outside the int range are pinned: -3 becomes 0, and 5000000000 becomes
        // 2147483647.
        auto clamp = [](qint64 v) { return int(std::clamp<qint64>(v, 0, std::numeric_limits<int>::max())); };
        m_totalPages = clamp(reply.totalPages);
        m_totalItems = clamp(reply.total);
        emit routesChanged();
    } else {
        QCoro::Task<void> shown = ErrorUtils::showError(failure, QStringLiteral("Error loading routes"));
        co_await std::move(shown);
        // If the controller was destroyed during the dialog, no member is touched.
        if (!self)
            co_return;
    }
    setLoading(false);
}

} // namespace zembora
