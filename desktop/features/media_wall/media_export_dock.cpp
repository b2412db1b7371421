/*
 * Draws a floating card in the bottom-right corner of its parent that follows the export queue
 * held by MediaExportCenter, either as a small chip or as a full panel. The dock keeps no copy of
 * the tasks: rebuild() asks current() which one to show, throws away the old widgets and builds
 * new ones, so changes in the queue, selection and folding all end there. Clicks go back to the
 * center by task id, mostly as detached coroutines that may outlive the dock, which is why
 * callbacks hold a QPointer to it. At start-up the constructor restores the saved queue and then
 * offers once to resume unfinished tasks.
 */
#include "desktop/features/media_wall/media_export_dock.h"

#include "desktop/app/media/media_export_center.h"
#include "desktop/app/media/media_export_location.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/features/media_wall/media_export_dialog.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/domain/media_wall/media_ticket.h"
#include "desktop/theme/motion_curves.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainterPath>
#include <QTimer>
#include <QEvent>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Sort key for the panel's file list: files being worked on come first, then failures, then the
// waiting ones, with settled files that need no attention at the bottom.
int stateRank(ExportItemState s)
{
    switch (s) {
    case ExportItemState::running: return 0;
    case ExportItemState::failed: return 1;
    case ExportItemState::pending: return 2;
    case ExportItemState::done: return 3;
    case ExportItemState::skipped: return 4;
    case ExportItemState::cancelled: return 5;
    }
    return 6;
}

// Paused counts as live. That makes current() prefer such a task when nothing is selected, and
// makes panel() leave out the dismiss button.
bool live(const ExportTask &t)
{
    return t.state == ExportTaskState::running || t.state == ExportTaskState::paused;
}

// A painted bar at `value` (0..1) in `color`.
class Bar : public QWidget {
public:
    Bar(double value, QColor color, int height) : m_value(value), m_color(std::move(color))
    {
        setFixedHeight(height);
        setMinimumWidth(40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kit::withAlpha(AT::zinc600, 0.4));
        const qreal r = height() / 2.0;
        p.drawRoundedRect(rect(), r, r);
        p.setBrush(m_color);
        // The filled part is a share of the current width, so it follows a resize: 0.25 on a
        // 200-px bar fills 50 px. Clamping keeps a value outside 0..1 from painting past the
        // track.
        p.drawRoundedRect(QRectF(0, 0, width() * std::clamp(m_value, 0.0, 1.0), height()), r, r);
    }

private:
    double m_value;
    QColor m_color;
};

