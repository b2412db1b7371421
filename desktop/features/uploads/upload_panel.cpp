/*
 * Draws the upload queue as a chip that opens into a list, both held at the bottom right of a
 * page. The dock refreshes on the queue's `changed` signal: it decides whether to show at all,
 * renews the chip's text and, while open, has the panel bring its model in line with the queue.
 * Rows read the shared tasks at each paint. Their buttons are painted, not widgets: the delegate
 * works out the rectangles, finds the one under the pointer and hands its action to the panel,
 * which calls the queue. Heights travel from rows to panel to dock.
 */
#include "desktop/features/uploads/upload_panel.h"

#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

QString glyph(char32_t cp)
{
    // Building from UCS-4 also holds for code points above 0xFFFF, which take two UTF-16 units.
    return QString::fromUcs4(&cp, 1);
}

QFont uiFont(qreal px, int weight = 400)
{
    QFont f = AT::baseFont();
    // QFont takes whole pixel sizes, so a fraction is rounded: 12.5 gives 13.
    f.setPixelSize(qRound(px));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont monoFont(qreal px)
{
    return AT::monoStyle(AT::textDim, px).font;
}

QString orText(const std::optional<QString> &value, const QString &fallback)
{
    // A text that is set but empty counts as missing, so a status line never ends in a blank.
    return value && !value->isEmpty() ? *value : fallback;
}

// A soft shadow under a rounded box: a few widening translucent outlines.
void paintSoftShadow(QPainter &p, const QRectF &box, qreal radius)
{
    p.save();
    p.setPen(Qt::NoPen);
    const int steps = 6;
    // The boxes are filled one over another, from the widest (9.6 px out) to the narrowest (1.6 px
    // out). Close to the box all six layers add up and at the rim there is just one, which gives
    // the fade without a blur. Each is moved 3 px down, so the shadow falls below the box.
    for (int i = steps; i >= 1; --i) {
        const qreal grow = i * 1.6;
        QColor c(0, 0, 0, AT::isDark() ? 16 : 7);
        p.setBrush(c);
        p.drawRoundedRect(box.adjusted(-grow, -grow + 3, grow, grow + 3), radius + grow, radius + grow);
    }
    p.restore();
}

QColor lightBorder()
{
    return AT::isDark() ? AT::whiteA10 : AT::hairline;
}
} // namespace

// ---------------------------------------------------------------- marks

namespace upload_marks {
QString done()
{
    return glyph(0xE86C);
} // check_circle
QString failed()
{
    return glyph(0xE000);
} // error
QString paused()
{
    return glyph(0xE035);
} // pause_circle_filled
QString cancel()
{
    return glyph(0xE5C9);
} // cancel
QString video()
{
    return glyph(0xE04B);
} // videocam
QString photo()
{
    return glyph(0xE3F4);
} // image
QString retry()
{
    return glyph(0xE5D5);
} // refresh
QString remove()
{
    return glyph(0xE92E);
} // delete_outline
QString copy()
{
    return glyph(0xE14D);
} // content_copy
QString resume()
{
    return glyph(0xE037);
} // play_arrow
QString caretOpen()
{
    return glyph(0xE5CF);
} // expand_more
QString caretClosed()
{
    return glyph(0xE5CE);
} // expand_less
QString header()
{
    return glyph(0xE2C3);
} // cloud_upload
QString warning()
{
    return glyph(0xE002);
} // warning
QString play()
{
    return glyph(0xE038);
} // play_circle_filled
QString wand()
{
    return glyph(0xE65F);
} // auto_awesome
QString close()
{
    return glyph(0xE5CD);
} // close
QString add()
{
    return glyph(0xE145);
} // add

void paint(QPainter &p, const QRectF &box, const QString &mark, const QColor &color, qreal px)
{
    // The marks are code points of the private use area, so they have their shape only in the icon
    // font set here, not in a text font. The painter is saved and restored because callers go on
    // drawing with it.
    p.save();
    p.setFont(Glyphs::font(px));
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, mark);
    p.restore();
}
} // namespace upload_marks

// ---------------------------------------------------------------- ring

UploadRing::UploadRing(qreal size, qreal stroke, QColor color, QColor track, QWidget *parent)
    : QWidget(parent), m_size(size), m_stroke(stroke), m_color(std::move(color)), m_track(std::move(track)),
      m_spin(new QVariantAnimation(this))
{
    setFixedSize(qCeil(size), qCeil(size));
    // Clicks pass through the ring to the widget beneath; on the chip they would otherwise stop
    // here and not open the panel.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(1000);
    // Loops without end, one turn a second, so it has to be stopped when it is not needed;
    // `refreshMotion()` and `hideEvent()` do that.
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(AT::notifier(), &ThemeNotifier::reduceMotionChanged, this, [this] { refreshMotion(); });
}

void UploadRing::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    // A new value can switch the ring between the arc of a known share and the turning arc, so the
    // animation is checked again before the repaint.
    refreshMotion();
    update();
}

void UploadRing::setColor(const QColor &color)
{
    m_color = color;
    update();
}

bool UploadRing::spinning() const
{
    return m_spin->state() == QAbstractAnimation::Running;
}

QSize UploadRing::sizeHint() const
{
    return QSize(qCeil(m_size), qCeil(m_size));
}

void UploadRing::refreshMotion()
{
    // The ring turns only while it is visible, has no known value and motion is not reduced.
    // Whatever changes one of these three has to call this method afterwards. With reduced motion
    // the arc is still drawn, but stands still.
    const bool wanted = isVisible() && !determinate() && !AT::reduceMotion();
    if (wanted && !spinning())
        m_spin->start();
    else if (!wanted && spinning())
        m_spin->stop();
}

