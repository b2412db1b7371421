// The badge of one menu item and the goods search's hot words.

#include "desktop/features/storefront/module_panels/shop_panels.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/goods/goods_tabs.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace storefront {

namespace {

// Both limits count code points, not QChars: a character stored as two UTF-16 units uses up one
// place and is not cut in half.
constexpr int kBadgeRunes = 4;
constexpr int kHotwordRunes = 6;

// These names have to match the values of the style switch in refresh; a style missing here would
// be stored but read back as ink.
bool isBadgeStyle(const QString &s)
{
    return s == u"ink" || s == u"gold" || s == u"plate";
}

} // namespace

// ---- the menu badge

MenuBadgeField::MenuBadgeField(ojson::Map item, std::function<void()> onChange, QWidget *parent)
    : PanelRows(parent), m_item(std::move(item)), m_onChange(std::move(onChange)),
      m_custom(menuBadgeChoice(m_item) == u"custom")
{
    // The initialiser of m_custom reads m_item, so the class has to declare m_item first.
    setObjectName(QStringLiteral("menuBadgeField"));
    refresh();
}

// The flag wins over what the item says. A custom badge with no text yet has nothing stored, and
// without the flag the switch would leave custom before the user could type.
QString MenuBadgeField::choice() const
{
    return m_custom ? QStringLiteral("custom") : menuBadgeChoice(m_item);
}

// A badge that is not a map reads as no text, the same as a missing one.
QString MenuBadgeField::text() const
{
    const ojson::Value badge = m_item.value(QStringLiteral("badge"));
    return badge.isMap() ? toText(badge.toMap().value(QStringLiteral("text"))) : QString();
}

QString MenuBadgeField::style() const
{
    const ojson::Value badge = m_item.value(QStringLiteral("badge"));
    const QString s = badge.isMap() ? toText(badge.toMap().value(QStringLiteral("style"))) : QString();
    return isBadgeStyle(s) ? s : QStringLiteral("ink");
}

// Blank text removes the whole badge, its style included. A gold badge set to none and then to a
// preset therefore comes back in ink. Otherwise the map is replaced as a whole, so text and style
// are stored together. The panel is redrawn before the change is reported.
void MenuBadgeField::write(const QString &typed, const QString &style)
{
    const QString t = text::trim(typed);
    if (t.isEmpty())
        m_item.remove(QStringLiteral("badge"));
    else
        m_item.insert(QStringLiteral("badge"), ojson::Map{{QStringLiteral("text"), t}, {QStringLiteral("style"), style}});
    refresh();
    if (m_onChange)
        m_onChange();
}

// Choosing custom stores and reports nothing; it opens the text field, and a badge already there
// stays until something is typed.
void MenuBadgeField::pick(const QString &value)
{
    if (value == u"custom") {
        m_custom = true;
        refresh();
        return;
    }
    // Has to be cleared before write, whose refresh asks choice which option to show.
    m_custom = false;
    write(value == u"none" ? QString() : value, style());
}

// Trimming comes before the cut, so leading spaces do not use up places. The cut can leave a space
// at the end, which write trims: " abc de" becomes "abc de", then "abc ", and is stored as "abc".
void MenuBadgeField::type(const QString &typed)
{
    write(text::leftCodePoints(text::trim(typed), kBadgeRunes), style());
}

// Style is stored inside the badge, so without text there is nowhere to keep it. The refresh then
// puts the switch back to the style in force.
void MenuBadgeField::pickStyle(const QString &value)
{
    if (!text().isEmpty())
        write(text(), value);
    else
        refresh();
}

void MenuBadgeField::refresh()
{
    QPointer<MenuBadgeField> self(this);
    const QString current = choice();
    QList<Row> rows;
    QWidget *badge = panelSeg(QStringLiteral("角标"), [self](const QString &v) { if (self) self->pick(v); },
                              {{QStringLiteral("none"), QStringLiteral("不加")}, {QStringLiteral("热卖"), QStringLiteral("热卖")},
                               {QStringLiteral("新品"), QStringLiteral("新品")}, {QStringLiteral("custom"), QStringLiteral("自己写")}},
                              current);
    badge->setObjectName(QStringLiteral("badgeChoice"));
    rows << Row{badge, 0};
    // The field starts with the stored text, so going from a preset to custom offers the preset's
    // words for editing.
    if (current == u"custom") {
        auto *field = keep<PanelTextField>(QStringLiteral("badgeText"), [&] {
            auto *f = new PanelTextField({.label = QStringLiteral("角标的字"), .text = text(), .hint = QStringLiteral("最多 4 个字")});
            f->setObjectName(QStringLiteral("badgeText"));
            return f;
        });
        // Never handed the stored text again: what was typed stays typed, past the cut too.
        field->setOnChanged([self](const QString &t) { if (self) self->type(t); });
        rows << Row{field, 12};
    } else {
        // Forgotten outside custom, since a kept field is not given new text: the next one starts
        // from what is stored by then.
        forget(QStringLiteral("badgeText"));
    }
    // Also drawn for a custom badge that is still empty; a style picked at that point is not kept.
    if (current != u"none") {
        QWidget *styles = panelSeg(QStringLiteral("角标样式"), [self](const QString &v) { if (self) self->pickStyle(v); },
                                   {{QStringLiteral("ink"), QStringLiteral("墨底")}, {QStringLiteral("gold"), QStringLiteral("古金线")},
                                    {QStringLiteral("plate"), QStringLiteral("浅底")}},
                                   style());
        styles->setObjectName(QStringLiteral("badgeStyle"));
        rows << Row{styles, 12};
    }
    setRows(rows);
}

