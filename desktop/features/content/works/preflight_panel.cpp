/*
 * Lets the user check a work's script before it is composed: the title, the order of the shots,
 * spoken lines, durations, and the captions, voice and music. The constructor copies the script;
 * edits go into m_shots and the text controllers, and saveBody() folds them back into m_script
 * when the saver asks for a body. Shots and clips are tied by shot number through clipOf(), and a
 * shot without a clip gets no row yet stays in the script. The caption, voice and music choices
 * are not in that script: they travel with compose(), or through toReview() into the compose
 * config. The server calls are coroutines that test a QPointer to the panel after a wait, before
 * they touch its members again.
 */
#include "desktop/features/content/works/preflight_panel.h"
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/content/works/work_pieces.h"
#include "desktop/features/uploads/media_picker.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/data/services/content/content_host_service.h"
#include "shared/domain/content/editing/creation_err.h"
#include "shared/domain/content/works/preflight_rules.h"
#include "shared/domain/outputs/format_error.h"
#include "shared/domain/content/editing/script_saver.h"
#include "shared/domain/content/editing/spoken_line.h"

#include <QBoxLayout>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>

namespace {

// Pixels per row. buildRow() fixes each row to it, rebuildRows() sizes the list by it and
// RowDropBox divides by it, so a row of another height would make drops land in the wrong place.
constexpr int kRowHeight = 86;
// The drag's private data format. RowDropBox accepts a drag only if it carries this, so text or
// files dragged over the list are not taken for a row.
const char *const kShotMime = "application/x-mewstead-preflight-row";

// Plain text is forced because QLabel would otherwise detect markup by itself and render a title
// or message holding tags as rich text.
QLabel *pfText(const QString &text, qreal px, const QColor &color, int weight = 400)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QWidget *pfTap(const QString &name, QWidget *look, std::function<void()> onTap)
{
    auto *c = new Clickable(look, std::move(onTap));
    c->setObjectName(name);
    return c;
}

// Reads a shot number or id however the JSON spells it: 3, 3.0 and " 3 " all give 3, while 3.5,
// "3a" and an empty string give nullopt. Callers compare the optional itself, so an unreadable
// number equals no shot number.
std::optional<qint64> numberOf(const ojson::Value &v)
{
    if (v.isInt())
        return v.toInt();
    if (v.isDouble() && v.toDouble() == std::floor(v.toDouble()))
        return qint64(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        const qint64 n = text::trim(v.toString()).toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// The same reading for Qt's JSON values, where a number arrives as a double. It has to accept the
// same spellings as numberOf(), since clipOf() compares the results of the two.
std::optional<qint64> jsonNumberOf(const QJsonValue &v)
{
    if (v.isDouble() && v.toDouble() == std::floor(v.toDouble()))
        return qint64(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        const qint64 n = text::trim(v.toString()).toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

QString ojText(const ojson::Value &v)
{
    return json::textOrEmpty(ojson::toQt(v));
}

// The drag handle: a drag starts only here, carrying the row's position.
class DragHandle : public QLabel {
public:
    // The position counts the rows on screen from 0; it is not the shot's number. It stays right
    // because rebuildRows() makes new handles whenever the order changes.
    explicit DragHandle(int position) : m_position(position)
    {
        setText(Glyphs::text(char32_t(0xe945))); // drag_indicator
        setFont(Glyphs::font(18));
        setCursor(Qt::OpenHandCursor);
        setObjectName(QStringLiteral("pfHandle"));
    }

protected:
    void mousePressEvent(QMouseEvent *e) override { m_press = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // Movement under 4 px, counted as horizontal plus vertical distance from the press, does
        // not start a drag: 2 right and 1 down is still a click, 2 and 2 begins one.
        if (!(e->buttons() & Qt::LeftButton) || (e->position().toPoint() - m_press).manhattanLength() < 4)
            return;
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(kShotMime), QByteArray::number(m_position));
        drag->setMimeData(mime);
        // exec() runs its own event loop until the drop is over, and the drop may rebuild the
        // rows, this handle's included. Nothing after it may therefore touch the handle.
        drag->exec(Qt::MoveAction);
    }

private:
    int m_position;
    QPoint m_press;
};

// The list box: takes a dropped row and hands the positions to the panel.
class RowDropBox : public QWidget {
public:
    explicit RowDropBox(std::function<void(int, int)> onMove) : m_onMove(std::move(onMove)) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (e->mimeData()->hasFormat(QString::fromLatin1(kShotMime)))
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        if (e->mimeData()->hasFormat(QString::fromLatin1(kShotMime)))
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent *e) override
    {
        bool ok = false;
        const int from = e->mimeData()->data(QString::fromLatin1(kShotMime)).toInt(&ok);
        if (!ok)
            return;
        // Turns the drop height into the nearest gap between rows by adding half a row (43) before
        // dividing by 86: y = 40 gives 0, y = 100 gives 1, and y = 240 in a list of three gives 3,
        // the gap after the last row. So the value can equal the row count. The sum holds only
        // while the rows start at the top with no margin or spacing.
        const int to = int((e->position().y() + kRowHeight / 2) / kRowHeight);
        e->acceptProposedAction();
        m_onMove(from, to);
    }

private:
    std::function<void(int, int)> m_onMove;
};

// One chip of a choice row: the key is what the panel stores and hands on, the label is what the
// user reads. Both point at string literals, so nothing has to own them.
struct Choice {
    const char *key;
    const char *label;
};

} // namespace

PreflightSeams &PreflightSeams::instance()
{
    // One set of hooks for the whole process, built at first use. The save timers are read when a
    // panel is constructed, the media picker at each swap and the polling numbers at each music
    // generation, so a changed hook reaches an open panel except for its timers.
    static PreflightSeams seams;
    return seams;
}

PreflightPanel::PreflightPanel(qint64 id, const QJsonObject &project, const ojson::Map &script, QList<QJsonObject> clips,
                               std::function<void()> onComposed, std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), m_id(id), m_clips(std::move(clips)), m_onComposed(std::move(onComposed)),
      m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("preflightPanel"));
    // The copy is deep because saveBody() and the row edits write into these maps; the caller's
    // script must not change under it.
    m_script = ojson::deepCopy(ojson::Value(script)).toMap();
    // From here on the shots live in m_shots and the list inside m_script is stale until
    // saveBody() writes it back. Read m_shots for the current order and lines.
    for (const ojson::Value &v : m_script.value(QStringLiteral("shots")).toList())
        if (v.isMap())
            m_shots << v.toMap();

