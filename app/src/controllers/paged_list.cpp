/*
 * Implements the shared paged list. Every load goes through one fetch function and takes a
 * generation number, so only the newest reply updates the rows, the paging and the busy flag.
 * Writes count towards the busy state and end with a reload of page 1. A failed load is recorded
 * in a LoadFailureState and reported unless it was superseded or its session ended. Policy flags
 * decide whether a refresh may supersede a running load and whether the old rows stay up until the
 * reply.
 */
#include "controllers/paged_list.h"

#include <QPointer>

#include <algorithm>
#include <limits>

#include "controllers/writes_in_flight.h"
#include "platform/done_task.h"
#include "services/sync_service.h"
#include "utils/dialog_utils.h"
#include "utils/error_utils.h"
#include "utils/json_readers.h"
#include "utils/session_outcome.h"

namespace zembora {

namespace {

int counter(const QJsonValue &value, const char *name)
{
    const std::optional<qint64> v = json::strictInteger(value);
    if (!v)
        throw TypeError(std::string("The member \"") + name + "\" is not an integer");
    // Out-of-range values are clamped, so 5000000000 becomes 2147483647; a non-integer throws a
    // TypeError naming the member.
    return int(std::clamp<qint64>(*v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

PagedListBase::PagedListBase(QString errorPrefix, Fetch fetch, QObject *parent, int pageSize)
    : QObject(parent), m_errorPrefix(std::move(errorPrefix)), m_fetch(std::move(fetch)), m_pageSize(pageSize),
      m_defaultPageSize(pageSize)
{
    connect(&m_failure, &LoadFailureState::changed, this, &PagedListBase::loadErrorChanged);
    // A list shown with its failure loads again once the server is back.
    connect(&m_failure, &LoadFailureState::serverBack, this, [this] {
        if (showsFailedState() && !isLoading())
            refresh();
    });
}

void PagedListBase::setPaging(int page, int totalPages, int totalItems, int pageSize)
{
    if (page == m_page && totalPages == m_totalPages && totalItems == m_totalItems && pageSize == m_pageSize)
        return;
    m_page = page;
    m_totalPages = totalPages;
    m_totalItems = totalItems;
    m_pageSize = pageSize;
    emit pagingChanged();
}

void PagedListBase::setBusy(bool loadRunning, int writesRunning)
{
    const bool was = isLoading();
    m_loadRunning = loadRunning;
    m_writesRunning = writesRunning;
    // Emits only when isLoading() flips, not on every change of the counts.
    if (was != isLoading())
        emit isLoadingChanged();
}

QCoro::Task<> PagedListBase::fetch(bool isRefresh)
{
    // While busy, everything except a superseding refresh is dropped; a non-refresh loads the
    // current page again in append mode.
    if (isLoading() && !(isRefresh && m_policy.refreshSupersedes))
        return doneTask();
    if (!isRefresh)
        return load(m_page, Mode::Append);
    // With refreshKeepsRows the old rows stay up until page 1 arrives; otherwise reloadFirstPage
    // empties them first.
    if (m_policy.refreshKeepsRows)
        return load(1, Mode::Replace);
    return reloadFirstPage();
}

QCoro::Task<> PagedListBase::fetchPage(int page)
{
    // With 3 pages, for example, page 0 or page 4 sends nothing.
    if (page < 1 || page > m_totalPages || (page == m_page && m_policy.currentPageSendsNothing))
        return doneTask();
    return load(page, Mode::Replace);
}

QCoro::Task<> PagedListBase::fetchNextPage()
{
    if (m_page >= m_totalPages || isLoading())
        return doneTask();
    return load(m_page + 1, Mode::Append);
}

QCoro::Task<> PagedListBase::setPageSize(int size)
{
    if (size < 1 || size == m_pageSize || (isLoading() && !m_policy.refreshSupersedes))
        return doneTask();
    // The new size goes only into the request; m_pageSize changes when the page arrives.
    return load(1, Mode::Replace, size);
}

QCoro::Task<> PagedListBase::restart()
{
    if (isLoading())
        return doneTask();
    // The default size is put back without loading, then a refresh loads with it.
    setPaging(m_page, m_totalPages, m_totalItems, m_defaultPageSize);
    return fetch(true);
}

void PagedListBase::storePageSize(int size)
{
    if (size >= 1)
        setPaging(m_page, m_totalPages, m_totalItems, size);
}

QCoro::Task<> PagedListBase::reloadFirstPage()
{
    setPaging(1, m_totalPages, m_totalItems, m_pageSize);
    if (clearRows())
        emit rowsChanged();
    return load(1, Mode::Replace);
}

QCoro::Task<> PagedListBase::reload()
{
    return load(1, Mode::Replace);
}

QCoro::Task<> PagedListBase::recheckFirstPage()
{
    // The last argument turns reporting off, so this check stays silent when it fails.
    return load(1, Mode::Replace, std::nullopt, false);
}

QCoro::Task<> PagedListBase::reportLoadFailure(std::exception_ptr error, int)
{
    if (m_policy.reportFailure)
        return m_policy.reportFailure(error);
    DialogUtils::openErrorDialog(MessageText(m_errorPrefix + AppError::textOf(error)), TitleText(QStringLiteral("Error")));
    return doneTask();
}

QCoro::Task<> PagedListBase::write(QCoro::Task<void> request)
{
    QPointer<PagedListBase> self(this);
    // Each write raises the writes count, and the list reads as busy until the count drops,
    // whether the request succeeds or fails.
    setBusy(m_loadRunning, m_writesRunning + 1);
    std::exception_ptr failure;
    try {
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->setBusy(self->m_loadRunning, self->m_writesRunning - 1);
    // A failure reaches the caller, and no reload runs.
    if (failure)
        std::rethrow_exception(failure);
    if (!self)
        co_return;
    // The reload always runs: it supersedes a load that is running.
    QCoro::Task<> reload = self->reloadFirstPage();
    co_await std::move(reload);
}

QCoro::Task<> PagedListBase::writeCreate(QCoro::Task<void> request)
{
    QPointer<PagedListBase> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<> writing = write(std::move(request));
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The recheck is not awaited, so the caller gets the failure at once.
    if (self && SyncService::shouldQueue(failure))
        self->recheckFirstPage();
    std::rethrow_exception(failure);
}

void PagedListBase::followWrites(QStringList kinds)
{
    followWritesOf(this, std::move(kinds), [this] { reload(); });
}

QCoro::Task<> PagedListBase::load(int page, Mode mode, std::optional<int> newSize, bool report)
{
    QPointer<PagedListBase> self(this);
    // Each load takes a newer generation; its reply is used only if no load started after it.
    const quint64 generation = ++m_generation;
    const quint64 session = DialogUtils::sessionTicket();
    setBusy(true, m_writesRunning);
    const int limit = newSize.value_or(m_pageSize);
    const Fetch fetch = m_fetch;

    std::exception_ptr failure;
    PageReply reply;
    try {
        QCoro::Task<PageReply> request = fetch(limit, page);
        reply = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != self->m_generation)
        co_return; // superseded: a newer load owns the rows and the flag
    if (!failure) {
        try {
            // Without a total from the server, the number of rows held after the commit is used: 5
            // rows plus an appended page of 3 gives 8.
            const bool countRows = reply.totalItems.isUndefined();
            const int sentTotal = countRows ? 0 : counter(reply.totalItems, reply.totalItemsKey);
            const int totalPages = counter(reply.totalPages, reply.totalPagesKey);
            const int shownPage = reply.currentPage.isNull() ? page : counter(reply.currentPage, reply.currentPageKey);
            // The counters are read before the rows are prepared and committed, so a bad counter
            // leaves the rows untouched.
            const std::function<bool()> commit = self->prepareRows(reply.items, mode);
            if (commit())
                emit self->rowsChanged();
            const int totalItems = countRows ? self->count() : sentTotal;
            // A size stored while this page loaded stays for the next load.
            self->setPaging(shownPage, totalPages, totalItems, newSize.value_or(self->m_pageSize));
            // A success clears the recorded failure.
            self->m_failure.record(nullptr);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        self->m_failure.record(failure);
        // Started here; a report that waits (an awaited dialog) keeps the list busy until it is over. Nothing
        // is reported after the load's session has ended, or when the load ended it.
        report = report && shownOutcome(session, failure, {}, self->m_errorPrefix) == ShownOutcome::Failure;
        QCoro::Task<> shown = report ? self->reportLoadFailure(failure, page) : doneTask();
        // loadFailed fires before the report is awaited.
        if (self)
            emit self->loadFailed();
        try {
            co_await std::move(shown);
        } catch (...) {
            // The report could not be shown; the list carries on.
        }
        // If a load started while the report was open, that load now owns the busy flag, so this
        // one leaves it alone.
        if (!self || generation != self->m_generation)
            co_return;
    }
    self->setBusy(false, self->m_writesRunning);
}

} // namespace zembora
