/*
 * Maps a failed load to one short sentence by rethrowing the stored exception and matching its
 * type. Connection, time-out and format failures get fixed sentences, other AppErrors their inner
 * message, and anything else the fallback.
 */
#include "utils/failure_text.h"

#include "utils/app_error.h"

namespace zembora {

namespace {

QString withoutExceptionPrefix(QString text)
{
    text = text.trimmed();
    // Strips repeated prefixes, so "Exception: Exception: x" becomes "x"; 11 is the length of
    // "Exception: ".
    while (text.startsWith(QLatin1String("Exception: ")))
        text = text.mid(11).trimmed();
    return text;
}

} // namespace

QString failureShortText(std::exception_ptr error, const QString &fallback)
{
    try {
        // A null error throws nothing and falls through to the fallback below.
        if (error)
            std::rethrow_exception(error);
    } catch (const AppError &e) {
        if (e.cause() == AppError::Cause::NoInternet || e.kind() == AppError::Kind::Socket)
            return QStringLiteral("No connection to the server.");
        if (e.kind() == AppError::Kind::Timeout)
            return QStringLiteral("The server did not answer in time.");
        if (e.kind() == AppError::Kind::Format)
            return QStringLiteral("The server's answer could not be read.");
        // An inner message that is empty after trimming also gives the fallback.
        const QString message = withoutExceptionPrefix(e.innerMessage());
        return message.isEmpty() ? fallback : message;
    } catch (const TypeError &) {
        // A record of the wrong shape.
        return QStringLiteral("The server's answer could not be read.");
    } catch (...) {
    }
    return fallback;
}

} // namespace zembora
