/*
 * Builds the review desk, where the cut is watched, edited and composed into a film. For each
 * project answer, body brings the player into step with the board's clips through syncClock, then
 * lays the player area beside or above a column with the timeline and settings, and puts the
 * compose area underneath. The document lives in the board's EditorController, whose changed
 * signal rebuilds the settings and compose areas in place, while the player pane and the timeline
 * are carried over from one body to the next. Keys reach onKey through a focusable wrapper, and
 * slow work runs as coroutines that hold guarded pointers, because the desk or board may go away
 * meanwhile.
 */
#include "desktop/features/content/shoot/review_desk.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/review/creation_timeline.h"
#include "desktop/features/content/review/review_pane.h"
#include "desktop/features/content/review/review_player.h"
#include "desktop/features/content/shoot/preview_dialog.h"
#include "desktop/features/content/shoot/result_card.h"
#include "desktop/features/content/shoot/shoot_board.h"
#include "desktop/features/content/shoot/shoot_seams.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/content/editing/editor_controller.h"
#include "shared/domain/content/editing/edl_doc_source.h"
#include "shared/domain/content/works/preflight_rules.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The desk's key scope: takes the focus when first shown and hands every key to the desk.
class KeyScope : public QWidget {
public:
    KeyScope(ReviewDesk *desk, QWidget *parent = nullptr) : QWidget(parent), m_desk(desk)
    {
        setObjectName(QStringLiteral("reviewDeskKeys"));
        setFocusPolicy(Qt::StrongFocus);
    }
    // Adopts both widgets, which may come from an earlier body. setParent hides a widget, so each
    // needs show() again before place() gives it a geometry; there is no layout here to do either.
    void setContent(QWidget *player, QWidget *column)
    {
        m_player = player;
        m_column = column;
        player->setParent(this);
        column->setParent(this);
        player->show();
        column->show();
        place();
    }

protected:
    void showEvent(QShowEvent *) override
    {
        if (!m_focused) {
            m_focused = true;
            // Deferred to the next turn of the event loop, when the showing is finished.
            // Visibility and typing are checked at that later moment, so a text field that took
            // the focus meanwhile keeps it.
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && !ReviewDesk::typingSomewhere())
                    setFocus(Qt::OtherFocusReason);
            });
        }
    }
    void resizeEvent(QResizeEvent *) override { place(); }
    bool event(QEvent *e) override
    {
        // Qt asks with ShortcutOverride before it tries shortcuts. Accepting it makes the same key
        // arrive as an ordinary key press, which keyPressEvent passes to onKey. Just Z with
        // Control or Meta is claimed, and not while a text field has the focus, so the field keeps
        // its own undo.
        if (e->type() == QEvent::ShortcutOverride) {
            // A key the desk takes is not a shortcut of the window.
            auto *k = static_cast<QKeyEvent *>(e);
            if (m_desk && (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && k->key() == Qt::Key_Z &&
                !ReviewDesk::typingSomewhere()) {
                e->accept();
                return true;
            }
        }
        return QWidget::event(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // A key that onKey declines goes to the base class, which ignores it so that Qt offers it
        // to the parent widget.
        if (m_desk && m_desk->onKey(e)) {
            e->accept();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    // Lays out side by side from 1080 px, stacked below that. At 1200 px the player takes 340, a
    // gap of 16 follows, and the column starts at 356 with 844 px. Stacked at a height of 700, the
    // player gets 350 and the column 338 from y = 362. The player's height stops at 380, and the
    // max with 0 keeps a very small window from giving the column a negative size.
    void place()
    {
        if (!m_player || !m_column)
            return;
        const int w = width(), h = height();
        if (w >= 1080) {
            m_player->setGeometry(0, 0, 340, h);
            m_column->setGeometry(340 + 16, 0, std::max(0, w - 356), h);
        } else {
            const int ph = std::min(h / 2, 380);
            m_player->setGeometry(0, 0, w, ph);
            m_column->setGeometry(0, ph + 12, w, std::max(0, h - ph - 12));
        }
    }
    // Guarded pointers, because playerArea can delete the pane while this scope still exists;
    // place() then does nothing.
    QPointer<ReviewDesk> m_desk;
    QPointer<QWidget> m_player, m_column;
    bool m_focused = false;
};

// A filled box with a 1 px border and 12 px corners, used behind the placeholder and the banners.
class RoundBox : public QWidget {
public:
    explicit RoundBox(QColor fill, QColor border, QWidget *parent = nullptr) : QWidget(parent), m_fill(fill), m_border(border) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_border, 1));
        p.setBrush(m_fill);
        // The half-pixel inset centres the 1 px pen on pixel rows, so the border is sharp and is
        // not clipped at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    QColor m_fill, m_border;
};

// A text of at most `lines` lines at its width, the last one cut with an ellipsis.
class ClampedText : public QWidget {
public:
    // lines must be at least 1: layoutAt cuts when it reaches line number lines - 1, a count that
    // 0 would never meet. The height-for-width policy lets the surrounding layout ask how tall the
    // text is at the width it really gets.
    ClampedText(QString text, const QFont &font, QColor color, int lines)
        : m_text(std::move(text)), m_color(color), m_lines(lines)
    {
        setFont(font);
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    const QString &text() const { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    // Uses the same line breaking as paintEvent, so the height asked for matches the lines drawn.
    int heightForWidth(int w) const override { return int(std::ceil(layoutAt(w).size() * fontMetrics().lineSpacing())); }
    QSize sizeHint() const override
    {
        // Prefers the whole text on one line, up to 600 px. The extra pixel leaves room for
        // rounding, so a text that just fits does not wrap.
        const int w = std::min(fontMetrics().horizontalAdvance(m_text) + 1, 600);
        return {w, heightForWidth(w)};
    }
    QSize minimumSizeHint() const override { return {40, fontMetrics().lineSpacing()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(m_color);
        const QStringList shown = layoutAt(width());
        for (int i = 0; i < shown.size(); ++i)
            p.drawText(QPointF(0, i * fontMetrics().lineSpacing() + fontMetrics().ascent()), shown[i]);
    }

private:
    // The lines shown at width `w`.
    QStringList layoutAt(int w) const
    {
        // Breaks the text line by line with QTextLayout and returns the pieces as strings. Nothing
        // is cached: each height query and each paint lays the text out again for its width and
        // the current font.
        QStringList out;
        QTextLayout layout(m_text, font());
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max(1, w));
            // The last permitted line takes the whole rest of the text and lets elidedText cut it.
            // With two lines, the first is stored as broken and the second holds everything after
            // it, ending in an ellipsis only if that rest is too wide.
            if (int(out.size()) == m_lines - 1) {
                out << fontMetrics().elidedText(m_text.mid(line.textStart()), Qt::ElideRight, std::max(1, w));
                break;
            }
            out << m_text.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        // At least one entry is returned, so an empty text still has the height of one line.
        if (out.isEmpty())
            out << QString();
        return out;
    }

    QString m_text;
    QColor m_color;
    int m_lines;
};

// Works on its own copy of the colour, so the theme constant passed in keeps its alpha.
QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// Text of a JSON string or number; other kinds, null and booleans included, give an empty string.
// Whole numbers below 1e15 go through qint64, because QString::number on a double keeps six
// significant digits: 1234567 would become 1.23457e+06. 2.5 stays "2.5".
QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == std::floor(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d);
    }
    return {};
}

} // namespace