void UploadRing::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    refreshMotion();
}

void UploadRing::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Stopped directly and not through `refreshMotion()`, so the result does not depend on what
    // `isVisible()` says during the event.
    m_spin->stop();
}

void UploadRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on the line it draws, so the circle is pulled in by half the stroke. At
    // size 16 and stroke 2 the box starts at 1 and is 14 wide, and the outer rim just touches the
    // widget's edge.
    const qreal inset = m_stroke / 2;
    const QRectF box(inset, inset, m_size - m_stroke, m_size - m_stroke);
    if (m_track.alpha() > 0) {
        p.setPen(QPen(m_track, m_stroke));
        p.drawEllipse(box);
    }
    QPen pen(m_color, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    if (determinate()) {
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. A
        // start of 90 degrees is the top, and the negative span runs clockwise: a value of 0.25
        // gives -1440, the quarter from twelve to three o'clock.
        p.drawArc(box, 90 * 16, -int(std::lround(m_value * 360 * 16)));
    } else {
        // Without a value a quarter arc of fixed length turns; negating the start angle makes it
        // turn clockwise.
        const double angle = m_spin->currentValue().toDouble();
        p.drawArc(box, int(-angle * 16), 90 * 16);
    }
}

// ---------------------------------------------------------------- texts and actions

UploadMark uploadStateMark(const UploadTask &task)
{
    switch (task.state) {
    case UploadState::done:
        return {upload_marks::done(), AT::accent};
    case UploadState::failed:
        return {upload_marks::failed(), AT::rose};
    case UploadState::canceled:
        return {upload_marks::cancel(), AT::zinc600};
    case UploadState::paused:
        return {upload_marks::paused(), AT::amber};
    // These two have no state mark of their own and fall through to the mark for the kind of file.
    case UploadState::queued:
    case UploadState::uploading:
        break;
    }
    return {task.isVideo ? upload_marks::video() : upload_marks::photo(), AT::zinc400};
}

QString uploadStatusLine(const UploadTask &task)
{
    // The target's label leads every line below, unless the kind is "none"; then the line starts
    // with the state itself.
    const QString prefix =
        task.target.kind == QLatin1String("none") ? QString() : task.target.label + QStringLiteral(" · ");
    switch (task.state) {
    case UploadState::queued:
        return prefix + orText(task.note, QStringLiteral("排队中"));
    case UploadState::uploading: {
        // A note such as "正在压缩…" gives way to the percentage while the file is sent.
        QString s = prefix + QString::number(task.progress * 100, 'f', 0) + u'%';
        // Speed is shown only above 1 byte per second, and the time left only if the task can give
        // one, so an upload that has just begun shows the percentage alone: progress 0.424 gives
        // "42%".
        if (task.speedBps > 1) {
            s += QStringLiteral(" · ") + fmtBytes(qint64(task.speedBps)) + QStringLiteral("/s");
            if (const auto eta = task.etaSeconds())
                s += QStringLiteral(" · 剩 ") + fmtEta(eta);
        }
        return s;
    }
    case UploadState::paused:
        return prefix + orText(task.note, QStringLiteral("已暂停,可随时继续"));
    case UploadState::failed:
        return prefix + orText(task.error, QStringLiteral("失败"));
    case UploadState::done:
        return prefix + orText(task.note, QStringLiteral("完成"));
    case UploadState::canceled:
        return prefix + QStringLiteral("已取消");
    }
    return prefix;
}

QList<UploadActionSpec> uploadRowActions(const UploadTask &task)
{
    // This list decides which buttons a row has and in which order. Painting, clicks, tooltips and
    // `actionRect()` pair it by index with `actionRects()`, so both must be taken from the same
    // task state. A new button gets its place by being added here; what it does is decided in
    // `UploadPanel::trigger()`.
    QList<UploadActionSpec> out;
    const QColor plain = AT::zinc500;
    // Once the address is being handed to its record the queue refuses a cancel; none is offered.
    const bool cancellable = !task.applyingTarget;
    switch (task.state) {
    case UploadState::queued:
        if (cancellable)
            out.append({UploadAction::cancel, QStringLiteral("取消"), upload_marks::cancel(), plain});
        break;
    case UploadState::uploading:
        // A large file not yet stored (the queue's own rule, so the button always does something).
        if (task.canPause())
            out.append(
                {UploadAction::pause, QStringLiteral("暂停(进度保留)"), upload_marks::paused(), plain});
        if (cancellable)
            out.append({UploadAction::cancel, QStringLiteral("取消"), upload_marks::cancel(), plain});
        break;
    case UploadState::paused:
        out.append({UploadAction::resume, QStringLiteral("继续上传"), upload_marks::resume(), AT::accent});
        if (cancellable)
            out.append(
                {UploadAction::cancel, QStringLiteral("取消并清除进度"), upload_marks::cancel(), plain});
        break;
    case UploadState::failed:
    case UploadState::canceled:
        out.append({UploadAction::retry, QStringLiteral("重试"), upload_marks::retry(), AT::accent});
        out.append({UploadAction::remove, QStringLiteral("移除"), upload_marks::remove(), plain});
        break;
    case UploadState::done:
        out.append({UploadAction::copy, QStringLiteral("复制 URL"), upload_marks::copy(), plain});
        out.append({UploadAction::remove, QStringLiteral("移除"), upload_marks::remove(), plain});
        break;
    }
    return out;
}

