#pragma once

#include <QObject>
#include <QString>

namespace zembora {

// The navigation state shared by the shell, the side bar and the session supervisor. Lives for the whole
// run; nothing of it is stored across runs.
class NavigationController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int hoveredMenuIndex READ hoveredMenuIndex WRITE setHoveredMenuIndex NOTIFY hoveredMenuIndexChanged)
    Q_PROPERTY(bool sidebarCollapsed READ isSidebarCollapsed NOTIFY sidebarCollapsedChanged)
    Q_PROPERTY(QString activeRoute READ activeRoute NOTIFY activeRouteChanged)
    Q_PROPERTY(QString expandedSidebarBranch READ expandedSidebarBranch WRITE setExpandedSidebarBranch NOTIFY
                   expandedSidebarBranchChanged)
public:
    explicit NavigationController(QObject *parent = nullptr);

    int hoveredMenuIndex() const { return m_hoveredMenuIndex; }
    bool isSidebarCollapsed() const { return m_sidebarCollapsed; }
    QString activeRoute() const { return m_activeRoute; }
    QString expandedSidebarBranch() const { return m_expandedSidebarBranch; }

    void setHoveredMenuIndex(int index);
    // Normalises the route and stores it when it differs; always sets the expanded branch to the role
    // section of the route (undoing a branch expanded by hand).
    void setActiveRoute(const QString &route);
    void setExpandedSidebarBranch(const QString &branch);
    void toggleSidebar();

    // "" gives "/"; a leading "/" is added; one trailing "/" is dropped ("/" stays "/").
    static QString normalizeRoute(const QString &route);
    // The first role section ("/admin", "/manager", ...) the route begins with (a text prefix), else "".
    static QString branchRouteFor(const QString &route);

signals:
    void hoveredMenuIndexChanged(int index);
    void sidebarCollapsedChanged(bool collapsed);
    void activeRouteChanged(const QString &route);
    void expandedSidebarBranchChanged(const QString &branch);

private:
    int m_hoveredMenuIndex = -1;
    bool m_sidebarCollapsed = false;
    QString m_activeRoute = QStringLiteral("/");
    QString m_expandedSidebarBranch;
};

} // namespace zembora
