/*
 * Turns a named glyph into a one-character string and draws it as text in the icon font that
 * `CategoryIcons` names. The path runs from `Glyph` to code point to string to a QLabel; callers
 * who already hold a glyph string can enter at the last step. The code points lie in Unicode's
 * private use area, so they show the intended picture only in that font: text from here must be
 * paired with `font`.
 */
#include "desktop/theme/glyphs.h"

#include "shared/domain/category/category_icons.h"

#include <QLabel>

namespace Glyphs {

char32_t codePoint(Glyph g)
{
    // There is no default case, so compilers that check enum switches can point out a glyph added
    // without a code point.
    switch (g) {
    case Glyph::checkCircle: return 0xE86C; // check_circle
    case Glyph::warning: return 0xE002;     // warning
    case Glyph::close: return 0xE5CD;       // close
    case Glyph::caretDown: return 0xE5CF;   // expand_more
    case Glyph::caretUp: return 0xE5CE;     // expand_less
    case Glyph::caretRight: return 0xE5CC;  // chevron_right
    case Glyph::check: return 0xE5CA;       // check
    case Glyph::calendar: return 0xE935;    // calendar_today
    case Glyph::arrowRight: return 0xE5C8;  // arrow_forward
    case Glyph::arrowLeft: return 0xE5C4;   // arrow_back
    case Glyph::update: return 0xE8D7;      // system_update_alt
    case Glyph::sun: return 0xE518;         // light_mode
    case Glyph::moon: return 0xE51C;        // dark_mode
    case Glyph::assistant: return 0xE65F;   // auto_awesome
    case Glyph::swapShop: return 0xE8D4;    // swap_horiz
    case Glyph::shop: return 0xE8D1;        // store
    case Glyph::addCircle: return 0xE148;   // add_circle_outline
    case Glyph::logout: return 0xE9BA;      // logout
    case Glyph::quit: return 0xE8AC;        // power_settings_new
    case Glyph::key: return 0xE0DA;         // vpn_key
    case Glyph::person: return 0xE7FD;      // person
    case Glyph::pets: return 0xE91D;        // pets
    case Glyph::male: return 0xE58E;        // male
    case Glyph::female: return 0xE590;      // female
    case Glyph::plus: return 0xE145;        // add
    // Same code point as `assistant`, so the two cannot be told apart once turned into text.
    case Glyph::sparkle: return 0xE65F;     // auto_awesome
    case Glyph::preview:
        return 0xE8F4; // visibility
    case Glyph::openInNew:
        return 0xE89E; // open_in_new
    case Glyph::lock:
        return 0xE897;                      // lock
    case Glyph::trash: return 0xE872;       // delete
    case Glyph::info: return 0xE88F;        // info_outline
    case Glyph::scale: return 0xEB5F;       // scale
    case Glyph::pairing: return 0xE87D;     // favorite
    case Glyph::remaining: return 0xE425;   // timer
    }
    // A value outside the enum shows the warning sign rather than an empty label.
    return 0xE002;
}

QString text(Glyph g)
{
    return text(codePoint(g));
}

QString text(char32_t codePoint)
{
    // The length is required: this is a single character with no terminator after it.
    return QString::fromUcs4(&codePoint, 1);
}

QString family()
{
    return CategoryIcons::fontFamily();
}

QFont font(qreal px)
{
    QFont f(family());
    // QFont refuses a pixel size of 0 or less, so 0.3, which rounds to 0, becomes 1.
    f.setPixelSize(qMax(1, qRound(px)));
    return f;
}

QLabel *label(Glyph g, qreal px, const QColor &color, QWidget *parent)
{
    return label(text(g), px, color, parent);
}

QLabel *label(const QString &glyph, qreal px, const QColor &color, QWidget *parent)
{
    // Owned by `parent`; with a null parent the caller must delete it or place it in a layout.
    auto *l = new QLabel(glyph, parent);
    // Keeps QLabel from guessing the format and reading the string as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font(px));
    QPalette pal = l->palette();
    // The colour is fixed at creation, so a label that outlives a theme change keeps the old one.
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace Glyphs
