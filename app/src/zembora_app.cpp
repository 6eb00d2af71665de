#include "zembora_app.h"

#include <QLocale>
#include <QStackedLayout>

#include "bindings/initial_binding.h"
#include "platform/router.h"
#include "routes/app_pages.h"

namespace zembora {

ZemboraApp::ZemboraApp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("zemboraApp"));
    setWindowTitle(QStringLiteral("Zembora"));
    m_stack = new QStackedLayout(this);
    startRouterApplication();
}

ZemboraApp::~ZemboraApp()
{
    delete m_rootPage.data();
    m_rootScope.reset();
}

void ZemboraApp::startRouterApplication()
{
    static bool started = false;
    if (!started) {
        started = true;
        // Built-in texts (date pickers, number formats) stay US English whatever language is chosen.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        InitialBinding().dependencies();
        Router::instance().install(AppPages::routes());
    }
    Router &router = Router::instance();
    if (router.history().isEmpty())
        router.replace(QStringLiteral("/"));
    m_rootScope = std::make_unique<RouteScope>();
    m_rootPage = AppPages::buildRoot();
    m_stack->addWidget(m_rootPage);
}

} // namespace zembora
