#pragma once

#include <QObject>
#include <QString>

#include <exception>

namespace zembora {

// What a list keeps of its last load: whether it failed and the failure's short plain text
// (failureShortText), until a load succeeds. While it holds a failure it follows the connectivity
// checker and reports serverBack when the checker says the server is reachable after saying it was out
// of reach (out of reach at the failure or since); the list decides whether to load again.
class LoadFailureState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool failed() const { return m_failed; }
    const QString &text() const { return m_text; }

    // A load has ended: with `failure`, or successfully (nullptr).
    void record(std::exception_ptr failure);

signals:
    void changed();
    void serverBack();

private:
    void onConnectivity(bool online);

    bool m_failed = false;
    QString m_text;
    bool m_offlineSeen = false;
    QMetaObject::Connection m_connectivity;
};

} // namespace zembora