    const ojson::List titles = m_script.value(QStringLiteral("titles")).toList();
    // The topic title stands in only when the script has no titles at all. A first title that is
    // present but empty stays empty.
    QString title = titles.isEmpty() ? json::textOrEmpty(project.value(QLatin1String("topic_title"))) : ojText(titles.at(0));
    m_title = new TextController(title, this);
    connect(m_title, &TextController::textChanged, this, [this] { scheduleSave(600); });

    const QJsonObject config = project.value(QLatin1String("compose_config")).toObject();
    // Testing for the key keeps the member's default when the config does not name a choice, while
    // a stored value wins over the default.
    if (config.contains(QLatin1String("caption")))
        m_caption = json::textOrEmpty(config.value(QLatin1String("caption")));
    if (config.contains(QLatin1String("voice_mode")))
        m_voiceMode = json::textOrEmpty(config.value(QLatin1String("voice_mode")));
    // The music as the review desk shows it: the last compose's, none when a compose or the desk
    // left it out, AI music for a work never composed.
    m_bgmMode = preflight::initialMusic(config);
    // The earlier track is remembered only in this mode. Its URL is also what makes choiceRow()
    // offer the "last" chip, so the user can go to another kind of music and come back to it.
    if (m_bgmMode == QLatin1String("last")) {
        m_lastBgmUrl = json::textOrEmpty(config.value(QLatin1String("bgm_url")));
        const QJsonValue label = config.value(QLatin1String("bgm_label"));
        m_lastBgmLabel = json::isAbsent(label) ? QStringLiteral("上次的配乐") : json::textOrEmpty(label);
    }

    // One save at a time; the store shows its own failure and keeps the panel's flag,
    // and runs after the panel is gone (a waiting save is sent then) without touching it.
    QPointer<PreflightPanel> self(this);
    const QString path = QStringLiteral("/api/admin/content/projects/") + QString::number(m_id) + QStringLiteral("/script");
    // Path and id are captured by value and the panel only through the QPointer, because this can
    // run when the panel is gone. The raised saving count is taken down on both ways out,
    // otherwise the header would go on saying that a save is under way.
    ScriptSaver::Store store = [self, path, id = m_id](QByteArray body) -> QCoro::Task<> {
        if (self)
            self->setSaving(+1);
        try {
            auto putting = Backend::putJsonText(path, body);
            co_await std::move(putting);
            workchanges::tellWork(id, {}, self.data());
        } catch (...) {
            const QString text = creationErr(std::current_exception(), QStringLiteral("保存失败,下次改动会再试"));
            if (self) {
                self->setSaving(-1);
                toast(self, text, ToastOptions{.error = true});
            }
            // Passed on so that the saver learns of the failure; swallowed here, the task would
            // end like a successful save.
            throw;
        }
        if (self)
            self->setSaving(-1);
    };
    const auto &timers = PreflightSeams::instance().saveTimers;
    // The body is built by callback when a save goes out, not when it is scheduled, so it holds
    // the texts of that moment. The callback uses the bare panel pointer, which rests on the
    // destructor ending the saver while the panel still stands.
    m_saver = std::make_unique<ScriptSaver>(std::move(store), [this] { return saveBody(); },
                                            timers ? SaveTimers(timers) : realSaveTimers());
    m_saver->arm();

    // The layout: the check card and the compose card.
    auto *check = new QWidget;
    auto *cl = new QVBoxLayout(check);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(10);
    cl->addWidget(pfText(QStringLiteral("标题"), 12, AT::textDim));
    cl->addWidget(creation::boundInput(m_title, QString(), QStringLiteral("pfTitle"), 8));
    cl->addWidget(pfText(QStringLiteral("镜头 · 拖动换序 · 台词与时长可直接改"), 12, AT::textDim));
    m_rowBox = new RowDropBox([this](int from, int to) { moveRow(from, to); });
    m_rows = new QVBoxLayout(m_rowBox);
    // No margin here and no spacing below: the drop position is worked out from whole row heights,
    // and any gap would shift it further with every row.
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("pfRows"));
    scroll->setWidget(m_rowBox);
    // Has to follow setWidget(), which switches the widget's background filling on.
    m_rowBox->setAutoFillBackground(false);
    // rebuildRows() finds the scroll area by this name to set its height, so the two strings must
    // stay the same.
    scroll->setObjectName(QStringLiteral("pfRowScroll"));
    cl->addWidget(scroll);
    QLabel *hint = pfText(QString(), 11, AT::textFaint);
    hint->setObjectName(QStringLiteral("pfLengthHint"));
    hint->setWordWrap(true);
    m_hint = hint;
    cl->addWidget(hint);
    QLabel *missing = pfText(QString(), 11, AT::textDim);
    missing->setObjectName(QStringLiteral("pfMissing"));
    missing->setWordWrap(true);
    m_missing = missing;
    cl->addWidget(missing);
    auto *choices = new QWidget;
    auto *ch = new QVBoxLayout(choices);
    ch->setContentsMargins(0, 0, 0, 0);
    m_choices = choices;
    cl->addWidget(choices);
    QLabel *saveState = pfText(QStringLiteral("改动自动保存"), 11, AT::textFaint);
    saveState->setObjectName(QStringLiteral("pfSaveState"));
    m_saveState = saveState;

    auto *composeHolder = new QWidget;
    new QVBoxLayout(composeHolder);
    composeHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_composeHolder = composeHolder;

    auto *columns = new WorkColumns(QStringLiteral("pfColumns"),
                                    workCard(secHead(QStringLiteral("出片前 · 核对一下"), saveState), check),
                                    workCard(secHead(QStringLiteral("出片")), composeHolder));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(columns);
    // Comes after the layout is in place: rebuildRows() searches the panel's children for the
    // scroll area, and the refresh methods fill the holders made above. Run earlier, the search
    // would find nothing and the list would keep an unset height.
    rebuildRows();
    refreshChoices();
    refreshCompose();
}

