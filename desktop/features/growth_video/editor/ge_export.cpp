/*
 * Draws the two faces of an export from the editor controller's state. The document is reduced to
 * label and value pairs that the confirmation lays out once, and the user's choice travels back as
 * a string popped from the dialog route to the coroutine that opened it. While an export runs, a
 * feed of closures stands between the controller and the overlay and merges two controller signals
 * into one. The overlay keeps no copy of the export state: on each signal it reads the feed again
 * and replaces its whole card. Its own painting supplies the dimming and the panel behind that
 * card.
 */
#include "desktop/features/growth_video/editor/ge_export.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/export/gv_exporter.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A key outside the table is shown as it stands, so a new source still gives a visible, if raw,
// label.
QString geSourceText(const QString &key)
{
    static const QHash<QString, QString> t{{QStringLiteral("auto"), QStringLiteral("按数据自动")},
                                           {QStringLiteral("record"), QStringLiteral("记录原话")},
                                           {QStringLiteral("ai"), QStringLiteral("AI 按口吻写")},
                                           {QStringLiteral("cat_pov"), QStringLiteral("猫的内心戏")}};
    return t.value(key, key);
}

// Unlike the source and accent lookups, no key and an unknown key both end at the default label
// instead of showing the raw key.
QString gePersonaText(const std::optional<QString> &key)
{
    static const QHash<QString, QString> t{{QStringLiteral("warm"), QStringLiteral("温柔知性")},
                                           {QStringLiteral("pro"), QStringLiteral("专业繁育人")},
                                           {QStringLiteral("meng"), QStringLiteral("萌系日常")},
                                           {QStringLiteral("premium"), QStringLiteral("高冷高端")}};
    return t.value(key.value_or(QString()), QStringLiteral("跟我的人设"));
}

QString geAccentText(const QString &key)
{
    static const QHash<QString, QString> t{{QStringLiteral("gold"), QStringLiteral("暖金")},
                                           {QStringLiteral("mint"), QStringLiteral("薄荷")},
                                           {QStringLiteral("pink"), QStringLiteral("樱粉")},
                                           {QStringLiteral("white"), QStringLiteral("纯白")}};
    return t.value(key, key);
}

QLabel *geExportText(const QString &text, const QFont &font, const QColor &color)
{
    // Plain text is forced because QLabel otherwise detects markup by itself, and titles or hook
    // lines containing tags would be rendered instead of shown. Wrapping lets a long value grow
    // downwards inside its row.
    QLabel *l = kit::text(text, font, color);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// A wrapping note whose lines stand `lineHeight` times the font's size apart.
QLabel *geExportNote(const QString &text, const TextStyle &style, qreal lineHeight)
{
    return new FittedText(text, style.font, style.color, nullptr, lineHeight, Qt::AlignLeft);
}

// The 18-px marker of a progress row.
class GeStepMark : public QWidget {
public:
    // The size matches the Spinner that takes this widget's place for a running step, so the
    // labels stay aligned when a row changes state.
    GeStepMark(GeExportOverlay::RowState state, bool error) : m_state(state), m_error(error) { setFixedSize(18, 18); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_state == GeExportOverlay::RowState::done) {
            p.setPen(Qt::NoPen);
            p.setBrush(AT::primary);
            p.drawEllipse(QRectF(0, 0, 18, 18));
            p.setFont(Glyphs::font(12));
            p.setPen(AT::onPrimary);
            p.drawText(rect(), Qt::AlignCenter, Glyphs::text(Glyph::check));
        } else if (m_state == GeExportOverlay::RowState::pending) {
            p.setPen(QPen(AT::hairline, 1.5));
            p.setBrush(Qt::NoBrush);
            // The 1.5-px pen is centred on the path, so the ring covers 0.25 to 17.75 and its edge
            // is not clipped by the 18-px widget.
            p.drawEllipse(QRectF(1, 1, 16, 16));
        } else if (m_error) {
            // Reached only by the current row of a failed export. A current row without an error
            // would paint nothing here, which is why the overlay gives it a Spinner instead.
            p.setFont(Glyphs::font(18));
            p.setPen(AT::rose);
            p.drawText(rect(), Qt::AlignCenter, Glyphs::text(geglyph::kExportFailed));
        }
    }

private:
    GeExportOverlay::RowState m_state;
    bool m_error;
};

} // namespace

