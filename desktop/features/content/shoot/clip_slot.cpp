/*
 * Draws one shot's slot on the board and carries out, as ShootBoard coroutines, what its controls
 * and drops ask for. The constructor runs build once for the parts that stay, then refresh, which
 * empties and refills the picture's overlay and the action rows from the board's busy marks, the
 * clip and the editor's focus. Clicks and drops go to the board by shot number, so a handler does
 * not need the slot to live on. The board's coroutines hold a QPointer to the board and test it
 * after each await, because the board may be destroyed while a dialog, an upload or a request is
 * pending.
 */
#include "desktop/features/content/shoot/clip_slot.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/features/content/shoot/focus_dialog.h"
#include "desktop/features/content/shoot/shoot_board.h"
#include "desktop/features/content/shoot/shoot_seams.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/features/content/works/work_changes.h"
#include "desktop/features/uploads/media_picker.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

QString shotLabel(qint64 no)
{
    return QStringLiteral("镜 ") + QString::number(no);
}

// Empties a layout and its nested layouts but keeps the outer one for refilling. takeAt hands the
// item over, so it is deleted here; a nested layout is itself the item and goes with the same
// delete.
void clearBox(QLayout *l)
{
    while (QLayoutItem *it = l->takeAt(0)) {
        if (QWidget *w = it->widget()) {
            // Hiding and unparenting take the widget off the slot at once, while deleteLater keeps
            // the object alive until the event loop runs again. A control whose click leads to a
            // refresh is therefore not destroyed under its own handler.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout *inner = it->layout()) {
            clearBox(inner);
        }
        delete it;
    }
}

// The 1.6 : 1 picture: the cover under a veil, the shot label and the badge.
class SlotPicture : public QWidget {
public:
    explicit SlotPicture(QWidget *parent) : QWidget(parent)
    {
        QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
        setMinimumHeight(90);
    }
    void setCover(const QString &url)
    {
        // refresh passes the cover on every call, so an unchanged address returns here and keeps
        // the loaded image instead of fetching it again and flashing the empty ground.
        if (url == m_url)
            return;
        m_url = url;
        // The old image goes before the new one arrives: until then, or for good when the address
        // is not a web address, the picture shows the plain sunken ground.
        m_image = {};
        if (NetImageLoader::isWebAddress(url)) {
            // The load can finish after a reload of the board has destroyed this picture, so the
            // callback goes through a guarded pointer.
            QPointer<SlotPicture> self(this);
            NetImageLoader::instance().load(url, this, [self](const QImage &img) {
                if (self) {
                    self->m_image = img;
                    self->update();
                }
            }, QSize(560, 350));
        }
        update();
    }
    QString label;
    QString center;
    bool badge = false;
    bool hasHeightForWidth() const override { return true; }
    // Width 240 gives 240 / 1.6 = 150, the same pair sizeHint returns.
    int heightForWidth(int w) const override { return qRound(w / 1.6); }
    QSize sizeHint() const override { return {240, 150}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        // The clip path rounds the corners of everything painted below, the cover included, which
        // may reach beyond the widget.
        clip.addRoundedRect(QRectF(rect()), 10, 10);
        p.setClipPath(clip);
        p.fillRect(rect(), AT::sunken);
        if (!m_image.isNull()) {
            // Fills the picture and crops the overhang evenly. In a 240 x 150 picture a 1080 x
            // 1920 cover scales to about 240 x 427 and starts at y = (150 - 427) / 2, about -138,
            // so its middle band shows.
            const QSizeF s = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_image);
            // The veil, black at 89 of 255 or about 35 %, keeps the white label readable on a
            // bright cover. Without an image there is no veil and the label takes the dim colour
            // instead.
            p.fillRect(rect(), QColor(0, 0, 0, 89));
        }
        p.setFont(AT::monoStyle(AT::text, 11).font);
        p.setPen(m_image.isNull() ? AT::textDim : QColor(Qt::white));
        p.drawText(QRectF(10, 8, width() - 20, 18), Qt::AlignLeft | Qt::AlignVCenter, label);
        if (!center.isEmpty()) {
            p.setPen(AT::textDim);
            p.drawText(rect(), Qt::AlignCenter, center);
        }
        if (badge) {
            const QRectF b(8, height() - 26, 56, 18);
            p.setPen(Qt::NoPen);
            p.setBrush(AT::accent);
            p.drawRoundedRect(b, 9, 9);
            p.setPen(AT::onAccent);
            QFont f = font();
            f.setPixelSize(10);
            p.setFont(f);
            p.drawText(b, Qt::AlignCenter, QStringLiteral("AI 生成"));
        }
    }

