/*
 * A form that records a milk collection, in a manager flavour and a rider flavour that share one
 * layout and one chain of dependent choices: route, then centre, then farmer, plus a rider choice
 * in the manager flavour. The lists come from the flavour's CollectionFormData in the registry.
 * Its list and loading signals re-run the refresh methods, and choosing a route or a centre clears
 * the choices below it and asks the controller for the next list. Submitting validates the form,
 * asks CollectionConfirmDialog, builds a JSON record whose keys depend on the flavour, and awaits
 * recordCollection. The uuid and recorded_at left in the record are sent again by any later submit
 * from the same form. arrange switches between a single column and two-column grids whenever the
 * mobile breakpoint is crossed.
 */
#include "screens/manager/operations/add_collection_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>
#include <QtDebug>

#include "controllers/manager/manager_operations_controller.h"
#include "controllers/rider/rider_collections_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "responsive/responsive.h"
#include "theme/app_theme.h"
#include "utils/dialog_utils.h"
#include "utils/form_notices.h"
#include "utils/json_readers.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_field_tile.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_dropdown.h"
#include "widgets/form_section_card.h"
#include "widgets/responsive_dialog_wrapper.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// The accent shared by the save button, the confirmation badge, the accept button and the farmer's
// name.
const QColor kBlue(0x21, 0x96, 0xF3);

// Returns null when the item has no id or a null id. Otherwise json::valueText turns the id into
// text, so dropdown values and the stored choices compare as strings.
std::optional<QString> idText(const QJsonObject &item)
{
    const QJsonValue id = item.value(QLatin1String("id"));
    if (id.isUndefined() || id.isNull())
        return std::nullopt;
    return json::valueText(id);
}

// Missing name fields read as empty strings, so an item with only "first_name": "Ann" gives "Ann "
// with a trailing space.
QString personName(const QJsonObject &item)
{
    return item.value(QLatin1String("first_name")).toString() + QLatin1Char(' ') +
           item.value(QLatin1String("last_name")).toString();
}

// A linear search that returns the first item whose id text equals id. Items without an id never
// match. A null id returns nothing without searching.
std::optional<QJsonObject> findById(const QJsonArray &items, const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    for (const QJsonValue &v : items) {
        const QJsonObject item = v.toObject();
        if (idText(item) == id)
            return item;
    }
    return std::nullopt;
}

// Reads an optional number field: null when empty (never, after validation, a text that is not a number).
QJsonValue optionalNumber(const QString &text)
{
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Null);
    const std::optional<double> value = readDecimal(text);
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The page's collection controller of a flavour, looked up in the registry; null when none.
CollectionFormData *formData(AddCollectionDialog::Flavour flavour)
{
    try {
        if (flavour == AddCollectionDialog::Flavour::Rider)
            return Registry::instance().find<RiderCollectionsController>();
        return Registry::instance().find<ManagerOperationsController>();
    } catch (const RegistryError &e) {
        qWarning().noquote() << "❌ The record-collection form has no collections data:" << e.what();
    }
    return nullptr;
}

// Removes a layout and its nested layouts, keeping the widgets.
void dropLayout(QWidget *owner)
{
    // Deleting a layout deletes its nested layouts but not its widgets, which stay children of
    // owner. arrange needs this because a widget holds one layout at a time, and a new one could
    // not be installed over the old.
    delete owner->layout();
}

} // namespace

// Pairs of the value sent to the server and the label shown. The manager payload sends the value,
// lower-cased once more in buildCollection.
const QList<std::pair<QString, QString>> &AddCollectionDialog::sessions()
{
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("early_morning"), QStringLiteral("Early Morning (4:00 AM - 5:59 AM)")},
        {QStringLiteral("morning"), QStringLiteral("Morning (6:00 AM - 8:59 AM)")},
        {QStringLiteral("mid_morning"), QStringLiteral("Mid Morning (9:00 AM - 10:29 AM)")},
        {QStringLiteral("late_morning"), QStringLiteral("Late Morning (10:30 AM - 11:59 AM)")},
        {QStringLiteral("midday"), QStringLiteral("Midday (12:00 PM - 12:59 PM)")},
        {QStringLiteral("early_afternoon"), QStringLiteral("Early Afternoon (1:00 PM - 2:29 PM)")},
        {QStringLiteral("afternoon"), QStringLiteral("Afternoon (2:30 PM - 3:59 PM)")},
        {QStringLiteral("late_afternoon"), QStringLiteral("Late Afternoon (4:00 PM - 5:59 PM)")},
        {QStringLiteral("evening"), QStringLiteral("Evening (6:00 PM - 8:59 PM)")},
        {QStringLiteral("night"), QStringLiteral("Night (9:00 PM - 3:59 AM)")},
    };
    return list;
}

