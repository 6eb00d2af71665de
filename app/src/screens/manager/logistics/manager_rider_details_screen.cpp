/*
 * Shows one rider from the riders controller in a stacked frame with loading, not found, details
 * and failed pages, plus a side drawer offering edit and delete. The constructor builds the frame
 * and wires its buttons, then loadDetails asks the controller for the parsed id. The controller's
 * details and loading signals drive refresh, which picks the stack page and rebuilds the details
 * widget from the JSON each time. applyWidth runs after every rebuild and on breakpoint changes
 * because the margins live on the rebuilt page. The drawer's buttons and the more button are
 * marked with PageWrites for this rider's employee record.
 */
#include "screens/manager/logistics/manager_rider_details_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_riders_controller.h"
#include "controllers/writes_in_flight.h"
#include "models/manager/staff_model.h"
#include "platform/dialog_host.h"
#include "platform/done_task.h"
#include "platform/router.h"
#include "platform/spinner.h"
#include "responsive/responsive.h"
#include "screens/manager/logistics/add_rider_dialog.h"
#include "screens/manager/logistics/riders_page.h"
#include "theme/app_theme.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "utils/json_readers.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/lists/details_card.h"
#include "widgets/lists/failed_state.h"
#include "widgets/page_writes.h"
#include "widgets/side_drawer.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

const QColor kBlue(0x21, 0x96, 0xF3);
const QString kRidersLocation = QStringLiteral("/manager/logistics/riders");

// Muted labels take their colour from the theme's secondaryText role instead of a fixed colour.
TextLabel *text(const QString &value, int size, QFont::Weight weight, bool muted = false)
{
    auto *label = new TextLabel(value);
    label->setTextStyle(size, weight);
    if (muted)
        label->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    return label;
}

} // namespace

ManagerRiderDetailsScreen::ManagerRiderDetailsScreen(QString idText, QWidget *parent)
    : QWidget(parent), m_idText(std::move(idText)), m_controller(ridersController())
{
    setObjectName(QStringLiteral("ManagerRiderDetailsScreen"));
    // The page's writes object, checked by edit and delete and tied to the edit dialog.
    m_writes = PageWrites::of(this);
    const DetailsFrame frame = buildDetailsFrame(this, {QStringLiteral("Rider Details"), QStringLiteral("riderNotFound"),
                                                        QStringLiteral("person-lines-fill"), QStringLiteral("Rider not found")});
    m_appBar = frame.appBar;
    m_title = frame.title;
    m_stack = frame.stack;
    m_scroll = frame.scroll;
    m_drawer = frame.drawer;
    // Back always pushes the riders list location.
    connect(frame.back, &QToolButton::clicked, this, [] { Router::instance().push(kRidersLocation); });
    connect(frame.more, &QToolButton::clicked, this, [this] { openActions(); });
    // The frame's retry button and the failed state's retry button both just reload.
    connect(frame.retry, &QPushButton::clicked, this, [this] { loadDetails(); });
    connect(frame.failed->retryButton(), &QAbstractButton::clicked, this, [this] { loadDetails(); });
    m_failed = frame.failed;
    PageWrites::markAction(frame.more, QStringLiteral("delete"));
    m_more = frame.more;
    // Must come after m_more is set: buildActions marks m_more for the rider's record.
    m_drawer->setContent(buildActions());

    m_watcher = new BreakpointWatcher(this, [this](WidthClass) { applyWidth(); });
    // Without a controller no signals are connected and refresh shows the not found page.
    if (m_controller) {
        connect(m_controller, &ManagerRidersController::riderDetailsChanged, this, [this] { refresh(); });
        connect(m_controller, &ManagerRidersController::isLoadingDetailsChanged, this, [this] { refresh(); });
    }
    // refresh runs last so the stack matches the controller's state at once, whether or not a
    // change signal follows the fetch.
    loadDetails();
    applyWidth();
    refresh();
}

std::optional<qint64> ManagerRiderDetailsScreen::parseId(const QString &text)
{
    // At most 18 digits always fits in qint64, so toLongLong cannot overflow. "42" gives 42 and
    // "007" gives 7; "", "-1", "4a" and non-ASCII digits give none. "0" passes here and is turned
    // away later by detailsId.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return text.toLongLong();
}

