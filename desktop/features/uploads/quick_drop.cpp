/*
 * Offers three drop cards over the window while files are dragged across it, and carries a drop
 * through to a new cat profile, a quick record or an upload for an existing cat. The layer filters
 * application events to follow the drag, shows or hides the panel, and reports the panel's resting
 * rectangle to QuickDropGuard. A card hands its path and name pairs to an action of the layer,
 * which filters or expands them, asks for a cat where needed, and opens a form, the record dialog
 * or the upload queue. The actions are coroutines, so they recheck their owner after waiting.
 * Dialog and layer reach the queue, cat picker and forms through the shared QuickDropServices.
 */
#include "desktop/features/uploads/quick_drop.h"

#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/features/uploads/image_upload_tiles.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/features/uploads/media_picker.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "shared/domain/care/record_visibility.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/base/tween.h"
#include "desktop/app/backend/backend.h"
#include "desktop/app/care/care_records.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/loose_json.h"
#include "desktop/theme/motion_curves.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QEasingCurve>
#include <QFileInfo>
#include <QScrollArea>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

#include <cmath>

namespace {


// Icon font code points that the kit's glyph table does not name.
const QChar kAddCatIcon(0xE7FE); // person_add
const QChar kRecordIcon(0xE89C); // note_add
const QChar kSendIcon(0xE2C3);   // cloud_upload
const QChar kPublicIcon(0xE80B); // public

QLabel *iconLabel(const QString &glyph, qreal px, const QColor &color)
{
    auto *l = new QLabel(glyph);
    l->setFont(Glyphs::font(px));
    kit::setColor(l, color);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The dialog's buttons: a rounded box around one label. The edge sits half a pixel in
// whether it is outlined or not, hence the clear outline of a plain box.
kit::Box *buttonBox(QWidget *content, QColor fill, QColor outline = QColor())
{
    return new kit::Box(content, {fill, outline.isValid() ? outline : QColor(Qt::transparent)},
                        QMargins(16, 8, 16, 8));
}

// A ring that shows a fraction.
class ProgressRing : public QWidget {
public:
    // The fraction is fixed for the life of the widget. Progress moves because rebuildThumbs()
    // replaces the whole ring when the percentage it shows changes.
    explicit ProgressRing(double fraction) : m_fraction(fraction) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 1 is half the 2-px pen, so the stroke stays inside the 16-px widget instead
        // of being cut at its edges.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor track = AT::accent;
        track.setAlphaF(0.2);
        p.setPen(QPen(track, 2));
        p.drawEllipse(r);
        p.setPen(QPen(AT::accent, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. 90 *
        // 16 starts at the top and the negative span runs clockwise: a fraction of 0.25 gives
        // -1440, a quarter turn to three o'clock.
        p.drawArc(r, 90 * 16, -int(std::lround(360 * 16 * m_fraction)));
    }

private:
    double m_fraction;
};

// The plain tile of a task without its picture.
class TileBox : public QWidget {
public:
    // The size of 54 must match the picture tiles and the row arithmetic in rebuildThumbs(), which
    // assumes tiles of this size with gaps of 8.
    explicit TileBox(bool failed) : m_failed(failed) { setFixedSize(54, 54); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor border = m_failed ? AT::amber : AT::hairline;
        if (m_failed)
            border.setAlphaF(0.6);
        p.setPen(QPen(border, 1));
        p.setBrush(AT::whiteA05);
        // Half a pixel in, the 1-px outline falls on whole pixels and is not cut by the widget's
        // edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    bool m_failed;
};

// Goes by the extension of the name alone; the file is not opened, so a wrongly named file is
// judged by its name.
bool isImageName(const QString &name)
{
    return mediaAllowedExts(MediaKind::image).contains(mediaExtOf(name));
}

// The question save() asks when no confirmWithoutPaused is installed in the services. The count
// goes into the title, and a false answer leaves the record dialog open with nothing sent.
QCoro::Task<bool> defaultConfirmWithoutPaused(QWidget *context, int paused)
{
    ConfirmOptions o;
    o.message = QStringLiteral("暂停的照片不随记录保存;它们会留在右下角传输坞,可以继续上传。");
    o.confirmLabel = QStringLiteral("仍然保存");
    o.danger = false;
    const QString title =
        QStringLiteral("还有 ") + QString::number(paused) + QStringLiteral(" 张照片暂停上传");
    QCoro::Task<bool> asking = confirmDialog(context, title, o);
    const bool ok = co_await std::move(asking);
    co_return ok;
}

} // namespace

// ---- services ----

namespace {
// A task that finishes at once with no cat, so a caller of chooseCat() can await it like a real
// picker and treat the result as a cancelled choice.
QCoro::Task<std::optional<QJsonObject>> noCat()
{
    co_return std::nullopt;
}
} // namespace

// One instance, built on first use and shared by the dialog and the layer. A service set on it
// applies to each later lookup, since the callers fetch it again instead of keeping a copy.
QuickDropServices &QuickDropServices::instance()
{
    static QuickDropServices s;
    return s;
}

// A queue set here takes the place of the global one. Both the record dialog and onSendToCat()
// must come through this method, or their uploads would land in different queues.
UploadCenter &QuickDropServices::uploads() const
{
    return queue ? *queue : UploadCenter::instance();
}

// With no picker installed the answer is "no cat", which ends the calling action quietly.
QCoro::Task<std::optional<QJsonObject>> QuickDropServices::chooseCat(QWidget *context, QString title) const
{
    if (!pickCat)
        return noCat();
    return pickCat(context, std::move(title));
}

// ---- quick record ----

QuickRecordDialog::QuickRecordDialog(QJsonObject cat, PathNamePairs files, DialogRoute *route,
                                     QWidget *parent)
    : QWidget(parent), m_cat(std::move(cat)), m_route(route)
{
    // The order in this constructor matters: refresh() writes to the labels, the event box and the
    // tile area without null checks, so all of them must exist before the queue is connected or
    // loadEvents() is started at the end.
    setObjectName(QStringLiteral("QuickRecordDialog"));
    setFixedWidth(480);
    setMaximumWidth(480);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(20, 16, 16, 18);
    col->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->addWidget(kit::text(QStringLiteral("随手记 · ") + catName(), 15, 600, AT::text), 1);
    auto *close = new Clickable(Glyphs::label(Glyph::close, 18, AT::zinc500), [this] {
        if (m_route)
            m_route->maybePop();
    });
    close->setObjectName(QStringLiteral("close"));
    header->addWidget(close);
    col->addLayout(header);

    col->addWidget(kit::text(QStringLiteral("事件类型"), 12, 500, AT::textMut));
    m_eventBox = new QComboBox;
    m_eventBox->setObjectName(QStringLiteral("eventBox"));
    m_eventBox->setFont(kit::uiFont(13));
    m_eventBox->setPlaceholderText(QStringLiteral("加载中…"));
    // `activated` is sent only for a choice made by the user. The setCurrentIndex() call in
    // rebuildEvents() therefore does not come back here as if the user had picked an event.
    connect(m_eventBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            chooseEvent(m_eventBox->itemData(index).toLongLong());
    });
    col->addWidget(m_eventBox);
    // This row shares its place with the event box: refresh() shows exactly one of the two,
    // depending on whether m_eventsError is empty.
    m_eventsFailure = new QWidget;
    m_eventsFailure->setObjectName(QStringLiteral("eventsFailure"));
    auto *fr = new QHBoxLayout(m_eventsFailure);
    fr->setContentsMargins(0, 0, 0, 0);
    fr->setSpacing(6);
    fr->addWidget(Glyphs::label(Glyph::warning, 14, AT::rose));
    m_eventsFailureText = kit::text(QString(), 12, 400, AT::rose);
    m_eventsFailureText->setWordWrap(true);
    fr->addWidget(m_eventsFailureText, 1);
    auto *reload = new Clickable(
        buttonBox(kit::text(QStringLiteral("重新加载"), 12, 500, AT::textBody), QColor(), AT::whiteA10),
        [this] { async::detach(loadEvents()); });
    reload->setObjectName(QStringLiteral("reloadEvents"));
    fr->addWidget(reload);
    m_eventsFailure->hide();
    col->addWidget(m_eventsFailure);

    col->addSpacing(4);
    col->addWidget(kit::text(QStringLiteral("内容"), 12, 500, AT::textMut));
    m_desc = new QPlainTextEdit;
    m_desc->setObjectName(QStringLiteral("desc"));
    kit::scrollLook(m_desc);
    m_desc->setFont(kit::uiFont(13));
    m_desc->setPlaceholderText(QStringLiteral("记录内容…"));
    // Room for three lines of text plus 16 px for the frame and margins; longer text scrolls
    // inside the field.
    m_desc->setFixedHeight(QFontMetrics(m_desc->font()).lineSpacing() * 3 + 16);
    col->addWidget(m_desc);

    col->addSpacing(4);
    m_photoLine = kit::text(QString(), 12, 500, AT::textMut);
    m_photoLine->setObjectName(QStringLiteral("photoLine"));
    col->addWidget(m_photoLine);
    // The tiles wrap onto further rows, so every photo of a large drop shows inside the dialog;
    // past three rows they scroll, so the dialog stays the height of a few.
    m_thumbs = new QWidget;
    auto *tl = new FlowLayout(m_thumbs, 8, 8);
    tl->setContentsMargins(0, 0, 0, 0);
    m_thumbsScroll = new QScrollArea;
    m_thumbsScroll->setObjectName(QStringLiteral("photoTiles"));
    kit::scrollLook(m_thumbsScroll);
    m_thumbsScroll->setFrameShape(QFrame::NoFrame);
    m_thumbsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_thumbsScroll->setWidgetResizable(true);
    m_thumbsScroll->setWidget(m_thumbs);
    m_thumbs->setAutoFillBackground(false); // after setWidget, which turns it on
    m_thumbsScroll->viewport()->setAutoFillBackground(false);
    col->addWidget(m_thumbsScroll);

    auto *pubRow = new QWidget;
    auto *pr = new QHBoxLayout(pubRow);
    pr->setContentsMargins(0, 6, 0, 6);
    pr->setSpacing(10);
    m_publicMark = iconLabel(QString(kPublicIcon), 18, AT::zinc500);
    pr->addWidget(m_publicMark);
    auto *pubText = new QVBoxLayout;
    pubText->setSpacing(2);
    pubText->addWidget(kit::text(QStringLiteral("公开"), 13, 500, AT::textBody));
    m_scopeLine = kit::text(QString(), 11, 400, AT::textDim);
    m_scopeLine->setObjectName(QStringLiteral("scopeLine"));
    pubText->addWidget(m_scopeLine);
    pr->addLayout(pubText, 1);
    // The whole row is the switch, so a tap on the icon or either line of text flips it. Its state
    // is shown by the icon's colour and the scope line, both set in refresh().
    auto *pubTap = new Clickable(pubRow, [this] { flipPublic(); });
    pubTap->setObjectName(QStringLiteral("publicSwitch"));
    col->addWidget(pubTap);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(8);
    footer->addStretch(1);
    auto *cancel =
        new Clickable(buttonBox(kit::text(QStringLiteral("取消"), 13, 400, AT::textMut), QColor()), [this] {
            if (m_route)
                m_route->maybePop();
        });
    cancel->setObjectName(QStringLiteral("cancel"));
    footer->addWidget(cancel);
    m_primaryLabel = kit::text(QString(), 13, 600, AT::onPrimary);
    m_primary = new Clickable(buttonBox(m_primaryLabel, AT::primary), [this] { async::detach(save()); });
    m_primary->setObjectName(QStringLiteral("save"));
    footer->addWidget(m_primary);
    col->addLayout(footer);

    // Opening: every photo goes to the queue at once, as a plain upload.
    UploadCenter &queue = QuickDropServices::instance().uploads();
    // A pair holds the path first and the shown name second, while the queue is handed the name
    // first. The tasks are kept in drop order, which later decides the order of the tiles and of
    // the photos in the record.
    for (const auto &file : files)
        m_tasks.append(queue.enqueue(file.second, file.first));
    // The dialog is the context object, so Qt drops the connection when the dialog is destroyed,
    // while the queue lives on. Each signal runs a full refresh(), which is why rebuildThumbs()
    // leaves unchanged tiles alone.
    connect(&queue, &UploadCenter::changed, this, [this] { refresh(); });
    // A QCoro task starts running at the call, so loadEvents() has already set its loading flag
    // and called refresh() once before this line returns.
    async::detach(loadEvents());
    refresh();
}

// The coroutine resumes once the dialog's task has finished and drops its result. The builder
// captures the cat and the files by value, so it does not depend on the caller's objects.
QCoro::Task<> QuickRecordDialog::open(QWidget *context, QJsonObject cat, PathNamePairs files)
{
    DialogBuilder build = [cat, files](DialogRoute *route) -> QWidget * {
        return escDismissible(new QuickRecordDialog(cat, files, route));
    };
    QCoro::Task<QVariant> showing = showDesktopDialog(context, build);
    co_await std::move(showing);
}

QString QuickRecordDialog::catName() const
{
    return mapStr(m_cat, QStringLiteral("name"), QStringLiteral("猫咪"));
}

QString QuickRecordDialog::eventName(const QJsonObject &event)
{
    const QString name = mapStr(event, QStringLiteral("name"));
    return name.isEmpty() ? QStringLiteral("事件") : name;
}

qint64 QuickRecordDialog::eventIdOf(const QJsonObject &event)
{
    return mapInt(event, QStringLiteral("id"), 0);
}

// Gives the raw name, unlike eventName(), which puts a placeholder in for an empty one.
// applyDefaultPublic() must not derive a scope from placeholder text. The result is empty when no
// event is chosen or the chosen id is not in the list.
QString QuickRecordDialog::typeName() const
{
    if (!m_eventId)
        return {};
    for (const QJsonObject &e : m_events)
        if (eventIdOf(e) == *m_eventId)
            return mapStr(e, QStringLiteral("name"));
    return {};
}

// Queued counts as uploading, paused does not: a paused photo may wait without end, so save() asks
// about it instead of telling the user to wait.
bool QuickRecordDialog::uploading() const
{
    for (const auto &t : m_tasks)
        if (t->state == UploadState::queued || t->state == UploadState::uploading)
            return true;
    return false;
}

int QuickRecordDialog::pausedCount() const
{
    int n = 0;
    for (const auto &t : m_tasks)
        n += t->state == UploadState::paused;
    return n;
}

int QuickRecordDialog::failedCount() const
{
    int n = 0;
    for (const auto &t : m_tasks)
        n += t->state == UploadState::failed;
    return n;
}

// The photos that go into the record. A task counts only when it is done and has a non-empty
// address, so failed and paused ones drop out here without further checks in post().
QStringList QuickRecordDialog::doneUrls() const
{
    QStringList urls;
    for (const auto &t : m_tasks)
        if (t->state == UploadState::done && t->cosUrl && !t->cosUrl->isEmpty())
            urls << *t->cosUrl;
    return urls;
}

// The total includes every task, and the bracketed parts are added only when their count is not
// zero. With five photos, one failed and two paused, the line says 5, then 1 failed, then 2
// paused.
QString QuickRecordDialog::photoLine() const
{
    QString line = QStringLiteral("照片 · ") + QString::number(m_tasks.size()) + QStringLiteral(" 张");
    if (const int failed = failedCount())
        line += QStringLiteral("(") + QString::number(failed) + QStringLiteral(" 张失败,不随记录保存)");
    if (const int paused = pausedCount())
        line += QStringLiteral("(") + QString::number(paused) + QStringLiteral(" 张已暂停,待续传)");
    return line;
}

// The cases are tested in the same order as in save(): a running save first, then uploads, then
// paused photos. With one photo uploading and two paused the label speaks of the upload, because
// that is what a click would be refused for.
QString QuickRecordDialog::primaryLabel() const
{
    if (m_saving)
        return QStringLiteral("保存中…");
    if (uploading())
        return QStringLiteral("保存记录(照片上传中…)");
    if (const int paused = pausedCount())
        return QStringLiteral("保存记录(") + QString::number(paused) + QStringLiteral(" 张照片暂停中)");
    return QStringLiteral("保存记录");
}

// The switch has two states, so only scopes 3 and 0 are ever described here, whatever non-zero
// scope an event type has as its default.
QString QuickRecordDialog::scopeLine() const
{
    const RecordScope &s = recordScope(m_public ? 3 : 0);
    return s.label + QStringLiteral(" · ") + s.description;
}

// Follows the event type only until the user flips the switch. After that m_publicTouched keeps
// the user's choice through later event changes and reloads. Any default scope other than 0 turns
// the switch on.
void QuickRecordDialog::applyDefaultPublic()
{
    if (m_publicTouched)
        return;
    m_public = defaultScopeForType(typeName()) != 0;
}

// The id must be stored first: applyDefaultPublic() looks up the type name through m_eventId, and
// refresh() then writes the resulting scope line.
void QuickRecordDialog::chooseEvent(qint64 id)
{
    m_eventId = id;
    applyDefaultPublic();
    refresh();
}

void QuickRecordDialog::flipPublic()
{
    m_public = !m_public;
    m_publicTouched = true;
    refresh();
}

void QuickRecordDialog::setDescription(const QString &text)
{
    m_desc->setPlainText(text);
}

// Loads the event types once at opening and again from the reload button. A call made while a load
// is running returns at once, so repeated clicks do not start a second request.
QCoro::Task<> QuickRecordDialog::loadEvents()
{
    if (m_eventsLoading)
        co_return;
    const int generation = ++m_eventsGeneration;
    m_eventsLoading = true;
    // Clearing the old error before refresh() swaps the failure row back to the event box, so a
    // reload is visible before the answer arrives.
    m_eventsError.clear();
    refresh();
    // The dialog can be closed while the request is running. After the wait no member may be
    // touched until this pointer has been tested; the results are kept in locals until then.
    QPointer<QuickRecordDialog> self(this);
    QList<QJsonObject> events;
    QString error;
    try {
        const QString path = QStringLiteral("/api/admin/common/events");
        auto fetching = Backend::list(path);
        events = co_await std::move(fetching);
    } catch (...) {
        error = plainFailureText(std::current_exception());
    }
    if (!self || generation != self->m_eventsGeneration)
        co_return;
    m_eventsLoading = false;
    if (!error.isEmpty()) {
        // Shown with a reload, rather than a drop-down that waits for ever.
        m_eventsError = error;
        refresh();
        co_return;
    }
    m_events = events;
    // An event chosen earlier survives a reload; only when there is none does the first of the
    // list become the choice. An empty list leaves m_eventId unset, and save() then refuses with a
    // message.
    if (!m_eventId && !m_events.isEmpty())
        m_eventId = eventIdOf(m_events.first());
    // Has to follow the choice of the event and come before refresh(), which shows the scope that
    // results from it.
    applyDefaultPublic();
    rebuildEvents();
    refresh();
}

void QuickRecordDialog::rebuildEvents()
{
    m_eventBox->clear();
    for (const QJsonObject &e : m_events)
        m_eventBox->addItem(eventName(e), QVariant::fromValue(eventIdOf(e)));
    int index = -1;
    for (int i = 0; m_eventId && i < m_events.size(); ++i)
        if (eventIdOf(m_events[i]) == *m_eventId) {
            index = i;
            break;
        }
    // The index stays -1 when nothing is chosen or the chosen id is missing from the new list, so
    // the box shows no selection rather than a wrong event.
    m_eventBox->setCurrentIndex(index);
}

// Brings the widgets in line with the current state and can be run any number of times. It is
// called after each change of state in the dialog and on each signal of the queue, so anything
// added here should stay cheap.
void QuickRecordDialog::refresh()
{
    const bool failedLoad = !m_eventsError.isEmpty();
    m_eventsFailure->setVisible(failedLoad);
    m_eventsFailureText->setText(QStringLiteral("事件类型加载失败:") + m_eventsError);
    m_eventBox->setVisible(!failedLoad);
    m_photoLine->setText(photoLine());
    kit::setColor(m_publicMark, m_public ? AT::accent : AT::zinc500);
    m_scopeLine->setText(scopeLine());
    m_primaryLabel->setText(primaryLabel());
    // Only a running save disables the button. During uploads it stays clickable, so that save()
    // can explain in a toast why it has to wait.
    m_primary->setEnabled(!m_saving);
    rebuildThumbs();
}

// Relies on item i of the layout standing for task i. The tasks are added in the constructor and
// their order is kept, so the position alone is enough to match them.
void QuickRecordDialog::rebuildThumbs()
{
    QLayout *row = m_thumbs->layout();
    // One tile per task; a tile is rebuilt only when what it shows changes.
    QList<QWidget *> now;
    for (int i = 0; i < row->count(); ++i)
        now << row->itemAt(i)->widget();
    bool moved = false;
    for (int i = 0; i < m_tasks.size(); ++i) {
        const UploadTaskPtr &t = m_tasks[i];
        const bool done = t->state == UploadState::done && t->cosUrl && !t->cosUrl->isEmpty();
        const bool failed = t->state == UploadState::failed;
        // The ring needs a fraction strictly between the ends. At 0 nothing has been sent, and at
        // 1 the task may still lack its address; both show the spinner unless the task is done or
        // failed.
        const bool ring = t->progress > 0 && t->progress < 1;
        // The key sums up what the tile shows. Progress is cut to whole percents, so 0.437 and
        // 0.439 both give "ring:43" and the second leaves the tile as it is.
        QString key = QStringLiteral("spin");
        if (done)
            key = QStringLiteral("done:") + *t->cosUrl;
        else if (failed)
            key = QStringLiteral("failed");
        else if (ring)
            key = QStringLiteral("ring:") + QString::number(int(t->progress * 100));
        // value() gives a null pointer past the end of the list, which covers the first run, when
        // there are no tiles yet.
        QWidget *old = now.value(i);
        if (old && old->property("tileKey").toString() == key)
            continue;
        QWidget *tile;
        if (done) {
            NetImg::Settings s;
            s.url = *t->cosUrl;
            s.width = 54;
            s.height = 54;
            s.radius = 9;
            s.fit = NetImg::Fit::Cover;
            tile = new NetImg(s);
            tile->setFixedSize(54, 54);
        } else {
            auto *box = new TileBox(failed);
            auto *l = new QVBoxLayout(box);
            l->setContentsMargins(0, 0, 0, 0);
            if (failed)
                l->addWidget(Glyphs::label(Glyph::warning, 18, AT::amber), 0, Qt::AlignCenter);
            else if (ring)
                l->addWidget(new ProgressRing(t->progress), 0, Qt::AlignCenter);
            else
                l->addWidget(new Spinner(16, 2, AT::accent), 0, Qt::AlignCenter);
            tile = box;
        }
        tile->setProperty("tileKey", key);
        if (old) {
            // Hidden at once because deleteLater() acts only when control is back in the event
            // loop; until then the old tile would still be a visible child next to its
            // replacement.
            old->hide();
            old->deleteLater();
        }
        if (i < now.size())
            now[i] = tile;
        else
            now << tile;
        moved = true;
    }
    if (!moved)
        return;
    // As high as its rows, at most three (54-px tiles 8 apart); the dialog's inner width before
    // it is laid out.
    const int width = m_thumbsScroll->viewport()->width() > 100 ? m_thumbsScroll->viewport()->width() : 444;
    // The last tile of a row needs no gap after it, hence the 8 added to the width. At 444 px,
    // which is 480 less the side margins of 20 and 16, this is 452 / 62, so 7 tiles fit.
    const int perRow = std::max(1, (width + 8) / (54 + 8));
    const int rows = int((now.size() + perRow - 1) / perRow);
    // Each row counts 62 px and the gap below the last one is taken off. Ten photos at 7 per row
    // make 2 rows and 116 px; thirty make 5 rows, held at 3 and 178 px, and the rest scroll.
    m_thumbsScroll->setFixedHeight(std::min(rows, 3) * (54 + 8) - (rows ? 8 : 0));
    // Laid out again in task order; the tiles that stay keep their widgets.
    while (QLayoutItem *item = row->takeAt(0))
        delete item;
    for (QWidget *tile : std::as_const(now)) {
        row->addWidget(tile);
        tile->show();
    }
}

// Decides whether the record may be sent, then leaves the sending to post(). m_saving covers the
// request and m_asking the question about paused photos; the button stays enabled during the
// question, so without m_asking a second click would open it twice.
QCoro::Task<> QuickRecordDialog::save()
{
    if (m_saving || m_asking)
        co_return;
    if (!m_eventId) {
        toast(this, QStringLiteral("请选择事件类型"), {.error = true});
        co_return;
    }
    if (uploading()) {
        toast(this, QStringLiteral("照片还在上传,稍等片刻…"), {.error = true});
        co_return;
    }
    if (const int paused = pausedCount()) {
        // Paused photos would silently drop out of the record: ask first.
        QPointer<QuickRecordDialog> self(this);
        // An installed question takes the place of the built-in one. It is held in a local for the
        // time of the wait.
        auto ask = QuickDropServices::instance().confirmWithoutPaused
                       ? QuickDropServices::instance().confirmWithoutPaused
                       : defaultConfirmWithoutPaused;
        m_asking = true;
        bool ok = false;
        try {
            QCoro::Task<bool> asking = ask(this, paused);
            ok = co_await std::move(asking);
        } catch (...) {
            // A question that fails counts as a no: nothing is sent without a clear answer.
            ok = false;
        }
        // Must come before m_asking is written, since the dialog may have been destroyed while the
        // question was open.
        if (!self)
            co_return;
        m_asking = false;
        if (!ok)
            co_return;
        // The queue moved on while the question was open.
        if (m_saving)
            co_return;
        // A paused photo can be resumed during the question, which makes it an upload in progress
        // again. Saving now would leave it out although the user expects it to arrive.
        if (uploading()) {
            toast(this, QStringLiteral("照片还在上传,稍等片刻…"), {.error = true});
            co_return;
        }
    }
    QCoro::Task<> posting = post();
    co_await std::move(posting);
}

// Needs a chosen event, as m_eventId is read without a test here; save() has checked it. Photos
// that are still paused or failed at this point are left out through doneUrls().
QCoro::Task<> QuickRecordDialog::post()
{
    // Set before the first wait, so a further click is turned away by save() while the request
    // runs.
    m_saving = true;
    refresh();
    QJsonArray photos;
    for (const QString &url : doneUrls())
        photos.append(QJsonObject{{"url", url}, {"file_url", url}});
    // The body is complete before the request starts, so later typing does not change what is
    // sent. The photos travel as compact JSON text inside a string field, not as a nested array;
    // with no finished photo that text is "[]".
    const QJsonObject body{
        {"cat_ids", QJsonArray{mapInt(m_cat, QStringLiteral("id"))}},
        {"event_id", *m_eventId},
        {"event_date", Clock::instance().now().toMSecsSinceEpoch()},
        {"event_desc", text::trim(m_desc->toPlainText())},
        {"is_public", m_public},
        {"is_detail_only", false},
        {"parent_visible", false},
        {"photos", QString::fromUtf8(QJsonDocument(photos).toJson(QJsonDocument::Compact))},
    };
    const QString name = catName();
    QPointer<QuickRecordDialog> self(this);
    // The success toast is shown on the window because the dialog is closed just before it. The
    // window is looked up now, while the dialog surely exists.
    QPointer<QWidget> context(window());
    QString error;
    try {
        // Through the care records' own road, so the journal, the care list and the
        // calendar that show this cat's records follow the new one.
        auto sending = care_api::saveRecord(std::nullopt, body);
        co_await std::move(sending);
    } catch (...) {
        error = plainFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    // After a failure the dialog stays open with the text, event and photos as they were, and the
    // button works again for another try. After a success m_saving stays set, so a click during
    // closing cannot send the record twice.
    if (!error.isEmpty()) {
        m_saving = false;
        refresh();
        toast(this, QStringLiteral("保存失败:") + error, {.error = true});
        co_return;
    }
    if (m_route)
        m_route->pop();
    if (context)
        toast(context, QStringLiteral("已记一笔给「") + name + QStringLiteral("」"));
}

void QuickRecordDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

// ---- cards ----

QuickDropCard::QuickDropCard(QString icon, QString title, QString subtitle,
                             std::function<void(PathNamePairs)> onDrop, QWidget *parent)
    : QWidget(parent), m_subtitle(std::move(subtitle)), m_onDrop(std::move(onDrop)),
      m_anim(new QVariantAnimation(this))
{
    setAcceptDrops(true);
    setFixedWidth(172);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(6);
    m_icon = iconLabel(icon, 22, AT::textMut);
    m_icon->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    col->addWidget(m_icon);
    col->addWidget(kit::text(title, 14, 600, AT::text));
    m_sub = kit::text(m_subtitle, 11, 400, AT::textDim);
    col->addWidget(m_sub);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setLevel(v.toDouble()); });
}

// One level from 0 (resting) to 1 (hovered) drives the icon colour here and the wash, border
// colour and border width in paintEvent(), so they change together.
void QuickDropCard::setLevel(qreal t)
{
    m_t = t;
    kit::setColor(m_icon, mix(AT::textMut, AT::accent, m_t));
    update();
}

QString QuickDropCard::subtitleText() const
{
    return m_sub->text();
}

// Calls that do not change the state do nothing, so repeated enters do not restart the animation.
// A reversal starts from the level reached: leaving at 0.4 fades from 0.4 to 0, not from full
// accent.
void QuickDropCard::setHover(bool on)
{
    if (m_hover == on)
        return;
    m_hover = on;
    m_sub->setText(on ? QStringLiteral("松手!") : m_subtitle);
    const qreal from = m_t;
    const qreal to = on ? 1.0 : 0.0;
    const int ms = AT::d(120);
    m_anim->stop();
    // A duration of zero means no animation, so the final look is set directly.
    if (ms == 0) {
        setLevel(to);
        return;
    }
    {
        // Setting the values re-reads the stopped animation: what it would give now is stale.
        const QSignalBlocker quiet(m_anim);
        m_anim->setDuration(ms);
        m_anim->setStartValue(from);
        m_anim->setEndValue(to);
    }
    m_anim->start();
}

void QuickDropCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // From the faint resting look to the accent one: a 14 % accent wash and a 1.4-px accent border.
    QColor wash = AT::accent;
    wash.setAlphaF(0.14);
    // The border grows from 1 to 1.4 px and the rectangle moves in by half of it. At level 0.5 the
    // width is 1.2 and the inset 0.6, so the outline stays inside the card throughout.
    const qreal w = 1 + 0.4 * m_t;
    p.setPen(QPen(mix(AT::hairline, AT::accent, m_t), w));
    p.setBrush(mix(AT::whiteA03, wash, m_t));
    p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 12, 12);
}

