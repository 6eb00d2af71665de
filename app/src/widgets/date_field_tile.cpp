#include "widgets/date_field_tile.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"

namespace zembora {

namespace {
constexpr int kTop = 8;
constexpr int kBox = 52;
constexpr int kPad = 14;
constexpr int kIcon = 20;

QLocale english()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
} // namespace

DateFieldTile::DateFieldTile(const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(caption), m_icon(new IconView(QStringLiteral("calendar3"), kIcon, theme().primary, this))
{
    setObjectName(QStringLiteral("dateFieldTile"));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(caption);
}

void DateFieldTile::setDate(const QDate &date)
{
    m_date = date;
    setAccessibleDescription(shownText());
    update();
}

QString DateFieldTile::shownText() const
{
    return english().toString(m_date, QStringLiteral("MMM dd, yyyy"));
}

QSize DateFieldTile::sizeHint() const
{
    return {240, kTop + kBox};
}

QSize DateFieldTile::minimumSizeHint() const
{
    return {120, kTop + kBox};
}

void DateFieldTile::resizeEvent(QResizeEvent *)
{
    m_icon->move(kPad, kTop + (kBox - kIcon) / 2);
}

void DateFieldTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void DateFieldTile::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DateFieldTile::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void DateFieldTile::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void DateFieldTile::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor outline = t.dark ? QColor(255, 255, 255, 97) : QColor(0, 0, 0, 97);
    if (underMouse())
        outline = t.dark ? QColor(255, 255, 255, 200) : QColor(0, 0, 0, 190);
    const bool focused = hasFocus();
    if (focused)
        outline = t.primary;
    const QRectF box(0.5, kTop + 0.5, width() - 1.0, kBox - 1.0);
    p.setPen(QPen(outline, focused ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(focused ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box, 4, 4);

    const qreal left = kPad + kIcon + 12;
    const QFont captionFont = t.font(12);
    const QFont valueFont = t.font(15, QFont::Medium);
    const QFontMetricsF cm(captionFont);
    const QFontMetricsF vm(valueFont);
    const qreal total = cm.height() + vm.height();
    const qreal top = kTop + (kBox - total) / 2;
    p.setFont(captionFont);
    p.setPen(focused ? t.primary : t.secondaryText);
    p.drawText(QRectF(left, top, width() - left - kPad, cm.height()), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
    p.setFont(valueFont);
    p.setPen(t.text);
    p.drawText(QRectF(left, top + cm.height(), width() - left - kPad, vm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               vm.elidedText(shownText(), Qt::ElideRight, width() - left - kPad));
}

} // namespace zembora
