/*
 * Builds the register card widget from RecordCardParts. AccentCard paints the shadowed rounded
 * panel and the left accent bar, and a vertical layout inside it holds the top row (AccentTile,
 * elided title over subtitle, then the caller's buttons). When at least one non-null line is
 * given, a divider and those lines follow. Both the painting and the layout margins start from
 * kShadowRoom, so the content sits inside the painted shape. The returned card has no parent; the
 * caller's layout takes it over when it is placed.
 */
#include "widgets/lists/record_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/lists/list_parts.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// Width of the accent bar in pixels; it is also added to the left content margin so the tile
// clears the bar.
constexpr int kBar = 5;
// Space left outside the rounded shape on each side, largest at the bottom (6) where the shadow is
// shifted, so the shadow is painted inside the widget's own bounds.
const QMargins kShadowRoom(4, 2, 4, 6);

class AccentCard : public QWidget {
public:
    AccentCard(QColor top, QColor bottom) : m_top(top), m_bottom(bottom) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1px border on pixel centres. For a 300x100 widget:
        // 300-4-4-1 = 291 wide and 100-2-6-1 = 91 high, starting at (4.5, 2.5).
        const QRectF r = QRectF(rect()).marginsRemoved(QMarginsF(kShadowRoom)).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(r, 14, 14);
        // Three copies shifted down 1, 2 and 3 px, each with a larger radius and a low alpha,
        // build up a soft shadow. They are drawn before the fill, so the card hides their upper
        // part.
        for (int i = 3; i >= 1; --i) { // a light shadow under the card
            QPainterPath s;
            s.addRoundedRect(r.translated(0, i), 14 + i, 14 + i);
            p.fillPath(s, QColor(0, 0, 0, t.dark ? 30 : 7));
        }
        p.fillPath(shape, t.dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white));
        p.setPen(QPen(t.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xEE, 0xF0, 0xF4), 1));
        p.drawPath(shape);
        // Clipping to the shape lets the bar's square rectangle take on the card's rounded left
        // corners.
        p.setClipPath(shape);
        QLinearGradient bar(r.topLeft(), r.bottomLeft());
        bar.setColorAt(0, m_top);
        bar.setColorAt(1, m_bottom);
        p.fillRect(QRectF(r.left(), r.top(), kBar, r.height()), bar);
    }

private:
    QColor m_top;
    QColor m_bottom;
};

class AccentTile : public QWidget {
public:
    AccentTile(const QString &icon, QColor top, QColor bottom, QWidget *parent)
        : QWidget(parent), m_icon(icon), m_top(top), m_bottom(bottom)
    {
        // A 20px icon drawn at (10, 10) is centred in this 40x40 tile: (40-20)/2 = 10.
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The gradient runs diagonally from the top-left to the bottom-right corner, unlike the
        // card's vertical bar.
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, m_top);
        fill.setColorAt(1, m_bottom);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        const QPixmap pm = AppIcon::pixmap(m_icon, 20, Qt::white, devicePixelRatioF());
        p.drawPixmap(QPointF(10, 10), pm);
    }

private:
    QString m_icon;
    QColor m_top;
    QColor m_bottom;
};

} // namespace

QWidget *recordCard(const RecordCardParts &parts)
{
    auto *card = new AccentCard(parts.accentTop, parts.accentBottom);
    auto *v = new QVBoxLayout(card);
    // Left margin 4 + 5 + 12 = 21 px from the widget edge, top 2 + 12 = 14, right 4 + 10 = 14,
    // bottom 6 + 12 = 18, which keeps the content clear of the shadow room and the bar.
    v->setContentsMargins(kShadowRoom + QMargins(kBar + 12, 12, 10, 12));
    v->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new AccentTile(parts.icon, parts.accentTop, parts.accentBottom, card), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    TextLabel *title = listparts::label(parts.title, QStringLiteral("cardTitle"), 16, QFont::Bold);
    // One line each, cut with an ellipsis: a long name leaves the buttons beside it their room.
    title->setElideMode(Qt::ElideRight);
    texts->addWidget(title);
    TextLabel *subtitle = listparts::label(parts.subtitle, QStringLiteral("cardSubtitle"), 12, QFont::Normal, true);
    subtitle->setElideMode(Qt::ElideRight);
    texts->addWidget(subtitle);
    // Stretch 1 gives the text column all spare width, so the buttons keep their size hint and the
    // texts are the ones to elide.
    top->addLayout(texts, 1);
    for (QWidget *b : parts.buttons)
        top->addWidget(b, 0, Qt::AlignTop);
    v->addLayout(top);
    QList<QWidget *> lines;
    // Null entries are dropped here, so the divider only appears when at least one real line
    // remains.
    for (QWidget *line : parts.lines)
        if (line)
            lines.append(line);
    if (!lines.isEmpty()) {
        auto *divider = new QFrame(card);
        divider->setFrameShape(QFrame::HLine);
        divider->setObjectName(QStringLiteral("cardDivider"));
        divider->setStyleSheet(QStringLiteral("color:%1;").arg(theme().divider.name()));
        v->addWidget(divider);
        for (QWidget *line : lines) {
            // The lines are reparented to the card, so they are destroyed along with it.
            line->setParent(card);
            v->addWidget(line);
        }
    }
    return card;
}

} // namespace zembora
