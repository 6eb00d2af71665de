#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTableWidget;
class QVBoxLayout;
class QToolButton;
class QPushButton;

#include "widgets/lists/collection_rows.h"

namespace zembora {

class ListFailedState;
class ManagerOperationsController;
class UnifiedTablePagination;
class RefreshScrollArea;
class Spinner;
class TextLabel;
class BreakpointWatcher;

// The collection table with its count line and pager (fixed page size 5; previous/next move a page). A
// list whose load failed with no row to show shows the failed state with "Retry", without the count line
// and the pager.
class ManagerCollectionsDesktop : public QWidget {
    Q_OBJECT
public:
    explicit ManagerCollectionsDesktop(QWidget *parent = nullptr);
signals:
    void recordRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void restyleHeader();
    void goToPage(int page);

    QPointer<ManagerOperationsController> m_controller;
    TextLabel *m_count = nullptr;
    QTableWidget *m_table = nullptr;
    Spinner *m_spinner = nullptr;
    QWidget *m_empty = nullptr;
    ListFailedState *m_failed = nullptr;
    UnifiedTablePagination *m_pager = nullptr;
};

// The "Daily Intake" card list with pull-to-refresh, "Load More" and a floating add button; the failed
// state in place of the empty one after a failed load with no row to show.
class ManagerCollectionsMobile : public QWidget {
    Q_OBJECT
public:
    explicit ManagerCollectionsMobile(QWidget *parent = nullptr);
signals:
    void recordRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void loadMore();
    QWidget *buildCard(const QJsonObject &row);
    void retire(QWidget *widget);

    struct ShownCard {
        QJsonObject row;
        QWidget *card = nullptr;
    };

    QPointer<ManagerOperationsController> m_controller;
    RefreshScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_list = nullptr;
    TextLabel *m_count = nullptr;
    QList<ShownCard> m_cards;  // in list order, after the count line
    QWidget *m_footer = nullptr; // spinner, "Load More" and room, or the empty or failed state
    QToolButton *m_fab = nullptr;
};

// The collection list: cards below 600 wide, the table from 600; switches without reloading.
class ManagerCollectionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerCollectionsScreen(QWidget *parent = nullptr);
signals:
    void recordRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build(bool mobile);

    BreakpointWatcher *m_watcher = nullptr;
    QWidget *m_current = nullptr;
    int m_mode = -1;
};

} // namespace zembora
