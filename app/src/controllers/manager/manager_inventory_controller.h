#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "api_service/manager_inventory_api_service.h"
#include "controllers/paged_list.h"
#include "models/manager/inventory_record.h"

namespace zembora {

class DialogRoute;

// The data of the manager's agro-vet store, shared by every page and form of the inventory section: five
// paged lists (products, suppliers, purchase orders, stock transactions, invoices; 5 rows a page), the
// product and supplier of the details pages, and the writes. Records are the backend's JSON objects.
// Registered lazily; its start refreshes the five lists, not awaited, in that order.
//
// A write holds its list's busy flag, reloads that list from page 1 (superseding a running load) and
// completes after its success dialog has been closed, with true; a failure shows its error dialog, not
// awaited, reloads nothing and gives false. A create that may have reached the server all the same
// (SyncService::shouldQueue) also reloads page 1, so the manager sees whether it arrived. One write per
// product, supplier or purchase order (its fulfilment), and one create of each kind, at a time whichever
// session started it (WritesInFlight); a second fails at once.
//
// Load and details failures show one error dialog at a time, under the silence rule: while one is open a
// further failure goes to the console only.
class ManagerInventoryController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoadingProductDetails READ isLoadingProductDetails NOTIFY productDetailsChanged)
    Q_PROPERTY(bool isLoadingSupplierDetails READ isLoadingSupplierDetails NOTIFY supplierDetailsChanged)
    Q_PROPERTY(bool isLoadingSupplierOptions READ isLoadingSupplierOptions NOTIFY supplierOptionsChanged)
public:
    using List = PagedList<InventoryRecord>;

    explicit ManagerInventoryController(QObject *parent = nullptr);

    void onStart();

    // --- The five lists: rows, busy flag, page, total pages, total rows ---
    List *productsList() { return &m_products; }
    List *suppliersList() { return &m_suppliers; }
    List *purchaseOrdersList() { return &m_purchaseOrders; }
    List *stockTransactionsList() { return &m_stockTransactions; }
    List *invoicesList() { return &m_invoices; }

    QList<QJsonObject> products() const { return rowsOf(m_products); }
    bool isLoadingProducts() const { return m_products.isLoading(); }
    int productsPage() const { return m_products.page(); }
    int productsTotalPages() const { return m_products.totalPages(); }
    int productsTotalItems() const { return m_products.totalItems(); }
    QList<QJsonObject> suppliers() const { return rowsOf(m_suppliers); }
    bool isLoadingSuppliers() const { return m_suppliers.isLoading(); }
    int suppliersPage() const { return m_suppliers.page(); }
    int suppliersTotalPages() const { return m_suppliers.totalPages(); }
    int suppliersTotalItems() const { return m_suppliers.totalItems(); }
    QList<QJsonObject> purchaseOrders() const { return rowsOf(m_purchaseOrders); }
    bool isLoadingPurchaseOrders() const { return m_purchaseOrders.isLoading(); }
    int purchaseOrdersPage() const { return m_purchaseOrders.page(); }
    int purchaseOrdersTotalPages() const { return m_purchaseOrders.totalPages(); }
    int purchaseOrdersTotalItems() const { return m_purchaseOrders.totalItems(); }
    QList<QJsonObject> stockTransactions() const { return rowsOf(m_stockTransactions); }
    bool isLoadingStockTransactions() const { return m_stockTransactions.isLoading(); }
    int stockTransactionsPage() const { return m_stockTransactions.page(); }
    int stockTransactionsTotalPages() const { return m_stockTransactions.totalPages(); }
    int stockTransactionsTotalItems() const { return m_stockTransactions.totalItems(); }
    QList<QJsonObject> invoices() const { return rowsOf(m_invoices); }
    bool isLoadingInvoices() const { return m_invoices.isLoading(); }
    int invoicesPage() const { return m_invoices.page(); }
    int invoicesTotalPages() const { return m_invoices.totalPages(); }
    int invoicesTotalItems() const { return m_invoices.totalItems(); }

    // Refresh (page 1) or the current page appended; nothing while the list is busy. A page choice keeps
    // its rows until the page has arrived; "Load More" appends the next page.
    QCoro::Task<> fetchProducts(bool isRefresh = false) { return m_products.fetch(isRefresh); }
    QCoro::Task<> fetchSuppliers(bool isRefresh = false) { return m_suppliers.fetch(isRefresh); }
    QCoro::Task<> fetchTransactions(bool isRefresh = false) { return m_purchaseOrders.fetch(isRefresh); }
    QCoro::Task<> fetchStockTransactions(bool isRefresh = false) { return m_stockTransactions.fetch(isRefresh); }
    QCoro::Task<> fetchInvoices(bool isRefresh = false) { return m_invoices.fetch(isRefresh); }

    // --- Details ---
    bool isLoadingProductDetails() const { return m_product.loading; }
    const std::optional<QJsonObject> &selectedProduct() const { return m_product.selected; }
    bool isLoadingSupplierDetails() const { return m_supplier.loading; }
    const std::optional<QJsonObject> &selectedSupplier() const { return m_supplier.selected; }
    // Clears the record and loads it; the reply of an older load is dropped.
    QCoro::Task<> fetchProductDetails(qint64 id);
    QCoro::Task<> fetchSupplierDetails(qint64 id);
    // No record to show (a location id that is no integer): clears the record, drops a running load.
    void clearProductDetails();
    void clearSupplierDetails();

    // --- Writes ---
    QCoro::Task<bool> createProduct(QByteArray body);
    QCoro::Task<bool> updateProduct(qint64 id, QByteArray body);
    QCoro::Task<bool> deleteProduct(qint64 id);
    QCoro::Task<bool> createSupplier(QByteArray body);
    QCoro::Task<bool> updateSupplier(qint64 id, QByteArray body);
    QCoro::Task<bool> deleteSupplier(qint64 id);
    // Creates a purchase order and reloads the orders from page 1; a failure reaches the caller (after a
    // reload of page 1 when the order may have arrived all the same).
    QCoro::Task<> createTransaction(QByteArray body);
    // Fulfils an order, reloads the orders, then the invoices, then shows the snack bar; a failure shows
    // "Failed to fulfill PO: " and its text form. The order is held until the outcome (WritesInFlight),
    // also across a sign-out: while a write of it runs, another call returns at once and sends nothing.
    QCoro::Task<> fulfillPurchaseOrder(qint64 id);
    // Whether a fulfilment of this order runs, whichever session started it.
    static bool isFulfilling(qint64 id);

    // --- The supplier choice of the forms ---
    // Every supplier, page after page ("?page=N&limit=5", at most 200 pages); a failed page ends the walk
    // with what was read. Leaves the supplier list alone.
    QCoro::Task<> loadSupplierOptions();
    const QList<QJsonObject> &supplierOptions() const { return m_supplierOptions; }
    bool isLoadingSupplierOptions() const { return m_loadingOptions; }

    // The request bodies, every key present, in this order: {"name", "category", "buying_price",
    // "selling_price", "stock_quantity", "unit_of_measure", "supplier_id"} (null without a supplier) and
    // {"name", "contact_person", "phone", "email", "address"} as typed.
    static QByteArray productBody(const QString &name, const QString &category, double buyingPrice, double sellingPrice,
                                  double stockQuantity, const QString &unit, std::optional<qint64> supplierId);
    static QByteArray supplierBody(const QString &name, const QString &contactPerson, const QString &phone,
                                   const QString &email, const QString &address);

