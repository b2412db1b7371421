/*
 * Builds the compose screen of the growth video desk: content-kind tiles, a materials band, the
 * segment table with its banners, and a settings column with a frame preview. The desk and its
 * editor hold the data; the view reads them in `sync`, and clicks call back into them. `sync`
 * picks one or two columns from the desk's width, rebuilds the shell when that layout changes,
 * then compares a small look value for each part and rebuilds just the parts whose look differs.
 * Counts and the length are written into existing labels by `followCounts`, which therefore has to
 * run after the parts it writes to are built. The table widget is made once and moves from shell
 * to shell.
 */
#include "desktop/features/growth_video/desk/gv_compose.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/features/growth_video/desk/gv_frame.h"
#include "desktop/features/growth_video/desk/gv_seg_table.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "desktop/kit/overlay/menu_entry.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/growth/gv_desk_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <cmath>


// Derives the whole layout from the desk's width. At 1200 px the settings take 340 and the table
// 1200 - 48 - 20 - 340 = 792, so its full form fits; at 1000 px they take 300 and leave 632, which
// is compact. Since the settings widen at 1080, the full table first appears at 740 + 408 = 1148
// px.
GvComposeLayout GvComposeLayout::of(int width)
{
    GvComposeLayout l;
    l.twoColumns = width >= 760;
    if (!l.twoColumns) {
        // One column is compact at every width, and the table gets the full width because no
        // settings column stands beside it.
        l.settingsWidth = 300;
        l.tableWidth = width;
        l.compact = true;
        return l;
    }
    l.settingsWidth = width >= 1080 ? 340 : 300;
    // The 48 is the shell's two side margins of 24 px and the 20 is the gap between the columns.
    // `rebuildShell` sets both, so the numbers have to change together.
    l.tableWidth = width - 48 - 20 - l.settingsWidth;
    l.compact = l.tableWidth < 740;
    return l;
}

namespace gvcompose {

// The table's card: the card colour, 16-px corners, a hairline border; its content clipped.
class Card : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        gvui::roundedBox(p, QRectF(rect()), 16, AT::card(), AT::hairline, 1);
    }
};

// A rounded box with a faint fill and a hairline border.
class Faint : public QWidget {
public:
    // An invalid colour, the default, means the standard faint fill with a hairline border; a
    // valid colour replaces the fill and drops the border.
    explicit Faint(QColor fill = QColor(), QWidget *parent = nullptr) : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        gvui::roundedBox(p, QRectF(rect()), 12, m_fill.isValid() ? m_fill : AT::whiteA03,
                         m_fill.isValid() ? QColor() : AT::hairline, 1);
    }

private:
    QColor m_fill;
};

// One content-kind tile.
class Tile : public GvPressable {
public:
    // Builds the labels first and stores the tap last. An empty `tap` gives a tile without the
    // hand cursor and without the hover fill, which is how the current kind is shown.
    Tile(const QString &title, const QString &sub, bool current, std::function<void()> tap, QWidget *parent)
        : GvPressable(parent), m_current(current)
    {
        setObjectName(QStringLiteral("gvKindTile"));
        setMinimumHeight(54);
        auto *col = new QVBoxLayout(this);
        // The padding stands inside the border: 1 + 12 × 8, or 1.5 + 11.5 × 7.5 for the current tile's
        // thicker border, so every tile's content starts 13 × 9 px in.
        col->setContentsMargins(13, 9, 13, 9);
        col->setSpacing(2);
        auto *head = new QHBoxLayout;
        head->setSpacing(6);
        head->addWidget(gvui::label(title, 14, 600, AT::text, this));
        if (current) {
            auto *badge = gvui::label(QStringLiteral("新"), 10, 600, AT::primary, this);
            badge->setFixedHeight(16);
            badge->setContentsMargins(4, 0, 4, 0);
            badge->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 8px; }")
                                     .arg(AT::primary.name()));
            head->addWidget(badge);
        }
        head->addStretch(1);
        col->addLayout(head);
        auto *s = gvui::label(sub, 12, 400, AT::textDim, this, 1);
        s->setObjectName(QStringLiteral("gvProposalSub"));
        // Ignoring the label's width hint keeps a long subtitle from forcing the tile wider than
        // the width the grid gives it.
        s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        col->addWidget(s);
        // The labels let the mouse through, so a press on the text reaches the tile itself. This
        // has to come after the last label is made, because the loop covers just the children that
        // exist now.
        for (QWidget *c : findChildren<QWidget *>())
            c->setAttribute(Qt::WA_TransparentForMouseEvents);
        onTap = std::move(tap);
        // Tests the member, since `tap` has been moved from on the line before.
        if (onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const double bw = m_current ? 1.5 : 1;
        gvui::roundedBox(p, QRectF(rect()), 12, AT::card(), m_current ? AT::primary : AT::hairline, bw);
        // The hover's faint fill over the card, eased in with the pointer.
        if (onTap && hoverLevel() > 0) {
            // The level scales the colour's own alpha and is capped at 1, so the wash never gets
            // stronger than the theme colour. The box is inset by the border width and its radius
            // reduced by the same amount, which leaves the border uncovered.
            QColor h = AT::whiteA05;
            h.setAlphaF(h.alphaF() * std::min<qreal>(hoverLevel(), 1));
            gvui::roundedBox(p, QRectF(rect()).adjusted(bw, bw, -bw, -bw), 12 - bw, h, QColor(), 0);
        }
    }

private:
    bool m_current;
};

