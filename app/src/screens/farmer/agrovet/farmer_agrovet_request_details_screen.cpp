/*
 * Builds the details page for one request: an app bar whose back button closes the enclosing
 * DialogRoute, then a scrolling column with the request card, built once from the stored record,
 * and a timeline area that is rebuilt from the controller's loaded history. The constructor picks
 * up the registered FarmerInventoryController if there is one, connects its requestHistoryChanged
 * signal to syncTimeline and syncs once straight away. showEvent asks the controller for the
 * record's details a single time, one event-loop turn after the first show. syncTimeline derives a
 * state from the controller and replaces every timeline child with the widgets for that state.
 */
#include "screens/farmer/agrovet/farmer_agrovet_request_details_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/farmer/farmer_inventory_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/spinner.h"
#include "screens/farmer/agrovet/agrovet_request_values.h"
#include "theme/app_theme.h"
#include "utils/json_readers.h"
#include "widgets/app_icon.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/status_chip.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kLine(0xBD, 0xBD, 0xBD);

// The colour is taken by value, so the caller's colour stays as it was; alpha is a fraction from 0
// to 1, as setAlphaF expects.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// A disc of the colour at `alpha` with the icon in the colour, centred.
class IconDisc : public QWidget {
public:
    // The disc is fixed at size by size and filled with the colour at alpha, while the icon is
    // drawn at iconSize in the full colour.
    IconDisc(const QString &icon, const QColor &color, qreal alpha, int size, int iconSize, QWidget *parent = nullptr)
        : QWidget(parent), m_icon(icon), m_color(color), m_alpha(alpha), m_iconSize(iconSize)
    {
        setObjectName(QStringLiteral("statusDisc"));
        setFixedSize(size, size);
    }
    QString iconName() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(m_color, m_alpha));
        p.drawEllipse(rect());
        const QPixmap pixmap = AppIcon::pixmap(m_icon, m_iconSize, m_color, devicePixelRatioF());
        // Centres the icon: a 40-pixel disc with a 20-pixel icon draws the pixmap at (10, 10), and
        // a 32-pixel disc with a 16-pixel icon draws it at (8, 8).
        const QPointF at((width() - m_iconSize) / 2.0, (height() - m_iconSize) / 2.0);
        p.drawPixmap(at, pixmap);
    }

private:
    QString m_icon;
    QColor m_color;
    qreal m_alpha;
    int m_iconSize;
};

// Turns on word wrap for each label, so long product names and notes wrap inside the card instead
// of widening it.
TextLabel *text(const QString &value, const QString &name, int size, int weight, bool muted = false)
{
    TextLabel *l = listparts::label(value, name, size, weight, muted);
    l->setWordWrap(true);
    return l;
}

// A tinted disc with the icon, then the label (12, grey) over the value (16, bold).
QWidget *infoItem(const QString &label, const QString &value, const QString &icon, const QString &name)
{
    auto *item = new QWidget;
    item->setObjectName(name);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Info discs are 40 pixels with a 20-pixel icon, filled blue at 10%.
    row->addWidget(new IconDisc(icon, kBlue, 0.1, 40, 20));
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(text(label, QStringLiteral("infoLabel"), 12, QFont::Normal, true));
    column->addWidget(text(value, QStringLiteral("infoValue"), 16, QFont::Bold));
    row->addLayout(column, 1);
    return item;
}

// One status change: the disc of its status with the line down to the next entry (none for the last),
// "Status changed to " and the status, the time, "By: " and the names.
QWidget *timelineEntry(const QJsonObject &entry, bool last)
{
    // The status comes from "new_status"; if the key is missing the string is empty, yet it still
    // goes to statusIcon and requestStatusColor and the text reads "Status changed to " with
    // nothing after it.
    const QString status = entry.value(QLatin1String("new_status")).toString();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("timelineEntry"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto *marker = new QVBoxLayout;
    marker->setContentsMargins(0, 0, 0, 0);
    marker->setSpacing(0);
    marker->addWidget(new IconDisc(agrovet::statusIcon(status), requestStatusColor(status), 0.2, 32, 16), 0, Qt::AlignHCenter);
    // Only entries with a following entry get the connector. With stretch 1 it fills the marker
    // column's leftover height, at least 24 pixels, which includes the 20-pixel bottom margin set
    // on the text column below, so it reaches the next disc.
    if (!last) {
        auto *line = new QFrame;
        line->setObjectName(QStringLiteral("timelineLine"));
        line->setFixedWidth(2);
        line->setMinimumHeight(24);
        line->setStyleSheet(QStringLiteral("QFrame{border:none;background:%1;}").arg(kLine.name()));
        marker->addWidget(line, 1, Qt::AlignHCenter);
    }
    row->addLayout(marker);
    auto *column = new QVBoxLayout;
    // The top margin of 4 lines the first text row up with the disc; the bottom margin of 20
    // spaces out entries that are not last.
    column->setContentsMargins(0, 4, 0, last ? 0 : 20);
    column->setSpacing(4);
    column->addWidget(text(QStringLiteral("Status changed to ") + status.toUpper(), QStringLiteral("entryStatus"), 14, QFont::Bold));
    column->addWidget(text(agrovet::dateTimeText(entry), QStringLiteral("entryTime"), 12, QFont::Normal, true));
    // The "By:" line is left out whenever staffLine returns an empty string.
    const QString by = agrovet::staffLine(entry);
    if (!by.isEmpty())
        column->addWidget(text(by, QStringLiteral("entryStaff"), 12, QFont::Normal, true));
    column->addStretch(1);
    row->addLayout(column, 1);
    return w;
}

} // namespace

