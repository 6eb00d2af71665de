/*
 * Captures the finance section's payments, deductions and loans lists at 1280×820 and 400×860,
 * plus the deduction and loan forms. One ManagerBackend lives for the whole run. For each size and
 * family, a fresh route scope and page window host a ManagerFinanceScreen opened on that family's
 * path, and the list is saved once it settles. For deductions and loans, a dialog is then opened,
 * filled or submitted, saved and closed before the window is deleted.
 */
#include "finance_shots.h"

#include <chrono>

#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "screens/manager/finance/finance_forms.h"
#include "screens/manager/finance/manager_finance_screen.h"
#include "shot_support.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"

using namespace std::chrono_literals;
using namespace zembora;

QCoro::Task<> shootFinance(QString out)
{
    shots::ManagerBackend backend;
    for (const auto &[width, height] : {std::pair{1280, 820}, std::pair{400, 860}}) {
        for (const char *family : {"payments", "deductions", "loans"}) {
            // A new scope for each page, made before the screen. The unique_ptr ends it when the
            // loop body exits, which is after the window is deleted.
            auto scope = std::make_unique<RouteScope>();
            QWidget *window = shots::pageWindow(
                width, height, new ManagerFinanceScreen(QStringLiteral("/manager/finance/") + QLatin1String(family)));
            co_await shots::settle(1500ms);
            shots::save(window, out, QStringLiteral("finance-%1-%2").arg(QLatin1String(family)).arg(width));
            // family is a C string, so both sides are compared as QLatin1String.
            if (QLatin1String(family) == QLatin1String("deductions")) {
                AddDeductionDialog::open();
                co_await shots::settle(1000ms);
                if (auto *form = window->findChild<AddDeductionDialog *>()) {
                    // Picks the first farmer and an amount with three decimals, then validates the
                    // field so the shot shows its message for that input.
                    form->farmerField()->choose(0);
                    form->amountField()->setText(QStringLiteral("1500.005"));
                    form->amountField()->validate();
                }
                co_await shots::settle(300ms);
                shots::save(window, out, QStringLiteral("finance-deduction-form-%1").arg(width));
                // The dialog is closed before the short settle and the window's deletion, so the
                // next family starts with no dialog open.
                DialogHost::current()->topmost()->close();
            } else if (QLatin1String(family) == QLatin1String("loans")) {
                IssueLoanDialog::open();
                co_await shots::settle(1000ms);
                if (auto *form = window->findChild<IssueLoanDialog *>())
                    form->submit(); // the messages of an empty save: nothing is sent
                co_await shots::settle(300ms);
                shots::save(window, out, QStringLiteral("finance-loan-form-%1").arg(width));
                DialogHost::current()->topmost()->close();
            }
            co_await shots::settle(200ms);
            delete window;
        }
    }
}
