#pragma once

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "models/supplier/supplier_order.h"
#include "widgets/lists/status_chip.h"

namespace zembora {

class PagedListBase;

// What a row of the supplier's lists shows, in column order.
struct SupplierRowView {
    QString number;      // order or invoice number
    QString date;        // expected delivery or due date ("Not set" without one)
    QString status;      // the chip's text
    StatusChip::Tone tone = StatusChip::Tone::Blue;
    QString money;       // "KSh 12,500"
    QString createdDate; // date part of the creation time
};

// The supplier's two read-only list pages, built from one description: from 600 wide a header with the
// refresh button over the table panel (full pager with rows per page); narrower the title and refresh
// button over the card list that grows as its end comes into view. Both read the list of the page's
// controller; nothing on a row can be acted on.
class SupplierListScreen : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString name;     // "SupplierOrders": the objectNames of the page and its two layouts
        QString title;
        QString subtitle; // wide header only
        QString loadingText;
        QString noun;     // " order"
        QString dateLabel;
        QString moneyLabel;
        QString numberHeader;
        QString emptyText;
        QString loaderName;
        QString icon;
        QColor accent;
        QPointer<PagedListBase> list{};
        std::function<SupplierRowView(int index)> rowAt{};
    };

    explicit SupplierListScreen(Setup setup, QWidget *parent = nullptr);

    // The count line of the list as it stands.
    static QString countLine(const Setup &setup);

private:
    QWidget *buildDesktop();
    QWidget *buildMobile();
    QWidget *buildCard(int index) const;

    Setup m_setup;
};

// "/supplier/orders": the purchase orders the dairy placed with the supplier (pink).
class SupplierOrdersScreen : public SupplierListScreen {
    Q_OBJECT
public:
    explicit SupplierOrdersScreen(QWidget *parent = nullptr);
    static SupplierRowView rowView(const SupplierOrder &order);
};

// "/supplier/invoices": the supplier's invoices (blue).
class SupplierInvoicesScreen : public SupplierListScreen {
    Q_OBJECT
public:
    explicit SupplierInvoicesScreen(QWidget *parent = nullptr);
    static SupplierRowView rowView(const SupplierInvoice &invoice);
};

} // namespace zembora