UploadChipSummary uploadChipSummary(const UploadCenter &queue)
{
    UploadChipSummary s;
    // The first case that holds wins: active, then failed, then paused, then finished. With 2
    // uploads active and 1 failed the chip shows the ring and the 2 active ones; the failure
    // appears once nothing is active any more.
    if (const int active = queue.activeCount(); active >= 1) {
        s.ring = true;
        s.progress = queue.aggregateProgress();
        s.text = QString::number(active) + QStringLiteral(" 个上传中 · ") +
                 QString::number(std::llround(s.progress * 100)) + u'%';
        // The glyph stays empty because the ring takes the mark's place on the chip.
        s.mark = {QString(), AT::accent};
    } else if (const int failed = queue.failedCount(); failed >= 1) {
        s.text = QString::number(failed) + QStringLiteral(" 个失败");
        s.mark = {upload_marks::failed(), AT::rose};
    } else if (const int paused = queue.pausedCount(); paused >= 1) {
        s.text = QString::number(paused) + QStringLiteral(" 个已暂停");
        s.mark = {upload_marks::paused(), AT::amber};
    } else {
        s.text = QStringLiteral("上传完成");
        s.mark = {upload_marks::done(), AT::accent};
    }
    return s;
}

// ---------------------------------------------------------------- model

UploadTaskModel::UploadTaskModel(QObject *parent) : QAbstractListModel(parent) {}

// Brings the rows in line with the queue through removals and insertions, not a model reset, so
// the view keeps its scroll position and the delegate's persistent hover index stays with its
// task. It relies on the tasks that stay keeping their order among themselves.
void UploadTaskModel::sync(const QList<UploadTaskPtr> &tasks)
{
    // Rows that left the queue, from the bottom so that the rows above keep their numbers.
    for (int row = int(m_tasks.size()) - 1; row >= 0; --row) {
        if (tasks.contains(m_tasks.at(row)))
            continue;
        // Neighbours that have left go in one step. With rows A B C D and a queue of A D, row 2
        // finds `first` = 1 and rows 1 to 2 are removed together; the loop then goes on at row 0.
        int first = row;
        while (first > 0 && !tasks.contains(m_tasks.at(first - 1)))
            --first;
        // The change to `m_tasks` has to lie between the begin and end calls, with exactly these
        // row numbers, or the view's indexes no longer fit the model.
        beginRemoveRows({}, first, row);
        m_tasks.remove(first, row - first + 1);
        endRemoveRows();
        row = first;
    }
    // What is left is in the queue's order; new tasks slot in where they stand.
    for (int i = 0; i < tasks.size(); ++i) {
        if (i < m_tasks.size() && m_tasks.at(i) == tasks.at(i))
            continue;
        // New tasks that stand together are inserted together. With rows A B and a queue of X Y A
        // B, `last` grows from 0 to 1 and stops before A, which the model already has; rows 0 to 1
        // are inserted and the loop goes on at A.
        int last = i;
        while (last + 1 < tasks.size() && !m_tasks.contains(tasks.at(last + 1)))
            ++last;
        beginInsertRows({}, i, last);
        for (int k = i; k <= last; ++k)
            m_tasks.insert(k, tasks.at(k));
        endInsertRows();
        i = last;
    }
    // Tasks change in place and the model keeps no older copy to compare with, so all rows are
    // reported as changed. Texts and row heights both depend on the state.
    if (!m_tasks.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_tasks.size()) - 1));
}

UploadTaskPtr UploadTaskModel::task(int row) const
{
    // A row out of range gives a null pointer, which callers test for. An invalid index has row -1
    // and ends here as well.
    return row >= 0 && row < m_tasks.size() ? m_tasks.at(row) : UploadTaskPtr();
}

int UploadTaskModel::rowCount(const QModelIndex &parent) const
{
    // A list's rows have no children, so a valid parent must give 0.
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant UploadTaskModel::data(const QModelIndex &index, int role) const
{
    const UploadTaskPtr t = task(index.row());
    if (!t || index.column() != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return t->name;
    case Qt::ToolTipRole:
        return kit::plainToolTip(uploadStatusLine(*t)); // names and failure texts are plain text
    case TaskRole:
        // Hands out the shared pointer itself, so the delegate reads the live task, and the task
        // stays alive while a paint or a click uses it.
        return QVariant::fromValue(t);
    case StateRole:
        return QString::fromLatin1(uploadStateName(t->state));
    default:
        return {};
    }
}

// ---------------------------------------------------------------- delegate

UploadTaskDelegate::UploadTaskDelegate(OnAction onAction, QObject *parent)
    : QStyledItemDelegate(parent), m_onAction(std::move(onAction))
{
}

const UploadRowStyle &UploadTaskDelegate::style()
{
    static const UploadRowStyle s;
    return s;
}

qreal UploadTaskDelegate::rowHeight(const UploadTask &task)
{
    const UploadRowStyle &s = style();
    // This sum has to match what `paint()` draws: padding, a name line of 18 px, the gap, a status
    // line of 15 px and padding, plus the bar in the two states that have one. `sizeHint()` and
    // the panel's height rest on it too, so a change on one side alone cuts rows off or leaves a
    // gap.
    qreal h = s.padY + 18 + s.lineGap + 15 + s.padY;
    if (task.state == UploadState::uploading || task.state == UploadState::paused)
        h += s.barGap + s.barHeight;
    return h;
}

QList<QRectF> UploadTaskDelegate::actionRects(const QRectF &rowRect, const UploadTask &task)
{
    const UploadRowStyle &s = style();
    const int n = int(uploadRowActions(task).size());
    const qreal side = s.actionMark + 2 * s.actionPad;
    QList<QRectF> out;
    // The buttons are set from the right edge, so the last one always ends at the row's padding.
    // Two buttons with a side of 22 and a gap of 4 need 2 * 22 + 4 = 48 px and start that far left
    // of the padding. With no button the gap term is left out.
    qreal x = rowRect.right() - s.padX - n * side - (n > 0 ? (n - 1) * s.actionGap : 0);
    // Centred on the 18 px name line; a side of 22 starts 2 px above it.
    const qreal y = rowRect.top() + s.padY + (18 - side) / 2;
    for (int i = 0; i < n; ++i) {
        out.append(QRectF(x, y, side, side));
        x += side + s.actionGap;
    }
    return out;
}

QSize UploadTaskDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto t = index.data(UploadTaskModel::TaskRole).value<UploadTaskPtr>();
    // Rounded up to whole pixels; a row without a task takes no height.
    return QSize(option.rect.width(), t ? qCeil(rowHeight(*t)) : 0);
}

void UploadTaskDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const auto t = index.data(UploadTaskModel::TaskRole).value<UploadTaskPtr>();
    if (!t)
        return;
    const UploadRowStyle &s = style();
    const QRectF r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);

    // Divider above every row but the first.
    if (index.row() > 0)
        p->fillRect(QRectF(r.left(), r.top(), r.width(), 1), AT::hairline);

    const qreal lineTop = r.top() + s.padY;
    const UploadMark mark = uploadStateMark(*t);
    upload_marks::paint(*p, QRectF(r.left() + s.padX, lineTop + 1, s.markSize, s.markSize), mark.glyph,
                        mark.color, s.markSize);

    const QList<UploadActionSpec> actions = uploadRowActions(*t);
    const QList<QRectF> rects = actionRects(r, *t);
    const qreal textLeft = r.left() + s.padX + s.markSize + s.markGap;
    // The name line ends 6 px before the first button, or at the padding when there is none. The
    // status line further down uses the full width, since the buttons stand beside the name only.
    const qreal actionsLeft = rects.isEmpty() ? r.right() - s.padX : rects.first().left() - 6;

    // Name, then the size after it; the name gives way first.
    QString sizeText = t->size > 0 ? fmtBytes(t->size) : QString();
    const QFont sizeFont = monoFont(s.sizeTextSize);
    // The 6 px are the gap between name and size; they are part of `sizeW` so that the room for
    // the name leaves space for them.
    const qreal sizeW = sizeText.isEmpty() ? 0 : QFontMetricsF(sizeFont).horizontalAdvance(sizeText) + 6;
    const QFont nameFont = uiFont(s.nameSize, 500);
    const QFontMetricsF nameFm(nameFont);
    // Held at 0 when the buttons and the size take all the room, so no negative width reaches the
    // text calls.
    const qreal nameRoom = std::max<qreal>(0, actionsLeft - textLeft - sizeW);
    const QString name = nameFm.elidedText(t->name, Qt::ElideRight, nameRoom);
    p->setFont(nameFont);
    p->setPen(AT::textBody);
    const QRectF nameBox(textLeft, lineTop, nameRoom, 18);
    p->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (!sizeText.isEmpty()) {
        p->setFont(sizeFont);
        p->setPen(AT::textFaint);
        // Measured from the shortened name as drawn, so the size stands right behind it and not at
        // the end of the room.
        p->drawText(QRectF(textLeft + nameFm.horizontalAdvance(name) + 6, lineTop, sizeW, 18),
                    Qt::AlignLeft | Qt::AlignVCenter, sizeText);
    }

    // Buttons.
    for (int i = 0; i < actions.size() && i < rects.size(); ++i) {
        // `m_hoverRow` is a persistent index: it moves along when rows above are added or removed,
        // so the highlight stays with its task.
        const bool hot = m_hoverRow == index && m_hoverAction == i;
        if (hot) {
            p->setPen(Qt::NoPen);
            p->setBrush(AT::whiteA08);
            p->drawRoundedRect(rects.at(i), 6, 6);
        }
        upload_marks::paint(*p, rects.at(i), actions.at(i).glyph, actions.at(i).color, s.actionMark);
    }

    // Status line.
    const qreal statusTop = lineTop + 18 + s.lineGap;
    const QFont statusFont = uiFont(s.statusSize);
    p->setFont(statusFont);
    p->setPen(t->state == UploadState::failed ? AT::rose : AT::zinc500);
    const qreal statusRoom = r.right() - s.padX - textLeft;
    p->drawText(QRectF(textLeft, statusTop, statusRoom, 15), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(statusFont).elidedText(uploadStatusLine(*t), Qt::ElideRight, statusRoom));

    // Progress bar.
    if (t->state == UploadState::uploading || t->state == UploadState::paused) {
        const QRectF track(textLeft, statusTop + 15 + s.barGap, statusRoom, s.barHeight);
        p->setPen(Qt::NoPen);
        p->setBrush(AT::whiteA08);
        p->drawRoundedRect(track, s.barHeight / 2, s.barHeight / 2);
        // A progress outside 0 to 1 is cut to that range, so the fill cannot run past its track.
        const double v = std::clamp(t->progress, 0.0, 1.0);
        if (v > 0) {
            QRectF fill = track;
            // At least as wide as it is high, so the round ends keep their shape: on a track 200
            // px wide and 3 px high, 1 % would be 2 px and is drawn as 3.
            fill.setWidth(std::max(s.barHeight, track.width() * v));
            p->setBrush(t->state == UploadState::paused ? AT::amber : AT::accent);
            p->drawRoundedRect(fill, s.barHeight / 2, s.barHeight / 2);
        }
    }
    p->restore();
}

