#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "api_service/supplier_api_service.h"
#include "controllers/paged_list.h"
#include "models/supplier/supplier_order.h"
#include "utils/error_utils.h"

namespace zembora {

// One page of a supplier list read whole: every entry and counter is checked (SupplierPage) before the
// page goes to the paging engine.
template <class Entry>
QCoro::Task<PageReply> readSupplierPage(QCoro::Task<QJsonObject> request)
{
    const QJsonObject page = co_await std::move(request);
    SupplierPage<Entry>::fromJson(page);
    co_return PageReply::read(page);
}

// A supplier's read-only paged list: 10 rows a page at first; the page and the size move only with their
// rows; a refresh keeps the rows until page 1 arrives; a failed load shows the error's own text under the
// list's title and the list stays busy until that dialog closes. Registered lazily; its start loads
// page 1.
template <class Entry>
class SupplierListController : public QObject {
public:
    static constexpr int kPageSize = 10;

    void onStart() { m_list.fetch(false); }

    PagedList<Entry> *pagedList() { return &m_list; }
    QList<Entry> entries() const { return m_list.rows(); }
    bool isLoading() const { return m_list.isLoading(); }
    int currentPage() const { return m_list.page(); }
    int totalPages() const { return m_list.totalPages(); }
    int totalItems() const { return m_list.totalItems(); }
    int pageSize() const { return m_list.pageSize(); }

    QCoro::Task<> fetchPage(int page) { return m_list.fetchPage(page); }
    QCoro::Task<> setPageSize(int size) { return m_list.setPageSize(size); }
    QCoro::Task<> fetchNextPage() { return m_list.fetchNextPage(); }

protected:
    SupplierListController(QString errorTitle, PagedListBase::Fetch fetch)
        : m_list(QString(), std::move(fetch), nullptr, kPageSize)
    {
        PagedListBase::Policy policy;
        policy.refreshKeepsRows = true;
        policy.currentPageSendsNothing = true;
        // The error's own text under the list's title; the list stays busy until the dialog has closed.
        policy.reportFailure = [errorTitle](std::exception_ptr failure) {
            return ErrorUtils::showError(failure, errorTitle);
        };
        m_list.setPolicy(std::move(policy));
    }

    // `isRefresh`: page 1; otherwise the current page. Nothing while a load runs.
    QCoro::Task<> fetchEntries(bool isRefresh) { return m_list.fetch(isRefresh); }

private:
    PagedList<Entry> m_list;
};

class SupplierOrdersController : public SupplierListController<SupplierOrder> {
public:
    SupplierOrdersController()
        : SupplierListController(QStringLiteral("Error loading orders"), [api = SupplierOrdersApiService()](int limit, int page) {
              return readSupplierPage<SupplierOrder>(api.getOrders(page, limit));
          })
    {
    }

    QList<SupplierOrder> orders() const { return entries(); }
    QCoro::Task<> fetchOrders(bool isRefresh = false) { return fetchEntries(isRefresh); }
};

class SupplierInvoicesController : public SupplierListController<SupplierInvoice> {
public:
    SupplierInvoicesController()
        : SupplierListController(QStringLiteral("Error loading invoices"), [api = SupplierInvoicesApiService()](int limit, int page) {
              return readSupplierPage<SupplierInvoice>(api.getInvoices(page, limit));
          })
    {
    }

    QList<SupplierInvoice> invoices() const { return entries(); }
    QCoro::Task<> fetchInvoices(bool isRefresh = false) { return fetchEntries(isRefresh); }
};

} // namespace zembora
