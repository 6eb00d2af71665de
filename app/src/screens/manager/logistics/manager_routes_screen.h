#pragma once

#include <QPointer>
#include <QWidget>

#include "models/manager/route_model.h"

class QAbstractButton;
class QToolButton;

namespace zembora {

class CardList;
class ManagerLogisticsController;
class TablePanel;

// The routes table with its pager (600 wide and more).
class ManagerRoutesDesktop : public QWidget {
    Q_OBJECT
public:
    explicit ManagerRoutesDesktop(QWidget *parent = nullptr);
    TablePanel *panel() const { return m_panel; }

private:
    QPointer<ManagerLogisticsController> m_controller;
    TablePanel *m_panel = nullptr;
};

// The route cards with pull-to-refresh, further pages as the end comes into view, and a floating add
// button (below 600 wide).
class ManagerRoutesMobile : public QWidget {
    Q_OBJECT
public:
    explicit ManagerRoutesMobile(QWidget *parent = nullptr);
    CardList *list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildCard(const RouteModel &route);

    QPointer<ManagerLogisticsController> m_controller;
    CardList *m_list = nullptr;
    QToolButton *m_fab = nullptr;
};

// The routes page of the logistics section. Each new page restarts the routes list at page 1 with page
// size 5 (unless that list is loading).
class ManagerRoutesScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerRoutesScreen(QWidget *parent = nullptr);

    // "N routes found" from the server's total ("Loading routes..." while the first load runs).
    static QString countLine(const ManagerLogisticsController *controller);
    // Opens the delete confirmation of a route and deletes it on "Delete".
    // `starter`: the pressed button; its page runs one delete at a time (PageWrites).
    static void confirmDelete(QAbstractButton *starter, qint64 id, const QString &name,
                              QPointer<ManagerLogisticsController> controller);
};

} // namespace zembora
