/*
 * Builds the tier and event badges and maps the main button's roles to icon code points. Wording
 * and tone of a tier come from `contentday::tierChipSpec`; here the tone becomes colours, with
 * both badges sharing the golds chosen for the current theme.
 */
#include "desktop/features/content/today/content_chips.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"

#include <QLabel>

namespace contentchips {

// The theme is asked on each call, but a chip keeps the colours it was built with, so it has to be
// rebuilt to follow a theme change.
QColor gold()
{
    return AT::isDark() ? QColor(0xB8, 0x92, 0x4A) : QColor(0xA8, 0x84, 0x3A);
}

QColor goldText()
{
    return AT::isDark() ? QColor(0xD2, 0xB4, 0x6B) : QColor(0x8B, 0x6B, 0x2E);
}

QWidget *tierChip(const QString &tier, bool large, const QString &unknown)
{
    const contentday::TierChipSpec spec = contentday::tierChipSpec(tier, large, unknown);
    kit::BoxLook look;
    QColor ink;
    switch (spec.tone) {
    case contentday::TierTone::gold:
        look = {kit::withAlpha(gold(), 0.16), kit::withAlpha(gold(), 0.55), 999, 1};
        ink = goldText();
        break;
    case contentday::TierTone::muted:
        look = {QColor(), AT::whiteA20, 999, 1};
        ink = AT::textMut;
        break;
    case contentday::TierTone::faint:
        look = {QColor(), AT::whiteA10, 999, 1};
        ink = AT::textFaint;
        break;
    }
    QLabel *label = kit::text(spec.text, large ? 12 : 10, spec.bold ? 700 : 400, ink);
    auto *box = new kit::Box(label, look, large ? QMargins(10, 3, 10, 3) : QMargins(7, 1, 7, 1));
    box->setObjectName(QStringLiteral("tierChip"));
    // Fixed in both directions, so a layout with spare room does not stretch the pill.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

QWidget *eventChip(const QString &text)
{
    // One line: a long label ends in "…" where the row leaves no more room.
    auto *label = new ElidedText(text, 11, 600, goldText());
    label->setFont(kit::uiFont(11, 600));
    // The label may be given less than its hint, which is when it elides. The box's Maximum policy
    // below allows the same but never lets the pill grow past its text.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *box = new kit::Box(label, {kit::withAlpha(gold(), 0.14), kit::withAlpha(gold(), 0.5), 999, 1},
                             QMargins(9, 2, 9, 2));
    box->setObjectName(QStringLiteral("eventChip"));
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return box;
}

char32_t todayGlyph(contentday::TodayIcon icon)
{
    switch (icon) {
    case contentday::TodayIcon::pick:
        return 0xe145; // add
    case contentday::TodayIcon::stats:
        return 0xe8e5; // trending_up
    case contentday::TodayIcon::retry:
        return 0xe5d5; // refresh
    case contentday::TodayIcon::make:
        return 0xe3c9; // edit
    case contentday::TodayIcon::camera:
        return 0xe412; // photo_camera
    case contentday::TodayIcon::send:
        return 0xe163; // send
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new enumerator has no glyph.
    return 0xe163;
}

} // namespace contentchips
