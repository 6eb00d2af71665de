#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "models/manager/collection_center_model.h"
#include "models/manager/route_model.h"

namespace zembora {

class AppButton;
class CustomTextField;
class DialogRoute;
class FormDropdown;
class ManagerLogisticsController;
class ResponsiveDialogWrapper;
class Spinner;

// The centre form: "Center Name" (required), "Assign to Route" and "Location Details"; creates a centre,
// or changes the given one. Each opening asks for every route (page 1 at 1000), with a spinner in place of
// the choice meanwhile; when that fails the choice offers the routes the controller holds and the error
// is shown. An edited centre whose route is not offered gets an entry of its own standing for its kept id,
// and an edit saved while the routes still load sends that kept id.
// Save, close and failure behave as in the route form.
class AddCollectionCenterDialog : public QWidget {
    Q_OBJECT
public:
    explicit AddCollectionCenterDialog(std::optional<CollectionCenterModel> center, QWidget *parent = nullptr);

    static DialogRoute *open(std::optional<CollectionCenterModel> center);

    ResponsiveDialogWrapper *wrapper() const { return m_wrapper; }
    CustomTextField *nameField() const { return m_name; }
    CustomTextField *locationField() const { return m_location; }
    FormDropdown *routeField() const { return m_routeChoice; }
    AppButton *submitButton() const { return m_submit; }
    bool isLoadingRoutes() const { return m_loadingRoutes; }

    QCoro::Task<> submit();

    // The choice's entries: the routes in order, plus one for the kept route id when no route has it
    // (its route name, else "Route #" and the id).
    static QList<std::pair<QString, qint64>> routeEntries(const QList<RouteModel> &routes,
                                                          const std::optional<CollectionCenterModel> &center);

private:
    QCoro::Task<> loadRoutes();
    void showRoutes(const QList<RouteModel> &routes);
    void setSubmitting(bool submitting);
    std::optional<qint64> chosenRoute() const;

    std::optional<CollectionCenterModel> m_center;
    QPointer<ManagerLogisticsController> m_controller;
    ResponsiveDialogWrapper *m_wrapper = nullptr;
    CustomTextField *m_name = nullptr;
    FormDropdown *m_routeChoice = nullptr;
    Spinner *m_routeSpinner = nullptr;
    CustomTextField *m_location = nullptr;
    AppButton *m_submit = nullptr;
    bool m_loadingRoutes = false;
    bool m_submitting = false;
};

} // namespace zembora
