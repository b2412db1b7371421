/*
 * Builds a dialog in which dropped or picked videos become rows of a list model, each row is given
 * a shot number, and the files are then uploaded and bound to those shots. Rows move from waiting
 * to uploading to done or failed, and both the optional AI matching and the final upload go
 * through settleRow, which writes each task's outcome into its row. Work runs in coroutines that
 * can outlive the dialog, so they hold a QPointer and check it after an await before touching
 * members. Rows are appended but not removed or reordered here, which keeps row numbers valid
 * across awaits.
 */
#include "desktop/features/content/shoot/batch_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/shoot/shoot_seams.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/features/uploads/media_picker.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/open_files_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/data/services/content/content_host_service.h"
#include "shared/domain/content/editing/batch_match.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

namespace {

QString shotText(const BatchItem &item, const QSet<qint64> &filled)
{
    if (!item.shotNo)
        return QStringLiteral("不传");
    return QStringLiteral("镜 ") + QString::number(*item.shotNo) +
           (filled.contains(*item.shotNo) ? QStringLiteral(" · 已有(覆盖)") : QString());
}

// A waiting row that already has a URL was uploaded by the AI matching pass and only lacks its
// binding, so it reads differently from a row not yet sent. Progress is a fraction rounded to
// whole percent: 0.426 shows as 43%, and an uploading row without a task shows 0%.
QString statusText(const BatchItem &item)
{
    switch (item.status) {
    case BatchItem::St::waiting:
        return item.url ? QStringLiteral("已传·待绑") : QStringLiteral("待传");
    case BatchItem::St::uploading:
        return QString::number(item.task ? std::llround(item.task->progress * 100) : 0) + u'%';
    case BatchItem::St::done:
        return Glyphs::text(Glyph::check);
    case BatchItem::St::failed:
        return QStringLiteral("重试");
    }
    return {};
}

// The delegate paints with these sizes and the dialog hit-tests clicks with them, so a change here
// moves the drawing and the clickable zones together.
constexpr int kRowHeight = 48;
constexpr int kStatusWidth = 52;
constexpr int kShotWidth = 150;

// For a row spanning x 0 to 623, the box starts at 623 - 52 - 8 - 150 = 413 and ends at 562, while
// the status cell starts at 567. The 10 pixel inset above and below leaves a box 28 high in a 48
// high row.
QRect shotRect(const QRect &row)
{
    return QRect(row.right() - kStatusWidth - 8 - kShotWidth, row.top() + 10, kShotWidth, row.height() - 20);
}

QRect statusRect(const QRect &row)
{
    return QRect(row.right() - kStatusWidth - 4, row.top() + 4, kStatusWidth, row.height() - 8);
}

// Paints a row purely from model roles and keeps no state of its own. The shot box and the status
// text are drawings, not widgets, so the dialog's event filter has to work out which one a click
// hit.
class BatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &) const override
    {
        // The additional 6 pixels are the gap between cards. paint cuts them off the bottom again,
        // and shotArea, statusArea and eventFilter make the same cut, so all of these must change
        // together.
        return {o.rect.width(), kRowHeight + 6};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect row = o.rect.adjusted(0, 0, 0, -6);
        const auto st = BatchItem::St(index.data(BatchModel::BorderRole).toInt());
        const QColor border = st == BatchItem::St::done ? AT::accent : st == BatchItem::St::failed ? AT::rose : AT::hairline;
        p->setPen(QPen(border, 1));
        p->setBrush(AT::cardHi());
        // A one pixel pen is centred on its path, so moving the edges in by half a pixel keeps the
        // whole border inside the row and sharp.
        p->drawRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        QFont f = o.font;
        f.setPixelSize(13);
        p->setFont(f);
        p->setPen(AT::textDim);
        p->setFont(Glyphs::font(16));
        p->drawText(QRect(row.left() + 10, row.top(), 20, row.height()), Qt::AlignCenter, Glyphs::text(shoot::kFilmGlyph));
        p->setFont(f);
        const int textLeft = row.left() + 34;
        // Name and second line stop 8 pixels before the shot box. With a row from x 0 to 623 that
        // is 413 - 8 - 34 = 371 pixels, and longer text is cut with an ellipsis.
        const int textWidth = shotRect(row).left() - 8 - textLeft;
        p->setPen(AT::text);
        p->drawText(QRect(textLeft, row.top() + 6, textWidth, 18), Qt::AlignVCenter,
                    p->fontMetrics().elidedText(index.data(BatchModel::NameRole).toString(), Qt::ElideRight, textWidth));
        const QString line = index.data(BatchModel::LineRole).toString();
        if (!line.isEmpty()) {
            f.setPixelSize(11);
            p->setFont(f);
            p->setPen(st == BatchItem::St::failed || index.data(Qt::ToolTipRole).toBool() ? AT::rose : AT::textDim);
            p->drawText(QRect(textLeft, row.top() + 25, textWidth, 16), Qt::AlignVCenter,
                        p->fontMetrics().elidedText(line, Qt::ElideRight, textWidth));
        }
        f.setPixelSize(12);
        p->setFont(f);
        const QRect shot = shotRect(row);
        p->setPen(QPen(AT::hairline, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(shot).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p->setPen(AT::textBody);
        // The text leaves 8 pixels on the left and 18 on the right for the drop-down arrow, hence
        // the elision width of shot.width() - 26, or 124 pixels.
        p->drawText(shot.adjusted(8, 0, -18, 0), Qt::AlignVCenter,
                    p->fontMetrics().elidedText(index.data(BatchModel::ShotRole).toString(), Qt::ElideRight, shot.width() - 26));
        p->setFont(Glyphs::font(14));
        p->drawText(shot.adjusted(0, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight, Glyphs::text(Glyph::caretDown));
        p->setPen(st == BatchItem::St::done ? AT::accent : st == BatchItem::St::failed ? AT::rose : AT::textDim);
        // A done row's status is a glyph and needs the glyph font; the other states are plain text
        // such as a percentage.
        p->setFont(st == BatchItem::St::done ? Glyphs::font(16) : AT::monoStyle(AT::textDim, 12).font);
        p->drawText(statusRect(row), Qt::AlignCenter, index.data(BatchModel::StatusRole).toString());
        p->restore();
    }
};

} // namespace

// ---- the model ----

QVariant BatchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= items.size())
        return {};
    const BatchItem &it = items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return it.name;
    case LineRole:
        // An error takes precedence over the AI's reason. Since retryRow clears only the error, a
        // row that was matched earlier shows its reason again after a retry.
        if (it.error)
            return *it.error;
        if (it.reason && !it.reason->isEmpty())
            return QString(QStringLiteral("AI:") + *it.reason);
        return QString();
    case Qt::ToolTipRole:
        return it.error.has_value();
    case ShotRole:
        return shotText(it, filled);
    case StatusRole:
        return statusText(it);
    case BorderRole:
        return int(it.status);
    default:
        return {};
    }
}