private:
    QString m_url;
    QImage m_image;
};

// The round play button over a filled slot's picture.
class PlayDisc : public QWidget {
public:
    PlayDisc() { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 150), 1.2));
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        p.setFont(Glyphs::font(24));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, Glyphs::text(shoot::kPlayGlyph));
    }
};

} // namespace

// shotNoOf reads the member m_shot, not the parameter, which has been moved from by then. This
// relies on m_shot being declared before m_no in the class, since members are initialised in
// declaration order.
ClipSlot::ClipSlot(ShootBoard *board, QJsonObject shot, int position, std::optional<QJsonObject> clip, QWidget *parent)
    : QWidget(parent), m_board(board), m_shot(std::move(shot)), m_position(position), m_clip(std::move(clip)),
      m_no(shotNoOf(m_shot, position))
{
    setObjectName(QStringLiteral("clipSlot"));
    setAcceptDrops(true);
    // build must come first: refresh uses m_picture, its grid and m_actions without testing them.
    build();
    refresh();
}

qint64 ClipSlot::shotNoOf(const QJsonObject &shot, int position)
{
    const QJsonValue no = shot.value(QStringLiteral("no"));
    // A missing number falls back to the position, so a shot without "no" at position 3 is shot 3
    // for uploads, marks and focus alike.
    if (json::isAbsent(no))
        return position;
    return mapInt(shot, QStringLiteral("no"), position);
}

QString ClipSlot::coverOf(const std::optional<QJsonObject> &clip)
{
    if (!clip)
        return {};
    // The stored snapshot wins; the cover derived from the video address is the second choice, and
    // a clip with neither yields an empty string, which leaves the picture without an image.
    const QString snap = mapStr(*clip, QStringLiteral("snapshot_url"));
    if (!snap.isEmpty())
        return snap;
    const QString raw = mapStr(*clip, QStringLiteral("raw_url"));
    return raw.isEmpty() ? QString() : videoCoverUrl(raw);
}

// Lays out what depends on the script alone: the visual text and the optional tip. The picture's
// grid and m_actions are left empty here for refresh to fill.
void ClipSlot::build()
{
    auto *l = new QVBoxLayout(this);
    // One pixel is left on each side for the outline drawn by paintEvent; resizeEvent subtracts
    // the same two pixels from the width.
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(0);
    m_picture = new SlotPicture(this);
    m_picture->setObjectName(QStringLiteral("slotPicture"));
    // refresh casts the picture's layout to QGridLayout, so the type set here must stay the same.
    new QGridLayout(m_picture);
    l->addWidget(m_picture);
    auto *below = new QWidget(this);
    auto *bl = new QVBoxLayout(below);
    bl->setContentsMargins(8, 8, 8, 8);
    bl->setSpacing(0);
    auto *visual = shoot::plainLabel(mapStr(m_shot, QStringLiteral("visual")), 12, QStringLiteral("text"));
    visual->setObjectName(QStringLiteral("slotVisual"));
    visual->setWordWrap(true);
    bl->addWidget(visual);
    const QString tip = mapStr(m_shot, QStringLiteral("tip"));
    if (!tip.isEmpty()) {
        auto *tipRow = new QHBoxLayout;
        tipRow->setSpacing(4);
        tipRow->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe90f)), 12, AT::textDim), 0, Qt::AlignTop); // lightbulb_outline
        auto *t = shoot::plainLabel(tip, 11, QStringLiteral("dim"));
        t->setObjectName(QStringLiteral("slotTip"));
        t->setWordWrap(true);
        tipRow->addWidget(t, 1);
        bl->addLayout(tipRow);
    }
    bl->addSpacing(8);
    m_actions = new QWidget(below);
    new QVBoxLayout(m_actions);
    m_actions->layout()->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(m_actions);
    l->addWidget(below);
}

