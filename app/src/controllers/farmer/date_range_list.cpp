/*
 * Loads one page of a date-filtered list. load snapshots the page and filter, asks m_fetch, checks
 * the nested reply, has prepareRows parse every row before commit puts them in place, and then
 * records what the rows were loaded with. setPage, applyDateRange, clearDateFilter and refresh
 * change the pager or filter first and then load. A newer generation makes an older load drop its
 * reply, and a failure puts page and filter back to the m_shown values, so pager, filter and rows
 * stay in step.
 */
#include "controllers/farmer/date_range_list.h"

#include <QPointer>
#include <QtDebug>

#include <exception>

#include "controllers/until_settled.h"
#include "models/json_fields.h"
#include "utils/compact_number.h"
#include "utils/error_utils.h"
#include "platform/done_task.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

// No day gives an empty string, so an open end of the range is passed as empty.
QString dayText(const std::optional<QDate> &day)
{
    return day ? day->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

DateRangeListBase::DateRangeListBase(QString fallbackMessage, Fetch fetch, QObject *parent)
    : QObject(parent), m_fallback(std::move(fallbackMessage)), m_fetch(std::move(fetch))
{
    connect(&m_failure, &LoadFailureState::changed, this, &DateRangeListBase::loadErrorChanged);
    // A list shown with its failure loads again once the server is back.
    connect(&m_failure, &LoadFailureState::serverBack, this, [this] {
        // Only a list with no rows and a failed last load reloads, and not while a load is
        // running.
        if (showsFailedState() && !isLoading())
            refresh();
    });
}

void DateRangeListBase::setIsLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

// Sends one pagingChanged for all three values, and none when nothing differs.
void DateRangeListBase::setPaging(int page, int totalPages, int totalItems)
{
    if (page == m_currentPage && totalPages == m_totalPages && totalItems == m_totalItems)
        return;
    m_currentPage = page;
    m_totalPages = totalPages;
    m_totalItems = totalItems;
    emit pagingChanged();
}

void DateRangeListBase::setFilter(std::optional<QDate> start, std::optional<QDate> end)
{
    if (start == m_startDate && end == m_endDate)
        return;
    m_startDate = start;
    m_endDate = end;
    emit filterChanged();
}

QCoro::Task<> DateRangeListBase::fetchData(bool isRefresh)
{
    // Goes to page 1 with the totals kept; the totals are replaced once a reply arrives.
    if (isRefresh)
        setPaging(1, m_totalPages, m_totalItems);
    return load();
}

QCoro::Task<> DateRangeListBase::load()
{
    QPointer<DateRangeListBase> self(this);
    const quint64 generation = ++m_generation;
    // A snapshot of page and filter: the request uses them and, on success, they become the shown
    // values, even if the filter changes before the reply.
    const int page = m_currentPage;
    const std::optional<QDate> start = m_startDate;
    const std::optional<QDate> end = m_endDate;
    setIsLoading(true);

    std::exception_ptr failure;
    try {
        QCoro::Task<QJsonObject> request = m_fetch(page, dayText(start), dayText(end));
        const QJsonObject reply = co_await std::move(request);
        if (!self || generation != self->m_generation)
            co_return; // superseded: a newer load owns the rows and the flag
        const QJsonValue data = reply.value(QLatin1String("data"));
        if (!data.isObject())
            throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."), 0,
                           AppError::Cause::UnexpectedFormat);
        const QJsonObject envelope = data.toObject();
        const QList<QJsonObject> items = fields::objectList(envelope, "data");
        const QJsonObject pagination = fields::object(envelope, "pagination");
        // A missing totalPages reads as 1 and a missing total as 0.
        const int totalPages = clampedInt(fields::integer(pagination, "totalPages").value_or(1));
        const int totalItems = clampedInt(fields::integer(pagination, "total").value_or(0));
        // Parsing runs before commit, so a bad row throws while the old rows are still in place.
        const std::function<void()> commit = self->prepareRows(items);
        commit();
        self->m_shownPage = page;
        self->m_shownStart = start;
        self->m_shownEnd = end;
        self->setPaging(page, totalPages, totalItems);
        emit self->rowsChanged();
        self->m_failure.record(nullptr);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != self->m_generation)
        co_return;

    if (failure) {
        self->m_failure.record(failure);
        // The pager and the filter describe the rows shown.
        self->setPaging(self->m_shownPage, self->m_totalPages, self->m_totalItems);
        self->setFilter(self->m_shownStart, self->m_shownEnd);
        try {
            QCoro::Task<void> shown = ErrorUtils::showError(failure, QStringLiteral("Error"), self->m_fallback);
            co_await std::move(shown);
        } catch (const std::exception &e) {
            qDebug().noquote() << "❌ Could not report the list failure:" << e.what();
        } catch (...) {
        }
        if (!self || generation != self->m_generation)
            co_return;
    }
    self->setIsLoading(false);
    emit self->loadSettled();
}

QCoro::Task<> DateRangeListBase::refresh()
{
    QPointer<DateRangeListBase> self(this);
    QCoro::Task<> load = fetchData(true);
    co_await std::move(load);
    QCoro::Task<> settled = untilSettled(self);
    co_await std::move(settled);
}

QCoro::Task<> DateRangeListBase::setPage(int page)
{
    // With totalPages 4, setPage(5) or setPage(0) does nothing; setPage of the current page
    // reloads it.
    if (page < 1 || page > m_totalPages)
        return doneTask();
    setPaging(page, m_totalPages, m_totalItems);
    return load();
}

QCoro::Task<> DateRangeListBase::applyDateRange(QDate start, QDate end)
{
    setFilter(start, end);
    return fetchData(true);
}

QCoro::Task<> DateRangeListBase::clearDateFilter()
{
    setFilter(std::nullopt, std::nullopt);
    return fetchData(true);
}

} // namespace zembora
