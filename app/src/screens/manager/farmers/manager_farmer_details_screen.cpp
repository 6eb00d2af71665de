/*
 * Shows one farmer's details page: a stacked frame that switches between loading, not found,
 * failed and the details, plus a side drawer with edit and delete actions. The page asks the
 * farmer controller for the farmer whose id is parsed from the id text. Each change to the
 * controller's details or loading flag runs refresh, which rebuilds the scrollable details page
 * from the returned JSON. applyWidth runs on each breakpoint change and after each rebuild, and
 * sets the title alignment, the page margins and whether the two info cards sit side by side. Edit
 * and delete are refused while the page's PageWrites claim is taken; edit is also refused while
 * the delete action's record is held.
 */
#include "screens/manager/farmers/manager_farmer_details_screen.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

#include "controllers/manager/manager_farmer_controller.h"
#include "controllers/writes_in_flight.h"
#include "models/manager/farmer_model.h"
#include "platform/dialog_host.h"
#include "platform/done_task.h"
#include "platform/router.h"
#include "platform/spinner.h"
#include "responsive/responsive.h"
#include "screens/manager/farmers/add_farmer_dialog.h"
#include "screens/manager/farmers/farmer_collection_chart.h"
#include "screens/manager/logistics/manager_rider_details_screen.h"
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

const QString kFarmersLocation = QStringLiteral("/manager/farmers");

// Builds a label in the given size and weight. Muted labels take the theme's secondary text
// colour.
TextLabel *text(const QString &value, int size, QFont::Weight weight, bool muted = false)
{
    auto *label = new TextLabel(value);
    label->setTextStyle(size, weight);
    if (muted)
        label->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    return label;
}

} // namespace

ManagerFarmerDetailsScreen::ManagerFarmerDetailsScreen(QString idText, QWidget *parent)
    : QWidget(parent), m_idText(std::move(idText)), m_controller(farmerController())
{
    setObjectName(QStringLiteral("ManagerFarmerDetailsScreen"));
    m_writes = PageWrites::of(this);
    const DetailsFrame frame = buildDetailsFrame(this, {QStringLiteral("Farmer Details"), QStringLiteral("farmerNotFound"),
                                                        QStringLiteral("person-x"), QStringLiteral("Farmer not found")});
    m_title = frame.title;
    m_stack = frame.stack;
    m_scroll = frame.scroll;
    m_drawer = frame.drawer;
    // Back always goes to the farmers list, whatever page led here.
    connect(frame.back, &QToolButton::clicked, this, [] { Router::instance().push(kFarmersLocation); });
    connect(frame.more, &QToolButton::clicked, this, [this] { openActions(); });
    connect(frame.retry, &QPushButton::clicked, this, [this] { loadDetails(); });
    connect(frame.failed->retryButton(), &QAbstractButton::clicked, this, [this] { loadDetails(); });
    m_failed = frame.failed;
    PageWrites::markAction(frame.more, QStringLiteral("delete"));
    // m_more must be stored before buildActions runs on the next line, because buildActions marks
    // it with this farmer's record.
    m_more = frame.more;
    m_drawer->setContent(buildActions());

    // Each change of width class applies the wide or narrow arrangement again.
    new BreakpointWatcher(this, [this](WidthClass) { applyWidth(); });
    if (m_controller) {
        connect(m_controller, &ManagerFarmerController::farmerDetailsChanged, this, [this] { refresh(); });
        connect(m_controller, &ManagerFarmerController::isLoadingDetailsChanged, this, [this] { refresh(); });
    }
    // The fetch, or the clearing for an unreadable id, is started first. applyWidth and refresh
    // then show whatever state the controller is in at that point.
    loadDetails();
    applyWidth();
    refresh();
}

QString ManagerFarmerDetailsScreen::valueText(const QJsonObject &details, const char *key, const QString &fallback)
{
    // Only an absent key or a null value takes the fallback. Any other value, whatever its type,
    // is turned into text by json::valueText.
    const QJsonValue v = details.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    return json::valueText(v);
}