// The view passes a row's mouse events here, which lets painted areas act as buttons; nothing is
// edited. A move updates the hovered button and a left release runs the action under it. True is
// returned only for a release on a button, so the view goes on with its own handling in the other
// cases.
bool UploadTaskDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    const auto t = index.data(UploadTaskModel::TaskRole).value<UploadTaskPtr>();
    if (!t)
        return false;
    const QList<QRectF> rects = actionRects(option.rect, *t);
    if (event->type() == QEvent::MouseMove) {
        const QPointF pos = static_cast<QMouseEvent *>(event)->position();
        int hit = -1;
        for (int i = 0; i < rects.size(); ++i)
            if (rects.at(i).contains(pos))
                hit = i;
        // Reported only when the button or the row changes; moving within one button would
        // otherwise repaint the list at each step.
        if (m_hoverRow != index || m_hoverAction != hit) {
            m_hoverRow = index;
            m_hoverAction = hit;
            Q_EMIT hoverChanged();
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        // Asked anew at the release: the task may have changed since the row was painted, and the
        // action has to be one that it offers now.
        const QList<UploadActionSpec> actions = uploadRowActions(*t);
        for (int i = 0; i < rects.size() && i < actions.size(); ++i) {
            // The action may change the queue and, through it, the model, so `index` is not used
            // after the call; `t` keeps the task alive until it returns.
            if (rects.at(i).contains(me->position())) {
                if (m_onAction)
                    m_onAction(t, actions.at(i).action);
                return true;
            }
        }
    }
    return false;
}

bool UploadTaskDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto t = index.data(UploadTaskModel::TaskRole).value<UploadTaskPtr>();
    if (!t || event->type() != QEvent::ToolTip)
        return false;
    const QList<QRectF> rects = actionRects(option.rect, *t);
    const QList<UploadActionSpec> actions = uploadRowActions(*t);
    for (int i = 0; i < rects.size() && i < actions.size(); ++i) {
        if (rects.at(i).contains(event->pos())) {
            // The button's rectangle goes with the text, so Qt takes the tip away once the pointer
            // leaves that button. Anywhere else in the row an open tip is closed and the event
            // counts as handled.
            QToolTip::showText(event->globalPos(), actions.at(i).tooltip, view, rects.at(i).toRect());
            return true;
        }
    }
    QToolTip::hideText();
    return true;
}

void UploadTaskDelegate::clearHover()
{
    // Nothing to forget, so no signal: this is called for every move beside the rows. Both members
    // are tested, because the pointer may have been on a row but on no button, and a removed row
    // leaves an invalid index while the action number stays.
    if (m_hoverAction == -1 && !m_hoverRow.isValid())
        return;
    m_hoverRow = QPersistentModelIndex();
    m_hoverAction = -1;
    Q_EMIT hoverChanged();
}

// ---------------------------------------------------------------- panel

namespace {
class HeaderMark : public QWidget {
public:
    explicit HeaderMark(QWidget *parent = nullptr) : QWidget(parent) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        upload_marks::paint(p, QRectF(rect()), upload_marks::header(), AT::accent, 15);
    }
};

// Leaving the list, or moving past its rows, forgets the hovered button.
class HoverReset : public QObject {
public:
    HoverReset(UploadTaskDelegate *delegate, QListView *list, QObject *parent)
        : QObject(parent), m_delegate(delegate), m_list(list)
    {
    }
    // The delegate hears only of moves over rows and cannot notice the pointer going away; this
    // filter tells it. It returns false, so the list still gets each event.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Leave)
            m_delegate->clearHover();
        else if (e->type() == QEvent::MouseMove &&
                 !m_list->indexAt(static_cast<QMouseEvent *>(e)->position().toPoint()).isValid())
            m_delegate->clearHover();
        return false;
    }

private:
    UploadTaskDelegate *m_delegate;
    QListView *m_list;
};
} // namespace

