#include "controllers/paged_list.h"

#include <QPointer>

#include <algorithm>
#include <limits>

#include "platform/done_task.h"
#include "utils/dialog_utils.h"
#include "utils/error_utils.h"
#include "utils/json_readers.h"

namespace zembora {

namespace {

int counter(const QJsonValue &value, const char *name)
{
    const std::optional<qint64> v = json::strictInteger(value);
    if (!v)
        throw TypeError(std::string("The member \"") + name + "\" is not an integer");
    return int(std::clamp<qint64>(*v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

PagedListBase::PagedListBase(QString errorPrefix, Fetch fetch, QObject *parent)
    : QObject(parent), m_errorPrefix(std::move(errorPrefix)), m_fetch(std::move(fetch))
{
}

void PagedListBase::setOptions(Options options)
{
    m_options = std::move(options);
    setPaging(m_page, m_totalPages, m_totalItems, m_options.pageSize);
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
    if (was != isLoading())
        emit isLoadingChanged();
}

QCoro::Task<> PagedListBase::fetch(bool isRefresh)
{
    if (isLoading())
        return doneTask();
    if (!isRefresh)
        return load(m_page, Mode::Append, m_pageSize);
    if (!m_options.keepRowsOnRefresh) {
        setPaging(1, m_totalPages, m_totalItems, m_pageSize);
        if (clearRows())
            emit rowsChanged();
    }
    return load(1, Mode::Replace, m_pageSize);
}

QCoro::Task<> PagedListBase::fetchPage(int page)
{
    if (page < 1 || page > m_totalPages || page == m_page)
        return doneTask();
    return load(page, Mode::Replace, m_pageSize);
}

QCoro::Task<> PagedListBase::fetchNextPage()
{
    if (m_page >= m_totalPages || isLoading())
        return doneTask();
    return load(m_page + 1, Mode::Append, m_pageSize);
}

QCoro::Task<> PagedListBase::setPageSize(int size)
{
    if (size < 1 || size == m_pageSize || isLoading())
        return doneTask();
    return load(1, Mode::Replace, size);
}

QCoro::Task<> PagedListBase::restart()
{
    if (isLoading())
        return doneTask();
    setPaging(m_page, m_totalPages, m_totalItems, m_options.pageSize);
    return fetch(true);
}

QCoro::Task<> PagedListBase::write(QCoro::Task<void> request)
{
    QPointer<PagedListBase> self(this);
    setBusy(m_loadRunning, m_writesRunning + 1);
    std::exception_ptr failure;
    try {
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->setBusy(self->m_loadRunning, self->m_writesRunning - 1);
    if (failure)
        std::rethrow_exception(failure);
    if (!self)
        co_return;
    // The reload always runs: it supersedes a load that is running.
    self->setPaging(1, self->m_totalPages, self->m_totalItems, self->m_pageSize);
    if (self->clearRows())
        emit self->rowsChanged();
    QCoro::Task<> reload = self->load(1, Mode::Replace, self->m_pageSize);
    co_await std::move(reload);
}

QCoro::Task<> PagedListBase::load(int page, Mode mode, int limit)
{
    QPointer<PagedListBase> self(this);
    const quint64 generation = ++m_generation;
    setBusy(true, m_writesRunning);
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
            const int totalItems = counter(reply.totalItems, "total");
            const int totalPages = counter(reply.totalPages, "totalPages");
            const int shownPage = reply.currentPage.isNull() ? page : counter(reply.currentPage, "page");
            const std::function<bool()> commit = self->prepareRows(reply.items, mode);
            if (commit())
                emit self->rowsChanged();
            self->setPaging(shownPage, totalPages, totalItems, limit);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        emit self->loadFailed();
        const QString title = self->m_options.errorTitle;
        if (title.isEmpty()) {
            DialogUtils::openErrorDialog(MessageText(self->m_errorPrefix + AppError::textOf(failure)),
                                         TitleText(QStringLiteral("Error")));
        } else {
            try {
                QCoro::Task<void> shown = ErrorUtils::showError(failure, title);
                co_await std::move(shown);
            } catch (...) {
                // The dialog could not be shown; the list carries on.
            }
            if (!self || generation != self->m_generation)
                co_return;
        }
    }
    self->setBusy(false, self->m_writesRunning);
}

} // namespace zembora
