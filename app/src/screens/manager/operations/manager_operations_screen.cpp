/*
 * Builds the operations page from the router location: the reports screen for the reports route,
 * otherwise the collection list, plus the section's bottom tabs on the mobile width class. rebuild
 * runs at construction, on each location change while the page is in use, and on each width-class
 * change. It swaps the content only when the reports-or-collections choice differs from what is
 * shown, but it replaces the tabs on every pass.
 */
#include "screens/manager/operations/manager_operations_screen.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/router.h"
#include "responsive/responsive.h"
#include "screens/manager/operations/manager_collections_screen.h"
#include "screens/manager/operations/manager_reports_screen.h"

namespace zembora {

namespace {
const QString kSection = QStringLiteral("/manager/operations");
const QString kCollections = QStringLiteral("/manager/operations/collections");
const QString kReports = QStringLiteral("/manager/operations/reports");
} // namespace

// Built on the first call and shared after that. The list order sets the tab indexes that rebuild
// assigns: 0 for Collections and 1 for Reports.
const QList<SectionTabBar::Tab> &OperationsTabs::tabs()
{
    static const QList<Tab> list{{QStringLiteral("droplet"), {}, QStringLiteral("Collections"), kCollections},
                                 {QStringLiteral("file-earmark-bar-graph"), {}, QStringLiteral("Reports"), kReports}};
    return list;
}

OperationsTabs::OperationsTabs(int selectedIndex, QWidget *parent)
    : SectionTabBar(tabs(), selectedIndex, {.buttonName = QStringLiteral("operationsTab")}, parent)
{
    setObjectName(QStringLiteral("OperationsTabs"));
}

bool ManagerOperationsScreen::isReports(const QString &location)
{
    // This is a prefix test, so any deeper path under the reports route also counts as reports.
    return location.startsWith(kReports);
}

ManagerOperationsScreen::ManagerOperationsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerOperationsScreen"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    connect(&Router::instance(), &Router::locationChanged, this, [this] {
        // A location outside the section, or this page already put away by its outlet, means the page is
        // being left: building its other tab now would start loads that no page shows.
        const bool putAway = isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (!putAway && Router::instance().location().startsWith(kSection))
            rebuild();
    });
    m_watcher = new BreakpointWatcher(this, [this](WidthClass) { rebuild(); });
    rebuild();
}

void ManagerOperationsScreen::rebuild()
{
    QString location = Router::instance().location();
    // Any location outside the section falls back to the collection list.
    if (!location.startsWith(kSection))
        location = kCollections;
    if (location == kSection) {
        // The replace is deferred by a zero timer so it does not run inside this rebuild. The
        // locationChanged it causes runs rebuild again, and that pass finds collections content
        // already in place and keeps it.
        QTimer::singleShot(0, this, [] { Router::instance().replace(kCollections); });
    }
    // The bare section path matches neither prefix, so the tab index keeps its previous value.
    if (location.startsWith(kCollections))
        m_selectedTabIndex = 0;
    else if (isReports(location))
        m_selectedTabIndex = 1;

    const bool reports = isReports(location);
    // The content kind is read back from the object name that the reports screen gives itself.
    const bool contentReports = m_content && m_content->objectName() == QLatin1String("ManagerReportsScreen");
    if (!m_content || reports != contentReports) {
        // Deleting the old content also takes it out of the layout. The new content goes in at
        // index 0, so it stays above any tabs.
        delete m_content;
        if (reports) {
            m_content = new ManagerReportsScreen(this);
        } else {
            m_content = new ManagerCollectionsScreen(this);
        }
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_content, 1);
    }
    if (m_tabs) {
        // A tab's own tap may have started this rebuild.
        m_tabs->hide();
        m_tabs->setObjectName(QString());
        // The old bar is deleted later because its own click handler may still be running. Hiding
        // it and clearing its name keep it out of view and out of name lookups until then.
        m_tabs->deleteLater();
        m_tabs = nullptr;
    }
    // Tabs appear only on the mobile width class, with m_selectedTabIndex marking the highlighted
    // tab.
    if (Responsive::isMobile(this)) {
        m_tabs = new OperationsTabs(m_selectedTabIndex, this);
        layout()->addWidget(m_tabs);
    }
}

} // namespace zembora
