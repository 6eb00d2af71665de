#include "app_start.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <QUnhandledException>

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/box_error.h"
#include "platform/connectivity_checker.h"
#include "platform/engine_channels.h"
#include "platform/http_transport.h"
#include "platform/package_info.h"
#include "platform/preferences_store.h"
#include "platform/side_module.h"
#include "platform/startup_trace.h"
#include "screens/auth/login_page.h"
#include "services/auth_storage_service.h"
#include "services/local_storage_service.h"
#include "theme/app_theme.h"
#include "widgets/dashboard/chart_module.h"
#include "widgets/glyph_pictures.h"
#include "zembora_app.h"

namespace zembora {

namespace {

// A failed start: the work started on helper threads ends before the host lets the application go (it
// uses the font database, which goes with the application object).
void setError(ZemboraStart *out, int status, const QByteArray &text)
{
    AppTheme::finishLoadingFonts();
    glyph_pictures::finish();
    out->view = nullptr;
    out->status = status;
    const size_t n = std::min<size_t>(static_cast<size_t>(text.size()), sizeof(out->error) - 1);
    std::memcpy(out->error, text.constData(), n);
    out->error[n] = '\0';
}

} // namespace

QString installationProblem()
{
    if (QString problem = sideModulesProblem(); !problem.isEmpty())
        return problem;
    if (const QStringList fonts = AppTheme::missingFontFiles(); !fonts.isEmpty())
        return QStringLiteral("The assets folder %1 lacks the font files %2.")
            .arg(PackageInfo::assetsDir(), fonts.join(QStringLiteral(", ")));
    return QString();
}

QString installationAnswer(QFuture<QString> &check)
{
    const auto failed = [](const QString &why) { return QStringLiteral("The installation could not be checked: %1").arg(why); };
    std::exception_ptr thrown;
    try {
        return check.result();
    } catch (const QUnhandledException &e) {
        thrown = e.exception(); // what the checking thread threw, when it was no QException
    } catch (...) {
        thrown = std::current_exception();
    }
    try {
        if (thrown)
            std::rethrow_exception(thrown);
    } catch (const std::exception &e) {
        return failed(QString::fromLocal8Bit(e.what()));
    } catch (...) {
    }
    return failed(QStringLiteral("unknown error"));
}

void startApplication(const ZemboraChannels *channels, ZemboraStart *out, std::function<QString()> installationCheck)
{
    namespace trace = startup_trace;
    // A broken installation ends the start, naming what is missing or damaged. Checked on a helper thread
    // while the boxes open: finding the library's folder takes the loader's lock, which a helper loading
    // image plug-ins may hold meanwhile.
    QFuture<QString> installation = QtConcurrent::run(std::move(installationCheck));
    AppTheme::startLoadingFonts();
    ConnectivityChecker::instance().checkAhead();
    EngineChannels::install(channels);
    try {
        LocalStorageService::init();
        trace::mark("boxes opened");
        // The saved session decides the first page: read before the root view is built.
        PreferencesStore::instance().loadNow();
        trace::mark("preferences read");
        // The login page's language flags are drawn ahead on a helper thread, unless a saved session opens
        // the workspace instead: then the network and chart modules its dashboard needs load ahead, while
        // this thread waits for the fonts.
        if (!AuthStorageService::savedSessionNow()) {
            LoginPage::prepareFlags(qApp->devicePixelRatio());
        } else {
            httpTransportLoaded();
            loadChartModuleAhead();
        }
        if (const QString problem = installationAnswer(installation); !problem.isEmpty()) {
            setError(out, ZEMBORA_START_FAILED, problem.toUtf8());
            return;
        }
        trace::mark("installation checked");
        auto *view = new ZemboraApp(static_cast<QWidget *>(out->parent), QSize(out->width, out->height));
        trace::watchFirstFrame(view);
        out->view = view;
        out->status = ZEMBORA_START_OK;
        out->error[0] = '\0';
    } catch (const BoxLockedError &e) {
        installationAnswer(installation);
        setError(out, ZEMBORA_START_LOCKED, QByteArray(e.what()));
    } catch (const std::exception &e) {
        installationAnswer(installation);
        setError(out, ZEMBORA_START_FAILED, QByteArray(e.what()));
    }
}

} // namespace zembora
