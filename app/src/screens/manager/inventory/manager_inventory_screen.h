#pragma once

#include <QWidget>

#include "widgets/section_tab_bar.h"

namespace zembora {

// The section's bottom tabs below 600 wide: "Products", "Stock", "Suppliers", "Orders", "Invoices" and
// "Requests"; a tap navigates to the tab's location, also on the selected tab.
class InventoryTabs : public SectionTabBar {
    Q_OBJECT
public:
    explicit InventoryTabs(int selectedIndex, QWidget *parent = nullptr);
    static const QList<Tab> &tabs();
};

// The page of "/manager/inventory" and every location below it but the farmers' requests: it obtains the
// section's controller (whose start loads the five lists; the registry hands it on from page to page
// while the section is shown) and picks the view from the location. The bare section path shows the
// products and, after the first frame, is replaced by ".../products" while the page still shows it.
class ManagerInventoryScreen : public QWidget {
    Q_OBJECT
public:
    enum class Content { Products, ProductDetails, Suppliers, SupplierDetails, StockTransactions, PurchaseOrders,
                         Invoices, Requests };

    // The page of `location`; without one, of the router's current location.
    explicit ManagerInventoryScreen(const QString &location = {}, QWidget *parent = nullptr);

    static Content contentForLocation(const QString &location);
    static int indexForLocation(const QString &location);
    // The text after the last "/" (the id of a details location).
    static QString idOf(const QString &location);

    int selectedTabIndex() const { return m_index; }
    QWidget *content() const { return m_content; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateTabs();

    QString m_location;
    int m_index = 0;
    QWidget *m_content = nullptr;
    QWidget *m_tabs = nullptr;
};

} // namespace zembora
