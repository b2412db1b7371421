/*
 * Builds a settings page as a scrolling column of groups with an optional pane beside it, along
 * with the cards, labels and notes that fill the column. PtPage makes its pane once and decides on
 * each resize whether it fits; when it doesn't, a button opens the same content in a dialog, built
 * afresh from the page's builder functions. PtPhonePane keeps its preview as a separate off-screen
 * window and paints a scaled picture of it. PtCard adds two helpers that no layout manages, a line
 * layer above its rows and a shadow behind itself, and keeps both in step through events.
 */
#include "desktop/kit/settings/pt_page.h"

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "shared/core/async/async.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// In the wide layout the pane starts at 32 + 560 + 40 = 632 px. In the narrow one the column may
// grow to 640 px if the page has a pane, and to 560 px if it has none.
constexpr int kInset = 32;
constexpr int kWideColumn = 560;
constexpr int kPaneGap = 40;
constexpr int kNarrowColumnWithPane = 640;

// The scroll area takes ownership of the content, and the caller places the returned area in a
// layout or a parent.
QScrollArea *bareScroll(QWidget *content)
{
    QScrollArea *scroll = kit::scrollArea(QString());
    scroll->setAutoFillBackground(false);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // after setWidget, which turns it on
    return scroll;
}

// The side column: at most 320 px wide, centred, scrolling, 24 px above and below.
class PtSidePane : public QWidget {
public:
    explicit PtSidePane(const QList<QWidget *> &children)
    {
        auto *content = new QWidget;
        auto *outer = new QHBoxLayout(content);
        outer->setContentsMargins(0, 24, 0, 24);
        auto *col = new QWidget;
        col->setMaximumWidth(320);
        auto *v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        for (QWidget *c : children)
            v->addWidget(c);
        outer->addStretch(1);
        // With stretches of 1 : 1000 : 1 the column gets nearly the whole width until it reaches
        // its 320-px maximum. What is left then goes equally to the two sides, which centres it.
        outer->addWidget(col, 1000, Qt::AlignTop);
        outer->addStretch(1);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(bareScroll(content));
    }
};

// The box of the preview dialog: the phone, or the side column in a card.
class PreviewBox : public QWidget {
public:
    // Calls the builders itself, so the dialog owns widgets of its own and the page's pane keeps
    // the ones it has. A phone preview comes before the side column; without a preview, `side`
    // must be callable.
    PreviewBox(const PtViewBuilder &preview, const PtColumnBuilder &side, const QString &caption, int height)
    {
        setFixedSize(360, height);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        if (preview) {
            l->addWidget(new PtPhonePane(preview(), caption));
            return;
        }
        m_card = true;
        auto *content = new QWidget;
        auto *v = new QVBoxLayout(content);
        v->setContentsMargins(16, 16, 16, 16);
        v->setSpacing(0);
        for (QWidget *c : side())
            v->addWidget(c);
        v->addStretch(1);
        l->addWidget(bareScroll(content));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_card)
            return;
        QPainter p(this);
        ptPaintBox(p, QRectF(rect()), 16, PT::surface(), QColor(), 0);
    }

private:
    bool m_card = false;
};

// The parameters are taken by value because the coroutine outlives the tap that started it: the
// builders and the caption stay in its frame until the dialog closes. The guarded pointer tells
// whether the page still exists when the body starts.
QCoro::Task<> openPreview(QPointer<QWidget> context, PtViewBuilder preview, PtColumnBuilder side,
                          QString caption)
{
    if (!context)
        co_return;
    const int windowHeight = context->window()->height();
    // Leaves 40 px of the window free and stops at 760: a 700-px window gives 660, a 900-px one
    // gives 760. A window under 40 px gives a negative number, which the builder below raises to
    // 0.
    const int height = std::min(windowHeight - 40, 760);
    DialogBuilder builder = [=](DialogRoute *) -> QWidget * {
        return escDismissible(new PreviewBox(preview, side, caption, std::max(0, height)));
    };
    QCoro::Task<QVariant> dialog = showDesktopDialog(context.data(), builder);
    co_await std::move(dialog);
}

} // namespace

