#include "routes/app_pages.h"

#include "screens/main_layout/main_layout.h"

namespace zembora {

QList<RouteDef> AppPages::routes()
{
    return {};
}

QWidget *AppPages::buildRoot()
{
    return new MainLayout();
}

} // namespace zembora