void BatchModel::append(BatchItem item)
{
    // The first and last new row are both the current size, because exactly one row is added at
    // the end. The call must come before the list grows, as the model contract requires.
    beginInsertRows({}, int(items.size()), int(items.size()));
    items.append(std::move(item));
    endInsertRows();
}

void BatchModel::touch(int row)
{
    if (row >= 0 && row < items.size())
        Q_EMIT dataChanged(index(row), index(row));
}

void BatchModel::touchAll()
{
    // Only uploading rows show a value that changes with the queue, their percentage, so the
    // others are not repainted on each queue signal.
    for (int i = 0; i < items.size(); ++i)
        if (items[i].status == BatchItem::St::uploading)
            touch(i);
}

// ---- the dialog ----

BatchDialog::BatchDialog(DialogRoute *route, QSet<qint64> filled, QString projectId, QList<QJsonObject> shots)
    : m_route(route), m_filled(std::move(filled)), m_projectId(std::move(projectId)), m_shots(std::move(shots)),
      m_shotNos(batchShotNos(m_shots)), m_model(new BatchModel(this))
{
    // m_shotNos is computed from the member m_shots, since the parameter has been moved from by
    // then. Members initialise in declaration order, so m_shots must stay declared before
    // m_shotNos.
    setObjectName(QStringLiteral("batchDialog"));
    setAcceptDrops(true);
    // The model needs its own copy to mark shots that already have material; the dialog uses
    // m_filled for assignment, matching and the menu.
    m_model->filled = m_filled;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(20, 18, 20, 18);
    l->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->addWidget(shoot::plainLabel(QStringLiteral("批量回收素材"), 16, QStringLiteral("text"), 600));
    // One line, cut with an ellipsis where the title row is too narrow for it.
    auto *hint = new ElidedText(QStringLiteral("命名带镜号自动对位(如 1.mp4);上传走右下角传输坞,关闭面板不中断"), 11, 400, AT::textDim);
    hint->setObjectName(QStringLiteral("batchHint"));
    head->addWidget(hint, 1);
    m_count = shoot::plainLabel(QString(), 12, QStringLiteral("dim"));
    m_count->setObjectName(QStringLiteral("batchCount"));
    m_count->setFont(AT::monoStyle(AT::textDim, 12).font);
    head->addWidget(m_count);
    l->addLayout(head);

    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("batchDropArea"));
    area->setFixedSize(640, 420);
    auto *al = new QVBoxLayout(area);
    al->setContentsMargins(8, 8, 8, 8);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("batchList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new BatchDelegate(m_list));
    m_list->setSpacing(0);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // With drops refused by both the list and its viewport, a drag over the rows goes up to the
    // dialog, which handles it in its own drag events.
    m_list->setAcceptDrops(false);
    m_list->viewport()->setAcceptDrops(false);
    m_list->viewport()->setAutoFillBackground(false);
    QPointer<BatchDialog> self(this);
    m_viewport = m_list->viewport();
    // Clicks and pointer moves over the rows arrive at the viewport, not at the dialog, so
    // eventFilter has to listen there.
    m_list->viewport()->installEventFilter(this);
    m_list->setMouseTracking(true); // the pointer shows a hand over the parts of a row a click acts on
    al->addWidget(m_list);
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("batchEmpty"));
    auto *el = new QVBoxLayout(m_empty);
    el->addStretch();
    auto *mark = shoot::glyphLabel(shoot::kFilmGlyph, 26, QStringLiteral("dim"));
    mark->setObjectName(QStringLiteral("batchEmptyMark"));
    el->addWidget(mark);
    for (const QString &t : {QStringLiteral("把视频拖进来(可一次多个,也可拖整个文件夹)"), QStringLiteral("或点右下「选择视频」")}) {
        auto *label = shoot::plainLabel(t, 13, QStringLiteral("dim"));
        label->setAlignment(Qt::AlignCenter);
        el->addWidget(label);
    }
    // Needs no check for a running upload: this button is visible only while the list is empty,
    // and an upload cannot start without rows.
    auto *emptyPick = shoot::control(QStringLiteral("batchEmptyPick"), ghostButton(QStringLiteral("选择视频")), [self] {
                                         if (self)
                                             async::detach(self->pick());
                                     });
    el->addWidget(emptyPick, 0, Qt::AlignHCenter);
    el->addStretch();
    al->addWidget(m_empty);
    l->addWidget(area);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // The label gets the button's name plus "Label", and refreshChrome finds it by that name
    // without a null check. All four buttons must therefore exist before the first refreshChrome
    // call, and a rename must be made in both places.
    const auto button = [&](const char *name, std::function<void()> tap) {
        auto *label = shoot::plainLabel(QString(), 13, QStringLiteral("text"), 600);
        label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
        label->setContentsMargins(14, 7, 14, 7);
        QWidget *c = shoot::control(QString::fromLatin1(name), label, std::move(tap));
        buttons->addWidget(c);
    };
    button("batchClose", [self] {
        if (self)
            self->close();
    });
    // The buttons are never disabled; refreshChrome only changes their colour, and these
    // conditions are what ignores a tap. Picking stays possible during AI matching because new
    // rows go to the end and leave the row numbers held by aiMatch intact.
    button("batchPick", [self] {
        if (self && !self->m_uploadRunning)
            async::detach(self->pick());
    });
    button("batchMatch", [self] {
        if (self && !self->m_uploadRunning && !self->m_matching && !self->items().isEmpty())
            async::detach(self->aiMatch());
    });
    button("batchStart", [self] {
        if (self && !self->m_uploadRunning && !self->m_matching && !self->items().isEmpty())
            async::detach(self->start());
    });
    l->addLayout(buttons);
    connect(&shoot::queue(), &UploadCenter::changed, this, [self] {
        if (self)
            self->m_model->touchAll();
    });
    refreshChrome();
}

