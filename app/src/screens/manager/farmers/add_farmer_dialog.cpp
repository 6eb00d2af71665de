/*
 * Builds the form that creates or edits a farmer inside a ResponsiveDialogWrapper. The constructor
 * creates the text fields and a stacked assignment area: page 0 is a spinner and page 1 holds the
 * route and centre dropdowns. It then fills the form from an existing farmer and subscribes to the
 * controller's lookup changes. syncLookups rebuilds both dropdowns from m_routeId and m_centerId
 * whenever the lookups or either choice change. arrange lays out the grid either stacked or in six
 * columns, driven by a breakpoint watcher. submit validates the form, builds a request body, and
 * runs create or update through finishFormSave; it is guarded by m_submitting and by guarded
 * pointers, because the dialog can close while the save is awaited.
 */
#include "screens/manager/farmers/add_farmer_dialog.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "controllers/manager/manager_farmer_controller.h"
#include "platform/dialog_host.h"
#include "platform/spinner.h"
#include "responsive/responsive.h"
#include "theme/app_theme.h"
#include "utils/error_utils.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/forms/form_save.h"
#include "widgets/responsive_dialog_wrapper.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// Validator for the dropdowns: no choice gives "Required", and any choice passes.
std::optional<QString> requiredChoice(const std::optional<QString> &value)
{
    if (!value)
        return QStringLiteral("Required");
    return std::nullopt;
}

} // namespace

