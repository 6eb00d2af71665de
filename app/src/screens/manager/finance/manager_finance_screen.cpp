/*
 * Builds the finance section page. The location is resolved through sectionLocation and mapped to
 * a family by its prefix, and the matching payments, deductions or loans list becomes the page's
 * only content. The tab index is taken straight from the family's enum value, so the enum's order
 * must match the order of tabs(). The bottom tabs are synced through syncSectionTabs at
 * construction, on every breakpoint change and each time the page is shown.
 */
#include "screens/manager/finance/manager_finance_screen.h"

#include <QVBoxLayout>

#include "platform/router.h"
#include "responsive/responsive.h"
#include "screens/manager/finance/finance_lists.h"

namespace zembora {

namespace {
const QString kSection = QStringLiteral("/manager/finance");
const QString kPayments = QStringLiteral("/manager/finance/payments");
const QString kDeductions = QStringLiteral("/manager/finance/deductions");
const QString kLoans = QStringLiteral("/manager/finance/loans");
} // namespace

const QList<SectionTabBar::Tab> &FinanceTabs::tabs()
{
    // Built once on first call and shared by every tab bar. The last entry of each tab is the
    // route it opens, and a tab's position here is the index that m_index selects.
    static const QList<Tab> list{{QStringLiteral("credit-card"), {}, QStringLiteral("Payments"), kPayments},
                                 {QStringLiteral("dash-circle"), {}, QStringLiteral("Deductions"), kDeductions},
                                 {QStringLiteral("bank"), {}, QStringLiteral("Loans"), kLoans}};
    return list;
}

FinanceTabs::FinanceTabs(int selectedIndex, QWidget *parent)
    : SectionTabBar(tabs(), selectedIndex, {0, 12, false, QStringLiteral("financeTab")}, parent)
{
    setObjectName(QStringLiteral("FinanceTabs"));
}

ManagerFinanceController::Family ManagerFinanceScreen::familyForLocation(const QString &location)
{
    using Family = ManagerFinanceController::Family;
    // The prefixes are tested in this order, so "/manager/finance/loans/7" gives Loans. The bare
    // section path and any unknown location fall back to Payments.
    if (location.startsWith(kPayments))
        return Family::Payments;
    if (location.startsWith(kDeductions))
        return Family::Deductions;
    if (location.startsWith(kLoans))
        return Family::Loans;
    return Family::Payments;
}

ManagerFinanceScreen::ManagerFinanceScreen(const QString &location, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerFinanceScreen"));
    // The family is read from the resolved location, not from the raw argument, so an empty
    // argument still picks a family from the section's current location.
    m_location = sectionLocation(this, location, kSection, kPayments);
    const ManagerFinanceController::Family family = familyForLocation(m_location);
    // Payments, Deductions and Loans map to tabs 0, 1 and 2 only while the enum keeps that order.
    m_index = int(family);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    switch (family) {
    case ManagerFinanceController::Family::Deductions:
        m_content = new ManagerDeductionsScreen(this);
        break;
    case ManagerFinanceController::Family::Loans:
        m_content = new ManagerLoansScreen(this);
        break;
    case ManagerFinanceController::Family::Payments:
        m_content = new ManagerPaymentsScreen(this);
        break;
    }
    column->addWidget(m_content, 1);
    // The tabs show only on narrow widths, so they are synced again whenever the width class
    // changes.
    new BreakpointWatcher(this, [this](WidthClass) { updateTabs(); });
    updateTabs();
}

void ManagerFinanceScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Syncing on show as well as on breakpoint changes keeps the tabs matching the width the page
    // appears at.
    updateTabs();
}

void ManagerFinanceScreen::updateTabs()
{
    // The factory is used only when a tab bar has to be built, and it always builds one with the
    // current family's index.
    syncSectionTabs(this, m_tabs, [this]() -> QWidget * { return new FinanceTabs(m_index, this); });
}

} // namespace zembora
