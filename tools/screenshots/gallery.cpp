/*
 * Builds the component gallery page and the sample form used by the screenshot tool. GalleryPage
 * stacks titled sections. Each comes from section(), which adds a heading, a caption and a rounded
 * SurfaceCard to the page column, then returns the card for the caller to lay out and fill.
 * FlowLayout wraps buttons, inputs and stat cards into rows, so the same page fits the desktop and
 * phone widths. statCard and pager build the counter cards and pagination bars from fixed sample
 * values. The page reads its width class and window width from its parent when constructed, so the
 * parent's size at that moment decides the padding, some field widths and the subtitle.
 */
#include "gallery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/spinner.h"
#include "responsive/responsive.h"
#include "theme/app_theme.h"
#include "widgets/animated_counter.h"
#include "widgets/app_button.h"
#include "widgets/coming_soon_card.h"
#include "widgets/custom_text_field.h"
#include "widgets/dashboard_loading_skeleton.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

using namespace zembora;

namespace {

// Lays its items out left to right and wraps them onto new lines.
class FlowLayout : public QLayout {
public:
    // The one spacing value is used both between items on a line and between lines. Margins are
    // zero, so place() starts exactly at the rectangle's corner.
    explicit FlowLayout(QWidget *parent, int spacing = 12) : QLayout(parent), m_spacing(spacing)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    // The layout owns its QLayoutItems and deletes each one here. The widgets themselves stay with
    // their parent widget.
    ~FlowLayout() override
    {
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    // QList::value returns null for an index out of range, which is what itemAt must answer past
    // the last item.
    QLayoutItem *itemAt(int i) const override { return m_items.value(i); }
    QLayoutItem *takeAt(int i) override { return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr; }
    // Asks for no extra space in either direction; rows only take their items' hint sizes.
    Qt::Orientations expandingDirections() const override { return {}; }
    // Height depends on width, so enclosing layouts ask heightForWidth. The full-page gallery shot
    // measures its height this way through totalHeightForWidth.
    bool hasHeightForWidth() const override { return true; }
    // A dry run of place() that only measures the height.
    int heightForWidth(int w) const override { return place(QRect(0, 0, w, 0), false); }
    void setGeometry(const QRect &r) override
    {
        QLayout::setGeometry(r);
        place(r, true);
    }
    // The hint is only the largest single item, so the layout never asks for more width and wraps
    // instead.
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        // Takes the widest width and tallest height over all items, e.g. items of 100×40 and
        // 160×30 give 160×40.
        QSize s;
        for (QLayoutItem *item : m_items)
            s = s.expandedTo(item->minimumSize());
        return s;
    }

private:
    // Walks the items in order, giving each its sizeHint and moving right. When an item would
    // cross the right edge, it starts a new line lower by the tallest item so far plus the
    // spacing. Returns the total height used; apply decides whether items are actually moved.
    int place(const QRect &r, bool apply) const
    {
        int x = r.x();
        int y = r.y();
        int line = 0;
        for (QLayoutItem *item : m_items) {
            const QSize hint = item->sizeHint();
            // r.right()+1 is the exclusive right edge, since QRect::right is x+width-1. The line >
            // 0 test keeps an item wider than r on its own line instead of wrapping before it.
            // Example: width 300, spacing 12, items 120 wide: the second goes at x=132; the third
            // would end at 384 > 300, so it wraps.
            if (x + hint.width() > r.right() + 1 && line > 0) {
                x = r.x();
                y += line + m_spacing;
                line = 0;
            }
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width() + m_spacing;
            line = std::max(line, hint.height());
        }
        return y + line - r.y();
    }

    QList<QLayoutItem *> m_items;
    int m_spacing;
};

// Adds the section heading and caption to the page column, then an empty card with 32 px below it.
// The caller gives the card its own layout.
SurfaceCard *section(QVBoxLayout *page, const QString &title, const QString &note)
{
    auto *heading = new TextLabel(title);
    heading->setTextStyle(18, QFont::DemiBold);
    page->addWidget(heading);
    page->addSpacing(4);
    auto *caption = new TextLabel(note);
    caption->setTextStyle(13)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    page->addWidget(caption);
    page->addSpacing(12);
    auto *card = new SurfaceCard();
    card->setRadius(16);
    page->addWidget(card);
    page->addSpacing(32);
    return card;
}

// One counter tile. The fixed 220 width keeps FlowLayout's wrapping the same in every run. The
// fill and border colours switch on the theme's dark flag.
QWidget *statCard(const QString &label, const QString &value, const QString &prefix, const QString &suffix)
{
    auto *card = new SurfaceCard();
    card->setRadius(16);
    card->setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x26, 0x26, 0x26) : QColor(0xF8, 0xFA, 0xFC); });
    card->setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x33, 0x33, 0x33) : QColor(0xEE, 0xEE, 0xEE); });
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(6);
    auto *caption = new TextLabel(label, card);
    caption->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    column->addWidget(caption);
    // The counter animates toward value; the gallery shot waits 2400 ms before saving so it has
    // finished.
    auto *counter = new AnimatedCounter(value, 2000, prefix, suffix, card);
    counter->setTextStyle(20, QFont::Bold);
    column->addWidget(counter);
    card->setFixedWidth(220);
    return card;
}