// Only an exact "issued" from statusOf produces a note; every other status returns an empty
// string, and the constructor then skips the note box.
QString FarmerAgrovetRequestDetailsScreen::deductionsNote(const QJsonObject &request)
{
    if (agrovet::statusOf(request) != QLatin1String("issued"))
        return {};
    return QStringLiteral("The total cost of ") + agrovet::costText(request) + QStringLiteral(" has been added to your deductions.");
}

// m_id comes from strictInteger on "id"; when that gives nullopt, no details load is ever asked
// for and the timeline stays "failed".
FarmerAgrovetRequestDetailsScreen::FarmerAgrovetRequestDetailsScreen(QJsonObject request, QWidget *parent)
    : QWidget(parent), m_request(std::move(request)),
      m_id(json::strictInteger(m_request.value(QLatin1String("id"))))
{
    setObjectName(QStringLiteral("FarmerAgrovetRequestDetailsScreen"));
    // The page created by the requests page's controller; never one of its own.
    Registry &registry = Registry::instance();
    // Only looks up the controller. If none is registered, m_controller stays null; the QPointer
    // also reads null if the controller is destroyed later.
    if (registry.hasInstance<FarmerInventoryController>())
        m_controller = registry.find<FarmerInventoryController>();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme().scaffoldBackground);
    setPalette(palette);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *appBar = new QWidget;
    appBar->setObjectName(QStringLiteral("detailsAppBar"));
    auto *bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(8, 8, 12, 8);
    QToolButton *back = listparts::iconButton(QStringLiteral("arrow-left"), theme().text, QStringLiteral("backButton"),
                                              QStringLiteral("Back"), 40);
    // Closes the DialogRoute that hosts this page; outside a route the button does nothing.
    connect(back, &QToolButton::clicked, this, [this] {
        if (DialogRoute *route = DialogRoute::of(this))
            route->close();
    });
    bar->addWidget(back);
    bar->addWidget(text(QStringLiteral("Request Details"), QStringLiteral("detailsTitle"), 18, QFont::Bold), 1);
    outer->addWidget(appBar);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("detailsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(0);

    // The request card.
    auto *card = new SurfaceCard(content);
    card->setObjectName(QStringLiteral("requestCard"));
    card->setRadius(12);
    card->setFillRole([](const AppTheme &t) { return t.surface; });
    card->setBorderRole([](const AppTheme &t) { return t.divider; });
    auto *inCard = new QVBoxLayout(card);
    inCard->setContentsMargins(20, 18, 20, 18);
    inCard->setSpacing(14);
    // The card is built once from m_request, so later history loads change only the timeline and
    // never the badge, cost or note.
    const QString status = agrovet::statusOf(m_request);
    auto *top = new QHBoxLayout;
    top->addWidget(text(agrovet::productName(m_request, QStringLiteral("Unknown Product")), QStringLiteral("productName"), 20,
                        QFont::Bold),
                   1);
    top->addWidget(requestStatusBadge(status, StatusChip::Size::Wide), 0, Qt::AlignTop);
    inCard->addLayout(top);
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("QFrame{border:none;background:%1;}").arg(theme().divider.name()));
    inCard->addWidget(divider);
    auto *items = new QHBoxLayout;
    items->setSpacing(16);
    items->addWidget(infoItem(QStringLiteral("Quantity Requested"), agrovet::quantityText(m_request), QStringLiteral("box-seam"),
                              QStringLiteral("quantityItem")),
                     1);
    // Approved statuses get the cost item; otherwise a stretch takes its place, so the quantity
    // item keeps half the row.
    if (agrovet::isApproved(status))
        items->addWidget(infoItem(QStringLiteral("Total Cost"), agrovet::costText(m_request), QStringLiteral("cash-coin"),
                                  QStringLiteral("costItem")),
                         1);
    else
        items->addStretch(1);
    inCard->addLayout(items);
    if (const QString note = deductionsNote(m_request); !note.isEmpty()) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("deductionsNote"));
        box->setAttribute(Qt::WA_StyledBackground);
        // HexArgb keeps the 8% fill and 25% border alpha in the style sheet; the default name()
        // format would drop the alpha.
        box->setStyleSheet(QStringLiteral("#deductionsNote{background:%1;border:1px solid %2;border-radius:8px;}")
                               .arg(withAlpha(kBlue, 0.08).name(QColor::HexArgb), withAlpha(kBlue, 0.25).name(QColor::HexArgb)));
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(10);
        h->addWidget(new IconView(QStringLiteral("info-circle"), 18, kBlue), 0, Qt::AlignTop);
        TextLabel *noteText = text(note, QStringLiteral("noteText"), 13, QFont::Normal);
        noteText->setColorRole([](const AppTheme &) { return kBlue; });
        h->addWidget(noteText, 1);
        inCard->addWidget(box);
    }
    column->addWidget(card);
    column->addSpacing(28);
    column->addWidget(text(QStringLiteral("Timeline & History"), QStringLiteral("timelineTitle"), 18, QFont::Bold));
    column->addSpacing(16);
    // The container stays for the page's lifetime; syncTimeline swaps only its children.
    m_timeline = new QWidget(content);
    m_timeline->setObjectName(QStringLiteral("timeline"));
    m_timelineColumn = new QVBoxLayout(m_timeline);
    m_timelineColumn->setContentsMargins(4, 0, 4, 0);
    m_timelineColumn->setSpacing(0);
    column->addWidget(m_timeline);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // With no controller nothing is connected, so the timeline keeps the "failed" state from the
    // first sync.
    if (m_controller) {
        connect(m_controller, &FarmerInventoryController::requestHistoryChanged, this,
                &FarmerAgrovetRequestDetailsScreen::syncTimeline);
    }
    // The first sync gives the timeline a state before any signal arrives; if the controller
    // already holds history for this id and is not loading, the entries appear at once.
    syncTimeline();
}

void FarmerAgrovetRequestDetailsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show starts a fetch; hiding and showing the page again does not reload.
    if (m_loadAsked)
        return;
    m_loadAsked = true;
    // After the first frame: the load starts once the page is on the screen.
    QTimer::singleShot(0, this, [this] {
        if (m_controller && m_id)
            m_controller->fetchRequestDetails(*m_id);
    });
}

QString FarmerAgrovetRequestDetailsScreen::timelineState() const
{
    return m_state;
}

// The order of checks matters: history held for another id, or a load in flight, counts as
// "loading" before failure or emptiness are looked at, so a stale failure or list from an earlier
// request never shows here.
void FarmerAgrovetRequestDetailsScreen::syncTimeline()
{
    QString state;
    if (!m_controller || !m_id)
        state = QStringLiteral("failed");
    else if (m_controller->historyRequestId() != m_id || m_controller->isLoadingHistory())
        state = QStringLiteral("loading");
    else if (m_controller->historyFailed())
        state = QStringLiteral("failed");
    else if (m_controller->requestHistory().isEmpty())
        state = QStringLiteral("empty");
    else
        state = QStringLiteral("entries");
    m_state = state;

    // Every item is taken out; widgets are hidden at once so they leave the view now, while their
    // deletion is deferred to the event loop.
    while (QLayoutItem *item = m_timelineColumn->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (state == QLatin1String("loading")) {
        auto *spinner = new Spinner(nullptr, 36);
        spinner->setObjectName(QStringLiteral("historySpinner"));
        m_timelineColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    } else if (state == QLatin1String("failed") || state == QLatin1String("empty")) {
        TextLabel *none = text(state == QLatin1String("failed") ? QStringLiteral("History could not be loaded.")
                                                                : QStringLiteral("No history available."),
                               QStringLiteral("timelineMessage"), 14, QFont::Normal, true);
        m_timelineColumn->addWidget(none);
    } else {
        // This is reached only with a controller and a non-empty list; only the final index passes
        // last as true, so with three entries only entry 2 has no connector.
        const QList<QJsonObject> &entries = m_controller->requestHistory();
        for (qsizetype i = 0; i < entries.size(); ++i)
            m_timelineColumn->addWidget(timelineEntry(entries[i], i == entries.size() - 1));
    }
}

} // namespace zembora