QString BatchDialog::countText() const
{
    int done = 0;
    for (const BatchItem &it : items())
        done += it.status == BatchItem::St::done ? 1 : 0;
    return QString::number(done) + u'/' + QString::number(items().size());
}

void BatchDialog::refreshChrome()
{
    // An empty list swaps the list and the counter for the placeholder, so this has to run after
    // rows are added.
    m_count->setVisible(!items().isEmpty());
    m_count->setText(countText());
    m_list->setVisible(!items().isEmpty());
    m_empty->setVisible(items().isEmpty());
    // The same condition that the match and start taps test, so a greyed label and an ignored tap
    // go together.
    const bool canRun = !m_uploadRunning && !m_matching && !items().isEmpty();
    const auto setLabel = [this](const char *name, const QString &text, const QColor &color) {
        auto *l = findChild<QLabel *>(QString::fromLatin1(name) + QStringLiteral("Label"));
        l->setText(text);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
    };
    setLabel("batchClose", m_uploadRunning ? QStringLiteral("关闭(后台继续)") : QStringLiteral("关闭"), AT::textBody);
    setLabel("batchPick", QStringLiteral("选择视频"), m_uploadRunning ? AT::textFaint : AT::textBody);
    setLabel("batchMatch", m_matching ? QStringLiteral("AI 识别中…") : QStringLiteral("AI 对位"),
             m_matching ? AT::textMut : (canRun ? AT::textBody : AT::textFaint));
    setLabel("batchStart", m_uploadRunning ? QStringLiteral("上传中…") : QStringLiteral("开始上传"),
             m_uploadRunning ? AT::textMut : (canRun ? AT::accent : AT::textFaint));
    update();
}

