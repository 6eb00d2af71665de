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
class FormDropdown;
class ManagerInventoryController;
class ResponsiveDialogWrapper;
class SupplierChoice;

// The product form: creates a product, or edits the given record. The three numbers must read as decimals
// of 0 or more and are sent as JSON numbers. The supplier choice offers every supplier (read page after
// page at each opening; a progress bar until the first arrive) and keeps an edited product's supplier
// that is not offered. The save sends once; the controller shows the outcome, and after a success the
// form closes its own dialog route with true. The numbers of an edited product start in their text form
// as received.
class AddProductDialog : public QWidget {
    Q_OBJECT
public:
    explicit AddProductDialog(std::optional<QJsonObject> product, QWidget *parent = nullptr);

    // Builds the form in its frame (500 wide, full screen below 600) and opens it as the topmost dialog.
    static DialogRoute *open(std::optional<QJsonObject> product);

    ResponsiveDialogWrapper *wrapper() const { return m_wrapper; }
    AppButton *submitButton() const { return m_submit; }
    FormDropdown *supplierField() const;
    std::optional<qint64> supplierId() const;
    bool isSubmitting() const { return m_submitting; }

    // The body the form would send now (fields assumed valid).
    QByteArray body() const;
    QCoro::Task<> submit();

private:
    void setSubmitting(bool submitting);

    std::optional<QJsonObject> m_product;
    QPointer<ManagerInventoryController> m_controller;
    ResponsiveDialogWrapper *m_wrapper = nullptr;
    CustomTextField *m_name = nullptr;
    CustomTextField *m_category = nullptr;
    CustomTextField *m_unit = nullptr;
    CustomTextField *m_buying = nullptr;
    CustomTextField *m_selling = nullptr;
    CustomTextField *m_stock = nullptr;
    SupplierChoice *m_supplier = nullptr;
    AppButton *m_submit = nullptr;
    bool m_submitting = false;
};

} // namespace zembora
