#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <optional>

#include "platform/dialog_host.h"
#include "widgets/surface_card.h"

namespace zembora {

class AppButton;
class CustomTextField;
class FarmerInventoryController;
class FormDropdown;

// "New Product Request": a catalogue product and a quantity, checked only when the farmer submits. While
// the request is sent "Submit Request" shows busy and is inert, Enter does nothing and neither "Cancel",
// Escape nor a tap beside the dialog closes it. After success it closes its own route (the success dialog
// stays on top); after a failure it stays open with the farmer's input.
class NewProductRequestDialog : public SurfaceCard {
    Q_OBJECT
public:
    NewProductRequestDialog(const QList<QJsonObject> &products, QPointer<FarmerInventoryController> controller,
                            QWidget *parent = nullptr);

    // Opens the dialog over the window (null without a dialog host).
    static DialogRoute *open(const QList<QJsonObject> &products, QPointer<FarmerInventoryController> controller);
    static DialogOptions dialogOptions(QPointer<NewProductRequestDialog> dialog);

    // "Please enter quantity" for an empty text, "Enter a valid positive number" unless it reads under
    // readDecimal as a number above 0.
    static std::optional<QString> quantityError(const QString &text);

    FormDropdown *productField() const { return m_product; }
    CustomTextField *quantityField() const { return m_quantity; }
    AppButton *submitButton() const { return m_submit; }
    AppButton *cancelButton() const { return m_cancel; }
    bool isSubmitting() const { return m_submitting; }

    QCoro::Task<> submit();

private:
    void setSubmitting(bool submitting);

    QPointer<FarmerInventoryController> m_controller;
    FormDropdown *m_product = nullptr;
    CustomTextField *m_quantity = nullptr;
    AppButton *m_cancel = nullptr;
    AppButton *m_submit = nullptr;
    bool m_submitting = false;
};

} // namespace zembora
