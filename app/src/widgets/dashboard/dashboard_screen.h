#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "controllers/dashboard_load.h"
#include "models/user.h"
#include "platform/registry.h"
#include "responsive/responsive.h"
#include "widgets/dashboard/range_options.h"

class QVBoxLayout;

namespace zembora {

class AuthController;
class DashboardHero;
class DashboardPanel;
class DashboardStack;
class RangePill;
class RefreshScrollArea;

// The frame of a role's dashboard page, in a DashboardStack: the loading skeleton while a load runs with no
// reply yet, the failed state with "Retry" after a failed load with no reply, else a pull-to-refresh page
// (objectName "dashboardPage") of the hero and, 12 below it, the panels. Below 600 wide the page is padded
// 16, else 24. From desktop widths (1025) the figure cards share one row and the panels
// stand in pairs, five ninths beside four ninths (a last odd panel across both); narrower, the cards scroll
// sideways and the panels are stacked. The greeting is "Welcome back, " + the first name + "!".
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    bool isShowingSkeleton() const;
    bool isShowingFailure() const;
    bool isSideBySide() const { return m_sideBySide; }
    DashboardHero *hero() const { return m_hero; }

    // The user's name up to its first blank; `fallback` without a user or a name.
    static QString firstName(const std::optional<User> &user, const QString &fallback);

protected:
    // `greetingFallback`: the name greeted without a signed-in user's.
    DashboardScreen(DashboardLoad *controller, QString greetingFallback, QWidget *parent);

    // Lays the page out with `hero` and `panels` (taken over), `bottomSpace` below the panels, and starts
    // following the width, the controller and the signed-in user. Called once, from the constructor of the
    // page, when its own parts are built.
    void setUp(DashboardHero *hero, const QList<DashboardPanel *> &panels, int bottomSpace = 0);
    DashboardLoad *dashboardController() const { return m_controller.data(); }

    // The "Recent Activities" panel (objectName "recentActivitiesPanel"): its period pill
    // ("activitiesRangePill"), which calls `chosen` with the key picked, and the list
    // ("recentActivitiesList") that showRecentActivities fills.
    struct ActivitiesPanel {
        DashboardPanel *panel = nullptr;
        RangePill *pill = nullptr;
        QWidget *list = nullptr;
    };
    static ActivitiesPanel activitiesPanel(const QList<RangeOption> &options, std::function<void(const QString &)> chosen);
    // Whether the controller holds a reply.
    virtual bool hasDashboard() const = 0;
    // Shows the reply held.
    virtual void showDashboard() = 0;

    // The page's controller, registered lazily when the registry does not have it yet.
    template <class Controller>
    static Controller *registeredController()
    {
        Registry &registry = Registry::instance();
        if (!registry.isRegistered<Controller>())
            registry.lazyPut<Controller>([] { return std::make_unique<Controller>(); });
        return registry.find<Controller>();
    }

private:
    void arrange(WidthClass widthClass);
    void updateState();
    void updateGreeting();

    QPointer<DashboardLoad> m_controller;
    QPointer<AuthController> m_auth;
    QString m_greetingFallback;
    DashboardStack *m_stack = nullptr;
    RefreshScrollArea *m_page = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
    DashboardHero *m_hero = nullptr;
    QWidget *m_panels = nullptr;
    QList<DashboardPanel *> m_panelOrder;
    std::optional<WidthClass> m_arranged;
    bool m_sideBySide = false;
    bool m_showsCurrent = false; // the page shows the controller's latest reply
};

} // namespace zembora
