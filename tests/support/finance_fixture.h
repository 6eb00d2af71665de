#pragma once

#include "controllers/manager/manager_finance_controller.h"
#include "logistics_fixture.h"
#include "utils/dialog_utils.h"

namespace zembora::test {

inline const QString kPaymentsPath = QStringLiteral("/api/staff/manager/payments");
inline const QString kDeductionsPath = QStringLiteral("/api/staff/manager/deductions");
inline const QString kLoansPath = QStringLiteral("/api/staff/manager/loans");
inline const QString kFarmersPath = QStringLiteral("/api/staff/manager/farmers");

// The logistics fixture (a signed-in manager, a window with a dialog host, a page scope) with the finance
// controller; the controller's "Success" and "Error" dialogs open in the window.
struct FinanceFixture : LogisticsFixture {
    explicit FinanceFixture(int width = 1280, int height = 800) : LogisticsFixture(width, height)
    {
        DialogUtils::installAsFeedbackPresenter();
    }

    ManagerFinanceController *finance()
    {
        Registry &r = Registry::instance();
        r.lazyPut<ManagerFinanceController>([] { return std::make_unique<ManagerFinanceController>(); });
        return r.find<ManagerFinanceController>();
    }
    // The controller once its four start-up loads have ended.
    ManagerFinanceController *loadedFinance()
    {
        ManagerFinanceController *c = finance();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(c->payments().size() == 5 && c->deductions().size() == 5 && c->loans().size() == 5
                                           && !c->isLoadingPayments() && !c->isLoadingDeductions() && !c->isLoadingLoans()
                                           && !c->farmers().isEmpty() && !c->isLoadingFarmers(), 20000); }();
        return c;
    }
};

} // namespace zembora::test
