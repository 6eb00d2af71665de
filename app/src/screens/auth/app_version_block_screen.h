#pragma once

#include <QPointer>
#include <QWidget>

namespace zembora {

class AppVersionController;
class TextLabel;

// Replaces everything while the version policy blocks: a card of at most 460 wide with "Update
// Required", the policy's explanation, the latest version, and "Update now" / "Retry check". It follows
// the policy as it changes.
class AppVersionBlockScreen : public QWidget {
    Q_OBJECT
public:
    explicit AppVersionBlockScreen(QWidget *parent = nullptr);

private:
    void refresh();

    QPointer<AppVersionController> m_version;
    TextLabel *m_message;
    TextLabel *m_latest;
};

} // namespace zembora