// A waiting save builds its body through saveBody(), which reads the script, the shots and the
// text controllers. The saver is therefore ended explicitly, while all of these still exist, and
// not left to the order in which members are destroyed.
PreflightPanel::~PreflightPanel()
{
    // The saver sends a waiting save at once as it goes.
    m_saver.reset();
}

// Finds the clip bound to a shot by number, so a clip stored with "3" belongs to shot 3. With
// several clips for one number the first in the list wins; a shot without a readable number has
// none.
std::optional<QJsonObject> PreflightPanel::clipOf(const ojson::Map &shot) const
{
    const std::optional<qint64> no = numberOf(shot.value(QStringLiteral("no")));
    if (!no)
        return std::nullopt;
    for (const QJsonObject &c : m_clips)
        if (jsonNumberOf(c.value(QLatin1String("shot_no"))) == no)
            return c;
    return std::nullopt;
}

// The shot numbers in their current order, those without a clip included. A shot with no readable
// number shows as -1, so the places in the list still match m_shots.
QList<qint64> PreflightPanel::order() const
{
    QList<qint64> out;
    for (const ojson::Map &s : m_shots)
        out << numberOf(s.value(QStringLiteral("no"))).value_or(-1);
    return out;
}

// Gives a shot's line its one controller, made at the first request and kept as the panel's child.
// Rows come and go around it, and so typed text outlives a reorder, a swap or new clips. The say
// marker is stripped only at creation; later calls ignore the shot passed in.
TextController *PreflightPanel::sayCtl(qint64 no, const ojson::Map &shot)
{
    if (TextController *c = m_say.value(no))
        return c;
    auto *c = new TextController(stripSayMarker(ojText(shot.value(QStringLiteral("say")))), this);
    m_say.insert(no, c);
    // Connected after the initial text is set, so opening a row does not count as an edit. Each
    // edit puts the raw text into the shot and redraws only the duration cell; rebuilding the row
    // here would replace the field being typed in.
    connect(c, &TextController::textChanged, this, [this, no](const QString &typed) {
        for (ojson::Map &s : m_shots)
            if (numberOf(s.value(QStringLiteral("no"))) == no)
                s.insert(QStringLiteral("say"), typed);
        refreshRow(no);
        refreshHints();
        scheduleSave(600);
    });
    return c;
}

// Reads m_script, where titles change only when saveBody() runs. Text typed since then is in
// m_title and does not show here.
QString PreflightPanel::savedTitle() const
{
    const ojson::List titles = m_script.value(QStringLiteral("titles")).toList();
    return titles.isEmpty() ? QString() : ojText(titles.at(0));
}

// m_saver is tested because the destructor's reset() clears the pointer before it destroys the
// saver; a call arriving in that phase gets false.
bool PreflightPanel::dirty() const
{
    return m_saver && m_saver->dirty();
}

// Folds the edits into m_script and writes the whole map, so keys this panel does not know go back
// as they came. It is not a pure read: the trimmed lines and the settled durations stay in m_shots
// as well.
QByteArray PreflightPanel::saveBody()
{
    const QJsonArray titles = preflight::savedTitles(ojson::toQt(m_script.value(QStringLiteral("titles"))), m_title->text());
    ojson::List titleList;
    for (const QJsonValue &t : titles)
        titleList.append(t.toString());
    ojson::List shots;
    for (ojson::Map &s : m_shots) {
        // The line goes in before the duration, which is worked out from it. Only the stored copy
        // is trimmed; the controller keeps a trailing space, so a save in mid-sentence does not
        // disturb the typing. A shot that never had a row has no controller and keeps its line as
        // loaded.
        if (const std::optional<qint64> no = numberOf(s.value(QStringLiteral("no"))))
            if (TextController *c = m_say.value(*no))
                s.insert(QStringLiteral("say"), text::trim(c->text()));
        // A shot on the film is stored as long as this panel shows it (a line's spoken length, else
        // its duration as the stepper reads it), so that the timeline, the review desk and the
        // film count the same length.
        if (clipOf(s))
            s.insert(QStringLiteral("dur"), preflight::savedDur(ojText(s.value(QStringLiteral("say"))),
                                                                ojson::toQt(s.value(QStringLiteral("dur")))));
        shots.append(s);
    }
    m_script.insert(QStringLiteral("titles"), titleList);
    m_script.insert(QStringLiteral("shots"), shots);
    return ojson::write(m_script);
}

void PreflightPanel::scheduleSave(int delayMs)
{
    m_saver->schedule(delayMs);
}

void PreflightPanel::setSaving(int delta)
{
    // Counts saves rather than holding a flag, so the text returns to its resting state only when
    // each started save has ended. The floor at 0 keeps a surplus decrement from hiding the next
    // save.
    m_saving = std::max(0, m_saving + delta);
    if (m_saveState)
        m_saveState->setText(m_saving > 0 ? QStringLiteral("保存中…") : QStringLiteral("改动自动保存"));
}

