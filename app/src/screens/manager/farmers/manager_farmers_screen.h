#pragma once

#include <QPointer>
#include <QWidget>

#include "models/manager/farmer_model.h"

class QAbstractButton;
class QToolButton;

namespace zembora {

class CardList;
class ManagerFarmerController;
class TablePanel;

// The farmers table with its pager (600 wide and more); each row leads to the farmer's page.
class ManagerFarmersDesktop : public QWidget {
    Q_OBJECT
public:
    explicit ManagerFarmersDesktop(QWidget *parent = nullptr);
    TablePanel *panel() const { return m_panel; }

private:
    QPointer<ManagerFarmerController> m_controller;
    TablePanel *m_panel = nullptr;
};

// The farmer cards with edit and delete, pull-to-refresh, further pages as the end comes into view, and a
// floating add button (below 600 wide).
class ManagerFarmersMobile : public QWidget {
    Q_OBJECT
public:
    explicit ManagerFarmersMobile(QWidget *parent = nullptr);
    CardList *list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildCard(const FarmerModel &farmer);

    QPointer<ManagerFarmerController> m_controller;
    CardList *m_list = nullptr;
    QToolButton *m_fab = nullptr;
};

// The farmer register at "/manager/farmers". Each new page restarts the list at page 1 with page size 5
// (unless it is loading).
class ManagerFarmersScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerFarmersScreen(QWidget *parent = nullptr);

    // "N farmers found" from the server's total ("Loading farmers..." while the first load runs).
    static QString countLine(const ManagerFarmerController *controller);
    // The status as the lists show it: upper-cased, "ACTIVE" without one.
    static QString statusText(const FarmerModel &farmer);
    // Opens the delete confirmation of a farmer and deletes it on "Delete".
    // `starter`: the pressed button; its page runs one delete at a time (PageWrites).
    static void confirmDelete(QAbstractButton *starter, const FarmerModel &farmer, QPointer<ManagerFarmerController> controller);
};

} // namespace zembora