// ---- PtPage ----

PtPage::PtPage(PtPageSettings settings, QWidget *parent) : QWidget(parent), m_s(std::move(settings))
{
    // The column is in no layout of the page; relayout() sets its geometry by hand, and the same
    // goes for the pane.
    m_column = new QWidget(this);
    auto *col = new QVBoxLayout(m_column);
    col->setSizeConstraint(QLayout::SetNoConstraint); // the page sets its width, down to zero
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 2, 40);
    v->setSpacing(0);
    m_previewRow = new QWidget;
    auto *pr = new QHBoxLayout(m_previewRow);
    pr->setContentsMargins(0, 10, 0, 0);
    pr->addStretch(1);
    if (hasPane()) {
        m_previewButton =
            new PtTextButton({.label = QStringLiteral("看预览"), .onTap = [this] { showPreview(); }});
        m_previewButton->setObjectName(QStringLiteral("ptPreviewButton"));
        pr->addWidget(m_previewButton);
    }
    v->addWidget(m_previewRow);
    for (QWidget *g : m_s.groups)
        v->addWidget(g);
    v->addStretch(1);
    m_scroll = bareScroll(content);
    col->addWidget(m_scroll, 1);
    // The bar goes below the scroll area, not into it, so it stays in place while the groups
    // scroll.
    if (m_s.bar)
        col->addWidget(m_s.bar);

    // The preview wins when both builders are set, the same order as in the dialog.
    if (m_s.preview)
        m_pane = new PtPhonePane(m_s.preview(), m_s.caption, this);
    else if (m_s.side)
        m_pane = new PtSidePane(m_s.side());
    if (m_pane) {
        // The side pane was made without a parent. It gets one here, so that the page owns it and
        // its geometry is in the page's coordinates.
        m_pane->setParent(this);
        m_pane->setObjectName(QStringLiteral("ptPane"));
    }
    // Needs the column, the preview row and the pane to exist already, so it comes last.
    relayout();
}

void PtPage::resizeEvent(QResizeEvent *)
{
    relayout();
}

// Chooses between column with pane and column alone, from the page's present width. In the wide
// case a page of 1100 px gives the pane 1100 - 32 - 632 = 436 px. In the narrow case a page of 600
// px that has a pane gives the column min(640, 536) = 536 px. The max with 0 keeps a very small
// page from producing negative widths.
void PtPage::relayout()
{
    const int w = width();
    const int h = height();
    m_wide = hasPane() && w >= kWideFrom;
    if (m_wide) {
        m_column->setGeometry(kInset, 0, kWideColumn, h);
        const int paneX = kInset + kWideColumn + kPaneGap;
        m_pane->setGeometry(paneX, 0, std::max(0, w - kInset - paneX), h);
        m_pane->show();
    } else {
        const int cap = hasPane() ? kNarrowColumnWithPane : kWideColumn;
        m_column->setGeometry(kInset, 0, std::max(0, std::min(cap, w - 2 * kInset)), h);
        if (m_pane)
            m_pane->hide();
    }
    // The button's row takes up space just while there is a pane that doesn't fit.
    m_previewRow->setVisible(hasPane() && !m_wide);
}

void PtPage::showPreview()
{
    // Hands over copies of the builders and a guarded pointer, so the detached task holds no plain
    // reference to the page.
    async::detach(openPreview(QPointer<QWidget>(this), m_s.preview, m_s.side, m_s.caption));
}

// ---- PtPhonePane ----