QString ManagerRiderDetailsScreen::valueText(const QJsonObject &details, const char *key)
{
    const QJsonValue v = details.value(QLatin1String(key));
    // Both an absent key and an explicit null read as "N/A"; every other value goes through
    // json::valueText.
    if (v.isUndefined() || v.isNull())
        return QStringLiteral("N/A");
    return json::valueText(v);
}

QString ManagerRiderDetailsScreen::datePart(const QString &text)
{
    // A text with no "T" is returned whole; a text starting with "T" gives empty text.
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    return t < 0 ? text : text.left(t);
}

void ManagerRiderDetailsScreen::loadDetails()
{
    if (!m_controller)
        return;
    // A valid id fetches; anything parseId rejects clears the details instead.
    if (const std::optional<qint64> id = parseId(m_idText))
        m_controller->fetchRiderDetails(*id);
    else
        m_controller->clearRiderDetails(); // never the rider shown before
}

QString ManagerRiderDetailsScreen::state() const
{
    // Reads the state back from the stack page; any index other than 0, 1 and Failed counts as
    // details.
    switch (m_stack->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("notFound");
    case DetailsFrame::Failed:
        return QStringLiteral("failed");
    default:
        return QStringLiteral("details");
    }
}

void ManagerRiderDetailsScreen::refresh()
{
    // Loading takes precedence over any held details; a missing controller shows page 1, the not
    // found page.
    if (!m_controller || m_controller->isLoadingDetails()) {
        m_stack->setCurrentIndex(m_controller ? 0 : 1);
        return;
    }
    const std::optional<QJsonObject> &details = m_controller->riderDetails();
    if (!details) {
        // A failed load is not a missing rider.
        const bool failed = m_controller->riderDetailsFailed();
        // The failure text is set in both cases; only the failed flag decides which page shows.
        m_failed->setText(m_controller->riderDetailsFailure());
        m_stack->setCurrentIndex(failed ? DetailsFrame::Failed : DetailsFrame::NotFound);
        return;
    }
    // The old details page is detached from the scroll area and deleted later, so each refresh
    // builds a fresh page and m_detailsPage always points at the shown one.
    QWidget *old = m_scroll->takeWidget();
    if (old)
        old->deleteLater();
    m_detailsPage = buildDetails(*details);
    m_scroll->setWidget(m_detailsPage);
    m_stack->setCurrentIndex(2);
    // The new page starts with default margins, so the width margins are applied again.
    applyWidth();
}

void ManagerRiderDetailsScreen::applyWidth()
{
    const WidthClass c = Responsive::classify(this);
    // Only Desktop and LargeDesktop count as wide; every narrower class centres the title and uses
    // 16 margins instead of 24.
    const bool wide = c == WidthClass::Desktop || c == WidthClass::LargeDesktop;
    m_title->setCentered(!wide);
    if (!wide)
        m_title->setAlignment(Qt::AlignCenter);
    else
        m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // No details page exists before the first successful load, so the constructor's call only sets
    // the title.
    if (m_detailsPage) {
        const int margin = wide ? 24 : 16;
        m_detailsPage->layout()->setContentsMargins(margin, margin, margin, margin);
    }
}

void ManagerRiderDetailsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The drawer is refitted on every resize of the page.
    m_drawer->fit();
}

