/*
 * Finishes a form's save. finishFormSave awaits the save task and catches its failure, then lets
 * shownOutcome decide what is shown, using the session ticket taken before the wait. It then opens
 * the error or success dialog and closes the form's route. withoutExceptionPrefixes trims the
 * error text, and failedSave gives a task that throws straight away.
 */
#include "widgets/forms/form_save.h"

#include <QRegularExpression>
#include <QtDebug>

#include "platform/dialog_host.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "utils/session_outcome.h"

namespace zembora {

QString withoutExceptionPrefixes(const QString &text)
{
    // Matches "Exception: " at the start or right after ": "; the lookbehind keeps the ": "
    // itself, so "Failed: Exception: timeout" becomes "Failed: timeout".
    static const QRegularExpression prefix(QStringLiteral("(?:^|(?<=: ))Exception: "));
    return QString(text).remove(prefix);
}

QCoro::Task<bool> finishFormSave(QCoro::Task<> saving, QPointer<DialogRoute> route, QString successMessage,
                                 SaveErrorText errorText, std::function<void()> afterClose, QString failedPrefix)
{
    // Taken before awaiting, so the outcome can tell whether the session changed while the save
    // ran.
    const quint64 session = DialogUtils::sessionTicket();
    std::exception_ptr failure;
    try {
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool formOpen = route && route->isOpen();
    const ShownOutcome shown = shownOutcome(session, failure, successMessage, failedPrefix);
    // Nothing is shown here; the returned flag still comes from successShown for this outcome.
    if (shown == ShownOutcome::Nothing)
        co_return successShown(shown);
    if (shown == ShownOutcome::Failure) {
        QString text = AppError::textOf(failure);
        if (errorText == SaveErrorText::WithoutExceptionPrefix)
            text = withoutExceptionPrefixes(text);
        if (!formOpen)
            text.prepend(failedPrefix);
        // A failure is said also when the form was closed meanwhile.
        DialogUtils::openErrorDialog(MessageText(text), TitleText(QStringLiteral("Error")));
        co_return false;
    }
    // On success the route is only closed when it is still open; a QPointer that reads null counts
    // as closed too.
    if (!formOpen)
        co_return true; // closed meanwhile: the list shows the record
    route->close();
    if (afterClose)
        afterClose();
    DialogUtils::openSuccessDialog(MessageText(successMessage), TitleText(QStringLiteral("Success")));
    co_return true;
}

QCoro::Task<> failedSave(QString message)
{
    throw AppError::general(message);
    co_return;
}

} // namespace zembora