PtPhonePane::PtPhonePane(QWidget *child, const QString &caption, QWidget *parent)
    : QWidget(parent), m_child(child), m_caption(caption), m_repaint(new QTimer(this))
{
    if (m_child) {
        // The preview lives as a window that is never put on screen: it lays
        // itself out at phone size and the pane draws it scaled.
        m_child->setParent(nullptr);
        m_child->setAttribute(Qt::WA_DontShowOnScreen);
        // Qt quits when the last window that counts is closed; without this the hidden preview
        // would count as one.
        m_child->setAttribute(Qt::WA_QuitOnClose, false);
        m_child->resize(int(kPhoneW), int(kPhoneH));
        m_child->show();
    }
    // The child is never shown, so its own updates do not reach the screen:
    // draw it again a few times a second while the pane is visible.
    m_repaint->setInterval(250);
    connect(m_repaint, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

PtPhonePane::~PtPhonePane()
{
    // The child was made a window without a parent, so no QObject parent deletes it; the pane has
    // to.
    delete m_child.data();
}

qreal PtPhonePane::scaleFor(const QSizeF &area)
{
    // Takes the tighter fit of height and width, keeping 66 px of the height for the gap above the
    // phone and the caption below. The scale stops at 0.72. The floor of 0.3 is applied last and
    // so beats the fit: an area 66 px high or less would give zero or a negative scale, and gets
    // 0.3.
    const qreal s = std::min(0.72, std::min((area.height() - 66) / kPhoneH, area.width() / kPhoneW));
    return std::max(0.3, s);
}

QRectF PtPhonePane::phoneRect() const
{
    const qreal s = scale();
    const QSizeF phone(kPhoneW * s, kPhoneH * s);
    return QRectF(QPointF((width() - phone.width()) / 2, 24), phone);
}

void PtPhonePane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF phone = phoneRect();
    const qreal radius = phoneRadius();
    ptPaintBox(p, phone, radius, QColor::fromRgba(0xFFF6F5F2), QColor(), 0);
    if (m_child) {
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(phone, radius, radius);
        p.setClipPath(clip);
        p.translate(phone.topLeft());
        p.scale(scale(), scale());
        // DrawChildren without the window background flag leaves the fill painted above visible
        // where the preview paints nothing itself.
        m_child->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.restore();
    }
    // Drawn after the clip is gone and over the preview, so that the content can't cover the
    // outline.
    ptPaintBox(p, phone, radius, QColor(), PT::hairline(), 1);
    const TextStyle cap = PT::text(11, 400, PT::t3(), 0.25);
    p.setFont(cap.font);
    p.setPen(cap.color);
    p.drawText(QRectF(0, phone.bottom() + 10, width(), PT::lineHeightPx(cap) + 2),
               Qt::AlignHCenter | Qt::AlignTop, m_caption);
}

void PtPhonePane::showEvent(QShowEvent *)
{
    // The timer runs just between show and hide, so a pane that is hidden in the narrow layout
    // costs no repaints.
    m_repaint->start();
}

void PtPhonePane::hideEvent(QHideEvent *)
{
    m_repaint->stop();
}

// ---- structure pieces ----

PtIntro::PtIntro(PtIntroSettings s, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, s.top, 0, 0);
    row->setSpacing(12);
    // The text takes the stretch and wraps in whatever width the status widget leaves.
    row->addWidget(ptWrapText(s.text, PT::intro()), 1, Qt::AlignTop);
    if (s.status)
        row->addWidget(s.status, 0, Qt::AlignTop);
}

PtHead::PtHead(PtHeadSettings s, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 0);
    row->setSpacing(0);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(new PtTextLine(s.title, PT::text(16, 500, PT::t1(), 0, 23.0 / 16)));
    col->addWidget(ptWrapText(s.subtitle, PT::intro()));
    row->addLayout(col, 1);
    if (s.status)
        row->addWidget(s.status, 0, Qt::AlignTop);
}

PtBack::PtBack(const QString &label, std::function<void()> onTap, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 14, 0, 0);
    m_target = new PtTapArea;
    auto *row = new QHBoxLayout(m_target);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(ptGlyph(ptglyph::back(), 14, PT::t2()), 0, Qt::AlignVCenter);
    row->addWidget(new PtTextLine(label, PT::text(13, 400, PT::t2(), 0.25)), 0, Qt::AlignVCenter);
    m_target->setOnTap(std::move(onTap));
    // Left alignment keeps the tap area as wide as its glyph and label; the rest of the line
    // doesn't react.
    outer->addWidget(m_target, 0, Qt::AlignLeft);
    outer->addStretch(1);
}