void QuickDropCard::dragEnterEvent(QDragEnterEvent *e)
{
    if (!e->mimeData()->hasUrls())
        return;
    e->acceptProposedAction();
    setHover(true);
}

// Files are not checked for again, because Qt sends moves only to a widget that accepted the
// enter.
void QuickDropCard::dragMoveEvent(QDragMoveEvent *e)
{
    e->acceptProposedAction();
}

void QuickDropCard::dragLeaveEvent(QDragLeaveEvent *)
{
    setHover(false);
}

void QuickDropCard::dropEvent(QDropEvent *e)
{
    e->acceptProposedAction();
    // The pairs are read out here, inside the handler, since the drag's data may not be used after
    // the event has been handled.
    dropPairs(droppedPairs(e->mimeData()));
}

void QuickDropCard::dropPairs(const PathNamePairs &pairs)
{
    setHover(false);
    if (m_onDrop)
        m_onDrop(pairs);
}

// ---- panel ----

QuickDropPanel::QuickDropPanel(QList<std::function<void(PathNamePairs)>> actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("quickDropPanel"));
    setAcceptDrops(true);
    auto *col = new QVBoxLayout(this);
    // The widget is larger than the visible panel by kShadow on each side, which leaves room to
    // paint the shadow. Layout, placing and measuring all have to allow for the same border.
    col->setContentsMargins(kShadow + 14, kShadow + 14, kShadow + 14, kShadow + 12);
    col->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    col->addLayout(row);
    auto *hint = kit::text(QStringLiteral("拖到卡片上松手 · 也可以直接投给页面里的猫 / 上传格子 / 镜位"), 11,
                           400, AT::textDim);
    hint->setAlignment(Qt::AlignCenter);
    col->addWidget(hint);
    const struct {
        QChar icon;
        const char *title;
        const char *subtitle;
    } cards[] = {
        {kAddCatIcon, "新增宠物档案", "照片直接进相册"},
        {kRecordIcon, "添加随手记", "选猫 · 照片随记录"},
        {kSendIcon, "传给已有宠物", "图进相册 · 视频进视频集"},
    };
    // Cards and actions are matched by position. A list with fewer than three actions leaves the
    // remaining cards visible, with nothing happening on a drop.
    for (int i = 0; i < 3; ++i) {
        const auto &c = cards[i];
        auto *card =
            new QuickDropCard(QString(c.icon), QString::fromUtf8(c.title), QString::fromUtf8(c.subtitle),
                              i < actions.size() ? actions[i] : std::function<void(PathNamePairs)>());
        card->setObjectName(QStringLiteral("card%1").arg(i));
        m_cards.append(card);
        row->addWidget(card);
    }
    adjustSize();
}