// Replaces the clips after they changed on the server. Shots may gain or lose their row, and the
// compose button depends on whether any clip is left, so both are redrawn. The script is not
// altered, so nothing is scheduled to save.
void PreflightPanel::setClips(QList<QJsonObject> clips)
{
    m_clips = std::move(clips);
    rebuildRows();
    refreshCompose();
}

// Reorders the shots after a drop. Both arguments count visible rows, so the shots with clips are
// set apart first, reordered among themselves, and the shots without clips follow behind them.
// With shots A, B, C, D where B has no clip, rows 0 to 2 are A, C, D; a returned order of 1, 2, 0
// gives C, D, A, B. Shot numbers stay as they are, since clips are matched by them.
void PreflightPanel::moveRow(int from, int to)
{
    QList<ojson::Map> with, without;
    for (const ojson::Map &s : std::as_const(m_shots))
        (clipOf(s) ? with : without) << s;
    const QList<int> positions = preflight::movedOrder(int(with.size()), from, to);
    QList<ojson::Map> next;
    for (int p : positions)
        next << with.at(p);
    // A row dropped back in its own place yields 0, 1, 2 and so on; that needs neither new rows
    // nor a save.
    bool same = true;
    for (int i = 0; i < positions.size(); ++i)
        same = same && positions.at(i) == i;
    next << without;
    m_shots = next;
    if (same)
        return;
    rebuildRows();
    scheduleSave(400);
}

// Any row name other than "caption" and "voice" sets the music. Nothing is saved here: the choice
// waits in the member until compose() or toReview() sends it.
void PreflightPanel::setChoice(const QString &row, const QString &key)
{
    if (row == QLatin1String("caption"))
        m_caption = key;
    else if (row == QLatin1String("voice"))
        m_voiceMode = key;
    else
        m_bgmMode = key;
    refreshChoices();
}

void PreflightPanel::rebuildRows()
{
    // The line fields live in their controllers, so rows rebuilt in a new order keep their text.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // takeAt() hands over the layout item but not its widget, so the two are disposed of
        // separately. The stretch at the end has no widget, hence the test.
        if (item->widget())
            kit::retire(item->widget());
        delete item;
    }
    // These pointers lead to cells inside the rows just retired; left in the map, refreshRow()
    // would fill cells that are on their way out.
    m_durCells.clear();
    // Counts only shots with a clip, the same count moveRow() uses for its list. A drag handle
    // numbered by the shot's place in the script would move the wrong row.
    int position = 0;
    for (const ojson::Map &s : std::as_const(m_shots))
        if (const std::optional<QJsonObject> clip = clipOf(s))
            m_rows->addWidget(buildRow(position++, s, *clip));
    // Takes up spare height below the rows so that they stay packed at the top, as the drop
    // arithmetic expects.
    m_rows->addStretch(1);
    // The visible part shows one to five rows: no rows still leave 86 px, three take 258 px, and
    // eight take 430 px and scroll within a content height of 688 px.
    if (QWidget *scroll = findChild<QWidget *>(QStringLiteral("pfRowScroll")))
        scroll->setFixedHeight(std::clamp(position, 1, 5) * kRowHeight);
    m_rowBox->setMinimumHeight(position * kRowHeight);
    refreshHints();
}

QWidget *PreflightPanel::buildRow(int position, const ojson::Map &shot, const QJsonObject &clip)
{
    // rebuildRows() calls this only for shots with a clip, and clipOf() needs a readable number to
    // find one, so the -1 does not arise on that path.
    const qint64 no = numberOf(shot.value(QStringLiteral("no"))).value_or(-1);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("shot-") + QString::number(no));
    row->setFixedHeight(kRowHeight);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(10);
    h->addWidget(new DragHandle(position));

    NetImg::Settings s;
    const QString snapshot = json::textOrEmpty(clip.value(QLatin1String("snapshot_url")));
    // The stored snapshot is preferred; without one the picture is a cover address derived from
    // the raw video's URL.
    s.url = snapshot.isEmpty() ? videoCoverUrl(json::textOrEmpty(clip.value(QLatin1String("raw_url")))) : snapshot;
    s.width = 72;
    s.height = 48;
    s.radius = 8;
    h->addWidget(new NetImg(s));

    // What was seen in the clip comes first, because it describes the footage itself; the script's
    // planned picture fills in when there is no such text.
    QString describe = json::textOrEmpty(clip.value(QLatin1String("vision")).toObject().value(QLatin1String("action")));
    if (describe.isEmpty())
        describe = ojText(shot.value(QStringLiteral("visual")));
    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    // The label follows the place on screen and changes after a reorder, while the object names
    // use the shot number and stay with the shot.
    QLabel *label = pfText(QStringLiteral("镜 ") + QString::number(position + 1), 12, AT::text, 600);
    label->setObjectName(QStringLiteral("pfRowLabel"));
    top->addWidget(label);
    auto *d = new ElidedText(describe, 12, 400, AT::textDim);
    d->setObjectName(QStringLiteral("pfRowDescribe"));
    top->addWidget(d, 1);
    middle->addLayout(top);
    middle->addWidget(creation::boundInput(sayCtl(no, shot), QStringLiteral("这一镜说什么(留空则只有画面)"),
                                           QStringLiteral("pfSay:") + QString::number(no), 8));
    h->addLayout(middle, 1);

    // A fixed holder around the duration, so refreshRow() can exchange its content alone. It is
    // filled after the line field is made: durCell() only looks a controller up, and before
    // sayCtl() has run it would measure the stored line with its marker still on.
    auto *cell = new QWidget;
    cell->setFixedWidth(62);
    new QVBoxLayout(cell);
    cell->layout()->setContentsMargins(0, 0, 0, 0);
    m_durCells.insert(no, cell);
    cell->layout()->addWidget(durCell(no, shot));
    h->addWidget(cell);

    const bool swapping = m_swapping == no;
    QLabel *swap = Glyphs::label(Glyphs::text(char32_t(swapping ? 0xe863 : 0xe86a)), 18, AT::textDim); // autorenew / cached
    swap->setToolTip(QStringLiteral("换一段素材"));
    h->addWidget(pfTap(QStringLiteral("pfSwap:") + QString::number(no), swap,
                       [this, no] { async::detach(swapClip(no)); }));
    QLabel *drop = Glyphs::label(Glyphs::text(char32_t(0xe15b)), 18, AT::textDim); // remove_circle_outline
    drop->setToolTip(QStringLiteral("这一镜不用"));
    h->addWidget(pfTap(QStringLiteral("pfDrop:") + QString::number(no), drop,
                       [this, no] { async::detach(dropClip(no)); }));
    return row;
}

