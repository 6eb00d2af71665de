#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

class QToolButton;
class QVBoxLayout;

namespace zembora {

class AppButton;
class DialogRoute;
class FarmerInventoryController;
class ListFailedState;
class Spinner;
class TablePanel;
class UnifiedTablePagination;

// The controller of the farmer's agro-vet pages: the registered one, registered (and so started) first
// when none is.
FarmerInventoryController *farmerInventoryController();

// The requests table (600 wide and more): "Date", "Product", "Qty", "Cost", "Status", "Actions", with the
// pager under it (previous, next and the page numbers; no rows-per-page choice).
class FarmerAgrovetProductsDesktop : public QWidget {
    Q_OBJECT
public:
    explicit FarmerAgrovetProductsDesktop(QWidget *parent = nullptr);
    TablePanel *panel() const { return m_panel; }

private:
    QPointer<FarmerInventoryController> m_controller;
    TablePanel *m_panel = nullptr;
};

// The requests as rows with dividers in one card (below 600 wide), the pager under the card and a
// floating add button.
class FarmerAgrovetProductsMobile : public QWidget {
    Q_OBJECT
public:
    explicit FarmerAgrovetProductsMobile(QWidget *parent = nullptr);
    QWidget *rowsBox() const { return m_rows; }
    UnifiedTablePagination *pager() const { return m_pager; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();

    QPointer<FarmerInventoryController> m_controller;
    Spinner *m_spinner = nullptr;
    QWidget *m_empty = nullptr;
    ListFailedState *m_failed = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsColumn = nullptr;
    UnifiedTablePagination *m_pager = nullptr;
    QToolButton *m_fab = nullptr;
};

// The farmer's agro-vet page at "/farmer/inventory": the own requests with their statuses and costs, the
// new-request dialog and each request's details page.
class FarmerAgrovetProductsScreen : public QWidget {
    Q_OBJECT
public:
    explicit FarmerAgrovetProductsScreen(QWidget *parent = nullptr);

    // The new-request action: waits for a running catalogue load, loads it once more after a failed one,
    // then opens the dialog, "No Products" after an empty answer, or the load's error under "Error".
    // Nothing while the dialog is open.
    static QCoro::Task<> showNewRequestDialog(QPointer<FarmerInventoryController> controller);
    // Pushes the request's details page over the window (the location stays).
    static DialogRoute *openDetails(const QJsonObject &request);
};

} // namespace zembora
