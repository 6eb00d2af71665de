/*
 * Prepares a test process and the backend its client talks to. runTests points HOME and the XDG
 * folders into a temporary directory that lives for the whole run, picks the offscreen platform
 * unless one is set, builds the QApplication and only then runs the tests. DevBackend starts the
 * in-process server and points ZEMBORA_API_BASE_URL at it, restoring the earlier value on
 * destruction. network() makes one manager on first use, owned by the application.
 */
#include "test_support.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QTest>

#include "dev_server.h"
#include "platform/router.h"

namespace zembora::test {

namespace {
QTemporaryDir *g_home = nullptr;
}

QString homePath()
{
    return g_home ? g_home->path() : QString();
}

DevBackend::DevBackend() : m_server(std::make_unique<devserver::DevServer>())
{
    m_previousBase = qgetenv("ZEMBORA_API_BASE_URL");
    // Port 0 lets the system pick a free port, as the header promises.
    if (!m_server->start(0))
        qFatal("The development backend did not start");
    qputenv("ZEMBORA_API_BASE_URL", baseUrl().toUtf8());
}

DevBackend::~DevBackend()
{
    // An unset and an empty earlier value both end with the variable unset.
    if (m_previousBase.isEmpty())
        qunsetenv("ZEMBORA_API_BASE_URL");
    else
        qputenv("ZEMBORA_API_BASE_URL", m_previousBase);
}

QString DevBackend::baseUrl() const
{
    return m_server->baseUrl();
}

int runTests(int argc, char **argv, const std::function<int(int, char **)> &run)
{
    // QTemporaryDir replaces the XXXXXX with unique characters and deletes the directory when home
    // leaves scope.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zembora-test-XXXXXX"));
    g_home = &home;
    const QString h = home.path();
    qputenv("HOME", h.toUtf8());
    qputenv("XDG_DATA_HOME", (h + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (h + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (h + QStringLiteral("/.cache")).toUtf8());
    QDir(h).mkpath(QStringLiteral("Documents"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral(ZEMBORA_COMPANY));
    QCoreApplication::setApplicationName(QStringLiteral(ZEMBORA_PRODUCT));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZEMBORA_VERSION));
    const int rc = run(argc, argv);
    // Cleared before home is destroyed on return, so homePath never points at a deleted directory.
    g_home = nullptr;
    return rc;
}

QNetworkAccessManager &network()
{
    // Created once and parented to qApp, so it must be first called after the QApplication exists
    // and dies with it.
    static QNetworkAccessManager *manager = new QNetworkAccessManager(qApp);
    return *manager;
}

void openLocation(const QString &location)
{
    Router::instance().push(location);
}

} // namespace zembora::test
