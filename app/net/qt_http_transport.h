#pragma once

#include "platform/http_transport.h"

namespace zembora::net {

// The transport over Qt's network access manager: one manager for the run, made at the first request.
HttpTransport *createQtHttpTransport();

} // namespace zembora::net
