#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "platform/registry.h"

namespace zembora {

struct RouteMatch {
    QString location;               // as navigated to
    QString path;                   // location without its query
    QString pattern;                // the pattern of the last page of the matched branch
    QStringList branch;             // patterns of the matched branch, below "/"
    QHash<QString, QString> params; // query parameters, replaced by the page's ":name" segments
};

// Builds a page as a child of `parent` (the outlet that shows it), so it is styled and sized for its
// window from the start.
using PageBuilder = std::function<QWidget *(const RouteMatch &, QWidget *parent)>;

struct RouteDef {
    QString pattern; // "/manager/farmers/:id"; case-sensitive; ":id" stands for one non-empty segment
    PageBuilder build;
};

// The route table, the location and its history. The root page "/" is built once by the root view;
// the children of "/" are shown by the shell's outlet, a fresh page per navigation.
class Router : public QObject {
    Q_OBJECT
public:
    static Router &instance();

    void install(QList<RouteDef> routes);
    bool isInstalled() const { return m_installed; }
    const QList<RouteDef> &routes() const { return m_routes; }

    QString location() const { return m_history.isEmpty() ? QStringLiteral("/") : m_history.last(); }
    const QStringList &history() const { return m_history; }

    void push(const QString &location);
    void replace(const QString &location);
    // Goes one entry back; false when there is nothing to go back to.
    bool back();
    // Drops history and routes (tests).
    void reset();

    // Matches the cumulative prefixes of the location's path ("/", "/a", "/a/b", ...) in order; the first
    // route matching a whole prefix joins the branch. A location below a declared page without a page of
    // its own (a section's sub-page) thus resolves to that page. Nothing when no route matched.
    std::optional<RouteMatch> match(const QString &location) const;

signals:
    void locationChanged(const QString &location);

private:
    QList<RouteDef> m_routes;
    QStringList m_history;
    bool m_installed = false;
};

// A nested outlet: shows one page per location and builds a fresh one on every change.
//
// Order of a change: (1) the new page's scope opens and becomes current, (2) the new page is built, so
// its look-ups tie new objects to it and mark objects it shares with the old page as in use, (3) the new
// page replaces the old one on screen, (4) the old page's scope ends: its objects are closed and dropped,
// except those the new page looked up, which pass to the new page; (5) the old page is deleted later.
class RouterOutlet : public QWidget {
    Q_OBJECT
public:
    using Resolver = std::function<QWidget *(const QString &location, QWidget *parent)>;

    explicit RouterOutlet(QWidget *parent = nullptr);
    ~RouterOutlet() override;

    // Builds the page for a location; by default the route table's page, or a short message when none matches.
    void setResolver(Resolver resolver) { m_resolver = std::move(resolver); }
    void show(const QString &location);
    QString shownLocation() const { return m_location; }
    QWidget *page() const { return m_page; }

    static QWidget *buildFromTable(const QString &location, QWidget *parent = nullptr);

signals:
    void pageChanged(QWidget *page);

private:
    Resolver m_resolver;
    QString m_location;
    QPointer<QWidget> m_page;
    std::unique_ptr<RouteScope> m_scope;
};

} // namespace zembora
