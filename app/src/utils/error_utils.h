#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>

#include "utils/app_error.h"

namespace zembora {

// Shows a caught error in the error dialog, except session and authorisation failures, which the session
// logic handles silently: a failure that ended its session (a 401 answer: shownOutcome says so and tells the
// console), and a message that holds "session expired", "unauthorized" or "authentication required".
// Completes when the dialog closes, or at once when nothing is shown.
class ErrorUtils {
public:
    static QString defaultFallback() { return QStringLiteral("An unexpected error occurred."); }

    static QCoro::Task<void> showError(std::exception_ptr error, QString title,
                                       QString fallbackMessage = defaultFallback());
    static QCoro::Task<void> showError(AppError error, QString title, QString fallbackMessage = defaultFallback());
    // A plain text is shown as it is (trimmed, its first "Exception: " removed).
    static QCoro::Task<void> showError(QString plainText, QString title, QString fallbackMessage = defaultFallback());

    // The text for the user; shows nothing and silences nothing.
    static QString getErrorMessage(std::exception_ptr error, const QString &fallbackMessage = defaultFallback());
    static QString getErrorMessage(const std::exception &error, const QString &fallbackMessage = defaultFallback());

    static bool isSilenced(const QString &message);

private:
    static QCoro::Task<void> present(QString message, QString title);
};

// Shows the success dialog, titled "Success"; completes when it closes.
class SuccessUtils {
public:
    static QCoro::Task<void> showSuccess(QString message);
};

} // namespace zembora