// The order is the precedence: an upload hides an AI fill, and both hide the clip's state. A
// filled slot whose video is being replaced thus reads "上传中…", not "已回收". With the board gone only
// the clip decides.
QString ClipSlot::stateText() const
{
    if (m_board && m_board->isUploading(m_no))
        return QStringLiteral("上传中…");
    if (m_board && m_board->isAiBusy(m_no))
        return QStringLiteral("AI 补镜中…");
    return m_clip ? QStringLiteral("已回收") : QStringLiteral("待拍");
}

// Refills the slot in place, so the widget under a drag stays the same object. m_clip and m_shot
// are set only by the constructor: this picks up new busy marks and a new focus, while a different
// clip takes a new slot.
void ClipSlot::refresh()
{
    if (!m_board)
        return;
    ShootBoard *board = m_board;
    const bool uploading = board->isUploading(m_no);
    const bool busy = board->isAiBusy(m_no);
    const qint64 no = m_no;
    // The handlers below capture this guarded pointer and plain values, never the slot itself, so
    // they stay valid when the slot is replaced.
    QPointer<ShootBoard> b(board);

    auto *pic = static_cast<SlotPicture *>(m_picture);
    pic->setCover(cover());
    pic->label = shotLabel(m_no);
    // Only a clip whose source is "i2v" wears the "AI 生成" badge; the same flag adds " · AI 补镜" to
    // the player's title below.
    pic->badge = m_clip && mapStr(*m_clip, QStringLiteral("source")) == u"i2v";
    pic->center = (!uploading && !m_clip) ? QStringLiteral("待拍") : QString();
    auto *grid = static_cast<QGridLayout *>(m_picture->layout());
    // The overlay is taken down before it is built again; otherwise each refresh would stack
    // another play button or spinner in the same cells.
    clearBox(grid);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setRowStretch(0, 0);
    // The middle row and column take up the free space, which centres the play button or spinner
    // in cell (1, 1) and pushes the "×" in cell (0, 2) into the top right corner.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    // While an upload runs the spinner stands in place of both overlay controls, so the old clip
    // can be neither played nor deleted from the picture during its replacement.
    if (uploading) {
        grid->addWidget(new Spinner(22, 2.4), 1, 1, Qt::AlignCenter);
    } else if (m_clip) {
        const QString url = mapStr(*m_clip, QStringLiteral("raw_url"));
        // The player is titled by the shot (no cat: the title is all the player is given).
        const QString title = shotLabel(m_no) + (pic->badge ? QStringLiteral(" · AI 补镜") : QString());
        grid->addWidget(shoot::control(QStringLiteral("slotPlay"), new PlayDisc,
                                       [b, url, title] {
                                           if (b)
                                               async::detach(openVideoPlayer(b, url, 0, title));
                                       }),
                        1, 1, Qt::AlignCenter);
        const qint64 clipId = mapInt(*m_clip, QStringLiteral("id"));
        grid->addWidget(shoot::control(QStringLiteral("slotClear"), shoot::plainLabel(QStringLiteral("×"), 15, QStringLiteral("text")),
                                       [b, clipId] {
                                           if (b)
                                               async::detach(b->clearClip(clipId));
                                       }),
                        0, 2, Qt::AlignRight | Qt::AlignTop);
    }
    pic->update();

    QLayout *al = m_actions->layout();
    clearBox(al);
    auto *row = new QHBoxLayout;
    row->setSpacing(0); // the gaps are the row's own: 8 before "替换", 4 between the empty slot's actions
    if (m_clip) {
        // One line, cut with an ellipsis: a long "dur" never widens the slot and its grid column.
        QLabel *mark = shoot::glyphLabel(Glyphs::codePoint(Glyph::check), 13, QStringLiteral("accent"));
        mark->setObjectName(QStringLiteral("slotDoneMark"));
        row->addWidget(mark);
        row->addSpacing(4);
        const QString dur = mapStr(m_shot, QStringLiteral("dur")).trimmed();
        auto *done = new ElidedText(dur.isEmpty() ? QStringLiteral("已回收") : QStringLiteral("已回收 · ") + dur, 12, 400, AT::accent);
        done->setObjectName(QStringLiteral("slotDone"));
        row->addWidget(done, 1);
        const EditorController *ed = board->editor();
        // The editor may not exist yet and its document may not know this shot; either case reads
        // as no focus. The pointer into the document is used just here and is not kept for the
        // click.
        const EdlShot *shot = ed ? ed->doc().shotOf(m_no) : nullptr;
        const bool focused = shot && shot->focus;
        const QString cover = this->cover();
        row->addWidget(shoot::control(QStringLiteral("slotFocus"),
                                      shoot::plainLabel(focused ? QStringLiteral("焦点 ✓") : QStringLiteral("构图"), 12,
                                                        focused ? QStringLiteral("accent") : QStringLiteral("dim")),
                                      [b, no, cover] {
                                          if (b)
                                              async::detach(b->openFocus(no, cover));
                                      }));
        row->addSpacing(8);
        row->addWidget(shoot::control(QStringLiteral("slotReplace"), shoot::plainLabel(QStringLiteral("替换"), 12, QStringLiteral("dim")),
                                      [b, no] {
                                          // This control keeps its handler during an upload;
                                          // uploadTo itself returns at once when the shot is
                                          // already marked.
                                          if (b)
                                              async::detach(b->uploadTo(no));
                                      }));
        static_cast<QVBoxLayout *>(al)->addLayout(row);
    } else {
        // An empty function is handed to the control while the upload runs, so a click on the
        // "上传中…" look starts nothing. The AI fill below does the same with its own mark, and the
        // two marks are independent.
        std::function<void()> up;
        if (!uploading)
            up = [b, no] {
                if (b)
                    async::detach(b->uploadTo(no));
            };
        row->addWidget(shoot::control(QStringLiteral("slotUpload"),
                                      ghostButton(uploading ? QStringLiteral("上传中…") : QStringLiteral("上传视频"), !uploading), up));
        row->addSpacing(4);
        std::function<void()> fill;
        if (!busy)
            fill = [b, no] {
                if (b)
                    async::detach(b->aiFill(no, std::nullopt));
            };
        auto *fillLook = new QWidget;
        auto *fl = new QHBoxLayout(fillLook);
        fl->setContentsMargins(4, 2, 4, 2);
        fl->setSpacing(4);
        if (busy)
            fl->addWidget(new Spinner(12, 1.6));
        else
            fl->addWidget(shoot::glyphLabel(Glyphs::codePoint(Glyph::sparkle), 13, QStringLiteral("accent")));
        fl->addWidget(shoot::plainLabel(busy ? QStringLiteral("AI 补镜中…") : QStringLiteral("AI 补镜(图→视频)"), 12,
                                        busy ? QStringLiteral("dim") : QStringLiteral("accent")));
        row->addWidget(shoot::control(QStringLiteral("slotAiFill"), fillLook, fill));
        row->addStretch();
        static_cast<QVBoxLayout *>(al)->addLayout(row);
        // The scene action is left out altogether while the AI works on this shot, instead of
        // being shown without a handler.
        if (!busy) {
            const QString visual = mapStr(m_shot, QStringLiteral("visual"));
            al->addWidget(shoot::control(QStringLiteral("slotAiScene"),
                                         shoot::plainLabel(QStringLiteral("AI 空镜(先生图再生视频)"), 12, QStringLiteral("dim")),
                                         [b, no, visual] {
                                             if (b)
                                                 async::detach(b->aiScene(no, visual));
                                         }));
        }
    }
    update();
}

void ClipSlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The board holds a single number for the shot under the drag, so at most one shot number is
    // highlighted at a time. The highlight overrides the outline of a filled slot.
    const bool over = m_board && m_board->dragOverShot() == m_no;
    QColor border = m_clip ? AT::accent : AT::hairline;
    qreal width = 1;
    QColor fill = AT::cardHi();
    if (over) {
        border = AT::accent;
        width = 1.4;
        fill = AT::selectWash;
    }
    p.setPen(QPen(border, width));
    p.setBrush(fill);
    // The inset of 0.7 is half the widest pen, 1.4, so the highlighted outline is not cut off at
    // the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7), 10, 10);
}

void ClipSlot::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The picture keeps 1.6 : 1 at the column's width.
    const int h = qRound((e->size().width() - 2) / 1.6);
    if (m_picture && m_picture->height() != h)
        m_picture->setFixedHeight(h);
}

void ClipSlot::dragEnterEvent(QDragEnterEvent *e)
{
    // An enter event left unaccepted makes Qt offer the drag elsewhere, so text or other content
    // without addresses neither highlights the slot nor can be dropped on it.
    if (!e->mimeData()->hasUrls())
        return;
    e->acceptProposedAction();
    if (m_board)
        m_board->setDragOver(m_no);
}

void ClipSlot::dragLeaveEvent(QDragLeaveEvent *)
{
    // The mark is cleared only while it still names this shot, so a mark already moved on to
    // another slot is left alone.
    if (m_board && m_board->dragOverShot() == m_no)
        m_board->setDragOver(std::nullopt);
}

