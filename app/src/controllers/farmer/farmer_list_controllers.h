/*
 * Declares four thin subclasses of DateRangeList. Each fixes the row type and exposes rows() under
 * its own name. Paging, date ranges and loading all come from DateRangeList. Each constructor
 * builds a default API service when none is given, so tests can pass in their own.
 */
#pragma once

#include "api_service/farmer_portal_api_service.h"
#include "controllers/farmer/date_range_list.h"
#include "models/farmer/farmer_records.h"

namespace zembora {

// The farmer's deliveries, a page of 10 at a time with an optional range of days.
class FarmerDeliveriesController : public DateRangeList<FarmerDelivery> {
    Q_OBJECT
public:
    explicit FarmerDeliveriesController(FarmerDeliveriesApiService api = FarmerDeliveriesApiService(), QObject *parent = nullptr);
    const QList<FarmerDelivery> &deliveries() const { return rows(); }
    // Only the deliveries controller has a fetch alias. It forwards to fetchData, and isRefresh
    // defaults to false.
    QCoro::Task<> fetchDeliveries(bool isRefresh = false) { return fetchData(isRefresh); }
};

// The farmer's monthly payments.
class FarmerPaymentsController : public DateRangeList<FarmerPayment> {
    Q_OBJECT
public:
    explicit FarmerPaymentsController(FarmerFinanceApiService api = FarmerFinanceApiService(), QObject *parent = nullptr);
    const QList<FarmerPayment> &payments() const { return rows(); }
};

// The farmer's deductions.
class FarmerDeductionsController : public DateRangeList<FarmerDeduction> {
    Q_OBJECT
public:
    explicit FarmerDeductionsController(FarmerFinanceApiService api = FarmerFinanceApiService(), QObject *parent = nullptr);
    const QList<FarmerDeduction> &deductions() const { return rows(); }
};

// The farmer's loans.
class FarmerLoansController : public DateRangeList<FarmerLoan> {
    Q_OBJECT
public:
    explicit FarmerLoansController(FarmerFinanceApiService api = FarmerFinanceApiService(), QObject *parent = nullptr);
    const QList<FarmerLoan> &loans() const { return rows(); }
};

} // namespace zembora