// The voice list starts with the built-in voices, so it is filled before the detached loadVoices
// has finished.
ReviewDesk::ReviewDesk(ShootBoard *board) : QObject(board), m_board(board), m_voices(builtInVoices())
{
    connect(&m_selection, &ShotSelection::changed, this, [] {});
    async::detach(loadVoices());
}

// The player is disposed at once here, unlike in syncClock and dropPlayer, where the desk lives on
// and the disposal can wait for the event loop.
ReviewDesk::~ReviewDesk()
{
    if (m_player) {
        ReviewPlayerController *p = m_player;
        p->dispose();
        p->deleteLater();
    }
}

ReviewPlayerController *ReviewDesk::player() const
{
    return m_player;
}

CreationTimeline *ReviewDesk::timeline() const
{
    return m_timeline;
}

ReviewPlayerPane *ReviewDesk::pane() const
{
    return m_pane;
}

// Asked of the board each time and may be null, so callers check it and do not keep the pointer
// across a wait without a guard.
EditorController *ReviewDesk::editor() const
{
    return m_board->editor();
}

QList<std::pair<QString, QString>> ReviewDesk::builtInVoices()
{
    return {{QStringLiteral("101001"), QStringLiteral("温柔女声")}, {QStringLiteral("101002"), QStringLiteral("亲切女声")},
            {QStringLiteral("101026"), QStringLiteral("清新女声")}, {QStringLiteral("101027"), QStringLiteral("知性女声")},
            {QStringLiteral("101011"), QStringLiteral("播报女声")}, {QStringLiteral("101004"), QStringLiteral("沉稳男声")},
            {QStringLiteral("101030"), QStringLiteral("年轻男声")}, {QStringLiteral("101013"), QStringLiteral("播报男声")},
            {QStringLiteral("101015"), QStringLiteral("活泼男童")}, {QStringLiteral("101016"), QStringLiteral("甜美女童")},
            {QStringLiteral("101019"), QStringLiteral("粤语女声")}};
}