// The chip's 16-px ring at `value` (strictly between 0 and 1).
class Ring : public QWidget {
public:
    explicit Ring(double value) : m_value(value) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 2-px pen is centred on the outline, so the 1.5-px inset puts the stroke's outer edge
        // at 0.5 and 15.5, inside the 16-px widget.
        const QRectF box(1.5, 1.5, 13, 13);
        p.setPen(QPen(kit::withAlpha(AT::zinc600, 0.4), 2));
        p.drawEllipse(box);
        p.setPen(QPen(AT::primary, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 90 * 16 puts the start at the top and the negative span runs clockwise: 0.25
        // gives -1440, a quarter turn.
        p.drawArc(box, 90 * 16, -int(std::lround(360 * 16 * std::clamp(m_value, 0.0, 1.0))));
    }

private:
    double m_value;
};

const char32_t kExportMark = 0xE2C4; // file_download
const char32_t kFolderMark = 0xE2C7; // folder
const char32_t kPauseMark = 0xE034;  // pause
const char32_t kVideoMark = 0xE04B;  // videocam
const char32_t kPhotoMark = 0xE3F4;  // image

// The task's files, 44-px rows painted only where they are in view.
class DockFileList : public QAbstractScrollArea {
public:
    explicit DockFileList(QList<ExportItem> items)
        : m_items(std::move(items)), m_thumbs(new NetThumbs(this, [this](const QString &) { viewport()->update(); }))
    {
        // About 30 repaints a second, and only while paintEvent() finds a running bar with no
        // progress to show.
        m_tick.setInterval(33);
        connect(&m_tick, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
        m_tipTimer.setSingleShot(true);
        m_tipTimer.setInterval(600);
        connect(&m_tipTimer, &QTimer::timeout, this, [this] { showTip(); });
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Up to five rows are shown before scrolling starts: three files give 132 px, while five
        // or more stay at 220.
        setFixedHeight(int(std::min<qsizetype>(220, m_items.size() * 44)));
        verticalScrollBar()->setSingleStep(44);
        // Without tracking, Qt sends mouse moves only while a button is held, and the hover tip in
        // viewportEvent() would never start.
        viewport()->setMouseTracking(true);
    }
    int rows() const { return int(m_items.size()); }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        verticalScrollBar()->setPageStep(viewport()->height());
        // The range is the part of the content that doesn't fit: 8 rows are 352 px, so a 220-px
        // viewport can scroll by 132. It is 0 when everything fits.
        verticalScrollBar()->setRange(0, std::max(0, int(m_items.size()) * 44 - viewport()->height()));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), AT::surface);
        p.setRenderHint(QPainter::Antialiasing);
        const int offset = verticalScrollBar()->value();
        // Integer division finds the row cut by the top edge. At offset 100 that is row 2, painted
        // from y = -12, and the loop ends with the first row starting below the viewport.
        const int first = offset / 44;
        const int w = viewport()->width();
        bool moving = false;
        for (int i = first; i < m_items.size() && i * 44 - offset < viewport()->height(); ++i) {
            const ExportItem &item = m_items.at(i);
            const QRectF row(0, i * 44 - offset, w, 44);
            const QRectF thumb(0, row.top() + 6, 32, 32);
            QPainterPath clip;
            clip.addRoundedRect(thumb, 6, 6);
            p.save();
            p.setClipPath(clip);
            p.fillRect(thumb, AT::card());
            // Asked for inside the paint loop, so thumbnails are requested just for rows that come
            // into view. While the image is null a glyph stands in, and the callback given in the
            // constructor repaints the viewport.
            const QImage image = m_thumbs->image(item.thumbUrl, thumb.size());
            if (!image.isNull()) {
                // Fills the square and centres the overflow: a 200x100 image becomes 64x32, and
                // the clip cuts 16 px from each side.
                const QSizeF s = QSizeF(image.size()).scaled(thumb.size(), Qt::KeepAspectRatioByExpanding);
                p.drawImage(QRectF(thumb.center().x() - s.width() / 2, thumb.center().y() - s.height() / 2, s.width(),
                                   s.height()),
                            image);
            } else {
                p.setFont(Glyphs::font(16));
                p.setPen(AT::textFaint);
                p.drawText(thumb, Qt::AlignCenter, Glyphs::text(item.isVideo ? kVideoMark : kPhotoMark));
            }
            // The clip must be dropped here, or the text and bar that follow would be cut to the
            // thumbnail's square.
            p.restore();
            QString right;
            std::optional<Glyph> mark; // drawn before the words, in their colour
            QColor color = AT::textMut;
            qreal barW = 0;
            switch (item.state) {
            case ExportItemState::pending: right = QStringLiteral("等待"); break;
            case ExportItemState::running:
                right = QString::number(std::llround(item.progress * 100)) + u'%';
                barW = 40;
                break;
            case ExportItemState::done:
                right = QStringLiteral("已导出");
                mark = Glyph::check;
                color = AT::accent;
                break;
            case ExportItemState::failed:
                // The failure's own text wins; the generic wording is used only when the item
                // carries none.
                right = item.error.value_or(QStringLiteral("没导出"));
                mark = Glyph::warning;
                color = AT::rose;
                break;
            case ExportItemState::skipped: right = QStringLiteral("已有,跳过"); break;
            case ExportItemState::cancelled: right = QStringLiteral("已取消"); break;
            }
            const QFont small = kit::uiFont(12);
            // The row is laid out from the right: state text, mark, bar, and then the name gets
            // what is left. rightW and barW therefore grow as parts are added, and the name has to
            // be measured last.
            qreal rightW = QFontMetricsF(small).horizontalAdvance(right) + 2;
            p.setFont(small);
            p.setPen(color);
            p.drawText(QRectF(w - rightW, row.top(), rightW, 44), Qt::AlignVCenter | Qt::AlignRight, right);
            if (mark) {
                p.setFont(Glyphs::font(13));
                p.drawText(QRectF(w - rightW - 17, row.top(), 13, 44), Qt::AlignCenter, Glyphs::text(*mark));
                // 13 px for the glyph plus a 4-px gap to the text.
                rightW += 17;
            }
            // Only the running state sets barW, so other rows have no bar and leave its room to
            // the name.
            if (barW > 0) {
                const QRectF bar(w - rightW - 8 - barW, row.center().y() - 2, barW, 4);
                p.setPen(Qt::NoPen);
                p.setBrush(kit::withAlpha(AT::zinc600, 0.4));
                p.drawRoundedRect(bar, 2, 2);
                p.setBrush(AT::primary);
                if (item.progress > 0) {
                    p.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(barW * std::clamp(item.progress, 0.0, 1.0), 4)), 2, 2);
                } else {
                    // Nothing received yet: a short stretch runs along the bar.
                    const qreal phase = double(QDateTime::currentMSecsSinceEpoch() % 1200) / 1200.0;
                    // The 14-px stretch covers the remaining 26 px in 1.2 seconds, so 600 ms into
                    // a cycle it starts at 13 px. The phase comes from the wall clock and not from
                    // a counter, so a newly built list carries on where the previous one was.
                    const qreal seg = 14;
                    p.drawRoundedRect(QRectF(bar.left() + (barW - seg) * phase, bar.top(), seg, 4), 2, 2);
                    moving = true;
                }
                // Adds the gap between bar and text to the space taken from the name.
                barW += 8;
            }
            QFont mono = kit::uiFont(12);
            // File names are often Chinese. Worked out once, not on every row of every paint.
            static const QStringList faces =
                AT::withSansFallback({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
            mono.setFamilies(faces);
            p.setFont(mono);
            p.setPen(AT::text);
            const qreal nameLeft = thumb.right() + 10;
            // In a 360-px viewport the name starts at 42. With 30 px of state text and a bar
            // counted as 48, it gets 360 - 42 - 30 - 48 - 12 = 228 px. The lower bound of 0 keeps
            // the width from going negative when a long error text takes the row.
            const QRectF nameBox(nameLeft, row.top(), std::max<qreal>(0, w - nameLeft - rightW - barW - 12), 44);
            p.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetricsF(mono).elidedText(item.fileName, Qt::ElideRight, nameBox.width()));
        }
        // Decided anew on each paint from the visible rows: scrolling the animated row out of view
        // stops the timer, and the paint that brings it back starts it again.
        if (moving && !m_tick.isActive())
            m_tick.start();
        else if (!moving)
            m_tick.stop();
    }
    bool viewportEvent(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ToolTip:
            return true; // the row's path shows after the pointer has rested 600 ms
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent *>(e)->position().toPoint();
            const int row = rowAt(at);
            // Entering another row hides the old tip and restarts the 600 ms. Moves within the
            // same row leave a running timer alone, and start it again only when it has fired and
            // no tip is showing.
            if (row != m_tipRow) {
                QToolTip::hideText();
                m_tipRow = row;
                m_tipTimer.start();
            } else if (!m_tipTimer.isActive() && !QToolTip::isVisible()) {
                m_tipTimer.start();
            }
            // Kept up to date on every move, so the tip opens at the pointer's latest place and
            // not where the timer was started.
            m_tipAt = at;
            break;
        }
        case QEvent::Leave:
            m_tipTimer.stop();
            // Forgetting the row makes a return to the same one count as a change, which starts
            // the wait afresh.
            m_tipRow = -1;
            QToolTip::hideText();
            break;
        default:
            break;
        }
        return QAbstractScrollArea::viewportEvent(e);
    }

