/*
 * Implements the delete confirmation card and the coroutine flows that use it. The card only
 * reports an answer to its DialogRoute. ask() shows it and yields that answer as a bool.
 * confirmAndRun() ties the dialog to a page's PageWrites: it claims the page's write slot, opens
 * the dialog and waits for the answer. It then runs the write under the busy sign, releases the
 * claim and navigates only if the page is still shown. confirmAndDelete() wraps a throwing removal
 * in reportedDelete(), which turns the outcome into a success or error dialog and a bool for
 * confirmAndRun.
 */
#include "widgets/dialogs/delete_confirmation_dialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtDebug>

#include "controllers/writes_in_flight.h"
#include "platform/router.h"
#include "theme/app_theme.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "utils/session_outcome.h"
#include "widgets/app_button.h"
#include "widgets/page_writes.h"
#include "widgets/text_label.h"

namespace zembora {

DeleteConfirmationDialog::DeleteConfirmationDialog(const QString &message, const ConfirmLabels &labels, QWidget *parent)
    : SurfaceCard(parent)
{
    setObjectName(QStringLiteral("deleteConfirmation"));
    setRadius(20);
    setPreferredWidth(420);
    // Fill and border are fixed greys chosen by the theme's dark flag, not theme colour roles.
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
    // Both buttons go through answer(), so only the first click of either one closes the route.
    connect(cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(confirm, &QPushButton::clicked, this, [this] { answer(true); });
}

void DeleteConfirmationDialog::answer(bool confirmed)
{
    // The flag stops a double click, or both buttons pressed quickly, from closing the route
    // twice. With no DialogRoute around the card, the answer is dropped but still counts as given.
    if (m_answered)
        return;
    m_answered = true;
    if (DialogRoute *route = DialogRoute::of(this))
        route->close(confirmed);
}

DialogOptions DeleteConfirmationDialog::dialogOptions()
{
    DialogOptions o;
    // A tap on the barrier closes the dialog, and the callers read that as false.
    o.barrierDismissible = true;
    o.shadow = SoftShadow{QColor(0, 0, 0, 38), QPointF(0, 12), 28, 0};
    o.cornerRadius = 20;
    o.name = QStringLiteral("deleteConfirmationLayer");
    return o;
}

QCoro::Task<bool> DeleteConfirmationDialog::ask(QString message, ConfirmLabels labels, ScopeId owner)
{
    // Without a dialog host nothing can be shown, so the answer is false at once.
    if (!DialogHost::current())
        co_return false;
    DialogOptions options = dialogOptions();
    options.ownerScope = owner;
    QCoro::Task<QVariant> shown =
        DialogHost::show([message, labels] { return new DeleteConfirmationDialog(message, labels); }, options);
    // Any result that is not true, including an empty QVariant, reads as false.
    const QVariant result = co_await std::move(shown);
    co_return result.toBool();
}

QCoro::Task<> DeleteConfirmationDialog::confirmAndRun(QPointer<QAbstractButton> starter, QString message,
                                                     std::function<QCoro::Task<bool>()> write, QString leaveTo,
                                                     ConfirmLabels labels)
{
    if (PageWrites::isRecordHeld(starter))
        co_return; // the record's write runs, started here or on another page: this one is not started
    const QPointer<PageWrites> writes = PageWrites::find(starter);
    const bool onPage = !writes.isNull();
    // When the starter is not on a page, the claim is built with a null PageWrites and isTaken is
    // not consulted; only onPage decides.
    PageWrites::Claim claim(writes, PageWrites::keyOf(starter));
    if (onPage && !claim.isTaken())
        co_return; // the page's write runs: this one is not started
    if (!DialogHost::current())
        co_return;
    DialogOptions options = dialogOptions();
    // Scope 0 means no owner page, so leaving a page does not close an off-page confirmation.
    options.ownerScope = onPage ? writes->scope() : 0;
    DialogRoute *asked =
        DialogHost::open([message, labels] { return new DeleteConfirmationDialog(message, labels); }, options);
    // open() can give no route; then nothing is asked and nothing runs.
    if (!asked)
        co_return;
    if (onPage) {
        // Cancel (or leaving the page) gives the actions back at once, not a turn later with the answer.
        QObject::connect(asked, &DialogRoute::finished, writes,
                         [writes, claimed = claim.number()](const QVariant &answer) {
                             // The slot has `writes` as its context, so Qt drops it if that
                             // PageWrites is destroyed. It releases the claim number captured when
                             // the dialog opened.
                             if (!answer.toBool() && writes)
                                 writes->release(claimed);
                         });
    }
    QCoro::Task<QVariant> answering = DialogHost::waitClosed(asked);
    const QVariant answer = co_await std::move(answering);
    if (!answer.toBool())
        co_return;
    if (onPage && (!writes || !writes->isShown()))
        co_return; // its page went before the answer came through: nothing is started
    // The busy sign starts only after a yes, so a cancelled confirmation never shows it.
    claim.showBusy();
    // The ticket is taken before the write starts and is passed to shownOutcome with any
    // exception, which decides whether a failure is shown.
    const quint64 session = DialogUtils::sessionTicket();
    bool succeeded = false;
    try {
        QCoro::Task<bool> running = write();
        succeeded = co_await std::move(running);
    } catch (...) {
        if (shownOutcome(session, std::current_exception()) == ShownOutcome::Failure)
            DialogUtils::openErrorDialog(MessageText(AppError::textOf(std::current_exception())), TitleText(QStringLiteral("Error")));
    }
    // The claim is released after the write on both the normal and the thrown path, before any
    // navigation.
    claim.release();
    // Off a page there is nothing to leave, so shown is true. On a page, navigating to leaveTo
    // needs the page alive and still shown.
    const bool shown = onPage ? writes && writes->isShown() : true;
    if (succeeded && shown && !leaveTo.isEmpty())
        Router::instance().push(leaveTo);
}

namespace {

// Runs the removal and catches its exception instead of letting it reach confirmAndRun.
// shownOutcome then picks which dialog, if any, to open, and successShown(shown) becomes the bool
// that confirmAndRun treats as success.
QCoro::Task<bool> reportedDelete(std::function<QCoro::Task<>()> remove, QString successMessage, QString failurePrefix)
{
    const quint64 session = DialogUtils::sessionTicket();
    std::exception_ptr failure;
    try {
        QCoro::Task<> removing = remove();
        co_await std::move(removing);
    } catch (...) {
        failure = std::current_exception();
    }
    const ShownOutcome shown = shownOutcome(session, failure, successMessage, failurePrefix);
    switch (shown) {
    case ShownOutcome::Failure:
        // The message is the prefix followed by the error's text: "Failed to delete: " and "Not
        // found" give "Failed to delete: Not found".
        DialogUtils::openErrorDialog(MessageText(failurePrefix + AppError::textOf(failure)), TitleText(QStringLiteral("Error")));
        break;
    case ShownOutcome::Success:
        // The success dialog is opened without awaiting it, so the write ends and the claim is
        // released while the dialog is still on screen.
        DialogUtils::openSuccessDialog(MessageText(successMessage), TitleText(QStringLiteral("Success")));
        break;
    case ShownOutcome::Nothing:
        break;
    }
    co_return successShown(shown);
}

} // namespace

QCoro::Task<> DeleteConfirmationDialog::confirmAndDelete(QPointer<QAbstractButton> starter, QString message,
                                                        std::function<QCoro::Task<>()> remove, QString successMessage,
                                                        QString failurePrefix, QString leaveTo)
{
    // The removal and both messages move into the write lambda, and each call starts a new
    // reportedDelete. The default labels apply.
    return confirmAndRun(
        starter, std::move(message),
        [remove = std::move(remove), successMessage = std::move(successMessage), failurePrefix = std::move(failurePrefix)] {
            return reportedDelete(remove, successMessage, failurePrefix);
        },
        std::move(leaveTo));
}

} // namespace zembora
