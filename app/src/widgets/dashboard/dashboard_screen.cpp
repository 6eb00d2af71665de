/*
 * Base of every role dashboard: a subclass's constructor builds its hero and panels, then calls
 * setUp once. setUp puts a DashboardStack in the widget, gives it a pull-to-refresh page, and
 * connects the controller's signals to updateState. updateState asks the stack which state to show
 * and calls the subclass's showDashboard once per new reply; dashboardChanged clears
 * m_showsCurrent so the next update refills the page. A BreakpointWatcher calls arrange, which
 * re-lays the panels as a two-column grid at desktop widths or as one column otherwise. The
 * greeting follows the registry's AuthController when one is registered.
 */
#include "widgets/dashboard/dashboard_screen.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "controllers/auth_controller.h"
#include "platform/startup_trace.h"
#include "widgets/dashboard/dashboard_hero.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/dashboard/dashboard_stack.h"
#include "widgets/dashboard/range_pill.h"
#include "widgets/refresh_scroll_area.h"

namespace zembora {

namespace {

// The QPointer is checked only on entry; a null controller gives a task that finishes at once.
QCoro::Task<> refreshOf(QPointer<DashboardLoad> controller)
{
    if (!controller)
        co_return;
    QCoro::Task<> refresh = controller->refreshDashboard();
    // The returned task completes only when the controller's refresh task does.
    co_await std::move(refresh);
}

} // namespace

QString DashboardScreen::firstName(const std::optional<User> &user, const QString &fallback)
{
    // A missing user, missing name or empty name gives the fallback; "First Last" gives "First".
    if (!user || !user->name || user->name->isEmpty())
        return fallback;
    return user->name->section(QLatin1Char(' '), 0, 0);
}

DashboardScreen::DashboardScreen(DashboardLoad *controller, QString greetingFallback, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_greetingFallback(std::move(greetingFallback))
{
    Registry &registry = Registry::instance();
    // Without a registered AuthController, m_auth stays null and the greeting always uses the
    // fallback.
    if (registry.isRegistered<AuthController>())
        m_auth = registry.find<AuthController>();
}

DashboardScreen::ActivitiesPanel DashboardScreen::activitiesPanel(const QList<RangeOption> &options,
                                                                  std::function<void(const QString &)> chosen)
{
    // Created without a parent; setUp later reparents the panel under m_panels.
    auto *panel = new DashboardPanel(QStringLiteral("Recent Activities"));
    panel->setObjectName(QStringLiteral("recentActivitiesPanel"));
    auto *pill = new RangePill(options, panel);
    pill->setObjectName(QStringLiteral("activitiesRangePill"));
    pill->setOnSelected(std::move(chosen));
    panel->setHeaderControl(pill);
    auto *list = new QWidget(panel);
    list->setObjectName(QStringLiteral("recentActivitiesList"));
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    panel->body()->addWidget(list);
    return {panel, pill, list};
}

bool DashboardScreen::isShowingSkeleton() const
{
    return m_stack->state() == DashboardStack::State::Skeleton;
}

bool DashboardScreen::isShowingFailure() const
{
    return m_stack->state() == DashboardStack::State::Failed;
}

void DashboardScreen::setUp(DashboardHero *hero, const QList<DashboardPanel *> &panels, int bottomSpace)
{
    m_hero = hero;
    m_panelOrder = panels;
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    // Retry captures the QPointer, so after the controller is destroyed the button does nothing.
    m_stack = new DashboardStack([c = m_controller] {
        if (c)
            c->loadDashboard();
    }, this);
    frame->addWidget(m_stack);

    // The page is created as a child of the stack before setPage adds it, so it is never
    // reparented once filled.
    m_page = new RefreshScrollArea(m_stack);
    m_page->setObjectName(QStringLiteral("dashboardPage"));
    m_page->setOnRefresh([c = m_controller] { return refreshOf(c); });
    // The content goes into the scroll area while empty: moving a filled one there would restyle it widget
    // by widget and measure it before it is laid out.
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("dashboardContent"));
    m_page->setWidget(content);
    // No background fill on the content or the viewport, so the background behind the scroll area
    // shows through.
    content->setAutoFillBackground(false);
    m_page->viewport()->setAutoFillBackground(false);
    m_pageLayout = new QVBoxLayout(content);
    m_pageLayout->setSpacing(0);
    m_pageLayout->addWidget(hero);
    m_pageLayout->addSpacing(12);
    m_panels = new QWidget(content);
    m_panels->setObjectName(QStringLiteral("dashboardPanels"));
    for (DashboardPanel *panel : m_panelOrder)
        panel->setParent(m_panels);
    m_pageLayout->addWidget(m_panels);
    if (bottomSpace > 0)
        m_pageLayout->addSpacing(bottomSpace);
    // The closing stretch keeps the hero and panels at the top when the content is shorter than
    // the viewport.
    m_pageLayout->addStretch(1);
    m_stack->setPage(m_page);

    auto *watcher = new BreakpointWatcher(this, [this](WidthClass c) { arrange(c); });
    // m_arranged starts empty, so this first call always lays the page out for the current width
    // class.
    arrange(watcher->widthClass());

    if (m_controller) {
        connect(m_controller, &DashboardLoad::isLoadingChanged, this, &DashboardScreen::updateState);
        connect(m_controller, &DashboardLoad::loadErrorChanged, this, &DashboardScreen::updateState);
        connect(m_controller, &DashboardLoad::dashboardChanged, this, [this] {
            // A new reply makes the page stale, so the next Page state calls showDashboard again.
            m_showsCurrent = false;
            updateState();
        });
    }
    if (m_auth)
        connect(m_auth, &AuthController::userChanged, this, &DashboardScreen::updateGreeting);
    // The signals fire only on change, so the greeting and the state are set once here by hand.
    updateGreeting();
    updateState();
}

void DashboardScreen::arrange(WidthClass widthClass)
{
    // Resizing within the same width class rebuilds nothing.
    if (m_arranged == widthClass)
        return;
    m_arranged = widthClass;
    m_sideBySide = widthClass == WidthClass::Desktop || widthClass == WidthClass::LargeDesktop;
    const bool mobile = widthClass == WidthClass::Mobile;
    const int pad = mobile ? 16 : 24;
    // The panels' shadow room sits inside the margins, so their cards keep the page's outer margin.
    const QMargins room = DashboardPanel::shadowRoom();
    // At pad 24 the left margin is 24-12=12, and the panel's own 12 of shadow room puts its card
    // edge at 24; on mobile it is 16-12=4. Top and bottom use pad as is.
    m_pageLayout->setContentsMargins(pad - room.left(), pad, pad - room.right(), pad);
    m_hero->arrange(m_sideBySide ? DashboardHero::Cards::Row : DashboardHero::Cards::Strip, mobile);

    // A widget takes only one layout, so the old one is deleted before a new one is installed.
    delete m_panels->layout(); // the panels stay children of m_panels
    if (m_sideBySide) {
        auto *grid = new QGridLayout(m_panels);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(4);
        grid->setColumnStretch(0, 5);
        grid->setColumnStretch(1, 4);
        for (int i = 0; i < m_panelOrder.size(); ++i) {
            // With 5 panels, indices 0 to 3 fill two rows of pairs and index 4, last and even,
            // spans both columns; with 4 panels the last index is 3, odd, so none spans.
            const bool alone = i == m_panelOrder.size() - 1 && i % 2 == 0;
            grid->addWidget(m_panelOrder[i], i / 2, i % 2, 1, alone ? 2 : 1, Qt::AlignTop);
        }
    } else {
        auto *column = new QVBoxLayout(m_panels);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        for (DashboardPanel *panel : m_panelOrder)
            column->addWidget(panel);
    }
    // Reparenting a widget hides it in Qt, so each panel is shown again explicitly.
    for (DashboardPanel *panel : m_panelOrder)
        panel->show();
}

void DashboardScreen::updateState()
{
    if (!m_controller)
        return;
    // The error text is passed only when the last load failed; otherwise the stack gets no
    // failure.
    const std::optional<QString> failure =
        m_controller->lastLoadFailed() ? std::optional(m_controller->loadError()) : std::nullopt;
    const DashboardStack::State state = m_stack->present(hasDashboard(), m_controller->isLoading(), failure);
    // Filled once per reply: the end of the load that brought it changes nothing on the page.
    if (state == DashboardStack::State::Page && !m_showsCurrent) {
        // showDashboard runs once for each reply; the flag stops the loading flag's later change
        // from refilling the page.
        showDashboard();
        m_showsCurrent = true;
    }
    // Hands the page to startup_trace whenever data is held and no load runs, not just the first
    // time.
    if (!m_controller->isLoading() && hasDashboard())
        startup_trace::markNextPaint(m_page, "dashboard painted with its data");
}

void DashboardScreen::updateGreeting()
{
    const std::optional<User> user = m_auth ? m_auth->user() : std::nullopt;
    // For a user named "First Last" this gives "Welcome back, First!".
    m_hero->setGreeting(QStringLiteral("Welcome back, ") + firstName(user, m_greetingFallback) + QStringLiteral("!"));
}

} // namespace zembora