private:
    // Turns a viewport position into an index in m_items, or -1 below the last row. With the list
    // scrolled by 100, y = 40 gives 140 / 44 = row 3.
    int rowAt(QPoint at) const
    {
        const int i = (at.y() + verticalScrollBar()->value()) / 44;
        return i >= 0 && i < m_items.size() ? i : -1;
    }
    void showTip()
    {
        // The row is looked up again when the timer fires, because the list may have been scrolled
        // since the last move. The underMouse() check keeps a tip from opening after the pointer
        // has gone.
        const int i = rowAt(m_tipAt);
        if (i >= 0 && viewport()->underMouse())
            QToolTip::showText(viewport()->mapToGlobal(m_tipAt), kit::plainToolTip(m_items.at(i).relPath), viewport());
    }

    // Already in display order; fileList() sorts before handing the items over.
    QList<ExportItem> m_items;
    NetThumbs *m_thumbs;
    QTimer m_tick;
    QTimer m_tipTimer;
    int m_tipRow = -1;
    QPoint m_tipAt;
};

// The default picker: passes the request to MediaExportFlow's picker with an empty third argument.
QCoro::Task<QString> pickFolder(QWidget *parent, QString title)
{
    auto picking = MediaExportFlow::folderPicker()(parent, title, QString());
    co_return co_await std::move(picking);
}

} // namespace

// Returns a reference to one process-wide function, so assigning to it replaces the picker for
// every dock. relocate() fetches it at each call and so sees the replacement.
MediaExportDock::FolderPicker &MediaExportDock::folderPicker()
{
    static FolderPicker picker = pickFolder;
    return picker;
}

MediaExportDock::MediaExportDock(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mediaExportDock"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    MediaExportCenter &center = MediaExportCenter::instance();
    QPointer<MediaExportDock> self(this);
    // The center is reached through a global instance and keeps this function, so it has to check
    // that the dock still exists.
    center.onFinished = [self](const std::shared_ptr<ExportTask> &task) {
        if (self)
            self->onFinished(task);
    };
    // Marks whose callback is installed. A dock built later overwrites both fields, and the
    // destructor compares this one before clearing anything.
    center.onFinishedOwner = this;
    connect(&center, &MediaExportCenter::changed, this, &MediaExportDock::onCenter);
    // The dock is positioned by hand and not by a layout of the parent, so it has to watch the
    // parent's resizes to stay in the corner.
    if (parent)
        parent->installEventFilter(this);
    rebuild();
    // The dock is passed as a parameter and not captured: parameters are copied into the coroutine
    // frame, while captures live in the temporary lambda, which is gone by the time the coroutine
    // continues. restore() may finish after the dock has been destroyed, hence the check after it.
    async::detach([](QPointer<MediaExportDock> dock) -> QCoro::Task<> {
        auto restoring = MediaExportCenter::instance().restore();
        co_await std::move(restoring);
        if (!dock)
            co_return;
        // Asked once the dock sits in its window: one built with the workbench of a new login is
        // not in it yet, and the queue, read already, answers at once.
        QTimer::singleShot(0, dock, [dock] {
            if (dock)
                async::detach(dock->maybeAskResume());
        });
    }(self));
}

MediaExportDock::~MediaExportDock()
{
    MediaExportCenter &center = MediaExportCenter::instance();
    // If a newer dock has registered itself in the meantime, its callback must stay in place.
    if (center.onFinishedOwner == this) {
        center.onFinished = nullptr;
        center.onFinishedOwner = nullptr;
    }
}

// Only reacts to the parent's resize and never swallows it; the event goes on to the base class.
bool MediaExportDock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void MediaExportDock::place()
{
    auto *p = parentWidget();
    if (!p)
        return;
    // Has to come first, because the position is worked out from the dock's own size. In a
    // 1200x800 parent a 392x400 dock lands at (784, 376), 24 px from both edges.
    adjustSize();
    // Where it stands among the stage's overlays is the stage's to say (above the views and the
    // update nudge, below the peek drawer): raising itself on every rebuild put the card over an
    // open drawer.
    move(p->width() - width() - 24, p->height() - height() - 24);
}

// Keeps the center's order, which the panel's previous and next arrows and its position label rely
// on.
QList<std::shared_ptr<ExportTask>> MediaExportDock::visibleTasks() const
{
    QList<std::shared_ptr<ExportTask>> out;
    for (const auto &t : MediaExportCenter::instance().tasks) {
        if (!t->hidden)
            out.append(t);
    }
    return out;
}