QList<GeExportRow> geExportRows(const DeskGrowthEditorController &c)
{
    const GvDoc &d = c.doc();
    QList<GeExportRow> rows;
    // The timeline total is in milliseconds and is rounded to whole seconds: 12500 becomes 12.5
    // and shows as 13.
    rows.append({QStringLiteral("时长"),
                 QString::number(GeText::roundHalfAway(double(c.timeline().total) / 1000)) + QStringLiteral(" 秒 · ")
                     + QString::number(d.clips.size()) + QStringLiteral(" 段 · ") + d.ratio});
    QString captions = geSourceText(d.captionSource);
    if (c.aiSource())
        captions += QStringLiteral(" · ") + gePersonaText(c.persona());
    // The same condition sets the row's warn flag, which paints the value rose, and makes the
    // confirmation offer the button for writing captions first.
    const bool pending = c.aiPending();
    if (pending)
        captions += QStringLiteral(" · 选了 AI 还没写");
    rows.append({QStringLiteral("字幕"), captions, pending});
    QString voice = QStringLiteral("不配音");
    if (d.voice.on) {
        // Only the sign of the speed counts here; zero is the normal pace.
        const QString speed = d.voice.speed < 0 ? QStringLiteral("舒缓")
                              : d.voice.speed > 0 ? QStringLiteral("明快")
                                                  : QStringLiteral("常速");
        voice = c.voices().nameOf(d.voice.voice) + QStringLiteral(" · ") + speed;
        // The count appears only while lines are still missing: 3 of 5 adds "3/5", while 5 of 5 or
        // a total of 0 adds nothing.
        const auto [ready, total] = c.voiceReadiness();
        if (total > 0 && ready < total)
            voice += QStringLiteral(" · ") + QString::number(ready) + u'/' + QString::number(total) + QStringLiteral(" 句就绪");
    }
    rows.append({QStringLiteral("配音"), voice});
    QString music = QStringLiteral("只留原声");
    if (d.music) {
        // The title of the track the controller finds wins; when there is no such track, or its
        // title is empty, the title stored in the document is used.
        const std::optional<GrowthMusic> track = c.currentMusic();
        music = track && !track->title.isEmpty() ? track->title : d.music->title;
    }
    rows.append({QStringLiteral("音乐"), music});
    rows.append({QStringLiteral("风格"), GeText::pack(d.style.pack) + QStringLiteral(" · ") + geAccentText(d.style.accent)});
    rows.append({QStringLiteral("开头"), d.hook ? d.hook->lines.join(u',') : QStringLiteral("不加开头")});
    return rows;
}

