#pragma once

#include <QWidget>

#include "widgets/section_tab_bar.h"

namespace zembora {

class BreakpointWatcher;

// The section's bottom tabs below 600 wide: "Collections" and "Reports". Tapping the highlighted tab does
// nothing; the other navigates to its route.
class OperationsTabs : public SectionTabBar {
    Q_OBJECT
public:
    explicit OperationsTabs(int selectedIndex, QWidget *parent = nullptr);
    static const QList<Tab> &tabs();
};

// The page of "/manager/operations" and below: the reports for ".../reports", else the collection list.
// The bare "/manager/operations" shows the list and then moves to ".../collections".
class ManagerOperationsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerOperationsScreen(QWidget *parent = nullptr);
    int selectedTabIndex() const { return m_selectedTabIndex; }
    static bool isReports(const QString &location);

private:
    void rebuild();

    BreakpointWatcher *m_watcher = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_tabs = nullptr;
    QString m_shownLocation;
    int m_selectedTabIndex = 0;
};

} // namespace zembora