QSet<qint64> BatchDialog::taken() const
{
    // Joins the shots that had material when the dialog opened with those chosen in the list. With
    // filled {1} and rows set to 2 and to none, the result is {1, 2}.
    QSet<qint64> t = m_filled;
    for (const BatchItem &it : items())
        if (it.shotNo)
            t.insert(*it.shotNo);
    return t;
}

void BatchDialog::addPaths(const QList<QPair<QString, QString>> &pairs)
{
    // Files that are not videos by name, or whose path is already listed, are skipped silently.
    // Because each row is appended before the next file is looked at, a path given twice in one
    // batch is added once.
    for (const auto &[path, name] : pairs) {
        if (!batchIsVideo(name))
            continue;
        bool known = false;
        for (const BatchItem &it : items())
            known = known || it.path == path;
        if (known)
            continue;
        BatchItem item;
        item.path = path;
        item.name = name;
        // taken() is computed anew for each file, so a shot given to an earlier file of the same
        // batch already counts as taken for the next one.
        item.shotNo = batchAssign(name, m_shotNos, taken());
        m_model->append(std::move(item));
    }
    refreshChrome();
}

QCoro::Task<> BatchDialog::addDropped(QList<QPair<QString, QString>> pairs)
{
    if (!dropTargetOnTop(this))
        co_return;
    QPointer<BatchDialog> self(this);
    auto expanding = UploadCenter::expandDroppedPaths(std::move(pairs));
    const PathNamePairs expanded = co_await std::move(expanding);
    if (self)
        addPaths(expanded);
}