// One work of the works menu, 40 px high: its title on the left, cut with an ellipsis, and its
// state in dim text on the right. The menu's active entry (pointer or arrow keys) is washed.
class WorkEntry : public kit::MenuEntry {
public:
    // The state is also set as a property, so it can be read from the widget although the text is
    // painted by hand and no label holds it.
    WorkEntry(QAction *action, QString title, QString state, QMenu *menu)
        : kit::MenuEntry(action, menu, 40), m_title(std::move(title)), m_state(std::move(state))
    {
        setObjectName(QStringLiteral("gvWorkEntry"));
        setProperty("state", m_state);
        setFixedWidth(kWidth);
    }
    static constexpr int kWidth = 300;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (active()) {
            p.setPen(Qt::NoPen);
            QColor wash = menu()->palette().color(QPalette::Text);
            wash.setAlphaF(0.08f);
            p.setBrush(wash);
            p.drawRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 6, 6);
        }
        const int pad = 12;
        const QFont small = gvui::font(12);
        // The state is measured first because it is drawn whole, and the title gets what is left.
        const int stateW = m_state.isEmpty() ? 0 : QFontMetrics(small).horizontalAdvance(m_state);
        // The menu's own text colour (the menu is drawn by the style), the state dimmed from it.
        const QColor text = menu()->palette().color(QPalette::Text);
        QColor dim = text;
        dim.setAlphaF(0.55f);
        p.setFont(small);
        p.setPen(dim);
        p.drawText(QRect(width() - pad - stateW, 0, stateW, height()), Qt::AlignRight | Qt::AlignVCenter, m_state);
        const QFont font = gvui::font(13);
        p.setFont(font);
        p.setPen(text);
        // With a state 60 px wide the title has 300 - 24 - 60 - 12 = 204 px; with no state the
        // 12-px gap goes too and it has 276. The floor of 0 covers a state wider than the entry.
        const int titleW = std::max(0, width() - 2 * pad - stateW - (stateW > 0 ? 12 : 0));
        p.drawText(QRect(pad, 0, titleW, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(font).elidedText(m_title, Qt::ElideRight, titleW));
    }

private:
    QString m_title;
    QString m_state;
};

void backToMake(qint64 catId)
{
    goView(QStringLiteral("creationMake"), QJsonObject{{QStringLiteral("catId"), catId}});
}

// Turns a caption source key into its label. Every key not listed, the empty one included, reads
// as captions made from the data.
QString sourceLabel(const QString &s)
{
    if (s == u"record")
        return QStringLiteral("记录原话");
    if (s == u"ai")
        return QStringLiteral("AI 按口吻写");
    if (s == u"cat_pov")
        return QStringLiteral("猫的内心戏");
    return QStringLiteral("按数据自动");
}

// One work of the works menu as it shows.
struct Work {
    // Holds exactly what a menu entry shows or acts on, so comparing two lists tells whether the
    // menu has to be built again.
    qint64 id = 0;
    QString title;
    QString state;
    bool operator==(const Work &) const = default;
};

// Takes a snapshot of the first 12 works for the materials look. The limit of 12, the fallback
// title and the state text repeat those in `worksMenu`; if the two drift apart, the menu can show
// old entries or be rebuilt for nothing.
QList<Work> worksOf(GrowthVideoDesk *desk)
{
    QList<Work> out;
    const QList<GrowthProject> &works = desk->works();
    out.reserve(std::min<qsizetype>(12, works.size()));
    for (qsizetype i = 0; i < std::min<qsizetype>(12, works.size()); ++i) {
        const GrowthProject &w = works[i];
        out.append({w.id, text::trim(w.title).isEmpty() ? desk->catName() + QStringLiteral("的成长视频") : w.title,
                    GvComposeView::workState(w)});
    }
    return out;
}

// Keeps the table's header over its rows' columns: while the list shows its scroll bar, the rows
// are that much narrower, and the header gives up the same width at its right end.
class HeaderGutter : public QObject {
public:
    // The scroll area owns this object, so it needs no cleanup by the caller. The header is
    // watched through a QPointer, as it may be destroyed first.
    HeaderGutter(QScrollArea *scroll, QWidget *header)
        : QObject(scroll), m_scroll(scroll), m_viewport(scroll->viewport()), m_header(header)
    {
        m_viewport->installEventFilter(this);
    }

protected:
    // The viewport outlives the scroll area's own part while the area is torn down and still
    // sends events then: the event's kind is read first, and the area only on a resize.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // The scroll area has no frame, so the difference of the two widths is the scroll bar's
        // width, or 0 while the bar is hidden.
        if (e->type() == QEvent::Resize && watched == m_viewport && m_header)
            m_header->setContentsMargins(0, 0, m_scroll->width() - m_viewport->width(), 0);
        // The resize is just observed; returning true would keep the viewport from handling it.
        return false;
    }

private:
    QScrollArea *m_scroll;
    QWidget *m_viewport;
    QPointer<QWidget> m_header;
};

} // namespace gvcompose

// What each part around the table shows; a part is built again only when its look changes. The
// numbers of segments and of those without a caption, and the length, all that a removal and
// its undo change there, are texts set in place (`followCounts`): a part taken out of the window
// walks the window's whole focus chain, milliseconds with hundreds of rows.
struct GvComposeView::Looks {
    // The category id belongs to the look although no tile shows it: each tap captures it when the
    // tiles are built, so a new id needs new tiles.
    struct Tiles {
        int width = 0;
        qint64 catId = 0;
        bool operator==(const Tiles &) const = default;
    };
    // Covers both forms of the band, with `two` telling the materials box from the toolbar. The
    // number of works stands beside the menu list because the button shows the full total while
    // the list stops at 12: going from 13 works to 14 may leave the list equal.
    struct Materials {
        bool two = false;
        bool refreshing = false;
        QString origin;
        qsizetype works = 0;
        QList<gvcompose::Work> menu;
        bool canPick = false;
        bool operator==(const Materials &) const = default;
    };
    struct Template {
        QString key;
        QString desc;
        bool operator==(const Template &) const = default;
    };
    // `enough` chooses which link the banner offers, so it forces a rebuild even when the count
    // stays the same.
    struct Missing {
        int count = 0;
        QString cat;
        bool enough = false;
        bool operator==(const Missing &) const = default;
    };
    struct Empty {
        bool empty = false;
        QString cat;
        bool canPick = false;
        bool operator==(const Empty &) const = default;
    };
    struct Footer {
        bool missing = false; // segments without a caption (their number is set in place)
        bool canEdit = false;
        bool operator==(const Footer &) const = default;
    };
    // Each value that decides a setting row's text, presence or selected choice belongs here. One
    // left out would leave the old row standing after a change. The length is absent on purpose,
    // because `followCounts` writes it.
    struct Rows {
        QString pack;
        QString source;
        QString music;
        bool library = false;
        bool canPickMusic = false;
        std::optional<qint64> musicId;
        QString audioMode;
        bool beats = false;
        bool beatSync = false;
        QString ratio;
        bool operator==(const Rows &) const = default;
    };
    // An empty optional means the part was never built in this shell, so its first comparison
    // always leads to a build.
    std::optional<Tiles> tiles;
    std::optional<Materials> materials;
    std::optional<Template> templ;
    std::optional<bool> header;
    std::optional<Missing> missing;
    std::optional<Empty> empty;
    std::optional<Footer> footer;
    std::optional<Rows> rows;
    std::optional<GvDeskActionsLook> foot;
};

