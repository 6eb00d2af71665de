#include "screens/manager/operations/manager_collections_screen.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_operations_controller.h"
#include "platform/registry.h"
#include "responsive/responsive.h"
#include "screens/manager/operations/add_collection_dialog.h"
#include "utils/json_readers.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/unified_table_pagination.h"

namespace zembora {

namespace {

constexpr int kPageSize = 5;
const QColor kOrange(0xF5, 0x9E, 0x0B);
const QColor kIndigo(0x63, 0x66, 0xF1);
const QColor kBlue(0x25, 0x63, 0xEB);

ManagerOperationsController *controllerOf()
{
    return Registry::instance().find<ManagerOperationsController>();
}

QToolButton *iconButton(const QString &icon, const QString &name, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setIcon(AppIcon::icon(icon, QColor(0x64, 0x74, 0x8B)));
    b->setAutoRaise(true);
    return b;
}

QLabel *label(const QString &text, const QString &name, QWidget *parent, const QString &style = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    return l;
}

QString orFallback(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

} // namespace

QString CollectionRowText::present(const QJsonObject &row, const char *key)
{
    const QJsonValue v = row.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    return json::valueText(v);
}

QString CollectionRowText::date(const QJsonObject &row)
{
    const QString text = present(row, "collection_date");
    if (text.isEmpty())
        return QStringLiteral("N/A");
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        return text;
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(d, QStringLiteral("MMM dd, yyyy"));
}

bool CollectionRowText::isPending(const QJsonObject &row)
{
    return row.value(QLatin1String("status")).toString() == QLatin1String("pending");
}

bool CollectionRowText::isMorning(const QJsonObject &row)
{
    return row.value(QLatin1String("session")).toString().toLower() == QLatin1String("morning");
}

QString CollectionRowText::quality(const QJsonObject &row)
{
    QStringList parts;
    const QString t = present(row, "temperature");
    const QString d = present(row, "density");
    if (!t.isEmpty())
        parts << t + QStringLiteral("°C");
    if (!d.isEmpty())
        parts << QStringLiteral("D: ") + d;
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char('\n'));
}

QString CollectionRowText::countLine(int totalItems)
{
    return QString::number(totalItems) + QStringLiteral(" record") +
           (totalItems == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" found");
}

// --- Table ---

ManagerCollectionsDesktop::ManagerCollectionsDesktop(QWidget *parent) : QWidget(parent), m_controller(controllerOf())
{
    setObjectName(QStringLiteral("ManagerCollectionsDesktop"));
    auto *outer = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->addWidget(label(QStringLiteral("Milk Collections"), QStringLiteral("title"), this,
                            QStringLiteral("font-size:22px;font-weight:700;")));
    titles->addWidget(label(QStringLiteral("Daily intake tracking and manual entry"), QStringLiteral("subtitle"), this,
                            QStringLiteral("color:#64748B;")));
    header->addLayout(titles, 1);
    QToolButton *refreshButton = iconButton(QStringLiteral("arrow-clockwise"), QStringLiteral("refreshButton"),
                                      QStringLiteral("Refresh"), this);
    header->addWidget(refreshButton);
    auto *record = new AppButton(QStringLiteral("Record Collection"), AppButton::Variant::Filled, this);
    record->setObjectName(QStringLiteral("recordCollectionButton"));
    header->addWidget(record);
    outer->addLayout(header);

    m_count = label(QString(), QStringLiteral("countLine"), this, QStringLiteral("color:#64748B;"));
    outer->addWidget(m_count);
    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("collectionsTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Date & Session"), QStringLiteral("Farmer"),
                                        QStringLiteral("Route / Rider"), QStringLiteral("Litres"),
                                        QStringLiteral("Quality")});
    QFont bold = m_table->horizontalHeader()->font();
    bold.setBold(true);
    m_table->horizontalHeader()->setFont(bold);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    outer->addWidget(m_table, 1);
    m_empty = label(QStringLiteral("No Milk Collections Found"), QStringLiteral("emptyState"), this);
    m_empty->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_empty);
    m_pager = new UnifiedTablePagination(this);
    m_pager->setObjectName(QStringLiteral("pager"));
    m_pager->setShowItemsPerPage(false); // the page size is fixed
    m_pager->setPanelMargin(QMargins(0, 16, 0, 0));
    m_pager->setPanelPadding(QMargins(20, 20, 20, 20));
    outer->addWidget(m_pager);

    if (!m_controller)
        return;
    ManagerOperationsController *c = m_controller;
    connect(refreshButton, &QToolButton::clicked, this, [c] { c->fetchCollections(true); });
    connect(record, &QPushButton::clicked, this, &ManagerCollectionsDesktop::recordRequested);
    m_pager->setOnPageSelected([this](int page) { goToPage(page); });
    m_pager->setOnPrevious([this] { goToPage(m_controller->currentPage() - 1); });
    m_pager->setOnNext([this] { goToPage(m_controller->currentPage() + 1); });
    for (auto signal : {&ManagerOperationsController::collectionsChanged, &ManagerOperationsController::isLoadingChanged,
                        &ManagerOperationsController::currentPageChanged, &ManagerOperationsController::totalPagesChanged,
                        &ManagerOperationsController::totalItemsChanged})
        connect(c, signal, this, &ManagerCollectionsDesktop::refresh);
    refresh();
}