PtGroupLabel::PtGroupLabel(const QString &text, int top, QWidget *parent) : QWidget(parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, top, 0, 6);
    l->addWidget(new PtTextLine(text, PT::groupLabel()));
}

// ---- PtCard ----

namespace {
// Paints the lines between a card's rows. It is a sibling of the rows raised above them, since a
// row's own fill would hide lines painted by the card. The pointer to the card stays valid because
// the layer lives inside it.
class SeparatorLayer : public QWidget {
public:
    explicit SeparatorLayer(const PtCard *card, QWidget *parent) : QWidget(parent), m_card(card)
    {
        // The layer covers the rows completely; without this it would take their clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The separators are in the card's coordinates. With the inner widget 1 px in from the
        // card's edge, this offset is (-1, -1).
        const QPoint off = mapFrom(m_card, QPoint(0, 0));
        for (const QLineF &l : m_card->separators())
            p.fillRect(QRectF(l.p1() + off, QSizeF(l.dx(), 1)), PT::hairline());
    }

private:
    const PtCard *m_card;
};
} // namespace

PtCard::PtCard(QList<QWidget *> rows, QWidget *parent) : QWidget(parent), m_rows(std::move(rows))
{
    auto *outer = new QVBoxLayout(this);
    // Leaves a 1-px rim free for the border that paintEvent() draws.
    outer->setContentsMargins(1, 1, 1, 1);
    m_inner = new QWidget;
    auto *v = new QVBoxLayout(m_inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (QWidget *r : m_rows) {
        v->addWidget(r);
        r->installEventFilter(this);
    }
    outer->addWidget(m_inner);
    m_lines = new SeparatorLayer(this, m_inner);
}

bool PtCard::eventFilter(QObject *watched, QEvent *e)
{
    // A row that folds, unfolds or moves moves the lines with it.
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        // A repaint is enough, as the layer asks for the separators again each time it paints.
        m_lines->update();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

PtCard::~PtCard()
{
    // The shadow is a child of the card's parent, so it would outlive the card. The guarded
    // pointer is null if that parent has already deleted it.
    delete m_shadow.data();
}

// Gives one line between each two neighbouring shown rows, so none for a single row and none under
// the last. It tests isHidden(), which is about the row itself, so the result also holds before
// the card is on screen.
QList<QLineF> PtCard::separators() const
{
    // A hidden row (a folded chooser) has no line: its place still holds where it stood when shown.
    QList<const QWidget *> shown;
    for (const QWidget *r : m_rows)
        if (r && !r->isHidden())
            shown << r;
    QList<QLineF> out;
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        const QRect g(shown[i]->mapTo(this, QPoint(0, 0)), shown[i]->size());
        // The line lies on the row's last pixel row, 16 px in from both ends. A row at (1, 1) of
        // 558 × 44 gives y = 44, from x = 17 to x = 543.
        const qreal y = g.top() + g.height() - 1;
        out << QLineF(g.left() + 16, y, g.left() + g.width() - 16, y);
    }
    return out;
}

void PtCard::resizeEvent(QResizeEvent *)
{
    // The layer is outside the layout, so it is sized here and put back on top of the rows.
    m_lines->setGeometry(m_inner->rect());
    m_lines->raise();
    // Row fills stay inside the rounded card (radius 15 inside the 1-px border).
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(m_inner->size())), 15, 15);
    m_inner->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

namespace {
class CardShadow : public QWidget {
public:
    static constexpr int kReach = 24; // blur and offset, on every side
    explicit CardShadow(QWidget *parent) : QWidget(parent)
    {
        // The shadow reaches 24 px over the card's neighbours, which must still get their mouse
        // events.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Undoes the enlargement made by placeShadow(), which gives back the card's own box.
        const QRectF card = QRectF(rect()).adjusted(kReach, kReach, -kReach, -kReach);
        // Only around the card: where the parent clips the shadow, the corners
        // inside the card's box would otherwise show as grey squares.
        p.setClipRegion(QRegion(rect()).subtracted(QRegion(card.toRect())));
        ptPaintBox(p, card, 16, QColor(), QColor(), 0, PT::cardShadow());
    }
};
} // namespace