QWidget *ManagerRiderDetailsScreen::buildDetails(const QJsonObject &details)
{
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("detailsContent"));
    auto *column = new QVBoxLayout(page);
    column->setSpacing(24);

    QVBoxLayout *basicColumn = nullptr;
    SurfaceCard *basic = detailsCard(QStringLiteral("basicInfoCard"), QStringLiteral("person-lines-fill"),
                                     QStringLiteral("Basic Information"), QStringLiteral("basicInfoTitle"), true, &basicColumn);
    // Each row pairs a shown label with its JSON key; the row's object name is "row" plus the
    // label without spaces, so "Joined Date" gives "rowJoinedDate".
    const struct {
        const char *label;
        const char *key;
    } rows[] = {{"First Name", "first_name"}, {"Last Name", "last_name"}, {"Email", "email"},   {"Phone", "phone"},
                {"Role", "role_name"},        {"Status", "status"},       {"Joined Date", "created_at"}};
    for (const auto &row : rows) {
        auto *line = new QWidget();
        line->setObjectName(QStringLiteral("row") + QString::fromLatin1(row.label).remove(QLatin1Char(' ')));
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        TextLabel *label = text(QString::fromLatin1(row.label), 14, QFont::Medium, true);
        // A fixed label width lines the values up in one column.
        label->setFixedWidth(120);
        h->addWidget(label);
        QString value = valueText(details, row.key);
        // Only the join date is cut to its date part, and only when present; "N/A" stays as it is.
        if (qstrcmp(row.key, "created_at") == 0 && value != QLatin1String("N/A"))
            value = datePart(value);
        TextLabel *v = text(value, 14, QFont::Normal);
        v->setObjectName(QStringLiteral("value"));
        v->setElideMode(Qt::ElideRight);
        h->addWidget(v, 1);
        basicColumn->addWidget(line);
    }
    column->addWidget(basic);

    // A list, or nothing (absent, null or of another type, counted as empty).
    const QJsonValue routesValue = details.value(QLatin1String("assigned_routes"));
    const QJsonArray routes = routesValue.isArray() ? routesValue.toArray() : QJsonArray();
    QVBoxLayout *routesColumn = nullptr;
    // The title carries the count, so three routes give "Assigned Routes (3)" and none gives "(0)"
    // above "No routes assigned".
    SurfaceCard *routesCard =
        detailsCard(QStringLiteral("routesCard"), QStringLiteral("signpost-2"),
                    QStringLiteral("Assigned Routes (") + QString::number(routes.size()) + QStringLiteral(")"),
                    QStringLiteral("routesTitle"), true, &routesColumn);
    if (routes.isEmpty()) {
        TextLabel *none = text(QStringLiteral("No routes assigned"), 14, QFont::Normal, true);
        none->setObjectName(QStringLiteral("noRoutes"));
        none->setCentered(true);
        routesColumn->addWidget(none);
    }
    for (const QJsonValue &entry : routes) {
        const QJsonObject route = entry.toObject(); // an entry that is not an object reads as empty
        auto *line = new QWidget();
        line->setObjectName(QStringLiteral("routeRow"));
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 4, 0, 4);
        h->addWidget(new IconView(QStringLiteral("signpost-split"), 16, kBlue));
        const QJsonValue name = route.value(QLatin1String("name"));
        // A missing or null name reads "Unnamed Route"; any other value goes through
        // json::valueText.
        TextLabel *nameLabel = text(name.isUndefined() || name.isNull() ? QStringLiteral("Unnamed Route") : json::valueText(name),
                                    14, QFont::Medium);
        nameLabel->setObjectName(QStringLiteral("routeName"));
        nameLabel->setElideMode(Qt::ElideRight);
        h->addWidget(nameLabel, 1);
        const QJsonValue status = route.value(QLatin1String("status"));
        // Green only for the exact string "active"; "ACTIVE", a non-string or a missing status all
        // get the red chip.
        const bool green = status.isString() && status.toString() == QLatin1String("active");
        // The chip shows the status upper-cased, or "N/A" when absent or null.
        auto *chip = new QLabel(status.isUndefined() || status.isNull() ? QStringLiteral("N/A")
                                                                        : json::valueText(status).toUpper());
        chip->setObjectName(green ? QStringLiteral("routeChipGreen") : QStringLiteral("routeChipRed"));
        chip->setStyleSheet(green ? QStringLiteral("QLabel { color: #388E3C; background: #E8F5E9; border-radius: 10px;"
                                                   " padding: 2px 8px; font-size: 11px; font-weight: 600; }")
                                  : QStringLiteral("QLabel { color: #D32F2F; background: #FFEBEE; border-radius: 10px;"
                                                   " padding: 2px 8px; font-size: 11px; font-weight: 600; }"));
        h->addWidget(chip);
        routesColumn->addWidget(line);
    }
    column->addWidget(routesCard);
    column->addStretch(1);
    return page;
}

