#pragma once

class QJsonArray;
class QJsonObject;
class QString;

namespace devserver {

class DevServer;

// Installs every area's routes; each area keeps its own <area>_endpoints.cpp with one install function.
void installEndpoints(DevServer &server);

void installAuthEndpoints(DevServer &server);
void installVersionEndpoints(DevServer &server);
void installTestEndpoints(DevServer &server);
void installDashboardEndpoints(DevServer &server);
void installPricingEndpoints(DevServer &server);
// The manager's collections and lookups, the rider's collection endpoint.
void installOperationsEndpoints(DevServer &server);
// The manager's routes and collection centres (list, create, change, delete).
void installLogisticsEndpoints(DevServer &server);
// The dairy's employees (riders among them) and the roles.
void installStaffEndpoints(DevServer &server);
// The manager's view of the farmers' payments, deductions and loans, with deductions and loans recorded.
void installFinanceEndpoints(DevServer &server);
// The manager's farmer register (list, one with its collection history, create, change, delete).
void installFarmerEndpoints(DevServer &server);
// The manager's side of the farmers' agro-vet requests (list, status change).
void installFarmerRequestEndpoints(DevServer &server);
// The farmer's own requests (list, create, details with history) and the catalogue they request from.
void installFarmerInventoryEndpoints(DevServer &server);
// One page of requests in the shape {"items", "totalItems", "totalPages", "currentPage"}, rows without their
// history; `page` and `limit` from 1.
QJsonObject requestsPage(const QJsonArray &requests, int page, int limit);
// The manager's collection analytics, computed from the stored collections.
void installAnalyticsEndpoint(DevServer &server);
// The signed-in farmer's dashboard, deliveries, payments, deductions and loans.
void installFarmerPortalEndpoints(DevServer &server);
// The manager's agro-vet store: products, suppliers, purchase orders, stock ledger, invoices.
void installInventoryEndpoints(DevServer &server);

// The rider's collections, lookups, dashboard and assigned routes.
void installRiderEndpoints(DevServer &server);

// The supplier portal: its orders, invoices and dashboard from the agro-vet store, suppliers only.
void installSupplierEndpoints(DevServer &server);

// Whether the version endpoint knows this status ("ok", "update_available", "warning", "blocked",
// "expired").
bool isVersionStatus(const QString &status);

} // namespace devserver
