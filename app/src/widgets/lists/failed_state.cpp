#include "widgets/lists/failed_state.h"

#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/text_label.h"

namespace zembora {

ListFailedState::ListFailedState(std::function<void()> retry, int minimumHeight, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("failedState"));
    setMinimumHeight(minimumHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addStretch(1);
    auto *tile = new IconView(QStringLiteral("cloud-slash"), 26, QColor(0x9E, 0xA6, 0xB5), this);
    tile->setFixedSize(52, 52);
    tile->setObjectName(QStringLiteral("failedIcon"));
    column->addWidget(tile, 0, Qt::AlignHCenter);
    m_text = new TextLabel(QString(), this);
    m_text->setObjectName(QStringLiteral("failedText"));
    m_text->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    m_text->setCentered(true);
    m_text->setWordWrap(true);
    // The whole width, text centred: the column gives the label the height of its text at the width it
    // gets (an aligned label would be laid out narrower than the width its height was taken for).
    column->addWidget(m_text);
    m_retry = new AppButton(QStringLiteral("Retry"), AppButton::Variant::Outlined, this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setIconName(QStringLiteral("arrow-clockwise"), 16);
    connect(m_retry, &QAbstractButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    column->addSpacing(4);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void ListFailedState::setText(const QString &text)
{
    m_text->setPlainText(text);
}

QString ListFailedState::text() const
{
    return m_text->plainText();
}

} // namespace zembora