QWidget *ManagerRiderDetailsScreen::buildActions()
{
    const ActionsPanel actions = actionsPanel(
        QStringLiteral("riderActions"), QStringLiteral("three-dots-vertical"), QStringLiteral("Rider Actions"),
        {QStringLiteral("editRiderAction"), QStringLiteral("Edit Rider"), QStringLiteral("Update rider information")},
        {QStringLiteral("deleteRiderAction"), QStringLiteral("Delete Rider"), QStringLiteral("Remove this rider permanently")});
    // Close only hides the drawer; edit and delete close it themselves before acting.
    connect(actions.close, &QToolButton::clicked, this, [this] { m_drawer->close(); });
    connect(actions.edit, &QPushButton::clicked, this, [this] { editRider(); });
    connect(actions.remove, &QPushButton::clicked, this, [this] { deleteRider(); });
    PageWrites::markAction(actions.edit, QStringLiteral("edit"));
    PageWrites::markAction(actions.remove, QStringLiteral("delete"));
    // The rider's writes from any page (the staff list too) show here.
    if (const std::optional<qint64> id = parseId(m_idText)) {
        // Only a parsed id marks records and follows the rider; a page built with an invalid id
        // marks neither.
        PageWrites::markRecord(m_more, writekind::kEmployee, *id);
        PageWrites::markRecord(actions.edit, writekind::kEmployee, *id, writekind::kEdit);
        PageWrites::markRecord(actions.remove, writekind::kEmployee, *id, writekind::kDelete);
        // followRecord is given the riders location and loadDetails as its callback.
        PageWrites::followRecord(this, writekind::kEmployee, *id, kRidersLocation, [this] { loadDetails(); });
    }
    // Kept for editRider's held-record check and as the button passed to the delete confirmation.
    m_deleteAction = actions.remove;
    return actions.panel;
}

void ManagerRiderDetailsScreen::openActions()
{
    // Fitted before opening so the drawer matches the page's current size.
    m_drawer->fit();
    m_drawer->open();
}

std::optional<qint64> ManagerRiderDetailsScreen::detailsId() const
{
    // Dereferences both the controller and its details, so callers check both first; a zero or
    // negative id is rejected like a non-integer and shows the error dialog.
    const std::optional<qint64> id = json::strictInteger(m_controller->riderDetails()->value(QLatin1String("id")));
    if (id && *id >= 1)
        return id;
    DialogUtils::openErrorDialog(MessageText(QStringLiteral("This record has no id.")), TitleText(QStringLiteral("Error")));
    return std::nullopt;
}

void ManagerRiderDetailsScreen::editRider()
{
    // The drawer closes first in every case, even when the edit goes no further.
    m_drawer->close();
    // Edit is refused while the page's write is claimed, while the delete button's record is held,
    // or without loaded details.
    if (m_writes->isClaimed() || PageWrites::isRecordHeld(m_deleteAction) || !m_controller || !m_controller->riderDetails())
        return;
    if (!detailsId())
        return;
    std::optional<StaffModel> rider;
    try {
        // A details object that StaffModel::fromJson cannot read shows its error text and stops
        // the edit.
        rider = StaffModel::fromJson(*m_controller->riderDetails());
    } catch (...) {
        DialogUtils::openErrorDialog(MessageText(AppError::textOf(std::current_exception())), TitleText(QStringLiteral("Error")));
        return;
    }
    DialogRoute *route = AddRiderDialog::open(*rider);
    // No dialog route means nothing to tie or wait for.
    if (!route)
        return;
    // Ties the dialog route to the page's writes.
    m_writes->tie(route);
    // Whatever the outcome: the details and the list again.
    QPointer<ManagerRiderDetailsScreen> self(this);
    connect(route, &DialogRoute::finished, this, [self] {
        if (!self)
            return;
        self->loadDetails();
        if (self->m_controller)
            self->m_controller->fetchRiders(true);
    });
}

QCoro::Task<> ManagerRiderDetailsScreen::deleteRider()
{
    m_drawer->close();
    // Each early exit returns an already finished task through doneTask.
    if (m_writes->isClaimed() || !m_controller || !m_controller->riderDetails())
        return doneTask();
    const std::optional<qint64> id = detailsId();
    if (!id)
        return doneTask();
    // The details are copied first; the name is built from this copy.
    const QJsonObject details = *m_controller->riderDetails();
    const auto part = [&details](const char *key) {
        const QJsonValue v = details.value(QLatin1String(key));
        return v.isUndefined() || v.isNull() ? QString() : json::valueText(v);
    };
    // A missing part reads as empty, so a rider with only a first name gives that name followed by
    // a space.
    const QString name = part("first_name") + QLatin1Char(' ') + part("last_name");
    // Success: the dialog, then the riders list, unless the user has left this page meanwhile.
    return DeleteConfirmationDialog::confirmAndDelete(
        m_deleteAction, QStringLiteral("Are you sure you want to delete ") + name + QStringLiteral("?"),
        [controller = m_controller, id = *id] { return ManagerRidersController::removeRider(controller, id); },
        QStringLiteral("Rider deleted successfully."), QStringLiteral("Failed to delete rider: "), kRidersLocation);
}

} // namespace zembora
