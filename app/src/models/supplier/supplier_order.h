#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace zembora {

// The supplier's records, read strictly: "id" must be a JSON integer and text members texts (absent or
// null give the defaults); another type throws TypeError and fails the whole page. Money members take the
// text form of any JSON value read as a decimal, 0 when it does not read.

// One purchase order the dairy placed with the supplier.
struct SupplierOrder {
    qint64 id = 0;                               // "id"
    std::optional<QString> expectedDeliveryDate; // "expected_delivery_date"
    QString status = QStringLiteral("pending");  // "status"
    double totalAmount = 0;                      // "total_amount"
    QString createdAt;                           // "created_at"

    static SupplierOrder fromJson(const QJsonObject &json);
    bool operator==(const SupplierOrder &) const = default;
};

// One invoice of the supplier.
struct SupplierInvoice {
    qint64 id = 0;                              // "id"
    QString invoiceNumber;                      // "invoice_number"
    QString status = QStringLiteral("pending"); // "status"
    double amount = 0;                          // "amount"
    std::optional<QString> dueDate;             // "due_date"
    QString createdAt;                          // "created_at"

    static SupplierInvoice fromJson(const QJsonObject &json);
    bool operator==(const SupplierInvoice &) const = default;
};

// One page of a supplier list: the page object {"data": [...], "pagination": {...}} under the reply's
// "data". "data" must be a list of objects (absent or null: empty); "pagination" an object whose "total",
// "page", "limit" and "totalPages" are integers when present. Anything else throws.
template <class Entry>
struct SupplierPage {
    QList<Entry> data;
    qint64 total = 0;      // "pagination"."total"
    qint64 totalPages = 1; // "pagination"."totalPages"

    static SupplierPage fromJson(const QJsonObject &page);
    bool operator==(const SupplierPage &) const = default;
};

using SupplierOrdersResponse = SupplierPage<SupplierOrder>;
using SupplierInvoicesResponse = SupplierPage<SupplierInvoice>;

extern template struct SupplierPage<SupplierOrder>;
extern template struct SupplierPage<SupplierInvoice>;

} // namespace zembora