QRectF QuickDropPanel::box() const
{
    return QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
}

void QuickDropPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = box();
    // A soft shadow below the panel, drawn as widening translucent outlines.
    p.setPen(Qt::NoPen);
    // Goes from the widest shape inwards. The outermost has an alpha of 0 and the inner ones come
    // close to 0.05; as the filled shapes overlap, the shadow grows darker towards the panel. The
    // 4 px shift it downwards.
    for (int i = kShadow; i > 0; i -= 2) {
        const qreal a = 0.05 * (1.0 - qreal(i) / kShadow);
        p.setBrush(QColor(0, 0, 0, int(255 * a)));
        p.drawRoundedRect(b.adjusted(-i, -i + 4, i, i + 4), 16 + i, 16 + i);
    }
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    p.drawRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

void QuickDropPanel::dragEnterEvent(QDragEnterEvent *e)
{
    // The panel's own area takes the drop so that nothing below gets it; only cards act.
    e->acceptProposedAction();
}

void QuickDropPanel::dropEvent(QDropEvent *e)
{
    e->acceptProposedAction();
}

// ---- layer ----

QuickDropLayer::QuickDropLayer(QWidget *parent) : QWidget(parent), m_rise(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("quickDropLayer"));
    // The window sees drags only where some widget accepts drops: the page does, for the whole workbench.
    if (parent)
        parent->setAcceptDrops(true);
    QPointer<QuickDropLayer> self(this);
    const auto run = [self](QCoro::Task<> (QuickDropLayer::*action)(PathNamePairs)) {
        return [self, action](PathNamePairs pairs) {
            if (self)
                async::detach((self.data()->*action)(std::move(pairs)));
        };
    };
    // The order must match the cards in QuickDropPanel: new cat, record, existing cat. Each action
    // runs detached and is skipped if the layer is gone by then.
    m_panel = new QuickDropPanel({run(&QuickDropLayer::onAddCat), run(&QuickDropLayer::onAddRecord),
                                  run(&QuickDropLayer::onSendToCat)},
                                 this);
    auto *effect = new QGraphicsOpacityEffect(m_panel);
    m_panel->setGraphicsEffect(effect);
    connect(m_rise, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { placePanel(v.toDouble()); });
    hide();
    // The filter sits on the application, so it sees events of every object, not just of this
    // window. eventFilter() has to sort out the foreign ones early.
    qApp->installEventFilter(this);
}