// Picks the task to show: the selected one if it is still visible, otherwise the last live one,
// otherwise the last in the list. With A paused, B running, C done and no selection, the answer is
// B. Null means that no task is visible, and rebuild() then hides the dock.
std::shared_ptr<ExportTask> MediaExportDock::current() const
{
    const auto tasks = visibleTasks();
    if (tasks.isEmpty())
        return nullptr;
    if (m_selected) {
        for (const auto &t : tasks)
            if (t->id == *m_selected)
                return t;
    }
    for (auto it = tasks.crbegin(); it != tasks.crend(); ++it)
        if (live(**it))
            return *it;
    return tasks.last();
}

void MediaExportDock::setCollapsed(bool on)
{
    // Animates only a real switch of something on screen. When the state stays the same, as when a
    // new task starts with the panel already open, the call is just a rebuild.
    const bool change = on != m_collapsed && m_content && parentWidget() && isVisible();
    // Picture and geometry have to be taken before rebuild(), which retires the old content. The
    // rectangle is in the parent's coordinates because the fading picture is a child of the
    // parent, outside the dock.
    const QPixmap before = change ? m_content->grab() : QPixmap();
    const QRect was = change ? QRect(m_content->mapTo(parentWidget(), QPoint()), m_content->size()) : QRect();
    m_collapsed = on;
    rebuild();
    const int ms = AT::d(200);
    if (!change || ms <= 0 || !m_content || before.isNull())
        return;
    // Chip and panel cross-fade: the new form fades in, a picture of the old one fades out above the stage.
    const auto fade = [ms](QWidget *w, qreal from, qreal to, QEasingCurve curve) {
        // The widget takes ownership of the effect and is the parent of the animation, so
        // replacing the content in the middle of a fade takes both along.
        auto *effect = new QGraphicsOpacityEffect(w);
        effect->setOpacity(from);
        w->setGraphicsEffect(effect);
        auto *anim = new QPropertyAnimation(effect, "opacity", w);
        anim->setDuration(ms);
        anim->setStartValue(from);
        anim->setEndValue(to);
        anim->setEasingCurve(curve);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
        return anim;
    };
    QPointer<QWidget> shown(m_content);
    QPropertyAnimation *in = fade(m_content, 0.0, 1.0, motion::curve(motion::Curve::easeOutCubic));
    // Takes the effect off once the new form is fully opaque, so later repaints don't go through
    // it. Another rebuild may have removed the widget by then, hence the guarded pointer.
    connect(in, &QPropertyAnimation::finished, this, [shown] {
        if (shown)
            shown->setGraphicsEffect(nullptr);
    });
    auto *ghost = new QLabel(parentWidget());
    ghost->setObjectName(QStringLiteral("dockFadingOut"));
    // The picture lies above the new form while it fades, so clicks have to pass through it.
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setPixmap(before);
    ghost->setGeometry(was);
    ghost->show();
    ghost->raise();
    QPropertyAnimation *out = fade(ghost, 1.0, 0.0, motion::curve(motion::Curve::easeInCubic));
    connect(out, &QPropertyAnimation::finished, ghost, &QObject::deleteLater);
}

// The choice holds until another task is selected, a new one starts running or a panel is
// dismissed. An id that is no longer visible does no harm, since current() then falls through to
// its other choices.
void MediaExportDock::select(const QString &id)
{
    m_selected = id;
    rebuild();
}

void MediaExportDock::onCenter()
{
    const auto &tasks = MediaExportCenter::instance().tasks;
    const int n = int(tasks.size());
    const bool grew = n > m_lastCount;
    // Stored on a shrinking list too, so that the next added task counts as growth again.
    m_lastCount = n;
    // A dock hidden for want of tasks is still there: the first task after them opens the panel too.
    if (grew && !tasks.isEmpty()) {
        const auto &last = tasks.last();
        // Only a task that is already running takes the selection and opens the panel. One added
        // in another state, such as paused, leads to a plain rebuild and leaves a folded dock
        // folded.
        if (!last->hidden && last->state == ExportTaskState::running) {
            m_selected = last->id;
            // The chip on screen gives way to the panel as it does on a click: cross-faded.
            setCollapsed(false);
            return;
        }
    }
    rebuild();
}

// Returns a suffix with its own separator, or nothing when there is no estimate. Minutes are
// rounded up: 90 seconds gives (90 + 59) / 60 = 2, and anything from 0 to 59 seconds reads as less
// than a minute.
QString MediaExportDock::etaText(std::optional<qint64> etaMs)
{
    if (!etaMs)
        return {};
    const qint64 s = *etaMs / 1000;
    if (s >= 60)
        return QStringLiteral(" · 还剩约 ") + QString::number((s + 59) / 60) + QStringLiteral(" 分钟");
    return QStringLiteral(" · 还剩不到 1 分钟");
}

// The panel's status line. Running and paused tasks show settled files out of the total, with the
// estimate only while running. A finished one counts by outcome and leaves out skipped and failed
// counts that are zero.
QString MediaExportDock::progressText(const ExportTask &t) const
{
    const QString of = QString::number(t.settledCount()) + QStringLiteral(" / ") + QString::number(t.items.size());
    switch (t.state) {
    case ExportTaskState::running:
        return of + etaText(t.eta());
    case ExportTaskState::paused:
        return QStringLiteral("已暂停 · ") + of;
    case ExportTaskState::done: {
        QString s = QStringLiteral("已导出 ") + QString::number(t.doneCount()) + QStringLiteral(" 项");
        if (t.skippedCount() > 0)
            s += QStringLiteral(" · ") + QString::number(t.skippedCount()) + QStringLiteral(" 项已在文件夹里");
        if (t.failedCount() > 0)
            s += QStringLiteral(" · ") + QString::number(t.failedCount()) + QStringLiteral(" 项没导出");
        return s;
    }
    case ExportTaskState::cancelled:
        return QStringLiteral("已停止 · 导出了 ") + QString::number(t.doneCount()) + QStringLiteral(" 项");
    }
    return {};
}

