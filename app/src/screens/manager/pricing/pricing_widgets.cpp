/*
 * Builds the pieces both pricing layouts share: the round refresh button and CurrentPriceCard, a
 * painted gradient card whose QStackedLayout switches between a spinner page (0) and a content
 * page (1). The content page holds the price box and a failure row with Retry; setFailure shows
 * only one of the two. The mobile flag picks sizes, texts and arrangement: either a caption row
 * with a small Update chip above the price, or a wide row with an icon tile, the price column and
 * an Update Price button. The layouts reach the card's parts through stack(), price(), effective()
 * and updateButton().
 */
#include "screens/manager/pricing/pricing_widgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "controllers/writes_in_flight.h"
#include "platform/spinner.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/page_writes.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// A translucent white chip with an icon and a text.
class Chip : public QWidget {
public:
    // The label is reparented into the chip, so the caller keeps its pointer and can set the text
    // later, as the card does with m_effective.
    Chip(const QString &icon, TextLabel *label, QWidget *parent) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 5, 12, 5);
        row->setSpacing(6);
        row->addWidget(new IconView(icon, 14, Qt::white, this), 0, Qt::AlignVCenter);
        label->setParent(this);
        row->addWidget(label, 0, Qt::AlignVCenter);
        // The Maximum horizontal policy keeps the chip no wider than its contents.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 38));
        // A radius of half the height gives round ends at any height.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

} // namespace

// An outlined button with only an icon. Its colours are chosen from the theme's dark flag when the
// button is created.
AppButton *pricingRefreshButton(QWidget *parent)
{
    auto *button = new AppButton(QString(), AppButton::Variant::Outlined, parent);
    button->setObjectName(QStringLiteral("pricingRefreshButton"));
    button->setIconName(QStringLiteral("arrow-clockwise"), 18);
    button->setRadius(22);
    button->setPadding({11, 11, 11, 11});
    button->setColors(theme().dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white), theme().primary,
                      theme().dark ? QColor(0x3A, 0x3A, 0x3C) : QColor(0xE5, 0xE7, 0xEB));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