bool PtCard::event(QEvent *e)
{
    // The base class handles the event first, and the shadow is then placed from the state that
    // results. Placing it sends events to the shadow, a sibling, so they don't come back here.
    const bool r = QWidget::event(e);
    switch (e->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        placeShadow();
        break;
    default:
        break;
    }
    return r;
}

// Brings the shadow to the card's present parent, place, visibility and stacking order; calling it
// again without a change is harmless. With no shadow style or no parent, an existing shadow is
// hidden and kept for later.
void PtCard::placeShadow()
{
    QWidget *parent = parentWidget();
    if (!PT::cardShadow() || !parent) {
        if (m_shadow)
            m_shadow->hide();
        return;
    }
    // A card moved to another parent needs a new shadow there, since the two must be siblings for
    // the geometry and the stacking below to work.
    if (!m_shadow || m_shadow->parentWidget() != parent) {
        delete m_shadow.data();
        m_shadow = new CardShadow(parent);
    }
    const int reach = CardShadow::kReach;
    // A card at (0, 50) of 560 × 100 gets a shadow widget at (-24, 26) of 608 × 148.
    m_shadow->setGeometry(geometry().adjusted(-reach, -reach, reach, reach));
    m_shadow->setVisible(isVisible());
    m_shadow->stackUnder(this);
}

void PtCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ptPaintBox(p, QRectF(rect()), 16, PT::surface(), PT::hairline(), 1);
}

// ---- PtGroup, PtFoot, PtEmpty, PtPreviewCard ----

PtGroup::PtGroup(PtGroupSettings s, QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_hasLabel = !s.title.isEmpty();
    if (m_hasLabel)
        v->addWidget(new PtGroupLabel(s.title, s.top));
    else
        v->addSpacing(s.top);
    m_card = new PtCard(s.rows);
    v->addWidget(m_card);
    // Called after the card is added, because the note is appended to the end of the layout.
    setNote(s.note);
}

void PtGroup::setNote(const QString &note)
{
    // Deleting the old note at once also takes it out of the layout, so two notes never stand
    // together. `m_note` must be null or a live note here, also on the constructor's call. An
    // empty text just removes the note.
    delete m_note;
    m_note = nullptr;
    m_hasNote = !note.isEmpty();
    if (!m_hasNote)
        return;
    m_note = new PtFoot(note);
    m_note->setObjectName(QStringLiteral("ptGroupNote"));
    layout()->addWidget(m_note);
}

PtFoot::PtFoot(const QString &text, std::optional<QColor> color, QWidget *parent) : QWidget(parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 8, 4, 0);
    TextStyle st = PT::footer();
    if (color)
        st.color = *color;
    l->addWidget(ptWrapText(text, st));
}

PtEmpty::PtEmpty(PtEmptySettings s, QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 28, 16, 28);
    v->setSpacing(0);
    v->addWidget(ptWrapText(s.text, PT::text(13, 400, PT::t3(), 0, 1.6), Qt::AlignHCenter));
    // Without a label there is neither a button nor the gap above it, even if an action is set.
    if (!s.actionLabel.isEmpty()) {
        v->addSpacing(12);
        v->addWidget(
            new PtButton({.label = s.actionLabel, .onTap = s.onAction, .height = 36, .fontSize = 13}), 0,
            Qt::AlignHCenter);
    }
}

PtPreviewCard::PtPreviewCard(const QString &caption, QWidget *child, QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    // The child may be null; the caption then stands alone.
    if (child)
        v->addWidget(child);
    auto *cap = new PtTextLine(caption, PT::text(11, 400, PT::t3(), 0.25));
    cap->setAlignment(Qt::AlignCenter);
    v->addWidget(cap);
}
