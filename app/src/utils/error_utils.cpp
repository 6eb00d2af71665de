/*
 * Turns a caught failure or a plain text into the text the error dialog shows, then hands it to
 * the installed feedback presenter. The exception overloads first ask shownOutcome whether the
 * failure is to be shown at all. Every error path then goes through present, which drops messages
 * that match the silence rule before awaiting the presenter. The success helper goes straight to
 * the presenter with the title "Success".
 */
#include "utils/error_utils.h"

#include "platform/done_task.h"
#include "utils/api_response_handler.h"
#include "utils/feedback_presenter.h"
#include "utils/session_outcome.h"

namespace zembora {

bool ErrorUtils::isSilenced(const QString &message)
{
    // Lower-casing first makes the match ignore case: "Session Expired" and "UNAUTHORIZED" are
    // both silenced.
    const QString lower = message.toLower();
    return lower.contains(QLatin1String("session expired")) || lower.contains(QLatin1String("unauthorized"))
           || lower.contains(QLatin1String("authentication required"));
}

QCoro::Task<void> ErrorUtils::present(QString message, QString title)
{
    if (isSilenced(message))
        co_return;
    co_await FeedbackPresenter::current().showError(message, title);
}

QCoro::Task<void> ErrorUtils::showError(std::exception_ptr error, QString title, QString fallbackMessage)
{
    // shownOutcome gets the title plus ": " as its prefix; when it answers Nothing, an already
    // finished task is returned and no message is extracted.
    if (shownOutcome(0, error, {}, title + QStringLiteral(": ")) == ShownOutcome::Nothing)
        return doneTask();
    return present(ApiResponseHandler::extractErrorMessage(error, fallbackMessage), std::move(title));
}

QCoro::Task<void> ErrorUtils::showError(AppError error, QString title, QString fallbackMessage)
{
    // Wrapped in an exception_ptr so an AppError passes the same shownOutcome check and extraction
    // as any caught failure.
    return showError(std::make_exception_ptr(std::move(error)), std::move(title), std::move(fallbackMessage));
}

QCoro::Task<void> ErrorUtils::showError(QString plainText, QString title, QString fallbackMessage)
{
    // Plain text has no failure object, so it skips shownOutcome but still meets the silence rule
    // in present.
    return present(ApiResponseHandler::extractErrorMessage(plainText, fallbackMessage), std::move(title));
}

QString ErrorUtils::getErrorMessage(std::exception_ptr error, const QString &fallbackMessage)
{
    return ApiResponseHandler::extractErrorMessage(error, fallbackMessage);
}

QString ErrorUtils::getErrorMessage(const std::exception &error, const QString &fallbackMessage)
{
    return ApiResponseHandler::extractErrorMessage(error, fallbackMessage);
}

QCoro::Task<void> SuccessUtils::showSuccess(QString message)
{
    return FeedbackPresenter::current().showSuccess(std::move(message), QStringLiteral("Success"));
}

} // namespace zembora
