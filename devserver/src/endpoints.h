#pragma once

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
// The manager's collections and lookups, all farmers, the rider's collection endpoint.
void installOperationsEndpoints(DevServer &server);
// The manager's routes and collection centres (list, create, change, delete).
void installLogisticsEndpoints(DevServer &server);
// The dairy's employees (riders among them) and the roles.
void installStaffEndpoints(DevServer &server);
// The manager's collection analytics, computed from the stored collections.
void installAnalyticsEndpoint(DevServer &server);
// The manager's agro-vet store: products, suppliers, purchase orders, stock ledger, invoices.
void installInventoryEndpoints(DevServer &server);

// The supplier portal: its orders, invoices and dashboard from the agro-vet store, suppliers only.
void installSupplierEndpoints(DevServer &server);

// Whether the version endpoint knows this status ("ok", "update_available", "warning", "blocked",
// "expired").
bool isVersionStatus(const QString &status);

} // namespace devserver
