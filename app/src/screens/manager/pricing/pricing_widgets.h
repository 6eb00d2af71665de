#pragma once

#include <QWidget>

#include <optional>

class QStackedLayout;

namespace zembora {

class AppButton;
class TextLabel;

// The round refresh button of the pricing headers (objectName "pricingRefreshButton").
AppButton *pricingRefreshButton(QWidget *parent);

// The current price card of both layouts: a spinner page (0) and the price page (1) with "Current Active
// Price", the price with "/ litre", "Effective from: ..." and the button that opens the price form
// ("Update Price" on desktop, the chip "Update" on mobile). When the price could not be loaded, the price
// page shows the failure's short text ("currentPriceFailedText") and "Retry" ("currentPriceRetryButton",
// retryRequested) in place of the price and its date; the form's button stays.
class CurrentPriceCard : public QWidget {
    Q_OBJECT
public:
    CurrentPriceCard(bool mobile, QWidget *parent = nullptr);

    QStackedLayout *stack() const { return m_stack; }
    TextLabel *price() const { return m_price; }
    TextLabel *effective() const { return m_effective; }
    AppButton *updateButton() const { return m_update; }
    // The failure's text in place of the price, or the price again (none).
    void setFailure(const std::optional<QString> &text);

signals:
    void retryRequested();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_mobile;
    QStackedLayout *m_stack;
    TextLabel *m_price;
    TextLabel *m_effective;
    AppButton *m_update;
    QWidget *m_priceBox = nullptr;
    QWidget *m_failure = nullptr;
    TextLabel *m_failureText = nullptr;
};

} // namespace zembora
