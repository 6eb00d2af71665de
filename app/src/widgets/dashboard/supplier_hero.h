#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "responsive/responsive.h"

class QScrollArea;

namespace zembora {

class AnimatedCounter;
class TextLabel;

// One headline figure of a dashboard's hero: a white card with the title and a round icon badge in the
// accent, the figure counting up from 0 over 2 s (prefix and suffix around it), and the caption after a
// short accent bar. objectName `name`; its counter `name` + "Value".
struct StatCardSpec {
    QString name;
    QString title;
    QString icon;
    QColor accent;
    QString caption;
    QString prefix;
    QString suffix;
};

// A role dashboard's hero: a rounded banner (a diagonal gradient of `bannerColors`, with soft rings)
// holding the greeting (objectName "greetingLabel") and the subtitle, with the figure cards over its lower
// edge. On desktop widths the cards share one row in equal parts; narrower, they are 250 wide in a
// sideways strip ("dashboardStatsStrip").
class SupplierHero : public QWidget {
    Q_OBJECT
public:
    // Left and right inset of the banner: the panels' shadow room, so their edges line up.
    static constexpr int kInset = 12;
    static constexpr int kStatWidth = 250;

    SupplierHero(QList<QColor> bannerColors, const QString &subtitle, const QList<StatCardSpec> &cards,
                  QWidget *parent = nullptr);

    void setGreeting(const QString &text);
    // Whole numbers only; the counter counts from where it stands to the new figure.
    void setFigure(int index, qint64 value);
    AnimatedCounter *counter(int index) const { return m_cards.at(index).counter; }
    // Lays the cards out for a width class (the same class twice changes nothing).
    void arrange(WidthClass widthClass);
    bool cardsInOneRow() const { return m_inOneRow; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    struct Card {
        QWidget *card = nullptr;
        AnimatedCounter *counter = nullptr;
    };
    Card buildCard(const StatCardSpec &spec);

    QList<QColor> m_bannerColors;
    TextLabel *m_greeting = nullptr;
    QList<Card> m_cards;
    QWidget *m_holder = nullptr;
    QScrollArea *m_strip = nullptr;
    QWidget *m_row = nullptr;
    bool m_inOneRow = false;
    bool m_arranged = false;
    WidthClass m_class = WidthClass::Mobile;
};

} // namespace zembora