QCoro::Task<> BatchDialog::pick()
{
    QPointer<BatchDialog> self(this);
    std::optional<QStringList> files;
    try {
        const QString title = QStringLiteral("选择要回收的视频(可多选)");
        // A function set in ShootSeams replaces the system file dialog; both ways yield an
        // optional list, which is empty when there is no selection to use.
        if (const auto &seam = ShootSeams::instance().pickVideos) {
            auto picking = seam(this, title);
            files = co_await std::move(picking);
        } else {
            auto picking = askForFilesToOpen(this, title, QStringLiteral("视频 (*.mp4 *.mov *.m4v *.webm *.avi *.mkv)"),
                                             QFileDialog::ExistingFiles);
            files = co_await std::move(picking);
        }
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("文件选择不可用"), {.error = true});
        co_return;
    }
    // No value means nothing was chosen, which leaves the list as it is and shows no message.
    if (!self || !files)
        co_return;
    QList<QPair<QString, QString>> pairs;
    for (const QString &f : *files)
        pairs.append({f, QFileInfo(f).fileName()});
    addPaths(pairs);
}

void BatchDialog::setShot(int row, std::optional<qint64> shotNo)
{
    // The state is checked again although the menu opens only for a waiting row: the menu does not
    // block, so an upload may have begun between opening it and choosing an entry.
    if (row < 0 || row >= items().size() || m_uploadRunning || items()[row].status != BatchItem::St::waiting)
        return;
    m_model->items[row].shotNo = shotNo;
    m_model->touch(row);
}

void BatchDialog::retryRow(int row)
{
    if (row < 0 || row >= items().size() || items()[row].status != BatchItem::St::failed)
        return;
    // Only returns the row to waiting; nothing is sent until the next start or AI match. The URL
    // is kept, so a file that was uploaded but failed to bind is not uploaded a second time.
    BatchItem &it = m_model->items[row];
    it.status = BatchItem::St::waiting;
    it.error.reset();
    it.task.reset();
    m_model->touch(row);
    refreshChrome();
}

void BatchDialog::close()
{
    // True tells the caller that at least one clip was bound, even if others failed or are still
    // running; otherwise the result is an invalid QVariant.
    m_route->pop(m_bound ? QVariant(true) : QVariant());
}

