/*
 * Holds the shared logic of an inventory details page, with the subclass supplying the record: its
 * loading state, fetch, clear, cards, edit dialog and removal. The constructor takes the app bar,
 * stack, scroll area and drawer from buildDetailsFrame, wires the back, more, retry and action
 * buttons, and ties them to this record's writes through PageWrites. The subclass calls start
 * once, and calls refresh whenever its details change. refresh picks stack page 0 (loading), 1
 * (not found) or 2 (details); applyWidth rebuilds the cards only when the width class differs from
 * the one they were last built for.
 */
#include "screens/manager/inventory/inventory_details_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/dialog_host.h"
#include "platform/done_task.h"
#include "platform/router.h"
#include "platform/spinner.h"
#include "responsive/responsive.h"
#include "screens/manager/inventory/inventory_page.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/lists/details_card.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/page_writes.h"
#include "widgets/side_drawer.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

QString capitalised(const QString &noun)
{
    // Uppercases only the first letter: "product" gives "Product", and an empty noun stays empty.
    return noun.left(1).toUpper() + noun.mid(1);
}

} // namespace

InventoryDetailsPage::InventoryDetailsPage(QString idText, Texts texts, QWidget *parent)
    : QWidget(parent), m_controller(inventoryController()), m_idText(std::move(idText)), m_texts(std::move(texts))
{
    setObjectName(m_texts.name);
    m_writes = PageWrites::of(this);
    const DetailsFrame frame = buildDetailsFrame(this, {m_texts.title, QStringLiteral("notFound"), m_texts.notFoundIcon,
                                                        m_texts.notFound});
    m_title = frame.title;
    m_stack = frame.stack;
    m_scroll = frame.scroll;
    m_drawer = frame.drawer;
    // The list location is copied into the lambda, so the back button does not read the page's
    // texts later.
    connect(frame.back, &QToolButton::clicked, this, [location = m_texts.listLocation] { Router::instance().push(location); });
    connect(frame.more, &QToolButton::clicked, this, [this] { openActions(); });
    connect(frame.retry, &QPushButton::clicked, this, [this] { loadDetails(); });
    const QString noun = capitalised(m_texts.noun);
    const ActionsPanel actions = actionsPanel(QStringLiteral("inventoryActions"), QStringLiteral("three-dots-vertical"),
                                              QStringLiteral("Actions"),
                                              {QStringLiteral("editAction"), QStringLiteral("Edit ") + noun, m_texts.editSubtitle},
                                              {QStringLiteral("deleteAction"), QStringLiteral("Delete ") + noun, m_texts.deleteSubtitle});
    connect(actions.close, &QToolButton::clicked, this, [this] { m_drawer->close(); });
    connect(actions.edit, &QPushButton::clicked, this, [this] { editRecord(); });
    connect(actions.remove, &QPushButton::clicked, this, [this] { deleteRecord(); });
    PageWrites::markAction(frame.more, QStringLiteral("delete"));
    PageWrites::markAction(actions.edit, QStringLiteral("edit"));
    PageWrites::markAction(actions.remove, QStringLiteral("delete"));
    m_deleteAction = actions.remove;
    // The record's writes from any page show here too.
    if (const std::optional<qint64> id = inventory::parseId(m_idText)) {
        PageWrites::markRecord(frame.more, m_texts.recordKind, *id);
        PageWrites::markRecord(actions.edit, m_texts.recordKind, *id, writekind::kEdit);
        PageWrites::markRecord(actions.remove, m_texts.recordKind, *id, writekind::kDelete);
        // When the followed record changes, the page fetches it again.
        PageWrites::followRecord(this, m_texts.recordKind, *id, m_texts.listLocation, [this] { loadDetails(); });
    }
    m_drawer->setContent(actions.panel);

    // Each width-class change re-centres the title and rebuilds the cards if needed.
    new BreakpointWatcher(this, [this](WidthClass) { applyWidth(); });
}

void InventoryDetailsPage::start()
{
    // Starts the fetch, shows the controller's current state, then applies the width class to the
    // title even if no cards are shown yet.
    loadDetails();
    refresh();
    applyWidth();
}

