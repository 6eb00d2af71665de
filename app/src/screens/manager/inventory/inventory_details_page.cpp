#include "screens/manager/inventory/inventory_details_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "platform/dialog_host.h"
#include "platform/router.h"
#include "platform/spinner.h"
#include "responsive/responsive.h"
#include "screens/manager/inventory/inventory_page.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/lists/details_card.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/side_drawer.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

QString capitalised(const QString &noun)
{
    return noun.left(1).toUpper() + noun.mid(1);
}

} // namespace

InventoryDetailsPage::InventoryDetailsPage(QString idText, Texts texts, QWidget *parent)
    : QWidget(parent), m_controller(inventoryController()), m_idText(std::move(idText)), m_texts(std::move(texts))
{
    setObjectName(m_texts.name);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *appBar = new QWidget();
    appBar->setObjectName(QStringLiteral("detailsAppBar"));
    auto *bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(8, 8, 12, 8);
    QToolButton *back = detailsBarButton(QStringLiteral("arrow-left"), QStringLiteral("backButton"), QString(), false);
    connect(back, &QToolButton::clicked, this, [location = m_texts.listLocation] { Router::instance().push(location); });
    bar->addWidget(back);
    m_title = new TextLabel(m_texts.title);
    m_title->setTextStyle(20, QFont::DemiBold);
    m_title->setObjectName(QStringLiteral("detailsTitle"));
    bar->addWidget(m_title, 1);
    QToolButton *more = detailsBarButton(QStringLiteral("three-dots-vertical"), QStringLiteral("moreActionsButton"),
                                            QStringLiteral("More Actions"), true);
    connect(more, &QToolButton::clicked, this, [this] { openActions(); });
    bar->addWidget(more);
    outer->addWidget(appBar);

    m_stack = new QStackedWidget();
    m_stack->setObjectName(QStringLiteral("detailsStack"));
    auto *loading = new QWidget();
    auto *loadingColumn = new QVBoxLayout(loading);
    auto *spinner = new Spinner(loading);
    spinner->setObjectName(QStringLiteral("detailsSpinner"));
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(loading);

    auto *notFound = new QWidget();
    notFound->setObjectName(QStringLiteral("notFound"));
    auto *nfColumn = new QVBoxLayout(notFound);
    nfColumn->addStretch(1);
    nfColumn->addWidget(new IconView(m_texts.notFoundIcon, 64, QColor(0x9E, 0x9E, 0x9E)), 0, Qt::AlignHCenter);
    auto *nfText = new TextLabel(m_texts.notFound);
    nfText->setTextStyle(18, QFont::Medium)->setCentered(true)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    nfText->setObjectName(QStringLiteral("notFoundText"));
    nfColumn->addWidget(nfText);
    auto *retry = new AppButton(QStringLiteral("Retry"), AppButton::Variant::Filled);
    retry->setObjectName(QStringLiteral("retryButton"));
    connect(retry, &QPushButton::clicked, this, [this] { loadDetails(); });
    nfColumn->addWidget(retry, 0, Qt::AlignHCenter);
    nfColumn->addStretch(1);
    m_stack->addWidget(notFound);

    m_scroll = new QScrollArea();
    m_scroll->setObjectName(QStringLiteral("detailsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_stack->addWidget(m_scroll);
    outer->addWidget(m_stack, 1);

    m_drawer = new SideDrawer(this, SideDrawer::Side::Trailing, 300);
    m_drawer->setObjectName(QStringLiteral("actionsDrawer"));
    const QString noun = capitalised(m_texts.noun);
    const ActionsPanel actions = actionsPanel(QStringLiteral("inventoryActions"), QStringLiteral("three-dots-vertical"),
                                              QStringLiteral("Actions"),
                                              {QStringLiteral("editAction"), QStringLiteral("Edit ") + noun, m_texts.editSubtitle},
                                              {QStringLiteral("deleteAction"), QStringLiteral("Delete ") + noun, m_texts.deleteSubtitle});
    connect(actions.close, &QToolButton::clicked, this, [this] { m_drawer->close(); });
    connect(actions.edit, &QPushButton::clicked, this, [this] { editRecord(); });
    connect(actions.remove, &QPushButton::clicked, this, [this] { deleteRecord(); });
    m_drawer->setContent(actions.panel);

    new BreakpointWatcher(this, [this](WidthClass) { applyWidth(); });
}

void InventoryDetailsPage::start()
{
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
    m_shownWide = -1;
    if (!m_controller || isLoading()) {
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
    if (m_stack->currentIndex() != 2 || m_shownWide == int(wide))
        return;
    const std::optional<QJsonObject> shown = record();
    if (!shown)
        return;
    m_shownWide = int(wide);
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
    if (!shown || !inventory::idOf(*shown))
        return;
    DialogRoute *route = openEdit(*shown);
    if (!route)
        return;
    // Whatever the outcome: the stored values again.
    connect(route, &DialogRoute::finished, this, [this] { loadDetails(); });
}

QCoro::Task<> InventoryDetailsPage::deleteRecord()
{
    m_drawer->close();
    const std::optional<QJsonObject> shown = record();
    const std::optional<qint64> id = shown ? inventory::idOf(*shown) : std::nullopt;
    if (!id)
        co_return;
    QPointer<InventoryDetailsPage> self(this);
    const QString list = m_texts.listLocation;
    QCoro::Task<bool> asking = DeleteConfirmationDialog::ask(QStringLiteral("Are you sure you want to delete ") + m_texts.noun
                                                             + QLatin1Char(' ') + inventory::valueOr(*shown, "name", QString())
                                                             + QLatin1Char('?'));
    if (!co_await std::move(asking) || !self)
        co_return;
    QCoro::Task<bool> removing = self->remove(*id);
    if (co_await std::move(removing) && self)
        Router::instance().push(list);
}

} // namespace zembora
