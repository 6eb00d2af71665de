#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"
#include "utils/page_reply.h"

namespace zembora {

// The dairy's employees (office staff and riders) and the roles. Holds only its HttpHelper. Bodies are
// JSON object text, sent as written. A failure is written to the console ("❌ ManagerStaffApiService."
// + operation + " error: " + its text form) and rethrown unchanged.
class ManagerStaffApiService {
public:
    static constexpr bool kRegistryService = true;

    explicit ManagerStaffApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}

    // GET /api/staff/manager/employees?page=<page>&limit=<limit>, then "&role_name=" + the name unchanged
    // when the name is not empty.
    QCoro::Task<PageReply> getStaff(int page, int limit, QString roleName = {}) const;
    // GET /api/staff/manager/employees/<id>: the reply's "data" object, empty when "data" is absent or null.
    QCoro::Task<QJsonObject> getStaffById(qint64 id) const;
    QCoro::Task<void> createStaff(QByteArray body) const;
    QCoro::Task<void> updateStaff(qint64 id, QByteArray body) const;
    QCoro::Task<void> deleteStaff(qint64 id) const;
    // GET /api/global/roles: the reply's "data" list as it is; never fails (a failure gives an empty list).
    QCoro::Task<QJsonArray> getRoles() const;

private:
    HttpHelper m_http;
};

} // namespace zembora