// Returns the shots that have a clip, then the number of shots in the document. It walks the
// document's shots and not the board's clips, so a clip whose shot was removed is not counted and
// the first number cannot exceed the second.
std::pair<int, int> ReviewDesk::counts() const
{
    EditorController *ed = editor();
    if (!ed)
        return {0, 0};
    int filled = 0;
    for (const EdlShot &s : ed->doc().shots)
        filled += m_board->clipOf(s.no) ? 1 : 0;
    return {filled, int(ed->doc().shots.size())};
}

// Makes the player fit the board's current clips. It needs an editor and at least one clip;
// otherwise the player is dropped. body calls it before playerArea and before filling the
// timeline's inputs, since both read m_player.
void ReviewDesk::syncClock()
{
    EditorController *ed = editor();
    if (ed && !m_board->clips().isEmpty()) {
        const QString sig = m_board->clipSig();
        // An unchanged clip signature keeps the running player, so a refresh of the project does
        // not replace it and lose its position.
        if (m_player && sig == m_playerSig)
            return;
        QPointer<ReviewPlayerController> old = m_player;
        m_playerSig = sig;
        // The new number tells playerArea that its pane was built on an earlier player and has to
        // be replaced.
        ++m_epoch;
        QPointer<ShootBoard> board(m_board);
        m_player = new ReviewPlayerController(
            [board](qint64 no) -> std::optional<QJsonObject> { return board ? board->clipOf(no) : std::nullopt; },
            EditorControllerDocSource::asDocSource(ed), ShootSeams::instance().reviewPlayer, this);
        // The old player outlives this call because the old pane still stands on it until
        // playerArea replaces it. The guard covers the player being destroyed before the timer
        // fires.
        if (old)
            QTimer::singleShot(0, old, [old] {
                if (old) {
                    old->dispose();
                    old->deleteLater();
                }
            });
        return;
    }
    dropPlayer();
}

// Forgets the player right away and disposes of it on the next turn of the event loop. Once
// m_player is null, playerArea shows the placeholder and the arrow keys are no longer taken.
void ReviewDesk::dropPlayer()
{
    m_playerSig.clear();
    if (!m_player)
        return;
    QPointer<ReviewPlayerController> old = m_player;
    m_player = nullptr;
    QTimer::singleShot(0, old, [old] {
        if (old) {
            old->dispose();
            old->deleteLater();
        }
    });
}

// Returns a widget without placing it; setContent gives it its parent. With no player it discards
// any pane and builds a placeholder, otherwise it returns the pane, which is reused for as long as
// the epoch stands.
QWidget *ReviewDesk::playerArea()
{
    if (!m_player) {
        if (m_pane) {
            m_pane->deleteLater();
            m_pane = nullptr;
        }
        auto *box = new RoundBox(AT::whiteA03, AT::hairline);
        box->setObjectName(QStringLiteral("reviewPlaceholder"));
        auto *l = new QVBoxLayout(box);
        l->addStretch();
        auto *icon = shoot::glyphLabel(shoot::kPlayGlyph, 22, QStringLiteral("dim"));
        icon->setObjectName(QStringLiteral("reviewPlaceholderMark"));
        icon->setAlignment(Qt::AlignCenter);
        l->addWidget(icon);
        auto *t = shoot::plainLabel(QStringLiteral("传素材后这里可以边看边剪"), 12, QStringLiteral("dim"));
        t->setAlignment(Qt::AlignCenter);
        l->addWidget(t);
        l->addStretch();
        return box;
    }
    // A pane is bound to the player it was built with, so a changed epoch needs a new pane even
    // though the old one still exists.
    if (!m_pane || m_paneEpoch != m_epoch) {
        if (m_pane)
            m_pane->deleteLater();
        m_pane = new ReviewPlayerPane(m_player, {});
        m_pane->setObjectName(QStringLiteral("clock") + QString::number(m_epoch));
        m_paneEpoch = m_epoch;
    }
    return m_pane;
}

