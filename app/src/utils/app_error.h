#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace zembora {

// Every failure the client raises on purpose. It carries a kind, a message for the user and an HTTP status
// (0 when none); text() is its text form, which callers show and older rules match against.
//
// Wrapping (wrapped(), wrap()) puts the caught error's whole text form behind a prefix: the result's text
// form is general ("Exception: ..."), while kind, cause and status stay those of the innermost error, so
// callers decide by kind() / cause() / httpStatus() and never by parsing messages.
class AppError : public std::exception {
public:
    enum class Kind {
        General,   // "Exception: " + message
        Timeout,   // "TimeoutException: " + message (the request limit)
        Socket,    // "SocketException: " + system message (lookup failed, refused, unreachable, dropped)
        Format,    // "FormatException: " + decoder message
        Http,      // a status outside 2xx; text form as General
        Handshake, // "HandshakeException: " + message (TLS failures)
    };

    // Finer reasons that matter to callers beyond kind and status.
    enum class Cause {
        None,
        NoInternet,       // the connectivity checker said the backend is unreachable; nothing was sent
        HtmlAnswer,       // the body was an HTML page (a proxy or gateway page)
        EmptyAnswer,      // the body was empty
        InvalidJson,      // the body was not JSON
        UnexpectedFormat, // JSON, but not an object
    };

    AppError(Kind kind, QString message, int httpStatus = 0, Cause cause = Cause::None);

    static AppError general(QString message);
    static AppError noInternet();
    static AppError timeout(QString message = timeoutMessage());
    static AppError socket(QString systemMessage);
    static AppError format(QString message);
    static AppError handshake(QString message);
    static AppError http(int status, QString message);

    // "prefix" + the text form of the caught error, keeping the innermost kind, cause and status. Any
    // other exception becomes a general error with its what(); an unknown one with "Unknown error".
    static AppError wrap(const QString &prefix, std::exception_ptr error);
    AppError wrapped(const QString &prefix) const;
    // The text form of a caught failure: text() of an AppError, what() of another exception, else
    // "Unknown error" (also for none).
    static QString textOf(std::exception_ptr error);
    // The same error with another message (and a general text form).
    AppError withMessage(QString message) const;

    Kind kind() const { return m_kind; }
    Cause cause() const { return m_cause; }
    int httpStatus() const { return m_status; }
    QString message() const { return m_message; }
    // The message of the innermost error (for a refused request the server's message), kept through
    // wrapping; withMessage replaces it.
    QString innerMessage() const { return m_innerMessage; }
    QString text() const;
    // Whether the text form is "Exception: " + message (general and HTTP errors, and every wrapping).
    bool hasGeneralText() const { return m_generalText || m_kind == Kind::General || m_kind == Kind::Http; }

    const char *what() const noexcept override { return m_what.constData(); }

    static QString noInternetMessage();
    static QString timeoutMessage();

private:
    Kind m_kind;
    Cause m_cause;
    int m_status;
    QString m_message;
    QString m_innerMessage;
    bool m_generalText = false;
    QByteArray m_what;
};

// A JSON member of the wrong type in a record or a reply (a malformed answer, or a programming fault). Its
// text form (what()), which dialogs show behind their prefixes, is one plain sentence:
// unreadableAnswerText(). The detail (which member, never its value) goes to the console as a warning when
// the error is raised, and stays in detail().
class TypeError : public std::logic_error {
public:
    explicit TypeError(const std::string &detail);
    explicit TypeError(const char *detail) : TypeError(std::string(detail)) {}

    const char *detail() const noexcept { return m_detail->c_str(); }
    static QString unreadableAnswerText();

private:
    std::shared_ptr<const std::string> m_detail; // shared: copying an exception never throws
};

} // namespace zembora
