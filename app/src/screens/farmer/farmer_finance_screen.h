#pragma once

#include <QWidget>

#include "widgets/section_tab_bar.h"

namespace zembora {

class FarmerListPage;

// The finance section's bottom tabs below 600 wide: "Payments", "Deductions", "Loans" in green on a tint
// with corners of 12; a tap on the selected tab does nothing.
class FarmerFinanceTabs : public SectionTabBar {
    Q_OBJECT
public:
    explicit FarmerFinanceTabs(int selectedIndex, QWidget *parent = nullptr);
    static const QList<Tab> &tabs();
};

// The page of "/farmer/financials" and every location below it: payments, deductions or loans, picked by
// the location's prefix. The bare section path shows the payments and, after the first frame, is replaced
// by ".../payments".
class FarmerFinanceScreen : public QWidget {
    Q_OBJECT
public:
    enum class Content { Payments, Deductions, Loans };

    // The page of `location`; without one, of the router's current location.
    explicit FarmerFinanceScreen(const QString &location = {}, QWidget *parent = nullptr);

    static Content contentForLocation(const QString &location);
    int selectedTabIndex() const { return int(m_content); }
    FarmerListPage *page() const { return m_page; }
    QWidget *tabs() const { return m_tabs; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateTabs();

    Content m_content = Content::Payments;
    FarmerListPage *m_page = nullptr;
    QWidget *m_tabs = nullptr;
};

} // namespace zembora
