#pragma once

namespace devserver {

class DevServer;

// Each area of the backend installs its routes here.
void installEndpoints(DevServer &server);

} // namespace devserver
