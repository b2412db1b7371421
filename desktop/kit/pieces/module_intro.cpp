/*
 * Builds the picture, the text column and the action buttons once, then places picture and column
 * by hand on each resize. No layout manages the content box: `relayout` picks the stacked or
 * side-by-side form from the width, sizes the picture first and gives the texts what is left. The
 * text column has a layout of its own, so its height follows from the width it is given.
 */
#include "desktop/kit/pieces/module_intro.h"

#include "desktop/kit/text/fitted_text.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/theme/at.h"
#include "desktop/kit/base/tween.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "shared/core/text/text.h"
#include "desktop/kit/pieces/buttons.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <memory>

using kit::withAlpha;
using namespace kit::pieces;

// ---- module intro ----

ModuleIntro::ModuleIntro(const QString &picture, const QString &title, const QString &text,
                         QList<ModuleIntroAction> actions, QWidget *parent)
    : QWidget(parent)
{
    m_content = new QWidget(this);
    auto *pic = new QLabel;
    pic->setObjectName(QStringLiteral("introPicture"));
    // The name is kept on the label because `relayout` loads the picture for the height it needs.
    pic->setProperty("asset", picture);
    m_picture = new FadeIn(pic, 0, 8);
    m_picture->setParent(m_content);
    m_texts = new QWidget(m_content);
    auto *col = vbox(m_texts);
    m_title = kit::text(title, 18, 600, AT::text);
    kit::setLetterSpacing(m_title, -0.3);
    m_title->setWordWrap(true);
    col->addWidget(m_title);
    col->addSpacing(8);
    m_text = new FittedText(text, kit::uiFont(13, 400), AT::textMut, nullptr, 1.6, Qt::AlignLeft);
    col->addWidget(m_text);
    if (!actions.isEmpty()) {
        col->addSpacing(16);
        m_actions = new QWidget;
        QSizePolicy policy = m_actions->sizePolicy();
        // The buttons wrap, so their height depends on the width; the column must know this to
        // leave room for a second line of buttons.
        policy.setHeightForWidth(true);
        m_actions->setSizePolicy(policy);
        auto *row = new FlowLayout(m_actions, 8, 8);
        for (int i = 0; i < actions.size(); ++i) {
            // Only the first action gets the primary look, so the order of the list matters.
            QWidget *look = i == 0 ? static_cast<QWidget *>(primaryButton(actions[i].label))
                                   : static_cast<QWidget *>(ghostButton(actions[i].label));
            row->addWidget(new Clickable(look, actions[i].onTap));
        }
        col->addWidget(m_actions);
    }
}

QRect ModuleIntro::contentRect() const
{
    const int w = std::min(760, width());
    return QRect((width() - w) / 2, 0, w, height());
}

void ModuleIntro::resizeEvent(QResizeEvent *)
{
    relayout();
}

void ModuleIntro::relayout()
{
    const QRect box = contentRect();
    m_content->setGeometry(box);
    // 16 px of margin on either side. The stacked form starts below 560, that is, when the widget
    // is narrower than 592.
    const int inner = box.width() - 32;
    const bool narrow = inner < 560;
    m_narrow = narrow;
    // Both casts rest on the constructor, which puts a `QLabel` into a `FadeIn`; another kind of
    // child there would break this line.
    auto *pic = static_cast<QLabel *>(static_cast<FadeIn *>(m_picture)->child());
    const int ph = narrow ? 160 : 220;
    const QPixmap pm = assetPixmap(pic->property("asset").toString(), ph);
    if (!pm.isNull())
        pic->setPixmap(pm.scaledToHeight(ph, Qt::SmoothTransformation));
    // The width follows the picture's proportions: 300×200 at a height of 220 gives 330. Without a
    // picture a square is kept free.
    const int pw = pm.isNull() ? ph : qRound(pm.width() * qreal(ph) / std::max(1, pm.height()));
    const Qt::Alignment align = narrow ? Qt::AlignHCenter : Qt::AlignLeft;
    m_title->setAlignment(align);
    m_text->setAlignment(align);
    if (m_actions)
        static_cast<FlowLayout *>(m_actions->layout())->setCentred(narrow);
    if (narrow) {
        m_picture->setGeometry(16 + (inner - pw) / 2, 24, pw, ph);
        // `heightForWidth` gives -1 where the height does not depend on the width; the size hint
        // then takes its place.
        const int th = m_texts->heightForWidth(inner) > 0 ? m_texts->heightForWidth(inner) : m_texts->sizeHint().height();
        m_texts->setGeometry(16, 24 + ph + 16, inner, th);
    } else {
        m_picture->setGeometry(16, 24, pw, ph);
        // A box of 760 leaves 728 inside; beside a 220 px square picture the texts get 728 - 220 -
        // 36 = 472.
        const int tw = std::max(0, inner - pw - 36);
        const int th = m_texts->heightForWidth(tw) > 0 ? m_texts->heightForWidth(tw) : m_texts->sizeHint().height();
        // Texts lower than the picture are centred against it: 140 beside 220 starts at 24 + 40 =
        // 64. Taller ones start level with its top.
        m_texts->setGeometry(16 + pw + 36, 24 + std::max(0, (ph - th) / 2), tw, th);
    }
}