// The rider flavour uses each text as both label and value and sends it unchanged, for example
// "Morning".
const QStringList &AddCollectionDialog::riderSessions()
{
    static const QStringList list{QStringLiteral("Morning"), QStringLiteral("Afternoon"), QStringLiteral("Evening"),
                                  QStringLiteral("Night")};
    return list;
}

// Without a flavour the form is the manager's.
AddCollectionDialog::AddCollectionDialog(QWidget *parent) : AddCollectionDialog(Flavour::Manager, parent) {}

AddCollectionDialog::AddCollectionDialog(Flavour flavour, QWidget *parent)
    : QWidget(parent), m_flavour(flavour), m_date(QDateTime::currentDateTime())
{
    setObjectName(flavour == Flavour::Rider ? QStringLiteral("riderAddCollectionDialog") : QStringLiteral("addCollectionDialog"));
    // m_manager stays null in the rider flavour, and also when the registered controller is not a
    // ManagerOperationsController, because qobject_cast returns null for a different type.
    m_controller = formData(flavour);
    if (flavour == Flavour::Manager)
        m_manager = qobject_cast<ManagerOperationsController *>(m_controller.data());

    m_locationCard = new FormSectionCard(QStringLiteral("Location & Personnel"), QStringLiteral("pin-map"), this);
    m_locationCard->setObjectName(QStringLiteral("locationCard"));
    m_detailsCard = new FormSectionCard(QStringLiteral("Collection Details"), QStringLiteral("droplet"), this);
    m_detailsCard->setObjectName(QStringLiteral("detailsCard"));

    QWidget *location = m_locationCard->body();
    m_route = new FormDropdown(QStringLiteral("Route"), QStringLiteral("geo-alt"), location);
    m_route->setObjectName(QStringLiteral("routeDropdown"));
    m_center = new FormDropdown(QStringLiteral("Collection Center"), QStringLiteral("shop"), location);
    m_center->setObjectName(QStringLiteral("centerDropdown"));
    // Centre and farmer start disabled (see refreshCenters and refreshFarmers); a tap on the
    // disabled box shows a notice naming the choice that must come first.
    m_center->setOnDisabledTap(selectRouteFirstNotice);
    m_farmer = new FormDropdown(QStringLiteral("Farmer"), QStringLiteral("person"), location);
    m_farmer->setObjectName(QStringLiteral("farmerDropdown"));
    m_farmer->setOnDisabledTap(selectCentreFirstNotice);
    // Only the manager flavour has a rider dropdown; m_rider stays null otherwise, and every later
    // use checks it.
    if (flavour == Flavour::Manager) {
        m_rider = new FormDropdown(QStringLiteral("Rider"), QStringLiteral("truck"), location);
        m_rider->setObjectName(QStringLiteral("riderDropdown"));
    }

    QWidget *details = m_detailsCard->body();
    m_dateTile = new DateFieldTile(QStringLiteral("Date"), details);
    m_dateTile->setObjectName(QStringLiteral("collectionDateTile"));
    m_dateTile->setDate(m_date.date());
    m_sessionBox = new FormDropdown(QStringLiteral("Session"), QStringLiteral("clock"), details);
    m_sessionBox->setObjectName(QStringLiteral("sessionDropdown"));
    QList<FormDropdown::Item> sessionItems;
    // Rider items carry their label as the value; manager items carry the session id.
    if (flavour == Flavour::Rider) {
        for (const QString &session : riderSessions())
            sessionItems.append({session, session});
    } else {
        for (const auto &[id, text] : sessions())
            sessionItems.append({text, id});
    }
    m_sessionBox->setItems(sessionItems);
    // Litres must be a number, while temperature and density may be left empty but must be numbers
    // when filled.
    m_litres = new CustomTextField(QStringLiteral("Litres *"), CustomTextField::KeyboardType::Decimal,
                                   [](const QString &text) { return numberFieldValidator(text); }, QStringLiteral("droplet"),
                                   1, details);
    m_litres->setObjectName(QStringLiteral("litresField"));
    m_temperature = new CustomTextField(QStringLiteral("Temp (°C)"), CustomTextField::KeyboardType::Decimal,
                                        [](const QString &text) { return optionalNumberFieldValidator(text); },
                                        QStringLiteral("thermometer-half"), 1, details);
    m_temperature->setObjectName(QStringLiteral("temperatureField"));
    m_density = new CustomTextField(QStringLiteral("Density"), CustomTextField::KeyboardType::Decimal,
                                    [](const QString &text) { return optionalNumberFieldValidator(text); },
                                    QStringLiteral("moisture"), 1, details);
    m_density->setObjectName(QStringLiteral("densityField"));

    // Every dropdown, the session included, must have a choice before the form can submit.
    for (FormDropdown *d : choices())
        d->setValidator(requiredChoiceValidator);

    m_save = new AppButton(QStringLiteral("Save Collection"), AppButton::Variant::Filled);
    m_save->setObjectName(QStringLiteral("saveCollectionButton"));
    m_save->setColors(kBlue, Qt::white);
    connect(m_save, &QPushButton::clicked, this, [this] { submitCollection(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(m_locationCard);
    column->addWidget(m_detailsCard);

    connect(m_route, &FormDropdown::chosen, this, [this](const std::optional<QString> &v) { chooseRoute(v); });
    connect(m_center, &FormDropdown::chosen, this, [this](const std::optional<QString> &v) { chooseCenter(v); });
    // Null choices, such as the "Loading..." or "No ... found." items, are ignored, so they never
    // clear a stored choice.
    connect(m_farmer, &FormDropdown::chosen, this, [this](const std::optional<QString> &v) {
        if (!v)
            return;
        m_farmerId = v;
        m_farmer->setValue(v);
        m_farmer->clearError();
    });
    if (m_rider)
        connect(m_rider, &FormDropdown::chosen, this, [this](const std::optional<QString> &v) {
            // A rider tapped while the riders are reloading is ignored.
            if (!v || (m_manager && m_manager->isLoadingRiders()))
                return;
            m_riderId = v;
            m_rider->setValue(v);
            m_rider->clearError();
        });
    connect(m_sessionBox, &FormDropdown::chosen, this, [this](const std::optional<QString> &v) {
        if (!v)
            return;
        m_session = v;
        m_sessionBox->setValue(v);
        m_sessionBox->clearError();
    });
    connect(m_dateTile, &DateFieldTile::clicked, this, [this] { selectDate(); });

    // Both the list and its loading flag refresh the dropdown, so it switches to the loading item
    // and back again.
    if (CollectionFormData *c = m_controller) {
        connect(c, &CollectionFormData::routesChanged, this, &AddCollectionDialog::refreshRoutes);
        connect(c, &CollectionFormData::isLoadingRoutesChanged, this, &AddCollectionDialog::refreshRoutes);
        connect(c, &CollectionFormData::collectionCentersChanged, this, &AddCollectionDialog::refreshCenters);
        connect(c, &CollectionFormData::isLoadingCentersChanged, this, &AddCollectionDialog::refreshCenters);
        connect(c, &CollectionFormData::farmersChanged, this, &AddCollectionDialog::refreshFarmers);
        connect(c, &CollectionFormData::isLoadingFarmersChanged, this, &AddCollectionDialog::refreshFarmers);
        // The page may have loaded its routes before the first connectivity report: ask once more.
        if (c->routes().isEmpty() && !c->isLoadingRoutes())
            c->reloadRoutes();
    }
    // Only the manager flavour listens for riders.
    if (ManagerOperationsController *c = m_manager) {
        connect(c, &ManagerOperationsController::ridersChanged, this, &AddCollectionDialog::refreshRiders);
        connect(c, &ManagerOperationsController::isLoadingRidersChanged, this, &AddCollectionDialog::refreshRiders);
    }
    // The first fill runs after every signal is connected, so nothing that changes in between is
    // missed.
    refreshRoutes();
    refreshCenters();
    refreshFarmers();
    refreshRiders();

    // The parent, or else the current dialog host's window, decides the first arrangement, before
    // the form has a width of its own.
    const QWidget *context = parent ? parent : (DialogHost::current() ? DialogHost::current()->window() : nullptr);
    arrange(Responsive::isMobile(context));
    // Re-arranges only when the width class crosses the mobile line, not on every change of class.
    m_watcher = new BreakpointWatcher(this, [this](WidthClass c) {
        if ((c == WidthClass::Mobile) != m_narrow)
            arrange(c == WidthClass::Mobile);
    });
}

AddCollectionDialog::~AddCollectionDialog() = default;

// The order here is the order of validation: route, centre, farmer, then rider when present, then
// session.
QList<FormDropdown *> AddCollectionDialog::choices() const
{
    QList<FormDropdown *> out{m_route, m_center, m_farmer};
    if (m_rider)
        out.append(m_rider);
    out.append(m_sessionBox);
    return out;
}

DialogRoute *AddCollectionDialog::open()
{
    return openForm(Flavour::Manager);
}

RiderAddCollectionDialog::RiderAddCollectionDialog(QWidget *parent) : AddCollectionDialog(Flavour::Rider, parent) {}

DialogRoute *RiderAddCollectionDialog::open()
{
    return openForm(Flavour::Rider);
}

// Returns null when there is no host window, and also while a collection create is still held in
// WritesInFlight, so no second form opens during a post.
DialogRoute *AddCollectionDialog::openForm(Flavour flavour)
{
    DialogHost *host = DialogHost::current();
    if (!host || !host->window())
        return nullptr;
    if (WritesInFlight::instance()->isHeld(writekind::kCollection, WritesInFlight::kCreate))
        return nullptr; // a collection is still being posted: its openers wait with it
    QPointer<QWidget> window = host->window();
    const bool mobile = Responsive::isMobile(window);
    // The builder makes the form with the window as its parent. Cancel holds only a guard, so it
    // does nothing once the form is gone, and otherwise closes the form's dialog route.
    DialogHost::Builder build = [window, flavour]() -> QWidget * {
        AddCollectionDialog *form = flavour == Flavour::Rider ? new RiderAddCollectionDialog(window)
                                                              : new AddCollectionDialog(window);
        QPointer<AddCollectionDialog> guard(form);
        auto cancel = [guard] {
            if (!guard)
                return;
            if (DialogRoute *route = DialogRoute::of(guard))
                route->close();
        };
        // The form's save button is handed to the wrapper, which is given the title, the cancel
        // action and 800.
        return new ResponsiveDialogWrapper(QStringLiteral("Record Milk Collection"), form, {form->saveButton()}, cancel, 800,
                                           window);
    };
    return DialogHost::open(std::move(build), ResponsiveDialogWrapper::dialogOptions(mobile));
}

// Narrow stacks route, centre, farmer and rider in one column. Wide puts route and centre in row 0
// and farmer and rider in row 1 of two equal columns. The details card follows the same pattern.
void AddCollectionDialog::arrange(bool narrow)
{
    m_narrow = narrow;
    m_locationCard->setCompact(narrow);
    m_detailsCard->setCompact(narrow);
    const int gap = 16;

    QWidget *location = m_locationCard->body();
    dropLayout(location);
    if (narrow) {
        auto *column = new QVBoxLayout(location);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(gap);
        for (FormDropdown *w : {m_route, m_center, m_farmer, m_rider})
            if (w)
                column->addWidget(w);
    } else {
        auto *grid = new QGridLayout(location);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(gap);
        grid->setVerticalSpacing(gap);
        grid->addWidget(m_route, 0, 0, Qt::AlignTop);
        grid->addWidget(m_center, 0, 1, Qt::AlignTop);
        grid->addWidget(m_farmer, 1, 0, Qt::AlignTop);
        if (m_rider)
            grid->addWidget(m_rider, 1, 1, Qt::AlignTop);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }

    QWidget *details = m_detailsCard->body();
    // The details layout is dropped before the size policies change, and is then rebuilt for the
    // new width.
    dropLayout(details);
    // Wide, the columns share the width by their stretch alone, whatever the fields' own preferences.
    for (QWidget *w : {static_cast<QWidget *>(m_dateTile), static_cast<QWidget *>(m_sessionBox),
                       static_cast<QWidget *>(m_litres), static_cast<QWidget *>(m_temperature),
                       static_cast<QWidget *>(m_density)})
        w->setSizePolicy(narrow ? QSizePolicy::Expanding : QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The outer column is needed in both cases, because the wide grid is nested inside it.
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    if (narrow) {
        column->addWidget(m_dateTile);
        column->addWidget(m_sessionBox);
        auto *pair = new QHBoxLayout();
        pair->setSpacing(gap);
        pair->addWidget(m_temperature, 1, Qt::AlignTop);
        pair->addWidget(m_density, 1, Qt::AlignTop);
        column->addLayout(pair);
        column->addWidget(m_litres);
    } else {
        // Two equal columns, as in the card above: the date and the session, then the litres and the pair
        // of temperature and density.
        auto *grid = new QGridLayout();
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(gap);
        grid->setVerticalSpacing(gap);
        grid->addWidget(m_dateTile, 0, 0, Qt::AlignTop);
        grid->addWidget(m_sessionBox, 0, 1, Qt::AlignTop);
        grid->addWidget(m_litres, 1, 0, Qt::AlignTop);
        auto *pair = new QHBoxLayout();
        pair->setSpacing(gap);
        pair->addWidget(m_temperature, 1, Qt::AlignTop);
        pair->addWidget(m_density, 1, Qt::AlignTop);
        grid->addLayout(pair, 1, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        column->addLayout(grid);
    }
    // Asks the parent to lay out again, since the form's size hint changes with the arrangement.
    updateGeometry();
}

// --- Dropdown contents ---

void AddCollectionDialog::refreshRoutes()
{
    // Shows a loading item, the routes, or "No routes found.". With no controller the list is
    // empty. setValue re-applies the kept route id after the items are replaced.
    QList<FormDropdown::Item> items;
    if (CollectionFormData *c = m_controller) {
        if (c->isLoadingRoutes()) {
            items.append({QStringLiteral("Loading routes..."), std::nullopt});
        } else if (!c->routes().isEmpty()) {
            for (const QJsonValue &v : c->routes())
                items.append({v.toObject().value(QLatin1String("name")).toString(), idText(v.toObject())});
        } else {
            items.append({QStringLiteral("No routes found."), std::nullopt});
        }
    }
    m_route->setItems(items);
    m_route->setValue(m_routeId);
}

// Stays empty and disabled until a route is chosen. After that it shows the same three states as
// the routes.
void AddCollectionDialog::refreshCenters()
{
    QList<FormDropdown::Item> items;
    CollectionFormData *c = m_controller;
    if (c && m_routeId) {
        if (c->isLoadingCenters()) {
            items.append({QStringLiteral("Loading centers..."), std::nullopt});
        } else if (!c->collectionCenters().isEmpty()) {
            for (const QJsonValue &v : c->collectionCenters())
                items.append({v.toObject().value(QLatin1String("name")).toString(), idText(v.toObject())});
        } else {
            items.append({QStringLiteral("No centers found."), std::nullopt});
        }
    }
    m_center->setItems(items);
    m_center->setValue(m_centerId);
    m_center->setChoiceEnabled(m_routeId.has_value());
}

// Each farmer reads "Ann Doe (17)" when the item has both an id and a farmer_number, and just the
// name otherwise. The list stays empty and disabled until a centre is chosen.
void AddCollectionDialog::refreshFarmers()
{
    QList<FormDropdown::Item> items;
    CollectionFormData *c = m_controller;
    if (c && m_centerId) {
        if (c->isLoadingFarmers()) {
            items.append({QStringLiteral("Loading farmers..."), std::nullopt});
        } else if (!c->farmers().isEmpty()) {
            for (const QJsonValue &v : c->farmers()) {
                const QJsonObject farmer = v.toObject();
                QString text = personName(farmer);
                const QJsonValue number = farmer.value(QLatin1String("farmer_number"));
                if (idText(farmer) && !number.isUndefined() && !number.isNull())
                    text += QStringLiteral(" (") + json::valueText(number) + QLatin1Char(')');
                items.append({text, idText(farmer)});
            }
        } else {
            items.append({QStringLiteral("No farmers found."), std::nullopt});
        }
    }
    m_farmer->setItems(items);
    m_farmer->setValue(m_farmerId);
    m_farmer->setChoiceEnabled(m_centerId.has_value());
}

// Does nothing in the rider flavour. With no manager controller the list is empty.
void AddCollectionDialog::refreshRiders()
{
    if (!m_rider)
        return;
    QList<FormDropdown::Item> items;
    if (ManagerOperationsController *c = m_manager) {
        if (c->isLoadingRiders()) {
            items.append({QStringLiteral("Loading riders..."), std::nullopt});
        } else if (!c->riders().isEmpty()) {
            for (const QJsonValue &v : c->riders())
                items.append({personName(v.toObject()), idText(v.toObject())});
        } else {
            items.append({QStringLiteral("No riders found."), std::nullopt});
        }
    }
    m_rider->setItems(items);
    m_rider->setValue(m_riderId);
}

// Ignored while routes are loading. Choosing a route clears the centre and the farmer first, so
// refreshFarmers empties and disables the farmers. The centres are then requested, and
// refreshCenters shows whatever state the controller reports; the change signals refresh the list
// again when it arrives.
void AddCollectionDialog::chooseRoute(const std::optional<QString> &value)
{
    if (!value || !m_controller || m_controller->isLoadingRoutes())
        return;
    m_routeId = value;
    m_centerId.reset();
    m_farmerId.reset();
    m_route->clearError();
    refreshRoutes();
    refreshFarmers();
    m_controller->fetchCollectionCenters(*value);
    refreshCenters();
}

// Unlike chooseRoute, this does not wait for a loading list. It clears the farmer, asks the
// controller for the centre's farmers, then refreshes them.
void AddCollectionDialog::chooseCenter(const std::optional<QString> &value)
{
    if (!value || !m_controller)
        return;
    m_centerId = value;
    m_farmerId.reset();
    m_center->clearError();
    refreshCenters();
    m_controller->fetchFarmersByCenter(*value);
    refreshFarmers();
}

// --- Date ---

QCoro::Task<void> AddCollectionDialog::selectDate()
{
    try {
        // The form can close while the picker is open, so the guard is checked after the await.
        QPointer<AddCollectionDialog> self(this);
        const QDate first(2020, 1, 1);
        const QDate today = QDate::currentDate();
        // Dates from 2020-01-01 up to today can be picked. A stored date outside that range starts
        // the picker at the nearer end; for example, a future date opens on today.
        const QDate initial = std::clamp(m_date.date(), first, today);
        QCoro::Task<std::optional<QDate>> picking = DatePickerDialog::pick(initial, first, today);
        const std::optional<QDate> picked = co_await std::move(picking);
        if (!self || !picked || *picked == m_date.date())
            co_return;
        // A picked date is stored at midnight. Picking the date already set does nothing.
        m_date = QDateTime(*picked, QTime(0, 0));
        m_dateTile->setDate(*picked);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Date picker failed:" << e.what();
    }
}

// --- Submission ---

void AddCollectionDialog::setSubmitting(bool on)
{
    // Does nothing when the state is unchanged, so submittingChanged fires once per real change.
    if (on == m_isSubmitting)
        return;
    m_isSubmitting = on;
    m_save->setBusy(on);
    m_save->setEnabled(!on);
    emit submittingChanged(on);
}

// Requires route, farmer, session and either the centre (rider) or the rider (manager) to be set,
// since it dereferences them; submitCollection checks them before calling. An id of "12" reads as
// 12, while "abc" fails and fills problem.
std::optional<OrderedJsonObject> AddCollectionDialog::buildCollection(double litres, QString *problem) const
{
    const bool rider = m_flavour == Flavour::Rider;
    bool farmerOk = false;
    bool routeOk = false;
    bool otherOk = false; // the rider (manager's form) or the centre (rider's form)
    const qint64 farmerId = m_farmerId->toLongLong(&farmerOk);
    const qint64 routeId = m_routeId->toLongLong(&routeOk);
    const qint64 otherId = rider ? m_centerId->toLongLong(&otherOk) : m_riderId->toLongLong(&otherOk);
    if (!farmerOk || !routeOk || !otherOk) {
        *problem = rider ? QStringLiteral("The chosen route, centre or farmer has an id that is not a number.")
                         : QStringLiteral("The chosen route, farmer or rider has an id that is not a number.");
        return std::nullopt;
    }
    // The display names come from the lists as they are now. A choice that no longer appears in
    // them reads as "Unknown Farmer", "Unknown Route" or "Unknown Center".
    const QJsonArray routes = m_controller ? m_controller->routes() : QJsonArray();
    const QJsonArray centers = m_controller ? m_controller->collectionCenters() : QJsonArray();
    const QJsonArray farmers = m_controller ? m_controller->farmers() : QJsonArray();
    const std::optional<QJsonObject> route = findById(routes, m_routeId);
    const std::optional<QJsonObject> center = findById(centers, m_centerId);
    const std::optional<QJsonObject> farmer = findById(farmers, m_farmerId);
    const QString farmerName = farmer ? personName(*farmer) : QStringLiteral("Unknown Farmer");
    const QString routeName = route ? route->value(QLatin1String("name")).toString() : QStringLiteral("Unknown Route");
    const QString centerName = center ? center->value(QLatin1String("name")).toString() : QStringLiteral("Unknown Center");
    // The rider payload sends the session text as chosen and includes temperature and density only
    // when filled.
    if (rider) {
        OrderedJsonObject map{
            {QStringLiteral("route_id"), routeId},
            {QStringLiteral("collection_center_id"), otherId},
            {QStringLiteral("farmer_id"), farmerId},
            {QStringLiteral("collection_date"), m_date.date().toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("session"), *m_session},
            {QStringLiteral("litres"), litres},
        };
        // Only when filled; validation has made sure they are numbers.
        if (!m_temperature->text().isEmpty())
            map.insert(QStringLiteral("temperature"), optionalNumber(m_temperature->text()));
        if (!m_density->text().isEmpty())
            map.insert(QStringLiteral("density"), optionalNumber(m_density->text()));
        map.insert(QStringLiteral("farmer_name"), farmerName);
        map.insert(QStringLiteral("route_name"), routeName);
        map.insert(QStringLiteral("collection_center_name"), centerName);
        map.insert(QStringLiteral("status"), QStringLiteral("pending"));
        return map;
    }
    // The manager payload sends the session id lower-cased and always includes temperature and
    // density, as null when empty.
    OrderedJsonObject map{
        {QStringLiteral("farmer_id"), farmerId},
        {QStringLiteral("route_id"), routeId},
        {QStringLiteral("rider_id"), otherId},
        {QStringLiteral("collection_date"), m_date.date().toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("session"), m_session->toLower()},
        {QStringLiteral("litres"), litres},
        {QStringLiteral("temperature"), optionalNumber(m_temperature->text())},
        {QStringLiteral("density"), optionalNumber(m_density->text())},
        {QStringLiteral("farmer_name"), farmerName},
        {QStringLiteral("route_name"), routeName},
        {QStringLiteral("collection_center_name"), centerName},
        {QStringLiteral("status"), QStringLiteral("pending")},
    };
    return map;
}

// Returns at once while a submit is running. The flow is: validate, check the choices, check the
// session, read the litres, confirm, build, then record.
QCoro::Task<void> AddCollectionDialog::submitCollection()
{
    if (m_isSubmitting)
        co_return;
    QPointer<AddCollectionDialog> self(this);
    try {
        bool valid = true;
        // validate() comes first in each step, so every field runs its check and shows its own
        // error even after an earlier one fails.
        for (FormDropdown *d : choices())
            valid = d->validate() && valid;
        for (CustomTextField *f : {m_litres, m_temperature, m_density})
            valid = f->validate() && valid;
        if (!valid)
            co_return;
        const bool rider = m_flavour == Flavour::Rider;
        if (!m_routeId || !m_centerId || !m_farmerId || (!rider && !m_riderId)) {
            DialogUtils::showErrorSnackBar(MessageText(rider ? QStringLiteral("Please select a Route, Collection Center, and Farmer.")
                                                             : QStringLiteral("Please select a Route, Collection Center, Farmer, and Rider.")));
            co_return;
        }
        if (!m_session) {
            DialogUtils::showErrorSnackBar(MessageText(QStringLiteral("Please select a session.")));
            co_return;
        }
        // Litres must be a number above zero: "0" and "-3" are rejected, and "12.5" passes.
        const std::optional<double> litres = readDecimal(m_litres->text());
        if (!litres || *litres <= 0) {
            DialogUtils::showErrorSnackBar(MessageText(QStringLiteral("Please enter a valid amount of litres.")));
            co_return;
        }
        // The farmer's name is looked up only for the manager confirmation text.
        const std::optional<QJsonObject> farmer = findById(m_controller ? m_controller->farmers() : QJsonArray(), m_farmerId);
        const QString farmerName = farmer ? personName(*farmer) : QStringLiteral("Unknown Farmer");

        QCoro::Task<bool> asking = rider ? CollectionConfirmDialog::askSubmit(*litres)
                                         : CollectionConfirmDialog::ask(*litres, farmerName);
        const bool confirmed = co_await std::move(asking);
        // Stops when the form closed during the question, or when the answer was not a
        // confirmation.
        if (!self || !confirmed)
            co_return;

        // The save button is busy from here on; every exit below either resets it or closes the
        // form.
        setSubmitting(true);
        QString problem;
        std::optional<OrderedJsonObject> map = buildCollection(*litres, &problem);
        QPointer<CollectionFormData> controller = m_controller;
        if (!map || !controller) {
            setSubmitting(false);
            DialogUtils::showErrorSnackBar(MessageText(
                map ? QStringLiteral("The collection cannot be recorded from here: the operations data is gone.") : problem));
            co_return;
        }
        // A uuid kept from an earlier attempt is sent again together with its recorded_at.
        if (m_uuid.isString()) {
            map->insert(QStringLiteral("uuid"), m_uuid);
            map->insert(QStringLiteral("recorded_at"), m_recordedAt);
        }
        // Shared so that recordCollection can leave a uuid and recorded_at in the record, which
        // are read back once the call returns.
        auto record = std::make_shared<OrderedJsonObject>(*map);
        QCoro::Task<bool> recording = controller->recordCollection(record);
        const bool recorded = co_await std::move(recording);
        if (!self)
            co_return;
        m_uuid = record->value(QStringLiteral("uuid"));
        m_recordedAt = record->value(QStringLiteral("recorded_at"));
        // Closes the dialog with a true result only on success; on failure the form stays open
        // with its values.
        if (recorded) {
            if (DialogRoute *route = DialogRoute::of(this))
                route->close(true);
        }
        setSubmitting(false);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Recording the collection failed:" << e.what();
        // The form may already be gone, so its state is reset only while it still exists.
        if (self)
            setSubmitting(false);
    }
}

// --- Confirmation ---

QVBoxLayout *CollectionConfirmDialog::addHeader()
{
    // Both constructors call this first; it creates the dialog's layout and returns the column
    // that the body and the buttons are added to.
    setObjectName(QStringLiteral("confirmCollectionDialog"));
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 24);
    column->setSpacing(0);

    auto *badge = new QWidget(this);
    badge->setFixedSize(64, 64);
    auto *badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addWidget(new IconView(QStringLiteral("clipboard-check"), 30, kBlue, badge), 0, Qt::AlignCenter);
    badge->setObjectName(QStringLiteral("confirmBadge"));
    badge->setAttribute(Qt::WA_StyledBackground);
    QColor tint = kBlue;
    // The badge tint is stronger on a dark theme.
    tint.setAlphaF(t.dark ? 0.22 : 0.12);
    // A radius of half the 64 px badge makes it a circle.
    badge->setStyleSheet(QStringLiteral("#confirmBadge { background: %1; border-radius: 32px; }").arg(tint.name(QColor::HexArgb)));
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addSpacing(18);

    auto *title = new TextLabel(QStringLiteral("Confirm Collection"), this);
    title->setObjectName(QStringLiteral("confirmTitle"));
    title->setTextStyle(20, QFont::Bold)->setCentered(true);
    column->addWidget(title);
    column->addSpacing(14);
    return column;
}

void CollectionConfirmDialog::addButtons(QVBoxLayout *column, const QString &acceptText)
{
    // Adds the Cancel and accept buttons in one row below the body and wires them to close the
    // question.
    column->addSpacing(26);
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto *cancel = new AppButton(QStringLiteral("Cancel"), AppButton::Variant::Outlined, this);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    cancel->setPadding({16, 12, 16, 12});
    auto *accept = new AppButton(acceptText, AppButton::Variant::Filled, this);
    accept->setObjectName(QStringLiteral("confirmAccept"));
    accept->setColors(kBlue, Qt::white);
    accept->setPadding({16, 12, 16, 12});
    // Equal shares of the row, but never narrower than their texts.
    cancel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    accept->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(accept, 1);
    column->addLayout(buttons);

    // Cancel closes the route with false and accept with true; showQuestion turns that result into
    // the answer.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (DialogRoute *route = DialogRoute::of(this))
            route->close(false);
    });
    connect(accept, &QPushButton::clicked, this, [this] {
        if (DialogRoute *route = DialogRoute::of(this))
            route->close(true);
    });
}

// The manager question: the litres, then "for" and the farmer's name. The name is HTML-escaped for
// the rich-text label and given plain as its accessible name.
CollectionConfirmDialog::CollectionConfirmDialog(double litres, const QString &farmerName, QWidget *parent) : QWidget(parent)
{
    const AppTheme &t = theme();
    QVBoxLayout *column = addHeader();
    auto *question = new TextLabel(QStringLiteral("Are you sure you want to record"), this);
    question->setTextStyle(15)->setColorRole([](const AppTheme &th) { return th.secondaryText; })->setCentered(true);
    question->setWordWrap(true);
    column->addWidget(question);
    column->addSpacing(6);
    auto *amount = new TextLabel(shortestDecimalText(litres) + QStringLiteral(" Litres"), this);
    amount->setObjectName(QStringLiteral("confirmLitres"));
    amount->setTextStyle(24, QFont::Bold)->setCentered(true);
    column->addWidget(amount);
    column->addSpacing(6);
    auto *who = new QLabel(this);
    who->setObjectName(QStringLiteral("confirmFarmer"));
    who->setTextFormat(Qt::RichText);
    who->setAlignment(Qt::AlignHCenter);
    who->setWordWrap(true);
    who->setFont(t.font(15));
    who->setText(QStringLiteral("<span style=\"color:%1\">for </span><b style=\"color:%2\">%3</b><span style=\"color:%1\">?</span>")
                     .arg(t.secondaryText.name(), kBlue.name(), farmerName.toHtmlEscaped()));
    who->setAccessibleName(QStringLiteral("for ") + farmerName + QLatin1Char('?'));
    column->addWidget(who);
    addButtons(column, QStringLiteral("Confirm"));
}

// The rider question: one line with the litres and no farmer name.
CollectionConfirmDialog::CollectionConfirmDialog(double litres, QWidget *parent) : QWidget(parent)
{
    QVBoxLayout *column = addHeader();
    auto *question = new TextLabel(QStringLiteral("Submit ") + shortestDecimalText(litres) +
                                       QStringLiteral(" litres for this farmer?"),
                                   this);
    question->setObjectName(QStringLiteral("confirmQuestion"));
    question->setTextStyle(15)->setColorRole([](const AppTheme &th) { return th.secondaryText; })->setCentered(true);
    question->setWordWrap(true);
    column->addWidget(question);
    addButtons(column, QStringLiteral("Confirm Submit"));
}

QSize CollectionConfirmDialog::sizeHint() const
{
    // Prefers a width of 400, with the height the layout needs at that width.
    return {400, heightForWidth(400)};
}

int CollectionConfirmDialog::heightForWidth(int width) const
{
    // totalHeightForWidth includes the layout's margins, so the whole card fits.
    return layout()->totalHeightForWidth(width);
}

void CollectionConfirmDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme().dark ? QColor(0x26, 0x26, 0x26) : QColor(Qt::white));
    // The 20 px corners match the cornerRadius that showQuestion passes to the dialog host.
    p.drawRoundedRect(QRectF(rect()), 20, 20);
}

// Only an answer that is a bool true counts as confirmed; any other answer reads as false.
QCoro::Task<bool> CollectionConfirmDialog::showQuestion(std::function<QWidget *()> build)
{
    DialogOptions options;
    options.barrierDismissible = true; // a tap beside it is no answer
    options.cornerRadius = 20;
    options.shadow = SoftShadow{QColor(0, 0, 0, 60), QPointF(0, 8), 28, 0};
    options.name = QStringLiteral("confirmCollectionLayer");
    QCoro::Task<QVariant> shown = DialogHost::show(std::move(build), options);
    const QVariant answer = co_await std::move(shown);
    co_return answer.metaType() == QMetaType::fromType<bool>() && answer.toBool();
}

// The farmer's name is captured by value, so the question keeps it even if the form changes
// meanwhile.
QCoro::Task<bool> CollectionConfirmDialog::ask(double litres, QString farmerName)
{
    return showQuestion([litres, farmerName] { return new CollectionConfirmDialog(litres, farmerName); });
}

QCoro::Task<bool> CollectionConfirmDialog::askSubmit(double litres)
{
    return showQuestion([litres] { return new CollectionConfirmDialog(litres); });
}

} // namespace zembora
