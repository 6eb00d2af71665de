/*
 * Reads supplier orders, invoices and their paged lists from reply objects. The shared template
 * parses the "data" list through each entry's fromJson, then reads "pagination". Money members
 * accept any JSON value through its text form.
 */
#include "models/supplier/supplier_order.h"

#include "models/json_fields.h"
#include "utils/validators.h"

namespace zembora {

namespace {

// The value's text form is read as a decimal, so 12.5 and "12.5" both give 12.5. An absent value
// or text that does not read gives 0.
double money(const QJsonObject &json, const char *key)
{
    const std::optional<QString> text = fields::anyText(json, key);
    return text ? readDecimal(*text).value_or(0.0) : 0.0;
}

} // namespace

SupplierOrder SupplierOrder::fromJson(const QJsonObject &json)
{
    SupplierOrder o;
    // An absent or null id gives 0; a non-integer still throws.
    o.id = fields::integer(json, "id").value_or(0);
    o.expectedDeliveryDate = fields::text(json, "expected_delivery_date");
    o.status = fields::text(json, "status").value_or(QStringLiteral("pending"));
    o.totalAmount = money(json, "total_amount");
    o.createdAt = fields::text(json, "created_at").value_or(QString());
    return o;
}

SupplierInvoice SupplierInvoice::fromJson(const QJsonObject &json)
{
    SupplierInvoice i;
    i.id = fields::integer(json, "id").value_or(0);
    i.invoiceNumber = fields::text(json, "invoice_number").value_or(QString());
    i.status = fields::text(json, "status").value_or(QStringLiteral("pending"));
    i.amount = money(json, "amount");
    i.dueDate = fields::text(json, "due_date");
    i.createdAt = fields::text(json, "created_at").value_or(QString());
    return i;
}

// Entries are parsed in list order, so the first malformed one aborts the page.
template <class Entry>
SupplierPage<Entry> SupplierPage<Entry>::fromJson(const QJsonObject &page)
{
    SupplierPage<Entry> out;
    for (const QJsonObject &item : fields::objectList(page, "data"))
        out.data.append(Entry::fromJson(item));
    const QJsonObject pagination = fields::object(page, "pagination");
    out.total = fields::integer(pagination, "total").value_or(0);
    out.totalPages = fields::integer(pagination, "totalPages").value_or(1);
    // "page" and "limit" are checked for type only; the page keeps just the total and the page
    // count.
    fields::integer(pagination, "page");
    fields::integer(pagination, "limit");
    return out;
}

// These explicit instantiations emit both pages' code here, to match the extern declarations in
// the header.
template struct SupplierPage<SupplierOrder>;
template struct SupplierPage<SupplierInvoice>;

} // namespace zembora
