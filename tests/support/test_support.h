#pragma once

#include <QApplication>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class QNetworkAccessManager;

namespace devserver {
class DevServer;
}

namespace zembora::test {

// The temporary home of this test process (HOME and the XDG folders point into it).
QString homePath();

// The development backend, started in-process on a free loopback port; the client is pointed at it
// (ZEMBORA_API_BASE_URL) for as long as it lives.
class DevBackend {
public:
    DevBackend();
    ~DevBackend();
    devserver::DevServer &server() { return *m_server; }
    devserver::DevServer *operator->() { return m_server.get(); }
    QString baseUrl() const;

private:
    std::unique_ptr<devserver::DevServer> m_server;
    QByteArray m_previousBase;
};

// Sets up a temporary home and an offscreen QApplication, then runs the Qt Test object T.
int runTests(int argc, char **argv, const std::function<int(int, char **)> &run);

// The first descendant of `root` with this objectName, of type T (null when none).
template <class T = QWidget>
T *findNamed(QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    return root->findChild<T *>(name);
}

// A network access manager of the test's own, for requests made around the client.
QNetworkAccessManager &network();

// Navigates the router to a location.
void openLocation(const QString &location);

} // namespace zembora::test

#define ZEMBORA_TEST_MAIN(TestClass)                                                                   \
    int main(int argc, char **argv)                                                                    \
    {                                                                                                  \
        return zembora::test::runTests(argc, argv, [](int c, char **v) {                               \
            TestClass test;                                                                            \
            return QTest::qExec(&test, c, v);                                                          \
        });                                                                                            \
    }