QuickDropLayer::~QuickDropLayer()
{
    // The application object may already be gone when the layer is destroyed during shutdown.
    if (qApp)
        qApp->removeEventFilter(this);
}

// Asks for the hidden flags rather than isVisible(), so the answer depends on the layer's own show
// and hide calls and not on whether the window around it is on screen.
bool QuickDropLayer::panelShown() const
{
    return !isHidden() && !m_panel->isHidden();
}

// Only watches: it returns false in each case, so the drag events still reach the widgets they are
// meant for.
bool QuickDropLayer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave &&
        type != QEvent::Drop)
        return false;
    // The platform speaks to the window: its leave is the drag leaving the window (a leave
    // between two widgets inside is no leave of the window), its drop a drop anywhere in it.
    // Widgets in the window see the enters and moves as well.
    const bool ofWindow =
        window()->windowHandle() && watched == static_cast<QObject *>(window()->windowHandle());
    // The window handle is not a QWidget and gives null here, which is why it is let through by
    // ofWindow first. Widgets of other top-level windows are ignored.
    auto *w = qobject_cast<QWidget *>(watched);
    if (!ofWindow && (!w || w->window() != window()))
        return false;
    switch (type) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Enter and move events both derive from QDropEvent, so one cast serves both. Moves arrive
        // throughout the drag and lead to refreshPanel() each time, which is how a dialog opened
        // in the middle of a drag is noticed.
        if (static_cast<QDropEvent *>(event)->mimeData()->hasUrls())
            setActive(true);
        else
            refreshPanel();
        break;
    case QEvent::DragLeave:
        if (ofWindow)
            deferDeactivation();
        break;
    case QEvent::Drop:
        deferDeactivation();
        break;
    default:
        break;
    }
    return false;
}

