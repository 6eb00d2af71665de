// The network module's one export: the application library resolves it after loading the module.
#include "qt_http_transport.h"

extern "C" __attribute__((visibility("default"))) zembora::HttpTransport *zembora_network_transport()
{
    return zembora::net::createQtHttpTransport();
}
