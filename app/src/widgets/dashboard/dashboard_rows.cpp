#include "widgets/dashboard/dashboard_rows.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/text_label.h"

namespace zembora {

QWidget *dashboardRoundBadge(QWidget *parent, int size, const QColor &fill, const QString &icon, const QColor &ink,
                             const QString &text)
{
    struct Badge : QWidget {
        QColor fill;
        QString text;
        QColor ink;
        using QWidget::QWidget;
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawEllipse(QRectF(rect()));
            if (!text.isEmpty()) {
                p.setPen(ink);
                p.setFont(theme().font(13, QFont::Bold));
                p.drawText(rect(), Qt::AlignCenter, text);
            }
        }
    };
    auto *badge = new Badge(parent);
    badge->fill = fill;
    badge->text = text;
    badge->ink = ink;
    badge->setFixedSize(size, size);
    if (!icon.isEmpty()) {
        auto *glyph = new IconView(icon, size / 2, ink, badge);
        glyph->move((size - glyph->width()) / 2, (size - glyph->height()) / 2);
    }
    return badge;
}

QWidget *dashboardActivityRow(const QString &icon, const QColor &accent, const QString &description,
                              const QString &timestamp, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("activityRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);
    QColor ground = accent;
    ground.setAlphaF(0.12);
    h->addWidget(dashboardRoundBadge(row, 40, ground, icon, accent), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto *text = new TextLabel(description, row);
    text->setObjectName(QStringLiteral("activityDescription"));
    text->setTextStyle(13, QFont::Medium);
    text->setWordWrap(true);
    texts->addWidget(text);
    auto *when = new TextLabel(activityTimestampText(timestamp), row);
    when->setObjectName(QStringLiteral("activityTime"));
    when->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    texts->addWidget(when);
    h->addLayout(texts, 1);
    return row;
}

} // namespace zembora
