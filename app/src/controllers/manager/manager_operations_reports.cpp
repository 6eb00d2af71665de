/*
 * Works out the date range of each reports period and loads the collection analytics for the
 * selected period. updateAnalyticsPeriod stores the choice and starts fetchAnalytics.
 * fetchAnalytics turns the period into filters at the controller's clock, awaits the API, and
 * applies the reply only if the controller still exists and no newer load has started. The
 * selected period and the loaded period are kept apart, so that after a failure the selector can
 * return to the period whose figures are still shown.
 */
#include "controllers/manager/manager_operations_controller.h"

#include "utils/error_utils.h"

namespace zembora {

QStringList ManagerOperationsController::periods()
{
    return {QStringLiteral("Today"),        QStringLiteral("This Week"),    QStringLiteral("Last Week"),
            QStringLiteral("This Month"),   QStringLiteral("Last Month"),   QStringLiteral("This Year"),
            QStringLiteral("Last Year"),    QStringLiteral("Past 1 Year"),  QStringLiteral("Past 2 Years"),
            QStringLiteral("Past 3 Years"), QStringLiteral("Past 4 Years"), QStringLiteral("Past 5 Years"),
            QStringLiteral("All Time")};
}

QMap<QString, QString> ManagerOperationsController::periodFilters(const QString &period, const QDateTime &now)
{
    const QDate today = now.date();
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so weeks start on Monday.
    const int weekday = today.dayOfWeek();
    const QDate monthStart(today.year(), today.month(), 1);
    QDate start;
    QDate end;
    if (period == QLatin1String("Today")) {
        start = end = today;
    } else if (period == QLatin1String("This Week")) {
        // On Wednesday 15 May 2024, weekday is 3, so the start is 2 days back: Monday 13 May.
        start = today.addDays(-(weekday - 1));
        end = today;
    } else if (period == QLatin1String("Last Week")) {
        // Wednesday 15 May (weekday 3): the start is 9 days back, Monday 6 May, and the end is 3
        // days back, Sunday 12 May.
        start = today.addDays(-(weekday + 6));
        end = today.addDays(-weekday);
    } else if (period == QLatin1String("This Month")) {
        start = monthStart;
        end = today;
    } else if (period == QLatin1String("Last Month")) {
        start = monthStart.addMonths(-1);
        // The day before this month's first day is the last day of the previous month, whatever
        // its length. On 15 March 2024 the range is 1 to 29 February.
        end = monthStart.addDays(-1);
    } else if (period == QLatin1String("This Year")) {
        start = QDate(today.year(), 1, 1);
        end = today;
    } else if (period == QLatin1String("Last Year")) {
        start = QDate(today.year() - 1, 1, 1);
        end = QDate(today.year() - 1, 12, 31);
    } else {
        // Text matching none of the labels, "All Time" included, leaves both dates invalid, so the
        // map stays empty.
        for (int n = 1; n <= 5; ++n) {
            const QString label = n == 1 ? QStringLiteral("Past 1 Year") : QStringLiteral("Past %1 Years").arg(n);
            if (period == label) {
                // The first of the month plus (day - 1): 29 February of a year without it is 1 March.
                start = QDate(today.year() - n, today.month(), 1).addDays(today.day() - 1);
                end = today;
            }
        }
    }
    QMap<QString, QString> filters;
    // Only valid dates are added, so an unknown period sends no date bound at all.
    if (start.isValid())
        filters.insert(QStringLiteral("startDate"), start.toString(Qt::ISODate));
    if (end.isValid())
        filters.insert(QStringLiteral("endDate"), end.toString(Qt::ISODate));
    return filters;
}

void ManagerOperationsController::setSelectedPeriod(const QString &period)
{
    if (m_selectedPeriod == period)
        return;
    m_selectedPeriod = period;
    emit selectedPeriodChanged();
}

void ManagerOperationsController::setAnalyticsLoading(bool on)
{
    if (m_isAnalyticsLoading == on)
        return;
    m_isAnalyticsLoading = on;
    emit isAnalyticsLoadingChanged();
}

void ManagerOperationsController::updateAnalyticsPeriod(const QString &period)
{
    setSelectedPeriod(period);
    fetchAnalytics();
}

QCoro::Task<void> ManagerOperationsController::fetchAnalytics()
{
    // Each call takes a new number. Only a reply whose number is still the latest one is applied.
    const quint64 generation = ++m_analyticsGeneration;
    // Captured before the await, because the selector may change while the request runs.
    const QString period = m_selectedPeriod;
    setAnalyticsLoading(true);
    QPointer<ManagerOperationsController> self(this);
    // A copy held in the coroutine frame, so the request does not use m_api after the controller
    // has been destroyed.
    const ManagerOperationsApiService api = m_api;
    const QMap<QString, QString> filters = getPeriodFilters();

    std::exception_ptr failure;
    QJsonObject data;
    try {
        QCoro::Task<QJsonObject> load = api.getCollectionsAnalytics(filters);
        data = co_await std::move(load);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != m_analyticsGeneration)
        co_return; // closed, or overtaken by a newer choice: that load owns the flag and the dialog
    if (failure) {
        // The data and loadedPeriod stay as they were. Moving the selector back keeps it naming
        // the period of the figures on screen.
        setSelectedPeriod(m_loadedPeriod);
        m_analyticsFailure.record(failure);
        if (m_reportsShown)
            ErrorUtils::showError(failure, QStringLiteral("Error Loading Analytics"));
    } else {
        // The period captured at the start is stored, not m_selectedPeriod, since only this load's
        // answer has arrived.
        m_loadedPeriod = period;
        m_hasAnalytics = true;
        m_analyticsData = data;
        m_analyticsFailure.record(nullptr);
        emit analyticsDataChanged();
    }
    // Only the latest load gets this far, so the flag is cleared exactly once per run of
    // overlapping loads.
    setAnalyticsLoading(false);
}

} // namespace zembora
