/*
 * Builds AppError values through named factories over one constructor, derives each error's text
 * form from its kind, and keeps what() in step with that text. Rewording goes through withMessage,
 * which marks the copy general; wrapped builds on it and restores the innermost message. wrap and
 * textOf unpack a caught exception_ptr of any type. TypeError logs its detail when constructed.
 */
#include "utils/app_error.h"

#include <QDebug>

namespace zembora {

// m_innerMessage is initialised from m_message, which works because m_message is declared before
// it.
AppError::AppError(Kind kind, QString message, int httpStatus, Cause cause)
    : m_kind(kind), m_cause(cause), m_status(httpStatus), m_message(std::move(message)), m_innerMessage(m_message)
{
    // Stored because what() hands out a pointer into m_what, which must stay valid after the call.
    m_what = text().toUtf8();
}

AppError AppError::general(QString message)
{
    return AppError(Kind::General, std::move(message));
}

AppError AppError::noInternet()
{
    return AppError(Kind::General, noInternetMessage(), 0, Cause::NoInternet);
}

AppError AppError::timeout(QString message)
{
    return AppError(Kind::Timeout, std::move(message));
}

AppError AppError::socket(QString systemMessage)
{
    return AppError(Kind::Socket, std::move(systemMessage));
}

AppError AppError::format(QString message)
{
    return AppError(Kind::Format, std::move(message));
}

AppError AppError::handshake(QString message)
{
    return AppError(Kind::Handshake, std::move(message));
}

AppError AppError::http(int status, QString message)
{
    return AppError(Kind::Http, std::move(message), status);
}

// A null pointer counts as unknown: wrap("Load: ", nullptr) gives the text "Exception: Load:
// Unknown error".
AppError AppError::wrap(const QString &prefix, std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppError &e) {
        return e.wrapped(prefix);
    } catch (const std::exception &e) {
        return general(prefix + QString::fromUtf8(e.what()));
    } catch (...) {
    }
    return general(prefix + QStringLiteral("Unknown error"));
}

QString AppError::textOf(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

AppError AppError::wrapped(const QString &prefix) const
{
    AppError e = withMessage(prefix + text());
    // withMessage made the new prefixed text the inner message. Putting the old one back keeps the
    // innermost text through any number of wrappings.
    e.m_innerMessage = m_innerMessage;
    return e;
}

AppError AppError::withMessage(QString message) const
{
    AppError e(m_kind, std::move(message), m_status, m_cause);
    e.m_generalText = true;
    // Recomputed because the constructor built m_what before m_generalText was set, still with the
    // kind's own prefix such as "TimeoutException: ".
    e.m_what = e.text().toUtf8();
    return e;
}

QString AppError::text() const
{
    if (hasGeneralText())
        return QStringLiteral("Exception: ") + m_message;
    switch (m_kind) {
    case Kind::Timeout: return QStringLiteral("TimeoutException: ") + m_message;
    case Kind::Socket: return QStringLiteral("SocketException: ") + m_message;
    case Kind::Format: return QStringLiteral("FormatException: ") + m_message;
    case Kind::Handshake: return QStringLiteral("HandshakeException: ") + m_message;
    case Kind::General:
    // Http has no prefix of its own and shares the general form.
    case Kind::Http: break;
    }
    return QStringLiteral("Exception: ") + m_message;
}

TypeError::TypeError(const std::string &detail)
    : std::logic_error(unreadableAnswerText().toStdString()), m_detail(std::make_shared<const std::string>(detail))
{
    qWarning().noquote() << "⚠️ Unreadable answer:" << QString::fromStdString(detail);
}

QString TypeError::unreadableAnswerText()
{
    return QStringLiteral("The server's answer could not be read.");
}

QString AppError::noInternetMessage()
{
    return QStringLiteral("No internet connection. Please check your network and try again.");
}

QString AppError::timeoutMessage()
{
    return QStringLiteral("Request timed out after 30 seconds");
}

} // namespace zembora