// Draws one of two cells. A shot with a spoken line shows a length estimated from that line and
// offers no buttons, while a silent shot gets a stepper for its stored duration. Whitespace alone
// counts as silent, so clearing a line brings the stepper back.
QWidget *PreflightPanel::durCell(qint64 no, const ojson::Map &shot)
{
    const TextController *c = m_say.value(no);
    const QString line = text::trim(c ? c->text() : ojText(shot.value(QStringLiteral("say"))));
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("pfDur:") + QString::number(no));
    if (!line.isEmpty()) {
        // The duration argument is left null so that the estimate comes from the line alone. It is
        // shown with one decimal, 3.46 as 3.5.
        const QString secs = QString::number(preflight::shotSeconds(line, QJsonValue()), 'f', 1);
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        QLabel *value = kit::monoText(QStringLiteral("≈") + secs + u's', 12, AT::text);
        value->setObjectName(QStringLiteral("pfDurValue"));
        v->addWidget(value);
        v->addWidget(pfText(QStringLiteral("跟台词"), 10, AT::textFaint));
        w->setToolTip(QStringLiteral("按台词长度自动定(约 ") + secs + QStringLiteral(" 秒),画面短了会定格补足。改台词这个数就跟着变。"));
        return w;
    }
    const double d = preflight::durOrDefault(ojson::toQt(shot.value(QStringLiteral("dur"))));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // The current value is captured with the buttons, which works because every accepted step
    // redraws the cell with buttons holding the new value. When bumpDur() returns nothing the
    // click has no effect and no save is scheduled.
    const auto bump = [this, no, d](int delta) {
        const std::optional<double> next = preflight::bumpDur(d, delta);
        if (!next)
            return;
        for (ojson::Map &s : m_shots)
            if (numberOf(s.value(QStringLiteral("no"))) == no)
                s.insert(QStringLiteral("dur"), QString(preflight::durText(*next) + u's'));
        refreshRow(no);
        refreshHints();
        scheduleSave(400);
    };
    h->addWidget(pfTap(QStringLiteral("pfMinus"), pfText(QStringLiteral("−"), 13, AT::textDim), [bump] { bump(-1); }));
    QLabel *value = kit::monoText(preflight::durText(d) + u's', 12, AT::text);
    value->setObjectName(QStringLiteral("pfDurValue"));
    h->addWidget(value);
    h->addWidget(pfTap(QStringLiteral("pfPlus"), pfText(QStringLiteral("+"), 13, AT::textDim), [bump] { bump(+1); }));
    return w;
}

// Redraws one shot's duration cell and leaves the rest of the row alone, so the line field keeps
// its focus and cursor. A shot without a row has no entry in m_durCells and is skipped.
void PreflightPanel::refreshRow(qint64 no)
{
    QWidget *cell = m_durCells.value(no);
    if (!cell)
        return;
    for (const ojson::Map &s : std::as_const(m_shots))
        if (numberOf(s.value(QStringLiteral("no"))) == no) {
            while (QLayoutItem *item = cell->layout()->takeAt(0)) {
                // The call may come from a plus or minus button inside this very cell; deleting
                // the widget directly would destroy the button and its handler in the middle of
                // the click.
                if (item->widget())
                    kit::retire(item->widget());
                delete item;
            }
            cell->layout()->addWidget(durCell(no, s));
            return;
        }
}

// Measures what the film will hold: shots without a clip are passed over, and lines come from the
// controllers, so the hint follows typing without waiting for a save.
QString PreflightPanel::lengthHintText() const
{
    QList<preflight::ShotLine> lines;
    for (const ojson::Map &s : m_shots) {
        if (!clipOf(s))
            continue;
        const std::optional<qint64> no = numberOf(s.value(QStringLiteral("no")));
        const TextController *c = no ? m_say.value(*no) : nullptr;
        lines << preflight::ShotLine{c ? c->text() : ojText(s.value(QStringLiteral("say"))),
                                     ojson::toQt(s.value(QStringLiteral("dur")))};
    }
    return preflight::lengthHint(lines);
}

QWidget *PreflightPanel::choiceRow(const QString &row)
{
    QList<Choice> choices;
    QString label;
    QString current;
    if (row == QLatin1String("caption")) {
        label = QStringLiteral("字幕");
        current = m_caption;
        choices = {{"karaoke", "跳金"}, {"minimal", "极简"}, {"bar", "底条"}, {"stroke", "描边"}};
    } else if (row == QLatin1String("voice")) {
        label = QStringLiteral("配音");
        current = m_voiceMode;
        choices = {{"tts", "萌系旁白"}, {"none", "只要字幕"}, {"sync", "用原声"}};
    } else {
        label = QStringLiteral("配乐");
        current = m_bgmMode;
        choices = {{"ai", "AI 生成"}};
        // Reusing the earlier track is offered only if there is one. With no URL the row has two
        // chips, with one it has three.
        if (!m_lastBgmUrl.isEmpty())
            choices.append(Choice{"last", "沿用上次"});
        choices.append(Choice{"none", "不配"});
    }
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    QLabel *l = pfText(label, 12, AT::textDim);
    l->setFixedWidth(44);
    h->addWidget(l);
    for (const Choice &c : choices) {
        const QString key = QString::fromLatin1(c.key);
        auto *chip = new ChipW(QString::fromUtf8(c.label), key == current, [this, row, key] { setChoice(row, key); });
        chip->setObjectName(QStringLiteral("pfChoice:") + row + u':' + key);
        h->addWidget(chip);
    }
    h->addStretch(1);
    return w;
}

