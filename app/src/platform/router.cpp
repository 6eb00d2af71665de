/*
 * Keeps a process-wide route table and a stack of visited locations, and resolves a location into
 * the branch of route patterns that cover its path, plus the merged parameters. push, replace and
 * back edit the history and announce the new location through locationChanged, while match only
 * reads the installed table. RouterOutlet turns a location into a page through its resolver or the
 * table. The new RouteScope is created before the new page is built and replaces the old one only
 * after the page swap, so the old scope ends once the new page is in the layout.
 */
#include "platform/router.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace zembora {

Router &Router::instance()
{
    // Function-local static: created on first use, one instance for the process.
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
    // On an empty history, replace behaves like push, so location() stops defaulting to "/".
    if (m_history.isEmpty())
        m_history.append(location);
    else
        m_history.last() = location;
    emit locationChanged(location);
}

bool Router::back()
{
    // The last entry is never dropped. With ["/a", "/b"] this removes "/b" and emits "/a"; with
    // one entry it returns false and emits nothing.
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
    // Empty parts are skipped: "/a//b/" gives ["a", "b"], and "/" gives no segments at all.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Whether `pattern` matches the whole of `have`; fills the ":" parameters.
static bool matchesWhole(const QStringList &pattern, const QStringList &have, QHash<QString, QString> &params)
{
    if (pattern.size() != have.size())
        return false;
    // Collected locally so `params` stays untouched when a later segment fails to match.
    QHash<QString, QString> found;
    for (qsizetype i = 0; i < have.size(); ++i) {
        // Only ":" segments are percent-decoded ("a%20b" becomes "a b"). Literal segments are
        // compared raw and case-sensitively.
        if (pattern[i].startsWith(QLatin1Char(':')))
            found.insert(pattern[i].mid(1), QUrl::fromPercentEncoding(have[i].toUtf8()));
        else if (pattern[i] != have[i])
            return false;
    }
    params = found;
    return true;
}

std::optional<RouteMatch> Router::match(const QString &location) const
{
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    RouteMatch m;
    m.location = location;
    m.path = q < 0 ? location : location.left(q);
    const QStringList have = segments(m.path);
    QHash<QString, QString> pageParams;
    // Prefixes start at one segment, so the pattern "/" (zero segments) never joins the branch,
    // and the location "/" yields nothing. For "/manager/farmers/7?tab=x" with "/manager" and
    // "/manager/farmers/:id", the branch is both patterns and the params are id=7 and tab=x. At
    // each length the first route in table order wins.
    for (qsizetype n = 1; n <= have.size(); ++n) {
        const QStringList prefix = have.mid(0, n);
        for (const RouteDef &route : m_routes) {
            QHash<QString, QString> params;
            if (matchesWhole(segments(route.pattern), prefix, params)) {
                m.branch.append(route.pattern);
                m.pattern = route.pattern;
                // Overwritten on each match, so only the last matched page's ":" parameters
                // survive.
                pageParams = params;
                break;
            }
        }
    }
    if (m.branch.isEmpty())
        return std::nullopt;
    if (q >= 0) {
        const QUrlQuery query(location.mid(q + 1));
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            m.params.insert(key, value);
    }
    // Inserted after the query items, so a segment parameter replaces a query item of the same
    // name: "?id=3" with ":id" = 7 gives id=7.
    for (auto it = pageParams.cbegin(); it != pageParams.cend(); ++it)
        m.params.insert(it.key(), it.value());
    return m;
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

QWidget *RouterOutlet::buildFromTable(const QString &location, QWidget *parent)
{
    const Router &router = Router::instance();
    // The first RouteDef with the matched pattern is built, the same one match chose when patterns
    // repeat.
    if (auto m = router.match(location)) {
        for (const RouteDef &route : router.routes())
            if (route.pattern == m->pattern)
                return route.build(*m, parent);
    }
    auto *label = new QLabel(QObject::tr("There is no page at %1.").arg(location), parent);
    label->setObjectName(QStringLiteral("unknownRoute"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void RouterOutlet::show(const QString &location)
{
    auto scope = std::make_unique<RouteScope>();
    // The builder may return null; the null checks below then leave the outlet without a page.
    QWidget *page = m_resolver ? m_resolver(location, this) : buildFromTable(location, this);
    QWidget *old = m_page;
    if (old)
        layout()->removeWidget(old);
    m_page = page;
    m_location = location;
    if (page)
        layout()->addWidget(page);
    std::swap(m_scope, scope);
    // The old scope ends only after the new page is in the layout and holds its own scope.
    scope.reset(); // ends the old page's scope
    if (old) {
        old->hide();
        // Hidden now, but destroyed from the event loop rather than in the middle of this call.
        old->deleteLater();
    }
    emit pageChanged(page);
}

} // namespace zembora
