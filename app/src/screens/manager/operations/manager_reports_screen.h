#pragma once

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "models/data_point.h"
#include "widgets/dashboard/trend_line_chart.h"

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace zembora {

class BreakpointWatcher;
class DashboardEmptyState;
class ListFailedState;
class ManagerOperationsController;
class RangePill;
class RingChart;
class TextLabel;

// What the collection reports draw, computed from the analytics data.
struct ReportCharts {
    // The list under `key`; anything that is not a list counts as empty.
    static QJsonArray entries(const QJsonObject &data, const QString &key);
    // A total for charting: its text form read as a number, 0 when that does not read as a finite number.
    static double chartValue(const QJsonValue &total);
    // A value as received (a number in its shortest decimal form, a text unchanged).
    static QString receivedText(const QJsonValue &value);
    // "totalLitres" as received followed by " L"; "0 L" when absent or null.
    static QString totalVolumeText(const QJsonObject &data);
    // Blue, green, orange, purple, red, teal, again from blue for the seventh entry.
    static QColor sliceColor(int index);
    // "label (total L)": the entry's `labelKey` value ("Unknown" when absent or null) and the total as
    // received (0 when absent).
    static QString legendText(const QJsonValue &entry, const QString &labelKey);
    // One point per trend entry: its "date" and its total for charting.
    static QList<DataPoint> trendPoints(const QJsonArray &trend);
    // Indices 0 to the last (-0.5 to 0.5 around a single point); values 0 to 1.2 times the largest total
    // (from 0), with a grid line every fifth of the largest; 0 to 1 with a step of 1 when every total is 0.
    static TrendScale trendScale(const QList<DataPoint> &points);
    // The bottom label at an axis value: the date of the entry at its whole part as day/month without
    // leading zeros ("5/3"); empty off the entries or for a date that does not read as an ISO-8601 date.
    static QString dayLabel(const QList<DataPoint> &points, double axisValue);
    // A left label: the axis value cut to a whole number.
    static QString valueLabel(double axisValue);
};

// The parts both report layouts share: the period selector, the summary cards, the volume trend and the
// two breakdown rings, rebuilt from the controller's analytics fields whenever they change.
class ManagerReportsView : public QWidget {
    Q_OBJECT
public:
    bool isShowingSpinner() const;
    bool isShowingFailure() const;

protected:
    struct Sizes {
        bool compact = false;   // the mobile look: icons above the texts, legends elided
        int trendHeight = 400;  // fixed heights of the chart cards
        int breakdownHeight = 300;
    };
    enum class Summary { Volume, Routes, Sessions };
    ManagerReportsView(const Sizes &sizes, QWidget *parent);

    RangePill *buildPeriodSelector();
    // "Total Volume" (water drop, blue), "Total Routes" (signpost, green) or "Sessions" (clock, orange).
    QWidget *buildSummaryCard(Summary which);
    QWidget *buildTrendChart();
    QWidget *buildPieChart(const QString &title, const QString &labelKey, const QString &name);
    // The line over the figures after a failed load that kept them ("staleNote"): the period they belong
    // to and the failure's short text.
    QWidget *buildStaleNote();
    // The spinner page, the failed page (with no answer to show: the failed state and "Retry" in a card,
    // "reportsFailedCard") and the content page of the body, the content inside a scroll area.
    QWidget *buildBody(QWidget *content);
    QScrollArea *contentScroll() const { return m_contentPage; }

    QPointer<ManagerOperationsController> m_controller;

private:
    struct Breakdown {
        QString dataKey;
        QString labelKey;
        RingChart *chart = nullptr;
        QWidget *legend = nullptr;
        QWidget *filled = nullptr;
        DashboardEmptyState *empty = nullptr;
    };

    void refresh();
    void updateState();
    void fillBreakdown(Breakdown &b, const QJsonArray &list);

    Sizes m_sizes;
    RangePill *m_selector = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_spinnerPage = nullptr;
    QWidget *m_failedPage = nullptr;
    ListFailedState *m_failed = nullptr;
    TextLabel *m_staleNote = nullptr;
    QScrollArea *m_contentPage = nullptr;
    TextLabel *m_volume = nullptr;
    TextLabel *m_routes = nullptr;
    TextLabel *m_sessions = nullptr;
    TrendLineChart *m_trend = nullptr;
    DashboardEmptyState *m_trendEmpty = nullptr;
    QList<Breakdown> m_breakdowns;
};

// From 1025 to 1919 wide: a header with the title and the period selector, then the body (a spinner while
// loading, the selector staying usable): three summary cards in a row, the volume trend, the two rings side
// by side.
class ManagerReportsDesktop : public ManagerReportsView {
    Q_OBJECT
public:
    explicit ManagerReportsDesktop(QWidget *parent = nullptr);
};

// Every other width: a title bar, then one column (a spinner while loading, the selector included): the
// period selector, "Total Volume", "Total Routes" beside "Sessions", the volume trend and the two rings.
class ManagerReportsMobile : public ManagerReportsView {
    Q_OBJECT
public:
    explicit ManagerReportsMobile(QWidget *parent = nullptr);
};

// The collection reports page: the desktop layout when the window is of the desktop class, else the mobile
// one; switches when the width class changes, without reloading. While shown it tells the controller so
// (a failed load opens its dialog only then).
class ManagerReportsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerReportsScreen(QWidget *parent = nullptr);
    ~ManagerReportsScreen() override;
    bool isDesktopLayout() const { return m_mode == 1; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void build(bool desktop);

    QPointer<ManagerOperationsController> m_controller;
    BreakpointWatcher *m_watcher = nullptr;
    QWidget *m_current = nullptr;
    int m_mode = -1;
};

} // namespace zembora