QCoro::Task<> BatchDialog::aiMatch()
{
    if (m_matching || m_uploadRunning)
        co_return;
    // Failed rows are included, so matching also retries their upload when they have no URL yet.
    QList<int> candidates;
    for (int i = 0; i < items().size(); ++i)
        if (items()[i].status != BatchItem::St::done)
            candidates << i;
    if (candidates.isEmpty()) {
        toast(this, QStringLiteral("先把视频拖进来"), {.error = true});
        co_return;
    }
    QPointer<BatchDialog> self(this);
    m_matching = true;
    refreshChrome();
    QList<QPair<int, UploadTaskPtr>> uploads;
    for (int i : candidates) {
        BatchItem &it = m_model->items[i];
        if (it.url)
            continue;
        it.status = BatchItem::St::uploading;
        it.error.reset();
        // Uploaded without a shot as target, because the shot is not known until the reply. The
        // URL stored by settleRow lets start bind the file later without sending it again.
        it.task = shoot::enqueue(it.name, it.path, UploadTarget::none());
        uploads.append({i, it.task});
        m_model->touch(i);
    }
    // QCoro tasks begin running when called, so all rows settle side by side and the loop below
    // merely waits for the last of them. settleRow turns an upload failure into a row state, so
    // one bad file does not stop the others.
    std::vector<QCoro::Task<>> uploading;
    for (const auto &[row, task] : uploads)
        uploading.push_back(settleRow(row, task, Settle::uploaded));
    for (QCoro::Task<> &t : uploading) {
        co_await std::move(t);
        if (!self)
            co_return;
    }
    // Positions in clips, not row numbers, are what the request and the reply use. If rows 0, 2
    // and 3 were candidates and row 2 failed to upload, clips is {0, 3} and clip 1 in the reply
    // means row 3.
    QList<int> clips;
    for (int i : candidates)
        if (items()[i].url)
            clips << i;
    try {
        if (clips.isEmpty())
            throw PlainException(QStringLiteral("素材上传失败,无法对位"));
        QJsonArray clipList;
        for (int i : clips)
            clipList.append(QJsonObject{{QStringLiteral("url"), *items()[i].url},
                                        {QStringLiteral("snapshot_url"), videoCoverUrl(*items()[i].url)}});
        const QJsonObject body{{QStringLiteral("shots"), matchShots(m_shots, m_filled)}, {QStringLiteral("clips"), clipList}};
        const ContentHostService service(Backend::client());
        auto asking = service.postMap(QStringLiteral("/api/agent/content/match-clips"), body, ContentHostService::kLongTimeoutMs);
        const QJsonObject reply = co_await std::move(asking);
        if (!self)
            co_return;
        const QList<std::optional<QJsonObject>> visions = readMatchVisions(reply, int(clips.size()));
        for (int k = 0; k < clips.size(); ++k) {
            BatchItem &it = m_model->items[clips[k]];
            // The earlier shot is cleared on each clip sent, including one chosen by hand, so a
            // clip the reply does not place ends up as not to be uploaded. An earlier vision
            // result stays if the reply brings none.
            it.shotNo.reset();
            it.reason.reset();
            if (visions[k])
                it.vision = visions[k];
        }
        const QList<MatchPlace> places = readMatchAssign(reply, int(clips.size()));
        for (const MatchPlace &p : places) {
            BatchItem &it = m_model->items[clips[p.clip]];
            it.shotNo = p.shotNo;
            it.reason = p.reason;
        }
        for (int i : clips)
            m_model->touch(i);
        toast(this, QStringLiteral("AI 对位完成:") + QString::number(places.size()) + u'/' + QString::number(clips.size()) +
                        QStringLiteral(" 段已落位,确认后点「开始上传」绑定"));
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("AI 对位失败:") + shoot::failureText(std::current_exception()), {.error = true});
    }
    if (!self)
        co_return;
    // Reached after success and failure alike. The early returns above skip it only when the
    // dialog, and the flag with it, is gone.
    m_matching = false;
    refreshChrome();
}

QCoro::Task<> BatchDialog::start()
{
    if (m_uploadRunning)
        co_return;
    // Rows without a shot are left out, and failed rows with one are tried again without needing a
    // retry click first.
    QList<int> work;
    for (int i = 0; i < items().size(); ++i)
        if (items()[i].status != BatchItem::St::done && items()[i].shotNo)
            work << i;
    if (work.isEmpty()) {
        toast(this, QStringLiteral("没有可上传的文件(检查镜位分配)"), {.error = true});
        co_return;
    }
    QPointer<BatchDialog> self(this);
    m_uploadRunning = true;
    QList<QPair<int, UploadTaskPtr>> tasks;
    for (int i : work) {
        BatchItem &it = m_model->items[i];
        it.status = BatchItem::St::uploading;
        it.error.reset();
        const UploadTarget target = UploadTarget::clip(m_projectId, *it.shotNo, it.vision);
        // A row with a URL only has to be bound to its shot; one without is uploaded from its path
        // and bound by the same task.
        it.task = it.url ? shoot::enqueuePrebound(it.name, target, *it.url) : shoot::enqueue(it.name, it.path, target);
        tasks.append({i, it.task});
        m_model->touch(i);
    }
    refreshChrome();
    std::vector<QCoro::Task<>> binding;
    for (const auto &[row, task] : tasks)
        binding.push_back(settleRow(row, task, Settle::bound));
    for (QCoro::Task<> &t : binding) {
        co_await std::move(t);
        if (!self)
            co_return;
    }
    m_uploadRunning = false;
    refreshChrome();
    // Failures are counted over the whole list, not just this run, so a row that failed during AI
    // matching keeps the dialog open even without a shot. Three done rows and one waiting row
    // without a shot give zero failures and all settled, and the dialog closes.
    int failed = 0;
    bool allSettled = true;
    for (const BatchItem &it : items()) {
        failed += it.status == BatchItem::St::failed ? 1 : 0;
        allSettled = allSettled && (it.status == BatchItem::St::done || !it.shotNo);
    }
    if (failed == 0 && allSettled) {
        m_route->pop(true);
        co_return;
    }
    toast(this, QString::number(failed) + QStringLiteral(" 个失败,可重试或调整后再传"), {.error = true});
}

