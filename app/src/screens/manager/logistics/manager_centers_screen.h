#pragma once

#include <QPointer>
#include <QWidget>

#include "models/manager/collection_center_model.h"

class QAbstractButton;
class QToolButton;

namespace zembora {

class CardList;
class ManagerLogisticsController;
class TablePanel;

// The collection centres table with its pager (600 wide and more).
class ManagerCentersDesktop : public QWidget {
    Q_OBJECT
public:
    explicit ManagerCentersDesktop(QWidget *parent = nullptr);
    TablePanel *panel() const { return m_panel; }

private:
    QPointer<ManagerLogisticsController> m_controller;
    TablePanel *m_panel = nullptr;
};

// The centre cards with pull-to-refresh, further pages as the end comes into view, and a floating add
// button (below 600 wide).
class ManagerCentersMobile : public QWidget {
    Q_OBJECT
public:
    explicit ManagerCentersMobile(QWidget *parent = nullptr);
    CardList *list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildCard(const CollectionCenterModel &center);

    QPointer<ManagerLogisticsController> m_controller;
    CardList *m_list = nullptr;
    QToolButton *m_fab = nullptr;
};

// The collection centres page of the logistics section. Each new page restarts the centres list at page 1
// with page size 5 (unless that list is loading).
class ManagerCentersScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerCentersScreen(QWidget *parent = nullptr);

    // "N centers found" from the rows held ("Loading centers..." while the first load runs).
    static QString countLine(const ManagerLogisticsController *controller);
    // Opens the delete confirmation of a centre and deletes it on "Delete".
    // `starter`: the pressed button; its page runs one delete at a time (PageWrites).
    static void confirmDelete(QAbstractButton *starter, qint64 id, const QString &name,
                              QPointer<ManagerLogisticsController> controller);
};

} // namespace zembora
