/*
 * Builds the cover editor dialog, the options beside its canvas, and the small tab that sums the
 * cover up. In the dialog a single GeDeskCoverController holds the working cover: taps, the slider
 * and typing call its setters, and its workingChanged signal returns to the options, which either
 * move the slider or remake their rows. Confirming saves and then pops the route with true, which
 * the opening coroutine hands on as its result; the other exits pop without a value. The tab
 * stands apart: it listens to the session's revChanged, reads the cover through the controller's
 * static helpers, and fetches a frame asynchronously when the cover's source changes.
 */
#include "desktop/features/growth_video/editor/cover/ge_cover_dialog.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_geom.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/cover/ge_cover.h"
#include "desktop/features/growth_video/editor/cover/ge_cover_canvas.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "desktop/features/growth_video/gv_overlay_views.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/player/gv_player.h"

#include <QResizeEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel *line(const QString &text, const TextStyle &style, bool wrap = true)
{
    QLabel *l = geDeskText(text, style);
    l->setWordWrap(wrap);
    return l;
}

QWidget *hairline(bool vertical)
{
    auto *w = new QWidget;
    // A plain QWidget does not paint its palette's Window colour by itself, so the line would be
    // invisible without this. Only the thin side is fixed below; the layout stretches the other
    // one.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, AT::hairline);
    w->setPalette(pal);
    if (vertical)
        w->setFixedWidth(1);
    else
        w->setFixedHeight(1);
    return w;
}

// A label and its value on one line.
QWidget *summaryRow(const QString &label, const QString &value, const QString &name)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 3, 0, 3);
    h->setSpacing(12);
    QLabel *l = line(label, AT::caption(AT::textMut), false);
    // One fixed label width lets the values of stacked rows start at the same x. The value may
    // wrap, so the label is aligned to the top and stays beside its first line.
    l->setFixedWidth(56);
    h->addWidget(l, 0, Qt::AlignTop);
    QLabel *v = line(value, AT::body(AT::text));
    v->setObjectName(name);
    h->addWidget(v, 1);
    return w;
}

// A cell of the clip strip: the thumbnail in a 2-px border, primary when chosen.
class CoverCell : public GvPressable {
public:
    // Whether a cell is chosen is fixed when it is made. Another choice shows up through new
    // cells, which GeCoverOptions::rebuild makes because the clip's id is part of its shape key.
    explicit CoverCell(bool chosen) : m_chosen(chosen)
    {
        setObjectName(chosen ? QStringLiteral("geCoverCellChosen") : QStringLiteral("geCoverCell"));
        // The 38 x 66 thumbnail plus the 2-px layout margin on each side: 38 + 4 = 42 and 66 + 4 =
        // 70. Change the margin or the thumbnail and this has to follow.
        setFixedSize(42, 70);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_chosen)
            gePaintChosenRing(this);
    }

private:
    bool m_chosen;
};

// Gives an empty string while there are no facts or when they don't know the asset; the strip
// still makes a cell for that clip, so numbering and picking don't depend on thumbnails.
QString thumbOf(const DeskGrowthEditorController &c, const QString &asset)
{
    if (const GvFacts *f = c.facts())
        if (const GrowthSegInfo *i = f->assetOf(asset))
            return i->thumbUrl;
    return {};
}

} // namespace

// --- lines field ----------------------------------------------------------------

GeLinesField::GeLinesField(const QString &text, std::function<void(const QString &)> onChange, QWidget *parent)
    : QWidget(parent), m_onChange(std::move(onChange))
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 6);
    // The text goes in before textChanged is connected at the end, so filling the field does not
    // report back as an edit.
    m_edit = new QPlainTextEdit(text);
    m_edit->setObjectName(QStringLiteral("geCoverLines"));
    geInputDecoration(m_edit, QStringLiteral("封面标题(最多 3 行)"));
    // Tab leaves the field instead of putting a tab character into the title.
    m_edit->setTabChangesFocus(true);
    m_edit->setFrameShape(QFrame::NoFrame);
    // One to three lines, the document's margins, the look's padding (10 px each way) and border.
    const int lineH = m_edit->fontMetrics().lineSpacing();
    // With a line spacing of 20 and a document margin of 4 this is 8 + 20 + 2 = 30, so the field
    // may stand from 50 px (one line) to 90 px (three lines) high.
    const int extra = int(2 * m_edit->document()->documentMargin()) + 20 + 2;
    m_edit->setMinimumHeight(lineH + extra);
    m_edit->setMaximumHeight(lineH * 3 + extra);
    v->addWidget(m_edit);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &GeLinesField::changed);
}

