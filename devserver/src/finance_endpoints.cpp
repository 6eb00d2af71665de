/*
 * Routes the manager's finance requests to DevData: three GET routes page its payments, deductions
 * and loans, and two POST routes check a body and pass it to addDeduction or addLoan. Every route
 * first requires bearer claims that are not empty, answering 401 otherwise, but checks no account
 * type. The create routes check fields in a fixed order, so the first failing field alone decides
 * the 422 message. A body that passes comes back as the stored row in a 201 reply.
 */
#include "endpoints.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <optional>

#include "dev_data.h"
#include "dev_server.h"
#include "endpoint_support.h"

namespace devserver {

namespace {

// These are the same six names the seed uses. Any other deduction_type, including a missing one,
// is refused.
const QStringList kDeductionTypes{QStringLiteral("input"), QStringLiteral("ai_service"), QStringLiteral("vet"),
                                  QStringLiteral("transport"), QStringLiteral("loan"), QStringLiteral("other")};

// A finite JSON number; nothing for any other value (a numeric text included).
std::optional<double> numberOf(const QJsonValue &v)
{
    // Text such as "1500.00" is refused, so created rows hold their amounts as JSON numbers.
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return v.toDouble();
    return std::nullopt;
}

Reply listOf(DevServer *s, const Request &request, const QJsonArray &rows)
{
    // This one check serves all three list routes. The rows keep their stored order, newest first.
    if (s->bearerClaims(request).isEmpty())
        return Reply::error(401, QStringLiteral("Unauthorized"));
    // Flat: {"success", "data": [...], "pagination": {"page", "limit", "totalItems", "totalPages"}}.
    QJsonObject answer = pageOf(rows, request.query, 10, QStringLiteral("totalItems"));
    // This is added beside the data and pagination that pageOf built.
    answer.insert(QStringLiteral("success"), true);
    return Reply::json(answer);
}

Reply created(const QString &message, const QJsonObject &row)
{
    return Reply::json(201, QJsonObject{{QStringLiteral("success"), true},
                                        {QStringLiteral("message"), message},
                                        {QStringLiteral("data"), row}});
}

// The farmer of a create's body; the 422 message when there is none.
std::optional<qint64> farmerOf(const DevData &data, const QJsonObject &body, QString &problem)
{
    // The first failure sets problem: first a value that is not an integer, then a farmer that
    // cannot be found.
    const auto id = integerOf(body.value(QStringLiteral("farmer_id")));
    if (!id)
        problem = QStringLiteral("farmer_id must be an integer");
    else if (data.farmer(*id).isEmpty())
        problem = QStringLiteral("Farmer not found");
    // problem must come in empty, since any text already in it turns a valid id into no id.
    return problem.isEmpty() ? id : std::nullopt;
}

bool positive(const QJsonValue &v)
{
    // Zero, negatives, text and non-finite values all fail.
    const auto n = numberOf(v);
    return n && *n > 0;
}

} // namespace

// The manager's view of the farmers' payments, deductions and loans; deductions and loans are recorded
// here too.
void installFinanceEndpoints(DevServer &server)
{
    // The route lambdas keep this pointer, so the server must outlive its routes.
    DevServer *s = &server;
    const QString base = QStringLiteral("/api/staff/manager");

    server.route(QStringLiteral("GET"), base + QStringLiteral("/payments"),
                 [s](Request &request) { return listOf(s, request, s->data().payments); });
    server.route(QStringLiteral("GET"), base + QStringLiteral("/deductions"),
                 [s](Request &request) { return listOf(s, request, s->data().deductions); });
    server.route(QStringLiteral("GET"), base + QStringLiteral("/loans"),
                 [s](Request &request) { return listOf(s, request, s->data().loans); });

    server.route(QStringLiteral("POST"), base + QStringLiteral("/deductions"), [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return Reply::error(401, QStringLiteral("Unauthorized"));
        const QJsonObject body = request.jsonObject();
        QString problem;
        const auto farmerId = farmerOf(s->data(), body, problem);
        // Absent reads as undefined and null as null. Both pass the text check below, and
        // addDeduction then leaves the period out.
        const QJsonValue period = body.value(QStringLiteral("recovery_period"));
        if (!farmerId)
            return Reply::error(422, problem);
        if (!kDeductionTypes.contains(body.value(QStringLiteral("deduction_type")).toString()))
            return Reply::error(422, QStringLiteral("deduction_type must be one of ") + kDeductionTypes.join(QStringLiteral(", ")));
        if (!positive(body.value(QStringLiteral("amount"))))
            return Reply::error(422, QStringLiteral("amount must be a number greater than 0"));
        if (!period.isUndefined() && !period.isNull() && !period.isString())
            return Reply::error(422, QStringLiteral("recovery_period must be a text"));
        // The amount goes on as the JSON number sent, so the new balance equals it.
        return created(QStringLiteral("Deduction added successfully"),
                       s->data().addDeduction(*farmerId, body.value(QStringLiteral("deduction_type")).toString(),
                                              body.value(QStringLiteral("amount")), period));
    });

    server.route(QStringLiteral("POST"), base + QStringLiteral("/loans"), [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return Reply::error(401, QStringLiteral("Unauthorized"));
        const QJsonObject body = request.jsonObject();
        QString problem;
        const auto farmerId = farmerOf(s->data(), body, problem);
        if (!farmerId)
            return Reply::error(422, problem);
        // Both amounts must be positive numbers. total_amount is taken as sent, not worked out
        // from principal and rate.
        for (const char *key : {"principal_amount", "total_amount"})
            if (!positive(body.value(QLatin1String(key))))
                return Reply::error(422, QStringLiteral("%1 must be a number greater than 0").arg(QLatin1String(key)));
        // A rate of zero is accepted.
        const auto rate = numberOf(body.value(QStringLiteral("interest_rate")));
        if (!rate || *rate < 0)
            return Reply::error(422, QStringLiteral("interest_rate must be a number of 0 or more"));
        // installments must be an integer of at least 1.
        const auto installments = integerOf(body.value(QStringLiteral("installments")));
        if (!installments || *installments < 1)
            return Reply::error(422, QStringLiteral("installments must be a whole number of 1 or more"));
        return created(QStringLiteral("Loan issued successfully"),
                       s->data().addLoan(*farmerId, body.value(QStringLiteral("principal_amount")),
                                         body.value(QStringLiteral("interest_rate")),
                                         body.value(QStringLiteral("total_amount")), *installments));
    });
}

} // namespace devserver
