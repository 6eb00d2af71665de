#include "widgets/dialogs/delete_confirmation_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"

namespace zembora {

DeleteConfirmationDialog::DeleteConfirmationDialog(const QString &message, const ConfirmLabels &labels, QWidget *parent)
    : SurfaceCard(parent)
{
    setObjectName(QStringLiteral("deleteConfirmation"));
    setRadius(20);
    setPreferredWidth(420);
    setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white); });
    setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xEE, 0xEE, 0xEE); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 26, 28, 22);
    column->setSpacing(0);
    auto *title = new TextLabel(labels.title, this);
    title->setObjectName(QStringLiteral("confirmTitle"));
    title->setTextStyle(20, QFont::Bold)->setCentered(true);
    column->addWidget(title);
    column->addSpacing(14);
    auto *text = new TextLabel(message, this);
    text->setObjectName(QStringLiteral("confirmMessage"));
    text->setTextStyle(15)->setCentered(true)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    // A long name is cut in the middle of the last line, so the question keeps its end.
    text->setMaximumLines(3, Qt::ElideMiddle);
    column->addWidget(text);
    column->addSpacing(24);

    auto *row = new QHBoxLayout();
    row->setSpacing(12);
    row->addStretch(1);
    auto *cancel = new AppButton(QStringLiteral("Cancel"), AppButton::Variant::Text, this);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    auto *confirm = new AppButton(labels.confirmText, AppButton::Variant::Filled, this);
    confirm->setObjectName(QStringLiteral("confirmDelete"));
    confirm->setColors(labels.confirmColor, Qt::white);
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(confirm, &QPushButton::clicked, this, [this] { answer(true); });
}

void DeleteConfirmationDialog::answer(bool confirmed)
{
    if (m_answered)
        return;
    m_answered = true;
    if (DialogRoute *route = DialogRoute::of(this))
        route->close(confirmed);
}

DialogOptions DeleteConfirmationDialog::dialogOptions()
{
    DialogOptions o;
    o.barrierDismissible = true;
    o.shadow = SoftShadow{QColor(0, 0, 0, 38), QPointF(0, 12), 28, 0};
    o.cornerRadius = 20;
    o.name = QStringLiteral("deleteConfirmationLayer");
    return o;
}

QCoro::Task<bool> DeleteConfirmationDialog::ask(QString message, ConfirmLabels labels)
{
    if (!DialogHost::current())
        co_return false;
    QCoro::Task<QVariant> shown =
        DialogHost::show([message, labels] { return new DeleteConfirmationDialog(message, labels); }, dialogOptions());
    const QVariant result = co_await std::move(shown);
    co_return result.toBool();
}

QCoro::Task<> DeleteConfirmationDialog::confirmAndDelete(QString message, std::function<QCoro::Task<>()> remove,
                                                        QString successMessage, QString failurePrefix)
{
    QCoro::Task<bool> asking = ask(message);
    if (!co_await std::move(asking))
        co_return;
    std::exception_ptr failure;
    try {
        QCoro::Task<> removing = remove();
        co_await std::move(removing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        DialogUtils::openErrorDialog(MessageText(failurePrefix + AppError::textOf(failure)), TitleText(QStringLiteral("Error")));
    else
        DialogUtils::openSuccessDialog(MessageText(successMessage), TitleText(QStringLiteral("Success")));
}

} // namespace zembora
