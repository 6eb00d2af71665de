#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "controllers/load_failure_state.h"
#include "utils/app_error.h"
#include "utils/page_reply.h"

namespace zembora {

// The paging engine every paged list uses: rows, page (from 1), total pages, total items, page size and a
// busy flag, with the loads a list page offers.
//  - A reply is read whole (every row parsed, the counters integers) before anything changes; a bad reply
//    changes nothing and shows the load's error dialog (error prefix + the error's text form).
//  - The page is the reply's "page", else the page asked for.
//  - A page choice or a new page size keeps the rows shown until its page has arrived, then shows that page
//    alone with the page and the size it asked for; a failed page choice, page size or next page leaves
//    rows, page and size as they were. A next page never adds a row whose non-zero id is held already.
//  - A refresh (page 1, rows emptied first unless the policy keeps them), a new page size or a next page
//    asked for while the list is busy does nothing (a refresh and a page size run when the policy says so).
//  - The reload after a write always runs and supersedes a running load, whose reply is then dropped
//    without a dialog. The reload after a failed create keeps what is shown until page 1 has arrived and
//    reports no failure of its own: one dialog, the create's. The busy flag is set while a write or the
//    latest load runs, and while the report of the latest load's failure has not completed.
//  - A reply whose total items are undefined (not sent at all) counts the rows then held.
//  - A failed load (not superseded) sets lastLoadFailed and loadError (a short plain sentence); the next
//    successful load clears both. A list whose last load failed and that holds no rows shows a failed
//    state, not its empty state (showsFailedState), and refreshes itself when the connectivity checker
//    reports the server reachable after reporting it out of reach (offline at the failure or since).
class PagedListBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool lastLoadFailed READ lastLoadFailed NOTIFY loadErrorChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    Q_PROPERTY(int page READ page NOTIFY pagingChanged)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY pagingChanged)
    Q_PROPERTY(int totalItems READ totalItems NOTIFY pagingChanged)
    Q_PROPERTY(int pageSize READ pageSize NOTIFY pagingChanged)
public:
    // Requests one page: (page size, page).
    using Fetch = std::function<QCoro::Task<PageReply>(int, int)>;
    // Shows a failed load instead of the error dialog "Error" with the prefix and the error's text form. The
    // list stays busy until the returned task completes: a report that does not wait returns doneTask().
    using ErrorReport = std::function<QCoro::Task<>(std::exception_ptr)>;
    static constexpr int kDefaultPageSize = 5;

    // `pageSize`: the size at the start and after restart().
    PagedListBase(QString errorPrefix, Fetch fetch, QObject *parent = nullptr, int pageSize = kDefaultPageSize);
    void setErrorReport(ErrorReport report) { m_policy.reportFailure = std::move(report); }

    // Lists that differ from the register lists' rules set these.
    struct Policy {
        // A refresh or a new page size asked for while busy runs at once and supersedes the running loads.
        bool refreshSupersedes = false;
        // A refresh keeps the rows, page and totals shown until page 1 has arrived.
        bool refreshKeepsRows = false;
        // A page choice of the page shown sends nothing (otherwise it reloads that page).
        bool currentPageSendsNothing = false;
        // See ErrorReport; none: the error dialog of the prefix and the error's text form, not awaited.
        ErrorReport reportFailure;
    };
    void setPolicy(Policy policy) { m_policy = std::move(policy); }

    bool isLoading() const { return m_loadRunning || m_writesRunning > 0; }
    int page() const { return m_page; }
    int totalPages() const { return m_totalPages; }
    int totalItems() const { return m_totalItems; }
    int pageSize() const { return m_pageSize; }
    const QString &errorPrefix() const { return m_errorPrefix; }
    // Whether the latest load that finished failed; cleared by the next successful load.
    bool lastLoadFailed() const { return m_failure.failed(); }
    // The short text of that failure (failureShortText); empty when the last load succeeded.
    const QString &loadError() const { return m_failure.text(); }
    // The last load failed and no row is held: the views show the failure and "Retry" instead of the
    // empty state.
    bool showsFailedState() const { return m_failure.failed() && count() == 0; }
    virtual int count() const = 0;
    // Stays the same for a row as long as the list holds it (a view keeps the row's widget meanwhile).
    virtual const void *rowIdentity(int index) const = 0;

    // `isRefresh`: page 1, rows emptied (unless the policy keeps them), then replaced; otherwise the current
    // page is appended. Does nothing while busy (a refresh runs when the policy says so).
    QCoro::Task<> fetch(bool isRefresh);
    // What a pull or a refresh button asks for: fetch(true) unless a list says otherwise.
    virtual QCoro::Task<> refresh() { return fetch(true); }
    // Shows the page alone once it has arrived; only pages 1 to totalPages (not the current one when the
    // policy says so).
    QCoro::Task<> fetchPage(int page);
    // Appends the next page unless this is the last page or the list is busy.
    QCoro::Task<> fetchNextPage();
    // Page 1 with the new size, both taken on with its rows; nothing for the current size or while busy
    // (unless the policy lets a refresh supersede).
    QCoro::Task<> setPageSize(int size);
    // Page 1 at the start page size, as a new page of the list starts; ignored while busy.
    QCoro::Task<> restart();
    // Stores the page size for the next load without loading (a size below 1 is ignored).
    void storePageSize(int size);
    // Page 1, rows emptied, then replaced: always runs, superseding a running load.
    QCoro::Task<> reloadFirstPage();
    // Page 1 at once, superseding a running load (whose reply is dropped without a dialog). The rows, page
    // and totals shown stay until page 1 has arrived, and stay as they were when it fails.
    QCoro::Task<> reload();
    // As reload, after a write that failed in a way that may have reached the server: its failure is kept
    // (lastLoadFailed, loadError; a list without rows shows its failed state) and reported nowhere, as the
    // write's own error already is.
    QCoro::Task<> recheckFirstPage();
    // Runs a write with the busy flag set; on success reloads page 1 (always, superseding a running load)
    // and completes after it, also when that reload failed. A failed write is rethrown; nothing reloads.
    QCoro::Task<> write(QCoro::Task<void> request);
    // As write, for a request that creates a row: when it fails in a way that may have reached the server
    // (SyncService::shouldQueue's kinds), page 1 is also reloaded (recheckFirstPage) so that the row shows if
    // it arrived, before the failure is rethrown.
    QCoro::Task<> writeCreate(QCoro::Task<void> request);
    // Reloads page 1 (reload) when a write of one of `kinds` succeeds that this list did not run itself
    // (WritesInFlight::finished whose origin is not this list): a page whose create, edit or delete ran
    // on after its page was left still shows in the list that shows the kind now.
    void followWrites(QStringList kinds);