// Builds the column from top to bottom and reads the controller only here. The summary is
// therefore a snapshot that does not follow later edits, and the button handlers need nothing but
// the route.
GeExportConfirm::GeExportConfirm(DialogRoute *route, DeskGrowthEditorController *c, QWidget *parent)
    : QWidget(parent), m_route(route)
{
    setObjectName(QStringLiteral("geExportConfirm"));
    setMaximumWidth(460);
    setFocusPolicy(Qt::StrongFocus);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 20);
    col->setSpacing(0);
    col->addWidget(geExportText(QStringLiteral("导出成片"), AT::title().font, AT::text));
    col->addSpacing(14);
    // The six summary rows stand 5 px apart above and below; the cover row has no such margin.
    const auto labelled = [col](const QString &label, QWidget *value, int margin = 5) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, margin, 0, margin);
        row->setSpacing(0);
        QLabel *l = geExportText(label, kit::uiFont(12), AT::textDim);
        // The fixed label column makes all values start at the same x. The row of the write button
        // below repeats this 56 as its left margin to line up with them.
        l->setFixedWidth(56);
        row->addWidget(l, 0, Qt::AlignTop);
        row->addWidget(value, 1);
        col->addLayout(row);
    };
    for (const GeExportRow &r : geExportRows(*c)) {
        QLabel *v = geExportText(r.value, kit::uiFont(13), r.warn ? AT::rose : AT::text);
        v->setObjectName(QStringLiteral("geExportValue"));
        labelled(r.label, v);
    }
    if (c->aiPending()) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(56, 4, 0, 4);
        // Closes the dialog with "write", which the caller receives in place of "export".
        auto *write = new GvButton(QStringLiteral("先写字幕"), [this] { m_route->pop(QStringLiteral("write")); },
                                   {.height = 30});
        write->setObjectName(QStringLiteral("geExportWrite"));
        row->addWidget(write);
        row->addStretch(1);
        col->addLayout(row);
    }
    // The cover: its material's thumbnail when the facts know it.
    auto *coverRow = new QWidget;
    auto *ch = new QHBoxLayout(coverRow);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(10);
    auto *box = new kit::Box(new QWidget, {AT::sunken, QColor(), 4}, {});
    box->setObjectName(QStringLiteral("geExportCover"));
    // 36 by 64 keeps the 9:16 proportion of a portrait cover.
    box->setFixedSize(36, 64);
    const auto source = c->coverSource();
    // Each link may be missing: the cover source, the facts, the asset in them or its thumbnail
    // address. The plain sunken box then stays as the placeholder.
    if (source && c->facts()) {
        if (const GrowthSegInfo *info = c->facts()->assetOf(source->first); info && !info->thumbUrl.isEmpty()) {
            QWidget *img = geImg(info->thumbUrl, 64, 36);
            // The picture is laid over the box by hand, outside any layout, so it needs both the
            // parent and the explicit geometry.
            img->setParent(box);
            img->setObjectName(QStringLiteral("geExportCoverImg"));
            img->setGeometry(0, 0, 36, 64);
        }
    }
    ch->addWidget(box);
    ch->addWidget(geExportText(QStringLiteral("抖音 · 视频号 9:16 / 小红书 3:4"), AT::caption().font, AT::textDim), 1);
    labelled(QStringLiteral("封面"), coverRow, 0);
    col->addSpacing(10);
    if (c->usesAi(c->doc())) {
        QLabel *note = geExportNote(QStringLiteral("用了 AI 字幕、配音或配乐,开头标「AI 生成」"), AT::caption(AT::textMut), 1.5);
        auto *noteBox = new kit::Box(note, {AT::sunken, QColor(), 10}, {12, 10, 12, 10});
        noteBox->setObjectName(QStringLiteral("geExportAiNote"));
        col->addWidget(noteBox);
        col->addSpacing(8);
    }
    col->addWidget(geExportText(QStringLiteral("导出后可以离开,好了在作品页里,也会通知你"), AT::caption().font, AT::textDim));
    col->addSpacing(18);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // Pops without a value, so the caller can tell a cancel from the two named answers.
    auto *cancel = new GvButton(QStringLiteral("取消"), [this] { m_route->pop(); }, {.height = 34});
    cancel->setObjectName(QStringLiteral("geExportCancel"));
    auto *go = new GvButton(QStringLiteral("导出"), [this] { m_route->pop(QStringLiteral("export")); },
                            {.height = 34, .primary = true});
    go->setObjectName(QStringLiteral("geExportGo"));
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    col->addLayout(buttons);
    escDismissible(this);
}

void GeExportConfirm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    // The half-pixel inset puts the centre of the 1-px pen in the middle of the edge pixels;
    // without it half of the border would fall outside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

void GeExportConfirm::keyPressEvent(QKeyEvent *e)
{
    // Enter without modifiers exports, held-key repeats included.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && !(e->modifiers() & ~Qt::KeypadModifier)) {
        m_route->pop(QStringLiteral("export"));
        return;
    }
    QWidget::keyPressEvent(e);
}

// Gives "export" or "write" as popped by the dialog, or nullopt when it closes without an answer.
QCoro::Task<std::optional<QString>> showGeExportConfirm(QWidget *context, DeskGrowthEditorController *controller)
{
    QPointer<DeskGrowthEditorController> c = controller;
    auto shown = showDesktopDialog(context, [c](DialogRoute *route) -> QWidget * {
        return new GeExportConfirm(route, c.data());
    });
    // The coroutine is suspended here until the dialog has a result; an invalid QVariant means
    // that none was chosen.
    const QVariant r = co_await std::move(shown);
    if (!r.isValid())
        co_return std::nullopt;
    co_return r.toString();
}

// --- overlay -------------------------------------------------------------------

GeExportFeed *GeExportFeed::of(DeskGrowthEditorController *controller, QObject *parent)
{
    // The parent owns the feed, and its lifetime is not tied to the controller's. Each closure
    // therefore holds a QPointer and tests it on every call.
    auto *feed = new GeExportFeed(parent);
    QPointer<DeskGrowthEditorController> c = controller;
    // With the controller gone this reads as no export, which a rebuild of the overlay answers by
    // hiding.
    feed->state = [c]() -> std::optional<GeExportState> { return c ? c->exportState() : std::nullopt; };
    feed->voiceProgress = [c]() -> std::pair<qint64, qint64> { return c ? c->voiceProgress() : std::pair<qint64, qint64>{0, 0}; };
    feed->voiceOn = [c] { return c && c->doc().voice.on; };
    feed->closeError = [c] {
        if (c)
            c->closeExportError();
    };
    feed->retry = [c] {
        // Nobody awaits the new export; its progress comes back through the signals connected
        // below.
        if (c)
            async::detach(c->runExport());
    };
    // Both signals end in the same changed(), so a listener cannot tell them apart and has to read
    // everything again.
    connect(controller, &GvEditSession::exportStateChanged, feed, &GeExportFeed::changed);
    connect(controller, &GvEditSession::voiceProgressChanged, feed, &GeExportFeed::changed);
    return feed;
}