signals:
    void productDetailsChanged();
    void supplierDetailsChanged();
    void supplierOptionsChanged();

private:
    struct Details {
        bool loading = false;
        std::optional<QJsonObject> selected;
        quint64 generation = 0;
    };
    enum class Kind { Product, Supplier };

    static QList<QJsonObject> rowsOf(const List &list);
    static ManagerInventoryApiService registeredApi();
    Details &details(Kind kind) { return kind == Kind::Product ? m_product : m_supplier; }
    void emitDetails(Kind kind);
    void setDetails(Kind kind, bool loading, std::optional<QJsonObject> selected);
    QCoro::Task<> fetchDetails(Kind kind, qint64 id);
    QCoro::Task<> runFulfilment(qint64 id);
    // The record a write claims (WritesInFlight) while it runs.
    struct WriteOf {
        QString kind;
        qint64 id = 0;
        QString action;
    };
    // Sends `request()` once the record is claimed; a record whose write runs gets the held error.
    QCoro::Task<bool> runWrite(List *list, WriteOf record, std::function<QCoro::Task<void>()> request, QString message);
    // A failed load or details load: one dialog at a time, under the silence rule.
    void presentLoadError(const QString &message);

    ManagerInventoryApiService m_api;
    List m_products;
    List m_suppliers;
    List m_purchaseOrders;
    List m_stockTransactions;
    List m_invoices;
    Details m_product;
    Details m_supplier;
    QList<QJsonObject> m_supplierOptions;
    bool m_loadingOptions = false;
    quint64 m_optionsGeneration = 0;
    QPointer<DialogRoute> m_loadErrorDialog;
};

} // namespace zembora