// Runs on each edit and hands on the text after the cut, so m_onChange never sees more than three
// lines.
void GeLinesField::changed()
{
    QString text = m_edit->toPlainText();
    // More than two line breaks means a fourth line: "a\nb\nc\nd" has three breaks and becomes
    // "a\nb\nc". Pasted text is cut in the same way.
    if (text.count(QLatin1Char('\n')) > 2) {
        text = text.split(QLatin1Char('\n')).mid(0, 3).join(QLatin1Char('\n'));
        // setPlainText would emit textChanged again and enter this method a second time; blocked,
        // the callback below runs once per edit.
        const QSignalBlocker quiet(m_edit);
        m_edit->setPlainText(text);
        // setPlainText puts the cursor back at the start, so it is moved to the end for typing to
        // go on there. That holds even when the extra line was typed in the middle.
        m_edit->moveCursor(QTextCursor::End);
    }
    if (m_onChange)
        m_onChange(text);
}

// --- options --------------------------------------------------------------------

GeCoverOptions::GeCoverOptions(GeDeskCoverController *cover, QWidget *parent) : QWidget(parent), m_cover(cover)
{
    setObjectName(QStringLiteral("geCoverOptions"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 0, 16, 16);
    v->setSpacing(0);
    // m_top and m_bottom are fixed boxes whose rows are thrown away and remade, with the lines
    // field's holder between them. The boxes themselves are never replaced, so the order on screen
    // holds.
    m_top = new QWidget;
    m_top->setLayout(new QVBoxLayout);
    m_top->layout()->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_top);
    // The lines field stays while follow-the-hook is off, so typing survives every rebuild.
    m_linesHolder = new QVBoxLayout;
    m_linesHolder->setContentsMargins(0, 0, 0, 0);
    v->addLayout(m_linesHolder);
    m_bottom = new QWidget;
    m_bottom->setLayout(new QVBoxLayout);
    m_bottom->layout()->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_bottom);
    v->addStretch(1);
    connect(cover, &GeDeskCoverController::workingChanged, this, &GeCoverOptions::rebuild);
    // The first build is called directly, since the signal only reports later changes.
    rebuild();
}

// Null while the controller gives no time range, or one whose end does not lie after its start.
GeSlider *GeCoverOptions::timeSlider() const
{
    return m_timeSlider;
}

// A full rebuild makes a new strip, so callers should ask again rather than keep the pointer.
QScrollArea *GeCoverOptions::clipStrip() const
{
    return m_strip;
}

// Joins everything whose change calls for new rows. The picked moment and the typed title lines
// are left out on purpose: with either in the key, each slider step or keystroke would remake the
// rows.
QString GeCoverOptions::shapeKey() const
{
    const GeDeskCoverController *cv = m_cover;
    const DeskGrowthEditorController *c = cv->desk();
    const GvCover &w = cv->working();
    // The title's position and scale count only as "moved or not". The first step of a title drag
    // turns this part from 0 to 1 and brings the reset link to life; further steps leave the key
    // as it is.
    QStringList parts{cv->clipId().value_or(QString()), QString::number(cv->outside()), QString::number(c->picksFromWall()),
                      QString::number(w.title.followHook), w.title.style, QString::number(bool(w.title.pos || w.title.scale != 1)),
                      w.stickers.join(u',')};
    if (const auto range = cv->timeRange())
        parts << QString::number(range->first) << QString::number(range->second);
    // The strip shows one cell per clip in document order, so adding, removing, moving or swapping
    // the asset of a clip has to change the key.
    for (const GvClip &clip : c->doc().clips)
        parts << clip.id << clip.asset;
    return parts.join(u'|');
}