// Brings the length hint and the note on shots without a clip up to date, then tells listeners.
// Edits to lines and durations and each rebuild of the rows end up here, so changed() also fires
// while the constructor runs, before an outsider can connect.
void PreflightPanel::refreshHints()
{
    int without = 0;
    for (const ojson::Map &s : std::as_const(m_shots))
        without += clipOf(s) ? 0 : 1;
    if (m_hint)
        m_hint->setText(lengthHintText());
    if (m_missing) {
        m_missing->setVisible(without > 0);
        m_missing->setText(preflight::skippedShotsNote(without, QStringLiteral("去审片台补")));
    }
    Q_EMIT changed();
}

void PreflightPanel::refreshChoices()
{
    if (!m_choices)
        return;
    QLayout *l = m_choices->layout();
    while (QLayoutItem *item = l->takeAt(0)) {
        if (item->widget())
            kit::retire(item->widget());
        delete item;
    }
    for (const char *row : {"caption", "voice", "music"})
        l->addWidget(choiceRow(QString::fromLatin1(row)));
}

// Builds the compose card anew from m_composing, m_generatingBgm and the clips. Code that changes
// one of these has to call it, as the button does not follow the flags by itself.
void PreflightPanel::refreshCompose()
{
    if (!m_composeHolder)
        return;
    QLayout *l = m_composeHolder->layout();
    while (QLayoutItem *item = l->takeAt(0)) {
        if (item->widget())
            kit::retire(item->widget());
        delete item;
    }
    // One clip is enough to compose. Shots without one are left out of the film, as the note in
    // the check card says, so they do not block the button.
    bool anyClip = false;
    for (const ojson::Map &s : std::as_const(m_shots))
        anyClip = anyClip || clipOf(s).has_value();
    QLabel *intro = pfText(QStringLiteral("每一项都有默认值,不改也能直接出。出片后可以调整再重出。"), 12, AT::textBody);
    intro->setWordWrap(true);
    l->addWidget(intro);
    const QString label = !m_composing ? QStringLiteral("出片")
                                       : (m_generatingBgm ? QStringLiteral("正在生成配乐…") : QStringLiteral("正在提交…"));
    // A disabled button also gets an empty handler, so a click on its greyed look starts nothing.
    const bool enabled = preflight::canCompose(anyClip ? 1 : 0) && !m_composing;
    l->addWidget(pfTap(QStringLiteral("pfCompose"), primaryButton(label, enabled, true),
                       enabled ? std::function<void()>([this] { async::detach(compose()); }) : std::function<void()>{}));
    l->addWidget(pfTap(QStringLiteral("pfToReview"), ghostButton(QStringLiteral("去审片台细调 · 时间线与预览")),
                       [this] { async::detach(toReview()); }));
    auto *tip = new QWidget;
    auto *t = new QHBoxLayout(tip);
    t->setContentsMargins(0, 0, 0, 0);
    t->setSpacing(6);
    t->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe88e)), 14, AT::textDim)); // info
    t->addWidget(pfText(QStringLiteral("通常 2 到 4 分钟,出完在「我的作品」看得到"), 11, AT::textDim), 1);
    l->addWidget(tip);
}

QCoro::Task<> PreflightPanel::toReview()
{
    QPointer<PreflightPanel> self(this);
    const QJsonObject params{{QStringLiteral("id"), m_id}, {QStringLiteral("title"), m_title->text()}};
    const QString work = QStringLiteral("/api/admin/content/projects/") + QString::number(m_id);
    // Copied before the first wait: the choices sent are those shown when the button was pressed,
    // even if a chip is tapped while the request is under way.
    const QString caption = m_caption, voiceMode = m_voiceMode, bgmMode = m_bgmMode;
    const QString lastUrl = m_lastBgmUrl, lastLabel = m_lastBgmLabel;
    // The desk shows the work's compose config: the choices made here go into it first, or the
    // desk would show its own defaults (or an older compose's) instead of what this panel shows.
    // The config is read afresh (a compose or the desk may have written it since this panel read
    // the work) and only the choices change in it. AI music the config does not hold yet is made
    // now, as a compose would make it, so that the desk shows the music this panel promised.
    try {
        auto reading = Backend::obj(work);
        const QJsonObject answer = co_await std::move(reading);
        if (!self)
            co_return;
        const QJsonObject stored =
            answer.value(QStringLiteral("project")).toObject().value(QStringLiteral("compose_config")).toObject();
        QString bgmUrl = bgmMode == QLatin1String("last") ? lastUrl : QString();
        QString bgmLabel = bgmMode == QLatin1String("last") ? lastLabel : QString();
        // (A compose under way makes its own music; the desk then shows what it wrote.)
        if (!m_composing && preflight::musicToMake(stored, bgmMode)) {
            // Borrows compose()'s flag while the music is made, which greys the button and turns a
            // second start away. aiMusicOrNone() turns its failures into nullopt, so the flag is
            // taken down again whether or not there is a track.
            m_composing = true;
            refreshCompose();
            auto making = aiMusicOrNone();
            if (const std::optional<QString> made = co_await std::move(making)) {
                bgmUrl = *made;
                bgmLabel = QStringLiteral("AI 生成");
            }
            if (!self)
                co_return;
            m_composing = false;
            refreshCompose();
        }
        const QJsonObject config = preflight::configWithChoices(stored, caption, voiceMode, bgmMode, bgmUrl, bgmLabel);
        // Nothing is written when the stored config already holds these choices, which saves a
        // request on a plain visit to the desk.
        if (config != stored) {
            auto putting = Backend::put(work + QStringLiteral("/compose-config"), QJsonValue(config));
            co_await std::move(putting);
        }
    } catch (...) {
        // The desk opens anyway, on what the work holds.
        if (self)
            toastCreationError(self, creationErr(std::current_exception(), QStringLiteral("出片设置没带过去")));
    }
    if (self)
        goView(QStringLiteral("creationReview"), params);
}

