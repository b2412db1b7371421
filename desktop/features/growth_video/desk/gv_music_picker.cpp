/*
 * Shows the track list in a dialog and gives the user's choice back to an awaiting caller.
 * showGrowthMusicPicker() opens the dialog and waits; the picker inside keeps the picked id and
 * the mood filter. A filter change rebuilds the rows, while a pick only re-marks them; both paths
 * end in markRows(), which also renews the note and the foot, so those two follow the pick. The
 * foot's primary button hands the picked id to the callback, which stores it and then pops the
 * route with a valid value. That order matters, because the waiting function reads the stored
 * choice only after a valid close.
 */
#include "desktop/features/growth_video/desk/gv_music_picker.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/features/growth_video/desk/gv_dialog_parts.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "desktop/features/uploads/audio_preview.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Branches on the same two keys as gvTemplateMood() and lets any other key fall through, so the
// "默认" tag on a row names the template whose mood the track matched. A new template key needs a
// branch in both.
QString templateLabel(const QString &key)
{
    if (key == u"home")
        return QStringLiteral("到家纪念");
    if (key == u"sale")
        return QStringLiteral("待售介绍");
    return QStringLiteral("成长日记");
}

// One row of the list: clickable as a whole with hover and press feedback; its
// picked look changes in place, so a preview playing in it goes on.
class MusicRow : public GvPressable {
public:
    // An empty `id` stands for the row that chooses no music. The row gets its radio only from
    // setPicked(), so a new row has an empty holder until markRows() has run.
    MusicRow(std::optional<qint64> id, QString title, QString sub, QString url, std::function<void()> tap,
             QWidget *parent)
        : GvPressable(parent), m_id(id)
    {
        setCursor(Qt::PointingHandCursor);
        onTap = std::move(tap);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(10);
        // Only a web address gets a preview button. Any other url, such as the empty one of the
        // no-music row, gets a plain note icon.
        if (url.startsWith(u"http")) {
            auto *play = new AudioPreviewButton(url, std::nullopt, this);
            play->setObjectName(QStringLiteral("musicPreview"));
            row->addWidget(play);
        } else {
            QLabel *icon = Glyphs::label(Glyphs::text(gvui::kMusic), 18, AT::textDim, this);
            icon->setObjectName(QStringLiteral("musicIcon"));
            icon->setFixedSize(28, 28);
            row->addWidget(icon);
        }
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = gvText(title, 13, 400, AT::text, this);
        m_title->setObjectName(QStringLiteral("musicTitle"));
        texts->addWidget(m_title);
        if (!sub.isEmpty()) {
            QLabel *s = gvText(sub, 11, 400, AT::textDim, this);
            s->setObjectName(QStringLiteral("musicSub"));
            texts->addWidget(s);
        }
        // The stretch goes to the texts, which keeps the radio at the right edge whatever the
        // title's length.
        row->addLayout(texts, 1);
        m_radioHolder = kit::holder();
        row->addWidget(m_radioHolder);
    }
    const std::optional<qint64> &id() const { return m_id; }
    // Changes the title's weight and replaces the radio, and leaves the preview button alone. It
    // does not compare with the former state, so each markRows() pass gives every row a new radio.
    void setPicked(bool on)
    {
        QFont f = m_title->font();
        f.setWeight(on ? QFont::DemiBold : QFont::Normal);
        m_title->setFont(f);
        auto *radio = new ExportRadio(on);
        radio->setObjectName(QStringLiteral("musicRadio"));
        kit::setContent(m_radioHolder, radio);
        m_on = on;
    }
    bool isPicked() const { return m_on; }
    QString title() const { return m_title->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Hovered, the row lights; held down, more.
        if (hoverLevel() <= 0 && !pressed())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = pressed() ? AT::whiteA08 : AT::whiteA05;
        // While hovering, the fill's alpha follows the hover level: at level 0.5 the row shows
        // half of the hover fill. A press shows its stronger fill at once.
        if (!pressed())
            fill.setAlphaF(fill.alphaF() * float(hoverLevel()));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    std::optional<qint64> m_id;
    QLabel *m_title;
    QWidget *m_radioHolder;
    bool m_on = false;
};

} // namespace

QString gvMoodLabel(const QString &mood)
{
    if (mood == u"calm")
        return QStringLiteral("安静");
    if (mood == u"light")
        return QStringLiteral("轻快");
    return QStringLiteral("温暖");
}

QString gvTemplateMood(const QString &templateKey)
{
    if (templateKey == u"home")
        return QStringLiteral("calm");
    if (templateKey == u"sale")
        return QStringLiteral("light");
    return QStringLiteral("warm");
}

