/*
 * Builds the manager's farmer register, choosing a wide table or narrow cards through WidthSwitch.
 * Both layouts read one controller's farmers list model and count line, and their refresh buttons
 * call fetchFarmers(true). A table row's eye button pushes that farmer's location onto the Router.
 * A narrow card's buttons open AddFarmerDialog with the farmer, or the shared delete confirmation.
 * Adding opens AddFarmerDialog with no farmer. Add, edit and delete buttons are tagged through
 * PageWrites with the farmer write kind, and edit and delete also with the record id and action.
 */
#include "screens/manager/farmers/manager_farmers_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_farmer_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/router.h"
#include "screens/manager/farmers/add_farmer_dialog.h"
#include "screens/manager/staff/staff_rows.h"
#include "theme/app_theme.h"
#include "utils/app_error.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/info_row.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/record_card.h"
#include "widgets/lists/status_chip.h"
#include "widgets/lists/table_panel.h"
#include "widgets/page_writes.h"
#include "widgets/width_switch.h"

namespace zembora {

namespace {

const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kViolet(0x7C, 0x3A, 0xED);

// The order fixes the column indices 0 to 6 that fillRow writes to; the freeText option names
// three of these headers, so renaming one means changing both.
QStringList columnHeaders()
{
    return {QStringLiteral("Farmer No."), QStringLiteral("Full Name"), QStringLiteral("Phone"), QStringLiteral("Route"),
            QStringLiteral("Center"),     QStringLiteral("Status"),    QStringLiteral("Actions")};
}

// A text button with an icon of a card's footer.
QToolButton *footerButton(const QString &text, const QString &icon, const QColor &color, const QString &name)
{
    auto *button = new QToolButton();
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(AppIcon::icon(icon, color));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCursor(Qt::PointingHandCursor);
    // The hover fill reuses the button colour's RGB at alpha 20 of 255; for kBlue the rule reads
    // rgba(37, 99, 235, 20).
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; color: %1; font-weight: 600; padding: 4px 8px; }"
                                         "QToolButton:hover { background: rgba(%2, %3, %4, 20); border-radius: 6px; }")
                              .arg(color.name())
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));
    return button;
}

} // namespace

QString ManagerFarmersScreen::countLine(const ManagerFarmerController *c)
{
    // Without a controller both layouts get an empty count line rather than a loading or count
    // text.
    if (!c)
        return {};
    // staffrows::countLine gets the loading flag, the server's total and whether the loaded page
    // is empty, so it can tell a first load from a reload over shown rows.
    return staffrows::countLine(c->isLoading(), c->totalItems(), c->farmers().isEmpty(), QStringLiteral("Loading farmers..."),
                                QStringLiteral(" farmer"));
}

QString ManagerFarmersScreen::statusText(const FarmerModel &farmer)
{
    // A farmer without a status shows as "ACTIVE"; any other value is only upper-cased, so
    // "inactive" becomes "INACTIVE".
    return farmer.status.value_or(QStringLiteral("active")).toUpper();
}

void ManagerFarmersScreen::confirmDelete(QAbstractButton *starter, const FarmerModel &farmer,
                                         QPointer<ManagerFarmerController> controller)
{
    // Only the id goes into the delete lambda, so it does not keep a copy of the whole model; the
    // controller stays a QPointer and is handed to the static removeFarmer as is.
    const qint64 id = farmer.id;
    DeleteConfirmationDialog::confirmAndDelete(starter, QStringLiteral("Are you sure you want to delete farmer ") + farmer.firstName
                                                   + QLatin1Char(' ') + farmer.lastName + QStringLiteral("?"),
                                               [controller, id] { return ManagerFarmerController::removeFarmer(controller, id); },
                                               QStringLiteral("Farmer deleted successfully."),
                                               QStringLiteral("Failed to delete farmer: "));
}

ManagerFarmersScreen::ManagerFarmersScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerFarmersScreen"));
    PageWrites::of(this);
    // Each construction of the screen restarts the list, so every visit to the page starts again
    // from page 1.
    if (ManagerFarmerController *c = farmerController())
        c->restartFarmers();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The factory builds a new layout on each call, and each layout makes its own list, panel and
    // buttons against the same controller.
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new ManagerFarmersMobile();
        return new ManagerFarmersDesktop();
    }));
}

