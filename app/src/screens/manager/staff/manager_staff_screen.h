#pragma once

#include <QPointer>
#include <QWidget>

#include "models/manager/staff_model.h"

class QAbstractButton;
class QToolButton;

namespace zembora {

class CardList;
class ManagerStaffController;
class TablePanel;

// The staff table with its pager (600 wide and more); each row edits or deletes its member.
class ManagerStaffDesktop : public QWidget {
    Q_OBJECT
public:
    explicit ManagerStaffDesktop(QWidget *parent = nullptr);
    TablePanel *panel() const { return m_panel; }

private:
    QPointer<ManagerStaffController> m_controller;
    TablePanel *m_panel = nullptr;
};

// The staff cards with pull-to-refresh, further pages as the end comes into view, and a floating add
// button (below 600 wide).
class ManagerStaffMobile : public QWidget {
    Q_OBJECT
public:
    explicit ManagerStaffMobile(QWidget *parent = nullptr);
    CardList *list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildCard(const StaffModel &member);

    QPointer<ManagerStaffController> m_controller;
    CardList *m_list = nullptr;
    QToolButton *m_fab = nullptr;
};

// The staff page at "/manager/staff": every employee, riders included. Each new page restarts the list
// at page 1 with page size 5 (unless it is loading).
class ManagerStaffScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerStaffScreen(QWidget *parent = nullptr);

    // "N staff members found" from the server's total ("Loading staff..." while the first load runs).
    static QString countLine(const ManagerStaffController *controller);
    // Opens the delete confirmation of a member and deletes it on "Delete".
    // `starter`: the pressed button; its page runs one delete at a time (PageWrites).
    static void confirmDelete(QAbstractButton *starter, const StaffModel &member, QPointer<ManagerStaffController> controller);
};

} // namespace zembora