// Builds a fresh body for one project answer. Project, status and output are kept as members
// because rebuildCompose needs them again when the editor changes without a new answer. Without an
// editor the body stays an empty named widget.
QWidget *ReviewDesk::body(const ContentProjectAnswer &answer)
{
    m_project = answer.project;
    m_status = mapStr(answer.project, QStringLiteral("status"));
    m_output = mapStr(answer.project, QStringLiteral("output_url"));
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("reviewBody"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    EditorController *ed = editor();
    if (!ed)
        return w;
    syncClock();
    auto *scope = new KeyScope(this, w);
    QWidget *player = playerArea();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("reviewColumn"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::scrollLook(scroll);
    auto *column = new QWidget;
    auto *cl = new QVBoxLayout(column);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    QPointer<ShootBoard> board(m_board);
    TimelineInputs in;
    in.editor = ed;
    in.player = m_player;
    in.clipOf = [board](qint64 no) -> std::optional<QJsonObject> { return board ? board->clipOf(no) : std::nullopt; };
    in.webBase = ContentHostService(Backend::client()).webBase();
    in.selection = &m_selection;
    QPointer<ReviewDesk> self(this);
    // Framing works on the clip's snapshot, so a shot without a clip gets an error toast and
    // nothing opens. The clip is looked up at the time of the click, not when the body was built.
    in.onFocus = [self, board](qint64 no) {
        if (!self || !board)
            return;
        const std::optional<QJsonObject> clip = board->clipOf(no);
        if (!clip) {
            toast(board, QStringLiteral("先给镜 ") + QString::number(no) + QStringLiteral(" 传素材,再锁构图"), {.error = true});
            return;
        }
        async::detach(board->openFocus(no, mapStr(*clip, QStringLiteral("snapshot_url"))));
    };
    in.onUpload = [board](qint64 no) {
        if (board)
            async::detach(board->uploadTo(no));
    };
    in.onDropFile = [board](qint64 no, QString path, QString name) {
        if (board)
            async::detach(board->uploadFileTo(no, path, name));
    };
    in.onHighlight = [self](qint64 no) -> QCoro::Task<> {
        // The caller awaits a task in either case, so a desk that is gone yields one that finishes
        // at once. The inner lambda captures nothing, so its coroutine does not depend on the
        // temporary lambda staying alive.
        if (!self)
            return []() -> QCoro::Task<> { co_return; }();
        return self->highlightShot(no);
    };
    // The timeline is created once and then given new inputs, and adding it to the new column's
    // layout moves it out of the previous body. With no shots it is neither created nor added.
    if (!ed->doc().shots.empty()) {
        if (!m_timeline)
            m_timeline = new CreationTimeline(std::move(in));
        else
            m_timeline->setInputs(std::move(in));
        cl->addWidget(m_timeline);
        cl->addSpacing(16);
    }
    // A host of its own lets rebuildSettings swap the panel without touching the timeline above it
    // or the scroll area around it.
    auto *settingsHost = new QWidget;
    auto *sl = new QVBoxLayout(settingsHost);
    sl->setContentsMargins(0, 0, 0, 0);
    m_settingsHost = settingsHost;
    cl->addWidget(settingsHost);
    cl->addStretch(1);
    scroll->setWidget(column);
    scope->setContent(player, scroll);
    l->addWidget(scope, 1);
    l->addSpacing(16);
    const QString error = mapStr(answer.project.value(QStringLiteral("compose_result")).toObject(), QStringLiteral("error"));
    // An earlier error is shown neither while a new run is composing nor once a film is done, even
    // if the answer still carries it.
    if (m_status != u"composing" && !error.isEmpty() && m_status != u"done") {
        // The last failure, in the warning colour: at most two lines, the rest cut off.
        auto *banner = new RoundBox(withAlpha(AT::amber, 0.12), withAlpha(AT::amber, 0.35));
        banner->setObjectName(QStringLiteral("composeError"));
        auto *bl = new QHBoxLayout(banner);
        bl->setContentsMargins(12, 8, 12, 8);
        bl->setSpacing(8);
        bl->addWidget(Glyphs::label(Glyph::warning, 14, AT::amber), 0, Qt::AlignTop);
        QFont f = banner->font();
        f.setPixelSize(12);
        auto *t = new ClampedText(QStringLiteral("上次出片失败:") + error, f, AT::amber, 2);
        t->setObjectName(QStringLiteral("composeErrorText"));
        // The text is painted by hand and may be cut, so assistive tools are given the full
        // wording here.
        t->setAccessibleName(t->text());
        bl->addWidget(t, 1);
        l->addWidget(banner);
        l->addSpacing(8);
    }
    auto *composeHost = new QWidget;
    composeHost->setObjectName(QStringLiteral("composeArea"));
    auto *chl = new QVBoxLayout(composeHost);
    chl->setContentsMargins(0, 0, 0, 0);
    m_composeHost = composeHost;
    l->addWidget(composeHost);
    // Both hosts must be stored before these calls, as each rebuild returns without doing anything
    // when its host is missing.
    rebuildSettings();
    rebuildCompose();
    // The host is the connection's context, so the connection ends with this body. With the desk
    // as context, each new body would add one more rebuild per change.
    connect(ed, &EditorController::changed, composeHost, [self] {
        if (self) {
            self->rebuildCompose();
            self->rebuildSettings();
        }
    });
    connect(this, &ReviewDesk::settingsChanged, settingsHost, [self] {
        if (self)
            self->rebuildSettings();
    });
    return w;
}

void ReviewDesk::rebuildSettings()
{
    if (!m_settingsHost)
        return;
    QLayout *l = m_settingsHost->layout();
    // The old panel is hidden at once but deleted later, because the rebuild may have been started
    // by a signal from a control inside it, which must survive until its handler returns. takeAt
    // hands over the layout item, which is deleted here separately from its widget.
    while (QLayoutItem *it = l->takeAt(0)) {
        if (QWidget *old = it->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete it;
    }
    // The host stays empty when the editor has gone since the body was built.
    if (editor())
        l->addWidget(settingsPanel());
}

void ReviewDesk::rebuildCompose()
{
    if (!m_composeHost)
        return;
    QLayout *l = m_composeHost->layout();
    while (QLayoutItem *it = l->takeAt(0)) {
        if (QWidget *old = it->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete it;
    }
    // Counts are taken anew from the document, while status and output are those of the last
    // answer given to body.
    l->addWidget(composeArea(m_project, m_status, m_output));
}

// Chooses between three looks: a finished film with its card and a recompose button, a progress
// banner, or the preview and compose buttons. Status "done" without an output address falls
// through to the last.
QWidget *ReviewDesk::composeArea(const QJsonObject &project, const QString &status, const QString &output)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    const auto [filled, total] = counts();
    // The film is the shots that have a clip, as the last check makes it: one shot with its clip
    // is enough, the others are skipped (and the note says so). What an off button says: no shot
    // has a clip yet.
    const bool ready = preflight::canCompose(filled);
    const QString missing = total < 1 ? QStringLiteral("脚本里还没有镜头,先在拍摄页加镜头")
                                      : QStringLiteral("还没有一镜有素材,回拍摄页传上再出片");
    // Gives a control the reason as its tooltip when composing is off, and returns it so that the
    // call can sit inside addWidget.
    const auto offSays = [&](QWidget *control) {
        if (!ready)
            control->setToolTip(missing);
        return control;
    };
    QPointer<ReviewDesk> self(this);
    QPointer<ShootBoard> board(m_board);
    const auto preview = [self] {
        if (self)
            async::detach(self->openPreview());
    };
    const auto compose = [board] {
        if (board)
            async::detach(board->compose());
    };
    // The button row, made only where it is shown (a layout never added is nobody's to free).
    const auto buttonRow = [] {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        return row;
    };
    if (status == u"done" && !output.isEmpty()) {
        l->addWidget(resultCard(m_board, project, output));
        QHBoxLayout *row = buttonRow();
        // Preview stays enabled beside a finished film even when no shot has a clip; just the
        // recompose button depends on ready. The stretches 1 and 2 give the main button about
        // twice the width.
        row->addWidget(shoot::control(QStringLiteral("previewFilm"), ghostButton(QStringLiteral("预览整片")), preview), 1);
        row->addWidget(offSays(shoot::control(QStringLiteral("recompose"),
                                              primaryButton(QStringLiteral("调整后重新出片 · 会覆盖当前成片"), ready, true),
                                              ready ? std::function<void()>(compose) : std::function<void()>())),
                       2);
        l->addLayout(row);
    } else if (status == u"composing") {
        auto *banner = new RoundBox(AT::whiteA03, AT::hairline);
        banner->setObjectName(QStringLiteral("composingBanner"));
        auto *bl = new QHBoxLayout(banner);
        bl->setContentsMargins(16, 16, 16, 16);
        bl->setSpacing(12);
        bl->addWidget(new Spinner(16, 2, AT::accent));
        bl->addWidget(shoot::plainLabel(QStringLiteral("成片中 · 归一化拼接 / 抽封面…"), 13, QStringLiteral("text")), 1);
        bl->addWidget(shoot::plainLabel(QStringLiteral("自动刷新"), 11, QStringLiteral("dim")));
        l->addWidget(banner);
    } else {
        QHBoxLayout *row = buttonRow();
        row->addWidget(offSays(shoot::control(QStringLiteral("previewFilm"), ghostButton(QStringLiteral("预览整片"), ready),
                                              ready ? std::function<void()>(preview) : std::function<void()>())),
                       1);
        // With 0 of 5 shots filled the button is off and names 5 missing shots. With 2 of 5 it is
        // on and reads just "出片", and the note below speaks of the other 3.
        const QString label = ready ? QStringLiteral("出片")
                                    : QStringLiteral("出片 · 还差 ") + QString::number(total - filled) + QStringLiteral(" 镜(回拍摄页传)");
        row->addWidget(offSays(shoot::control(QStringLiteral("composeButton"), primaryButton(label, ready, true),
                                              ready ? std::function<void()>(compose) : std::function<void()>())),
                       2);
        l->addLayout(row);
    }
    // Also shown beside a finished film, since recomposing would skip the same shots. It is left
    // out while composing, when there is no button for it to explain.
    if (ready && status != u"composing" && filled < total) {
        QLabel *note = shoot::plainLabel(preflight::skippedShotsNote(total - filled, QStringLiteral("回拍摄页传")), 11,
                                         QStringLiteral("dim"));
        note->setObjectName(QStringLiteral("composeSkipNote"));
        note->setWordWrap(true);
        l->addWidget(note);
    }
    return w;
}

// Builds the undo and redo buttons and the save chip for the current editor; without one the
// widget is empty. The lambdas hold a guarded pointer, so a click after the editor is gone does
// nothing.
QWidget *ReviewDesk::topControls()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("reviewTopControls"));
    // The undo/redo pair, 12 px, the save chip; the bar's own 12 px follow the chip, so a clean
    // state's empty chip still leaves its gap.
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    EditorController *ed = editor();
    if (!ed)
        return w;
    QPointer<EditorController> e(ed);
    const auto makeBtn = [&](const QString &name, const QString &glyph, const QString &tip) {
        auto *b = new QToolButton(w);
        b->setObjectName(name);
        b->setText(glyph);
        b->setFont(Glyphs::font(16));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        l->addWidget(b);
        return b;
    };
    QToolButton *undo = makeBtn(QStringLiteral("undoButton"), Glyphs::text(shoot::kUndoGlyph), QStringLiteral("撤销 ") + shortcutText(QStringLiteral("Z")));
    l->addSpacing(6);
    QToolButton *redo = makeBtn(QStringLiteral("redoButton"), Glyphs::text(shoot::kRedoGlyph), QStringLiteral("重做 ") + shortcutText(QStringLiteral("Shift+Z")));
    l->addSpacing(12);
    connect(undo, &QToolButton::clicked, w, [e] {
        if (e)
            e->undo();
    });
    connect(redo, &QToolButton::clicked, w, [e] {
        if (e)
            e->redo();
    });
    auto *chip = new QLabel;
    chip->setObjectName(QStringLiteral("saveChipText"));
    chip->setTextFormat(Qt::PlainText);
    // The chip can be clicked in every state, so the handler checks the state at the click and
    // retries only after a failed save.
    QWidget *chipControl = shoot::control(QStringLiteral("saveChip"), chip, [e] {
        if (e && e->saveState() == SaveState::failed)
            e->retry();
    });
    l->addWidget(chipControl);
    // Reads everything from the editor anew, so the same function serves the first fill and both
    // signals below.
    const auto refresh = [e, undo, redo, chip, chipControl] {
        if (!e)
            return;
        undo->setEnabled(e->canUndo());
        redo->setEnabled(e->canRedo());
        QString text;
        QColor c;
        switch (e->saveState()) {
        case SaveState::clean:
            break;
        case SaveState::saving:
            text = QStringLiteral("保存中…");
            c = AT::textDim;
            break;
        case SaveState::saved:
            text = QStringLiteral("已保存");
            c = AT::accent;
            c.setAlphaF(0.75);
            break;
        case SaveState::failed:
            text = QStringLiteral("保存失败 · 点此重试");
            c = AT::rose;
            break;
        }
        chip->setText(text);
        // A clean state has no text, and hiding the control keeps an empty bordered box from
        // showing.
        chipControl->setVisible(!text.isEmpty());
        if (!text.isEmpty()) {
            // The border is the text colour at alpha 0.35. HexArgb writes the alpha into the style
            // sheet; the plain colour name would drop it and make both opaque.
            QColor b = c;
            b.setAlphaF(0.35);
            chip->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %2; border-radius: 6px; padding: 1px 6px; font-size: 11px; }")
                                    .arg(c.name(QColor::HexArgb), b.name(QColor::HexArgb)));
        }
        chip->setCursor(e->saveState() == SaveState::failed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    };
    refresh();
    connect(ed, &EditorController::changed, w, refresh);
    connect(ed, &EditorController::saveStateChanged, w, refresh);
    return w;
}