void QuickDropLayer::deferDeactivation()
{
    // After the target that receives the same event has handled it.
    QPointer<QuickDropLayer> self(this);
    // The filter runs before the target gets the event. Hiding the panel right there would take
    // the card away before its dropEvent(), so the change waits for the next turn of the event
    // loop.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->setActive(false);
    });
}

void QuickDropLayer::setActive(bool on)
{
    if (on == m_active) {
        if (on)
            refreshPanel();
        return;
    }
    // Has to be set before refreshPanel(), which reads it to decide whether the panel is wanted.
    // On the way out the panel is hidden first and the guard released after it.
    m_active = on;
    if (on) {
        // Voids the clearing of an earlier deactivation: an active layer keeps its rectangle.
        QuickDropGuard::activate();
        m_measured = false;
        refreshPanel();
    } else {
        refreshPanel();
        QuickDropGuard::deactivate();
    }
}

// Compares what should be shown with what is shown and acts only on a difference, so it can be
// called on every move of the pointer without restarting the rise.
void QuickDropLayer::refreshPanel()
{
    const bool wanted = m_active && dropTargetOnTop(this);
    if (wanted == panelShown())
        return;
    if (!wanted) {
        m_rise->stop();
        m_panel->hide();
        hide();
        // At the end of a drag m_active is already false, so the rectangle is left alone here and
        // passed on to QuickDropGuard::deactivate().
        if (m_active && QuickDropGuard::panelRect()) {
            // A dialog came up over the workbench mid-drag: its own targets take drops now.
            QuickDropGuard::setPanelRect(std::nullopt);
        }
        m_measured = false;
        return;
    }
    setGeometry(parentWidget() ? parentWidget()->rect() : geometry());
    m_panel->adjustSize();
    // The page stacks the layer below the upload dock; showing it keeps that order.
    show();
    m_panel->show();
    const int ms = AT::d(180);
    m_rise->stop();
    if (ms == 0) {
        placePanel(1);
    } else {
        m_rise->setDuration(ms);
        // The animation itself runs evenly, because placePanel() applies its own easing to the
        // slide and uses the even value for the fade. A curve here would bend both a second time.
        m_rise->setEasingCurve(motion::curve(motion::Curve::linear));
        m_rise->setStartValue(0.0);
        m_rise->setEndValue(1.0);
        // Puts the panel at its starting place, fully transparent, before the first step of the
        // animation; otherwise it could flash at its previous position.
        placePanel(0);
        m_rise->start();
    }
    QPointer<QuickDropLayer> self(this);
    // The drag may be over by the time this runs, which is why measure() checks again that the
    // panel is shown and active.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->measure();
    });
}

