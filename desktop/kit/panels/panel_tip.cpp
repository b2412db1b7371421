#include "desktop/kit/panels/panel_tip.h"

#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"

#include <QLabel>

namespace {

// A tip is never cut: as many lines as its text wraps to.
constexpr int kAllLines = 1000;

} // namespace

QLabel *panelTip(const QString &text, QWidget *parent)
{
    QFont f;
    f.setPixelSize(11);
    auto *l = new ClampedText(text, f, AT::textFaint, kAllLines, parent);
    l->setObjectName(QStringLiteral("panelTip"));
    l->setWordWrap(true);
    // Lines 1.5 font sizes apart, each centred in its line box.
    l->setLineHeight(1.5);
    return l;
}
