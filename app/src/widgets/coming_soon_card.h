#pragma once

#include <QWidget>

namespace zembora {

class TextLabel;

// The card of the placeholder pages, centred: a wrench icon, the title and "This feature is currently
// under development.".
class ComingSoonCard : public QWidget {
    Q_OBJECT
public:
    explicit ComingSoonCard(const QString &title, QWidget *parent = nullptr);
    QString title() const { return m_title; }

private:
    QString m_title;
};

} // namespace zembora
