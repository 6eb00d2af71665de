/*
 * Defines the constructors of the four farmer list controllers. Each passes DateRangeList a
 * failure text and a loader lambda. The lambda holds the API service by value and forwards the
 * page and date range to the matching API call.
 */
#include "controllers/farmer/farmer_list_controllers.h"

namespace zembora {

FarmerDeliveriesController::FarmerDeliveriesController(FarmerDeliveriesApiService api, QObject *parent)
    : DateRangeList(QStringLiteral("Failed to load deliveries"),
                    [api](int page, QString start, QString end) { return api.getDeliveries(page, start, end); }, parent)
{
}

// Payments, deductions and loans use the same finance service type, but each controller keeps its
// own copy.
FarmerPaymentsController::FarmerPaymentsController(FarmerFinanceApiService api, QObject *parent)
    : DateRangeList(QStringLiteral("Failed to load payments"),
                    [api](int page, QString start, QString end) { return api.getPayments(page, start, end); }, parent)
{
}

FarmerDeductionsController::FarmerDeductionsController(FarmerFinanceApiService api, QObject *parent)
    : DateRangeList(QStringLiteral("Failed to load deductions"),
                    [api](int page, QString start, QString end) { return api.getDeductions(page, start, end); }, parent)
{
}

FarmerLoansController::FarmerLoansController(FarmerFinanceApiService api, QObject *parent)
    : DateRangeList(QStringLiteral("Failed to load loans"),
                    [api](int page, QString start, QString end) { return api.getLoans(page, start, end); }, parent)
{
}

} // namespace zembora
