/*
 * Loads the current price per litre and its paged history, and posts new prices. Each load takes a
 * generation number and drops its reply when the controller is gone or a newer load of the same
 * kind has started. Failures go into two LoadFailureState objects. Their serverBack signal reloads
 * whatever still shows a failure. setPaging keeps the page, the totals and the page size together
 * and emits one signal for them. The pager replaces history rows, and fetchNextPage appends them.
 * setNewPrice sends one update under a WritesInFlight claim, shows the outcome and then reloads
 * both the price and the history.
 */
#include "controllers/manager/manager_pricing_controller.h"

#include <QJsonArray>
#include <QPointer>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <limits>
#include <exception>

#include "controllers/writes_in_flight.h"
#include "models/json_fields.h"
#include "platform/raw_json.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "utils/error_utils.h"
#include "utils/session_outcome.h"

namespace zembora {

namespace {

// One page of the history reply: its rows and totals, read completely before anything is shown.
struct HistoryPage {
    QList<QJsonObject> rows;
    // Optional, so a reply without totals can fall back to defaults in loadHistory.
    std::optional<qint64> totalPages;
    std::optional<qint64> totalItems;
};

HistoryPage readHistoryPage(const QJsonObject &reply)
{
    HistoryPage page;
    // The page is read in full before any row changes. If a read throws, loadHistory reports a
    // fetch failure and the rows shown are left untouched.
    page.rows = fields::objectList(reply, "data");
    const QJsonObject pagination = fields::object(reply, "pagination");
    page.totalPages = fields::integer(pagination, "totalPages");
    page.totalItems = fields::integer(pagination, "totalItems");
    return page;
}

} // namespace

ManagerPricingController::ManagerPricingController(QObject *parent) : QObject(parent)
{
    // These forward failure changes to the per-load signals the views watch.
    connect(&m_currentFailure, &LoadFailureState::changed, this, &ManagerPricingController::currentPriceErrorChanged);
    connect(&m_historyFailure, &LoadFailureState::changed, this, &ManagerPricingController::historyErrorChanged);
    // What shows a failure loads again once the server is back.
    connect(&m_currentFailure, &LoadFailureState::serverBack, this, [this] {
        // Retries only when a failure is on show and no load is running, so a load is never
        // doubled.
        if (showsCurrentPriceFailure() && !m_isLoadingCurrent)
            fetchCurrentPrice();
    });
    connect(&m_historyFailure, &LoadFailureState::serverBack, this, [this] {
        if (showsHistoryFailure() && !m_isLoadingHistory)
            fetchHistory(true);
    });
    // A price update that ran on after the page that sent it was left shows here once it is done.
    followWritesOf(this, {writekind::kPrice}, [this] {
        fetchCurrentPrice();
        fetchHistory(true);
    });
}

void ManagerPricingController::onStart()
{
    fetchCurrentPrice();
    fetchHistory();
}

void ManagerPricingController::setIsLoadingCurrent(bool loading)
{
    if (m_isLoadingCurrent == loading)
        return;
    m_isLoadingCurrent = loading;
    emit isLoadingCurrentChanged(loading);
}

void ManagerPricingController::setIsLoadingHistory(bool loading)
{
    if (m_isLoadingHistory == loading)
        return;
    m_isLoadingHistory = loading;
    emit isLoadingHistoryChanged(loading);
}

void ManagerPricingController::setPaging(int currentPage, int totalPages, int totalItems, int pageSize)
{
    if (currentPage == m_currentPage && totalPages == m_totalPages && totalItems == m_totalItems
        && pageSize == m_pageSize)
        return;
    m_currentPage = currentPage;
    m_totalPages = totalPages;
    m_totalItems = totalItems;
    m_pageSize = pageSize;
    emit pagingChanged();
}

QCoro::Task<> ManagerPricingController::fetchCurrentPrice()
{
    QPointer<ManagerPricingController> self(this);
    // Any later call supersedes this one. Checked after the await, together with the QPointer,
    // since the controller may be destroyed while waiting.
    const quint64 generation = ++m_currentGeneration;
    setIsLoadingCurrent(true);
    std::exception_ptr failure;
    std::optional<QJsonObject> price;
    try {
        QCoro::Task<std::optional<QJsonObject>> request = m_api.getCurrentPrice();
        price = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != self->m_currentGeneration)
        co_return; // superseded: a newer load owns the price and the flag
    if (failure) {
        // Only logged, with no dialog. The failure is still recorded below, and the last price
        // shown is kept.
        qDebug().noquote() << "Error fetching current price:" << AppError::textOf(failure);
    } else if (self->m_currentPrice != price) {
        self->m_currentPrice = std::move(price);
        emit self->currentPriceChanged();
    }
    // A null pointer clears a previous failure. A failure marks it for the failed state and a
    // later serverBack retry.
    self->m_currentFailure.record(failure);
    self->setIsLoadingCurrent(false);
}

QCoro::Task<> ManagerPricingController::fetchHistory(bool isRefresh)
{
    // A refresh empties the rows and moves to page 1 before loading, while keeping the totals and
    // the page size. The Replace mode below then asks for page 1.
    if (isRefresh) {
        const bool hadRows = !m_priceHistory.isEmpty();
        m_priceHistory.clear();
        setPaging(1, m_totalPages, m_totalItems, m_pageSize);
        if (hadRows)
            emit priceHistoryChanged();
    }
    // Without a refresh, the current page is loaded again and its rows are appended.
    QCoro::Task<> load = loadHistory(m_currentPage, isRefresh ? RowsMode::Replace : RowsMode::Append);
    co_await std::move(load);
}

void ManagerPricingController::fetchPage(int page)
{
    // Pages outside 1..totalPages are ignored.
    if (page < 1 || page > m_totalPages)
        return;
    loadHistory(page, RowsMode::Replace);
}

void ManagerPricingController::fetchNextPage()
{
    // Nothing happens when there is no next page or a load is running. This keeps the same page
    // from being appended twice.
    if (m_currentPage >= m_totalPages || m_isLoadingHistory)
        return;
    loadHistory(m_currentPage + 1, RowsMode::Append);
}

void ManagerPricingController::setPageSize(int size)
{
    // A size below 1 is ignored. A new size reloads from page 1, since the old page numbers
    // pointed at other rows.
    if (size < 1)
        return;
    setPaging(m_currentPage, m_totalPages, m_totalItems, size);
    fetchHistory(true);
}

QCoro::Task<> ManagerPricingController::loadHistory(int page, RowsMode mode)
{
    QPointer<ManagerPricingController> self(this);
    const quint64 generation = ++m_historyGeneration;
    setIsLoadingHistory(true);
    // Captured so the paging records the size this request used.
    const int limit = m_pageSize;

    std::exception_ptr failure;
    try {
        QCoro::Task<QJsonObject> request = m_api.getPriceHistory(limit, page);
        const QJsonObject reply = co_await std::move(request);
        if (!self || generation != self->m_historyGeneration)
            co_return; // superseded: a newer load owns the rows and the flag
        HistoryPage read;
        try {
            read = readHistoryPage(reply);
        } catch (...) {
            throw AppError::wrap(QStringLiteral("Failed to fetch price history: "), std::current_exception());
        }
        if (mode == RowsMode::Replace)
            self->m_priceHistory = read.rows;
        else
            self->m_priceHistory.append(read.rows);
        // Server totals are clamped into 0..INT_MAX. For example, -3 becomes 0, and 5000000000
        // becomes INT_MAX.
        const auto count = [](qint64 v) { return int(std::clamp<qint64>(v, 0, std::numeric_limits<int>::max())); };
        const int totalPages = count(read.totalPages.value_or(1));
        // A missing totalPages means 1 page. A missing totalItems means the rows now held: two
        // appended pages of 10 rows give 20.
        const int totalItems = count(read.totalItems.value_or(self->m_priceHistory.size()));
        self->setPaging(page, totalPages, totalItems, limit);
        emit self->priceHistoryChanged();
        self->m_historyFailure.record(nullptr);
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked again for the failure path, since a newer load may have started before the failure
    // arrived.
    if (!self || generation != self->m_historyGeneration)
        co_return;
    if (failure) {
        self->m_historyFailure.record(failure);
        // Not awaited: the flag is cleared at once, the dialog stays until closed.
        try {
            // A throw from showError is swallowed, so the flag below is still cleared.
            ErrorUtils::showError(failure, QStringLiteral("Error"));
        } catch (...) {
        }
        emit self->historyLoadFailed();
    }
    self->setIsLoadingHistory(false);
}

QByteArray ManagerPricingController::newPriceBody(const QString &effectiveDate, double pricePerLitre)
{
    // The price is written from the double itself. setNewPrice has already refused non-finite
    // values.
    return rawjson::writeObject({{QStringLiteral("price_per_litre"), rawjson::serialize(QJsonValue(pricePerLitre))},
                                 {QStringLiteral("effective_from"), rawjson::quote(effectiveDate)}});
}

QCoro::Task<bool> ManagerPricingController::setNewPrice(QString effectiveDate, double pricePerLitre)
{
    QPointer<ManagerPricingController> self(this);
    // Taken before the request and passed to shownOutcome, which uses it with the failure and the
    // success text to choose what to show.
    const quint64 session = DialogUtils::sessionTicket();
    std::exception_ptr failure;
    {
        // The claim lives only for this block, so it has ended before any outcome is shown. If
        // another price update holds the kind, the claim is not taken.
        WritesInFlight::Claim claim(writekind::kPrice, WritesInFlight::kCreate, writekind::kCreate, this);
        if (!claim.isTaken())
            co_return false; // a price update runs: nothing is sent
        try {
            // NaN and infinity have no JSON form, so they are refused before anything is sent.
            if (!std::isfinite(pricePerLitre))
                throw AppError::general(QStringLiteral("Failed to set new price: the price must be a number."));
            QCoro::Task<void> request = m_api.setNewPrice(newPriceBody(effectiveDate, pricePerLitre));
            co_await std::move(request);
            // Reached only when the request has completed. A throw skips it.
            claim.succeed();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    const ShownOutcome shown = shownOutcome(session, failure, QStringLiteral("Price updated successfully."));
    if (shown == ShownOutcome::Nothing)
        co_return successShown(shown);
    if (shown == ShownOutcome::Failure) {
        try {
            // A throw from showError is swallowed, so false is still returned.
            ErrorUtils::showError(failure, QStringLiteral("Error"));
        } catch (...) {
        }
        co_return false;
    }
    // When the controller is gone, nothing is reloaded here.
    if (self) {
        self->fetchCurrentPrice();
        self->fetchHistory(true);
    }
    co_return true;
}

} // namespace zembora
