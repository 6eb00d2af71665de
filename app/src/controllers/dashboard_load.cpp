#include "controllers/dashboard_load.h"

#include <QPointer>
#include <QtDebug>

#include <exception>

#include "controllers/until_settled.h"
#include "utils/error_utils.h"
#include "utils/failure_text.h"

namespace zembora {

void DashboardLoad::setLoadError(std::optional<QString> error)
{
    if (m_loadError == error)
        return;
    m_loadError = std::move(error);
    emit loadErrorChanged();
}

void DashboardLoad::setIsLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

QCoro::Task<> DashboardLoad::loadDashboard()
{
    QPointer<DashboardLoad> self(this);
    const quint64 generation = ++m_generation;
    setIsLoading(true);

    std::exception_ptr failure;
    try {
        QCoro::Task<QJsonObject> request = requestDashboard();
        const QJsonObject data = co_await std::move(request);
        if (!self || generation != self->m_generation)
            co_return; // superseded: a newer load owns the record and the flag
        self->storeDashboard(data);
        emit self->dashboardChanged();
        try {
            self->afterStore();
        } catch (...) {
            // What follows a stored reply reports its own failures; they never reach the dashboard.
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != self->m_generation)
        co_return;
    if (failure)
        self->m_reloadWhenConnected.arm(self, [self] { self->loadDashboard(); });
    else
        self->m_reloadWhenConnected.disarm();
    self->setLoadError(failure ? std::optional(failureShortText(failure, failedShortText())) : std::nullopt);

    if (failure) {
        try {
            QCoro::Task<void> shown = ErrorUtils::showError(failure, QStringLiteral("Error"), loadFailedMessage());
            co_await std::move(shown);
        } catch (const std::exception &e) {
            qDebug().noquote() << "❌ Could not report the dashboard failure:" << e.what();
        } catch (...) {
        }
        if (!self || generation != self->m_generation)
            co_return;
    }
    self->setIsLoading(false);
    emit self->loadSettled();
}

QCoro::Task<> DashboardLoad::refreshDashboard()
{
    QPointer<DashboardLoad> self(this);
    QCoro::Task<> load = loadDashboard();
    co_await std::move(load);
    // A newer load started meanwhile (a range change): the refresh ends with that one.
    QCoro::Task<> settled = untilSettled(self);
    co_await std::move(settled);
}

} // namespace zembora
