/*
 * Builds the route form, with a required name field and an optional code field, inside a
 * ResponsiveDialogWrapper, and creates or updates a route through the logistics controller
 * captured at construction. Clicking submit validates the fields, marks the form busy, and builds
 * the body with ManagerLogisticsController::routeBody. The save task then goes to finishFormSave,
 * and the button is released again only when that save fails while the form still exists.
 */
#include "screens/manager/logistics/add_route_dialog.h"

#include <QVBoxLayout>

#include "controllers/manager/manager_logistics_controller.h"
#include "platform/dialog_host.h"
#include "screens/manager/logistics/logistics_page.h"
#include "utils/dialog_utils.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/forms/form_save.h"
#include "widgets/responsive_dialog_wrapper.h"

namespace zembora {

AddRouteDialog::AddRouteDialog(std::optional<RouteModel> route, QWidget *parent)
    : QWidget(parent), m_route(std::move(route)), m_controller(logisticsController())
{
    setObjectName(QStringLiteral("addRouteDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // requiredFieldValidator makes the name the only field that can block a save.
    m_name = new CustomTextField(QStringLiteral("Route Name"), CustomTextField::KeyboardType::Text, requiredFieldValidator,
                                 QStringLiteral("signpost-split"), 1, this);
    m_name->setObjectName(QStringLiteral("routeNameField"));
    column->addWidget(m_name);
    // With no validator, an empty code is accepted and sent as whatever routeBody makes of empty
    // text.
    m_code = new CustomTextField(QStringLiteral("Route Code (Optional)"), CustomTextField::KeyboardType::Text, {},
                                 QStringLiteral("code-slash"), 1, this);
    m_code->setObjectName(QStringLiteral("routeCodeField"));
    column->addWidget(m_code);
    // Editing pre-fills both fields, and a route without a code shows an empty field.
    if (m_route) {
        m_name->setText(m_route->name);
        m_code->setText(m_route->code.value_or(QString()));
    }

    m_submit = new AppButton(m_route ? QStringLiteral("Save Changes") : QStringLiteral("Create Route"), AppButton::Variant::Filled);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumWidth(140);
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // The close callback may run after the form is destroyed, so it checks this guard before
    // touching the wrapper.
    QPointer<AddRouteDialog> self(this);
    m_wrapper = new ResponsiveDialogWrapper(m_route ? QStringLiteral("Edit Route") : QStringLiteral("Add New Route"), this,
                                            {m_submit}, [self] {
                                                if (self)
                                                    if (DialogRoute *r = DialogRoute::of(self->m_wrapper))
                                                        r->close();
                                            });
}

DialogRoute *AddRouteDialog::open(std::optional<RouteModel> route)
{
    auto *dialog = new AddRouteDialog(std::move(route));
    // Returns the DialogRoute opened by the wrapper; the form is created without a parent.
    return dialog->m_wrapper->open();
}

void AddRouteDialog::setSubmitting(bool submitting)
{
    // m_submitting blocks re-entry into submit, and the disabled button blocks repeat clicks.
    m_submitting = submitting;
    m_submit->setBusy(submitting);
    m_submit->setEnabled(!submitting);
}

QCoro::Task<> AddRouteDialog::submit()
{
    // A running save or any failing field stops the submit before anything is sent.
    if (m_submitting || !CustomTextField::validateAll(this))
        co_return;
    setSubmitting(true);
    const QByteArray body = ManagerLogisticsController::routeBody(m_name->text(), m_code->text());
    const bool editing = m_route.has_value();
    QPointer<AddRouteDialog> self(this);
    // Read once here; a null controller turns into a failedSave task carrying the message, so it
    // fails like a request.
    ManagerLogisticsController *controller = m_controller;
    QCoro::Task<> saving = controller ? (editing ? controller->updateRoute(m_route->id, body) : controller->createRoute(body))
                                      : failedSave(QStringLiteral("The routes page is no longer open."));
    // finishFormSave receives the save task, this form's dialog route, the success text and the
    // failure prefix, and resolves to whether the save succeeded.
    QCoro::Task<bool> finishing = finishFormSave(std::move(saving), DialogRoute::of(m_wrapper),
                                                 editing ? QStringLiteral("Route updated successfully.") : QStringLiteral("Route created successfully."),
                                                 SaveErrorText::FullText, {},
                                                 editing ? QStringLiteral("Failed to update route: ") : QStringLiteral("Failed to create route: "));
    const bool saved = co_await std::move(finishing);
    // The button is re-enabled only after a failure and only when the form still exists.
    if (self && !saved)
        self->setSubmitting(false);
}

} // namespace zembora