QCoro::Task<> BatchDialog::settleRow(int row, UploadTaskPtr task, Settle settle)
{
    // Waits for one task and records its outcome. The task pointer is taken by value so that the
    // coroutine holds its own reference while suspended.
    QPointer<BatchDialog> self(this);
    std::optional<QString> url;
    QString error;
    try {
        auto waiting = shoot::taskResult(task);
        url = co_await std::move(waiting);
    } catch (...) {
        error = shoot::failureText(std::current_exception());
    }
    if (!self)
        co_return;
    // Looked up only after the await, since rows added in the meantime may have moved the list's
    // storage and left an earlier reference dangling.
    BatchItem &it = m_model->items[row];
    if (url) {
        it.url = url;
        // A plain upload goes back to waiting, now with a URL, so that start can still bind it;
        // only a bound clip is done. m_bound then stays set and decides what close reports.
        it.status = settle == Settle::bound ? BatchItem::St::done : BatchItem::St::waiting;
        if (settle == Settle::bound)
            m_bound = true;
    } else {
        it.status = BatchItem::St::failed;
        it.error = error;
    }
    m_model->touch(row);
    refreshChrome();
}

QRect BatchDialog::shotArea(int row) const
{
    // Makes the same 6 pixel cut as the painter, giving the box in viewport coordinates exactly
    // where it is drawn.
    return shotRect(m_list->visualRect(m_model->index(row)).adjusted(0, 0, 0, -6));
}

QRect BatchDialog::statusArea(int row) const
{
    return statusRect(m_list->visualRect(m_model->index(row)).adjusted(0, 0, 0, -6));
}

