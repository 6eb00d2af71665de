/*
 * Builds the signed-in frame: a column with the app bar above a body row, where the body row holds
 * the side bar and a router outlet, plus a side drawer laid over the shell. Router location
 * changes and user changes both run followLocation. followLocation maps the location to a target
 * through targetFor, rebuilds the outlet page only when needed, and then syncs the navigation
 * controller's active route. A breakpoint watcher moves the side bar between the body row and the
 * drawer as the width class changes. The constructor installs an application-wide event filter,
 * and the destructor removes it; the filter turns pointer moves over the shell into session
 * activity, using a SessionManager that is looked up from the registry only when first needed.
 */
#include "screens/main_layout/shell_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "controllers/auth_controller.h"
#include "controllers/navigation_controller.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "responsive/responsive.h"
#include "services/session_manager.h"
#include "theme/app_theme.h"
#include "widgets/app_bar_custom.h"
#include "widgets/app_icon.h"
#include "widgets/side_bar.h"
#include "widgets/side_drawer.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// What the outlet shows for a location that names no page: a short message, never the root page itself.
QWidget *unknownRoutePage(const QString &location, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("unknownRoute"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(new IconView(QStringLiteral("compass"), 48, QColor(0x9E, 0x9E, 0x9E), page), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto *title = new TextLabel(QStringLiteral("Nothing to show here"), page);
    title->setTextStyle(20, QFont::DemiBold)->setCentered(true);
    column->addWidget(title);
    column->addSpacing(6);
    // "/login" stands for the home route of an account type that has no workspace.
    const QString message = location == QLatin1String("/login")
        ? QStringLiteral("This account type has no workspace yet.")
        : QStringLiteral("There is no page at %1.").arg(location);
    auto *text = new TextLabel(message, page);
    text->setObjectName(QStringLiteral("unknownRouteText"));
    text->setTextStyle(14)->setColorRole([](const AppTheme &t) { return t.secondaryText; })->setCentered(true);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);
    return page;
}

// Returns null when no AuthController is registered, so every caller must cope with running
// without one.
AuthController *authController()
{
    Registry &registry = Registry::instance();
    return registry.isRegistered<AuthController>() ? registry.find<AuthController>() : nullptr;
}

} // namespace

ShellView::ShellView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shellView"));
    // Moves over children that do not track the pointer reach the shell.
    setMouseTracking(true);
    // The registry takes ownership of the new NavigationController, and the shell keeps only a
    // guarded pointer, so followLocation skips it if it is gone.
    m_navigation = Registry::instance().put(std::make_unique<NavigationController>());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_appBar = new AppBarCustom(false, this);
    column->addWidget(m_appBar);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("shellBody"));
    m_body->setMouseTracking(true);
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sideBar = new SideBar(m_body);
    row->addWidget(m_sideBar);
    m_outlet = new RouterOutlet(m_body);
    m_outlet->setObjectName(QStringLiteral("routerOutlet"));
    m_outlet->setMouseTracking(true);
    // A page wider or taller than the window is clipped rather than holding the window open.
    m_outlet->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Locations the router cannot match get the message page, and only matched locations are built
    // from the route table.
    m_outlet->setResolver([](const QString &location, QWidget *parent) -> QWidget * {
        if (!Router::instance().match(location))
            return unknownRoutePage(location, parent);
        return RouterOutlet::buildFromTable(location, parent);
    });
    row->addWidget(m_outlet, 1);
    column->addWidget(m_body, 1);

    // The drawer is exactly as wide as the expanded side bar, which is the widget it receives in
    // narrow mode.
    m_drawer = new SideDrawer(this, SideDrawer::Side::Leading, SideBar::kExpandedWidth);
    m_drawer->setObjectName(QStringLiteral("shellDrawer"));
    connect(m_appBar, &AppBarCustom::menuButtonPressed, this, &ShellView::openDrawer);
    connect(m_sideBar, &SideBar::closeDrawerRequested, this, &ShellView::closeDrawer);

    connect(&Router::instance(), &Router::locationChanged, this, &ShellView::followLocation);
    // A user change can change the home route, so it re-runs the same mapping as a location
    // change.
    if (AuthController *auth = authController())
        connect(auth, &AuthController::userChanged, this, &ShellView::followLocation);
    new BreakpointWatcher(this, [this](WidthClass c) { setNarrow(c == WidthClass::Mobile); });
    // The layout for the current width is applied at once, not left to the watcher's later
    // callbacks.
    setNarrow(Responsive::isMobile(this));

    // The filter receives events for every object in the application, which is why eventFilter
    // checks ancestry; the destructor removes it again.
    qApp->installEventFilter(this);
    // Shows the page for the current location as soon as the shell exists.
    followLocation();
}