QCoro::Task<std::optional<GvMusicChoice>> showGrowthMusicPicker(QWidget *context, std::optional<qint64> current,
                                                                QList<GrowthMusic> tracks, QString templateKey,
                                                                double seconds)
{
    // Shared between this coroutine and the callback in the picker, so the value lives on
    // whichever of the two ends first.
    auto result = std::make_shared<std::optional<GvMusicChoice>>();
    auto showing = showDesktopDialog(context, [=](DialogRoute *route) -> QWidget * {
        QPointer<DialogRoute> r(route);
        // The choice is stored before the pop, since the popped value says only that there is a
        // choice, not which one.
        auto *picker = new GvMusicPicker(route, current, tracks, templateKey, seconds, [r, result](GvMusicChoice c) {
            *result = c;
            if (r)
                r->pop(QVariant(true));
        });
        // Only the body scrolls: the header and the footer with the choosing button stay in sight.
        return new ExportDialogFrame(picker, 480, ExportDialogFrame::ContentScrolls);
    });
    const QVariant closed = co_await std::move(showing);
    // An invalid value means the dialog was closed without choosing. Choosing no music is a
    // different result: a GvMusicChoice whose musicId is empty.
    if (!closed.isValid())
        co_return std::nullopt;
    std::optional<GvMusicChoice> out = *result;
    co_return out;
}

GvMusicPicker::GvMusicPicker(DialogRoute *route, std::optional<qint64> current, QList<GrowthMusic> tracks,
                             QString templateKey, double seconds, std::function<void(GvMusicChoice)> done,
                             QWidget *parent)
    : QWidget(parent), m_route(route), m_tracks(std::move(tracks)), m_template(std::move(templateKey)),
      m_done(std::move(done)), m_picked(current)
{
    setObjectName(QStringLiteral("gvMusicPicker"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // llround gives the nearest whole second, halves going up for positive lengths: 42.4 reads 42
    // and 42.5 reads 43.
    col->addWidget(gvDialogHead(route, QStringLiteral("选音乐"),
                                QStringLiteral("成片约 ") + QString::number(std::llround(seconds)) +
                                    QStringLiteral(" 秒,音乐自动截取并淡出"),
                                this));
    auto *body = new QWidget(this);
    auto *bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(16, 4, 16, 12);
    bodyCol->setSpacing(8);
    // The three holders must exist before rebuildList() runs at the end of the constructor,
    // because that one call fills the list and, through markRows(), the note and the foot too.
    m_list = kit::holder();
    bodyCol->addWidget(m_list);
    m_note = kit::holder();
    bodyCol->addWidget(m_note);
    m_scroll = gvDialogBody(body, this);
    // The only stretch in the column, so spare height goes to the scrolling body while the head,
    // the rule and the foot keep theirs.
    col->addWidget(m_scroll, 1);
    col->addWidget(kit::pieces::hairlineRule());
    m_foot = kit::holder();
    col->addWidget(m_foot);
    rebuildList();
}

int GvMusicPicker::heightForWidth(int width) const
{
    return gvDialogHeight(this, m_scroll, width);
}

// Moods in the order warm, calm, none, warm give warm, calm. A track without a mood adds nothing,
// so it has no chip of its own.
QStringList GvMusicPicker::moods() const
{
    QStringList out;
    for (const GrowthMusic &t : m_tracks) {
        const QString m = t.mood.value_or(QString());
        if (!m.isEmpty() && !out.contains(m))
            out.append(m);
    }
    return out;
}

// "all" is the filter's value for no filtering. Tracks without a mood are listed only under it, as
// setFilter() gets non-empty moods from the chips.
QList<GrowthMusic> GvMusicPicker::listed() const
{
    if (m_filter == u"all")
        return m_tracks;
    QList<GrowthMusic> out;
    for (const GrowthMusic &t : m_tracks)
        if (t.mood.value_or(QString()) == m_filter)
            out.append(t);
    return out;
}

// Leaves the rows in place and only re-marks them, so that a pick does not replace the preview
// buttons.
void GvMusicPicker::pick(std::optional<qint64> id)
{
    m_picked = id;
    markRows();
}

// Choosing the chip that is already on must not rebuild the rows. The pick is left as it is: a
// track the new filter hides stays picked, and choose() still returns it.
void GvMusicPicker::setFilter(const QString &mood)
{
    if (mood == m_filter)
        return;
    m_filter = mood;
    rebuildList();
}

// Only reports the pick; closing the dialog is up to the callback.
void GvMusicPicker::choose()
{
    if (m_done)
        m_done(GvMusicChoice{m_picked});
}

void GvMusicPicker::rebuildList()
{
    // The old rows must leave this list first, or markRows() would go on marking rows that are
    // being replaced.
    m_rows.clear();
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    QPointer<GvMusicPicker> self(this);
    // With an empty library there are no chips and no tracks, only this notice and the no-music
    // row below it.
    if (m_tracks.isEmpty()) {
        auto *notice = new QLabel(box);
        notice->setObjectName(QStringLiteral("musicEmpty"));
        notice->setTextFormat(Qt::PlainText);
        notice->setWordWrap(true);
        notice->setText(QStringLiteral("曲库还在准备,这次先用原声;小猫叫的声音都会保留。"));
        notice->setContentsMargins(12, 10, 12, 10);
        notice->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:10px;color:%2;font-size:12px;}")
                                  .arg(AT::sunken.name(QColor::HexArgb), AT::textMut.name(QColor::HexArgb)));
        col->addWidget(notice);
    } else {
        const QStringList present = moods();
        // Chips appear only when there are at least two moods to choose between.
        if (present.size() >= 2) {
            auto *chips = new QWidget(box);
            chips->setObjectName(QStringLiteral("musicChips"));
            auto *flow = new FlowLayout(chips, 6, 6);
            // The flow layout wraps, so the chips' height depends on the width; without this flag
            // the column would not ask for it.
            QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            policy.setHeightForWidth(true);
            chips->setSizePolicy(policy);
            auto *all = new GvChip(QStringLiteral("全部"), m_filter == u"all", [self] {
                if (self)
                    self->setFilter(QStringLiteral("all"));
            }, chips);
            all->setObjectName(QStringLiteral("musicChip-all"));
            flow->addWidget(all);
            for (const QString &mood : present) {
                auto *chip = new GvChip(gvMoodLabel(mood), m_filter == mood, [self, mood] {
                    if (self)
                        self->setFilter(mood);
                }, chips);
                chip->setObjectName(QStringLiteral("musicChip-") + mood);
                flow->addWidget(chip);
            }
            col->addWidget(chips);
            col->addSpacing(6);
        }
        const QString suggested = gvTemplateMood(m_template);
        for (const GrowthMusic &t : listed()) {
            QStringList sub;
            const QString mood = t.mood.value_or(QString());
            if (!mood.isEmpty())
                sub << gvMoodLabel(mood);
            // For template "sale" the suggested mood is "light", so a light track reads "轻快 ·
            // 待售介绍默认". The suggestion is only a tag: it picks nothing.
            if (!mood.isEmpty() && mood == suggested)
                sub << templateLabel(m_template) + QStringLiteral("默认");
            if (t.aiGenerated)
                sub << QStringLiteral("AI 生成");
            if (t.hasBeats)
                sub << QStringLiteral("带节拍 · 能卡点");
            // Copied out because `t` refers into the temporary list of this loop, while the tap
            // callback runs long after it.
            const qint64 id = t.id;
            auto *row = new MusicRow(id, t.title, sub.join(QStringLiteral(" · ")), t.url, [self, id] {
                if (self)
                    self->pick(id);
            }, box);
            row->setObjectName(QStringLiteral("musicRow"));
            col->addWidget(row);
            m_rows.append(row);
        }
    }
    // Added outside the filter, so choosing no music stays possible under each chip.
    auto *none = new MusicRow(std::nullopt, QStringLiteral("不要音乐"), QStringLiteral("只留原声"), QString(), [self] {
        if (self)
            self->pick(std::nullopt);
    }, box);
    none->setObjectName(QStringLiteral("musicNone"));
    col->addWidget(none);
    m_rows.append(none);
    kit::setContent(m_list, box);
    // Last, because it needs the complete m_rows; new rows carry no radio before it.
    markRows();
}

