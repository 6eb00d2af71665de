// Stands in for the application library in the host's tests: records what the host hands over and
// when the window becomes visible, then closes the window.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstring>

#include <zembora/app_entry.h>

namespace {

void record(const QByteArray &line)
{
    QFile f(QString::fromLocal8Bit(qgetenv("ZEMBORA_PROBE_OUT")));
    if (f.open(QIODevice::Append))
        f.write(line + '\n');
}

class ProbeView : public QWidget {
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!painted) {
            painted = true;
            record(QByteArray("first-paint-window-visible:") + (window()->isVisible() ? "1" : "0"));
        }
        QPainter(this).fillRect(rect(), Qt::white);
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Show && !m_seenShow && window()->isVisible()) {
            m_seenShow = true;
            record(QByteArray("shown-after-paint:") + (painted ? "1" : "0"));
            QTimer::singleShot(50, window(), &QWidget::close);
        }
        return QWidget::event(e);
    }

private:
    bool m_seenShow = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) void zembora_app_main(int argc, const char *const *argv, ZemboraStart *out)
{
    for (int i = 0; i < argc; ++i)
        record("arg:" + QByteArray(argv[i]).toHex());
    const QByteArray fail = qgetenv("ZEMBORA_PROBE_FAIL");
    if (!fail.isEmpty()) {
        out->view = nullptr;
        out->status = fail == "locked" ? ZEMBORA_START_LOCKED : ZEMBORA_START_FAILED;
        std::strcpy(out->error, "probe failure");
        return;
    }
    out->view = new ProbeView;
    out->status = ZEMBORA_START_OK;
    out->error[0] = '\0';
}
