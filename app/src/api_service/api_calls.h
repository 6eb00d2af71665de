#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>

#include "utils/http_helper.h"
#include "utils/page_reply.h"

namespace zembora::apicalls {

// The request shapes the register services share. A failure is written to the console as
// "❌ " + service + "." + operation + " error: " + its text form and passed on unchanged. `service` and
// `operation` are string literals.
enum class Write { Post, Put, Delete };

void logFailure(const char *service, const char *operation, std::exception_ptr error);
[[noreturn]] void logAndRethrow(const char *service, const char *operation, std::exception_ptr error);

// GET of one page of a list, read with `read` (PageReply::read or PageReply::readItems).
QCoro::Task<PageReply> getPage(HttpHelper http, QString path, const char *service, const char *operation,
                               PageReply (*read)(const QJsonObject &) = &PageReply::read);
// POST or PUT of a JSON object text as written, or a DELETE (no body); the decoded reply is checked and
// dropped.
QCoro::Task<void> write(HttpHelper http, Write kind, QString path, QByteArray body, const char *service,
                        const char *operation);

// GET with a query; the decoded reply's "data" member, which must be an object ("Server returned an
// unexpected response format." otherwise). Failures are passed on unchanged, without a console line.
QCoro::Task<QJsonObject> getDataObject(HttpHelper http, QString path, QueryParams query);

} // namespace zembora::apicalls
