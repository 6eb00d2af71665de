#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

namespace zembora {

class AppButton;
class CustomTextField;
class DialogRoute;
class ManagerPricingController;
class ResponsiveDialogWrapper;

// The form that sets a new milk price: the price per litre and the day it applies from (today at first,
// changed only through the date picker). "Update Price" validates, sends the price through
// ManagerPricingController and, on success, closes the form and shows the success dialog; on failure the
// form stays open with its values under the controller's error dialog. The close icon and "Cancel" close
// it at any time; a request already sent goes on.
class UpdatePriceDialog : public QWidget {
    Q_OBJECT
public:
    explicit UpdatePriceDialog(QWidget *parent = nullptr);

    // Builds the form in its frame (400 wide, full screen below 600) and opens it as the topmost dialog.
    static DialogRoute *open();

    ResponsiveDialogWrapper *wrapper() const { return m_wrapper; }
    CustomTextField *priceField() const { return m_price; }
    CustomTextField *dateField() const { return m_date; }
    AppButton *submitButton() const { return m_submit; }
    bool isSubmitting() const { return m_submitting; }

    // "Update Price".
    QCoro::Task<> submit();
    // Opens the date picker; a chosen day replaces the date.
    QCoro::Task<> pickDate();

    // The price field's check: "Enter the new price" when empty, "Must be a number" when the text does not
    // read as a finite decimal number.
    static std::optional<QString> validatePrice(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSubmitting(bool submitting);
    void close();

    QPointer<ManagerPricingController> m_controller;
    ResponsiveDialogWrapper *m_wrapper = nullptr;
    CustomTextField *m_price = nullptr;
    CustomTextField *m_date = nullptr;
    AppButton *m_submit = nullptr;
    bool m_submitting = false;
    bool m_picking = false;
};

} // namespace zembora