// Builds the text of the closing toast. Failures take precedence over skips, so with both only the
// failures are named. The separate wording for files that were all there already needs skips
// alone: 0 exported, 0 failed, 5 skipped. An empty result, all three at 0, still reads as 0
// exported. `error` may be null, and is set to true only when something failed and nothing was
// exported.
QString MediaExportDock::finishedText(const ExportTask &t, bool *error)
{
    const int d = t.doneCount(), s = t.skippedCount(), f = t.failedCount();
    if (error)
        *error = f > 0 && d == 0;
    if (d > 0 || f > 0 || s == 0) {
        QString text = QStringLiteral("已导出 ") + QString::number(d) + QStringLiteral(" 项");
        if (f > 0)
            text += QStringLiteral(" · ") + QString::number(f) + QStringLiteral(" 项没导出");
        else if (s > 0)
            text += QStringLiteral(" · ") + QString::number(s) + QStringLiteral(" 项已在文件夹里");
        return text;
    }
    return QStringLiteral("这 ") + QString::number(s) + QStringLiteral(" 项文件夹里都有了") +
           (t.manifestWritten ? QStringLiteral(" · 清单已更新") : QString());
}

void MediaExportDock::onFinished(const std::shared_ptr<ExportTask> &task)
{
    bool error = false;
    const QString text = finishedText(*task, &error);
    const QString root = task->root;
    // A hidden dock can't carry the toast, so the parent does; without a parent the message is
    // dropped.
    QWidget *where = isVisible() ? static_cast<QWidget *>(this) : parentWidget();
    if (!where)
        return;
    toast(where, text, {.actionLabel = QStringLiteral("打开文件夹"), .duration = 6000, .error = error,
                        .onAction = [root] { async::detach(ExportLocation::openFolder(root)); }});
}

// Builds the folded form. Tasks that are no longer live, cancelled ones included, are told apart
// only by whether something failed. Like panel(), it returns a widget without a parent, which
// rebuild() then puts into the layout.
QWidget *MediaExportDock::chip(const ExportTask &t)
{
    QString text;
    QColor mark = AT::primary;
    const bool failed = t.failedCount() > 0;
    if (t.state == ExportTaskState::running) {
        text = QStringLiteral("导出 ") + QString::number(t.settledCount()) + u'/' + QString::number(t.items.size()) +
               QStringLiteral(" · ") + t.catName;
    } else if (t.state == ExportTaskState::paused) {
        text = QStringLiteral("已暂停 · ") + t.catName;
        mark = AT::amber;
    } else if (!failed) {
        text = QStringLiteral("已导出 ") + QString::number(t.doneCount()) + QStringLiteral(" 项");
        mark = AT::accent;
    } else {
        text = QString::number(t.failedCount()) + QStringLiteral(" 项没导出");
        mark = AT::rose;
    }
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    QWidget *lead = nullptr;
    if (t.state == ExportTaskState::running) {
        const double at = t.progress();
        // An empty or full ring would say little, so exactly at the ends, before the first
        // progress and while the last steps finish, a spinner shows activity instead.
        lead = at > 0 && at < 1 ? static_cast<QWidget *>(new Ring(at)) : new Spinner(16, 2, AT::primary);
    } else if (t.state == ExportTaskState::paused) {
        lead = Glyphs::label(Glyphs::text(kPauseMark), 16, mark);
    } else {
        lead = Glyphs::label(failed ? Glyph::warning : Glyph::check, 16, mark);
    }
    lead->setObjectName(QStringLiteral("dockChipMark"));
    h->addWidget(lead, 0, Qt::AlignVCenter);
    QLabel *label = kit::text(text, 13, 500, AT::text);
    label->setObjectName(QStringLiteral("dockChipText"));
    h->addWidget(label);
    h->addWidget(kit::text(QStringLiteral("˄"), 12, 500, AT::textMut));
    auto *box = new kit::Box(row, {.fill = AT::surface, .outline = AT::hairline, .radius = 18}, QMargins(14, 8, 14, 8));
    QPointer<MediaExportDock> self(this);
    auto *c = new Clickable(box, [self] {
        if (self)
            self->setCollapsed(false);
    });
    c->setObjectName(QStringLiteral("dockChip"));
    return c;
}

