#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace zembora {

class CardList;
class RiderCollectionsController;
class TablePanel;

// The rider's collection table (from 600 wide): "My Collections", "Refresh", "Record Collection", the
// five-column table and its pager (previous and next move a page; no rows-per-page switch).
class RiderCollectionsDesktop : public QWidget {
    Q_OBJECT
public:
    explicit RiderCollectionsDesktop(QWidget *parent = nullptr);
    TablePanel *panel() const { return m_panel; }

private:
    QPointer<RiderCollectionsController> m_controller;
    TablePanel *m_panel = nullptr;
};

// The rider's collection cards (below 600 wide): pull-to-refresh, the next page as the loader comes into
// view, and the floating add button.
class RiderCollectionsMobile : public QWidget {
    Q_OBJECT
public:
    explicit RiderCollectionsMobile(QWidget *parent = nullptr);
    CardList *list() const { return m_list; }
    static QWidget *buildCard(const QJsonObject &row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<RiderCollectionsController> m_controller;
    CardList *m_list = nullptr;
    QToolButton *m_fab = nullptr;
};

// "/rider/collections": the rider's own collections, those still waiting to be sent first ("Pending
// Sync"); cards below 600 wide, the table from 600. Both open the rider's collection form.
class RiderCollectionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit RiderCollectionsScreen(QWidget *parent = nullptr);
    // "Loading collections..." while the first rows load, else "N records found".
    static QString countLine(const RiderCollectionsController *controller);
};

} // namespace zembora
