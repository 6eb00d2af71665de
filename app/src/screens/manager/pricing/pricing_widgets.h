#pragma once

#include <QWidget>

class QStackedLayout;

namespace zembora {

class AppButton;
class TextLabel;

// The round refresh button of the pricing headers (objectName "pricingRefreshButton").
AppButton *pricingRefreshButton(QWidget *parent);

// The current price card of both layouts: a spinner page (0) and the price page (1) with "Current Active
// Price", the price with "/ litre", "Effective from: ..." and the button that opens the price form
// ("Update Price" on desktop, the chip "Update" on mobile).
class CurrentPriceCard : public QWidget {
    Q_OBJECT
public:
    CurrentPriceCard(bool mobile, QWidget *parent = nullptr);

    QStackedLayout *stack() const { return m_stack; }
    TextLabel *price() const { return m_price; }
    TextLabel *effective() const { return m_effective; }
    AppButton *updateButton() const { return m_update; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_mobile;
    QStackedLayout *m_stack;
    TextLabel *m_price;
    TextLabel *m_effective;
    AppButton *m_update;
};

} // namespace zembora