AddFarmerDialog::AddFarmerDialog(std::optional<FarmerModel> farmer, QWidget *parent)
    : QWidget(parent), m_farmer(std::move(farmer)), m_controller(farmerController())
{
    setObjectName(QStringLiteral("addFarmerDialog"));
    // Every text field submits the form when Enter is pressed in it.
    const auto field = [this](const QString &label, CustomTextField::Validator validator, const QString &icon,
                              const QString &name) {
        auto *f = new CustomTextField(label, CustomTextField::KeyboardType::Text, std::move(validator), icon, 1, this);
        f->setObjectName(name);
        connect(f->lineEdit(), &QLineEdit::returnPressed, this, [this] { submit(); });
        return f;
    };
    // Farmer number and national ID get an empty validator, so both may be left blank.
    m_number = field(QStringLiteral("Farmer Number"), {}, QStringLiteral("hash"), QStringLiteral("farmerNumberField"));
    m_number->setHint(QStringLiteral("(Will auto-generate if not provided)"));
    m_nationalId = field(QStringLiteral("National ID"), {}, QStringLiteral("person-vcard"), QStringLiteral("nationalIdField"));
    m_first = field(QStringLiteral("First Name"), requiredFieldValidator, QStringLiteral("person"), QStringLiteral("firstNameField"));
    m_middle = field(QStringLiteral("Middle Name"), {}, QStringLiteral("person"), QStringLiteral("middleNameField"));
    m_last = field(QStringLiteral("Last Name"), requiredFieldValidator, QStringLiteral("person"), QStringLiteral("lastNameField"));
    m_phone = field(QStringLiteral("Phone Number"), phoneNumberValidator, QStringLiteral("telephone"), QStringLiteral("phoneField"));
    m_heading = new TextLabel(QStringLiteral("Assignment"), this);
    m_heading->setObjectName(QStringLiteral("assignmentHeading"));
    m_heading->setTextStyle(16, QFont::DemiBold);

    m_assignment = new QStackedWidget(this);
    m_assignment->setObjectName(QStringLiteral("assignmentArea"));
    // The spinner page must be index 0 and the choices page index 1, because syncLookups and
    // submit rely on these indices.
    auto *spinnerBox = new QWidget();
    auto *spinnerColumn = new QVBoxLayout(spinnerBox);
    auto *spinner = new Spinner(nullptr, 28, theme().primary);
    spinner->setObjectName(QStringLiteral("lookupSpinner"));
    spinnerColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_assignment->addWidget(spinnerBox);
    auto *choices = new QWidget();
    m_assignmentGrid = new QGridLayout(choices);
    m_assignmentGrid->setContentsMargins(0, 0, 0, 0);
    m_assignmentGrid->setSpacing(16);
    m_route = new FormDropdown(QStringLiteral("Route"), QStringLiteral("signpost-split"), choices);
    m_route->setObjectName(QStringLiteral("routeDropdown"));
    m_route->setValidator(requiredChoice);
    m_center = new FormDropdown(QStringLiteral("Collection Center"), QStringLiteral("building"), choices);
    m_center->setObjectName(QStringLiteral("centerDropdown"));
    m_center->setValidator(requiredChoice);
    m_assignment->addWidget(choices);
    connect(m_route, &FormDropdown::chosen, this, [this](const std::optional<QString> &value) {
        // Clearing the route choice is ignored; only an actual route runs chooseRoute.
        if (value)
            chooseRoute(value->toLongLong());
    });
    connect(m_center, &FormDropdown::chosen, this, [this](const std::optional<QString> &value) {
        if (!value)
            return;
        // A chosen centre is stored, the dropdowns are resynced, and any earlier Required message
        // is cleared.
        m_centerId = value->toLongLong();
        syncLookups();
        m_center->clearError();
    });

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(16);

    if (m_farmer) {
        // Optional fields missing on the farmer appear as empty text.
        m_number->setText(m_farmer->farmerNumber);
        m_first->setText(m_farmer->firstName);
        m_middle->setText(m_farmer->middleName.value_or(QString()));
        m_last->setText(m_farmer->lastName);
        m_nationalId->setText(m_farmer->nationalId.value_or(QString()));
        m_phone->setText(m_farmer->phone.value_or(QString()));
        m_routeId = m_farmer->routeId;
        m_centerId = m_farmer->collectionCenterId;
    }
    // farmerController may give null; in that case the form shows no lookups and submitting
    // reports a failed save.
    if (m_controller)
        connect(m_controller, &ManagerFarmerController::lookupsChanged, this, [this] { syncLookups(); });
    // The dropdowns are filled before the wrapper exists, with whatever lookups the controller
    // already holds.
    syncLookups();

    m_submit = new AppButton(m_farmer ? QStringLiteral("Save Changes") : QStringLiteral("Create Farmer"), AppButton::Variant::Filled);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumWidth(140);
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // The close callback holds a guarded pointer, so it does nothing once the dialog is gone.
    QPointer<AddFarmerDialog> self(this);
    m_wrapper = new ResponsiveDialogWrapper(m_farmer ? QStringLiteral("Edit Farmer") : QStringLiteral("Add New Farmer"), this,
                                            {m_submit}, [self] {
                                                if (self)
                                                    if (DialogRoute *r = DialogRoute::of(self->m_wrapper))
                                                        r->close();
                                            },
                                            800);
    // The form starts stacked; open re-arranges it for the real width once the wrapper has placed
    // it.
    arrange(true);
    new BreakpointWatcher(this, [this](WidthClass c) { arrange(c == WidthClass::Mobile); });
}

DialogRoute *AddFarmerDialog::open(std::optional<FarmerModel> farmer)
{
    // Created without a parent; the wrapper's open call hosts it and returns the route that closes
    // it.
    auto *dialog = new AddFarmerDialog(std::move(farmer));
    DialogRoute *route = dialog->m_wrapper->open();
    dialog->arrange(Responsive::isMobile(dialog));
    return route;
}

