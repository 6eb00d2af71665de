#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "controllers/load_failure_state.h"

namespace zembora {

// One record of a details page, as the server sent it, with its busy flag. Each load supersedes the one
// before (only the latest sets the record and clears the flag); a failure leaves no record, shows the
// error dialog "Error" with the prefix and the error's text form, and, unless the server answered that the
// record does not exist (404), is kept (failed, failureText) until a load succeeds or the record is cleared,
// so the page shows the failed state, never "not found".
class DetailsLoad : public QObject {
    Q_OBJECT
public:
    explicit DetailsLoad(QString errorPrefix, QObject *parent = nullptr);

    const std::optional<QJsonObject> &details() const { return m_details; }
    bool isLoading() const { return m_loading; }
    bool failed() const { return m_failure.failed(); }
    const QString &failureText() const { return m_failure.text(); }
    QCoro::Task<> load(QCoro::Task<QJsonObject> request);
    // No record and no load running.
    void clear();

signals:
    void detailsChanged();
    void isLoadingChanged();
    // failed or failureText changed.
    void failureChanged();

private:
    void set(std::optional<QJsonObject> details, bool loading);

    QString m_errorPrefix;
    std::optional<QJsonObject> m_details;
    bool m_loading = false;
    LoadFailureState m_failure{QStringLiteral("The details could not be loaded.")};
    quint64 m_generation = 0;
};

} // namespace zembora
