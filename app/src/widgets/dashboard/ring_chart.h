#pragma once

#include <QChartView>
#include <QColor>
#include <QList>

class QPieSeries;

namespace zembora {

// A ring (donut) chart: one slice per value in list order, in the slice's colour, without texts. A value
// that is negative or not finite gives an empty slice.
class RingChart : public QChartView {
    Q_OBJECT
public:
    struct Slice {
        double value = 0;
        QColor color;
        bool operator==(const Slice &) const = default;
    };

    explicit RingChart(QWidget *parent = nullptr);

    void setSlices(const QList<Slice> &slices);
    const QList<Slice> &slices() const { return m_slices; }
    QPieSeries *series() const { return m_series; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QList<Slice> m_slices;
    QPieSeries *m_series = nullptr;
};

} // namespace zembora