// --- Wide ---

ManagerFarmersDesktop::ManagerFarmersDesktop(QWidget *parent) : QWidget(parent), m_controller(farmerController())
{
    setObjectName(QStringLiteral("ManagerFarmersDesktop"));
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 40, QStringLiteral("Refresh"));
    auto *add = new AppButton(QStringLiteral("Add Farmer"), AppButton::Variant::Filled);
    add->setObjectName(QStringLiteral("addButton"));
    add->setIconName(QStringLiteral("person-plus"));
    QVBoxLayout *column = listparts::widePage(
        this, listparts::pageHeader(QStringLiteral("Farmers Management"),
                                    QStringLiteral("Manage dairy farmers, routes, and collection centers"), {refresh, add}));
    // The lambdas below capture this guarded pointer, not the widget, so the refresh handler can
    // see whether the controller is gone.
    QPointer<ManagerFarmerController> c = m_controller;
    TablePanel::Options options;
    options.headers = columnHeaders();
    options.freeText = {QStringLiteral("Full Name"), QStringLiteral("Route"), QStringLiteral("Center")};
    options.countLine = [c] { return ManagerFarmersScreen::countLine(c); };
    options.emptyIcon = QStringLiteral("people");
    options.emptyText = QStringLiteral("No Farmers Found");
    // TablePanel calls this for each row index; the row's farmer is read from the controller's
    // list model at that index. Missing phone, route or center show as "-".
    options.fillRow = [c](QTableWidget *table, int row) {
        const FarmerModel f = c->farmersList()->at(row);
        TablePanel::setTextCell(table, row, 0, f.farmerNumber, true);
        TablePanel::setTextCell(table, row, 1, f.fullName());
        TablePanel::setTextCell(table, row, 2, f.phone.value_or(QStringLiteral("-")));
        TablePanel::setTextCell(table, row, 3, f.routeName.value_or(QStringLiteral("-")));
        TablePanel::setTextCell(table, row, 4, f.collectionCenterName.value_or(QStringLiteral("-")));
        // The chip sits in a layout with a trailing stretch so it keeps its own width and stays
        // left in the cell instead of filling it.
        auto *cell = new QWidget();
        auto *h = new QHBoxLayout(cell);
        h->setContentsMargins(8, 0, 8, 0);
        h->addWidget(new PeopleStatusChip(ManagerFarmersScreen::statusText(f), PeopleStatusChip::Size::Wide));
        h->addStretch(1);
        table->setCellWidget(row, 5, cell);
        QToolButton *view = listparts::iconButton(QStringLiteral("eye"), kBlue, QStringLiteral("viewDetailsButton"),
                                                  QStringLiteral("View Details"));
        // Only the id is captured, and the connection uses the button as its context, so it ends
        // when the table replaces that cell widget.
        const qint64 id = f.id;
        QObject::connect(view, &QToolButton::clicked, view,
                         [id] { Router::instance().push(ManagerFarmerController::farmerLocation(id)); });
        table->setCellWidget(row, 6, listparts::actionCell({view}));
    };
    // With no controller the panel is built over a null model.
    m_panel = new TablePanel(c ? c->farmersList() : nullptr, std::move(options));
    m_panel->setObjectName(QStringLiteral("farmersPanel"));
    column->addWidget(m_panel);
    column->addStretch(1);
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchFarmers(true);
    });
    // Opening with std::nullopt is the add form; the card's edit button passes a farmer instead.
    connect(add, &QPushButton::clicked, this, [] { AddFarmerDialog::open(std::nullopt); });
    PageWrites::markCreate(add, writekind::kFarmer);
}

// --- Narrow ---

