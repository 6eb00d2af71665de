#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "models/manager/route_model.h"

namespace zembora {

class AppButton;
class CustomTextField;
class DialogRoute;
class ManagerLogisticsController;
class ResponsiveDialogWrapper;

// The route form: "Route Name" (required) and "Route Code (Optional)"; creates a route, or changes the
// given one. Checks only when saved. The save sends once; on success the form closes itself and opens
// "Success"; on failure it stays open under the error dialog (the error's full text form). Closed while a
// save runs, it shows nothing when that save ends.
class AddRouteDialog : public QWidget {
    Q_OBJECT
public:
    explicit AddRouteDialog(std::optional<RouteModel> route, QWidget *parent = nullptr);

    // Builds the form in its frame (500 wide, full screen below 600) and opens it as the topmost dialog.
    static DialogRoute *open(std::optional<RouteModel> route);

    ResponsiveDialogWrapper *wrapper() const { return m_wrapper; }
    CustomTextField *nameField() const { return m_name; }
    CustomTextField *codeField() const { return m_code; }
    AppButton *submitButton() const { return m_submit; }
    bool isSubmitting() const { return m_submitting; }

    QCoro::Task<> submit();

private:
    void setSubmitting(bool submitting);

    std::optional<RouteModel> m_route;
    QPointer<ManagerLogisticsController> m_controller;
    ResponsiveDialogWrapper *m_wrapper = nullptr;
    CustomTextField *m_name = nullptr;
    CustomTextField *m_code = nullptr;
    AppButton *m_submit = nullptr;
    bool m_submitting = false;
};

} // namespace zembora