namespace {

// Puts what `build` makes in `holder` when `now` differs from the look it was last built for.
template <typename Look, typename Build>
bool keep(QWidget *holder, std::optional<Look> &last, Look now, Build &&build)
{
    // Returns whether it built, which `sync` adds up. The first call builds even for a default
    // look, because an empty `last` equals nothing.
    if (last && *last == now)
        return false;
    kit::setContent(holder, build());
    // The look is recorded after the content is in place, so it describes what the holder really
    // shows.
    last = std::move(now);
    return true;
}

} // namespace

// Defined here, where `Looks` is a complete type; the unique pointer could not destroy it from the
// header.
GvComposeView::~GvComposeView() = default;

// Makes just the table and an empty layout. The shell and its parts wait for the first `sync`,
// whether that comes from a resize or from a direct call.
GvComposeView::GvComposeView(GrowthVideoDesk *desk, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_looks(std::make_unique<Looks>())
{
    setObjectName(QStringLiteral("gvCompose"));
    m_table = new GvSegTable(desk, this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The desk may have no width yet, so at least 1 px is assumed. `sync` measures again before it
    // builds.
    m_layout = GvComposeLayout::of(std::max(1, desk->width()));
}

// Compares layouts for the desk's width, not this view's own. A resize that changes just the
// height leaves the layout equal and costs nothing once the shell is built.
void GvComposeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const GvComposeLayout now = GvComposeLayout::of(m_desk->width());
    if (!(now == m_layout) || !m_built)
        sync();
}

// Rounds to whole seconds, halves upward: 23.4 reads "约 23 秒" and 23.5 reads "约 24 秒".
QString GvComposeView::lengthText() const
{
    return QStringLiteral("约 ") + QString::number(std::llround(m_desk->editor().estSeconds())) + QStringLiteral(" 秒");
}

// Gives the width the page content can use. With two columns there is no page scroll bar and this
// is the desk's full width.
int GvComposeView::pageWidth() const
{
    // One column: the page's scroll bar is always there and takes its width from the page, so the
    // tiles and the settings block measure what is left (else their right edge is cut off).
    const int avail = m_desk->width();
    if (!m_pageScroll)
        return avail;
    // Uses the bar's size hint, which is available before the new scroll area has been laid out.
    return std::max(0, avail - m_pageScroll->verticalScrollBar()->sizeHint().width());
}

// Says where the segments came from. An unknown origin gives an empty string, which callers have
// to handle: the materials box shows the length instead, and the toolbar leaves the part out.
QString GvComposeView::originText() const
{
    const QString &o = m_desk->origin();
    if (o == u"make")
        return QStringLiteral("来自做一条勾选的");
    if (o == u"wall")
        return QStringLiteral("来自素材墙");
    if (o == u"auto")
        return QStringLiteral("按成长节点帮你挑的");
    if (o == u"saved")
        return QStringLiteral("上次的编排");
    return QString();
}

// Replaces the frame and all holders for the current `m_layout`. The looks are reset along with
// the holders, because the new ones are empty and an old look that still matched would leave them
// so. The caller has to go on to fill the parts, as `sync` does.
void GvComposeView::rebuildShell()
{
    // The table survives the frame around it.
    m_table->setParent(this);
    // The table has to be reparented before this, or it would go away with the old shell that
    // contains it.
    kit::retire(m_shell);
    m_shell = new QWidget(this);
    layout()->addWidget(m_shell);
    m_proposals = kit::holder();
    m_materials = kit::holder();
    m_template = kit::holder();
    m_header = kit::holder();
    m_missing = kit::holder();
    m_empty = kit::holder();
    m_footer = kit::holder();
    m_right = kit::holder();
    m_foot = kit::holder();
    *m_looks = Looks{};
    // The old page scroll area went with the old shell, and `pageWidth` reads this pointer, so it
    // is cleared before either branch runs.
    m_pageScroll = nullptr;
    if (m_layout.twoColumns) {
        auto *col = new QVBoxLayout(m_shell);
        col->setContentsMargins(24, 20, 24, 20);
        col->setSpacing(14);
        auto *top = new QHBoxLayout;
        top->setSpacing(20);
        top->addWidget(m_proposals, 1);
        // The band is 36 px narrower than the settings column below it. `sync` subtracts the same
        // 36 when it works out the tiles' width, so the two have to change together.
        m_materials->setFixedWidth(m_layout.settingsWidth - 36);
        top->addWidget(m_materials, 0, Qt::AlignTop);
        col->addLayout(top);
        auto *main = new QHBoxLayout;
        main->setSpacing(20);
        auto *card = new gvcompose::Card(m_shell);
        card->setObjectName(QStringLiteral("gvTableCard"));
        auto *cc = new QVBoxLayout(card);
        cc->setContentsMargins(1, 1, 1, 1);
        cc->setSpacing(0);
        cc->addWidget(m_template);
        cc->addWidget(m_header);
        cc->addWidget(m_missing);
        // With two columns the table scrolls inside its card, so the template row, header, banner
        // and footer stay in view around it.
        m_tableScroll = new QScrollArea(card);
        m_tableScroll->setObjectName(QStringLiteral("gvTableScroll"));
        m_tableScroll->setFrameShape(QFrame::NoFrame);
        m_tableScroll->setWidgetResizable(true);
        m_tableScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_tableScroll->setWidget(m_table);
        new gvcompose::HeaderGutter(m_tableScroll, m_header);
        // The list and the empty state both ask for the free height; `sync` hides the list when it
        // shows the empty state, so the two do not share it.
        cc->addWidget(m_tableScroll, 1);
        cc->addWidget(m_empty, 1);
        cc->addWidget(m_footer);
        main->addWidget(card, 1);
        auto *right = new QWidget(m_shell);
        right->setObjectName(QStringLiteral("gvSettingsColumn"));
        right->setFixedWidth(m_layout.settingsWidth);
        auto *rc = new QVBoxLayout(right);
        rc->setContentsMargins(0, 0, 0, 0);
        rc->setSpacing(10);
        auto *rs = new QScrollArea(right);
        rs->setFrameShape(QFrame::NoFrame);
        rs->setWidgetResizable(true);
        rs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rs->setWidget(m_right);
        rc->addWidget(rs, 1);
        // The action area stands outside the settings' scroll area and stays visible however far
        // the rows are scrolled.
        rc->addWidget(m_foot);
        main->addWidget(right);
        col->addLayout(main, 1);
        m_rightBlock = right;
    } else {
        auto *outer = new QVBoxLayout(m_shell);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(m_shell);
        scroll->setObjectName(QStringLiteral("gvComposeScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Has to be set before the settings block below is sized, because `pageWidth` takes the
        // scroll bar's width off just when this pointer is set.
        m_pageScroll = scroll;
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        col->setContentsMargins(0, 0, 0, 16);
        col->setSpacing(10);
        col->addWidget(m_materials); // the toolbar
        auto *pad = new QHBoxLayout;
        pad->setContentsMargins(16, 0, 16, 0);
        pad->addWidget(m_proposals);
        col->addLayout(pad);
        col->addWidget(m_template);
        col->addWidget(m_missing);
        col->addWidget(m_table);
        col->addWidget(m_empty);
        col->addWidget(m_footer);
        auto *block = new QWidget(page);
        block->setObjectName(QStringLiteral("gvSettingsColumn"));
        // Leaves 16 px at each side and stops at 420: a page width of 400 gives 368, and one of
        // 700 gives 420. `sync` repeats this formula, as the desk's width can change later.
        block->setFixedWidth(std::clamp(pageWidth() - 32, 0, 420));
        auto *bc = new QVBoxLayout(block);
        bc->setContentsMargins(0, 0, 0, 0);
        bc->addWidget(m_right);
        bc->addWidget(m_foot);
        col->addWidget(block, 0, Qt::AlignHCenter);
        col->addStretch(1);
        scroll->setWidget(page);
        outer->addWidget(scroll);
        // Null tells `sync` that the table sits directly in the page, so it shows or hides the
        // table itself and not a scroll area around it.
        m_tableScroll = nullptr;
        m_rightBlock = block;
    }
    // Filled once placed: a holder given content shows itself, and a holder with no parent yet
    // would show as a window of its own.
    kit::setContent(m_right, rightColumn(m_layout.twoColumns ? m_layout.settingsWidth : 300));
    m_shell->show();
    // Reparenting a widget hides it in Qt, so the surviving table has to be shown again. `sync`
    // may still hide it afterwards when there are no segments.
    m_table->show();
}

// Brings the whole screen in line with the desk and its editor, and can be called after any
// change. The shell comes first, since the holders and the preview frame used further down exist
// only after it is built; then each part is checked against its last look.
void GvComposeView::sync()
{
    // The screen fills the desk: its width decides, also before this view is laid out.
    const GvComposeLayout now = GvComposeLayout::of(m_desk->width());
    if (!m_built || !(now == m_layout)) {
        m_layout = now;
        m_built = true;
        rebuildShell();
    }
    GrowthEditor &ed = m_desk->editor();
    const GrowthConfig &c = ed.config;
    const bool two = m_layout.twoColumns;
    const int avail = m_desk->width();
    const qsizetype n = c.segments.size();
    Looks &looks = *m_looks;
    int built = 0;
    // With two columns the tiles get what the margins, the gap and the materials box leave: at
    // 1200 px that is 1200 - 48 - 20 - (340 - 36) = 828. With one column they get the page less 16
    // px at each side.
    const int tilesWidth =
        two ? std::max(0, avail - 48 - 20 - (m_layout.settingsWidth - 36)) : std::max(0, pageWidth() - 32);
    built += keep(m_proposals, looks.tiles, Looks::Tiles{tilesWidth, m_desk->params().catId},
                  [&] { return proposals(m_desk, tilesWidth); });
    const QString origin = originText();
    built += keep(m_materials, looks.materials,
                  Looks::Materials{two, m_desk->refreshing(), origin, m_desk->works().size(), gvcompose::worksOf(m_desk),
                                   m_desk->canPickMaterials()},
                  [&] { return two ? materialsBox() : toolbar(); });
    built += keep(m_template, looks.templ,
                  Looks::Template{c.templateName, gvdesk::GvText::templateDesc(ed.templateEntry(), c.templateName)},
                  [&] { return templateRow(); });
    // Column titles go with the full table form only. In the other forms the builder returns null
    // and the holder has no content.
    const bool header = two && !m_layout.compact;
    built += keep(m_header, looks.header, header, [&] { return header ? GvSegTable::headerRow() : nullptr; });
    // With nothing missing the look is the default one, so a change of the cat's name alone does
    // not touch a banner that is not there.
    const int missing = m_desk->missingCount();
    built += keep(m_missing, looks.missing,
                  missing > 0 ? Looks::Missing{missing, m_desk->catName(), ed.enoughSegments()} : Looks::Missing{},
                  [&] { return missing > 0 ? missingBanner() : nullptr; });
    // The form is set before the rows are synced, so they are brought up to date for the layout
    // that now applies.
    m_table->setForm(m_layout.compact, two ? 0 : 16);
    m_table->sync();
    // An empty list counts only once a draft exists. Without that test the screen would claim
    // there is no material while no draft is there yet.
    const bool empty = ed.draft && c.segments.isEmpty();
    if (m_tableScroll)
        m_tableScroll->setVisible(!empty);
    else
        m_table->setVisible(!empty);
    built += keep(m_empty, looks.empty,
                  empty ? Looks::Empty{true, m_desk->catName(), m_desk->canPickMaterials()} : Looks::Empty{},
                  [&] { return empty ? emptySegments() : nullptr; });
    // The look keeps just whether captions are missing, not how many, so going from 5 to 4 changes
    // one label and leaves the footer widget in place.
    const qsizetype noCaption = n > 0 ? std::max<qsizetype>(0, ed.noCaptionCount()) : 0;
    built += keep(m_footer, looks.footer,
                  noCaption > 0 ? Looks::Footer{true, m_desk->canEditSegments()} : Looks::Footer{},
                  [&] { return captionFooter(); });

    // The settings column: the frame preview and its hint follow in place, the rows by their look.
    const int pos = int(std::clamp<qsizetype>(m_desk->previewed(), -1, n - 1));
    m_frame->showEditor(ed, pos);
    m_previewHint->setVisible(n > 0);
    m_previewHint->setText(n <= 0   ? QString()
                           : pos == -1 ? QStringLiteral("预览开头 3 秒")
                                       : QStringLiteral("预览第 ") + QString::number(pos + 1) +
                                             QStringLiteral(" 段 · 点表格里一行换着看"));
    // The title shown is settled here for the comparison, and `settingRows` works out the same
    // text again when it builds. The two fallbacks have to match.
    const std::optional<GrowthMusic> music = ed.music();
    const bool library = ed.hasMusicLibrary();
    Looks::Rows rows{gvdesk::GvText::pack(c.pack), gvcompose::sourceLabel(c.captionSource),
                     music ? music->title : library ? QStringLiteral("不要音乐") : QStringLiteral("曲库准备中 · 只用原声"),
                     library, m_desk->canPickMusic(), c.audio.musicId, c.audio.mode, music && music->hasBeats,
                     c.beatSync, c.ratio};
    built += keep(m_rows, looks.rows, std::move(rows), [&] { return settingRows(); });
    // Runs after the parts that hold these labels have been checked, so it finds the labels that
    // are now in place. It also runs when nothing was rebuilt, which is the case it exists for.
    followCounts();
    built += keep(m_foot, looks.foot, m_desk->actionsLook(), [&] { return rightFoot(); });
    // The block's width was fixed when the shell was built, so it is set again here from the
    // present page width.
    if (!two && m_rightBlock)
        m_rightBlock->setFixedWidth(std::clamp(pageWidth() - 32, 0, 420));
    // Adds up how many parts were rebuilt over the view's life; a sync that changes no look adds
    // 0.
    m_builds += built;
}

// --- top band -----------------------------------------------------------------------------

QWidget *GvComposeView::proposals(GrowthVideoDesk *desk, int width)
{
    // Four tiles in a row from 640 px, else two rows of two. At 828 px each tile is (828 - 3 × 12)
    // / 4 = 198 px wide; integer division drops a remainder of at most 3 px.
    const int n = width >= 640 ? 4 : 2;
    const int tileW = std::max(0, (width - 12 * (n - 1)) / n);
    const qint64 catId = desk->params().catId;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("gvProposals"));
    w->setProperty("perRow", n);
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    struct Kind {
        QString title, sub;
        bool current;
    };
    const Kind kinds[] = {{QStringLiteral("短片"), QStringLiteral("至少 2 段视频 · AI 写分镜"), false},
                          {QStringLiteral("小红书图文"), QStringLiteral("封面 + 配文"), false},
                          {QStringLiteral("介绍海报"), QStringLiteral("档案出图"), false},
                          {QStringLiteral("成长视频"), QStringLiteral("按日龄、体重自动配字幕 · 不走 AI 策划"), true}};
    int i = 0;
    for (const Kind &k : kinds) {
        // The current kind keeps an empty tap, since its screen is the one already open. The
        // others lead back to the make screen with the id captured by value, so the tap does not
        // depend on the desk.
        std::function<void()> tap;
        if (!k.current)
            tap = [catId] { gvcompose::backToMake(catId); };
        auto *tile = new gvcompose::Tile(k.title, k.sub, k.current, tap, w);
        tile->setFixedWidth(tileW);
        grid->addWidget(tile, i / n, i % n);
        ++i;
    }
    return w;
}

// The order of the tests decides: a work being composed says so even when it already has a video,
// and a work with no video says that before any date is looked at. The date has no year or leading
// zeros, as in "3月5日", and is empty when the work has neither time.
QString GvComposeView::workState(const GrowthProject &work)
{
    if (work.status == u"composing")
        return QStringLiteral("正在生成");
    if (!work.hasVideo())
        return QStringLiteral("还没出成片");
    // The last update counts before the creation time, which serves only when no update is known.
    const std::optional<QDateTime> at = work.updatedAt ? work.updatedAt : work.createdAt;
    if (!at)
        return QString();
    const QDate d = CalendarDate::beijingDay(*at);
    return QString::number(d.month()) + QStringLiteral("月") + QString::number(d.day()) + QStringLiteral("日");
}

// Returns null when there are no works, so callers test before adding it. The menu and the button
// both belong to the returned widget and go with it on a rebuild.
QWidget *GvComposeView::worksMenu(GrowthVideoDesk *desk, QWidget *parent)
{
    const QList<GrowthProject> &works = desk->works();
    if (works.isEmpty())
        return nullptr;
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("gvWorks"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto *menu = new QMenu(w);
    menu->setObjectName(QStringLiteral("gvWorksMenu"));
    // The arrow keys move the active entry; each entry paints whether it is the one.
    QObject::connect(menu, &QMenu::hovered, menu, [menu] {
        for (QAction *a : menu->actions())
            if (auto *wa = qobject_cast<QWidgetAction *>(a); wa && wa->defaultWidget())
                wa->defaultWidget()->update();
    });
    QPointer<GrowthVideoDesk> self(desk);
    for (qsizetype i = 0; i < std::min<qsizetype>(12, works.size()); ++i) {
        // Copied, because the menu entry is chosen later and a reference into the desk's list
        // could be stale by then.
        const GrowthProject work = works[i];
        const QString title = text::trim(work.title).isEmpty() ? desk->catName() + QStringLiteral("的成长视频") : work.title;
        auto *a = new QWidgetAction(menu);
        a->setText(title);
        a->setData(qlonglong(work.id));
        a->setDefaultWidget(new gvcompose::WorkEntry(a, title, workState(work), menu));
        menu->addAction(a);
        // The desk is the connection's context, so the connection ends when the desk is destroyed.
        QObject::connect(a, &QAction::triggered, desk, [self, work] {
            if (self)
                self->chooseWork(work);
        });
    }
    // Shows the total, also above 12, while the menu lists the first 12 only. The raw pointers in
    // the click handler hold, because the button is a child of `w` and the menu is too.
    auto *button = new GvButton(QStringLiteral("做过 ") + QString::number(works.size()) + QStringLiteral(" 条"),
                                [menu, w] { menu->popup(w->mapToGlobal(QPoint(0, w->height()))); },
                                {.height = 32, .icon = Glyphs::text(gvui::kHistory)}, w);
    button->setObjectName(QStringLiteral("gvWorksButton"));
    button->setToolTip(kit::plainToolTip(QStringLiteral("这只猫做过的成长视频")));
    row->addWidget(button);
    return w;
}

QString GvComposeView::countText() const
{
    return QStringLiteral("素材 ") + QString::number(m_desk->editor().config.segments.size()) + QStringLiteral(" 段");
}

// Joins the count, the origin and the length, as in "素材 6 段 · 来自素材墙 · 约 24 秒"; an unknown origin
// leaves out its separator too.
QString GvComposeView::toolbarText() const
{
    QStringList parts{countText()};
    if (!originText().isEmpty())
        parts.append(originText());
    parts.append(lengthText());
    return parts.join(QStringLiteral(" · "));
}

// Finds labels by object name, so the names here have to match those set where the parts are
// built. A name that is not found is skipped, which lets one list of calls serve both the
// materials box and the toolbar, of which just one exists at a time.
void GvComposeView::followCounts()
{
    const auto set = [](QWidget *part, const QString &name, const QString &text) {
        if (auto *l = part ? part->findChild<QLabel *>(name) : nullptr)
            l->setText(text);
    };
    set(m_materials, QStringLiteral("gvMaterialsCount"), countText());
    const QString origin = originText();
    set(m_materials, QStringLiteral("gvMaterialsLine"), origin.isEmpty() ? lengthText() : origin);
    set(m_materials, QStringLiteral("gvToolbarLine"), toolbarText());
    set(m_rows, QStringLiteral("gvLengthValue"), lengthText());
    set(m_footer, QStringLiteral("gvCaptionFooterText"), noCaptionText());
}

// Shared by the footer's builder and `followCounts`, so a label set in place reads the same as a
// newly built one.
QString GvComposeView::noCaptionText() const
{
    return QString::number(m_desk->editor().noCaptionCount()) + QStringLiteral(" 段还没有字幕,只显示数据");
}

// The materials band for two columns. The spinner, works menu and pick button depend on values in
// the `Materials` look, so each of them appears or goes through a rebuild.
QWidget *GvComposeView::materialsBox()
{
    auto *w = new gvcompose::Faint;
    w->setObjectName(QStringLiteral("gvMaterialsBox"));
    w->setMinimumHeight(54);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(12, 8, 10, 8);
    row->setSpacing(8);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    auto *line1 = new QHBoxLayout;
    line1->setSpacing(6);
    auto *count = gvui::label(countText(), 13, 600, AT::text, w);
    count->setObjectName(QStringLiteral("gvMaterialsCount"));
    line1->addWidget(count);
    if (m_desk->refreshing())
        line1->addWidget(new Spinner(12, 1.6, AT::textDim, w));
    line1->addStretch(1);
    col->addLayout(line1);
    const QString origin = originText();
    // One line, cut with an ellipsis where the works menu and the button leave it less room.
    auto *line2 = gvui::label(origin.isEmpty() ? lengthText() : origin, 12, 400, AT::textDim, w, 1);
    line2->setObjectName(QStringLiteral("gvMaterialsLine"));
    col->addWidget(line2);
    row->addLayout(col, 1);
    if (QWidget *works = worksMenu(m_desk, w))
        row->addWidget(works);
    if (m_desk->canPickMaterials()) {
        // The desk is held weakly in click handlers and tested on use, as a handler may outlive
        // it.
        QPointer<GrowthVideoDesk> self(m_desk);
        auto *pick = new GvButton(QStringLiteral("换素材"), [self] {
            if (self)
                self->pickMaterials();
        }, {.height = 32}, w);
        pick->setObjectName(QStringLiteral("gvPickMaterials"));
        row->addWidget(pick);
    }
    return w;
}

// The one-column form of the materials band, with count, origin and length in a single line. It
// uses the same name for the pick button as the materials box, so either form is found the same
// way.
QWidget *GvComposeView::toolbar()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("gvToolbar"));
    w->setFixedHeight(48);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    // The line asks for its text's width and gives way down to nothing, cut with an ellipsis; the
    // spinner follows the text, and the room left over stands after both.
    auto *line = gvui::label(toolbarText(), 12, 400, AT::textDim, w, 1);
    line->setObjectName(QStringLiteral("gvToolbarLine"));
    line->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(line);
    if (m_desk->refreshing())
        row->addWidget(new Spinner(12, 1.6, AT::textDim, w));
    row->addStretch(1);
    if (QWidget *works = worksMenu(m_desk, w))
        row->addWidget(works);
    if (m_desk->canPickMaterials()) {
        QPointer<GrowthVideoDesk> self(m_desk);
        auto *pick = new GvButton(QStringLiteral("换素材"), [self] {
            if (self)
                self->pickMaterials();
        }, {.height = 32, .icon = Glyphs::text(gvui::kSwap)}, w);
        pick->setObjectName(QStringLiteral("gvPickMaterials"));
        row->addWidget(pick);
    }
    gvui::hairline(w, 47);
    return w;
}

QWidget *GvComposeView::templateRow()
{
    GrowthEditor &ed = m_desk->editor();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("gvTemplateRow"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    QPointer<GrowthVideoDesk> self(m_desk);
    const std::pair<const char16_t *, const char16_t *> chips[] = {
        {u"diary", u"成长日记"}, {u"home", u"到家纪念"}, {u"sale", u"待售介绍"}};
    for (const auto &[key, label] : chips) {
        const QString k = QString::fromUtf16(key);
        // The selected chip is fixed at build time; another template changes the look's key, and
        // the row is built again with the new choice. The desk is told only when `switchTemplate`
        // returns true.
        auto *chip = new GvChip(QString::fromUtf16(label), ed.config.templateName == k, [self, k] {
            if (self && self->editor().switchTemplate(k))
                self->changed(true);
        }, w);
        chip->setObjectName(QStringLiteral("gvTemplate-") + k);
        row->addWidget(chip);
    }
    row->addStretch(1);
    // One line after the chips, cut with an ellipsis in a narrow column.
    auto *desc = gvui::label(gvdesk::GvText::templateDesc(ed.templateEntry(), ed.config.templateName), 12, 400, AT::textDim, w, 1);
    desc->setObjectName(QStringLiteral("gvTemplateDesc"));
    desc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(desc, 1);
    return w;
}

// Offers one link, chosen by whether the segments that did come in are enough for a video: dismiss
// the notice, or have a new draft made.
QWidget *GvComposeView::missingBanner()
{
    // A valid tint makes the box drop its border, so the notice is a plain amber wash.
    QColor tint = AT::amber;
    tint.setAlphaF(0.08f);
    auto *w = new gvcompose::Faint(tint);
    w->setObjectName(QStringLiteral("gvMissingBanner"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(gvui::icon(gvui::kWarning, 14, AT::amber, w));
    auto *text = gvui::label(QStringLiteral("带进来的素材里有 ") + QString::number(m_desk->missingCount()) +
                                 QStringLiteral(" 段不在") + m_desk->catName() + QStringLiteral("的记录里,没排进来"),
                             12, 400, AT::text, w);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    QPointer<GrowthVideoDesk> self(m_desk);
    if (m_desk->editor().enoughSegments()) {
        row->addWidget(exportLinkLike(QStringLiteral("知道了"), [self] {
            if (!self)
                return;
            // Dismissing just clears the desk's count and redraws; the segments are not touched.
            self->m_missingCount = 0;
            self->redraw();
        }, false, w));
    } else {
        row->addWidget(exportLinkLike(QStringLiteral("帮我挑"), [self] {
            if (!self)
                return;
            GrowthVideoDesk::LoadArgs args;
            args.autoDraft = true;
            // Nothing here waits for the load: the click returns, and the banner does not follow
            // the result itself.
            async::detach(self->_loadDraft(std::move(args)));
        }, false, w));
    }
    return w;
}

// Returns null when there are no segments or all have a caption, so the holder stays without
// content.
QWidget *GvComposeView::captionFooter()
{
    GrowthEditor &ed = m_desk->editor();
    if (ed.config.segments.isEmpty() || ed.noCaptionCount() <= 0)
        return nullptr;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("gvCaptionFooter"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    auto *count = gvui::label(noCaptionText(), 12, 400, AT::textDim, w);
    count->setObjectName(QStringLiteral("gvCaptionFooterText"));
    row->addWidget(count, 1);
    QPointer<GrowthVideoDesk> self(m_desk);
    if (m_desk->canEditSegments())
        row->addWidget(exportLinkLike(QStringLiteral("加一句 ›"), [self] {
            if (!self)
                return;
            // Looked up at the click, not when the footer is built: the footer stays in place
            // while captions are added, so an index stored earlier could point at the wrong row. A
            // negative result means none is left.
            const qsizetype i = self->editor().firstNoCaption();
            if (i >= 0)
                self->editSegment(int(i));
        }, false, w));
    row->addWidget(exportLinkLike(QStringLiteral("让 AI 按口吻写 ›"), [self] {
        if (!self)
            return;
        // The source is switched only when it is not already an AI one, which keeps the particular
        // AI source the user has chosen.
        if (!self->editor().aiSource())
            self->editor().setCaptionSource(QStringLiteral("ai"));
        self->openDrawer(GvDrawerTab::style);
    }, false, w));
    gvui::hairline(w, 0);
    return w;
}

QWidget *GvComposeView::emptySegments()
{
    EmptyStateSettings s{.rilo = Rilo::search(),
                         .title = m_desk->catName() + QStringLiteral("还没有能用的照片和视频"),
                         .body = QStringLiteral("日常记录和照片集里的照片视频都能拿来做;先换素材挑几段")};
    s.compact = true;
    // The look includes `canPickMaterials`, so the action appears or goes when that changes while
    // the list stays empty.
    if (m_desk->canPickMaterials()) {
        QPointer<GrowthVideoDesk> self(m_desk);
        s.actionLabel = QStringLiteral("换素材");
        s.onAction = [self] {
            if (self)
                self->pickMaterials();
        };
    }
    auto *e = new EmptyState(s);
    e->setObjectName(QStringLiteral("gvEmptySegments"));
    return e;
}

// --- settings column -------------------------------------------------------------------------

QWidget *GvComposeView::rightColumn(int width)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("gvRightColumn"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    const int n = int(m_desk->editor().config.segments.size());
    const int pos = int(std::clamp<qsizetype>(m_desk->previewed(), -1, n - 1));
    // The 340-px settings column gets the 160 size and the 300-px one gets 150. The one-column
    // page also passes 300, even though its block may be up to 420 px wide.
    m_frame = new gvdesk::GvFrame(m_desk->editor(), pos, width >= 320 ? 160 : 150, 14, w);
    col->addWidget(m_frame, 0, Qt::AlignHCenter);
    m_previewHint = gvui::label(QString(), 11, 400, AT::textDim, w);
    m_previewHint->setObjectName(QStringLiteral("gvPreviewHint"));
    m_previewHint->setAlignment(Qt::AlignCenter);
    // Hidden until `sync` has given it a text, so no blank line shows under the frame.
    m_previewHint->hide();
    col->addWidget(m_previewHint);
    m_rows = kit::holder();
    col->addWidget(m_rows);
    col->addStretch(1);
    return w;
}

// Builds the rows from the editor's present values. Handlers change the editor and then tell the
// desk; they do not touch the widgets, and a new `Rows` look is what brings a rebuild.
QWidget *GvComposeView::settingRows()
{
    GrowthEditor &ed = m_desk->editor();
    const GrowthConfig &c = ed.config;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("gvSettingRows"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    QPointer<GrowthVideoDesk> self(m_desk);
    col->addWidget(new GvSetRow(QStringLiteral("字幕与风格"),
                                gvValue(gvdesk::GvText::pack(c.pack) + QStringLiteral(" · ") +
                                        gvcompose::sourceLabel(c.captionSource)),
                                [self] {
                                    if (self)
                                        self->openDrawer(GvDrawerTab::style);
                                },
                                true, w));
    col->addWidget(new GvSetRow(QStringLiteral("开头与封面"), gvValue(QStringLiteral("9:16 + 3:4")), [self] {
        if (self)
            self->openDrawer(GvDrawerTab::hook);
    }, false, w));
    // Music: the row opens the picker only while one is installed.
    const std::optional<GrowthMusic> music = ed.music();
    const bool library = ed.hasMusicLibrary();
    const QString musicText = music ? music->title
                              : library ? QStringLiteral("不要音乐")
                                        : QStringLiteral("曲库准备中 · 只用原声");
    auto *mv = new QWidget;
    auto *mr = new QHBoxLayout(mv);
    mr->setContentsMargins(0, 0, 0, 0);
    mr->setSpacing(4);
    mr->addWidget(gvui::icon(gvui::kMusic, 13, AT::textMut, mv));
    auto *ml = gvui::label(musicText, 13, library ? 600 : 400, library ? AT::text : AT::textMut, mv);
    ml->setObjectName(QStringLiteral("gvMusicText"));
    mr->addWidget(ml);
    // Left empty when no picker is there, so the row gets no click handler at all.
    std::function<void()> musicTap;
    if (m_desk->canPickMusic())
        musicTap = [self] {
            if (self)
                self->pickMusic();
        };
    col->addWidget(new GvSetRow(QStringLiteral("音乐"), mv, musicTap, false, w));
    if (!library) {
        auto *note = gvui::label(QStringLiteral("曲库还在准备,这次先用原声;小猫叫的声音都会保留。"), 11, 400, AT::textDim, w);
        note->setWordWrap(true);
        col->addWidget(note);
    }
    // With no track chosen there is nothing to mix, so a plain label replaces the switch. The test
    // is on the stored id, not on the track found for it.
    QWidget *sound = nullptr;
    if (!c.audio.musicId) {
        sound = gvui::label(QStringLiteral("原声"), 13, 400, AT::textMut);
    } else {
        sound = new GvSeg({{QVariant(QStringLiteral("sync")), QStringLiteral("原声 + 音乐")},
                           {QVariant(QStringLiteral("music")), QStringLiteral("只要音乐")}},
                          QVariant(c.audio.mode), [self](const QVariant &v) {
                              if (!self)
                                  return;
                              self->editor().setAudioMode(v.toString());
                              self->changed();
                          });
    }
    col->addWidget(new GvSetRow(QStringLiteral("声音"), sound, {}, false, w));
    // The beat row depends on the chosen track having beats; for other tracks it is left out, not
    // shown disabled.
    if (music && music->hasBeats) {
        auto *beat = new GvCheck(QStringLiteral("跟着节拍切"), c.beatSync, [self](bool on) {
            // The desk is notified only when `setBeatSync` returns true.
            if (self && self->editor().setBeatSync(on))
                self->changed(true);
        }, std::nullopt);
        beat->setToolTip(kit::plainToolTip(QStringLiteral("每段时长吸附到最近的节拍,不短于 1.2 秒")));
        col->addWidget(new GvSetRow(QStringLiteral("卡点"), beat, {}, false, w));
    }
    auto *ratio = new GvSeg({{QVariant(QStringLiteral("9:16")), QStringLiteral("9:16")},
                             {QVariant(QStringLiteral("1:1")), QStringLiteral("1:1")}},
                            QVariant(c.ratio), [self](const QVariant &v) {
                                if (!self)
                                    return;
                                self->editor().setRatio(v.toString());
                                self->changed();
                            });
    ratio->setObjectName(QStringLiteral("gvRatio"));
    col->addWidget(new GvSetRow(QStringLiteral("比例"), ratio, {}, false, w));
    // The name is what `followCounts` looks for. The length is not in the `Rows` look, so without
    // it the text would stay as first built.
    auto *len = gvui::label(lengthText(), 13, 400, AT::text);
    len->setObjectName(QStringLiteral("gvLengthValue"));
    col->addWidget(new GvSetRow(QStringLiteral("时长"), len, {}, false, w));
    return w;
}

// Rebuilt whenever the desk's `actionsLook` differs. The desk makes the buttons itself, so what
// they depend on has to be part of that look.
QWidget *GvComposeView::rightFoot()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addWidget(m_desk->buildActions(w));
    auto *note = gvui::label(QStringLiteral("出片后可进审片台微调,App「出图中心」里也能看到"), 11, 400, AT::textDim, w, 2);
    note->setAlignment(Qt::AlignHCenter);
    col->addWidget(note);
    return w;
}