// Makes the AI music but treats failure as "no music": the user sees a toast and the caller
// carries on with nullopt. If the panel closes during generation the result can be an empty string
// instead, so callers test their own panel pointer before using members.
QCoro::Task<std::optional<QString>> PreflightPanel::aiMusicOrNone()
{
    QPointer<PreflightPanel> self(this);
    try {
        auto generating = generateBgm();
        const QString url = co_await std::move(generating);
        co_return url;
    } catch (...) {
        const QString text = creationErr(std::current_exception(), QStringLiteral("配乐没生成,这次先不配乐"));
        if (self)
            toast(self, text, ToastOptions{.error = true});
    }
    co_return std::nullopt;
}

// Starts a generation task on the server and polls it until a URL is ready. It throws when no task
// id comes back, when the task reports failure and when the polls run out. If the panel goes away
// it stops polling and returns an empty string.
QCoro::Task<QString> PreflightPanel::generateBgm()
{
    QPointer<PreflightPanel> self(this);
    const QString prompt = preflight::bgmPrompt(ojText(m_script.value(QStringLiteral("bgm"))));
    m_generatingBgm = true;
    refreshCompose();
    // Clears the flag however the coroutine ends, by return or by exception, and does nothing if
    // the panel is gone. It does not redraw the card; compose() and toReview() do that once the
    // music step is over.
    struct Reset {
        QPointer<PreflightPanel> p;
        ~Reset()
        {
            if (p)
                p->m_generatingBgm = false;
        }
    } reset{self};
    const ContentHostService service(Backend::client());
    auto posting = service.filePostFB(QStringLiteral("/api/bgm/generate"), QJsonObject{{QStringLiteral("prompt"), prompt}});
    const ApiResponse started = co_await std::move(posting);
    const QJsonObject s = started.body.toObject();
    const QString task = json::textOrEmpty(s.value(QLatin1String("task_id")));
    if (task.isEmpty()) {
        const QString err = json::textOrEmpty(s.value(QLatin1String("error")));
        throw AppError(err.isEmpty() ? QStringLiteral("配乐服务未返回任务号") : err);
    }
    const int polls = PreflightSeams::instance().bgmPolls;
    // Each round waits before it asks, so the first status request goes out one interval after the
    // start. With 40 polls at 3000 ms, for example, it gives up after 120 s of waiting plus the
    // time of the requests.
    for (int i = 0; i < polls; ++i) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(PreflightSeams::instance().bgmPollMs));
        if (!self)
            co_return QString();
        QJsonObject st;
        // Only an answer of the wrong shape is passed over. Any other error, such as a failed
        // request, leaves the loop and ends the generation.
        try {
            auto getting = service.getMap(QStringLiteral("/api/bgm/status/") + net::pathSegment(task));
            st = co_await std::move(getting);
        } catch (const FormatError &) {
            // An answer that is no map names no status: asked again at the next poll, as for one
            // still running.
        }
        if (!self)
            co_return QString();
        // Only "done" and "failed" end the loop; a missing or unfamiliar status counts as still
        // running and is limited by the number of polls.
        const QString status = json::textOrEmpty(st.value(QLatin1String("status")));
        if (status == QLatin1String("done")) {
            QString url = json::textOrEmpty(st.value(QLatin1String("url")));
            co_return url;
        }
        if (status == QLatin1String("failed")) {
            const QString err = json::textOrEmpty(st.value(QLatin1String("error")));
            throw AppError(err.isEmpty() ? QStringLiteral("配乐生成失败") : err);
        }
    }
    throw AppError(QStringLiteral("配乐生成超时"));
}

// Submits the work for composing in a fixed order: send the waiting script save, settle the music,
// then post the choices. m_composing is held throughout, so a second press returns at once.
QCoro::Task<> PreflightPanel::compose()
{
    if (m_composing)
        co_return;
    QPointer<PreflightPanel> self(this);
    m_composing = true;
    refreshCompose();
    try {
        // A failed save has shown its toast and does not stop the compose.
        m_saver->saveNow();
        // Waiting for the save comes before the compose request, so that an edit made just before
        // the press has been sent by the time composing starts.
        auto flushing = m_saver->flush();
        try {
            co_await std::move(flushing);
        } catch (...) {
        }
        if (!self)
            co_return;
        // Both stay empty when no music is chosen and also when the AI track fails, so a failed
        // generation leads to a film without music rather than to no film.
        QString bgmUrl, bgmLabel;
        if (m_bgmMode == QLatin1String("ai")) {
            auto making = aiMusicOrNone();
            if (const std::optional<QString> made = co_await std::move(making)) {
                bgmUrl = *made;
                bgmLabel = QStringLiteral("AI 生成");
            }
        } else if (m_bgmMode == QLatin1String("last")) {
            bgmUrl = m_lastBgmUrl;
            bgmLabel = m_lastBgmLabel;
        }
        // One test serves all branches: after its wait the AI branch touches local variables only,
        // and the branch for the earlier track reads members without having waited.
        if (!self)
            co_return;
        refreshCompose(); // the music is made: the button reads "正在提交…" now
        // Caption and voice are read now and not at the press, so a chip tapped while the music
        // was being made still counts. The music choice was already settled above.
        const QJsonObject body = preflight::composeBody(m_caption, m_voiceMode, bgmUrl, bgmLabel);
        const qint64 id = m_id;
        auto posting = Backend::post(QStringLiteral("/api/admin/content/projects/") + QString::number(m_id) +
                                         QStringLiteral("/compose"),
                                     QJsonValue(body));
        co_await std::move(posting);
        // Runs before the panel test on purpose: the work has changed on the server even if the
        // panel has closed meanwhile. That is why the id was copied ahead of the wait.
        workchanges::tellWork(id, {}, self.data());
        if (!self)
            co_return;
        toast(this, QStringLiteral("开始出片,通常 2 到 4 分钟"));
        m_composing = false;
        refreshCompose();
        // The last step, with the flag already down and the card redrawn, because the callback
        // belongs to the owner and may take this panel away.
        if (m_onComposed)
            m_onComposed();
        co_return;
    } catch (...) {
        // The success path returns inside the try block, so the code after this handler runs only
        // for a failure and makes the button usable again.
        const QString text = creationErr(std::current_exception(), QStringLiteral("出片没有开始"));
        if (self)
            toastCreationError(self, text);
    }
    if (!self)
        co_return;
    m_composing = false;
    refreshCompose();
}

