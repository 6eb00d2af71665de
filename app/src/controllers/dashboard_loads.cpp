/*
 * Runs the numbered loads of a role dashboard: runLoad takes the next generation, sets the busy
 * flag, awaits the request and hands the reply to the caller's Accept, and refreshDashboard waits
 * past any newer load. Every exit after an await checks that the object still exists and that no
 * newer load started, so only the latest load shows a dialog or clears the flag.
 */
#include "controllers/dashboard_loads.h"

#include <QPointer>
#include <QtDebug>

#include <exception>

#include "platform/done_task.h"
#include "platform/latch.h"
#include "utils/error_utils.h"

namespace zembora {

void DashboardLoads::setIsLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

// A throw from accept counts as a failure of this load, just like a failed request.
QCoro::Task<> DashboardLoads::runLoad(QCoro::Task<QJsonObject> request, Accept accept, QString failureFallback)
{
    QPointer<DashboardLoads> self(this);
    const quint64 generation = ++m_generation;
    setIsLoading(true);

    std::exception_ptr failure;
    try {
        const QJsonObject data = co_await std::move(request);
        if (!self || generation != self->m_generation)
            co_return; // superseded: a newer load owns the record and the flag
        accept(data);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != self->m_generation)
        co_return;

    if (failure) {
        try {
            QCoro::Task<void> shown = ErrorUtils::showError(failure, QStringLiteral("Error"), failureFallback);
            co_await std::move(shown);
        } catch (const std::exception &e) {
            qDebug().noquote() << "❌ Could not report the dashboard failure:" << e.what();
        } catch (...) {
        }
        // Checked again because a newer load may start while the dialog is open, and that load
        // then owns the flag.
        if (!self || generation != self->m_generation)
            co_return;
    }
    self->setIsLoading(false);
    emit self->loadSettled();
}

QCoro::Task<> DashboardLoads::changeRange(QString &stored, QString range, std::function<void(const QString &)> changed)
{
    // The key is stored and announced before loadDashboard builds its query; a failed reload
    // leaves the new key in place.
    if (range == stored)
        return doneTask();
    stored = range;
    changed(range);
    return loadDashboard();
}

QCoro::Task<> DashboardLoads::refreshDashboard()
{
    QPointer<DashboardLoads> self(this);
    QCoro::Task<> load = loadDashboard();
    co_await std::move(load);
    // A newer load started meanwhile (a range change): the refresh ends with that one.
    while (self && self->m_isLoading) {
        Latch settled;
        connect(self.data(), &DashboardLoads::loadSettled, &settled, &Latch::open);
        connect(self.data(), &QObject::destroyed, &settled, &Latch::open);
        QCoro::Task<void> wait = settled.wait();
        co_await std::move(wait);
    }
}

} // namespace zembora
