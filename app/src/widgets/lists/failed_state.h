#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace zembora {

class AppButton;
class TextLabel;

// What a list whose last load failed shows in place of its empty state (objectName "failedState"): a
// soft icon tile, the failure's short text ("failedText") and an outlined "Retry" button ("retryButton")
// that runs the given action (the list's refresh, page 1).
class ListFailedState : public QWidget {
    Q_OBJECT
public:
    ListFailedState(std::function<void()> retry, int minimumHeight, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    AppButton *retryButton() const { return m_retry; }

private:
    TextLabel *m_text = nullptr;
    AppButton *m_retry = nullptr;
};

} // namespace zembora
