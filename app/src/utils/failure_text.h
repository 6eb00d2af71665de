#pragma once

#include <QString>

#include <exception>

namespace zembora {

// The short plain sentence a view shows for a failed load, never an exception's class name:
//  - no connection (the checker found the server out of reach, or the socket failed): "No connection to
//    the server."
//  - time-out: "The server did not answer in time."
//  - an answer that could not be decoded, or a record of the wrong shape: "The server's answer could not
//    be read."
//  - otherwise the innermost error's message (a refused request: the server's message), without a leading
//    "Exception: "; `fallback` when there is none.
QString failureShortText(std::exception_ptr error, const QString &fallback = QStringLiteral("The list could not be loaded."));

} // namespace zembora
