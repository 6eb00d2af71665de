#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedLayout;
class QTableView;

namespace zembora {

class AppButton;
class CurrentPriceCard;
class ListFailedState;
class ManagerPricingController;
class Spinner;
class TextLabel;
class UnifiedTablePagination;

// The price history rows as a table: "Price (KES)", "Effective From", "Effective To", "Status".
class PriceHistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(const QList<QJsonObject> &rows);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static constexpr int kStatusColumn = 3;

private:
    QList<QJsonObject> m_rows;
};

// The wide layout of the pricing page: header with refresh, the current price card with "Update Price",
// and the price history table with its pager (the failed state with "Retry" in place of "No Price History",
// and no pager, after a failed load with no row).
class ManagerPricingDesktop : public QWidget {
    Q_OBJECT
public:
    explicit ManagerPricingDesktop(QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    PriceHistoryModel *model() const { return m_model; }
    UnifiedTablePagination *pager() const { return m_pager; }

private:
    void updateCurrent();
    void updateHistory();
    void updatePager();

    QPointer<ManagerPricingController> m_controller;
    CurrentPriceCard *m_card = nullptr;
    QStackedLayout *m_currentStack = nullptr;
    QWidget *m_currentLoading = nullptr;
    QWidget *m_currentContent = nullptr;
    TextLabel *m_price = nullptr;
    TextLabel *m_effective = nullptr;
    QTableView *m_table = nullptr;
    PriceHistoryModel *m_model = nullptr;
    QWidget *m_historyLoading = nullptr;
    QWidget *m_historyEmpty = nullptr;
    ListFailedState *m_historyFailed = nullptr;
    UnifiedTablePagination *m_pager = nullptr;
};

} // namespace zembora
