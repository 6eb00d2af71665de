#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zembora {

class CurrentPriceCard;
class ManagerPricingController;
class RefreshScrollArea;
class VisibilityDetector;

// The narrow layout of the pricing page: header with refresh, then one list with pull-to-refresh holding
// the current price card, one card per history row and a closing entry. The closing entry's loader row
// ("pricing-list-loader") asks for the next page once any of it is on screen and no history load runs;
// after a failed load it waits until the list is scrolled or pulled again.
class ManagerPricingMobile : public QWidget {
    Q_OBJECT
public:
    explicit ManagerPricingMobile(QWidget *parent = nullptr);

    RefreshScrollArea *list() const { return m_list; }
    // The history cards shown.
    int historyCardCount() const;
    // The closing entry: "loading", "loader", "end", "empty" or "failed" (the last load failed with no row:
    // the failed state with "Retry").
    QString closingState() const { return m_closingState; }

private:
    void updateCurrent();
    void updateHistory();
    void updateClosing();
    void maybeLoadMore();
    void checkSoon();

    QPointer<ManagerPricingController> m_controller;
    RefreshScrollArea *m_list = nullptr;
    QVBoxLayout *m_column = nullptr;
    CurrentPriceCard *m_current = nullptr;
    QWidget *m_cards = nullptr;
    QWidget *m_closing = nullptr;
    QPointer<QWidget> m_loader;
    QString m_closingState;
    QString m_closingFailure;
    bool m_armed = true;
};

} // namespace zembora