// Places the panel for a progress t from 0 to 1. With a layer 800 px high and a visible box of
// 200, the box comes to rest from 574 to 774, 26 px above the lower edge, and starts 70 px lower,
// 0.35 of its height.
void QuickDropLayer::placePanel(qreal t)
{
    const QSize s = m_panel->sizeHint().expandedTo(m_panel->minimumSizeHint());
    const qreal boxH = s.height() - 2 * QuickDropPanel::kShadow;
    const int x = (width() - s.width()) / 2;
    const int restY = height() - 26 - int(boxH) - QuickDropPanel::kShadow;
    const qreal slide = motion::ease(motion::Curve::easeOutCubic, t);
    const int y = restY + int(std::lround((1 - slide) * 0.35 * boxH));
    m_panel->setGeometry(QRect(QPoint(x, y), s));
    // Fades in over 150 ms of the 180 ms rise.
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_panel->graphicsEffect()))
        effect->setOpacity(std::clamp(t * 180.0 / 150.0, 0.0, 1.0));
    // The layer takes the pointer only where the panel may be.
    const QRect rest(QPoint(x, restY), s);
    // A mask limits painting as well as the pointer, so it has to cover the moving panel and its
    // resting place. Outside it, drags and clicks reach the page below.
    setMask(QRegion(rest.united(m_panel->geometry())));
}

