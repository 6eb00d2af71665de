#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace devserver {

// The dairy's agro-vet store: products, their suppliers, purchase orders, the stock ledger and the
// suppliers' invoices. Money is kept in integer cents and quantities in thousandths, so sums and changes
// are exact; the JSON forms carry them as numbers ("buying_price": 1500.5).

struct InventoryProduct {
    qint64 id = 0;
    QString name;
    QString sku;
    QString category;
    QString description;
    QString unit;                   // "unit_of_measure", may be empty
    qint64 buyingCents = 0;
    qint64 sellingCents = 0;
    qint64 stockMilli = 0;          // stock quantity in thousandths of the unit
    qint64 reorderMilli = 0;        // reorder level in thousandths
    std::optional<qint64> supplierId;
    QDateTime createdAt;
};

struct InventorySupplier {
    qint64 id = 0;
    QString name;
    QString contactPerson;
    QString phone;
    QString email;
    QString address;
    QDateTime createdAt;
};

struct PurchaseOrder {
    qint64 id = 0;
    qint64 supplierId = 0;
    qint64 totalCents = 0;
    QString status;                 // "pending", "fulfilled"
    QDate expectedDelivery;         // null when none was given
    QDateTime createdAt;
    QDateTime fulfilledAt;          // null while pending
    QString creatorName;
};

struct StockTransaction {
    qint64 id = 0;
    qint64 productId = 0;
    QString productName;            // as the product was named then (the product may be gone since)
    QString type;                   // "receipt", "issue", "adjustment", "transfer"
    qint64 quantityMilli = 0;       // signed: an issue or a reduction is negative
    qint64 totalValueCents = 0;
    QString notes;
    QString creatorName;
    QDateTime createdAt;
};

struct SupplierInvoice {
    qint64 id = 0;
    QString invoiceNumber;          // "INV-" + the order's id
    qint64 purchaseOrderId = 0;
    qint64 supplierId = 0;
    qint64 amountCents = 0;
    QString status;                 // "pending", "paid"
    QDate dueDate;
    QDateTime createdAt;
};

class InventoryStore {
public:
    // Twelve products, twelve suppliers, twelve stock transactions; 30 purchase orders (23 of them from
    // supplier 1, "Agro Supplies Ltd", the supplier account's record) and an invoice for each of the 18
    // fulfilled ones (15 of them supplier 1's). Dates count back from `today`.
    static InventoryStore sample(QDate today);

    // Lists as served: products and suppliers by id, orders, transactions and invoices newest first.
    QList<InventoryProduct> products;
    QList<InventorySupplier> suppliers;
    QList<PurchaseOrder> orders;
    QList<StockTransaction> transactions;
    QList<SupplierInvoice> invoices;

    InventoryProduct *product(qint64 id);
    const InventoryProduct *product(qint64 id) const;
    InventorySupplier *supplier(qint64 id);
    const InventorySupplier *supplier(qint64 id) const;
    PurchaseOrder *order(qint64 id);
    const PurchaseOrder *order(qint64 id) const;
    QList<PurchaseOrder> ordersOf(qint64 supplierId) const;
    QList<SupplierInvoice> invoicesOf(qint64 supplierId) const;
    // Whether a product or a purchase order still names the supplier.
    bool supplierInUse(qint64 supplierId) const;

    // Adds the product under a fresh id and books its opening stock as a "receipt"; returns the id.
    qint64 addProduct(InventoryProduct product, const QString &creatorName, const QDateTime &now);
    // Replaces the product of `changed.id`; a changed stock quantity is booked as an "adjustment" of the
    // difference. False when there is no such product.
    bool updateProduct(InventoryProduct changed, const QString &creatorName, const QDateTime &now);
    bool removeProduct(qint64 id);
    qint64 addSupplier(InventorySupplier supplier, const QDateTime &now);
    bool updateSupplier(const InventorySupplier &changed);
    bool removeSupplier(qint64 id);
    // Adds a "pending" order under a fresh id; returns the id.
    qint64 addOrder(PurchaseOrder order, const QDateTime &now);
    // Books a stock movement under a fresh id (newest first); returns the id. The product's stock is not
    // changed here.
    qint64 addTransaction(StockTransaction transaction);

    enum class Fulfilment { Fulfilled, NotFound, AlreadyFulfilled };
    // Marks a pending order fulfilled and adds its "pending" invoice, due 30 days later.
    Fulfilment fulfil(qint64 orderId, const QDateTime &now);

    // The JSON forms the endpoints answer.
    QJsonObject productJson(const InventoryProduct &p) const;   // with "supplier_name" (null without one)
    QJsonObject supplierJson(const InventorySupplier &s) const;
    QJsonObject orderJson(const PurchaseOrder &o) const;        // with "supplier_name"
    QJsonObject transactionJson(const StockTransaction &t) const;
    QJsonObject invoiceJson(const SupplierInvoice &i) const;    // with "supplier_name"

private:
    QString supplierName(qint64 id) const;
    qint64 m_nextProductId = 1;
    qint64 m_nextSupplierId = 1;
    qint64 m_nextOrderId = 1;
    qint64 m_nextTransactionId = 1;
    qint64 m_nextInvoiceId = 1;
};

// Cents and thousandths as JSON numbers (150050 cents is 1500.5).
QJsonValue centsJson(qint64 cents);
QJsonValue milliJson(qint64 milli);
// A finite JSON number read exactly from its shortest decimal form into hundredths (cents) or thousandths,
// rounding half away from zero; nothing for any other value or one out of range.
std::optional<qint64> centsOf(const QJsonValue &v);
std::optional<qint64> milliOf(const QJsonValue &v);

} // namespace devserver
