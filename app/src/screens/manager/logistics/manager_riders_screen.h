#pragma once

#include <QPointer>
#include <QWidget>

#include "models/manager/staff_model.h"

class QToolButton;

namespace zembora {

class CardList;
class ManagerRidersController;
class TablePanel;

// The riders table with its pager (600 wide and more); its one action is "View Details".
class ManagerRidersDesktop : public QWidget {
    Q_OBJECT
public:
    explicit ManagerRidersDesktop(QWidget *parent = nullptr);
    TablePanel *panel() const { return m_panel; }

private:
    QPointer<ManagerRidersController> m_controller;
    TablePanel *m_panel = nullptr;
};

// The rider cards with pull-to-refresh, further pages as the end comes into view, and a floating add
// button (below 600 wide). A tap on a card opens the rider; its buttons do only their own action.
class ManagerRidersMobile : public QWidget {
    Q_OBJECT
public:
    explicit ManagerRidersMobile(QWidget *parent = nullptr);
    CardList *list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildCard(const StaffModel &rider);

    QPointer<ManagerRidersController> m_controller;
    CardList *m_list = nullptr;
    QToolButton *m_fab = nullptr;
};

// The riders page of the logistics section. Each new page restarts the riders list at page 1 with page
// size 5 (unless that list is loading).
class ManagerRidersScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerRidersScreen(QWidget *parent = nullptr);

    // "N riders found" from the server's total ("Loading riders..." while the first load runs).
    static QString countLine(const ManagerRidersController *controller);
    // Opens the rider's details page.
    static void openRider(qint64 id);
};

} // namespace zembora
