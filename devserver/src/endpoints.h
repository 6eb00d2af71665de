#pragma once

namespace devserver {

class DevServer;

// Installs every area's routes; each area keeps its own <area>_endpoints.cpp with one install function.
void installEndpoints(DevServer &server);

void installTestEndpoints(DevServer &server);
// The manager's collections and lookups, all farmers, the rider's collection endpoint.
void installOperationsEndpoints(DevServer &server);
// The manager's collection analytics, computed from the stored collections.
void installAnalyticsEndpoint(DevServer &server);

} // namespace devserver
