#pragma once

#include <QWidget>

#include "widgets/section_tab_bar.h"

namespace zembora {

// The section's bottom tabs below 600 wide: "Routes", "Centers" and "Riders", 60 high with labels of 10;
// a tap navigates to the tab's location, also on the selected tab.
class LogisticsTabs : public SectionTabBar {
    Q_OBJECT
public:
    explicit LogisticsTabs(int selectedIndex, QWidget *parent = nullptr);
    static const QList<Tab> &tabs();
    // The location of a tab; any other index gives the routes.
    static QString locationOf(int index);
};

// The page of "/manager/logistics" and every location below it: routes, collection centres, riders or one
// rider, picked from the location by exact text. The bare section path shows the routes and, after the
// first frame, is replaced by ".../routes" while the page still shows it.
class ManagerLogisticsScreen : public QWidget {
    Q_OBJECT
public:
    enum class Content { Routes, Centers, Riders, RiderDetails };

    // The page of `location`; without one, of the router's current location.
    explicit ManagerLogisticsScreen(const QString &location = {}, QWidget *parent = nullptr);

    static int indexForLocation(const QString &location);
    static Content contentForLocation(const QString &location);
    // The text after the last "/" (the rider id of ".../riders/<id>").
    static QString riderIdOf(const QString &location);

    int selectedTabIndex() const { return m_index; }
    QWidget *content() const { return m_content; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateTabs();

    QString m_location;
    int m_index = 0;
    QWidget *m_content = nullptr;
    QWidget *m_tabs = nullptr;
};

} // namespace zembora