// The feed must be non-null with its closures already set, because the first rebuild calls them at
// once. That call also picks up an export that was running before the overlay existed.
GeExportOverlay::GeExportOverlay(GeExportFeed *feed, QWidget *parent) : QWidget(parent), m_feed(feed)
{
    setObjectName(QStringLiteral("geExportOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    connect(m_feed, &GeExportFeed::changed, this, &GeExportOverlay::rebuild);
    rebuild();
}

// No export state at all does not count as a failure.
bool GeExportOverlay::failed() const
{
    const std::optional<GeExportState> s = m_feed->state();
    return s && s->error;
}

QString GeExportOverlay::title() const
{
    return failed() ? QStringLiteral("没导出去") : QStringLiteral("正在导出");
}

// Derives the list from the feed on each call. While voicing at 2 of 5 it gives "合成配音 2/5" as
// current and four pending stages. Later, rendering at 3 of 12 with the voice-over on gives voice
// and fonts as done, "准备画面 3/12" as current, and upload and submit as pending.
QList<GeExportOverlay::Row> GeExportOverlay::rows() const
{
    QList<Row> out;
    const std::optional<GeExportState> s = m_feed->state();
    if (!s)
        return out;
    // The voice row stays as done after voicing ends if the voice-over is on; with it off and no
    // voicing there is no such row.
    if (s->voicing || m_feed->voiceOn()) {
        Row r{QStringLiteral("合成配音"), s->voicing ? RowState::current : RowState::done};
        const auto [done, total] = m_feed->voiceProgress();
        if (s->voicing && total > 0)
            r.label += u' ' + QString::number(done) + u'/' + QString::number(total);
        out.append(r);
    }
    // The order here is the order on screen. It has to agree with the numeric order of
    // GvExportStage, because the loop below compares enumerator values to find the stages already
    // passed.
    static const QList<std::pair<GvExportStage, QString>> stages{
        {GvExportStage::fonts, QStringLiteral("准备字体")},
        {GvExportStage::render, QStringLiteral("准备画面")},
        {GvExportStage::upload, QStringLiteral("上传")},
        {GvExportStage::submit, QStringLiteral("提交")},
    };
    for (const auto &[stage, label] : stages) {
        Row r{label, RowState::pending};
        // While the voice is being made the stage field is not consulted, so all four stages stay
        // pending whatever it holds.
        if (!s->voicing) {
            if (int(stage) < int(s->stage))
                r.state = RowState::done;
            else if (stage == s->stage) {
                r.state = RowState::current;
                // A stage without a countable total shows its bare label instead of "0/0".
                if (s->total >= 1)
                    r.label += u' ' + QString::number(s->done) + u'/' + QString::number(s->total);
            }
        }
        out.append(r);
    }
    return out;
}

void GeExportOverlay::rebuild()
{
    // The old card goes first and the pointer is cleared with it, so that a resize or paint before
    // the new card is ready finds null and not the retired widget.
    kit::retire(m_card);
    m_card = nullptr;
    const std::optional<GeExportState> s = m_feed->state();
    // Has to be read before show() or hide() changes it. Unlike isVisible(), isHidden() does not
    // depend on whether the ancestors are on screen.
    const bool wasShown = !isHidden();
    // The remembered widget is forgotten in any case, but gets the focus only if the overlay was
    // shown and still holds it, and the widget is still visible and enabled. The QPointer reads as
    // null if the widget was deleted during the export.
    if (!s) {
        // The keyboard goes back where it was (a field the user was typing in) before the overlay
        // hides: hidden with the focus it would hand it on along the chain as a Tab does, and a
        // field reached so selects its whole text for the next key to replace.
        if (QPointer<QWidget> before = std::exchange(m_focusBefore, nullptr);
            wasShown && window()->focusWidget() == this && before && before->isVisible() && before->isEnabled())
            before->setFocus(Qt::OtherFocusReason);
        hide();
        return;
    }
    show();
    raise();
    if (!wasShown) {
        // The keys stop here too: a field of the desk that kept the focus would go on editing the
        // document under the card.
        QWidget *f = window()->focusWidget();
        // Taken only when the overlay goes from hidden to shown; progress updates would otherwise
        // replace the remembered field with the overlay. The overlay itself is never remembered.
        m_focusBefore = f != this ? f : nullptr;
        setFocus(Qt::OtherFocusReason);
    }
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("geExportCard"));
    // The card has no background of its own; the overlay's paintEvent draws the panel under it
    // from the card's geometry.
    card->setAttribute(Qt::WA_StyledBackground, false);
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(24, 22, 24, 20);
    col->setSpacing(0);
    col->addWidget(geExportText(title(), AT::title().font, AT::text));
    col->addSpacing(10);
    const bool error = failed();
    for (const Row &r : rows()) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 6, 0, 6);
        row->setSpacing(12);
        // Only a running step spins. After a failure the same row gets the error glyph from
        // GeStepMark, so nothing moves any more.
        if (r.state == RowState::current && !error)
            row->addWidget(new Spinner(18, 2, AT::text));
        else
            row->addWidget(new GeStepMark(r.state, error));
        TextStyle st = AT::body(r.state == RowState::pending ? AT::textFaint : AT::text);
        QLabel *l = geExportText(r.label, st.font, st.color);
        l->setObjectName(QStringLiteral("geExportStep"));
        row->addWidget(l, 1);
        col->addLayout(row);
    }
    if (!error) {
        col->addSpacing(8);
        col->addWidget(geExportText(QStringLiteral("这一步要留在这页,一般几十秒"), AT::caption().font, AT::textDim));
    } else {
        col->addSpacing(8);
        QLabel *e = geExportNote(*s->error, AT::caption(AT::rose), 1.5);
        e->setObjectName(QStringLiteral("geExportError"));
        col->addWidget(e);
        col->addSpacing(14);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addStretch(1);
        // The handlers hold the feed and not the overlay or the card, since acting on the feed can
        // trigger a rebuild that replaces the card they sit in.
        QPointer<GeExportFeed> feed = m_feed;
        auto *back = new GvButton(QStringLiteral("回去改"), [feed] {
            if (feed)
                feed->closeError();
        }, {.height = 32});
        back->setObjectName(QStringLiteral("geExportBack"));
        auto *retry = new GvButton(QStringLiteral("重试"), [feed] {
            if (!feed)
                return;
            // The old error is closed before the new run starts. The feed is tested again because
            // closing runs controller code and whatever listens to it in between.
            feed->closeError();
            if (feed)
                feed->retry();
        }, {.height = 32, .primary = true});
        retry->setObjectName(QStringLiteral("geExportRetry"));
        buttons->addWidget(back);
        buttons->addWidget(retry);
        col->addLayout(buttons);
    }
    // The width must be fixed before placeCard measures the card, as the height of wrapped text
    // depends on it. placeCard centres with the same 340, so the two have to change together.
    card->setFixedWidth(340);
    m_card = card;
    placeCard();
    // A child created after its parent was shown stays hidden until shown explicitly; placing it
    // first keeps it from appearing at the origin.
    card->show();
    // The panel behind the card belongs to the overlay's own painting, so a card of a new height
    // needs the overlay repainted too.
    update();
}