ShellView::~ShellView()
{
    qApp->removeEventFilter(this);
}

// Example: "", "/" and "/login" all give homeRoute, while "/farmers" is returned unchanged.
QString ShellView::targetFor(const QString &location, const QString &homeRoute)
{
    if (location.isEmpty() || location == QLatin1String("/") || location == QLatin1String("/login"))
        return homeRoute;
    return location;
}

void ShellView::followLocation()
{
    AuthController *auth = authController();
    if (!auth || !auth->isLoggedIn())
        return; // signing out: the root page replaces the shell
    // Only a logged-in user reaches this point, so homeRoute is read from a live account.
    const QString target = targetFor(Router::instance().location(), auth->homeRoute());
    m_target = target;
    // A repeated signal for the same target with a page already shown leaves that page, and its
    // state, untouched.
    if (target != m_outlet->shownLocation() || !m_outlet->page()) {
        // For the target "/farmers" the key is "router_outlet_/farmers".
        m_outlet->setProperty("routeKey", QStringLiteral("router_outlet_") + target);
        m_outlet->show(target);
        // Without tracking, the new page reports moves only while a button is held, so hovering
        // over it would not count as activity.
        m_outlet->page()->setMouseTracking(true);
    }
    // The navigation controller is told only about a route that differs from its current one.
    if (m_navigation && m_navigation->activeRoute() != target)
        m_navigation->setActiveRoute(target);
}

void ShellView::setNarrow(bool narrow)
{
    m_narrow = narrow;
    m_appBar->setShowMenuButton(narrow);
    if (narrow) {
        // In narrow mode the drawer takes over the side bar widget, and fit sizes the drawer to
        // the shell.
        m_drawer->setContent(m_sideBar);
        m_drawer->fit();
    } else {
        m_drawer->closeNow();
        // In wide mode the drawer is shut without animation, and the side bar goes back to the
        // first slot of the body row, before the outlet, and is shown explicitly.
        static_cast<QHBoxLayout *>(m_body->layout())->insertWidget(0, m_sideBar);
        m_sideBar->show();
    }
}

bool ShellView::isDrawerOpen() const
{
    return m_drawer->isOpen();
}

void ShellView::openDrawer()
{
    // The drawer opens only in narrow mode, because in wide mode the side bar already sits in the
    // body row.
    if (m_narrow)
        m_drawer->open();
}

void ShellView::closeDrawer()
{
    m_drawer->close();
}

void ShellView::recordActivity()
{
    // The lookup is retried on each call until a SessionManager is registered; until then,
    // activity is dropped.
    if (!m_session) {
        Registry &registry = Registry::instance();
        if (!registry.isRegistered<SessionManager>())
            return;
        m_session = registry.find<SessionManager>();
    }
    if (m_session)
        m_session->recordActivity();
}

bool ShellView::eventFilter(QObject *watched, QEvent *event)
{
    // Pointer moves anywhere over the shell; dialog layers lie outside it and do not count.
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Dialog windows are not descendants of the shell, so moves over them fail this test.
        if (widget == this || isAncestorOf(widget))
            recordActivity();
    }
    // The filter never consumes an event; it only observes.
    return QWidget::eventFilter(watched, event);
}

void ShellView::mousePressEvent(QMouseEvent *event)
{
    // A press that reaches the shell is one no control inside claimed.
    recordActivity();
    QWidget::mousePressEvent(event);
}

void ShellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The drawer is not placed by any layout, so it is refitted after every resize.
    m_drawer->fit();
}

} // namespace zembora
