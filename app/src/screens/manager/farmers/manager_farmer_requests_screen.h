#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace zembora {

class ListFailedState;
class ManagerFarmerController;
class Spinner;
class TablePanel;
class TextLabel;
class UnifiedTablePagination;

// The requests table with its pager and rows per page (600 wide and more).
class ManagerFarmerRequestsDesktop : public QWidget {
    Q_OBJECT
public:
    explicit ManagerFarmerRequestsDesktop(QWidget *parent = nullptr);
    TablePanel *panel() const { return m_panel; }

private:
    QPointer<ManagerFarmerController> m_controller;
    TablePanel *m_panel = nullptr;
};

// The request cards with a pager of previous and next only (below 600 wide).
class ManagerFarmerRequestsMobile : public QWidget {
    Q_OBJECT
public:
    explicit ManagerFarmerRequestsMobile(QWidget *parent = nullptr);
    UnifiedTablePagination *pager() const { return m_pager; }
    // "loading", "cards", "empty" or "failed" (the last load failed with no row: the failed state).
    QString state() const;
    QList<QWidget *> cards() const;

private:
    void sync();
    QWidget *buildCard(const QJsonObject &request);

    QPointer<ManagerFarmerController> m_controller;
    QStackedWidget *m_stack = nullptr;
    QVBoxLayout *m_cards = nullptr;
    UnifiedTablePagination *m_pager = nullptr;
    ListFailedState *m_failed = nullptr;
};

// The farmers' agro-vet requests at "/manager/inventory/requests": approve at a unit price, reject, issue or
// cancel. Each new page restarts the requests at page 1 with page size 5 (unless they are loading).
class ManagerFarmerRequestsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerFarmerRequestsScreen(QWidget *parent = nullptr);

    // "N requests found" from the server's total ("Loading requests..." while the first load runs).
    static QString countLine(const ManagerFarmerController *controller);
    // The "Update" button of a request: disabled while the requests are busy; opens the status dialog.
    static QWidget *updateButton(const QJsonObject &request, QPointer<ManagerFarmerController> controller, bool compact);
};

} // namespace zembora