// Looks at the focused widget of the whole application and climbs its parents, because the focus
// may sit on an inner part of a text field or spin box. While it returns true, Space, the arrows
// and Delete belong to the text.
bool ReviewDesk::typingSomewhere()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
            qobject_cast<QAbstractSpinBox *>(w))
            return true;
    return false;
}

// Moves by whole shots along the player's axis and stops at the ends. With shots 1, 2, 3 and shot
// 2 current, +1 seeks shot 3, and a further +1 seeks shot 3 again. With no current shot the index
// is -1, so a step in either direction lands on the first.
void ReviewDesk::stepShot(int delta)
{
    if (!m_player)
        return;
    const QList<qint64> nos = m_player->axisShotNos();
    if (nos.isEmpty())
        return;
    const std::optional<qint64> cur = m_player->currentShotNo();
    const int at = cur ? int(nos.indexOf(*cur)) : -1;
    const int target = std::clamp(at + delta, 0, int(nos.size()) - 1);
    m_player->seekShot(nos[target]);
}

// Returns true when the key is used up; false lets KeyScope pass it on to its parents. Text entry
// is checked before any key is looked at.
bool ReviewDesk::onKey(QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    if (typingSomewhere())
        return false;
    const bool command = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool repeat = e->isAutoRepeat();
    EditorController *ed = editor();
    if (command) {
        // Undo and redo ignore auto-repeat, so holding the keys makes one step. The key counts as
        // taken even then, or without an editor, so that it does not travel on to the window.
        if (e->key() == Qt::Key_Z) {
            if (!repeat && ed) {
                if (shift)
                    ed->redo();
                else
                    ed->undo();
            }
            return true;
        }
        return false;
    }
    switch (e->key()) {
    // Auto-repeat is swallowed, as a held Space would otherwise switch between play and pause over
    // and over.
    case Qt::Key_Space:
        if (m_player && !repeat)
            m_player->togglePlay();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!m_player)
            return false;
        // Shift steps by shot, a plain arrow by 1000 ms. Auto-repeat is let through here, so
        // holding an arrow keeps moving.
        const int dir = e->key() == Qt::Key_Left ? -1 : 1;
        if (shift)
            stepShot(dir);
        else
            m_player->nudgeMs(dir * 1000);
        return true;
    }
    case Qt::Key_Delete:
    case Qt::Key_Backspace: {
        const std::optional<qint64> sel = m_selection.value();
        // A repeated press is declined, so a held key removes one shot and not the next one
        // selected.
        if (!ed || !sel || repeat)
            return false;
        // sel is a copy of the number, so the selection can be cleared first; whatever reacts to
        // the removal then finds no selection naming a shot that is gone.
        m_selection.set(std::nullopt);
        ed->apply(RemoveShot(*sel));
        toast(m_board, QStringLiteral("已删除镜 ") + QString::number(*sel) + QStringLiteral(" · ") + shortcutText(QStringLiteral("Z")) + QStringLiteral(" 撤销"));
        return true;
    }
    case Qt::Key_Escape:
        // Escape is taken only when there is a selection to clear; otherwise it stays free for the
        // widgets above.
        if (!m_selection.value())
            return false;
        m_selection.set(std::nullopt);
        return true;
    default:
        return false;
    }
}

