#include "zembora_app.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStackedLayout>
#include <QThreadPool>

#include "bindings/initial_binding.h"
#include "controllers/language_controller.h"
#include "lang/app_translations.h"
#include "platform/dialog_host.h"
#include "platform/memory_trim.h"
#include "platform/router.h"
#include "platform/startup_trace.h"
#include "routes/app_pages.h"
#include "theme/theme_controller.h"
#include "utils/dialog_utils.h"

namespace zembora {

ZemboraApp::ZemboraApp(QWidget *parent, QSize initialSize) : QWidget(parent)
{
    if (initialSize.isValid() && !initialSize.isEmpty())
        resize(initialSize);
    setObjectName(QStringLiteral("zemboraApp"));
    setWindowTitle(QStringLiteral("Zembora"));
    Registry &registry = Registry::instance();
    m_themeController = registry.put(std::make_unique<ThemeController>());
    m_languageController = registry.put(std::make_unique<LanguageController>());
    connect(m_themeController, &ThemeController::themeModeChanged, this, [this] { m_themeController->apply(); });
    m_themeController->apply();
    // Qt posts the notices of a new application font and palette to the top-level windows (this view is
    // one until the host takes it in). Delivered now, while the view is empty; left in the queue they
    // would arrive after the first frame and lay out and paint every page again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    startup_trace::mark("style sheet and palette applied");
    m_stack = new QStackedLayout(this);
    m_dialogHost = new DialogHost(this);
    DialogUtils::installAsFeedbackPresenter();
    startRouterApplication();
}

ZemboraApp::~ZemboraApp()
{
    delete m_dialogHost;
    delete m_rootPage.data();
    m_rootScope.reset();
}

void ZemboraApp::startRouterApplication()
{
    // Once per run: the route table is installed exactly when this has run (tests that start the
    // application again reset the router and the registry first).
    if (!Router::instance().isInstalled()) {
        // Built-in texts (date pickers, number formats) stay US English whatever language is chosen.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The raster engine splits every fill of more than about a hundred spans (an antialiased shape
        // 40 pixels tall) over the global pool's threads and waits for them: waking a core's worth of
        // threads costs far more than such fills. One helper thread takes them; background work of our
        // own queues behind it.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        Translator &translator = Translator::instance();
        translator.setLocale(m_languageController->getCurrentLanguageCode());
        translator.setFallbackLocale(QStringLiteral("en_US"));
        InitialBinding().dependencies();
        startup_trace::mark("registry started");
        Router::instance().install(AppPages::routes());
    }
    Router &router = Router::instance();
    if (router.history().isEmpty())
        router.replace(QStringLiteral("/"));
    m_rootScope = std::make_unique<RouteScope>();
    m_rootPage = AppPages::buildRoot(this);
    m_stack->addWidget(m_rootPage);
    startup_trace::mark("root page built");
    // The start, and later each page, frees much of what it built with: given back once it has settled.
    memory_trim::settleSoon();
    connect(&router, &Router::locationChanged, this, [] { memory_trim::settleSoon(); });
}

} // namespace zembora
