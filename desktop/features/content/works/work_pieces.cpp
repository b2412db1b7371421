/*
 * Turns a work's state and kind into colours, pills, tags and icons, and supplies the frames they
 * sit in. The pill takes its text, fill and border from the one state colour, so a change there
 * carries through. WorkColumns keeps a single box layout and turns its direction on resize, so its
 * two parts are never rebuilt.
 */
#include "desktop/features/content/works/work_pieces.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
constexpr int kWideColumns = 860;
}

QColor workStateColor(WorkState state)
{
    switch (state) {
    case WorkState::needMaterial: return AT::zinc500;
    case WorkState::ready: return AT::accent;
    case WorkState::working: return AT::amber;
    case WorkState::done:
    case WorkState::published: return AT::emerald;
    case WorkState::failed: return AT::rose;
    }
    // Reached only by a value outside the listed states; with no default case, a compiler can warn
    // when a new state is left out.
    return AT::zinc500;
}

QWidget *statePill(const WorkInfo &info)
{
    const QColor color = workStateColor(info.state);
    QLabel *label = kit::text(workStateLabel(info.state), 11, 500, AT::readable(color));
    auto *pill = new kit::Box(label, kit::BoxLook{kit::withAlpha(color, 0.12), kit::withAlpha(color, 0.35), 6, 1},
                              QMargins(7, 2, 7, 2));
    pill->setObjectName(QStringLiteral("statePill"));
    // Exposes the untinted state colour, alpha included, as a property that can be read without
    // painting.
    pill->setProperty("pillColor", color.name(QColor::HexArgb));
    return pill;
}

// Anything unrecognised is tagged as a video, whereas kindIcon gives an unrecognised kind the same
// icon as an article.
QWidget *kindTag(const QString &kind)
{
    if (kind == QLatin1String("note"))
        return tagW(QStringLiteral("图文"), AT::blue);
    if (kind == QLatin1String("poster"))
        return tagW(QStringLiteral("海报"), AT::violet);
    if (kind == QLatin1String("article"))
        return tagW(QStringLiteral("文章"));
    return tagW(QStringLiteral("成片"));
}

char32_t kindIcon(const QString &kind)
{
    if (kind == QLatin1String("video"))
        return 0xe02c; // movie
    if (kind == QLatin1String("note"))
        return 0xe410; // photo
    if (kind == QLatin1String("poster"))
        return 0xe3f4; // image
    return 0xe873;     // description
}

void toastCreationError(QWidget *context, const QString &text)
{
    toast(context, text, ToastOptions{.error = true});
}

WorkColumns::WorkColumns(const QString &name, QWidget *left, QWidget *right) : m_left(left), m_right(right)
{
    setObjectName(name);
    m_box = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->addWidget(left, 1);
    m_box->addWidget(right, 0);
    // Starts stacked, so spacing, widths and the property are set before the first resize arrives.
    arrange(0);
}

bool WorkColumns::sideBySide() const
{
    return m_box->direction() == QBoxLayout::LeftToRight;
}

void WorkColumns::resizeEvent(QResizeEvent *e)
{
    arrange(e->size().width());
    QWidget::resizeEvent(e);
}

// Applies every setting for one of the two forms, so it can run repeatedly in any order. At 859
// the parts stack; at 860 the left one gets 860 - 300 - 16 = 544.
void WorkColumns::arrange(int width)
{
    const bool wide = width >= kWideColumns;
    m_box->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_box->setSpacing(wide ? 16 : 12);
    // Side by side each part keeps its own height from the top (the shorter one is not stretched).
    m_box->setAlignment(m_left, wide ? Qt::AlignTop : Qt::Alignment());
    m_box->setAlignment(m_right, wide ? Qt::AlignTop : Qt::Alignment());
    if (wide)
        m_right->setFixedWidth(300);
    else {
        // setFixedWidth set both the minimum and the maximum, so both are undone here; otherwise
        // the right part would stay 300 wide when stacked.
        m_right->setMinimumWidth(0);
        m_right->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    setProperty("sideBySide", wide);
}

// The layout makes `head` and `content` children of the inner widget, so they are deleted along
// with it.
QWidget *workCard(QWidget *head, QWidget *content)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(head);
    l->addWidget(content);
    return new kit::Box(w, kit::BoxLook{AT::card(), AT::hairline, 14, 1}, QMargins(16, 14, 16, 16));
}
