#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include "models/user.h"
#include "widgets/dashboard/range_options.h"

namespace zembora {

class AuthController;
class DashboardEmptyState;
class DashboardHero;
class DashboardPanel;
class DashboardStack;
class RangePill;
class RefreshScrollArea;
class RiderDashboardController;
class TextLabel;
class TrendLineChart;

// The rider's dashboard in one layout, wide or narrow: the greeting banner with the four figures, the
// collections trend and the recent collections, each with its own period, in a DashboardStack. The
// skeleton shows only while the first load runs without a reply; a failed load without a reply shows the
// failed state with "Retry", and a note of the collections kept on this device until they are sent (the
// server's figures do not hold them yet); a pull refreshes.
class RiderDashboardView : public QWidget {
    Q_OBJECT
public:
    RiderDashboardView(bool narrow, QWidget *parent = nullptr);

    bool isNarrow() const { return m_narrow; }
    bool isShowingSkeleton() const;
    bool isShowingFailure() const;

    // The period lists of each layout; a narrow list also shows a current key it lacks ("90D", "30D").
    static QList<RangeOption> trendOptions(bool narrow, const QString &current = {});
    static QList<RangeOption> activitiesOptions(bool narrow, const QString &current = {});
    // The user's name up to its first blank; "Rider" without a user or a name.
    static QString firstName(const std::optional<User> &user);
    // "#,###.##": thousands separators, at most two decimals (1234.567 gives "1,234.57").
    static QString figureText(double value);
    // The failed state's note of `queued` collections waiting on this device, `ofOthers` of them for another
    // account; empty for none.
    static QString queuedNote(int queued, int ofOthers = 0);

private:
    QWidget *buildHero();
    DashboardPanel *buildTrendPanel();
    DashboardPanel *buildActivitiesPanel();
    void updateState();
    void updateQueuedNote();
    void updateGreeting();
    void updatePills();
    void updateFigures();
    void updateTrend();
    void updateActivities();

    bool m_narrow;
    QPointer<RiderDashboardController> m_controller;
    QPointer<AuthController> m_auth;
    DashboardStack *m_stack = nullptr;
    RefreshScrollArea *m_page = nullptr;
    DashboardHero *m_hero = nullptr;
    RangePill *m_trendPill = nullptr;
    RangePill *m_activitiesPill = nullptr;
    TrendLineChart *m_chart = nullptr;
    DashboardEmptyState *m_chartEmpty = nullptr;
    QWidget *m_activitiesList = nullptr;
    bool m_showsCurrent = false; // the page shows the controller's latest reply
};

class RiderDashboardDesktop : public RiderDashboardView {
    Q_OBJECT
public:
    explicit RiderDashboardDesktop(QWidget *parent = nullptr) : RiderDashboardView(false, parent) {}
};

class RiderDashboardMobile : public RiderDashboardView {
    Q_OBJECT
public:
    explicit RiderDashboardMobile(QWidget *parent = nullptr) : RiderDashboardView(true, parent) {}
};

// "/rider/dashboard", the rider's home: the narrow layout below 600 wide, the wide one from 600, over one
// controller.
class RiderDashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit RiderDashboardScreen(QWidget *parent = nullptr);
};

} // namespace zembora
