#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

namespace zembora {

class AppButton;
class CustomTextField;
class DialogRoute;
class ManagerInventoryController;
class ResponsiveDialogWrapper;

// The supplier form: adds a supplier, or edits the given record. The name is required; the five texts go
// exactly as typed. The save sends once; the controller shows the outcome, and after a success the form
// closes its own dialog route with true. A tap beside the dialog does nothing, so typed input is kept.
class AddSupplierDialog : public QWidget {
    Q_OBJECT
public:
    explicit AddSupplierDialog(std::optional<QJsonObject> supplier, QWidget *parent = nullptr);

    static DialogRoute *open(std::optional<QJsonObject> supplier);

    ResponsiveDialogWrapper *wrapper() const { return m_wrapper; }
    AppButton *submitButton() const { return m_submit; }
    bool isSubmitting() const { return m_submitting; }

    QByteArray body() const;
    QCoro::Task<> submit();

private:
    void setSubmitting(bool submitting);

    std::optional<QJsonObject> m_supplier;
    QPointer<ManagerInventoryController> m_controller;
    ResponsiveDialogWrapper *m_wrapper = nullptr;
    CustomTextField *m_name = nullptr;
    CustomTextField *m_contact = nullptr;
    CustomTextField *m_phone = nullptr;
    CustomTextField *m_email = nullptr;
    CustomTextField *m_address = nullptr;
    AppButton *m_submit = nullptr;
    bool m_submitting = false;
};

} // namespace zembora