void ClipSlot::dropEvent(QDropEvent *e)
{
    if (!m_board)
        return;
    e->acceptProposedAction();
    m_board->dropOn(m_no, e->mimeData()->urls(), this, e->position());
}

// ---- the board's slot actions ----

void ShootBoard::dropOn(qint64 no, const QList<QUrl> &urls, const QWidget *target, QPointF localPos)
{
    // Qt sends no leave event after a drop, so the highlight is taken down here, ahead of the
    // checks, and every early return leaves it off.
    setDragOver(std::nullopt);
    if (!shoot::dropTakes(target, localPos))
        return;
    QList<QPair<QString, QString>> videos, images;
    for (const QUrl &u : urls) {
        // A file dragged from a browser may carry a remote address; that is kept whole as the
        // path, and the name is derived from either form.
        const QString path = u.isLocalFile() ? u.toLocalFile() : u.toString();
        const QString name = droppedFileName(path);
        switch (shoot::fileKindOf(name)) {
        case shoot::FileKind::video:
            videos.append({path, name});
            break;
        case shoot::FileKind::image:
            images.append({path, name});
            break;
        case shoot::FileKind::other:
            break;
        }
    }
    if (videos.isEmpty() && images.isEmpty()) {
        toast(this, QStringLiteral("放视频直接回收;放图片会走「AI 补镜」生成动态镜"), {.error = true});
        return;
    }
    // Images count only when no video came along: dropping a.mp4 with b.png uploads the video and
    // ignores the image. Of several images the first is used.
    if (videos.isEmpty()) {
        async::detach(aiFillFromLocalImage(no, images.first().first, images.first().second));
        return;
    }
    // The toast only warns; the first video in drop order is still uploaded.
    if (videos.size() > 1)
        toast(this, QStringLiteral("一个槽位一次收一个;多个视频请用「批量回收」"), {.error = true});
    async::detach(uploadFileTo(no, videos.first().first, videos.first().second));
}

// Uploads a dropped file through the upload queue, whose clip target names the work and the shot;
// unlike uploadTo, no clip request is posted here. The strings are taken by value because the
// coroutine outlives the drop that started it.
QCoro::Task<> ShootBoard::uploadFileTo(qint64 no, QString path, QString name)
{
    if (m_uploading.contains(no))
        co_return;
    QPointer<ShootBoard> self(this);
    // The mark is set before the first await, so a second drop on the same shot meets the check
    // above and returns.
    markUploading(no, true);
    try {
        UploadTaskPtr task = shoot::enqueue(name, path, UploadTarget::clip(m_id, no));
        auto waiting = shoot::taskResult(task);
        co_await std::move(waiting);
        if (self)
            toast(self, shotLabel(no) + QStringLiteral(" 已回收"));
    } catch (...) {
        if (self)
            toast(self,
                  shotLabel(no) + QStringLiteral(" 上传失败:") + shoot::failureText(std::current_exception()) +
                      QStringLiteral("(右下角传输坞可重试)"),
                  {.error = true});
    }
    // Success and failure both arrive here, because the catch above swallows the error. A return
    // added inside the try would leave the shot marked as uploading.
    if (self)
        self->markUploading(no, false);
}

