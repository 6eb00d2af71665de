#pragma once

#include <QString>

#include "widgets/surface_card.h"

namespace zembora {

// A titled card of a form: rounded corners, a thin border and a soft shadow, a header row (the icon in a
// small light-blue tile, then the title in bold) and below it the body, whose layout the form sets.
class FormSectionCard : public SurfaceCard {
    Q_OBJECT
public:
    FormSectionCard(const QString &title, const QString &icon, QWidget *parent = nullptr);

    QWidget *body() const { return m_body; }
    // Room around the content: 20 on wide windows, 16 on narrow ones.
    void setCompact(bool compact);

private:
    QWidget *m_body;
};

} // namespace zembora
