/*
 * Maps a location under the logistics section to one of four content pages and a tab index, builds
 * that page once in the constructor, and keeps the bottom tab bar in step with the width. The
 * constructor resolves the location through sectionLocation and derives both the tab index and the
 * content kind from that result. It then calls updateTabs, which also runs on every breakpoint
 * change and on each show, handing syncSectionTabs a factory that builds LogisticsTabs with the
 * stored index. Nothing here replaces m_content after construction.
 */
#include "screens/manager/logistics/manager_logistics_screen.h"

#include <QPointer>
#include <QVBoxLayout>

#include "platform/router.h"
#include "responsive/responsive.h"
#include "screens/manager/logistics/manager_centers_screen.h"
#include "screens/manager/logistics/manager_rider_details_screen.h"
#include "screens/manager/logistics/manager_riders_screen.h"
#include "screens/manager/logistics/manager_routes_screen.h"

namespace zembora {

namespace {
const QString kSection = QStringLiteral("/manager/logistics");
const QString kRoutes = QStringLiteral("/manager/logistics/routes");
const QString kCenters = QStringLiteral("/manager/logistics/centers");
const QString kRiders = QStringLiteral("/manager/logistics/riders");
} // namespace

// The list order is the index order used by indexForLocation and locationOf: 0 routes, 1 centers,
// 2 riders; reordering it means changing both.
const QList<SectionTabBar::Tab> &LogisticsTabs::tabs()
{
    // The icon set has neither a motorcycle nor a filled bicycle: the selection shows by colour and weight.
    static const QList<Tab> list{{QStringLiteral("signpost-split"), {}, QStringLiteral("Routes"), kRoutes},
                                 {QStringLiteral("building"), {}, QStringLiteral("Centers"), kCenters},
                                 {QStringLiteral("bicycle"), {}, QStringLiteral("Riders"), kRiders}};
    return list;
}

QString LogisticsTabs::locationOf(int index)
{
    // An out-of-range index, for example -1 or 3, falls back to the routes location.
    return index >= 0 && index < tabs().size() ? tabs()[index].route : kRoutes;
}

LogisticsTabs::LogisticsTabs(int selectedIndex, QWidget *parent)
    : SectionTabBar(tabs(), selectedIndex, {60, 10, true, QStringLiteral("logisticsTab"), QColor(), 8}, parent)
{
    setObjectName(QStringLiteral("LogisticsTabs"));
}

int ManagerLogisticsScreen::indexForLocation(const QString &location)
{
    if (location == kCenters)
        return 1;
    // A prefix match, so a single rider such as ".../riders/42" keeps the Riders tab selected.
    if (location.startsWith(kRiders))
        return 2;
    return 0;
}

ManagerLogisticsScreen::Content ManagerLogisticsScreen::contentForLocation(const QString &location)
{
    if (location == kCenters)
        return Content::Centers;
    if (location == kRiders)
        return Content::Riders;
    // Only a slash after the riders path means one rider; riderIdOf then takes the text after the
    // last slash, so a trailing slash gives empty id text, which parseId rejects.
    if (location.startsWith(kRiders + QLatin1Char('/')))
        return Content::RiderDetails;
    return Content::Routes;
}

QString ManagerLogisticsScreen::riderIdOf(const QString &location)
{
    return location.split(QLatin1Char('/')).last();
}

ManagerLogisticsScreen::ManagerLogisticsScreen(const QString &location, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerLogisticsScreen"));
    // Tab index and content both come from the resolved location, not from the argument.
    m_location = sectionLocation(this, location, kSection, kRoutes);
    m_index = indexForLocation(m_location);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    switch (contentForLocation(m_location)) {
    case Content::Centers:
        m_content = new ManagerCentersScreen(this);
        break;
    case Content::Riders:
        m_content = new ManagerRidersScreen(this);
        break;
    case Content::RiderDetails:
        m_content = new ManagerRiderDetailsScreen(riderIdOf(m_location), this);
        break;
    case Content::Routes:
        m_content = new ManagerRoutesScreen(this);
        break;
    }
    column->addWidget(m_content, 1);
    // The width class is ignored; any breakpoint change just resyncs the tabs.
    new BreakpointWatcher(this, [this](WidthClass) { updateTabs(); });
    updateTabs();
}

void ManagerLogisticsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTabs();
}

void ManagerLogisticsScreen::updateTabs()
{
    syncSectionTabs(this, m_tabs, [this]() -> QWidget * { return new LogisticsTabs(m_index, this); });
}

} // namespace zembora