// Binds a video chosen in the media picker. The pick already carries its address, so only the clip
// record is posted.
QCoro::Task<> ShootBoard::uploadTo(qint64 no)
{
    if (m_uploading.contains(no))
        co_return;
    QPointer<ShootBoard> self(this);
    auto picking = shoot::pickMedia(this, MediaKind::video, shotLabel(no) + QStringLiteral(" · 选择视频"));
    const std::optional<MediaPick> pick = co_await std::move(picking);
    // The picker can stay open for a long time: the board may be gone, or a file dropped on the
    // same shot may have begun uploading, so the mark is tested again. Marking only after the pick
    // means a cancelled picker has nothing to undo.
    if (!pick || !self || m_uploading.contains(no))
        co_return;
    markUploading(no, true);
    try {
        QJsonObject body{{QStringLiteral("shot_no"), no}, {QStringLiteral("raw_url"), pick->url}};
        if (!pick->previewUrl.isEmpty())
            body.insert(QStringLiteral("snapshot_url"), pick->previewUrl);
        // A pick with a non-empty label is recorded as "desktop"; one with no label or an empty
        // one as "archive".
        body.insert(QStringLiteral("source"), pick->label && !pick->label->isEmpty() ? QStringLiteral("desktop")
                                                                                     : QStringLiteral("archive"));
        const QString path = pathOf(QStringLiteral("/clips"));
        // The id is copied before the request so that the work's change can still be announced
        // when the board was closed in the meantime.
        const QString id = m_id;
        const std::optional<QJsonValue> payload = QJsonValue(body);
        auto posting = Backend::post(path, payload);
        const QJsonObject answer = co_await std::move(posting);
        workchanges::tellWork(id);
        if (self) {
            self->fireClipAnalyze(answer, pick->previewUrl);
            self->bumpReload();
            toast(self, shotLabel(no) + QStringLiteral(" 已回收"));
        }
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("上传失败:") + shoot::failureText(std::current_exception()), {.error = true});
    }
    if (self)
        self->markUploading(no, false);
}

QCoro::Task<> ShootBoard::clearClip(qint64 clipId)
{
    QPointer<ShootBoard> self(this);
    try {
        const QString path = QStringLiteral("/api/admin/content/clips/") + net::pathSegment(QString::number(clipId));
        const QString id = m_id;
        auto deleting = Backend::del(path);
        co_await std::move(deleting);
        workchanges::tellWork(id);
        // The reload follows a successful delete only; after a failure the clip stays on the board
        // and the toast gives the reason.
        if (self)
            self->bumpReload();
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("删除失败:") + shoot::failureText(std::current_exception()), {.error = true});
    }
}

// Opens the focus dialog at the shot's present point, or without one when no editor or focus
// exists, and turns the answer into one SetFocus edit.
QCoro::Task<> ShootBoard::openFocus(qint64 no, QString cover)
{
    QPointer<ShootBoard> self(this);
    std::optional<QPointF> point;
    if (m_editor)
        if (const EdlShot *s = m_editor->doc().shotOf(no); s && s->focus)
            point = QPointF(s->focus->x, s->focus->y);
    auto showing = showFocusDialog(this, no, cover, point);
    const std::optional<FocusAnswer> answer = co_await std::move(showing);
    // No answer means the dialog was dismissed and nothing is written. The editor is looked up
    // again because it may have gone while the dialog was open.
    if (!answer || !self || !self->m_editor)
        co_return;
    // Clearing outranks a point; an answer with neither leaves the focus unchanged.
    if (answer->clear)
        self->m_editor->apply(SetFocus(no, std::nullopt));
    else if (answer->point)
        self->m_editor->apply(SetFocus(no, EdlFocus{answer->point->x(), answer->point->y()}));
}
