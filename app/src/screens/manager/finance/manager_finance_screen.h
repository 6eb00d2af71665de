#pragma once

#include <QWidget>

#include "controllers/manager/manager_finance_controller.h"
#include "widgets/section_tab_bar.h"

namespace zembora {

// The section's bottom tabs below 600 wide: "Payments", "Deductions" and "Loans"; a tap on the selected
// tab does nothing.
class FinanceTabs : public SectionTabBar {
    Q_OBJECT
public:
    explicit FinanceTabs(int selectedIndex, QWidget *parent = nullptr);
    static const QList<Tab> &tabs();
};

// The page of "/manager/finance" and every location below it. The content and the tab follow the
// location's prefix: payments, then deductions, then loans; any other location shows the payments and
// stays. The bare section path is replaced by ".../payments" after the first frame while the page still
// shows it.
class ManagerFinanceScreen : public QWidget {
    Q_OBJECT
public:
    // The page of `location`; without one, of the router's current location.
    explicit ManagerFinanceScreen(const QString &location = {}, QWidget *parent = nullptr);

    static ManagerFinanceController::Family familyForLocation(const QString &location);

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
