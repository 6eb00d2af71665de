#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "utils/ordered_json.h"

namespace zembora {

class AppButton;
class CustomTextField;
class DialogRoute;
class FormDropdown;
class ManagerFinanceController;
class ResponsiveDialogWrapper;

// The shared frame of the deduction and loan forms: the farmer dropdown (items follow the controller's
// farmers lookup as it arrives; a chosen farmer stays chosen), one "Submit" in a 500-wide frame, checks on
// submit only. The save sends once; on success the form closes its own dialog route (the controller's
// "Success" lies above it by then) and opens its own success dialog, also when it was cancelled during
// the save; on failure it stays open with its values.
class FinanceFormDialog : public QWidget {
    Q_OBJECT
public:
    ResponsiveDialogWrapper *wrapper() const { return m_wrapper; }
    FormDropdown *farmerField() const { return m_farmer; }
    AppButton *submitButton() const { return m_submit; }
    bool isSubmitting() const { return m_submitting; }

    QCoro::Task<> submit();

protected:
    FinanceFormDialog(const QString &objectName, const QString &title, const QString &successMessage);
    // Adds the fields below the farmer dropdown, then builds the frame.
    void finish(const QList<QWidget *> &fields);
    // The body, once every check has passed.
    virtual OrderedJsonObject body() const = 0;
    virtual QCoro::Task<bool> save(ManagerFinanceController *controller, OrderedJsonObject body) = 0;
    CustomTextField *numberField(const QString &label, const QString &name, const QString &icon,
                                 std::function<std::optional<QString>(const QString &)> check);
    qint64 farmerId() const;

private:
    void setSubmitting(bool submitting);
    void syncFarmers();

    QString m_successMessage;
    QPointer<ManagerFinanceController> m_controller;
    ResponsiveDialogWrapper *m_wrapper = nullptr;
    FormDropdown *m_farmer = nullptr;
    AppButton *m_submit = nullptr;
    bool m_submitting = false;
};

// Records a deduction: farmer, "Deduction Type" (INPUT first), "Amount", "Recovery Period (YYYY-MM)".
// Sends {"farmer_id", "deduction_type", "amount", "recovery_period"}: the type's lower-case value, the
// amount as a number, the period as typed or null when empty.
class AddDeductionDialog : public FinanceFormDialog {
    Q_OBJECT
public:
    AddDeductionDialog();
    static DialogRoute *open();

    FormDropdown *typeField() const { return m_type; }
    CustomTextField *amountField() const { return m_amount; }
    CustomTextField *periodField() const { return m_period; }

protected:
    OrderedJsonObject body() const override;
    QCoro::Task<bool> save(ManagerFinanceController *controller, OrderedJsonObject body) override;

private:
    FormDropdown *m_type = nullptr;
    CustomTextField *m_amount = nullptr;
    CustomTextField *m_period = nullptr;
};

// Issues a loan: farmer, "Principal Amount", "Interest Rate (%)" ("0" at first), "Number of Installments
// (Months)" ("1" at first). Sends {"farmer_id", "principal_amount", "interest_rate", "total_amount",
// "installments"}, the total worked out exactly (financeform::loanTotal), the installments an integer.
class IssueLoanDialog : public FinanceFormDialog {
    Q_OBJECT
public:
    IssueLoanDialog();
    static DialogRoute *open();

    CustomTextField *principalField() const { return m_principal; }
    CustomTextField *rateField() const { return m_rate; }
    CustomTextField *installmentsField() const { return m_installments; }

protected:
    OrderedJsonObject body() const override;
    QCoro::Task<bool> save(ManagerFinanceController *controller, OrderedJsonObject body) override;

private:
    CustomTextField *m_principal = nullptr;
    CustomTextField *m_rate = nullptr;
    CustomTextField *m_installments = nullptr;
};

} // namespace zembora