signals:
    void rowsChanged();
    void isLoadingChanged();
    void pagingChanged();
    // The latest load failed (a narrow list waits for the user before asking again).
    void loadFailed();
    // lastLoadFailed or loadError changed.
    void loadErrorChanged();

protected:
    enum class Mode { Replace, Append };
    // Parses every row (throwing on a bad one) and returns what puts them in place; nothing changes
    // before the returned action runs. Returns false from the action when nothing changed.
    virtual std::function<bool()> prepareRows(const QJsonArray &items, Mode mode) = 0;
    virtual bool clearRows() = 0;
    // Puts the paging in place without a load (a list that shows rows of its own after a failure).
    void setPaging(int page, int totalPages, int totalItems, int pageSize);
    // Reports a failed load of `page` (rows and paging unchanged): the policy's report, else the error
    // dialog "Error" with the error prefix and the error's text form. The list stays busy until the task
    // completes.
    virtual QCoro::Task<> reportLoadFailure(std::exception_ptr error, int page);

private:
    // `newSize`: the size to ask with and to take on with the rows; none, the current one. `report`: a
    // failure is reported (reportLoadFailure); otherwise it is only kept.
    QCoro::Task<> load(int page, Mode mode, std::optional<int> newSize = std::nullopt, bool report = true);
    void setBusy(bool loadRunning, int writesRunning);

    QString m_errorPrefix;
    Fetch m_fetch;
    Policy m_policy;
    int m_page = 1;
    int m_totalPages = 1;
    int m_totalItems = 0;
    int m_pageSize = kDefaultPageSize;
    int m_defaultPageSize = kDefaultPageSize;
    bool m_loadRunning = false;
    int m_writesRunning = 0;
    quint64 m_generation = 0;
    LoadFailureState m_failure;
};

// A paged list of records T (with `qint64 id`, 0 when it has none, `static T fromJson(const QJsonObject &)`
// and ==).
template <class T>
class PagedList : public PagedListBase {
public:
    using PagedListBase::PagedListBase;

    int count() const override { return int(m_rows.size()); }
    const void *rowIdentity(int index) const override { return m_rows.at(index).get(); }
    const T &at(int index) const { return *m_rows.at(index); }
    QList<T> rows() const
    {
        QList<T> out;
        out.reserve(m_rows.size());
        for (const auto &row : m_rows)
            out.append(*row);
        return out;
    }

protected:
    std::function<bool()> prepareRows(const QJsonArray &items, Mode mode) override
    {
        QList<std::shared_ptr<const T>> parsed;
        parsed.reserve(items.size());
        for (const QJsonValue &item : items) {
            if (!item.isObject())
                throw TypeError("A row of the page is not an object");
            parsed.append(std::make_shared<const T>(T::fromJson(item.toObject())));
        }
        return [this, parsed = std::move(parsed), mode] {
            if (mode == Mode::Append) {
                QSet<qint64> held;
                for (const auto &row : std::as_const(m_rows))
                    held.insert(row->id);
                bool added = false;
                for (const auto &row : parsed) {
                    if (row->id != 0 && held.contains(row->id))
                        continue;
                    held.insert(row->id);
                    m_rows.append(row);
                    added = true;
                }
                return added;
            }
            if (sameValues(parsed))
                return false; // the rows shown (and their widgets) stay
            m_rows = parsed;
            return true;
        };
    }

    bool clearRows() override
    {
        if (m_rows.isEmpty())
            return false;
        m_rows.clear();
        return true;
    }

private:
    bool sameValues(const QList<std::shared_ptr<const T>> &other) const
    {
        if (other.size() != m_rows.size())
            return false;
        for (qsizetype i = 0; i < other.size(); ++i)
            if (!(*other[i] == *m_rows[i]))
                return false;
        return true;
    }

    QList<std::shared_ptr<const T>> m_rows;
};

} // namespace zembora
