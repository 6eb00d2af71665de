#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "models/manager/farmer_model.h"

class QGridLayout;
class QStackedWidget;

namespace zembora {

class AppButton;
class CustomTextField;
class DialogRoute;
class FormDropdown;
class ManagerFarmerController;
class ResponsiveDialogWrapper;
class TextLabel;

// The farmer form, 800 wide (one column below 600): number and national ID, the three names, the phone,
// then "Assignment" with the route and the centres of the chosen route (a spinner while the lookups load
// with no route held). "Middle Name" has no check and is sent trimmed. Editing keeps the farmer's route
// and centre even when the lookups lack them (shown by the farmer's names for them). Saves once; on
// success closes its own dialog route, reloads the farmers once more and shows "Success".
class AddFarmerDialog : public QWidget {
    Q_OBJECT
public:
    explicit AddFarmerDialog(std::optional<FarmerModel> farmer, QWidget *parent = nullptr);

    static DialogRoute *open(std::optional<FarmerModel> farmer);

    ResponsiveDialogWrapper *wrapper() const { return m_wrapper; }
    CustomTextField *farmerNumber() const { return m_number; }
    CustomTextField *firstName() const { return m_first; }
    CustomTextField *middleName() const { return m_middle; }
    CustomTextField *lastName() const { return m_last; }
    CustomTextField *nationalId() const { return m_nationalId; }
    CustomTextField *phone() const { return m_phone; }
    FormDropdown *routeField() const { return m_route; }
    FormDropdown *centerField() const { return m_center; }
    AppButton *submitButton() const { return m_submit; }
    bool isStacked() const { return m_stacked; }
    std::optional<qint64> chosenRoute() const { return m_routeId; }
    std::optional<qint64> chosenCenter() const { return m_centerId; }

    // Chooses a route as the dropdown does: a centre not on the new route is cleared.
    void chooseRoute(qint64 routeId);
    QCoro::Task<> submit();

private:
    void syncLookups();
    void arrange(bool stacked);
    void setSubmitting(bool submitting);

    std::optional<FarmerModel> m_farmer;
    std::optional<qint64> m_routeId;
    std::optional<qint64> m_centerId;
    QPointer<ManagerFarmerController> m_controller;
    ResponsiveDialogWrapper *m_wrapper = nullptr;
    QGridLayout *m_grid = nullptr;
    CustomTextField *m_number = nullptr;
    CustomTextField *m_first = nullptr;
    CustomTextField *m_middle = nullptr;
    CustomTextField *m_last = nullptr;
    CustomTextField *m_nationalId = nullptr;
    CustomTextField *m_phone = nullptr;
    TextLabel *m_heading = nullptr;
    QStackedWidget *m_assignment = nullptr;
    QGridLayout *m_assignmentGrid = nullptr;
    FormDropdown *m_route = nullptr;
    FormDropdown *m_center = nullptr;
    AppButton *m_submit = nullptr;
    bool m_submitting = false;
    bool m_stacked = false;
};

} // namespace zembora