// A pagination bar holding the given values in this order. rows toggles the items-per-page
// selector, and a 16 px top margin separates stacked bars.
UnifiedTablePagination *pager(int current, int pages, int items, int perPage, bool loading, bool rows)
{
    auto *p = new UnifiedTablePagination();
    p->setShowItemsPerPage(rows);
    p->setPanelMargin(QMargins(0, 16, 0, 0));
    p->setValues({current, pages, items, perPage, loading});
    return p;
}

} // namespace

// Returns an unparented form of four fields with two validators, already validated. Name holds
// valid text. Category and Stock are empty and fail required. Price holds text that fails the
// number check. This shows resting, filled and error states together. It is also the body of the
// dialog-form shot.
QWidget *buildSampleForm()
{
    auto *form = new QWidget();
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto required = [](const QString &text) -> std::optional<QString> {
        // Whitespace-only text counts as empty.
        if (text.trimmed().isEmpty())
            return QStringLiteral("Required");
        return std::nullopt;
    };
    auto number = [](const QString &text) -> std::optional<QString> {
        bool ok = false;
        text.toDouble(&ok);
        if (!ok)
            return QStringLiteral("Must be a number");
        return std::nullopt;
    };
    auto *name = new CustomTextField(QStringLiteral("Product Name"), CustomTextField::KeyboardType::Text, required,
                                     QStringLiteral("box"));
    name->setText(QStringLiteral("Dairy Meal 70kg"));
    column->addWidget(name);
    column->addWidget(new CustomTextField(QStringLiteral("Category"), CustomTextField::KeyboardType::Text, required,
                                          QStringLiteral("tags")));
    auto *price = new CustomTextField(QStringLiteral("Unit Price (KSh)"), CustomTextField::KeyboardType::Decimal, number,
                                      QStringLiteral("cash-stack"));
    price->setText(QStringLiteral("2,950 per bag"));
    column->addWidget(price);
    auto *stock = new CustomTextField(QStringLiteral("Stock Quantity"), CustomTextField::KeyboardType::Number, required);
    column->addWidget(stock);
    // Runs every field's validator at once, so the messages show without any user input.
    CustomTextField::validateAll(form);
    return form;
}