// Brings the options in line with the working cover, by one of two ways: with an unchanged shape
// only the slider and its figure are set, otherwise the rows above and below the lines field are
// made anew.
void GeCoverOptions::rebuild()
{
    GeDeskCoverController *cv = m_cover;
    DeskGrowthEditorController *c = cv->desk();
    const GvCover &w = cv->working();
    const QString shape = shapeKey();
    // The short way also needs a live slider and figure. Without a time range there is none, so
    // each change then takes the full way, even with an equal key.
    if (shape == m_builtShape && m_timeSlider && m_timeText) {
        // Only the moment moved: the slider (maybe under the pointer) and its figure follow.
        if (const auto range = cv->timeRange())
            m_timeText->setText(GeText::clock(w.at - range->first));
        // The slider holds the absolute moment while the figure counts from the range's start:
        // with a range from 12000 and a moment of 13500 the slider gets 13500 and the figure
        // clock(1500).
        m_timeSlider->setValue(double(w.at));
        return;
    }
    m_builtShape = shape;
    // Read before the old strip is let go; it is put back on the new strip further down. On the
    // first build there is no strip and the value is 0.
    const int scrolled = m_strip ? m_strip->horizontalScrollBar()->value() : 0;
    // The old widgets live on until the event loop deletes them, so the QPointers would not clear
    // by themselves yet. Left set, they could pass the check above although the new shape has no
    // slider.
    m_timeSlider = nullptr;
    m_timeText = nullptr;
    for (QWidget *box : {m_top, m_bottom}) {
        QLayout *l = box->layout();
        while (QLayoutItem *item = l->takeAt(0)) {
            if (QWidget *old = item->widget()) {
                old->hide();
                // Deleted later, not here: a tap on a cell or chip calls the controller, whose
                // signal leads into this method, so the widget being removed may still be running
                // its own handler.
                old->deleteLater();
            }
            // takeAt hands the layout item over to the caller. It is separate from the widget and
            // also stands for bare spacings, which have no widget.
            delete item;
        }
    }
    auto *top = static_cast<QVBoxLayout *>(m_top->layout());
    auto *bottom = static_cast<QVBoxLayout *>(m_bottom->layout());
    QWidget *note = nullptr;
    if (cv->outside()) {
        QLabel *n = line(QStringLiteral("片外的一张,只在这次导出里用"), AT::caption(AT::textDim), false);
        n->setObjectName(QStringLiteral("geCoverOutsideNote"));
        note = n;
    }
    top->addWidget(geSection(QStringLiteral("封面用哪一帧"), QMargins(0, 18, 0, 8), note));
    // The strip of the film's clips.
    auto *strip = new QScrollArea;
    strip->setObjectName(QStringLiteral("geCoverStrip"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFixedHeight(70);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps its own width instead of being squeezed into the strip, which is what
    // makes many clips scroll sideways.
    strip->setWidgetResizable(false);
    auto *cells = new QWidget;
    auto *h = new QHBoxLayout(cells);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    const QList<GvClip> &clips = c->doc().clips;
    for (int i = 0; i < clips.size(); ++i) {
        const GvClip &clip = clips.at(i);
        // The tap handler keeps its own copy of the id. `clip` refers into the document's list,
        // which may have changed by the time of the tap.
        const QString id = clip.id;
        // A picture from outside the film leaves no cell chosen, even if the controller still has
        // a clip id. An empty clipId equals no id.
        const bool chosen = cv->clipId() == id && !cv->outside();
        auto *cell = new CoverCell(chosen);
        cell->onTap = [cv, id] { cv->pickClip(id); };
        auto *ch = new QVBoxLayout(cell);
        ch->setContentsMargins(2, 2, 2, 2);
        ch->addWidget(geImg(thumbOf(*c, clip.asset), 66, 38));
        geTooltip(cell, QStringLiteral("第 ") + QString::number(i + 1) + QStringLiteral(" 段"), 500);
        h->addWidget(cell);
    }
    // Since the strip does not resize its content, the row takes the size its cells ask for here.
    cells->adjustSize();
    strip->setWidget(cells);
    top->addWidget(strip);
    m_strip = strip;
    if (scrolled > 0) {
        // The strip keeps its place across a rebuild (a clip picked far along stays in sight).
        QPointer<QScrollArea> kept = strip;
        // Put off to the next turn of the event loop: a scroll bar clamps its value to its range,
        // and the new strip's range is not known before it has been laid out. The strip as context
        // drops the timer if it is deleted first.
        QTimer::singleShot(0, strip, [kept, scrolled] {
            if (kept)
                kept->horizontalScrollBar()->setValue(scrolled);
        });
    }
    // A range whose ends are equal leaves nothing to slide over, so the moment row and the slider
    // are both left out.
    if (const std::optional<std::pair<qint64, qint64>> range = cv->timeRange(); range && range->first < range->second) {
        const qint64 start = range->first;
        QWidget *value = geValueLabel(QStringLiteral("取这一刻"), GeText::clock(w.at - start));
        value->setObjectName(QStringLiteral("geCoverMoment"));
        top->addWidget(value);
        // The figure is found as the last label inside the row, and kept so that the short way
        // above can rewrite it. This depends on geValueLabel placing the value after the label.
        if (const QList<QLabel *> texts = value->findChildren<QLabel *>(); !texts.isEmpty())
            m_timeText = texts.last();
        // The slider works on absolute moments as doubles; the handler rounds before handing the
        // value to the controller. The controller's signal then comes back into rebuild, where the
        // unchanged shape keeps this very slider.
        auto *slider = new GeSlider(double(w.at), double(range->first), double(range->second),
                                    [cv](double v) { cv->setTime(gvRoundHalfAway(v)); }, {}, true);
        slider->setObjectName(QStringLiteral("geCoverTime"));
        top->addWidget(slider);
        m_timeSlider = slider;
    }
    if (c->picksFromWall()) {
        top->addSpacing(8);
        // pickFromWall is a coroutine and a tap handler cannot wait for it, so it is detached and
        // its outcome arrives through the controller.
        auto *wall = new GeActionBtn(QStringLiteral("从照片视频里换一张"), geglyph::kPicture,
                                     {.onTap = [cv] { async::detach(cv->pickFromWall()); }});
        wall->setObjectName(QStringLiteral("geCoverFromWall"));
        top->addWidget(wall, 0, Qt::AlignLeft);
    }
    top->addWidget(geDivider(16, 16));
    auto *follow = new GeSwitch(w.title.followHook, [cv](bool on) { cv->setFollowHook(on); });
    follow->setObjectName(QStringLiteral("geCoverFollowHook"));
    top->addWidget(geRow(QStringLiteral("封面字跟开头一句"), std::nullopt, std::nullopt, follow));
    // The lines field: made when follow-the-hook goes off, gone when it comes on.
    if (w.title.followHook && m_lines) {
        m_lines->hide();
        m_lines->deleteLater();
        // Cleared by hand, as the field still exists until its deferred deletion. If the switch
        // went off again before that, the branch below would otherwise find a field and make none.
        m_lines = nullptr;
    } else if (!w.title.followHook && !m_lines) {
        // The working lines are read only when the field is made; from then on text flows one way,
        // from the field to setLines.
        m_lines = new GeLinesField(w.title.lines.join(QLatin1Char('\n')), [cv](const QString &t) { cv->setLines(t); });
        m_linesHolder->addWidget(m_lines);
        m_lines->show();
    }
    bottom->addWidget(geSection(QStringLiteral("标题样式")));
    // Exactly one of the two chips is on: any style other than "pack" counts as the poster one.
    const bool pack = w.title.style == u"pack";
    auto *poster = new GvChip(QStringLiteral("大字报"), !pack, [cv] { cv->setTitleStyle(QStringLiteral("poster")); });
    auto *packChip = new GvChip(QStringLiteral("跟风格"), pack, [cv] { cv->setTitleStyle(QStringLiteral("pack")); });
    // Stays empty while the title has its default place and a scale of 1. geLink shows a link
    // without a handler faint and with a plain arrow cursor, so the row keeps its layout either
    // way.
    std::function<void()> reset;
    if (w.title.pos || w.title.scale != 1)
        reset = [cv] { cv->resetTitle(); };
    QWidget *resetLink = geLink(QStringLiteral("复位位置"), reset, std::nullopt, geglyph::kReplay);
    resetLink->setObjectName(QStringLiteral("geCoverResetTitle"));
    auto *styles = new QWidget;
    auto *sh = new QHBoxLayout(styles);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(0);
    sh->addWidget(poster);
    sh->addSpacing(6);
    sh->addWidget(packChip);
    sh->addSpacing(4); // the link stands 4 px after the chips
    sh->addWidget(resetLink);
    sh->addStretch(1);
    bottom->addWidget(styles);
    bottom->addWidget(geSection(QStringLiteral("叠加数据")));
    // The chips stand in this fixed order, whatever order the cover lists its stickers in.
    // Toggling one changes the shape key, and the chips are made again with the new state.
    QList<QWidget *> chips;
    for (const QString &kind : {QStringLiteral("day"), QStringLiteral("weight")})
        chips.append(new GvChip(geStickerName(kind), w.stickers.contains(kind), [cv, kind] { cv->toggleSticker(kind); }));
    bottom->addWidget(geWrap(chips));
    for (QWidget *box : {m_top, m_bottom})
        for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->show();
}

// --- dialog ---------------------------------------------------------------------

GeCoverDialog::GeCoverDialog(DialogRoute *route, DeskGrowthEditorController *controller, QSize available, QWidget *parent)
    : QWidget(parent), m_route(route)
{
    setObjectName(QStringLiteral("geCoverDialog"));
    // Lets the dialog itself hold the keyboard focus, which its key handling needs when no child
    // has it.
    setFocusPolicy(Qt::StrongFocus);
    // Comes before the body is built: previewWidth() reads width(), which is final only after this
    // call.
    setFixedSize(sizeFor(available));
    // The route is the window's size: the dialog follows it, less 48 on each axis.
    if (m_route)
        m_route->installEventFilter(this);
    m_cover = new GeDeskCoverController(controller, this);
    auto *v = new QVBoxLayout(this);
    // Keeps the children off the 1-px border that paintEvent draws.
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);
    // Head.
    auto *head = new QWidget;
    head->setFixedHeight(52);
    auto *hh = new QHBoxLayout(head);
    hh->setContentsMargins(18, 0, 12, 0);
    hh->setSpacing(10);
    hh->addWidget(line(QStringLiteral("封面"), AT::title(AT::text), false));
    hh->addWidget(line(QStringLiteral("抖音 · 视频号 9:16 / 小红书 3:4,导出时各出一张"), AT::caption(AT::textDim), false), 1);
    auto *close = new GeIconBtn(Glyphs::codePoint(Glyph::close), {.tooltip = QStringLiteral("关闭(Esc)"), .onTap = [this] { m_route->pop(); }, .box = 30, .icon = 16});
    close->setObjectName(QStringLiteral("geCoverClose"));
    hh->addWidget(close);
    v->addWidget(head);
    v->addWidget(hairline(false));
    // Body: preview pane, divider, options.
    auto *body = new QWidget;
    auto *bh = new QHBoxLayout(body);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->setSpacing(0);
    m_pane = new QWidget;
    m_pane->setFixedWidth(previewWidth());
    auto *pv = new QVBoxLayout(m_pane);
    pv->setContentsMargins(16, 14, 16, 8);
    pv->setSpacing(10);
    GeDeskCoverController *cv = m_cover;
    // The segmented control shows its value as built: it is built again on a change.
    auto *sizes = new QWidget;
    sizes->setObjectName(QStringLiteral("geCoverSizes"));
    auto *sizesRow = new QHBoxLayout(sizes);
    sizesRow->setContentsMargins(0, 0, 0, 0);
    // Empties the row and puts in a fresh control for the current size. A tap on a segment calls
    // setSize, whose sizeChanged leads back here, so the old control is deleted later and not
    // under its own handler.
    const auto buildSizes = [cv, sizesRow] {
        while (QLayoutItem *item = sizesRow->takeAt(0)) {
            if (QWidget *old = item->widget()) {
                old->hide();
                old->deleteLater();
            }
            delete item;
        }
        auto *seg = new GvSeg({{QVariant(int(GvCoverSize::v916)), QStringLiteral("抖音 · 视频号 9:16")},
                               {QVariant(int(GvCoverSize::v34)), QStringLiteral("小红书 3:4")}},
                              QVariant(int(cv->size())), [cv](const QVariant &s) { cv->setSize(GvCoverSize(s.toInt())); });
        sizesRow->addWidget(seg);
        seg->show();
    };
    buildSizes();
    // With `sizes` as context the connection ends together with the widget. The lambda holds its
    // layout as a bare pointer, so it must not outlive it.
    connect(cv, &GeDeskCoverController::sizeChanged, sizes, buildSizes);
    pv->addWidget(sizes, 0, Qt::AlignHCenter);
    m_sizes = sizes;
    // The 32 are the pane's side margins of 16 each. The height of 300 is only a start; the pane's
    // first resize event sets the real limits through fitCanvas.
    m_canvas = new GeCoverCanvas(cv, previewWidth() - 32, 300);
    pv->addWidget(m_canvas, 1, Qt::AlignCenter);
    bh->addWidget(m_pane);
    m_pane->installEventFilter(this);
    bh->addWidget(hairline(true));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The options follow the width that is left over and scroll only up and down.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_options = new GeCoverOptions(cv);
    scroll->setWidget(m_options);
    bh->addWidget(scroll, 1);
    v->addWidget(body, 1);
    // Foot.
    v->addWidget(hairline(false));
    auto *foot = new QWidget;
    auto *fh = new QHBoxLayout(foot);
    fh->setContentsMargins(18, 10, 16, 10);
    fh->setSpacing(0);
    fh->addWidget(line(QStringLiteral("标题在画面上拖动,%1 + 滚轮缩放;拖画面空白处调裁切,%1 + 滚轮放大。按住 Alt 拖不吸附。").arg(shortcutModifierText()),
                       AT::caption(AT::textDim)),
                  1);
    fh->addSpacing(12);
    auto *cancel = new GvButton(QStringLiteral("取消"), [this] { m_route->pop(); }, {.height = 34});
    cancel->setObjectName(QStringLiteral("geCoverCancel"));
    fh->addWidget(cancel);
    fh->addSpacing(8);
    auto *useBtn = new GvButton(QStringLiteral("用这张"), [this] { use(); }, {.height = 34, .primary = true});
    useBtn->setObjectName(QStringLiteral("geCoverUse"));
    fh->addWidget(useBtn);
    v->addWidget(foot);
    // Called last, when the options and the size control are already connected, so a change it
    // signals reaches them.
    cv->onInit();
}

GeCoverDialog::~GeCoverDialog()
{
    // Runs on every way out, also after use(). The controller is a child of the dialog, and
    // children are deleted only after this body, so the pointer still holds here.
    m_cover->onClose();
}

int GeCoverDialog::previewWidth() const
{
    // 46 % of the dialog's width, kept from 260 to 440: a width of 960 gives 441.6 and so 440, 700
    // gives 322, and 500 gives 230 and so 260.
    return int(gvClampDouble(0.46 * width(), 260, 440));
}

void GeCoverDialog::use()
{
    // Saved while the dialog is still open, since popping ends it. The true that follows tells
    // showGeCoverEditor that the cover was used.
    m_cover->save();
    m_route->pop(true);
}

void GeCoverDialog::keyPressEvent(QKeyEvent *e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Plain Enter does not confirm, as it belongs to the multi-line title field. Control or Meta
    // is accepted, which covers both modifier keys on macOS, where Qt swaps the two.
    if (enter && (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        e->accept();
        use();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        m_route->pop();
        return;
    }
    QWidget::keyPressEvent(e);
}

QSize GeCoverDialog::sizeFor(QSize available)
{
    // A 1280 x 720 window gives 960 x 672: the width meets its cap, the height is 720 - 48. A
    // window of 1000 x 900 gives 952 x 680.
    return {std::min(available.width() - 48, 960), std::min(available.height() - 48, 680)};
}

bool GeCoverDialog::eventFilter(QObject *watched, QEvent *e)
{
    // Before the route centres its view on the new size.
    if (watched == m_route && e->type() == QEvent::Resize)
        setFixedSize(sizeFor(static_cast<QResizeEvent *>(e)->size()));
    else if (watched == m_pane && e->type() == QEvent::Resize)
        fitCanvas(static_cast<QResizeEvent *>(e)->size());
    // The events are only watched, never swallowed, so the route and the pane still handle their
    // own resize.
    return QWidget::eventFilter(watched, e);
}

void GeCoverDialog::fitCanvas(QSize pane)
{
    if (!m_canvas || !m_sizes)
        return;
    // The canvas takes what the pane leaves under the size control (14 above it, 10 below), less
    // 16; the foot's hint wraps on a narrow dialog, so the pane's own height is the measure.
    const int remaining = pane.height() - 14 - m_sizes->sizeHint().height() - 10;
    // For a pane of 440 x 560 and a size control 34 high, 560 - 14 - 34 - 10 leaves 502, and the
    // canvas may take 408 x 486. On a very low pane the height stops at 0.
    m_canvas->setLimits(pane.width() - 32, std::max(0, remaining - 16));
}

// One link in a chain: the window's resize reaches the route, the filter resizes the dialog, this
// sets the pane's width, and the pane's own resize event then fits the canvas. The pane is null
// until the constructor has made it.
void GeCoverDialog::resizeEvent(QResizeEvent *)
{
    if (m_pane)
        m_pane->setFixedWidth(previewWidth());
}

void GeCoverDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    // The half-pixel inset centres the 1-px pen on whole pixels, so the border comes out sharp and
    // is not cut off at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

QCoro::Task<std::optional<bool>> showGeCoverEditor(QWidget *context, DeskGrowthEditorController *controller)
{
    if (!context || !controller)
        co_return std::nullopt;
    // Nothing here starts the player again after the dialog closes.
    if (GvPlayer *player = controller->player())
        player->pause();
    const QSize available = context->window()->size();
    QPointer<DeskGrowthEditorController> c = controller;
    auto showing = showDesktopDialog(context, [c, available](DialogRoute *route) -> QWidget * {
        auto *d = new GeCoverDialog(route, c, available);
        d->setFocus();
        return d;
    });
    const QVariant answer = co_await std::move(showing);
    // The answer is true or empty, never false: closing without a value and a value of false both
    // end in nullopt.
    if (answer.isValid() && answer.toBool())
        co_return true;
    co_return std::nullopt;
}

void geEditCover(DeskGrowthEditorController *controller)
{
    if (!controller || !controller->contextProvider)
        return;
    QWidget *context = controller->contextProvider();
    if (!context)
        return;
    controller->select(std::nullopt);
    // The pointers go in as parameters, not captures. A coroutine copies its parameters into its
    // frame, while captures would stay in this temporary lambda, which is gone once the call
    // returns to the caller at the first wait.
    async::detach([](QWidget *context, DeskGrowthEditorController *c) -> QCoro::Task<> {
        auto showing = showGeCoverEditor(context, c);
        co_await std::move(showing);
    }(context, controller));
}

// --- tab ------------------------------------------------------------------------

GeCoverTab::GeCoverTab(DeskGrowthEditorController *controller, std::function<void()> edit, QWidget *parent)
    : QWidget(parent), m_c(controller), m_edit(std::move(edit))
{
    setObjectName(QStringLiteral("geCoverTab"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(14, 12, 14, 14);
    connect(controller, &GvEditSession::revChanged, this, &GeCoverTab::rebuild);
    rebuild();
}

GeCoverTab::~GeCoverTab() = default;

QString GeCoverTab::titleText() const
{
    const GvCover cover = GeDeskCoverController::workingCopyOf(*m_c).cover;
    // A cover that follows the hook shows the hook's lines, or none if the document has no hook.
    // The lines are joined by spaces, so "A" and "B" read "A B", and an empty result gets the
    // fallback text.
    const QStringList lines = cover.title.followHook ? (m_c->doc().hook ? m_c->doc().hook->lines : QStringList())
                                                     : cover.title.lines;
    const QString t = lines.join(QLatin1Char(' '));
    return t.isEmpty() ? QStringLiteral("没有标题") : t;
}

QString GeCoverTab::styleText() const
{
    return GeDeskCoverController::workingCopyOf(*m_c).cover.title.style == u"pack" ? QStringLiteral("跟风格")
                                                                                   : QStringLiteral("大字报");
}

QString GeCoverTab::stickersText() const
{
    // Names the stickers in the order the cover lists them.
    QStringList names;
    for (const QString &k : GeDeskCoverController::workingCopyOf(*m_c).cover.stickers)
        names.append(geStickerName(k));
    return names.isEmpty() ? QStringLiteral("不叠") : names.join(QStringLiteral("、"));
}

// Fetches and decodes one frame for the cards. The arguments are taken by value because the
// coroutine outlives the caller's source pair.
QCoro::Task<> GeCoverTab::load(QString asset, qint64 at, int number)
{
    QPointer<GeCoverTab> self = this;
    auto grabbing = m_c->grabFrame(asset, at);
    const std::optional<QByteArray> got = co_await std::move(grabbing);
    // The tab may be gone after the wait, so `self` is tested before any member is read. The
    // number drops overtaken requests: if load 3 returns after load 4 began, m_loads is 4 and the
    // late frame is ignored. On failure the former picture stays.
    if (!self || number != m_loads || !got || got->isEmpty())
        co_return;
    QString error;
    QImage image = geDecodeFrame(*got, &error);
    if (image.isNull()) {
        qDebug().noquote() << QStringLiteral("[GeCoverTab] decode: ") + error;
        co_return;
    }
    m_picture = std::move(image);
    // This does not start another load by itself: for the same source the key is unchanged, and
    // only the cards are redrawn with the new picture.
    rebuild();
}

void GeCoverTab::rebuild()
{
    // Without facts the cards cannot be drawn; whatever body exists is left as it is.
    if (!m_c->facts())
        return;
    const GvCover working = GeDeskCoverController::workingCopyOf(*m_c).cover;
    if (const std::optional<std::pair<QString, qint64>> source = m_c->coverSource()) {
        // An asset "a1" at 2500 gives "a1@2500". Revisions that leave the source alone keep the
        // key, so they don't fetch the frame again.
        const QString key = source->first + QLatin1Char('@') + QString::number(source->second);
        if (key != m_lastKey) {
            // Set before load() starts. The coroutine runs at once up to its first real wait and
            // ends in rebuild(), which must already find the new key.
            m_lastKey = key;
            async::detach(load(source->first, source->second, ++m_loads));
        }
    }
    const GvDoc preview = GeDeskCoverController::previewDocOf(m_c->doc(), working);
    if (m_body) {
        // The old body lives until the event loop deletes it; hidden, it takes no room in the
        // layout beside the new one.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto *v = new QVBoxLayout(m_body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *cards = new QWidget;
    auto *ch = new QHBoxLayout(cards);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(10);
    for (GvCoverSize size : {GvCoverSize::v916, GvCoverSize::v34}) {
        auto *card = new QWidget;
        auto *cv = new QVBoxLayout(card);
        cv->setContentsMargins(0, 0, 0, 0);
        cv->setSpacing(6);
        // The stretch and the bottom alignment put both captions on one line although the two
        // covers differ in height.
        cv->addStretch(1);
        auto *view = new GvCoverView(preview, *m_c->facts(), m_picture, size);
        view->setObjectName(size == GvCoverSize::v916 ? QStringLiteral("geCoverCard916") : QStringLiteral("geCoverCard34"));
        // The height follows from the width of 112 by the layout's proportions over a base of
        // 1080: a layoutH of 1920 gives 112 * 1920 / 1080, cut to 199.
        view->setFixedSize(112, int(112.0 * gvCoverDims(size).layoutH / 1080));
        view->setCornerRadius(6);
        cv->addWidget(view, 0, Qt::AlignHCenter);
        QLabel *cap = line(size == GvCoverSize::v916 ? QStringLiteral("9:16") : QStringLiteral("3:4"), AT::micro(AT::textDim), false);
        cap->setAlignment(Qt::AlignCenter);
        cv->addWidget(cap);
        ch->addWidget(card, 1, Qt::AlignBottom);
    }
    v->addWidget(cards);
    v->addSpacing(14);
    auto *edit = new GvButton(QStringLiteral("编辑封面"), m_edit, {.expand = true, .height = 34, .icon = Glyphs::text(geglyph::kEdit)});
    edit->setObjectName(QStringLiteral("geCoverEdit"));
    v->addWidget(edit);
    v->addSpacing(12);
    v->addWidget(summaryRow(QStringLiteral("标题"), titleText(), QStringLiteral("geCoverTitleValue")));
    v->addWidget(summaryRow(QStringLiteral("样式"), styleText(), QStringLiteral("geCoverStyleValue")));
    v->addWidget(summaryRow(QStringLiteral("叠加数据"), stickersText(), QStringLiteral("geCoverStickersValue")));
    v->addSpacing(8);
    v->addWidget(line(QStringLiteral("导出时按 9:16 和 3:4 各出一张;抖音、视频号用竖的,小红书用 3:4。"), AT::caption(AT::textDim)));
    v->addStretch(1);
    // The cast relies on the constructor having given the tab a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_body);
    m_body->show();
}