QWidget *MediaExportDock::banner(const ExportTask &t)
{
    QString title;
    QString body;
    QPointer<MediaExportDock> self(this);
    // The task is only a reference for the length of this call, while the buttons act later, so
    // they keep a copy of the id and let the center look it up.
    const QString id = t.id;
    QList<QWidget *> buttons;
    if (t.pause == ExportPause::noSpace) {
        qint64 left = 0;
        for (const ExportItem &i : t.items) {
            if (i.state == ExportItemState::pending || (i.state == ExportItemState::failed && i.retryable))
                left += i.bytes;
        }
        title = QStringLiteral("磁盘空间不够,已暂停");
        body = QStringLiteral("已导出 ") + QString::number(t.doneCount()) + QStringLiteral(" 项,还剩 ") +
               QString::number(t.pendingCount()) + QStringLiteral(" 项约 ") + formatMediaBytes(left) +
               QStringLiteral("。清理一下磁盘再继续。");
        buttons.append(mediaActionButton(QStringLiteral("清理好了,继续"), {.full = false, .height = 32, .onTap = [id] {
                                                                            async::detach(MediaExportCenter::instance().resume(id));
                                                                        }, .primary = true}));
        // The offer to go on in the smaller version makes sense only for a task that is still
        // exporting originals.
        if (t.quality == QStringLiteral("raw"))
            buttons.append(mediaActionButton(QStringLiteral("剩下的改导出省流量版"), {.full = false, .height = 32, .onTap = [self, id] {
                                                                                  if (self)
                                                                                      self->toLite(id);
                                                                              }}));
    } else if (t.pause == ExportPause::noAccess) {
        title = QStringLiteral("这个文件夹写不进去");
        body = QStringLiteral("可能是没有权限(电脑版重开后要重新授权一次),或者移动硬盘拔掉了。");
        buttons.append(mediaActionButton(QStringLiteral("重新选择位置…"), {.full = false, .height = 32, .onTap = [self, id] {
                                                                            if (self)
                                                                                self->relocate(id);
                                                                        }, .primary = true}));
    } else {
        title = QStringLiteral("上次还没导完");
        body = QStringLiteral("还有 ") + QString::number(t.pendingCount()) + QStringLiteral(" 项没导完");
        buttons.append(mediaActionButton(QStringLiteral("继续"), {.full = false, .height = 32, .onTap = [id] {
                                                                   async::detach(MediaExportCenter::instance().resume(id));
                                                               }, .primary = true}));
    }
    // Added to all three variants. It cancels at once, unlike the footer's button for running
    // tasks, which asks through confirmCancel().
    buttons.append(mediaActionButton(QStringLiteral("不导了"), {.full = false, .height = 32, .onTap = [id] {
                                                                 async::detach(MediaExportCenter::instance().cancel(id));
                                                             }}));
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(kit::text(title, 13, 600, AT::text));
    QLabel *b = kit::text(body, 12, 400, AT::textBody);
    b->setWordWrap(true);
    v->addWidget(b);
    auto *row = new QWidget;
    auto *flow = new FlowLayout(row, 8, 8);
    for (QWidget *w : buttons)
        flow->addWidget(w);
    v->addWidget(row);
    auto *box = new kit::Box(inner, {.fill = kit::withAlpha(AT::amber, 0.12), .radius = 10}, QMargins(12, 10, 12, 10));
    box->setObjectName(QStringLiteral("pauseBanner"));
    return box;
}

QWidget *MediaExportDock::fileList(const ExportTask &t)
{
    // Sorts a copy, so the task's own order stays untouched. The sort is stable: files in the same
    // state keep the order they have in the task.
    QList<ExportItem> sorted = t.items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ExportItem &a, const ExportItem &b) {
        return stateRank(a.state) < stateRank(b.state);
    });
    auto *list = new DockFileList(std::move(sorted));
    list->setObjectName(QStringLiteral("dockFiles"));
    return list;
}

