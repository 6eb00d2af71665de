#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "api_service/manager_pricing_api_service.h"
#include "controllers/load_failure_state.h"

namespace zembora {

// The pricing pages' state: the active price and the paged price history, both as the server sent them.
// A load that a newer load of its kind has superseded is dropped; only the latest clears its busy flag. A
// failed page load moves neither the page number nor the rows. The failure of the latest load of each kind
// is kept (its short text, failureShortText) until one of that kind succeeds; while a failure leaves
// nothing to show (no current price, no history row) the pages show it with "Retry", and that load runs
// again once the server is back.
class ManagerPricingController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoadingCurrent READ isLoadingCurrent NOTIFY isLoadingCurrentChanged)
    Q_PROPERTY(bool isLoadingHistory READ isLoadingHistory NOTIFY isLoadingHistoryChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pagingChanged)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY pagingChanged)
    Q_PROPERTY(int totalItems READ totalItems NOTIFY pagingChanged)
    Q_PROPERTY(int pageSize READ pageSize NOTIFY pagingChanged)
public:
    explicit ManagerPricingController(QObject *parent = nullptr);

    // Registry life cycle: loads the current price and page 1 of the history, waiting for neither.
    void onStart();

    const std::optional<QJsonObject> &currentPrice() const { return m_currentPrice; }
    bool isLoadingCurrent() const { return m_isLoadingCurrent; }
    const QList<QJsonObject> &priceHistory() const { return m_priceHistory; }
    bool isLoadingHistory() const { return m_isLoadingHistory; }
    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    int totalItems() const { return m_totalItems; }
    int pageSize() const { return m_pageSize; }
    // The current price's last load failed and no price is held: the card shows the failure, not a price.
    bool showsCurrentPriceFailure() const { return m_currentFailure.failed() && !m_currentPrice; }
    const QString &currentPriceError() const { return m_currentFailure.text(); }
    // The history's last load failed and no row is held: the failed state, not "No Price History".
    bool showsHistoryFailure() const { return m_historyFailure.failed() && m_priceHistory.isEmpty(); }
    const QString &historyError() const { return m_historyFailure.text(); }

    // A failure leaves the current price as it was and is written to the console (no dialog).
    QCoro::Task<> fetchCurrentPrice();
    // Loads the current page; a refresh goes back to page 1 and replaces the rows, otherwise the page's rows
    // are appended. A failure shows the error dialog without waiting for it.
    QCoro::Task<> fetchHistory(bool isRefresh = false);
    // Loads a page from 1 to totalPages and, once it has arrived, shows its rows in place of the others.
    void fetchPage(int page);
    // Appends the page after the current one, unless it is the last or a history load is running.
    void fetchNextPage();
    void setPageSize(int size);
    // Sets a new price from the given day ("yyyy-MM-dd"); on success reloads the current price and page 1
    // of the history and gives true; on failure shows the error dialog and gives false.
    QCoro::Task<bool> setNewPrice(QString effectiveDate, double pricePerLitre);

    // The body of a new price: "price_per_litre" then "effective_from".
    static QByteArray newPriceBody(const QString &effectiveDate, double pricePerLitre);

signals:
    void currentPriceChanged();
    void isLoadingCurrentChanged(bool loading);
    void priceHistoryChanged();
    void isLoadingHistoryChanged(bool loading);
    void pagingChanged();
    // The latest history load failed (the mobile list waits for the user before asking again).
    void historyLoadFailed();
    // showsCurrentPriceFailure or currentPriceError changed.
    void currentPriceErrorChanged();
    // showsHistoryFailure or historyError changed.
    void historyErrorChanged();

private:
    enum class RowsMode { Replace, Append };
    QCoro::Task<> loadHistory(int page, RowsMode mode);
    void setIsLoadingCurrent(bool loading);
    void setIsLoadingHistory(bool loading);
    void setPaging(int currentPage, int totalPages, int totalItems, int pageSize);

    ManagerPricingApiService m_api;
    std::optional<QJsonObject> m_currentPrice;
    bool m_isLoadingCurrent = false;
    QList<QJsonObject> m_priceHistory;
    bool m_isLoadingHistory = false;
    int m_currentPage = 1;
    int m_totalPages = 1;
    int m_totalItems = 0;
    int m_pageSize = 5;
    quint64 m_currentGeneration = 0;
    quint64 m_historyGeneration = 0;
    LoadFailureState m_currentFailure;
    LoadFailureState m_historyFailure;
};

} // namespace zembora