void ManagerCollectionsDesktop::goToPage(int page)
{
    if (!m_controller || page < 1 || page > m_controller->totalPages())
        return;
    m_controller->setCurrentPage(page);
    m_controller->fetchCollections(false, ManagerOperationsController::PageMode::Replace);
}

void ManagerCollectionsDesktop::refresh()
{
    const ManagerOperationsController *c = m_controller;
    const bool waiting = c->isLoading() && c->collections().isEmpty();
    m_count->setText(waiting ? QStringLiteral("Loading collections...") : CollectionRowText::countLine(c->totalItems()));
    const QList<QJsonObject> &rows = c->collections();
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonObject &row = rows[r];
        auto *date = new QTableWidgetItem(CollectionRowText::date(row) +
                                          (CollectionRowText::isPending(row) ? QStringLiteral("\nPending Sync") : QString()));
        const bool morning = CollectionRowText::isMorning(row);
        date->setIcon(AppIcon::icon(morning ? QStringLiteral("sun") : QStringLiteral("moon"), morning ? kOrange : kIndigo));
        date->setData(Qt::UserRole, morning ? QStringLiteral("sun") : QStringLiteral("moon"));
        if (CollectionRowText::isPending(row))
            date->setForeground(kOrange);
        m_table->setItem(r, 0, date);
        m_table->setItem(r, 1, new QTableWidgetItem(orFallback(CollectionRowText::present(row, "farmer_name"), QStringLiteral("Unknown Farmer")) +
                                                    QLatin1Char('\n') + CollectionRowText::present(row, "farmer_number")));
        const QString center = CollectionRowText::present(row, "collection_center_name");
        const QString route = orFallback(CollectionRowText::present(row, "route_name"), QStringLiteral("No Route"));
        m_table->setItem(r, 2, new QTableWidgetItem((center.isEmpty() ? QString() : center + QStringLiteral(" • ")) + route +
                                                    QLatin1Char('\n') +
                                                    orFallback(CollectionRowText::present(row, "rider_name"), QStringLiteral("No Rider"))));
        auto *litres = new QTableWidgetItem(json::valueText(row.value(QLatin1String("litres"))) + QStringLiteral(" L"));
        QFont f = litres->font();
        f.setBold(true);
        litres->setFont(f);
        m_table->setItem(r, 3, litres);
        m_table->setItem(r, 4, new QTableWidgetItem(CollectionRowText::quality(row)));
    }
    m_table->resizeRowsToContents();
    m_empty->setText(waiting ? QStringLiteral("Loading...") : QStringLiteral("No Milk Collections Found"));
    m_empty->setVisible(rows.isEmpty());
    m_pager->setValues({c->currentPage(), c->totalPages(), c->totalItems(), kPageSize, c->isLoading()});
}

// --- Cards ---