ManagerFarmersMobile::ManagerFarmersMobile(QWidget *parent) : QWidget(parent), m_controller(farmerController())
{
    setObjectName(QStringLiteral("ManagerFarmersMobile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The narrow refresh button is 36 wide with no caption, against 40 and "Refresh" on the wide
    // page.
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 36, QString());
    outer->addWidget(listparts::narrowHeader(QStringLiteral("Farmers"), refresh));
    QPointer<ManagerFarmerController> c = m_controller;
    CardList::Options options;
    options.countLine = [c] { return ManagerFarmersScreen::countLine(c); };
    // CardList asks for cards by index; each is built from the farmer at that index of the same
    // list model the count line reads.
    options.buildCard = [this, c](int index) { return buildCard(c->farmersList()->at(index)); };
    options.loaderName = QStringLiteral("farmer-list-loader");
    options.emptyIcon = QStringLiteral("people");
    options.emptyText = QStringLiteral("No Farmers Found");
    m_list = new CardList(c ? c->farmersList() : nullptr, std::move(options), this);
    outer->addWidget(m_list, 1);
    // The add button is a child of this widget but in no layout, so resizeEvent alone places it.
    m_fab = listparts::floatingAddButton(QStringLiteral("addButton"), QStringLiteral("Add Farmer"), this);
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchFarmers(true);
    });
    connect(m_fab, &QToolButton::clicked, this, [] { AddFarmerDialog::open(std::nullopt); });
    PageWrites::markCreate(m_fab, writekind::kFarmer);
}

void ManagerFarmersMobile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // It is kept 16 pixels from the right and bottom edges; a 56 by 56 button on a 400 by 800 page
    // lands at (328, 728). raise keeps it above the card list, which was added earlier.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

QWidget *ManagerFarmersMobile::buildCard(const FarmerModel &farmer)
{
    QToolButton *edit = footerButton(QStringLiteral("Edit"), QStringLiteral("pencil-square"), kBlue, QStringLiteral("editButton"));
    QToolButton *remove = footerButton(QStringLiteral("Delete"), QStringLiteral("trash3"), kRed, QStringLiteral("deleteButton"));
    QPointer<ManagerFarmerController> c = m_controller;
    // The farmer is copied into the lambdas, so edit and delete act on the data as it was when the
    // card was built.
    connect(edit, &QToolButton::clicked, edit, [farmer] { AddFarmerDialog::open(farmer); });
    // The delete button passes itself as the starter of the confirmation.
    connect(remove, &QToolButton::clicked, remove, [remove, farmer, c] { ManagerFarmersScreen::confirmDelete(remove, farmer, c); });
    PageWrites::markAction(edit);
    // Only the delete action is keyed by the farmer id; both buttons are then tagged with the
    // farmer write kind, the id and their action kind.
    PageWrites::markAction(remove, QString::number(farmer.id));
    PageWrites::markRecord(edit, writekind::kFarmer, farmer.id, writekind::kEdit);
    PageWrites::markRecord(remove, writekind::kFarmer, farmer.id, writekind::kDelete);
    auto *actions = new QWidget();
    actions->setObjectName(QStringLiteral("cardActions"));
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(edit);
    row->addWidget(remove);
    auto *divider = new QFrame();
    divider->setFrameShape(QFrame::HLine);
    // The divider colour is fixed into the style sheet from the theme current at build time.
    divider->setStyleSheet(QStringLiteral("color:%1;").arg(AppTheme::current().divider.name()));
    QWidget *card = recordCard(
        {kViolet, kBlue, QStringLiteral("person"), farmer.fullName(), QStringLiteral("No: ") + farmer.farmerNumber,
         {new PeopleStatusChip(ManagerFarmersScreen::statusText(farmer), PeopleStatusChip::Size::Narrow)},
         {infoRow(QStringLiteral("telephone"), QStringLiteral("Phone"), farmer.phone.value_or(QString()), nullptr),
          infoRow(QStringLiteral("signpost-split"), QStringLiteral("Route"), farmer.routeName.value_or(QString()), nullptr),
          infoRow(QStringLiteral("building"), QStringLiteral("Center"), farmer.collectionCenterName.value_or(QString()), nullptr),
          divider, actions}});
    card->setObjectName(QStringLiteral("farmerCard"));
    return card;
}

} // namespace zembora