// Centres the card: in an overlay of 1000 by 600 a card 260 high lands at (330, 170). When the
// card is taller than the overlay, y stops at 0, so the title stays in view and the bottom is cut
// off.
void GeExportOverlay::placeCard()
{
    if (!m_card)
        return;
    m_card->adjustSize();
    m_card->move((width() - 340) / 2, std::max(0, (height() - m_card->height()) / 2));
}

void GeExportOverlay::resizeEvent(QResizeEvent *)
{
    placeCard();
}

void GeExportOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Black at 115 of 255, about 45 percent, dims the desk but leaves it recognisable.
    p.fillRect(rect(), QColor(0, 0, 0, 115));
    if (m_card) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::panel);
        p.drawRoundedRect(QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
}

bool GeExportOverlay::event(QEvent *e)
{
    // Every key while shown, Tab included (which would hand the focus on to a field below).
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (!isHidden()) {
            // Returning before QWidget::event matters because that is where Tab is turned into a
            // focus change. Accepting the event also keeps it from travelling on to the parent.
            e->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void GeExportOverlay::mousePressEvent(QMouseEvent *e)
{
    // QWidget ignores mouse presses by default, which would pass the click on to the parent;
    // accepting ends it here. The release and wheel handlers do the same for their events.
    e->accept();
}

void GeExportOverlay::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
}

void GeExportOverlay::wheelEvent(QWheelEvent *e)
{
    e->accept();
}
