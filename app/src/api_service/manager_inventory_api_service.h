#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"
#include "utils/page_reply.h"

namespace zembora {

// Every list of the agro-vet store asks for this many rows a page.
inline constexpr int inventoryPageSize = 5;

// The manager's agro-vet store: products, suppliers, purchase orders, the stock ledger and the suppliers'
// invoices. Holds only its HttpHelper. A list operation asks for one page ("?page=N&limit=5" written into
// the path) and reads the flat and the nested envelope alike. Bodies are JSON object text, sent as
// written; write replies are checked and dropped. A failure is written to the console
// ("❌ ManagerInventoryApiService.<operation> error: " and its text form) and rethrown unchanged.
class ManagerInventoryApiService {
public:
    static constexpr bool kRegistryService = true;

    explicit ManagerInventoryApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}

    QCoro::Task<PageReply> getProducts(int page) const;
    QCoro::Task<PageReply> getSuppliers(int page) const;
    QCoro::Task<PageReply> getPurchaseOrders(int page) const;
    QCoro::Task<PageReply> getInventoryTransactions(int page) const;
    QCoro::Task<PageReply> getInvoices(int page) const;
    // The reply's "data" object; empty when it is absent, null or not an object.
    QCoro::Task<QJsonObject> getProductById(qint64 id) const;
    QCoro::Task<QJsonObject> getSupplierById(qint64 id) const;
    QCoro::Task<void> createProduct(QByteArray body) const;
    QCoro::Task<void> updateProduct(qint64 id, QByteArray body) const;
    QCoro::Task<void> deleteProduct(qint64 id) const;
    QCoro::Task<void> createSupplier(QByteArray body) const;
    QCoro::Task<void> updateSupplier(qint64 id, QByteArray body) const;
    QCoro::Task<void> deleteSupplier(qint64 id) const;
    QCoro::Task<void> createPurchaseOrder(QByteArray body) const;
    // POST ".../purchase-orders/<id>/fulfill" without a body.
    QCoro::Task<void> fulfillPurchaseOrder(qint64 id) const;

private:
    HttpHelper m_http;
};

} // namespace zembora