// The no-music row is told apart by its object name, so that name must match the one given in
// rebuildList(). It is marked when nothing is picked; a track row is marked when its id equals the
// pick.
void GvMusicPicker::markRows()
{
    for (const QPointer<QWidget> &w : std::as_const(m_rows)) {
        // The plain cast holds because rebuildList() puts nothing but MusicRow into m_rows; a row
        // that was deleted reads as null and is passed over.
        if (auto *row = static_cast<MusicRow *>(w.data()))
            row->setPicked(row->objectName() == u"musicNone" ? !m_picked : (m_picked && row->id() == m_picked));
    }
    // Looked up in all tracks, not in the listed ones, so the AI note stays when the filter hides
    // the picked track.
    const GrowthMusic *track = nullptr;
    for (const GrowthMusic &t : m_tracks)
        if (m_picked && t.id == *m_picked) {
            track = &t;
            break;
        }
    QWidget *note = nullptr;
    if (track && track->aiGenerated) {
        note = gvText(QStringLiteral("AI 生成的曲子,成片开头会标「AI 生成」"), 11, 400, AT::textDim);
        note->setObjectName(QStringLiteral("musicAiNote"));
    }
    kit::setContent(m_note, note);
    // The primary button's label depends on the pick, so the foot is built again with each
    // marking.
    rebuildFoot();
}

void GvMusicPicker::rebuildFoot()
{
    auto *foot = new QWidget;
    auto *row = new QHBoxLayout(foot);
    row->setContentsMargins(16, 12, 16, 14);
    row->setSpacing(8);
    row->addStretch(1);
    QPointer<DialogRoute> r(m_route);
    auto *cancel = new GvButton(QStringLiteral("取消"), [r] {
        if (r)
            r->maybePop();
    }, {.height = 36}, foot);
    cancel->setObjectName(QStringLiteral("musicCancel"));
    row->addWidget(cancel);
    QPointer<GvMusicPicker> self(this);
    // Reads "用这首" with a track picked and "只用原声" without one; both go through choose(), as no
    // music is a choice too.
    auto *ok = new GvButton(m_picked ? QStringLiteral("用这首") : QStringLiteral("只用原声"), [self] {
        if (self)
            self->choose();
    }, {.height = 36, .primary = true}, foot);
    ok->setObjectName(QStringLiteral("musicChoose"));
    row->addWidget(ok);
    kit::setContent(m_foot, foot);
}
