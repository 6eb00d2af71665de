#pragma once

#include <QList>

#include "platform/router.h"

namespace zembora {

struct AppPages {
    // The children of "/", in table order.
    static QList<RouteDef> routes();
    // The root page "/", built inside `parent` (the application's view) so that its first page is laid
    // out for the view's width at once.
    static QWidget *buildRoot(QWidget *parent);
};

} // namespace zembora