UploadPanel::UploadPanel(UploadCenter &queue, QWidget *parent)
    : QWidget(parent), m_queue(queue), m_model(new UploadTaskModel(this))
{
    setObjectName(QStringLiteral("uploadPanel"));
    setFixedWidth(kWidth);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *header = new QWidget;
    header->setFixedHeight(44);
    auto *hl = new QHBoxLayout(header);
    hl->setContentsMargins(14, 0, 12, 0);
    hl->setSpacing(8);
    hl->addWidget(new HeaderMark);
    auto *title = new QLabel(QStringLiteral("传输列表"));
    title->setFont(uiFont(13, 600));
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, AT::text);
    title->setPalette(tp);
    hl->addWidget(title);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("uploadPanelCount"));
    m_count->setFont(monoFont(12));
    QPalette cp = m_count->palette();
    cp.setColor(QPalette::WindowText, AT::textDim);
    m_count->setPalette(cp);
    hl->addWidget(m_count);
    hl->addStretch(1);
    auto *clearText = new QLabel(QStringLiteral("清除已完成"));
    clearText->setFont(uiFont(11));
    clearText->setContentsMargins(6, 3, 6, 3);
    QPalette clp = clearText->palette();
    clp.setColor(QPalette::WindowText, AT::textDim);
    clearText->setPalette(clp);
    // Acts on the queue only. The rows follow when `refresh()` is called, which the open dock does
    // on the queue's `changed` signal; the panel has no connection to the queue of its own.
    auto *clear = new Clickable(clearText, [this] { m_queue.clearFinished(); });
    clear->setObjectName(QStringLiteral("uploadPanelClear"));
    m_clear = clear;
    hl->addWidget(m_clear);
    col->addWidget(header);

    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, AT::hairline);
    divider->setPalette(dp);
    col->addWidget(divider);

    m_delegate =
        new UploadTaskDelegate([this](const UploadTaskPtr &t, UploadAction a) { trigger(t, a); }, this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("uploadPanelList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    kit::scrollLook(m_list);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, moves arrive only while a mouse button is held, and no button would light
    // up under the pointer.
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setStyleSheet(QString()); // the panel paints the ground
    QPalette lp = m_list->palette();
    lp.setColor(QPalette::Base, Qt::transparent);
    m_list->setPalette(lp);
    // Installed on the viewport, since that is the widget of a scroll area which receives the
    // mouse events.
    m_list->viewport()->installEventFilter(new HoverReset(m_delegate, m_list, this));
    connect(m_delegate, &UploadTaskDelegate::hoverChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    // A hand over a row's buttons, which a press acts on; the arrow over the rest of the row.
    connect(m_delegate, &UploadTaskDelegate::hoverChanged, m_list->viewport(), [this] {
        m_list->viewport()->setCursor(m_delegate->hoveredAction() >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    col->addWidget(m_list);

    m_hintRow = new QWidget;
    auto *hr = new QVBoxLayout(m_hintRow);
    hr->setContentsMargins(0, 0, 0, 0);
    hr->setSpacing(0);
    auto *hintBorder = new QWidget;
    hintBorder->setFixedHeight(1);
    hintBorder->setAutoFillBackground(true);
    hintBorder->setPalette(dp);
    hr->addWidget(hintBorder);
    m_hint = new QLabel;
    m_hint->setObjectName(QStringLiteral("uploadPanelResumeHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setFont(uiFont(11));
    m_hint->setContentsMargins(14, 8, 14, 9);
    QPalette hp = m_hint->palette();
    hp.setColor(QPalette::WindowText, AT::textFaint);
    m_hint->setPalette(hp);
    hr->addWidget(m_hint);
    // Hidden explicitly until a count has arrived; `applyHeight()`, called through `refresh()`
    // below, reads this state and leaves the hint out.
    m_hintRow->hide();
    col->addWidget(m_hintRow);

    // Comes last because it uses the count, the clear button, the list and the hint row made
    // above.
    refresh();
}

void UploadPanel::refresh()
{
    const QList<UploadTaskPtr> &tasks = m_queue.tasks();
    // The rows come first, so that the list holds the same tasks whose heights `applyHeight()`
    // adds up from the queue.
    m_model->sync(tasks);
    m_count->setText(QString::number(tasks.size()));
    const bool anyEnded =
        std::any_of(tasks.cbegin(), tasks.cend(), [](const auto &t) { return t->hasEnded(); });
    m_clear->setVisible(anyEnded);

    applyHeight();
    m_list->viewport()->update();
    // The count arrives later, so the height set above still goes by the hint's earlier state; the
    // coroutine sets it again if the hint appears or goes.
    async::detach(askResumeCount());
}

QCoro::Task<> UploadPanel::askResumeCount()
{
    // The panel may be destroyed while the count is awaited. The pointer is then null, and no
    // member may be touched before it has been tested.
    QPointer<UploadPanel> self(this);
    // Refreshes can overlap. If calls 4 and 5 both wait and the answer to 4 comes last, it no
    // longer equals the generation 5 and is dropped, so an older count cannot replace a newer one.
    const int mine = ++m_askGeneration;
    int count = 0;
    try {
        count = co_await m_queue.pendingResumeCount();
    } catch (...) {
        co_return; // a failed read leaves the hint as it was
    }
    if (!self || mine != self->m_askGeneration)
        co_return;
    const bool shown = count >= 1;
    if (shown)
        m_hint->setText(QStringLiteral("有 ") + QString::number(count) +
                        QStringLiteral(" 个中断的大文件上传 · 重新拖入同一文件将从断点继续"));
    // `isVisibleTo(this)` tells whether the row is shown within the panel even while the panel
    // itself is closed; `isVisible()` would be false then. The text is set before this, because
    // the height depends on how it wraps.
    if (shown != m_hintRow->isVisibleTo(this)) {
        m_hintRow->setVisible(shown);
        applyHeight();
    }
}

void UploadPanel::applyHeight()
{
    // The list is as high as its rows, and scrolls once the panel reaches its cap.
    qreal rows = 0;
    for (const auto &t : m_queue.tasks())
        rows += UploadTaskDelegate::rowHeight(*t);
    // The text wraps, so its height follows from the fixed width; the 1 px is the line above it.
    const int hint = m_hintRow->isVisibleTo(this) ? m_hint->heightForWidth(kWidth) + 1 : 0;
    // 45 is the header of 44 px and the divider of 1 px.
    const int fixed = 45 + hint;
    // What the header and the hint leave of the cap is the most the list can get: for a cap of 420
    // and no hint, 375 px. Fewer rows make it shorter, and the outer bound keeps it from going
    // below 0.
    const int listH = std::max(0, std::min(qCeil(rows), kMaxHeight - fixed));
    m_list->setFixedHeight(listH);
    const int h = fixed + listH;
    // Signalled only on a real change. The dock answers with `place()`, which moves the whole dock
    // so that its lower right corner stays where it is.
    if (h != m_height) {
        m_height = h;
        setFixedHeight(h);
        Q_EMIT heightChanged();
    }
}

QRect UploadPanel::actionRect(int row, UploadAction action) const
{
    const UploadTaskPtr t = m_model->task(row);
    if (!t)
        return {};
    // In the coordinates of the list's viewport, so the result moves with scrolling. It is empty
    // when the row does not exist or the task does not offer the action in its present state.
    const QRect rowRect = m_list->visualRect(m_model->index(row));
    const QList<UploadActionSpec> actions = uploadRowActions(*t);
    const QList<QRectF> rects = UploadTaskDelegate::actionRects(QRectF(rowRect), *t);
    for (int i = 0; i < actions.size() && i < rects.size(); ++i)
        if (actions.at(i).action == action)
            return rects.at(i).toRect();
    return {};
}

void UploadPanel::trigger(const UploadTaskPtr &task, UploadAction action)
{
    switch (action) {
    case UploadAction::cancel:
        // Canceling is a coroutine that is started here and not waited for, so nothing after this
        // line may count on the task being canceled already.
        async::detach(m_queue.cancel(task));
        break;
    case UploadAction::pause:
        m_queue.pause(task);
        break;
    case UploadAction::resume:
        m_queue.resumeTask(task);
        break;
    case UploadAction::retry:
        m_queue.retry(task);
        break;
    case UploadAction::remove:
        m_queue.remove(task);
        break;
    case UploadAction::copy:
        if (QClipboard *cb = QGuiApplication::clipboard())
            cb->setText(task->cosUrl.value_or(QString()));
        if (isVisible())
            toast(this, QStringLiteral("已复制上传地址"));
        break;
    }
}

QSize UploadPanel::sizeHint() const
{
    return QSize(kWidth, m_height);
}

void UploadPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel, so that the 1 px border falls on whole pixels and is not cut at
    // the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(lightBorder(), 1));
    p.setBrush(AT::panel);
    p.drawRoundedRect(box, kRadius, kRadius);
}

// ---------------------------------------------------------------- chip

namespace {
constexpr qreal kChipPadX = 14;
constexpr qreal kChipHeight = 36;
constexpr qreal kChipMark = 16;
constexpr qreal kChipTextGap = 8;
constexpr qreal kChipCaretGap = 6;
constexpr qreal kChipCaret = 12;
} // namespace

UploadChipFace::UploadChipFace(QWidget *parent)
    : QWidget(parent), m_ring(new UploadRing(kChipMark, 2, AT::accent, AT::whiteA08, this))
{
    setObjectName(QStringLiteral("uploadChip"));
    // The ring lies exactly where `paintEvent()` draws the mark, 14 px in and (36 - 16) / 2 = 10
    // px down; only one of the two is shown at a time.
    m_ring->move(int(kChipPadX), int((kChipHeight - kChipMark) / 2));
    m_ring->hide();
}

void UploadChipFace::setSummary(const UploadChipSummary &summary, bool open)
{
    m_summary = summary;
    m_open = open;
    m_ring->setVisible(summary.ring);
    m_ring->setValue(summary.ring ? summary.progress : 0);
    // The width comes from the text, so the summary has to be stored before this. The fixed parts
    // make 70 px; with a text of 100.4 px the chip is 171 px wide after rounding up.
    setFixedSize(sizeHint());
    update();
}

QSize UploadChipFace::sizeHint() const
{
    const qreal textW = QFontMetricsF(uiFont(12, 600)).horizontalAdvance(m_summary.text);
    const qreal w = kChipPadX + kChipMark + kChipTextGap + textW + kChipCaretGap + kChipCaret + kChipPadX;
    return QSize(qCeil(w), int(kChipHeight));
}

void UploadChipFace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(lightBorder(), 1));
    p.setBrush(AT::panel);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    const qreal cy = height() / 2.0;
    if (!m_summary.ring)
        upload_marks::paint(p, QRectF(kChipPadX, cy - kChipMark / 2, kChipMark, kChipMark),
                            m_summary.mark.glyph, m_summary.mark.color, kChipMark);
    const qreal textLeft = kChipPadX + kChipMark + kChipTextGap;
    // Must be the font that `sizeHint()` measures with, or the text and the caret no longer fit
    // the width.
    const QFont f = uiFont(12, 600);
    const qreal textW = QFontMetricsF(f).horizontalAdvance(m_summary.text);
    p.setFont(f);
    p.setPen(AT::textBody);
    // The extra pixel keeps a fractional text width from cutting the last character.
    p.drawText(QRectF(textLeft, 0, textW + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, m_summary.text);
    upload_marks::paint(
        p, QRectF(textLeft + textW + kChipCaretGap, cy - kChipCaret / 2, kChipCaret, kChipCaret),
        m_open ? upload_marks::caretOpen() : upload_marks::caretClosed(), AT::zinc500, kChipCaret);
}

// ---------------------------------------------------------------- dock

namespace {
constexpr int kShadow = 12; // room around the chip and the panel for their shadows
}

UploadDock::UploadDock(UploadCenter &queue, QWidget *parent)
    : QWidget(parent), m_linger(new QTimer(this)), m_queue(queue), m_panel(new UploadPanel(queue, this)),
      m_face(new UploadChipFace)
{
    setObjectName(QStringLiteral("uploadDock"));
    m_linger->setSingleShot(true);
    m_linger->setInterval(kDoneLingerMs);
    connect(m_linger, &QTimer::timeout, this, &UploadDock::rest);
    m_chip = new Clickable(
        m_face, [this] { toggle(); }, this);
    m_chip->setObjectName(QStringLiteral("uploadDockChip"));
    // Hidden explicitly, as a child that was never hidden would appear together with the dock;
    // `refresh()` shows it when `m_open` is set.
    m_panel->hide();
    connect(&m_queue, &UploadCenter::changed, this, &UploadDock::refresh);
    connect(m_panel, &UploadPanel::heightChanged, this, &UploadDock::place);
    // A child gets no event when only its parent changes size, so the dock watches the parent's
    // events to stay in its corner.
    if (parent)
        parent->installEventFilter(this);
    refresh();
}

UploadDock::~UploadDock() = default;

int UploadDock::coveredHeight() const
{
    // Counts the chip with its distances, but not the open panel. `isHidden()` looks at the dock's
    // own state, so a dock that is on show in a page not yet visible still counts; one at rest
    // gives 0.
    return isHidden() ? 0 : kEdge + m_chip->height() + kGap;
}

void UploadDock::clearEnded()
{
    m_queue.clearFinished();
}

void UploadDock::keepTo(QWidget *corner)
{
    // The earlier corner is released first, or its moves would go on reaching `eventFilter()`.
    // Passing null returns the dock to the corner of its parent.
    if (m_corner)
        m_corner->removeEventFilter(this);
    m_corner = corner;
    if (corner)
        corner->installEventFilter(this);
    // A hidden dock can wait: `refresh()` places it before showing it.
    if (isVisible())
        place();
}

void UploadDock::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    // A full refresh and not just a new layout: the panel is not kept up to date while closed, and
    // opening it also ends a rest.
    refresh();
}

void UploadDock::setDoneLingerMs(int ms)
{
    // A negative time counts as 0. If the timer is running, Qt starts it over with the new length.
    m_linger->setInterval(std::max(0, ms));
}

void UploadDock::rest()
{
    // The queue may be empty when the timer fires, and `constFirst()` needs at least one task.
    if (m_queue.tasks().isEmpty())
        return;
    m_resting = true;
    // Kept as a weak pointer, so the dock does not hold a removed task alive. When another task
    // stands first later on, `refresh()` takes that as something new and ends the rest.
    m_newestAtRest = m_queue.tasks().constFirst();
    hide();
}

void UploadDock::refresh()
{
    // An empty queue shows nothing and takes no space; the open flag is kept for the next task.
    const QList<UploadTaskPtr> &tasks = m_queue.tasks();
    if (tasks.isEmpty()) {
        m_linger->stop();
        m_resting = false;
        hide();
        return;
    }
    // A queue whose uploads all ended well needs nothing of the user: after a moment the chip
    // goes, so that no view keeps a band at its foot for it. Anything new (an upload added, one
    // failed or paused, the panel opened) brings it back.
    const bool allWell = m_queue.activeCount() == 0 && m_queue.failedCount() == 0 && m_queue.pausedCount() == 0;
    if (!allWell || m_open || tasks.constFirst() != m_newestAtRest.lock())
        m_resting = false;
    // Without this return the `show()` at the end would bring the chip back at the queue's next
    // signal.
    if (m_resting)
        return;
    if (allWell && !m_open) {
        // A running timer is left alone, so further changes do not put off the hiding; the time
        // counts from the moment when all was well and the panel closed.
        if (!m_linger->isActive())
            m_linger->start();
    } else
        m_linger->stop();
    // The order matters from here on: the face takes its size from the summary, the chip takes the
    // face's size, the open panel sets its height in `refresh()`, and `place()` reads the results.
    m_face->setSummary(uploadChipSummary(m_queue), m_open);
    m_chip->setFixedSize(m_face->size());
    m_panel->setVisible(m_open);
    if (m_open)
        m_panel->refresh();
    place();
    show();
    // Siblings created after the dock would otherwise lie over it.
    raise();
}

void UploadDock::place()
{
    const QSize chip = m_chip->size();
    const QSize panel = m_open ? m_panel->size() : QSize();
    const int innerW = std::max(chip.width(), m_open ? panel.width() : 0);
    const int innerH = chip.height() + (m_open ? panel.height() + kGap : 0);
    const int w = innerW + 2 * kShadow;
    const int h = innerH + 2 * kShadow;
    // The column is aligned to the right.
    if (m_open)
        m_panel->move(kShadow + innerW - panel.width(), kShadow);
    m_chip->move(kShadow + innerW - chip.width(), kShadow + (m_open ? panel.height() + kGap : 0));
    if (QWidget *page = parentWidget()) {
        // The corner may sit at any depth in the page, so its origin is mapped to the page, whose
        // coordinates `setGeometry()` expects.
        const QRect area = m_corner ? QRect(m_corner->mapTo(page, QPoint(0, 0)), m_corner->size()) : page->rect();
        // Adding `kShadow` makes up for the margin, so the chip and not the dock's own edge keeps
        // the distance `kEdge`. With an area 1000 px wide at x = 0, an edge of 16 and content 170
        // px wide, `w` is 194 and x is 1000 - 16 + 12 - 194 = 802; the chip ends at 802 + 12 + 170
        // = 984, 16 px from the border.
        setGeometry(area.x() + area.width() - UploadDock::kEdge + kShadow - w,
                    area.y() + area.height() - UploadDock::kEdge + kShadow - h, w, h);
    } else
        resize(w, h);
    // Only the chip and the panel take the pointer; the space beside them belongs to the page.
    QRegion shape(m_chip->geometry().adjusted(-kShadow, -kShadow, kShadow, kShadow));
    if (m_open)
        shape += m_panel->geometry().adjusted(-kShadow, -kShadow, kShadow, kShadow);
    // A mask cuts off painting as well as the pointer, which is why the regions above include the
    // shadow margin. It has to be set again whenever the chip or the panel changes size.
    setMask(shape);
    update();
}

bool UploadDock::eventFilter(QObject *watched, QEvent *event)
{
    // The parent matters only when it is resized, since the dock's position is relative to it. A
    // corner inside the page matters when it moves too.
    const bool moved = event->type() == QEvent::Resize || (watched == m_corner && event->type() == QEvent::Move);
    if ((watched == parentWidget() || (m_corner && watched == m_corner)) && moved && isVisible())
        place();
    // The event is only watched and goes on to its widget.
    return QWidget::eventFilter(watched, event);
}

void UploadDock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The dock draws the shadows because the chip and the panel cannot paint outside their own
    // rectangles; as its children they lie on top of them.
    const QRectF chip = QRectF(m_chip->geometry());
    paintSoftShadow(p, chip, chip.height() / 2);
    if (m_open && m_panel->isVisible())
        paintSoftShadow(p, QRectF(m_panel->geometry()), UploadPanel::kRadius);
}