ManagerCollectionsMobile::ManagerCollectionsMobile(QWidget *parent) : QWidget(parent), m_controller(controllerOf())
{
    setObjectName(QStringLiteral("ManagerCollectionsMobile"));
    auto *outer = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    header->addWidget(label(QStringLiteral("Daily Intake"), QStringLiteral("title"), this,
                            QStringLiteral("font-size:18px;font-weight:700;")), 1);
    QToolButton *refreshButton = iconButton(QStringLiteral("arrow-clockwise"), QStringLiteral("refreshButton"),
                                      QStringLiteral("Refresh"), this);
    header->addWidget(refreshButton);
    outer->addLayout(header);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("cardList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    m_list = new QVBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    m_fab = new QToolButton(this);
    m_fab->setObjectName(QStringLiteral("addCollectionFab"));
    m_fab->setIcon(AppIcon::icon(QStringLiteral("plus-lg"), Qt::white));
    m_fab->setIconSize(QSize(24, 24));
    m_fab->setFixedSize(56, 56);
    m_fab->setStyleSheet(QStringLiteral("QToolButton{background:#2563EB;border-radius:28px;}"));
    m_fab->raise();

    if (!m_controller)
        return;
    ManagerOperationsController *c = m_controller;
    connect(refreshButton, &QToolButton::clicked, this, [c] { c->fetchCollections(true); });
    connect(m_fab, &QToolButton::clicked, this, &ManagerCollectionsMobile::recordRequested);
    for (auto signal : {&ManagerOperationsController::collectionsChanged, &ManagerOperationsController::isLoadingChanged,
                        &ManagerOperationsController::currentPageChanged, &ManagerOperationsController::totalPagesChanged,
                        &ManagerOperationsController::totalItemsChanged})
        connect(c, signal, this, &ManagerCollectionsMobile::refresh);
    refresh();
}

void ManagerCollectionsMobile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

void ManagerCollectionsMobile::loadMore()
{
    ManagerOperationsController *c = m_controller;
    if (!c || c->isLoading())
        return;
    const int from = c->currentPage();
    c->setCurrentPage(from + 1);
    m_loadMoreFrom = from;
    m_rowsBefore = c->collections().size();
    c->fetchCollections(false, ManagerOperationsController::PageMode::Append);
}

QWidget *ManagerCollectionsMobile::buildCard(const QJsonObject &row)
{
    const bool pending = CollectionRowText::isPending(row);
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("collectionCard"));
    card->setStyleSheet(QStringLiteral("#collectionCard{background:palette(base);border-radius:12px;border-left:5px solid %1;}")
                            .arg(pending ? QStringLiteral("#F59E0B") : QStringLiteral("#7C3AED")));
    auto *v = new QVBoxLayout(card);
    auto *top = new QHBoxLayout;
    auto *tile = new QLabel(card);
    tile->setPixmap(AppIcon::pixmap(QStringLiteral("droplet"), 22, kBlue, devicePixelRatioF()));
    top->addWidget(tile);
    auto *who = new QVBoxLayout;
    who->addWidget(label(orFallback(CollectionRowText::present(row, "farmer_name"), QStringLiteral("Unknown Farmer")),
                         QStringLiteral("farmerName"), card, QStringLiteral("font-weight:700;")));
    who->addWidget(label(orFallback(CollectionRowText::present(row, "farmer_number"), QStringLiteral("No Number")),
                         QStringLiteral("farmerNumber"), card, QStringLiteral("color:#64748B;")));
    top->addLayout(who, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(label(json::valueText(row.value(QLatin1String("litres"))) + QStringLiteral(" L"), QStringLiteral("litres"),
                           card, QStringLiteral("font-weight:700;font-size:16px;")), 0, Qt::AlignRight);
    if (pending)
        right->addWidget(label(QStringLiteral("Pending Sync"), QStringLiteral("pendingBadge"), card,
                               QStringLiteral("color:#F59E0B;font-weight:600;")), 0, Qt::AlignRight);
    top->addLayout(right);
    v->addLayout(top);
    const bool morning = CollectionRowText::isMorning(row);
    const QString sessionColor = morning ? QStringLiteral("#F59E0B") : QStringLiteral("#6366F1");
    auto infoRow = [&](const QString &key, const QString &value, const QString &color) {
        if (value.isEmpty())
            return; // an empty value hides its row
        auto *l = label(QStringLiteral("<span style='color:#64748B'>%1: </span><b%2>%3</b>")
                            .arg(key, color.isEmpty() ? QString() : QStringLiteral(" style='color:%1'").arg(color),
                                 value.toHtmlEscaped()),
                        QStringLiteral("info") + key, card);
        v->addWidget(l);
    };
    auto cardValue = [&](const char *key) {
        const QJsonValue value = row.value(QLatin1String(key));
        return value.isUndefined() || value.isNull() ? QStringLiteral("N/A") : json::valueText(value);
    };
    infoRow(QStringLiteral("Date"), CollectionRowText::date(row), {});
    infoRow(QStringLiteral("Session"), cardValue("session"), sessionColor);
    infoRow(QStringLiteral("Center"), cardValue("collection_center_name"), {});
    infoRow(QStringLiteral("Route"), cardValue("route_name"), {});
    infoRow(QStringLiteral("Rider"), cardValue("rider_name"), {});
    card->setProperty("sessionIcon", morning ? QStringLiteral("sun") : QStringLiteral("moon"));
    return card;
}

void ManagerCollectionsMobile::refresh()
{
    const ManagerOperationsController *c = m_controller;
    if (m_loadMoreFrom > 0 && !c->isLoading()) {
        // A "Load More" that brought nothing goes back to its page, so the next one asks the same page.
        if (c->collections().size() == m_rowsBefore && c->currentPage() == m_loadMoreFrom + 1) {
            const int page = m_loadMoreFrom;
            m_loadMoreFrom = 0;
            m_controller->setCurrentPage(page);
        }
        m_loadMoreFrom = 0;
    }
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setObjectName(QString());
            w->deleteLater(); // the "Load More" button may be the sender of this rebuild
        }
        delete item;
    }
    const bool waiting = c->isLoading() && c->collections().isEmpty();
    m_list->addWidget(label(waiting ? QStringLiteral("Loading collections...") : CollectionRowText::countLine(c->totalItems()),
                            QStringLiteral("countLine"), nullptr, QStringLiteral("color:#64748B;")));
    for (const QJsonObject &row : c->collections())
        m_list->addWidget(buildCard(row));
    if (waiting) {
        m_list->addWidget(label(QStringLiteral("Loading..."), QStringLiteral("loadingState"), nullptr));
    } else if (!c->collections().isEmpty()) {
        if (c->currentPage() < c->totalPages()) {
            auto *more = new QPushButton(QStringLiteral("Load More"));
            more->setObjectName(QStringLiteral("loadMoreButton"));
            connect(more, &QPushButton::clicked, this, &ManagerCollectionsMobile::loadMore);
            m_list->addWidget(more);
        } else {
            m_list->addSpacing(80);
        }
    } else {
        m_list->addWidget(label(QStringLiteral("No Collections Found"), QStringLiteral("emptyState"), nullptr));
    }
    m_list->addStretch(1);
}

// --- Screen ---

ManagerCollectionsScreen::ManagerCollectionsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerCollectionsScreen"));
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    connect(this, &ManagerCollectionsScreen::recordRequested, this, [] { AddCollectionDialog::open(); });
    m_watcher = new BreakpointWatcher(this, [this](WidthClass c) { build(c == WidthClass::Mobile); });
    build(m_watcher->widthClass() == WidthClass::Mobile);
}

void ManagerCollectionsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    build(Responsive::isMobile(this));
}

void ManagerCollectionsScreen::build(bool mobile)
{
    if (m_mode == int(mobile))
        return;
    m_mode = int(mobile);
    delete m_current;
    if (mobile) {
        auto *w = new ManagerCollectionsMobile(this);
        connect(w, &ManagerCollectionsMobile::recordRequested, this, &ManagerCollectionsScreen::recordRequested);
        m_current = w;
    } else {
        auto *w = new ManagerCollectionsDesktop(this);
        connect(w, &ManagerCollectionsDesktop::recordRequested, this, &ManagerCollectionsScreen::recordRequested);
        m_current = w;
    }
    layout()->addWidget(m_current);
}

} // namespace zembora