bool BatchDialog::eventFilter(QObject *watched, QEvent *e)
{
    // The viewport is compared as an object: it may be half gone while the dialog closes.
    if (e->type() == QEvent::MouseMove && m_viewport && watched == m_viewport.data()) {
        // A hand over what a click acts on: a waiting row's shot drop-down (while nothing
        // uploads) and a failed row's "重试"; the arrow over the rest of the rows.
        const QPoint at = static_cast<QMouseEvent *>(e)->position().toPoint();
        const QModelIndex index = m_list->indexAt(at);
        bool acts = false;
        if (index.isValid() && index.row() < items().size()) {
            const QRect row = m_list->visualRect(index).adjusted(0, 0, 0, -6);
            const BatchItem &it = items()[index.row()];
            acts = (statusRect(row).contains(at) && it.status == BatchItem::St::failed) ||
                   (shotRect(row).contains(at) && it.status == BatchItem::St::waiting && !m_uploadRunning);
        }
        m_list->viewport()->setCursor(acts ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // The event is only observed here and passed on, so the list still handles the move
        // itself.
        return QWidget::eventFilter(watched, e);
    }
    if (e->type() != QEvent::MouseButtonRelease || !m_viewport || watched != m_viewport.data())
        return QWidget::eventFilter(watched, e);
    const QPoint at = static_cast<QMouseEvent *>(e)->position().toPoint();
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid())
        return false;
    const QRect row = m_list->visualRect(index).adjusted(0, 0, 0, -6);
    const int r = index.row();
    const BatchItem &it = items()[r];
    // Status is tested before the shot box, and a handled click returns true so that the list does
    // not see it. Clicks elsewhere on a row return false and go on to the list.
    if (statusRect(row).contains(at) && it.status == BatchItem::St::failed) {
        retryRow(r);
        return true;
    }
    if (!shotRect(row).contains(at) || it.status != BatchItem::St::waiting || m_uploadRunning)
        return false;
    QPointer<BatchDialog> self(this);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("batchShotMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The entries capture the row number and not the item, because popup returns at once and the
    // list may grow while the menu is open.
    menu->addAction(QStringLiteral("不传"), this, [self, r] {
        if (self)
            self->setShot(r, std::nullopt);
    });
    for (qint64 n : m_shotNos)
        menu->addAction(QStringLiteral("镜 ") + QString::number(n) +
                            (m_filled.contains(n) ? QStringLiteral(" · 已有(覆盖)") : QString()),
                        this, [self, r, n] {
                            if (self)
                                self->setShot(r, n);
                        });
    menu->popup(m_list->viewport()->mapToGlobal(shotRect(row).bottomLeft()));
    return true;
}

void BatchDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    // The drop area's frame is painted by the dialog beneath it, which works because the area is
    // its direct child and its geometry is in dialog coordinates. The 0.7 inset is half of the 1.4
    // pen used during a drag, so the thicker border is not cut off.
    if (QWidget *area = findChild<QWidget *>(QStringLiteral("batchDropArea"))) {
        const QRectF r = QRectF(area->geometry()).adjusted(0.7, 0.7, -0.7, -0.7);
        if (m_dragOver) {
            QColor border = AT::primary;
            border.setAlphaF(0.35);
            p.setPen(QPen(border, 1.4));
            p.setBrush(AT::selectWash);
        } else {
            p.setPen(QPen(AT::hairline, 1));
            p.setBrush(Qt::NoBrush);
        }
        p.drawRoundedRect(r, 10, 10);
    }
}

void BatchDialog::dragEnterEvent(QDragEnterEvent *e)
{
    // A drag without URLs is not accepted, so no drop follows from it and the highlight stays off.
    if (!e->mimeData()->hasUrls())
        return;
    e->acceptProposedAction();
    m_dragOver = true;
    update();
}

void BatchDialog::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dragOver = false;
    update();
}

void BatchDialog::dropEvent(QDropEvent *e)
{
    m_dragOver = false;
    update();
    e->acceptProposedAction();
    // The paths are copied out here because the mime data belongs to the drag event and cannot be
    // relied on once addDropped suspends. URLs that are not local files are kept in their text
    // form.
    QList<QPair<QString, QString>> pairs;
    for (const QUrl &u : e->mimeData()->urls()) {
        const QString path = u.isLocalFile() ? u.toLocalFile() : u.toString();
        pairs.append({path, droppedFileName(path)});
    }
    async::detach(addDropped(pairs));
}

QCoro::Task<bool> showBatchRecycle(QWidget *context, QSet<qint64> filled, QString projectId, QList<QJsonObject> shots)
{
    DialogOptions o;
    // A click outside does not close the dialog, so a half-prepared list is not lost by accident.
    o.barrierDismissible = false;
    auto showing = showDesktopDialog(context, [filled, projectId, shots](DialogRoute *route) -> QWidget * {
        return new BatchDialog(route, filled, projectId, shots);
    }, o);
    const QVariant result = co_await std::move(showing);
    // An invalid result, as from closing before anything was bound, becomes false; true means at
    // least one clip was bound.
    co_return result.isValid() && result.toBool();
}