QWidget *MediaExportDock::panel(const ExportTask &t)
{
    QPointer<MediaExportDock> self(this);
    const QString id = t.id;
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *tile = new kit::Box(Glyphs::label(Glyphs::text(kExportMark), 18, AT::primary),
                              {.fill = kit::withAlpha(AT::primary, 0.12), .radius = 8});
    tile->setFixedSize(32, 32);
    tile->setObjectName(QStringLiteral("dockTile"));
    header->addWidget(tile, 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new ExportOneLine(QStringLiteral("导出到「") + t.catName + QStringLiteral("」"), kit::uiFont(14, 600),
                                    AT::text);
    title->setObjectName(QStringLiteral("dockTitle"));
    titles->addWidget(title);
    auto *root = new ExportOneLine(t.root, AT::monoStyle(AT::textMut, 11, 400).font, AT::textMut);
    root->setObjectName(QStringLiteral("dockRoot"));
    titles->addWidget(root);
    header->addLayout(titles, 1);
    const auto tasks = visibleTasks();
    if (tasks.size() >= 2) {
        // rebuild() passes the panel the task that current() returns, so this index belongs to the
        // task being drawn.
        const qsizetype at = tasks.indexOf(current());
        // Called on the spot, so capturing by reference is fine here; the click handler inside it
        // runs later and therefore copies the target id. At either end of the list the arrow is a
        // plain faint label: for the first of three, `to` is -1 and the previous arrow can't be
        // clicked.
        const auto arrow = [&](const QString &glyph, const QString &tip, qsizetype to, const char *name) {
            const bool ok = to >= 0 && to < tasks.size();
            const QString target = ok ? tasks.at(to)->id : QString();
            QLabel *l = kit::text(glyph, 14, 600, ok ? AT::text : AT::textFaint);
            QWidget *w = ok ? static_cast<QWidget *>(new Clickable(l, [self, target] {
                if (self)
                    self->select(target);
            }))
                            : static_cast<QWidget *>(l);
            w->setToolTip(kit::plainToolTip(tip));
            w->setFixedSize(28, 28);
            delayToolTip(w, 500);
            l->setAlignment(Qt::AlignCenter);
            w->setObjectName(QString::fromLatin1(name));
            w->setProperty("actionEnabled", ok);
            header->addWidget(w);
        };
        arrow(QStringLiteral("‹"), QStringLiteral("上一个任务"), at - 1, "dockPrev");
        QLabel *pos = kit::text(QString::number(at + 1) + u'/' + QString::number(tasks.size()), 12, 500, AT::textMut);
        pos->setObjectName(QStringLiteral("dockPosition"));
        header->addWidget(pos);
        arrow(QStringLiteral("›"), QStringLiteral("下一个任务"), at + 1, "dockNext");
    }
    QLabel *foldMark = kit::text(QStringLiteral("—"), 14, 600, AT::textMut);
    foldMark->setAlignment(Qt::AlignCenter);
    auto *fold = new Clickable(foldMark, [self] {
        if (self)
            self->setCollapsed(true);
    });
    fold->setToolTip(kit::plainToolTip(QStringLiteral("收起")));
    fold->setFixedSize(28, 28);
    delayToolTip(fold, 500);
    fold->setObjectName(QStringLiteral("dockFold"));
    header->addWidget(fold);
    // A live task can't be closed from the header; it has to be finished or cancelled first.
    if (!live(t)) {
        auto *close = new Clickable(Glyphs::label(Glyph::close, 14, AT::textMut), [self, id] {
            if (!self)
                return;
            // Dropped before the dismissal, so that the next rebuild falls back to the last live
            // task, or else the last one, and not to a remembered id.
            self->m_selected.reset();
            MediaExportCenter::instance().dismiss(id);
        });
        close->setToolTip(kit::plainToolTip(QStringLiteral("关掉")));
        close->setFixedSize(28, 28);
        delayToolTip(close, 500);
        close->setObjectName(QStringLiteral("dockDismiss"));
        header->addWidget(close);
    }
    v->addLayout(header);
    // Done without failures. Only this case gets the check mark and the accent colour; a cancelled
    // task keeps the ordinary look.
    const bool clean = t.state == ExportTaskState::done && t.failedCount() == 0;
    auto *line = new QHBoxLayout;
    if (clean) {
        QLabel *check = Glyphs::label(Glyph::check, 14, AT::accent);
        check->setObjectName(QStringLiteral("dockProgressCheck"));
        line->addWidget(check);
        line->addSpacing(4);
    }
    QLabel *progress = kit::text(progressText(t), 12, 500, clean ? AT::accent : AT::textMut);
    progress->setObjectName(QStringLiteral("dockProgress"));
    line->addWidget(progress, 1);
    // Left out when the total size is 0, where the figure would say nothing.
    if (t.bytesTotal() > 0)
        line->addWidget(kit::monoText(formatMediaBytes(t.bytesDone()) + QStringLiteral(" / ") + formatMediaBytes(t.bytesTotal()),
                                      11, AT::textMut));
    v->addLayout(line);
    v->addWidget(new Bar(t.progress(), clean ? AT::accent : AT::primary, 6));
    if (t.state == ExportTaskState::paused)
        v->addWidget(banner(t));
    v->addWidget(kit::rule(AT::hairline));
    v->addWidget(fileList(t));
    v->addWidget(kit::rule(AT::hairline));
    auto *footer = new QHBoxLayout;
    footer->setSpacing(8); // not the panel's 10
    const QString folder = t.root;
    footer->addWidget(mediaActionButton(QStringLiteral("打开文件夹"), {.full = false, .height = 32, .icon = Glyphs::text(kFolderMark), .onTap = [folder] {
                                                                       async::detach(ExportLocation::openFolder(folder));
                                                                   }}));
    footer->addStretch();
    if (t.state == ExportTaskState::running)
        footer->addWidget(mediaActionButton(QStringLiteral("取消"), {.full = false, .height = 32, .onTap = [self, id] {
                                                                     if (self)
                                                                         self->confirmCancel(id);
                                                                 }}));
    // A paused task gets its actions from the banner instead. A running one can show both cancel
    // and retry.
    if (t.state != ExportTaskState::paused && t.retryableFailed() > 0)
        footer->addWidget(mediaActionButton(QStringLiteral("重试没导出的 ") + QString::number(t.retryableFailed()) + QStringLiteral(" 项"),
                                            {.full = false, .height = 32, .onTap = [id] {
                                                 async::detach(MediaExportCenter::instance().retryFailed(id));
                                             }, .primary = true}));
    v->addLayout(footer);
    auto *card = new kit::Box(inner, {.fill = AT::surface, .outline = AT::hairline, .radius = 14});
    card->setFixedWidth(392);
    card->setObjectName(QStringLiteral("dockPanel"));
    return card;
}

// Replaces the whole content with a fresh chip or panel for current(). Nothing in the old widgets
// is updated in place, so state that has to survive belongs in the dock's members.
void MediaExportDock::rebuild()
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        // A rebuild is often started by a click on a widget inside this very content, such as the
        // fold button or an arrow, so it is handed to kit::retire rather than deleted here.
        kit::retire(m_content);
        m_content = nullptr;
    }
    const auto task = current();
    if (!task) {
        hide();
        return;
    }
    m_content = m_collapsed ? chip(*task) : panel(*task);
    m_layout->addWidget(m_content);
    m_content->show();
    show();
    // Comes last, since place() measures the dock and needs the new content already in the layout
    // and shown.
    place();
}