GalleryPage::GalleryPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("galleryPage"));
    auto *page = new QVBoxLayout(this);
    // Mobile chooses 16 px instead of 32 px padding, the larger title and wider input boxes.
    const bool mobile = Responsive::isMobile(parent);
    const int pad = mobile ? 16 : 32;
    page->setContentsMargins(pad, pad, pad, pad);
    page->setSpacing(0);

    auto *title = new TextLabel(QStringLiteral("Shared components"));
    title->setTextStyle(mobile ? 24 : 28, QFont::Bold);
    page->addWidget(title);
    page->addSpacing(4);
    // The subtitle shows the active theme and the window's width at construction; without a parent
    // it shows 0.
    auto *sub = new TextLabel(QStringLiteral("%1 theme · %2 px wide")
                                  .arg(theme().dark ? QStringLiteral("Dark") : QStringLiteral("Light"))
                                  .arg(parent ? parent->window()->width() : 0));
    sub->setTextStyle(14)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    page->addWidget(sub);
    page->addSpacing(28);

    // Buttons and plain inputs.
    {
        SurfaceCard *card = section(page, QStringLiteral("Buttons and inputs"), QStringLiteral("Theme buttons, plain inputs with the generated style sheet."));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(16);
        auto *buttons = new QWidget(card);
        // The buttons sit in a plain child widget with its own FlowLayout, which the card's column
        // then holds like any widget.
        auto *flow = new FlowLayout(buttons);
        auto *filled = new AppButton(QStringLiteral("Save Changes"), AppButton::Variant::Filled);
        filled->setIconName(QStringLiteral("check-lg"), 16);
        flow->addWidget(filled);
        flow->addWidget(new AppButton(QStringLiteral("Outlined"), AppButton::Variant::Outlined));
        flow->addWidget(new AppButton(QStringLiteral("Text button"), AppButton::Variant::Text));
        auto *danger = new AppButton(QStringLiteral("Delete"), AppButton::Variant::Filled);
        // Same filled variant, with fill and text colours overridden.
        danger->setColors(QColor(0xF4, 0x43, 0x36), Qt::white);
        flow->addWidget(danger);
        auto *disabled = new AppButton(QStringLiteral("Disabled"), AppButton::Variant::Filled);
        disabled->setEnabled(false);
        flow->addWidget(disabled);
        flow->addWidget(new QPushButton(QStringLiteral("Plain button")));
        column->addWidget(buttons);
        auto *inputs = new QWidget(card);
        auto *inputFlow = new FlowLayout(inputs);
        auto *edit = new QLineEdit();
        edit->setPlaceholderText(QStringLiteral("Search farmers"));
        edit->setFixedWidth(mobile ? 300 : 260);
        inputFlow->addWidget(edit);
        auto *bad = new QLineEdit(QStringLiteral("not-an-email"));
        // A dynamic property that style-sheet selectors can match, showing the error look of a
        // plain QLineEdit.
        bad->setProperty("error", true);
        bad->setFixedWidth(mobile ? 300 : 220);
        inputFlow->addWidget(bad);
        auto *combo = new QComboBox();
        combo->addItems({QStringLiteral("Morning session"), QStringLiteral("Evening session")});
        combo->setFixedWidth(mobile ? 300 : 220);
        inputFlow->addWidget(combo);
        auto *check = new QCheckBox(QStringLiteral("Remember Me"));
        check->setChecked(true);
        check->setMinimumHeight(48);
        inputFlow->addWidget(check);
        column->addWidget(inputs);
    }

    // Form fields.
    {
        SurfaceCard *card = section(page, QStringLiteral("CustomTextField"), QStringLiteral("Resting, filled with a prefix icon, and after validation."));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(20, 20, 20, 20);
        column->addWidget(buildSampleForm());
    }

    // Pagination.
    {
        SurfaceCard *card = section(page, QStringLiteral("UnifiedTablePagination"),
                                    QStringLiteral("Page 1 of 2; page 6 of 12; busy on page 11 of 12 without the size selector."));
        // The card takes the page background so the bars look as they do under a table.
        card->setFillRole([](const AppTheme &t) { return t.scaffoldBackground; });
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(pager(1, 2, 15, 10, false, true));
        column->addWidget(pager(6, 12, 118, 10, false, true));
        // Page 11 of 12, busy, with no items-per-page selector, matching the caption.
        column->addWidget(pager(11, 12, 237, 20, true, false));
    }

    // Counters.
    {
        SurfaceCard *card = section(page, QStringLiteral("AnimatedCounter"),
                                    QStringLiteral("\"1,234.6 L\" with suffix \" L\", \"5000\" with prefix \"KSh \", \"-12\", \"n/a\"."));
        auto *wrap = new QWidget(card);
        auto *flow = new FlowLayout(wrap, 16);
        flow->addWidget(statCard(QStringLiteral("Milk today"), QStringLiteral("1,234.6 L"), {}, QStringLiteral(" L")));
        flow->addWidget(statCard(QStringLiteral("Payments due"), QStringLiteral("5000"), QStringLiteral("KSh "), {}));
        flow->addWidget(statCard(QStringLiteral("Stock change"), QStringLiteral("-12"), {}, {}));
        flow->addWidget(statCard(QStringLiteral("Not reported"), QStringLiteral("n/a"), {}, {}));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(20, 20, 20, 20);
        column->addWidget(wrap);
    }

    // Spinner and coming-soon card.
    {
        SurfaceCard *card = section(page, QStringLiteral("Spinner and ComingSoonCard"), QStringLiteral("The fading circle of the loading overlay, and a placeholder page."));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(20, 20, 20, 20);
        // The spinner is centred; the coming-soon card fills the width below it.
        column->addWidget(new Spinner(card), 0, Qt::AlignHCenter);
        column->addWidget(new ComingSoonCard(QStringLiteral("Route Management")));
    }

    // Skeleton.
    {
        SurfaceCard *card = section(page, QStringLiteral("DashboardLoadingSkeleton"), QStringLiteral("What the dashboards show while they load."));
        card->setFillRole([](const AppTheme &t) { return t.scaffoldBackground; });
        card->setBorderRole([](const AppTheme &t) { return t.divider; });
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(1, 1, 1, 1);
        auto *skeleton = new DashboardLoadingSkeleton(card);
        // The skeleton is given a fixed height for each width class so it shows whole inside the
        // card.
        skeleton->setFixedHeight(mobile ? 1010 : 720);
        column->addWidget(skeleton);
    }
    // Spare height goes below the last section instead of between sections.
    page->addStretch(1);
}