// Asks the service for the best start within a shot's clip and stores it as the shot's source
// in-point through the editor. A failure ends in a toast and leaves the document as it was.
QCoro::Task<> ReviewDesk::highlightShot(qint64 no)
{
    // Taken before the wait, because the desk and the board can each be destroyed while the
    // request is running.
    QPointer<ReviewDesk> self(this);
    QPointer<ShootBoard> board(m_board);
    const std::optional<QJsonObject> clip = m_board->clipOf(no);
    const QString raw = clip ? jsonText(clip->value(QStringLiteral("raw_url"))) : QString();
    EditorController *ed = editor();
    // The service is sent an address, not the file, so a clip whose raw_url is missing or does not
    // begin with http is refused here.
    if (!ed || !raw.startsWith(u"http")) {
        toast(m_board, QStringLiteral("这一镜还没素材"), {.error = true});
        co_return;
    }
    const EdlShot *shot = ed->doc().shotOf(no);
    // The shot's "visual" is one of the script keys the edit list keeps as they came.
    QString intent;
    if (shot) {
        const ojson::Value visual = shot->extra.value(QStringLiteral("visual"));
        intent = visual.isString() ? visual.toString() : QString();
    }
    // The duration goes out in seconds: 4500 ms becomes 4.5, and a shot not in the document counts
    // as 3. The shot pointer is last read here, before the wait, during which an edit could
    // invalidate it.
    QJsonObject body{{QStringLiteral("raw_url"), raw},
                     {QStringLiteral("paper_dur"), shot ? double(shot->durMs) / 1000.0 : 3.0},
                     {QStringLiteral("intent"), intent}};
    try {
        const ContentHostService service(Backend::client());
        auto posting = service.postMap(QStringLiteral("/api/agent/content/highlight"), body, ContentHostService::kShortTimeoutMs);
        const QJsonObject answer = co_await std::move(posting);
        const QJsonValue best = answer.value(QStringLiteral("best_start"));
        // An answer without a numeric best_start is treated as 0, the beginning of the clip.
        const double bestStart = best.isDouble() ? best.toDouble() : 0.0;
        const QString reason = jsonText(answer.value(QStringLiteral("reason")));
        if (!self || !board)
            co_return;
        // Converts seconds to whole milliseconds: 2.35 becomes 2350. Values up to 0.01, negative
        // ones included, become 0, so the in-point is not negative.
        const qint64 in = bestStart > 0.01 ? std::llround(bestStart * 1000) : 0;
        // The editor is fetched again, since the one read before the wait may have been replaced.
        if (EditorController *e = self->editor())
            e->apply(SetSrcIn(no, in));
        toast(board, QStringLiteral("AI 选段:从 ") + QString::number(bestStart, 'f', 1) + QStringLiteral("s 起 — ") + reason);
    } catch (...) {
        // The toast needs just the board, so the failure is reported even if the desk itself is
        // gone.
        if (board)
            toast(board, QStringLiteral("AI 选段失败:") + shoot::failureText(std::current_exception()), {.error = true});
    }
}