QString ManagerFarmerDetailsScreen::deleteName(const QJsonObject &details)
{
    const auto part = [&details](const char *key) {
        const QJsonValue v = details.value(QLatin1String(key));
        return v.isUndefined() || v.isNull() ? QString() : json::valueText(v);
    };
    // The middle name brings its own trailing space only when it is present. First "A", middle
    // empty and last "B" give "A B"; with middle "M" the result is "A M B".
    const QString middle = part("middle_name");
    return part("first_name") + QLatin1Char(' ') + (middle.isEmpty() ? QString() : middle + QLatin1Char(' '))
           + part("last_name");
}

void ManagerFarmerDetailsScreen::loadDetails()
{
    if (!m_controller)
        return;
    // An id text that parseId rejects never reaches the controller.
    if (const std::optional<qint64> id = ManagerRiderDetailsScreen::parseId(m_idText))
        m_controller->fetchFarmerDetails(*id);
    else
        m_controller->clearFarmerDetails(); // never the farmer shown before
}

QString ManagerFarmerDetailsScreen::state() const
{
    // The indices follow the stack that buildDetailsFrame builds: 0 is loading, 1 is not found,
    // DetailsFrame::Failed is a failed load, and anything else is the details page, which refresh
    // sets as index 2.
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

void ManagerFarmerDetailsScreen::refresh()
{
    // With no controller the page shows not found rather than a spinner, since no load can be
    // started.
    if (!m_controller || m_controller->isLoadingDetails()) {
        m_stack->setCurrentIndex(m_controller ? 0 : 1);
        return;
    }
    const std::optional<QJsonObject> &details = m_controller->farmerDetails();
    if (!details) {
        // A failed load is not a missing farmer.
        const bool failed = m_controller->farmerDetailsFailed();
        m_failed->setText(m_controller->farmerDetailsFailure());
        m_stack->setCurrentIndex(failed ? DetailsFrame::Failed : DetailsFrame::NotFound);
        return;
    }
    // Each refresh replaces the whole details page. The old page is taken out of the scroll area
    // and deleted later, and buildDetails points m_cards and m_detailsPage at the new one.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    m_detailsPage = buildDetails(*details);
    m_scroll->setWidget(m_detailsPage);
    m_stack->setCurrentIndex(2);
    // The new page starts with default margins and a left-to-right card row, so the current width
    // has to be applied again.
    applyWidth();
}

void ManagerFarmerDetailsScreen::applyWidth()
{
    // Wide pages get 24-pixel margins and cards in a row; narrow pages get 16-pixel margins and
    // cards in a column. The null checks let this run before any details page exists.
    const bool wide = Responsive::isWide(this);
    m_title->setCentered(!wide);
    m_title->setAlignment(wide ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    m_sideBySide = wide;
    if (m_detailsPage) {
        const int margin = wide ? 24 : 16;
        m_detailsPage->layout()->setContentsMargins(margin, margin, margin, margin);
    }
    if (m_cards)
        static_cast<QBoxLayout *>(m_cards->layout())->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void ManagerFarmerDetailsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The drawer is fitted again to the screen's new size on every resize.
    m_drawer->fit();
}

QWidget *ManagerFarmerDetailsScreen::buildDetails(const QJsonObject &details)
{
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("detailsContent"));
    auto *column = new QVBoxLayout(page);
    column->setSpacing(24);

    m_cards = new QWidget();
    m_cards->setObjectName(QStringLiteral("infoCards"));
    // The direction set here is only the starting one. applyWidth switches it to top-to-bottom on
    // narrow widths.
    auto *cards = new QBoxLayout(QBoxLayout::LeftToRight, m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(24);

    struct Row {
        const char *label;
        const char *key;
        const char *fallback;
    };
    // Builds one titled card with a label and value line for each row, in the order given. Keys
    // that are missing or null show the row's fallback.
    const auto card = [&details](const QString &name, const QString &icon, const QString &title, const QString &titleName,
                                 std::initializer_list<Row> rows) {
        QVBoxLayout *lines = nullptr;
        SurfaceCard *frame = detailsCard(name, icon, title, titleName, false, &lines);
        for (const Row &row : rows) {
            QString value = valueText(details, row.key, QString::fromLatin1(row.fallback));
            // Only a string "created_at" is cut down to its date part by datePart. A value of any
            // other type is shown in its plain text form.
            if (qstrcmp(row.key, "created_at") == 0 && details.value(QLatin1String(row.key)).isString())
                value = ManagerRiderDetailsScreen::datePart(value);
            lines->addWidget(detailsRow(QString::fromLatin1(row.label), value));
        }
        lines->addStretch(1);
        return frame;
    };
    cards->addWidget(card(QStringLiteral("basicInfoCard"), QStringLiteral("person-lines-fill"), QStringLiteral("Basic Information"),
                          QStringLiteral("basicInfoTitle"),
                          {{"Farmer Number", "farmer_number", "N/A"},
                           {"First Name", "first_name", "N/A"},
                           {"Middle Name", "middle_name", "N/A"},
                           {"Last Name", "last_name", "N/A"},
                           {"Phone", "phone", "N/A"},
                           {"National ID", "national_id", "N/A"},
                           {"Status", "status", "N/A"},
                           {"Joined Date", "created_at", "N/A"}}),
                     1, Qt::AlignTop);
    // An unassigned rider shows "Unassigned" where the other rows show "N/A".
    cards->addWidget(card(QStringLiteral("locationCard"), QStringLiteral("geo-alt"), QStringLiteral("Location & Logistics"),
                          QStringLiteral("locationTitle"),
                          {{"Assigned Route", "route_name", "N/A"},
                           {"Collection Center", "collection_center_name", "N/A"},
                           {"Assigned Rider", "assigned_rider_name", "Unassigned"},
                           {"Location", "location", "N/A"}}),
                     1, Qt::AlignTop);
    column->addWidget(m_cards);

    QVBoxLayout *chartColumn = nullptr;
    SurfaceCard *chartCard = detailsCard(QStringLiteral("chartCard"), QStringLiteral("graph-up"),
                                         QStringLiteral("1-Year Collection History"), QStringLiteral("chartTitle"), false,
                                         &chartColumn);
    // A history that is missing or not a list gives no points, and the card then shows a note in
    // place of the chart.
    const QList<DataPoint> points = farmerchart::points(details.value(QLatin1String("collections_history")));
    if (points.isEmpty()) {
        TextLabel *none = text(QStringLiteral("No collection data available"), 14, QFont::Normal, true);
        none->setObjectName(QStringLiteral("noCollections"));
        none->setCentered(true);
        chartColumn->addWidget(none);
    } else {
        chartColumn->addWidget(farmerchart::build(points));
    }
    column->addWidget(chartCard);
    column->addStretch(1);
    return page;
}

QWidget *ManagerFarmerDetailsScreen::buildActions()
{
    const ActionsPanel actions = actionsPanel(
        QStringLiteral("farmerActions"), QStringLiteral("person-gear"), QStringLiteral("Farmer Actions"),
        {QStringLiteral("editFarmerAction"), QStringLiteral("Edit Farmer"), QStringLiteral("Update farmer information")},
        {QStringLiteral("deleteFarmerAction"), QStringLiteral("Delete Farmer"), QStringLiteral("Remove this farmer permanently")});
    // The drawer's close button only closes it; edit and delete each close the drawer themselves
    // before doing anything else.
    connect(actions.close, &QToolButton::clicked, this, [this] { m_drawer->close(); });
    connect(actions.edit, &QPushButton::clicked, this, [this] { editFarmer(); });
    connect(actions.remove, &QPushButton::clicked, this, [this] { deleteFarmer(); });
    PageWrites::markAction(actions.edit, QStringLiteral("edit"));
    PageWrites::markAction(actions.remove, QStringLiteral("delete"));
    // The farmer's writes from any page: a delete or an edit of this farmer that runs shows here too.
    if (const std::optional<qint64> id = ManagerRiderDetailsScreen::parseId(m_idText)) {
        // The record marks and the follow are set only when the id text parses. With an unreadable
        // id the buttons carry no record and no reload is registered.
        PageWrites::markRecord(m_more, writekind::kFarmer, *id);
        PageWrites::markRecord(actions.edit, writekind::kFarmer, *id, writekind::kEdit);
        PageWrites::markRecord(actions.remove, writekind::kFarmer, *id, writekind::kDelete);
        PageWrites::followRecord(this, writekind::kFarmer, *id, kFarmersLocation, [this] { loadDetails(); });
    }
    m_deleteAction = actions.remove;
    return actions.panel;
}

void ManagerFarmerDetailsScreen::openActions()
{
    // Fits the drawer to the screen before opening it, as resizeEvent does on each resize.
    m_drawer->fit();
    m_drawer->open();
}

std::optional<qint64> ManagerFarmerDetailsScreen::detailsId() const
{
    // The controller must hold details, and both callers check this first. Only a strict integer
    // id of at least 1 counts. For anything else, such as 0 or a missing id, the user sees an
    // error and the caller stops.
    const std::optional<qint64> id = json::strictInteger(m_controller->farmerDetails()->value(QLatin1String("id")));
    if (id && *id >= 1)
        return id;
    DialogUtils::openErrorDialog(MessageText(QStringLiteral("This record has no id.")), TitleText(QStringLiteral("Error")));
    return std::nullopt;
}

void ManagerFarmerDetailsScreen::editFarmer()
{
    // The drawer closes first, so it is not left open whether or not the edit goes ahead.
    m_drawer->close();
    // The edit is refused while one of this page's writes is claimed, while this farmer's delete
    // is held, and when there is no loaded farmer or no valid id. In the last case detailsId shows
    // its own error.
    if (m_writes->isClaimed() || PageWrites::isRecordHeld(m_deleteAction) || !m_controller || !m_controller->farmerDetails()
        || !detailsId())
        return;
    std::optional<FarmerModel> farmer;
    try {
        // fromJson can throw on details it cannot read. The error's text is shown and no dialog
        // opens.
        farmer = FarmerModel::fromJson(*m_controller->farmerDetails());
    } catch (...) {
        DialogUtils::openErrorDialog(MessageText(AppError::textOf(std::current_exception())), TitleText(QStringLiteral("Error")));
        return;
    }
    // A null route means no dialog was opened, so nothing is tied to the page and no reload is set
    // up.
    DialogRoute *route = AddFarmerDialog::open(*farmer);
    if (!route)
        return;
    m_writes->tie(route);
    // Whatever the outcome: the details and the list again.
    QPointer<ManagerFarmerDetailsScreen> self(this);
    // The screen may be gone by the time the dialog finishes, so the guarded pointer is checked
    // before any reload.
    connect(route, &DialogRoute::finished, this, [self] {
        if (!self)
            return;
        self->loadDetails();
        if (self->m_controller)
            self->m_controller->fetchFarmers(true);
    });
}

QCoro::Task<> ManagerFarmerDetailsScreen::deleteFarmer()
{
    m_drawer->close();
    // Each early exit returns a task that has already finished, so a caller can await the result
    // in every case.
    if (m_writes->isClaimed() || !m_controller || !m_controller->farmerDetails())
        return doneTask();
    const std::optional<qint64> id = detailsId();
    if (!id)
        return doneTask();
    // The name is read now, before the confirmation is shown, so the question names the farmer
    // that was on screen when delete was chosen. The controller pointer and id are captured by
    // value for the delete call.
    const QString name = deleteName(*m_controller->farmerDetails());
    // Success: the dialog, then the farmers list, unless the user has left this page meanwhile.
    return DeleteConfirmationDialog::confirmAndDelete(
        m_deleteAction, QStringLiteral("Are you sure you want to delete farmer ") + name + QStringLiteral("?"),
        [controller = m_controller, id = *id] { return ManagerFarmerController::removeFarmer(controller, id); },
        QStringLiteral("Farmer deleted successfully."), QStringLiteral("Failed to delete farmer: "), kFarmersLocation);
}

} // namespace zembora