void InventoryDetailsPage::loadDetails()
{
    if (!m_controller)
        return;
    if (const std::optional<qint64> id = inventory::parseId(m_idText))
        fetch(*id);
    else
        clear(); // never the record shown before
}

QString InventoryDetailsPage::state() const
{
    // These indices follow the stack built by buildDetailsFrame; any index from 2 up counts as
    // "details".
    switch (m_stack->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("notFound");
    default:
        return QStringLiteral("details");
    }
}

bool InventoryDetailsPage::isWide() const
{
    const WidthClass c = Responsive::classify(this);
    return c == WidthClass::Desktop || c == WidthClass::LargeDesktop;
}

void InventoryDetailsPage::refresh()
{
    // -1 matches neither 0 nor 1, so the next applyWidth rebuilds the cards from the freshly read
    // record.
    m_shownWide = -1;
    if (!m_controller || isLoading()) {
        // Without a controller nothing will ever load, so the not-found page shows instead of a
        // spinner.
        m_stack->setCurrentIndex(m_controller ? 0 : 1);
        return;
    }
    if (!record()) {
        m_stack->setCurrentIndex(1);
        return;
    }
    m_stack->setCurrentIndex(2);
    applyWidth();
}

void InventoryDetailsPage::applyWidth()
{
    const bool wide = isWide();
    m_title->setCentered(!wide);
    m_title->setAlignment(wide ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    // The title follows every call, but the cards are rebuilt only on the details page and on a
    // changed width class. For example, built wide (1) and then narrowed to tablet (0 ≠ 1) gives a
    // rebuild, while a second desktop resize does not.
    if (m_stack->currentIndex() != 2 || m_shownWide == int(wide))
        return;
    const std::optional<QJsonObject> shown = record();
    if (!shown)
        return;
    m_shownWide = int(wide);
    // The previous body is deleted later, so it is not destroyed while it may still be in use.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    m_body = new QWidget();
    m_body->setObjectName(QStringLiteral("detailsContent"));
    auto *column = new QVBoxLayout(m_body);
    const int margin = wide ? 24 : 16;
    column->setContentsMargins(margin, margin, margin, margin);
    column->addWidget(buildCards(*shown, wide));
    column->addStretch(1);
    m_scroll->setWidget(m_body);
}

void InventoryDetailsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the drawer sized to the page as it resizes.
    m_drawer->fit();
}

void InventoryDetailsPage::openActions()
{
    m_drawer->fit();
    m_drawer->open();
}

void InventoryDetailsPage::editRecord()
{
    m_drawer->close();
    const std::optional<QJsonObject> shown = record();
    // Editing is refused while a write is claimed on this page, while the delete action is held,
    // or when the record is missing or has no integer id.
    if (m_writes->isClaimed() || PageWrites::isRecordHeld(m_deleteAction) || !shown || !inventory::idOf(*shown))
        return;
    DialogRoute *route = openEdit(*shown);
    if (!route)
        return;
    // Tying the route to the page's writes holds the page's actions while the form is open.
    m_writes->tie(route);
    // Whatever the outcome: the stored values again.
    connect(route, &DialogRoute::finished, this, [this] { loadDetails(); });
}

QCoro::Task<> InventoryDetailsPage::deleteRecord()
{
    m_drawer->close();
    const std::optional<QJsonObject> shown = record();
    const std::optional<qint64> id = shown ? inventory::idOf(*shown) : std::nullopt;
    if (m_writes->isClaimed() || !id)
        return doneTask();
    // The controller shows the result and completes once its success dialog has closed; then the list,
    // unless the user has left this page meanwhile.
    QPointer<InventoryDetailsPage> self(this);
    // The prompt reads, for example, "Are you sure you want to delete product Widget?", with an
    // empty name when the record has none; the runner gives a false result if the page is gone
    // before confirmation.
    return DeleteConfirmationDialog::confirmAndRun(
        m_deleteAction,
        QStringLiteral("Are you sure you want to delete ") + m_texts.noun + QLatin1Char(' ')
            + inventory::valueOr(*shown, "name", QString()) + QLatin1Char('?'),
        [self, id = *id] { return self ? self->remove(id) : doneTask(false); }, m_texts.listLocation);
}

} // namespace zembora
