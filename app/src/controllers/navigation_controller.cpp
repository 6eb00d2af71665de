/*
 * Keeps the shell's hover index, sidebar collapse, active route and expanded branch. Each setter
 * emits only on a real change, except toggleSidebar, which always flips the value and emits.
 */
#include "controllers/navigation_controller.h"

namespace zembora {

NavigationController::NavigationController(QObject *parent) : QObject(parent) {}

void NavigationController::setHoveredMenuIndex(int index)
{
    if (index == m_hoveredMenuIndex)
        return;
    m_hoveredMenuIndex = index;
    emit hoveredMenuIndexChanged(index);
}

void NavigationController::setActiveRoute(const QString &route)
{
    const QString normalized = normalizeRoute(route);
    if (normalized != m_activeRoute) {
        m_activeRoute = normalized;
        emit activeRouteChanged(normalized);
    }
    // This runs even when the route is unchanged, so revisiting a route expands its section again.
    setExpandedSidebarBranch(branchRouteFor(normalized));
}

void NavigationController::setExpandedSidebarBranch(const QString &branch)
{
    if (branch == m_expandedSidebarBranch)
        return;
    m_expandedSidebarBranch = branch;
    emit expandedSidebarBranchChanged(branch);
}

void NavigationController::toggleSidebar()
{
    m_sidebarCollapsed = !m_sidebarCollapsed;
    emit sidebarCollapsedChanged(m_sidebarCollapsed);
}

QString NavigationController::normalizeRoute(const QString &route)
{
    if (route.isEmpty())
        return QStringLiteral("/");
    // For example, "manager/riders/" becomes "/manager/riders"; only one slash is chopped, so
    // "/a//" gives "/a/".
    QString r = route.startsWith(QLatin1Char('/')) ? route : QLatin1Char('/') + route;
    if (r == QLatin1String("/"))
        return r;
    if (r.endsWith(QLatin1Char('/')))
        r.chop(1);
    return r;
}

QString NavigationController::branchRouteFor(const QString &route)
{
    for (const char *section : {"/admin", "/manager", "/staff", "/rider", "/farmer", "/supplier"}) {
        const QString s = QString::fromLatin1(section);
        // This is a plain text prefix: "/managerial" also gives "/manager", and "/" gives "".
        if (route.startsWith(s))
            return s;
    }
    return {};
}

} // namespace zembora
