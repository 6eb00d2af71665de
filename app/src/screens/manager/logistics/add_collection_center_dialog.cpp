/*
 * Builds a form of centre name, route choice and location that either creates a collection centre
 * or saves changes to the given one through the logistics controller. The constructor lays out the
 * fields and wraps them in a ResponsiveDialogWrapper whose close callback closes the dialog route.
 * It then starts loadRoutes, which sets m_loadingRoutes; showRoutes reads that flag to swap the
 * route choice for a spinner. When the fetch ends, the choice is refilled from the fetched routes,
 * or from the controller's held routes on failure. submit validates the fields, resolves a route
 * id from the choice or the edited centre's kept id, and hands the save to finishFormSave.
 */
#include "screens/manager/logistics/add_collection_center_dialog.h"

#include <QVBoxLayout>

#include "controllers/manager/manager_logistics_controller.h"
#include "platform/dialog_host.h"
#include "platform/spinner.h"
#include "screens/manager/logistics/logistics_page.h"
#include "theme/app_theme.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "utils/error_utils.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/forms/form_save.h"
#include "widgets/form_dropdown.h"
#include "widgets/responsive_dialog_wrapper.h"

namespace zembora {

QList<std::pair<QString, qint64>> AddCollectionCenterDialog::routeEntries(const QList<RouteModel> &routes,
                                                                          const std::optional<CollectionCenterModel> &center)
{
    QList<std::pair<QString, qint64>> entries;
    // Stays false when creating, and when editing it turns true only if some listed route has the
    // centre's route id.
    bool kept = false;
    for (const RouteModel &r : routes) {
        entries.append({r.name, r.id});
        kept = kept || (center && center->routeId == r.id);
    }
    // A fallback entry is added only for an edited centre whose route id no listed route carries,
    // so its current route can still be chosen. For example, routes 1 and 2 with a centre on
    // unnamed route 5 give (name1, 1), (name2, 2), ("Route #5", 5).
    if (center && center->routeId && !kept)
        entries.append({center->routeName.value_or(QStringLiteral("Route #") + QString::number(*center->routeId)),
                        *center->routeId});
    return entries;
}

// The controller is captured once as a QPointer, so every later use sees null if it has been
// destroyed; logisticsController registers one first when none exists.
AddCollectionCenterDialog::AddCollectionCenterDialog(std::optional<CollectionCenterModel> center, QWidget *parent)
    : QWidget(parent), m_center(std::move(center)), m_controller(logisticsController())
{
    setObjectName(QStringLiteral("addCenterDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_name = new CustomTextField(QStringLiteral("Center Name"), CustomTextField::KeyboardType::Text, requiredFieldValidator,
                                 QStringLiteral("building"), 1, this);
    m_name->setObjectName(QStringLiteral("centerNameField"));
    column->addWidget(m_name);
    m_routeChoice = new FormDropdown(QStringLiteral("Assign to Route"), QStringLiteral("signpost-split"), this);
    m_routeChoice->setObjectName(QStringLiteral("routeDropdown"));
    // Only an absent value is rejected; any chosen id passes, and the error text is the one
    // submit's own fallback check also shows.
    m_routeChoice->setValidator([](const std::optional<QString> &value) -> std::optional<QString> {
        if (!value)
            return QStringLiteral("Please select a route");
        return std::nullopt;
    });
    column->addWidget(m_routeChoice);
    // Only a non-null choice is stored, so an empty pick leaves the previous value in place.
    connect(m_routeChoice, &FormDropdown::chosen, this, [this](const std::optional<QString> &value) {
        if (value)
            m_routeChoice->setValue(value);
    });
    // Shown in place of the route choice while routes load; showRoutes sets the visibility of both
    // from m_loadingRoutes.
    m_routeSpinner = new Spinner(this, 28, theme().primary);
    m_routeSpinner->setObjectName(QStringLiteral("routeSpinner"));
    column->addWidget(m_routeSpinner, 0, Qt::AlignHCenter);
    m_location = new CustomTextField(QStringLiteral("Location Details"), CustomTextField::KeyboardType::Text, {},
                                     QStringLiteral("geo-alt"), 1, this);
    m_location->setObjectName(QStringLiteral("locationField"));
    column->addWidget(m_location);
    // Editing pre-fills the name and location; the route is preselected later by showRoutes from
    // the centre's route id.
    if (m_center) {
        m_name->setText(m_center->name);
        m_location->setText(m_center->location.value_or(QString()));
    }

    m_submit = new AppButton(m_center ? QStringLiteral("Save Changes") : QStringLiteral("Create Center"), AppButton::Variant::Filled);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumWidth(140);
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // The close callback may run after the form is gone, so it reaches the wrapper only through
    // this guarded pointer.
    QPointer<AddCollectionCenterDialog> self(this);
    m_wrapper = new ResponsiveDialogWrapper(m_center ? QStringLiteral("Edit Collection Center")
                                                     : QStringLiteral("Add Collection Center"),
                                            this, {m_submit}, [self] {
                                                if (self)
                                                    if (DialogRoute *r = DialogRoute::of(self->m_wrapper))
                                                        r->close();
                                            });
    // The first fill gives an edited centre its kept route entry, preselected before any fetch.
    // loadRoutes is started without being awaited, so the constructor returns while the fetch is
    // pending.
    showRoutes({});
    loadRoutes();
}

DialogRoute *AddCollectionCenterDialog::open(std::optional<CollectionCenterModel> center)
{
    auto *dialog = new AddCollectionCenterDialog(std::move(center));
    // Returns the DialogRoute that the wrapper opens; the form itself is created without a parent.
    return dialog->m_wrapper->open();
}

void AddCollectionCenterDialog::showRoutes(const QList<RouteModel> &routes)
{
    // The current choice is read before setItems replaces the entries, so a refill keeps what was
    // selected.
    const std::optional<QString> chosen = m_routeChoice->value();
    QList<FormDropdown::Item> items;
    // Route ids are stored in the dropdown as decimal strings, and chosenRoute parses them back.
    for (const auto &[name, id] : routeEntries(routes, m_center))
        items.append({name, QString::number(id)});
    m_routeChoice->setItems(items);
    if (chosen)
        m_routeChoice->setValue(chosen);
    else if (m_center && m_center->routeId)
        m_routeChoice->setValue(QString::number(*m_center->routeId));
    // Visibility follows the flag, so callers must set m_loadingRoutes before calling.
    m_routeChoice->setVisible(!m_loadingRoutes);
    m_routeSpinner->setVisible(m_loadingRoutes);
}

QCoro::Task<> AddCollectionCenterDialog::loadRoutes()
{
    // Both pointers are guarded because the dialog or the controller may be destroyed while the
    // fetch is awaited.
    QPointer<AddCollectionCenterDialog> self(this);
    QPointer<ManagerLogisticsController> controller = m_controller;
    if (!controller)
        co_return;
    // Set before the refill so that showRoutes hides the choice and shows the spinner.
    m_loadingRoutes = true;
    showRoutes({});
    std::exception_ptr failure;
    QList<RouteModel> routes;
    // The exception is held instead of handled here, so that the liveness check after the await
    // runs first.
    try {
        QCoro::Task<QList<RouteModel>> request = controller->fetchAllRoutes();
        routes = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    // The dialog was destroyed during the fetch, so no member may be touched.
    if (!self)
        co_return;
    self->m_loadingRoutes = false;
    if (failure) {
        // On failure the choice falls back to the routes the controller already holds, or to none
        // if the controller is gone, and then the error dialog opens.
        self->showRoutes(controller ? controller->routes() : QList<RouteModel>());
        DialogUtils::openErrorDialog(MessageText(QStringLiteral("Failed to fetch routes: ") + AppError::textOf(failure)),
                                     TitleText(QStringLiteral("Error")));
        co_return;
    }
    self->showRoutes(routes);
}

std::optional<qint64> AddCollectionCenterDialog::chosenRoute() const
{
    const std::optional<QString> value = m_routeChoice->value();
    // A cleared choice yields no id; text that is not a number parses to 0.
    if (!value)
        return std::nullopt;
    return value->toLongLong();
}

void AddCollectionCenterDialog::setSubmitting(bool submitting)
{
    // m_submitting guards submit against a second run, and the disabled button blocks repeat
    // clicks.
    m_submitting = submitting;
    m_submit->setBusy(submitting);
    m_submit->setEnabled(!submitting);
}

QCoro::Task<> AddCollectionCenterDialog::submit()
{
    // A save is already running, so this call does nothing.
    if (m_submitting)
        co_return;
    const bool fieldsValid = CustomTextField::validateAll(this);
    // The route choice is not validated while it is hidden during loading, so only the text fields
    // can block at that point.
    const bool routeValid = m_loadingRoutes || m_routeChoice->validate();
    if (!fieldsValid || !routeValid)
        co_return;
    // While the routes load the choice is hidden; an edited centre still has its kept route as the choice.
    std::optional<qint64> routeId = chosenRoute();
    if (!routeId && m_center)
        routeId = m_center->routeId;
    // Nothing resolved, e.g. creating a centre while the routes still load, so the save is refused
    // with the same message as the dropdown's validator.
    if (!routeId) {
        ErrorUtils::showError(QStringLiteral("Please select a route"), QStringLiteral("Error"));
        co_return;
    }
    setSubmitting(true);
    const QByteArray body = ManagerLogisticsController::centerBody(m_name->text(), m_location->text(), *routeId);
    const bool editing = m_center.has_value();
    QPointer<AddCollectionCenterDialog> self(this);
    // A null controller yields a failedSave task carrying the message, so the failure goes through
    // the same error path as a failed request.
    ManagerLogisticsController *controller = m_controller;
    QCoro::Task<> saving = controller ? (editing ? controller->updateCollectionCenter(m_center->id, body) : controller->createCollectionCenter(body))
                                      : failedSave(QStringLiteral("The centers page is no longer open."));
    // finishFormSave receives the save task, this form's dialog route, the success text and the
    // failure prefix, and resolves to whether the save succeeded.
    QCoro::Task<bool> finishing = finishFormSave(std::move(saving), DialogRoute::of(m_wrapper),
                                                 editing ? QStringLiteral("Center updated successfully.") : QStringLiteral("Center created successfully."),
                                                 SaveErrorText::FullText, {},
                                                 editing ? QStringLiteral("Failed to update collection center: ")
                                                         : QStringLiteral("Failed to create collection center: "));
    const bool saved = co_await std::move(finishing);
    // The button is re-enabled only after a failure and only if the form still exists.
    if (self && !saved)
        self->setSubmitting(false);
}

} // namespace zembora