// Copies the document's cut into the preview's input and waits for the preview. Everything is read
// from the document before the wait, so the reference to it is not used afterwards; edits made
// meanwhile do not reach this input.
QCoro::Task<> ReviewDesk::openPreview()
{
    EditorController *ed = editor();
    if (!ed)
        co_return;
    const EdlDoc &d = ed->doc();
    TimelinePreviewInput in;
    // The shots are taken from the script form of the document, and entries that are not maps are
    // skipped.
    for (const ojson::Value &s : d.toScript().value(QStringLiteral("shots")).toList())
        if (s.isMap())
            in.shots.append(s.toMap());
    in.caption = d.captionStyle;
    in.voiceMode = d.voiceMode;
    in.ttsVoice = d.ttsVoice;
    in.ttsSpeed = d.ttsSpeed;
    in.voiceoverUrl = d.voiceoverUrl;
    in.voiceoverOffsetSec = double(d.voiceoverOffsetMs) / 1000.0;
    in.bgmUrl = d.bgmUrl;
    // A shot gets an entry only when it has a focus or a trimmed start, so a missing key means the
    // default. An in-point of 1500 ms is passed as 1.5 seconds.
    for (const EdlShot &s : d.shots) {
        if (s.focus)
            in.focus.insert(s.no, *s.focus);
        if (s.srcInMs > 0)
            in.trims.insert(s.no, double(s.srcInMs) / 1000.0);
    }
    QPointer<ShootBoard> board(m_board);
    // Clips are looked up on the board when asked for, not copied with the rest, so one uploaded
    // during the preview can be found.
    in.clipOf = [board](qint64 no) -> std::optional<QJsonObject> { return board ? board->clipOf(no) : std::nullopt; };
    in.compose = [board] {
        if (board)
            async::detach(board->compose());
    };
    auto showing = showTimelinePreview(m_board, std::move(in));
    co_await std::move(showing);
}