// ---- the hot words

HotwordsField::HotwordsField(ojson::Map object, std::function<void()> onChange, QWidget *parent)
    : PanelRows(parent), m_object(std::move(object)), m_onChange(std::move(onChange)), m_input(new TextController(QString(), this))
{
    // The input's controller belongs to this widget and not to the entry row, so it outlives the
    // row when a full list drops it.
    setObjectName(QStringLiteral("hotwordsField"));
    refresh();
}

QStringList HotwordsField::words() const
{
    return readHotwords(m_object.value(QStringLiteral("hotwords")));
}

// Replaces the stored list with a new one holding just these words. Whatever readHotwords leaves
// out of the old value is gone after the first edit.
void HotwordsField::set(const QStringList &words)
{
    ojson::List list;
    for (const QString &w : words)
        list.append(w);
    m_object.insert(QStringLiteral("hotwords"), list);
    refresh();
    if (m_onChange)
        m_onChange();
}

// Takes the typed word through four steps: trim, cut, check for room, check for duplicates. The
// order decides what happens to the input when a word is refused.
void HotwordsField::add()
{
    const QString typed = text::trim(m_input->text());
    if (typed.isEmpty())
        return;
    // Cut before the duplicate test, so that the test compares what would be stored: with "abcdef"
    // in the list, typing "abcdefgh" adds nothing.
    const QString word = text::leftCodePoints(typed, kHotwordRunes);
    QStringList now = words();
    // Returns before the input is cleared, so the user keeps the typed word and can add it after
    // removing another.
    if (now.size() >= kHotwordMax) {
        toast(this, QStringLiteral("最多 8 个热词"));
        return;
    }
    // Cleared for a duplicate as well, which is neither stored nor reported.
    m_input->setText(QString());
    if (!now.contains(word)) {
        now << word;
        set(now);
    }
}

void HotwordsField::remove(const QString &word)
{
    QStringList now = words();
    now.removeAll(word);
    set(now);
}

void HotwordsField::refresh()
{
    QPointer<HotwordsField> self(this);
    const QStringList now = words();
    QList<Row> rows;
    auto *caption = fieldLabel(QStringLiteral("热词 · ") + QString::number(now.size()) + u'/' + QString::number(kHotwordMax));
    caption->setObjectName(QStringLiteral("hotwordsCount"));
    rows << Row{caption, 0};
    if (!now.isEmpty()) {
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("hotwordChips"));
        auto *flow = new FlowLayout(chips, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &word : now) {
            auto *chip = new QWidget;
            auto *lay = new QHBoxLayout(chip);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->setSpacing(4);
            auto *label = kit::text(word, 11, 400, AT::text);
            // QLabel guesses the format by default, and a word that looks like markup would be
            // rendered as rich text instead of shown as typed.
            label->setTextFormat(Qt::PlainText);
            lay->addWidget(label);
            // The word is copied into the handler, because the list it comes from ends with this
            // call.
            auto *x = new Clickable(Glyphs::label(Glyph::close, 11, AT::textDim), [self, word] { if (self) self->remove(word); });
            x->setObjectName(QStringLiteral("hotwordRemove"));
            lay->addWidget(x);
            auto *box = new kit::Box(chip, {AT::whiteA03, AT::whiteA08, 999, 1}, QMargins(10, 4, 8, 4));
            box->setObjectName(QStringLiteral("hotwordChip"));
            flow->addWidget(box);
        }
        rows << Row{chips, 8};
    }
    if (now.size() < kHotwordMax) {
        // The row is kept across refreshes, so adding or removing a word does not replace the
        // input the user is working in.
        auto *entry = keep<QWidget>(QStringLiteral("hotwordEntry"), [&] {
            auto *row = new QWidget;
            auto *lay = new QHBoxLayout(row);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->setSpacing(8);
            auto *field = new LabeledText(QString(), m_input, {.hint = QStringLiteral("比如「幼猫粮」")});
            field->setObjectName(QStringLiteral("hotwordInput"));
            lay->addWidget(field, 1);
            auto *button = new Clickable(ghostButton(QStringLiteral("加上")), [self] { if (self) self->add(); });
            button->setObjectName(QStringLiteral("hotwordAdd"));
            lay->addWidget(button, 0, Qt::AlignBottom);
            row->setObjectName(QStringLiteral("hotwordEntry"));
            return row;
        });
        rows << Row{entry, 8};
    } else {
        // At the limit the row goes away; removing a word brings the count below it, and the
        // refresh that follows builds the row again.
        forget(QStringLiteral("hotwordEntry"));
    }
    rows << Row{panelTip(QStringLiteral("点了直接搜这个词。最多 8 个,每个最多 6 个字。")), 8};
    setRows(rows);
}

} // namespace storefront
