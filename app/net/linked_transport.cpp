// The static builds (tests, tools, benchmarks): the transport is linked in.
#include "qt_http_transport.h"

namespace zembora {

HttpTransport *createHttpTransport()
{
    return net::createQtHttpTransport();
}

QFuture<void> httpTransportLoaded()
{
    return QtFuture::makeReadyFuture();
}

} // namespace zembora