void AddFarmerDialog::arrange(bool stacked)
{
    m_stacked = stacked;
    // Every widget is taken out of both grids first, so none can end up in two cells after the
    // switch.
    for (QWidget *w : {static_cast<QWidget *>(m_number), static_cast<QWidget *>(m_nationalId), static_cast<QWidget *>(m_first),
                       static_cast<QWidget *>(m_middle), static_cast<QWidget *>(m_last), static_cast<QWidget *>(m_phone),
                       static_cast<QWidget *>(m_heading), static_cast<QWidget *>(m_assignment)})
        m_grid->removeWidget(w);
    m_assignmentGrid->removeWidget(m_route);
    m_assignmentGrid->removeWidget(m_center);
    if (stacked) {
        // Stacked layout: one widget per row across all six columns, with the route dropdown above
        // the centre dropdown.
        int row = 0;
        for (QWidget *w : {static_cast<QWidget *>(m_number), static_cast<QWidget *>(m_nationalId), static_cast<QWidget *>(m_first),
                           static_cast<QWidget *>(m_middle), static_cast<QWidget *>(m_last), static_cast<QWidget *>(m_phone),
                           static_cast<QWidget *>(m_heading), static_cast<QWidget *>(m_assignment)})
            m_grid->addWidget(w, row++, 0, 1, 6);
        m_assignmentGrid->addWidget(m_route, 0, 0, 1, 2);
        m_assignmentGrid->addWidget(m_center, 1, 0, 1, 2);
        return;
    }
    // Six equal columns: halves for two fields, thirds for three.
    for (int c = 0; c < 6; ++c)
        m_grid->setColumnStretch(c, 1);
    // Top-aligned: a field showing its message grows downwards only.
    m_grid->addWidget(m_number, 0, 0, 1, 3, Qt::AlignTop);
    m_grid->addWidget(m_nationalId, 0, 3, 1, 3, Qt::AlignTop);
    // The three name fields take two columns each, and the number and ID fields above them take
    // three each.
    m_grid->addWidget(m_first, 1, 0, 1, 2, Qt::AlignTop);
    m_grid->addWidget(m_middle, 1, 2, 1, 2, Qt::AlignTop);
    m_grid->addWidget(m_last, 1, 4, 1, 2, Qt::AlignTop);
    m_grid->addWidget(m_phone, 2, 0, 1, 6);
    m_grid->addWidget(m_heading, 3, 0, 1, 6);
    m_grid->addWidget(m_assignment, 4, 0, 1, 6);
    m_assignmentGrid->setColumnStretch(0, 1);
    m_assignmentGrid->setColumnStretch(1, 1);
    m_assignmentGrid->addWidget(m_route, 0, 0, Qt::AlignTop);
    m_assignmentGrid->addWidget(m_center, 0, 1, Qt::AlignTop);
}

void AddFarmerDialog::chooseRoute(qint64 routeId)
{
    m_routeId = routeId;
    // The centre stays only when the lookups hold it on the new route.
    if (m_centerId && m_controller) {
        bool onRoute = false;
        for (const CollectionCenterModel &c : m_controller->centers())
            onRoute = onRoute || (c.id == *m_centerId && c.routeId == routeId);
        if (!onRoute)
            m_centerId.reset();
    }
    m_route->clearError();
    syncLookups();
}

