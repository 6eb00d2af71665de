#include "controllers/dashboard_load.h"

#include <QPointer>
#include <QtDebug>

#include <exception>

#include "controllers/until_settled.h"
#include "utils/error_utils.h"
#include "utils/failure_text.h"

namespace zembora {

DashboardLoad::DashboardLoad(QObject *parent) : QObject(parent)
{
    m_failure.setCatchUpAtStart(true);
    connect(&m_failure, &LoadFailureState::changed, this, &DashboardLoad::loadErrorChanged);
    connect(&m_failure, &LoadFailureState::serverBack, this, [this] {
        if (m_failure.failed())
            loadDashboard();
    });
}

void DashboardLoad::followRange(QString &stored, std::function<void()> announce)
{
    for (const Range &range : m_ranges)
        if (range.stored == &stored)
            return;
    // Every load so far asked for the range stored now.
    m_ranges.push_back(Range{&stored, stored, std::move(announce)});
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
    QStringList asked; // the ranges of this load's query
    for (const Range &range : m_ranges)
        asked.append(*range.stored);

    std::exception_ptr failure;
    try {
        QCoro::Task<QJsonObject> request = requestDashboard();
        const QJsonObject data = co_await std::move(request);
        if (!self || generation != self->m_generation)
            co_return; // superseded: a newer load owns the record and the flag
        self->storeDashboard(data);
        for (qsizetype i = 0; i < asked.size(); ++i)
            self->m_ranges[size_t(i)].shown = asked[i];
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
    if (failure) {
        // The pills name the range of the figures shown, not the range that failed.
        for (Range &range : self->m_ranges) {
            if (*range.stored == range.shown)
                continue;
            *range.stored = range.shown;
            range.announce();
        }
    }
    self->m_failure.record(failure);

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
