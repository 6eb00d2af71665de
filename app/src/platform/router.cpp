#include "platform/router.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace zembora {

Router &Router::instance()
{
    static Router router;
    return router;
}

void Router::install(QList<RouteDef> routes)
{
    m_routes = std::move(routes);
    m_installed = true;
}

void Router::push(const QString &location)
{
    m_history.append(location);
    emit locationChanged(location);
}

void Router::replace(const QString &location)
{
    if (m_history.isEmpty())
        m_history.append(location);
    else
        m_history.last() = location;
    emit locationChanged(location);
}

bool Router::back()
{
    if (m_history.size() < 2)
        return false;
    m_history.removeLast();
    emit locationChanged(m_history.last());
    return true;
}

void Router::reset()
{
    m_history.clear();
    m_routes.clear();
    m_installed = false;
}

static QStringList segments(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

std::optional<RouteMatch> Router::match(const QString &location) const
{
    const QUrl url(location);
    RouteMatch m;
    m.location = location;
    m.path = url.path();
    m.query = QUrlQuery(url.query());
    const QStringList have = segments(m.path);
    for (const RouteDef &route : m_routes) {
        const QStringList want = segments(route.pattern);
        if (have.size() < want.size() || (!route.section && have.size() != want.size()))
            continue;
        QHash<QString, QString> params;
        bool ok = true;
        for (qsizetype i = 0; i < want.size() && ok; ++i) {
            if (want[i].startsWith(QLatin1Char(':')))
                params.insert(want[i].mid(1), have[i]);
            else
                ok = want[i] == have[i];
        }
        if (!ok)
            continue;
        m.pattern = route.pattern;
        m.params = params;
        return m;
    }
    return std::nullopt;
}

RouterOutlet::RouterOutlet(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

RouterOutlet::~RouterOutlet()
{
    delete m_page.data();
    m_scope.reset();
}

QWidget *RouterOutlet::buildFromTable(const QString &location)
{
    const Router &router = Router::instance();
    if (auto m = router.match(location)) {
        for (const RouteDef &route : router.routes())
            if (route.pattern == m->pattern)
                return route.build(*m);
    }
    auto *label = new QLabel(QObject::tr("There is no page at %1.").arg(location));
    label->setObjectName(QStringLiteral("unknownRoute"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void RouterOutlet::show(const QString &location)
{
    auto scope = std::make_unique<RouteScope>();
    QWidget *page = m_resolver ? m_resolver(location) : buildFromTable(location);
    QWidget *old = m_page;
    if (old)
        layout()->removeWidget(old);
    m_page = page;
    m_location = location;
    if (page)
        layout()->addWidget(page);
    std::swap(m_scope, scope);
    scope.reset(); // ends the old page's scope
    if (old) {
        old->hide();
        old->deleteLater();
    }
    emit pageChanged(page);
}

} // namespace zembora
