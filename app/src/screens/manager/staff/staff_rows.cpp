/*
 * Builds the staff list's table cells, headings and cards from a StaffModel, and turns plain
 * clicks on a card into taps. fillRow fills columns 0 to 5 and leaves column 6 (kActionsColumn) to
 * the caller for its action buttons. card puts the status chip in front of the caller's buttons
 * and adds info rows and an optional footer before handing everything to recordCard. CardTap is an
 * event filter parented to its card, so it lives exactly as long as the card does.
 */
#include "screens/manager/staff/staff_rows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "models/manager/staff_model.h"
#include "theme/app_theme.h"
#include "widgets/lists/info_row.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/status_chip.h"
#include "widgets/lists/record_card.h"
#include "widgets/lists/table_panel.h"

namespace zembora::staffrows {

namespace {

// The accent colour pair passed first to recordCard, the same for every staff card.
const QColor kAccentTop(0x3B, 0x82, 0xF6);
const QColor kAccentBottom(0x1D, 0x4E, 0xD8);

// Turns a release of the left button over the card (no child control took the press) into a tap.
class CardTap : public QObject {
public:
    // Parenting the filter to the card ties its lifetime to the card, and the pointing cursor
    // shows that the whole card is clickable.
    CardTap(QWidget *card, std::function<void()> action) : QObject(card), m_action(std::move(action))
    {
        card->installEventFilter(this);
        card->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *card = static_cast<QWidget *>(watched);
        // Consuming the left press marks the start of a tap. A press that a child control accepts
        // never reaches the card, so m_pressed stays false and the later release runs nothing.
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_pressed = true;
            return true;
        }
        // A release counts only after our own press. Positions are in card coordinates, so
        // pressing and then dragging off the edge before releasing cancels the tap.
        if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
            m_pressed = false;
            if (card->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()) && m_action)
                m_action();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_action;
    bool m_pressed = false;
};

} // namespace

QStringList columnHeaders()
{
    return {QStringLiteral("Full Name"), QStringLiteral("Email"), QStringLiteral("Phone"), QStringLiteral("Role"),
            QStringLiteral("Status"),    QStringLiteral("Joined"), QStringLiteral("Actions")};
}

QStringList freeTextHeaders()
{
    return {QStringLiteral("Full Name")};
}

QString joinedText(const QString &createdAt)
{
    // Cuts at the first 'T', so a text shaped like "YYYY-MM-DDThh:mm" keeps "YYYY-MM-DD". With no
    // 'T', indexOf returns -1 and the whole text is returned.
    const qsizetype t = createdAt.indexOf(QLatin1Char('T'));
    return t < 0 ? createdAt : createdAt.left(t);
}

void fillRow(QTableWidget *table, int row, const StaffModel &e)
{
    TablePanel::setTextCell(table, row, 0, e.fullName(), true);
    TablePanel::setTextCell(table, row, 1, e.email);
    TablePanel::setTextCell(table, row, 2, e.phone.value_or(QStringLiteral("-")));
    TablePanel::setTextCell(table, row, 3, e.roleName);
    // The chip sits in a plain container with side margins and a trailing stretch, so it keeps its
    // own width at the left of the cell instead of being stretched across it.
    auto *cell = new QWidget();
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(8, 0, 8, 0);
    h->addWidget(new PeopleStatusChip(e.status, PeopleStatusChip::Size::Wide));
    h->addStretch(1);
    table->setCellWidget(row, 4, cell);
    TablePanel::setTextCell(table, row, 5, joinedText(e.createdAt));
}

// Forwards to listparts::countLine so the staff and riders lists reach it through this namespace.
QString countLine(bool loading, int totalItems, bool empty, const QString &loadingText, const QString &noun)
{
    return listparts::countLine(loading, totalItems, empty, loadingText, noun);
}

QWidget *card(const StaffModel &e, const QString &icon, QList<QWidget *> buttons, QWidget *footer)
{
    // `buttons` is taken by value, so prepending the narrow chip leaves the caller's list
    // untouched; the chip always comes first.
    buttons.prepend(new PeopleStatusChip(e.status, PeopleStatusChip::Size::Narrow));
    // A missing phone becomes an empty string here, while the table shows "-" in its place.
    QList<QWidget *> lines{infoRow(QStringLiteral("envelope"), QStringLiteral("Email"), e.email, nullptr),
                           infoRow(QStringLiteral("telephone"), QStringLiteral("Phone"), e.phone.value_or(QString()), nullptr),
                           infoRow(QStringLiteral("calendar"), QStringLiteral("Joined"), joinedText(e.createdAt), nullptr)};
    // Only a given footer gets a divider above it; the divider's colour is read from the theme at
    // the moment the card is built.
    if (footer) {
        auto *divider = new QFrame();
        divider->setFrameShape(QFrame::HLine);
        divider->setObjectName(QStringLiteral("footerDivider"));
        divider->setStyleSheet(QStringLiteral("color:%1;").arg(AppTheme::current().divider.name()));
        lines.append(divider);
        lines.append(footer);
    }
    return recordCard({kAccentTop, kAccentBottom, icon, e.fullName(), e.roleName, buttons, lines});
}

void onCardTap(QWidget *card, std::function<void()> action)
{
    // Nothing needs to keep the filter: it is parented to the card and goes away with it.
    new CardTap(card, std::move(action));
}

} // namespace zembora::staffrows
