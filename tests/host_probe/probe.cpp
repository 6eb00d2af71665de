// Stands in for the application library in the host's tests: records what the host hands over, the
// window's geometry, the plug-in channels and when the window becomes visible, then closes the window.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QWindow>
#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <zembora/app_entry.h>

namespace {

const ZemboraChannels *channels = nullptr;

void record(const QByteArray &line)
{
    QFile f(QString::fromLocal8Bit(qgetenv("ZEMBORA_PROBE_OUT")));
    if (f.open(QIODevice::Append))
        f.write(line + '\n');
}

QByteArray rectText(const QRect &r)
{
    return QByteArray::number(r.x()) + ',' + QByteArray::number(r.y()) + ',' + QByteArray::number(r.width()) + ','
        + QByteArray::number(r.height());
}

// Runs next once window is the active window (3 s at most).
void whenActive(QWidget *window, std::function<void()> next, int tries = 0)
{
    if (QApplication::activeWindow() == window || tries >= 150) {
        next();
        return;
    }
    QTimer::singleShot(20, window, [window, next = std::move(next), tries] { whenActive(window, next, tries + 1); });
}

// Where the desktop would open an address: records it instead.
class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl &url) { record("url-opened:" + url.toEncoded()); }
};

class ProbeView : public QWidget {
public:
    explicit ProbeView(QWidget *parent) : QWidget(parent), m_field(new QLineEdit(this))
    {
        m_field->setObjectName(QStringLiteral("email"));
        m_field->setGeometry(40, 40, 200, 30);
    }
    int paints = 0;
    bool painted = false;
    ~ProbeView() override { record("view-released"); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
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
            QTimer::singleShot(50, window(), [this] { waitForIcon(0); });
        }
        return QWidget::event(e);
    }

private:
    // The window's icon is read in the background: records its size once the window has it (3 s at most).
    void waitForIcon(int tries)
    {
        const QIcon icon = window()->windowHandle()->icon();
        if (icon.isNull() && tries < 150) {
            QTimer::singleShot(20, window(), [this, tries] { waitForIcon(tries + 1); });
            return;
        }
        const QList<QSize> sizes = icon.availableSizes();
        record("window-icon:" + (sizes.isEmpty() ? QByteArray("none") : QByteArray::number(sizes.first().width())));
        afterShow();
    }

    // As the desktop does it: another window takes the activation, the user clicks into the field of the
    // inactive window, which the click activates, and types; then the other window is activated and this one
    // again (a switch away and back), and the user types once more.
    void focusScenario()
    {
        QWidget *top = window();
        auto *other = new QWidget();
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->setGeometry(600, 400, 200, 100);
        other->show();
        other->activateWindow();
        whenActive(other, [this, top, other] {
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, m_field->mapTo(top, QPoint(20, 15)));
            top->activateWindow();
            whenActive(top, [this, top, other] {
                typeInto(top, "ab");
                record("field-after-click:" + m_field->text().toUtf8());
                m_field->setFocus(); // this stage holds on its own
                other->activateWindow();
                whenActive(other, [this, top, other] {
                    top->activateWindow();
                    whenActive(top, [this, top, other] {
                        typeInto(top, "cd");
                        record("field-after-switch:" + m_field->text().toUtf8());
                        other->close();
                        top->close();
                    });
                });
            });
        });
    }

    // Key presses as the window system delivers them: to the window, which hands them to its focus.
    static void typeInto(QWidget *top, const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(top->windowHandle(), *c);
    }

    void afterShow()
    {
        QWidget *top = window();
        record("layout:" + QByteArray(QGuiApplication::layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr"));
        record("title:" + top->windowTitle().toUtf8());
        record("platform:" + QGuiApplication::platformName().toUtf8());
        if (qEnvironmentVariableIsSet("ZEMBORA_PROBE_FOCUS")) {
            focusScenario();
            return;
        }
        const qreal ratio = top->devicePixelRatioF();
        const QRect g = top->geometry();
        record("geometry:" + rectText(g));
        record("physical:" + rectText(QRect(qRound(g.x() * ratio), qRound(g.y() * ratio), qRound(g.width() * ratio),
                                            qRound(g.height() * ratio))));
        record("view-covers-window:" + QByteArray(geometry() == top->rect() ? "1" : "0"));
        record("paints:" + QByteArray::number(paints));
        if (channels) {
            QByteArray names;
            for (int i = 0; const char *name = channels->channelAt(channels->context, i); ++i)
                names += (i ? "," : "") + QByteArray(name);
            record("plugins:" + names);
            for (const char *address : {"https://example.com/download", "file:///etc/passwd"}) {
                const int status = channels->invoke(channels->context, "url_launcher", "launch", address);
                record("launch:" + QByteArray(address) + ":" + QByteArray::number(status));
            }
            record("sharing:" + QByteArray::number(channels->invoke(channels->context, "sharing", "share", "x")));
        }
        window()->close();
    }

    bool m_seenShow = false;
    QLineEdit *m_field;
};

} // namespace

extern "C" __attribute__((visibility("default"))) void zembora_app_main(int argc, const char *const *argv,
                                                                         const ZemboraChannels *table, ZemboraStart *out)
{
    // Started with a standard descriptor closed, the host has put /dev/null there before opening any file.
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    record("first-fd-above-2:" + QByteArray(fd > 2 ? "1" : "0"));
    if (fd >= 0)
        ::close(fd);
    char target[256] = {};
    const ssize_t n = ::readlink("/proc/self/fd/2", target, sizeof target - 1);
    record("stderr-target:" + QByteArray(target, n > 0 ? int(n) : 0));
    for (int i = 0; i < argc; ++i)
        record("arg:" + QByteArray(argv[i]).toHex());
    record("initial-size:" + QByteArray::number(out->width) + "x" + QByteArray::number(out->height));
    channels = table;
    static UrlRecorder urls;
    for (const char *scheme : {"https", "http", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urls, "open");
    const QByteArray fail = qgetenv("ZEMBORA_PROBE_FAIL");
    if (!fail.isEmpty()) {
        out->view = nullptr;
        out->status = fail == "locked" ? ZEMBORA_START_LOCKED : ZEMBORA_START_FAILED;
        std::strcpy(out->error, "probe failure");
        return;
    }
    record(QByteArray("made-in-window:") + (out->parent ? "1" : "0"));
    // A few children: showing the window shows each of them.
    auto *view = new ProbeView(static_cast<QWidget *>(out->parent));
    for (int i = 0; i < 3; ++i)
        (new QWidget(view))->setGeometry(10 * i, 0, 10, 10);
    out->view = view;
    out->status = ZEMBORA_START_OK;
    out->error[0] = '\0';
}

#include "probe.moc"
