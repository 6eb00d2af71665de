#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "controllers/load_failure_state.h"

namespace zembora {

// The farmer's paged lists with a date filter (deliveries, payments, deductions, loans): pages of 10, every
// page replacing the rows, an optional range of days.
//  - A reply is the nested form: "data" object holding the "data" list and "pagination" ("totalPages" and
//    "total", integers); it is read whole before anything changes.
//  - The newest load wins: an older reply is dropped (no rows, no error dialog) and only the newest load
//    clears the busy flag.
//  - Rows, page and filter belong together: a failed load puts `currentPage`, `startDate` and `endDate`
//    back to those of the rows shown.
//  - A failure shows the error dialog (title "Error", the list's fallback message) unless it speaks of an
//    expired session or missing authorisation; the busy flag stays set until the dialog is closed.
//  - A failed load (not superseded) sets lastLoadFailed and loadError until a load succeeds; a list whose
//    last load failed and that holds no rows shows a failed state, and refreshes itself when the
//    connectivity checker reports the server reachable after reporting it out of reach.
class DateRangeListBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pagingChanged)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY pagingChanged)
    Q_PROPERTY(int totalItems READ totalItems NOTIFY pagingChanged)
    Q_PROPERTY(bool lastLoadFailed READ lastLoadFailed NOTIFY loadErrorChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
public:
    static constexpr int pageSize = 10;
    // One page: (page, start "yyyy-MM-dd" or empty, end or empty), the decoded reply.
    using Fetch = std::function<QCoro::Task<QJsonObject>(int, QString, QString)>;

    DateRangeListBase(QString fallbackMessage, Fetch fetch, QObject *parent = nullptr);

    // Registry life cycle: the first look-up loads page 1 without a filter.
    void onStart() { fetchData(); }

    bool isLoading() const { return m_isLoading; }
    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    int totalItems() const { return m_totalItems; }
    std::optional<QDate> startDate() const { return m_startDate; }
    std::optional<QDate> endDate() const { return m_endDate; }
    virtual int count() const = 0;
    QString fallbackMessage() const { return m_fallback; }
    // Whether the latest load that finished failed, and its short text; cleared by a successful load.
    bool lastLoadFailed() const { return m_failure.failed(); }
    const QString &loadError() const { return m_failure.text(); }
    // The last load failed and no row is held: the views show the failure and "Retry".
    bool showsFailedState() const { return m_failure.failed() && count() == 0; }

    // Loads `currentPage` (page 1 when `isRefresh`) under the current filter; completes when the load and
    // any error dialog are over.
    QCoro::Task<> fetchData(bool isRefresh = false);
    // Pull-to-refresh: page 1, completing when the newest load is over.
    QCoro::Task<> refresh();
    // Only pages 1 to totalPages; the current page reloads.
    QCoro::Task<> setPage(int page);
    // Sets the range and loads page 1.
    QCoro::Task<> applyDateRange(QDate start, QDate end);
    // Clears the range and loads page 1.
    QCoro::Task<> clearDateFilter();

signals:
    void isLoadingChanged(bool loading);
    void rowsChanged();
    void pagingChanged();
    void filterChanged();
    // The newest load is over (the busy flag has just been cleared).
    void loadSettled();
    // lastLoadFailed or loadError changed.
    void loadErrorChanged();

protected:
    // Parses every row (throwing on a bad one) and returns what puts them in place.
    virtual std::function<void()> prepareRows(const QList<QJsonObject> &items) = 0;

private:
    QCoro::Task<> load();
    void setIsLoading(bool loading);
    void setPaging(int page, int totalPages, int totalItems);
    void setFilter(std::optional<QDate> start, std::optional<QDate> end);

    QString m_fallback;
    Fetch m_fetch;
    bool m_isLoading = false;
    int m_currentPage = 1;
    int m_totalPages = 1;
    int m_totalItems = 0;
    std::optional<QDate> m_startDate;
    std::optional<QDate> m_endDate;
    // What the rows shown were loaded with.
    int m_shownPage = 1;
    std::optional<QDate> m_shownStart;
    std::optional<QDate> m_shownEnd;
    quint64 m_generation = 0;
    LoadFailureState m_failure;
};

// A date-filtered list of records T (`static T fromJson(const QJsonObject &)`).
template <class T>
class DateRangeList : public DateRangeListBase {
public:
    using DateRangeListBase::DateRangeListBase;

    int count() const override { return int(m_rows.size()); }
    const QList<T> &rows() const { return m_rows; }

protected:
    std::function<void()> prepareRows(const QList<QJsonObject> &items) override
    {
        QList<T> parsed;
        parsed.reserve(items.size());
        for (const QJsonObject &item : items)
            parsed.append(T::fromJson(item));
        return [this, parsed = std::move(parsed)] { m_rows = parsed; };
    }

private:
    QList<T> m_rows;
};

} // namespace zembora