// Computes the place from the size and not from the panel's geometry, which is still on its way
// during the rise. The formula must stay the same as the one for restY in placePanel(). The shadow
// border is left out of the rectangle.
void QuickDropLayer::measure()
{
    if (!panelShown() || !m_active)
        return;
    const QSize s = m_panel->sizeHint().expandedTo(m_panel->minimumSizeHint());
    const int x = (width() - s.width()) / 2;
    const qreal boxH = s.height() - 2 * QuickDropPanel::kShadow;
    const int restY = height() - 26 - int(boxH) - QuickDropPanel::kShadow;
    // The panel's resting box, in window coordinates.
    QRectF box = QRectF(QPointF(x, restY), QSizeF(s))
                     .adjusted(QuickDropPanel::kShadow, QuickDropPanel::kShadow, -QuickDropPanel::kShadow,
                               -QuickDropPanel::kShadow);
    box.moveTopLeft(QPointF(mapTo(window(), box.topLeft().toPoint())));
    QuickDropGuard::setPanelRect(box);
    m_measured = true;
}

void QuickDropLayer::resizeEvent(QResizeEvent *)
{
    if (panelShown()) {
        // A resize during the rise keeps the progress reached; otherwise the panel goes straight
        // to its resting place. The guard's rectangle is then measured anew, since it depends on
        // the layer's size.
        placePanel(m_rise->state() == QAbstractAnimation::Running ? m_rise->currentValue().toDouble() : 1.0);
        measure();
    }
}