void AddFarmerDialog::syncLookups()
{
    const QList<RouteModel> routes = m_controller ? m_controller->routes() : QList<RouteModel>();
    const QList<CollectionCenterModel> centers = m_controller ? m_controller->centers() : QList<CollectionCenterModel>();
    // The spinner shows only while lookups load and no routes are known yet; a reload with routes
    // already listed keeps the dropdowns visible.
    const bool loading = m_controller && m_controller->isLoadingLookups() && routes.isEmpty();
    m_assignment->setCurrentIndex(loading ? 0 : 1);

    QList<FormDropdown::Item> routeItems;
    bool routeListed = false;
    for (const RouteModel &r : routes) {
        routeItems.append({r.name, QString::number(r.id)});
        routeListed = routeListed || (m_routeId && r.id == *m_routeId);
    }
    // The farmer's own route, missing from the lookups, shows by the farmer's name for it.
    if (m_routeId && !routeListed && m_farmer && m_farmer->routeId == m_routeId)
        routeItems.append({m_farmer->routeName.value_or(QStringLiteral("Route #") + QString::number(*m_routeId)),
                           QString::number(*m_routeId)});
    m_route->setHint(QStringLiteral("Please select Route"));
    m_route->setToolTip(m_routeId ? QString() : m_route->hint());
    m_route->setItems(routeItems);
    m_route->setValue(m_routeId ? std::optional<QString>(QString::number(*m_routeId)) : std::nullopt);

    QList<FormDropdown::Item> centerItems;
    bool centerListed = false;
    // Centres are offered only for the chosen route, so no route means an empty list.
    if (m_routeId)
        for (const CollectionCenterModel &c : centers)
            if (c.routeId == m_routeId) {
                centerItems.append({c.name, QString::number(c.id)});
                centerListed = centerListed || (m_centerId && c.id == *m_centerId);
            }
    if (m_centerId && !centerListed && m_farmer && m_farmer->collectionCenterId == m_centerId)
        centerItems.append({m_farmer->collectionCenterName.value_or(QStringLiteral("Center #") + QString::number(*m_centerId)),
                            QString::number(*m_centerId)});
    m_center->setHint(m_routeId ? QStringLiteral("Please select Collection Center") : QStringLiteral("Select Route first"));
    // The tooltip repeats the hint only while the route or centre is still unchosen.
    m_center->setToolTip(m_routeId && m_centerId ? QString() : m_center->hint());
    m_center->setItems(centerItems);
    m_center->setValue(m_centerId ? std::optional<QString>(QString::number(*m_centerId)) : std::nullopt);
    // The centre dropdown stays disabled until a route is chosen.
    m_center->setChoiceEnabled(m_routeId.has_value());
}

void AddFarmerDialog::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    m_submit->setBusy(submitting);
    m_submit->setEnabled(!submitting);
}

QCoro::Task<> AddFarmerDialog::submit()
{
    // Enter presses or clicks made during a save are ignored.
    if (m_submitting)
        co_return;
    const bool fieldsValid = CustomTextField::validateAll(this);
    // The dropdowns are validated only while they are visible; during a lookup load, the id check
    // below catches a missing choice with an error message instead.
    const bool lookupsShown = m_assignment->currentIndex() == 1;
    const bool routeValid = !lookupsShown || m_route->validate();
    const bool centerValid = !lookupsShown || m_center->validate();
    if (!fieldsValid || !routeValid || !centerValid)
        co_return;
    if (!m_routeId || !m_centerId) {
        ErrorUtils::showError(QStringLiteral("Route and Collection Center are required"), QStringLiteral("Error"));
        co_return;
    }
    setSubmitting(true);
    // The text is read now, before any suspension, together with the chosen ids.
    const QByteArray body = ManagerFarmerController::farmerBody(m_number->text(), m_first->text(), m_middle->text(), m_last->text(),
                                                                m_nationalId->text(), m_phone->text(), *m_routeId, *m_centerId);
    const bool editing = m_farmer.has_value();
    // The coroutine resumes after the await, when the dialog or the controller may already be
    // destroyed, so both are held as guarded pointers.
    QPointer<AddFarmerDialog> self(this);
    QPointer<ManagerFarmerController> controller = m_controller;
    // Without a controller, a save task that fails with a message replaces the request, so the
    // same error path reports it.
    QCoro::Task<> saving = controller ? (editing ? controller->updateFarmer(m_farmer->id, body) : controller->createFarmer(body))
                                      : failedSave(QStringLiteral("The farmers page is no longer open."));
    QCoro::Task<bool> finishing = finishFormSave(
        std::move(saving), DialogRoute::of(m_wrapper),
        editing ? QStringLiteral("Farmer updated successfully.") : QStringLiteral("Farmer created successfully."),
        SaveErrorText::FullText, [controller] {
            // After a successful save the farmer list is fetched again, provided the controller
            // still exists.
            if (controller)
                controller->fetchFarmers(true);
        },
        editing ? QStringLiteral("Failed to update farmer: ") : QStringLiteral("Failed to create farmer: "));
    // Only a failed save re-enables the submit button, and only if the dialog still exists.
    const bool saved = co_await std::move(finishing);
    if (self && !saved)
        self->setSubmitting(false);
}

} // namespace zembora