CurrentPriceCard::CurrentPriceCard(bool mobile, QWidget *parent) : QWidget(parent), m_mobile(mobile)
{
    setObjectName(QStringLiteral("currentPriceCard"));
    // The minimum height is taller on mobile, where the caption row sits above the price.
    setMinimumHeight(mobile ? 170 : 150);
    m_stack = new QStackedLayout(this);

    auto *loading = new QWidget(this);
    loading->setObjectName(QStringLiteral("currentPriceLoading"));
    auto *loadingRow = new QHBoxLayout(loading);
    // The spinner is white so that it shows on the painted gradient.
    loadingRow->addWidget(new Spinner(loading, 36, Qt::white), 0, Qt::AlignCenter);
    m_stack->addWidget(loading);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("currentPriceContent"));
    m_stack->addWidget(content);

    auto *caption = new TextLabel(QStringLiteral("Current Active Price"), content);
    caption->setObjectName(QStringLiteral("currentPriceCaption"));
    caption->setTextStyle(mobile ? 13 : 14, QFont::Medium)->setColorRole([](const AppTheme &) {
        return QColor(255, 255, 255, 220);
    });
    m_price = new TextLabel(QString(), content);
    m_price->setObjectName(QStringLiteral("currentPriceValue"));
    m_price->setTextStyle(mobile ? 32 : 38, QFont::Bold)->setColorRole([](const AppTheme &) { return QColor(Qt::white); });
    auto *perLitre = new TextLabel(QStringLiteral("/ litre"), content);
    perLitre->setTextStyle(mobile ? 14 : 16, QFont::Medium)->setColorRole([](const AppTheme &) {
        return QColor(255, 255, 255, 200);
    });
    m_effective = new TextLabel(QString(), content);
    m_effective->setObjectName(QStringLiteral("currentPriceEffective"));
    m_effective->setTextStyle(12, QFont::Medium)->setColorRole([](const AppTheme &) { return QColor(Qt::white); });

    m_update = new AppButton(mobile ? QStringLiteral("Update") : QStringLiteral("Update Price"), AppButton::Variant::Filled,
                             content);
    m_update->setObjectName(mobile ? QStringLiteral("updatePriceChip") : QStringLiteral("updatePriceButton"));
    m_update->setColors(Qt::white, QColor(0x04, 0x78, 0x57));
    m_update->setIconName(mobile ? QStringLiteral("pencil") : QStringLiteral("plus-lg"), mobile ? 14 : 16);
    m_update->setRadius(mobile ? 16 : 12);
    m_update->setPadding(mobile ? QMargins(12, 6, 14, 6) : QMargins(18, 12, 20, 12));
    m_update->setTextStyle(mobile ? 13 : 14, QFont::DemiBold);
    m_update->setCursor(Qt::PointingHandCursor);
    // Registers the button with PageWrites as a price create.
    PageWrites::markCreate(m_update, writekind::kPrice);

    // The price and its date, or in their place the failure with "Retry".
    m_priceBox = new QWidget(content);
    auto *priceColumn = new QVBoxLayout(m_priceBox);
    priceColumn->setContentsMargins(0, 0, 0, 0);
    priceColumn->setSpacing(mobile ? 8 : 6);
    auto *priceRow = new QHBoxLayout();
    priceRow->setSpacing(8);
    priceRow->addWidget(m_price, 0, Qt::AlignBottom);
    priceRow->addWidget(perLitre, 0, Qt::AlignBottom);
    priceRow->addStretch(1);
    priceColumn->addLayout(priceRow);
    // m_effective is placed inside the chip, which takes it as a child.
    priceColumn->addWidget(new Chip(QStringLiteral("calendar-event"), m_effective, m_priceBox), 0, Qt::AlignLeft);

    m_failure = new QWidget(content);
    m_failure->setObjectName(QStringLiteral("currentPriceFailed"));
    auto *failureRow = new QHBoxLayout(m_failure);
    failureRow->setContentsMargins(0, 4, 0, 4);
    failureRow->setSpacing(12);
    failureRow->addWidget(new IconView(QStringLiteral("cloud-slash"), 22, Qt::white, m_failure), 0, Qt::AlignVCenter);
    m_failureText = new TextLabel(QString(), m_failure);
    m_failureText->setObjectName(QStringLiteral("currentPriceFailedText"));
    m_failureText->setTextStyle(mobile ? 14 : 15, QFont::DemiBold)->setColorRole([](const AppTheme &) { return QColor(Qt::white); });
    failureRow->addWidget(m_failureText, 1, Qt::AlignVCenter);
    auto *retry = new AppButton(QStringLiteral("Retry"), AppButton::Variant::Outlined, m_failure);
    retry->setObjectName(QStringLiteral("currentPriceRetryButton"));
    retry->setIconName(QStringLiteral("arrow-clockwise"), 16);
    retry->setColors(Qt::transparent, Qt::white, QColor(255, 255, 255, 170));
    retry->setCursor(Qt::PointingHandCursor);
    // Retry only emits retryRequested; each layout decides what to fetch.
    connect(retry, &QAbstractButton::clicked, this, &CurrentPriceCard::retryRequested);
    failureRow->addWidget(retry, 0, Qt::AlignVCenter);
    // Hidden until setFailure gets a text, so a new card shows the price box.
    m_failure->hide();

    // Mobile puts the caption and the Update chip on one row above the price; desktop sets the
    // tile, the text column and the button side by side.
    if (mobile) {
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(20, 18, 16, 20);
        column->setSpacing(8);
        auto *top = new QHBoxLayout();
        top->addWidget(caption, 1, Qt::AlignVCenter);
        top->addWidget(m_update, 0, Qt::AlignVCenter);
        column->addLayout(top);
        column->addWidget(m_priceBox);
        column->addWidget(m_failure);
    } else {
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(28, 24, 28, 24);
        row->setSpacing(20);
        auto *tile = new QWidget(content);
        tile->setFixedSize(64, 64);
        auto *tileIcon = new IconView(QStringLiteral("cash-coin"), 30, Qt::white, tile);
        // (64 − 30) / 2 = 17 centres the 30-pixel icon in the 64-pixel tile.
        tileIcon->move(17, 17);
        tile->setObjectName(QStringLiteral("currentPriceTile"));
        tile->setStyleSheet(QStringLiteral("#currentPriceTile { background: rgba(255, 255, 255, 40); border-radius: 18px; }"));
        tile->setAttribute(Qt::WA_StyledBackground);
        row->addWidget(tile, 0, Qt::AlignVCenter);
        auto *column = new QVBoxLayout();
        column->setSpacing(6);
        column->addWidget(caption);
        column->addWidget(m_priceBox);
        column->addWidget(m_failure);
        row->addLayout(column, 1);
        row->addWidget(m_update, 0, Qt::AlignVCenter);
    }
    // Starts on the content page; updateCurrent moves to the spinner while a first price loads.
    m_stack->setCurrentIndex(1);
}

void CurrentPriceCard::setFailure(const std::optional<QString> &text)
{
    // With no text, the previous failure text stays in the label, but the label is hidden.
    if (text)
        m_failureText->setPlainText(*text);
    // Only one of the failure row and the price box is visible at a time.
    m_failure->setVisible(text.has_value());
    m_priceBox->setVisible(!text);
}

void CurrentPriceCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    // The gradient runs from corner to corner of the whole rect, so it stretches with the card.
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x06, 0x5F, 0x46));
    g.setColorAt(0.55, QColor(0x05, 0x96, 0x69));
    g.setColorAt(1, QColor(0x10, 0xB9, 0x81));
    QPainterPath path;
    path.addRoundedRect(r, 20, 20);
    p.fillPath(path, g);
    // Clipping to the rounded shape trims the two decorative circles at the card's edges.
    p.setClipPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawEllipse(QPointF(r.right() - 60, r.top() - 10), 120, 120);
    p.setBrush(QColor(255, 255, 255, 12));
    // The lower circle sits 40 pixels in from the right edge on mobile and 260 on desktop.
    p.drawEllipse(QPointF(r.right() - (m_mobile ? 40 : 260), r.bottom() + 30), 90, 90);
}

} // namespace zembora