// The id is taken by value so that it lives in the coroutine frame while the dialog is open. After
// the answer only the id and the center are used, so the cancellation goes through even if the
// dock has gone.
QCoro::Task<> MediaExportDock::confirmCancel(QString id)
{
    const auto task = MediaExportCenter::instance().find(id);
    if (!task)
        co_return;
    QPointer<MediaExportDock> self(this);
    // Failed files that could still be retried count as not exported: 4 waiting and 2 retryable
    // failures are announced as 6.
    const int left = task->pendingCount() + task->retryableFailed();
    auto asking = confirmDialog(this, QStringLiteral("不导了?"),
                                {.cancelLabel = QStringLiteral("接着导"), .confirmLabel = QStringLiteral("不导了"),
                                 .danger = false,
                                 .message = QStringLiteral("还没导的 ") + QString::number(left) +
                                            QStringLiteral(" 项不再下载,已导出的留在文件夹里。")});
    const bool yes = co_await std::move(asking);
    if (yes) {
        auto cancelling = MediaExportCenter::instance().cancel(id);
        co_await std::move(cancelling);
    }
}

QCoro::Task<> MediaExportDock::relocate(QString id)
{
    const auto task = MediaExportCenter::instance().find(id);
    if (!task)
        co_return;
    QPointer<MediaExportDock> self(this);
    QString picked;
    // A picker that throws is treated like one closed without a choice: the task stays paused and
    // nothing is reported.
    try {
        auto picking = folderPicker()(this, QStringLiteral("选择导出位置"));
        picked = co_await std::move(picking);
    } catch (...) {
        co_return;
    }
    if (picked.isEmpty() || !self)
        co_return;
    // Two paths come out of the pick: `base` is what the preferences remember for exports, and
    // `folder`, the category's place under it, is what gets probed and given to the task.
    const QString base = ExportLocation::baseFromPicked(picked, task->catName);
    const QString folder = ExportLocation::catDir(base, task->catName);
    auto probing = ExportLocation::probeWritable(folder);
    const bool ok = co_await std::move(probing);
    if (!ok) {
        if (self)
            toast(self, QStringLiteral("这个位置也写不进去,换一个试试"), {.error = true});
        co_return;
    }
    // Saved only once the probe has succeeded, so a folder that can't be written changes neither
    // the preference nor the task.
    Prefs::setExportBase(base);
    auto moving = MediaExportCenter::instance().relocate(id, folder);
    co_await std::move(moving);
}

QCoro::Task<> MediaExportDock::toLite(QString id)
{
    QPointer<MediaExportDock> self(this);
    auto switching = MediaExportCenter::instance().switchRemainingToLite(id);
    const std::optional<QString> failure = co_await std::move(switching);
    // An empty optional means there is nothing to report; otherwise it holds the text to show,
    // provided the dock still exists.
    if (failure && self)
        toast(self, *failure, {.error = true});
}

QCoro::Task<> MediaExportDock::maybeAskResume()
{
    if (m_asked)
        co_return;
    MediaExportCenter &center = MediaExportCenter::instance();
    const auto r = center.resumable();
    if (r.isEmpty())
        co_return;
    // Set before the first co_await, so a second call can't open another prompt while this one
    // waits. It comes after the empty check, so finding nothing to resume doesn't use up the one
    // question.
    m_asked = true;
    int n = 0;
    for (const auto &t : r)
        n += t->pendingCount();
    // One task is named, several are only counted: two tasks with 3 and 5 files waiting are
    // announced as 2 tasks and 8 files.
    const QString message = r.size() == 1
                                ? QStringLiteral("导出到「") + r.first()->catName + QStringLiteral("」还有 ") +
                                      QString::number(n) + QStringLiteral(" 项没导完,继续吗?")
                                : QStringLiteral("有 ") + QString::number(r.size()) + QStringLiteral(" 个导出任务没完成(共 ") +
                                      QString::number(n) + QStringLiteral(" 项),继续吗?");
    QPointer<MediaExportDock> self(this);
    QWidget *context = parentWidget() ? parentWidget() : this;
    auto showing = showDesktopDialog(context, [message](DialogRoute *route) -> QWidget * {
        QPointer<DialogRoute> rt(route);
        auto *body = new QWidget;
        body->setObjectName(QStringLiteral("resumePrompt"));
        auto *v = new QVBoxLayout(body);
        v->setContentsMargins(24, 20, 24, 20);
        v->setSpacing(12);
        v->addWidget(kit::text(QStringLiteral("上次还有没导完的"), 16, 600, AT::text));
        QLabel *m = kit::text(message, 13, 400, AT::textBody);
        m->setWordWrap(true);
        m->setObjectName(QStringLiteral("resumeMessage"));
        v->addWidget(m);
        auto *row = new QHBoxLayout;
        row->addStretch();
        auto *no = new Clickable(ghostButton(QStringLiteral("不导了")), [rt] {
            if (rt)
                rt->pop(QVariant(false));
        });
        no->setObjectName(QStringLiteral("resumeNo"));
        row->addWidget(no);
        auto *yes = new Clickable(primaryButton(QStringLiteral("继续")), [rt] {
            if (rt)
                rt->pop(QVariant(true));
        });
        yes->setObjectName(QStringLiteral("resumeYes"));
        row->addWidget(yes);
        v->addLayout(row);
        return new ExportDialogFrame(body, 420);
    });
    const QVariant answer = co_await std::move(showing);
    // An invalid answer means that neither button was pressed. QVariant(false) is valid, so
    // refusing stays distinct: closing the prompt leaves the tasks as they are, while refusing
    // drops them.
    if (!answer.isValid())
        co_return;
    if (answer.toBool()) {
        // Each resume() is awaited before the next one, in list order. The loop uses the local
        // list and the center, so it carries on without the dock; only the rebuild at the end
        // needs it.
        for (const auto &t : r) {
            auto resuming = center.resume(t->id);
            co_await std::move(resuming);
        }
        if (self)
            self->rebuild();
    } else {
        auto dropping = center.dropResumable();
        co_await std::move(dropping);
    }
}
