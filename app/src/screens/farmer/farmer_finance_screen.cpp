/*
 * Provides the finance section's tab bar and its screen, which shows one list page (payments,
 * deductions or loans) chosen by the location's prefix. The constructor resolves the location
 * through sectionLocation, picks the Content, and builds a FarmerListPage over the matching
 * registered controller, using a factory that makes that list's layout. The tabs are synced
 * through syncSectionTabs after construction, on every show and on every breakpoint change.
 * selectedTabIndex is the Content's enum value, so the enum order and the order of tabs() have to
 * match.
 */
#include "screens/farmer/farmer_finance_screen.h"

#include <QVBoxLayout>

#include "controllers/farmer/farmer_list_controllers.h"
#include "platform/router.h"
#include "responsive/responsive.h"
#include "screens/farmer/farmer_lists.h"

namespace zembora {

namespace {
const QString kSection = QStringLiteral("/farmer/financials");
const QString kPayments = QStringLiteral("/farmer/financials/payments");
const QString kDeductions = QStringLiteral("/farmer/financials/deductions");
const QString kLoans = QStringLiteral("/farmer/financials/loans");
} // namespace

// A static list built once. Its order (payments, deductions, loans) must match the Content enum,
// because selectedTabIndex casts m_content to an int.
const QList<SectionTabBar::Tab> &FarmerFinanceTabs::tabs()
{
    // The side bar's icons of the three entries.
    static const QList<Tab> list{{QStringLiteral("cash-stack"), {}, QStringLiteral("Payments"), kPayments},
                                 {QStringLiteral("dash-circle"), {}, QStringLiteral("Deductions"), kDeductions},
                                 {QStringLiteral("piggy-bank"), {}, QStringLiteral("Loans"), kLoans}};
    return list;
}

FarmerFinanceTabs::FarmerFinanceTabs(int selectedIndex, QWidget *parent)
    : SectionTabBar(tabs(), selectedIndex, {0, 12, false, QStringLiteral("financeTab"), QColor(0x2B, 0xB6, 0x73), 12}, parent)
{
    setObjectName(QStringLiteral("FarmerFinanceTabs"));
}

// The prefixes are tested in turn and anything else falls back to payments. For example,
// "/farmer/financials/loans/5" gives Loans, and the bare "/farmer/financials" gives Payments.
FarmerFinanceScreen::Content FarmerFinanceScreen::contentForLocation(const QString &location)
{
    if (location.startsWith(kPayments))
        return Content::Payments;
    if (location.startsWith(kDeductions))
        return Content::Deductions;
    if (location.startsWith(kLoans))
        return Content::Loans;
    return Content::Payments;
}

FarmerFinanceScreen::FarmerFinanceScreen(const QString &location, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FarmerFinanceScreen"));
    // sectionLocation gets the section path and the payments path as the default for the bare
    // section.
    const QString at = sectionLocation(this, location, kSection, kPayments);
    m_content = contentForLocation(at);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    switch (m_content) {
    case Content::Deductions: {
        const QPointer<FarmerDeductionsController> c = registeredController<FarmerDeductionsController>();
        // Each factory captures the controller's QPointer by value, so the page builds its layout
        // from the same controller it was given.
        m_page = new FarmerListPage(c, [c] { return deductionsLayout(c); }, this);
        break;
    }
    case Content::Loans: {
        const QPointer<FarmerLoansController> c = registeredController<FarmerLoansController>();
        m_page = new FarmerListPage(c, [c] { return loansLayout(c); }, this);
        break;
    }
    case Content::Payments: {
        const QPointer<FarmerPaymentsController> c = registeredController<FarmerPaymentsController>();
        m_page = new FarmerListPage(c, [c] { return paymentsLayout(c); }, this);
        break;
    }
    }
    column->addWidget(m_page, 1);
    // The watcher is owned by this screen and resyncs the tabs whenever the width class changes.
    new BreakpointWatcher(this, [this](WidthClass) { updateTabs(); });
    updateTabs();
}

void FarmerFinanceScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tabs are synced again each time the screen is shown.
    updateTabs();
}

void FarmerFinanceScreen::updateTabs()
{
    // The factory makes a FarmerFinanceTabs that marks the current content, for syncSectionTabs to
    // use when it needs a tab bar.
    syncSectionTabs(this, m_tabs, [this]() -> QWidget * { return new FarmerFinanceTabs(selectedTabIndex(), this); });
}

} // namespace zembora
