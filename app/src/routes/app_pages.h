#pragma once

#include <QList>

#include "platform/router.h"

namespace zembora {

struct AppPages {
    // The children of "/", in table order.
    static QList<RouteDef> routes();
    // The root page "/".
    static QWidget *buildRoot();
};

} // namespace zembora