// ---- actions ----

QCoro::Task<QuickDropLayer::Collected> QuickDropLayer::collectImages(PathNamePairs pairs)
{
    auto expanding = UploadCenter::expandDroppedPaths(pairs);
    const PathNamePairs expanded = co_await std::move(expanding);
    Collected out;
    for (const auto &pair : expanded) {
        const QFileInfo info(pair.first);
        const qint64 size = info.exists() ? info.size() : 0;
        // The type is judged by the shown name and the size by the file on disk. A file of exactly
        // kImageUploadLimit still passes. Whatever fails either test is only counted, for the
        // message of the calling action.
        if (isImageName(pair.second) && size <= kImageUploadLimit)
            out.images.append(pair);
        else
            ++out.skipped;
    }
    co_return out;
}

QCoro::Task<> QuickDropLayer::onAddCat(PathNamePairs pairs)
{
    QPointer<QuickDropLayer> self(this);
    auto collecting = collectImages(pairs);
    const Collected c = co_await std::move(collecting);
    if (!self)
        co_return;
    // With no usable image the action ends with this one message; the count of skipped files is
    // told only when something is left to work with.
    if (c.images.isEmpty()) {
        toast(this, QStringLiteral("新建档案需要图片(≤30MB);视频可以拖到「传给已有宠物」"), {.error = true});
        co_return;
    }
    if (c.skipped > 0)
        toast(this, QString::number(c.skipped) + QStringLiteral(" 个非图片/超限文件已跳过"));
    const auto &form = QuickDropServices::instance().newCatForm;
    if (!form)
        co_return;
    QCoro::Task<bool> opening = form(this, c.images);
    const bool created = co_await std::move(opening);
    // A cat that was created is announced even if the layer has gone in the meantime, as other
    // views depend on it. Only the toast needs the layer.
    if (!created)
        co_return;
    // The register and the views that count cats read the new one.
    RecordChanges::instance().tell(RecordChanges::cat, QString());
    if (self)
        toast(this, QStringLiteral("已建档 · 去「种群」查看"));
}

// Nothing is uploaded until a cat has been chosen: the photos enter the queue when the record
// dialog is built, so cancelling the picker leaves the queue untouched.
QCoro::Task<> QuickDropLayer::onAddRecord(PathNamePairs pairs)
{
    QPointer<QuickDropLayer> self(this);
    auto collecting = collectImages(pairs);
    const Collected c = co_await std::move(collecting);
    if (!self)
        co_return;
    if (c.images.isEmpty()) {
        toast(this, QStringLiteral("随手记附图需要图片文件(≤30MB)"), {.error = true});
        co_return;
    }
    if (c.skipped > 0)
        toast(this, QString::number(c.skipped) + QStringLiteral(" 个非图片/超限文件已跳过"));
    QCoro::Task<std::optional<QJsonObject>> picking =
        QuickDropServices::instance().chooseCat(this, QStringLiteral("这笔记录写给哪只猫?"));
    const std::optional<QJsonObject> cat = co_await std::move(picking);
    if (!self || !cat)
        co_return;
    QCoro::Task<> dialog = QuickRecordDialog::open(this, *cat, c.images);
    co_await std::move(dialog);
}

// Passes the pairs on as dropped, without collectImages(), because videos are welcome here too;
// the queue does the sorting and returns how many files it started and how many it skipped.
QCoro::Task<> QuickDropLayer::onSendToCat(PathNamePairs pairs)
{
    QPointer<QuickDropLayer> self(this);
    QCoro::Task<std::optional<QJsonObject>> picking =
        QuickDropServices::instance().chooseCat(this, QStringLiteral("传给哪只猫?"));
    const std::optional<QJsonObject> cat = co_await std::move(picking);
    if (!self || !cat)
        co_return;
    const qint64 id = mapInt(*cat, QStringLiteral("id"));
    const QString name = mapStr(*cat, QStringLiteral("name"), QStringLiteral("这只猫"));
    QCoro::Task<QPair<int, int>> queueing =
        QuickDropServices::instance().uploads().enqueueForCat(id, name, pairs);
    const QPair<int, int> counts = co_await std::move(queueing);
    if (!self)
        co_return;
    // The skipped count matters only when nothing started: it tells files that were all refused
    // from a drop that held nothing to upload.
    if (counts.first > 0)
        toast(this, QString::number(counts.first) + QStringLiteral(" 个文件开始上传 → ") + name +
                        QStringLiteral("(右下角可见进度)"));
    else
        toast(this,
              counts.second > 0 ? QStringLiteral("类型不支持或图片超 30MB,已全部跳过")
                                : QStringLiteral("没有可上传的文件"),
              {.error = true});
}