// Replaces the clip of one shot with a video the user picks. m_clips is left alone: the row goes
// on showing the old clip until setClips() brings the new list.
QCoro::Task<> PreflightPanel::swapClip(qint64 shotNo)
{
    // Tests whether a swap is under way, not its number; m_swapping is an optional, so even shot 0
    // would count.
    if (m_swapping)
        co_return;
    QPointer<PreflightPanel> self(this);
    const QString title = QStringLiteral("镜 ") + QString::number(shotNo) + QStringLiteral(" · 换一段素材");
    std::optional<MediaPick> pick;
    if (const auto &picker = PreflightSeams::instance().pickMedia) {
        auto picking = picker(this, MediaKind::video, title);
        pick = co_await std::move(picking);
    } else {
        auto picking = showMediaPicker(this, MediaKind::video, title);
        pick = co_await std::move(picking);
    }
    // Checked again because the flag is not raised while the picker is open, and another swap may
    // have begun in that time. A cancelled pick ends here with nothing to undo.
    if (!pick || !self || m_swapping)
        co_return;
    // The rows are rebuilt so that this shot's swap icon changes for as long as the request runs.
    m_swapping = shotNo;
    rebuildRows();
    QJsonObject body{{QStringLiteral("shot_no"), shotNo}, {QStringLiteral("raw_url"), pick->url},
                     {QStringLiteral("source"), pick->uploaded ? QStringLiteral("desktop") : QStringLiteral("archive")}};
    // Sent only when the picker supplied a preview; without a snapshot buildRow() falls back to a
    // cover taken from the video URL.
    if (!pick->previewUrl.isEmpty())
        body.insert(QStringLiteral("snapshot_url"), pick->previewUrl);
    try {
        const qint64 id = m_id;
        auto posting = Backend::post(QStringLiteral("/api/admin/content/projects/") + QString::number(m_id) +
                                         QStringLiteral("/clips"),
                                     QJsonValue(body));
        co_await std::move(posting);
        workchanges::tellWork(id, {}, self.data());
        if (!self)
            co_return;
        toast(this, QStringLiteral("镜 ") + QString::number(shotNo) + QStringLiteral(" 已换素材"));
        // The flag is cleared and the rows redrawn before the owner hears of it, so a reload set
        // off by the callback does not draw the shot as still swapping.
        m_swapping.reset();
        rebuildRows();
        if (m_onChanged)
            m_onChanged();
        co_return;
    } catch (...) {
        const QString text = creationErr(std::current_exception(), QStringLiteral("换素材失败"));
        if (self)
            toastCreationError(self, text);
    }
    if (!self)
        co_return;
    m_swapping.reset();
    rebuildRows();
}

// Unbinds a shot's clip after asking. The shot itself stays in m_shots with its line, so it
// remains in the script and can be given a clip later; its row goes when setClips() delivers the
// shortened list.
QCoro::Task<> PreflightPanel::dropClip(qint64 shotNo)
{
    // The clip's id is fixed before the question appears, so the deletion concerns the clip shown
    // at the click even if new clips arrive while the dialog is open. Without a readable id the
    // click ends before any question.
    std::optional<qint64> clipId;
    for (const ojson::Map &s : std::as_const(m_shots))
        if (numberOf(s.value(QStringLiteral("no"))) == shotNo)
            if (const std::optional<QJsonObject> clip = clipOf(s))
                clipId = jsonNumberOf(clip->value(QLatin1String("id")));
    if (!clipId)
        co_return;
    QPointer<PreflightPanel> self(this);
    ConfirmOptions o;
    o.confirmLabel = QStringLiteral("不用这镜");
    o.danger = false;
    o.message = QStringLiteral("只解绑素材,台词和镜位都留着,想补随时能补回来。");
    auto asking = confirmDialog(this, QStringLiteral("这一镜不用了?"), o);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self)
        co_return;
    try {
        const qint64 id = m_id;
        auto deleting = Backend::del(QStringLiteral("/api/admin/content/clips/") + QString::number(*clipId));
        co_await std::move(deleting);
        workchanges::tellWork(id, {}, self.data());
        if (!self)
            co_return;
        toast(this, QStringLiteral("已移出这一镜"));
        if (m_onChanged)
            m_onChanged();
    } catch (...) {
        const QString text = creationErr(std::current_exception(), QStringLiteral("移出失败"));
        if (self)
            toast(self, text, ToastOptions{.error = true});
    }
}
