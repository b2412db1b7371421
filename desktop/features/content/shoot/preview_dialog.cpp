/*
 * Plays a shot timeline in a modal dialog by turning the input into an edit document and giving a
 * copy of it to a review player. The document is built before the dialog opens, so the preview
 * shows the timeline as it was at that moment. The pane's callbacks close the route, and the
 * route's closing signal disposes the player. A request to compose is only noted in a shared flag,
 * and the coroutine acts on it once the dialog has finished.
 */
#include "desktop/features/content/shoot/preview_dialog.h"

#include "desktop/features/content/review/review_pane.h"
#include "desktop/features/content/review/review_player.h"
#include "desktop/features/content/shoot/shoot_seams.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "shared/domain/content/editing/edl_doc_source.h"

#include <QPainter>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

EdlDoc previewDoc(const TimelinePreviewInput &in)
{
    EdlDoc d;
    for (const ojson::Map &m : in.shots) {
        EdlShot s;
        const ojson::Value no = m.value(QStringLiteral("no"));
        // A fractional number is truncated, so 3.7 becomes 3; a missing or non-numeric one leaves
        // -1.
        s.no = no.isInt() ? no.toInt() : no.isDouble() ? qint64(no.toDouble()) : -1;
        s.durMs = EdlShot::parseDurMs(m.value(QStringLiteral("dur")));
        const ojson::Value say = m.value(QStringLiteral("say"));
        s.say = say.isString() ? say.toString() : QString();
        // Trims and focus are keyed by shot number, so a shot without a numeric one is still added
        // but takes neither.
        if (s.no != -1 || (no.isInt() || no.isDouble())) {
            // Trims are held in seconds and the document in milliseconds; llround gives the
            // nearest one, so 2.3456 becomes 2346.
            if (const auto it = in.trims.constFind(s.no); it != in.trims.constEnd())
                s.srcInMs = std::llround(*it * 1000.0);
            if (const auto it = in.focus.constFind(s.no); it != in.focus.constEnd())
                s.focus = *it;
        }
        d.shots.push_back(std::move(s));
    }
    d.captionStyle = in.caption;
    d.voiceMode = in.voiceMode;
    d.ttsVoice = in.ttsVoice;
    d.ttsSpeed = in.ttsSpeed;
    d.voiceoverUrl = in.voiceoverUrl;
    d.voiceoverOffsetMs = std::llround(in.voiceoverOffsetSec * 1000.0);
    d.bgmUrl = in.bgmUrl;
    return d;
}

QSizeF previewBox(double H)
{
    // Takes 86 % of the window height within 420 to 1000, but the window less 48 wins over the
    // lower bound. H = 900 gives 774; H = 400 gives 352, not 420.
    const double h = std::min(H - 48, std::clamp(H * 0.86, 420.0, 1000.0));
    // The 108 is taken off the height before the 9:16 ratio is applied. A height of 774 gives 666
    // * 9 / 16, about 375 wide; 352 would give 137, so the floor of 180 applies.
    const double w = std::max((h - 108) * 9.0 / 16.0, 180.0);
    return {w, h};
}

namespace {

// The player box, sized from the window it shows in (the route fits it again
// whenever the window changes size), so the transport never runs off its edge;
// never narrower than the pane asks, so the clock and both buttons stay whole in
// a low window (the 9:16 stage is centred in the box either way).
class PreviewFrame : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override
    {
        // Reads the height of the top-level window, not of this widget, so the result changes with
        // the window each time the hint is asked for.
        QSize box = previewBox(window()->height()).toSize();
        if (layout())
            box.setWidth(std::max(box.width(), layout()->sizeHint().width()));
        return box;
    }
    // Replaces the minimum the layout would otherwise report, so a low window can still shrink the
    // box.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x0B, 0x0B, 0x0D));
        p.drawRoundedRect(rect(), 16, 16);
    }
};

} // namespace

QCoro::Task<> showTimelinePreview(QWidget *context, TimelinePreviewInput in)
{
    auto doc = std::make_shared<EdlDoc>(previewDoc(in));
    auto clipOf = in.clipOf;
    auto compose = in.compose;
    // Shared between the builder's callback and this coroutine, so the flag set inside the dialog
    // can still be read after its widgets are gone.
    auto composeAfter = std::make_shared<bool>(false);
    DialogOptions opts;
    opts.barrierColor = QColor(0, 0, 0, int(0.92 * 255));
    auto showing = showDesktopDialog(
        context,
        [doc, clipOf, composeAfter](DialogRoute *route) {
            QPointer<DialogRoute> r(route);
            auto *frame = new PreviewFrame;
            frame->setObjectName(QStringLiteral("timelinePreview"));
            // The player gets its own deep copy, so nothing it does to its document reaches the
            // one held here.
            auto *player = new ReviewPlayerController(clipOf, std::make_unique<StaticDocSource>(doc->deepCopy()),
                                                      ShootSeams::instance().reviewPlayer, frame);
            QObject::connect(frame, &QObject::destroyed, player, [] {});
            // Disposes the player as soon as the route starts closing, without waiting for the
            // widgets to be destroyed.
            QObject::connect(route, &DialogRoute::closing, player, [player] { player->dispose(); });
            ReviewPlayerPane::Options o;
            o.composeShown = true;
            // The flag is set before the pop, so it is already in place when the coroutine
            // resumes. The QPointer covers a callback that fires after the route is gone.
            o.onCompose = [r, composeAfter] {
                *composeAfter = true;
                if (r)
                    r->pop();
            };
            o.onClose = [r] {
                if (r)
                    r->pop();
            };
            o.autoplay = true;
            auto *l = new QVBoxLayout(frame);
            l->setContentsMargins(12, 12, 12, 12);
            l->addWidget(new ReviewPlayerPane(player, o, frame));
            return frame;
        },
        opts);
    co_await std::move(showing);
    // Runs only after the dialog has closed, so whatever compose opens doesn't stack on the
    // preview. An empty compose function is skipped, since calling one would throw.
    if (*composeAfter && compose)
        compose();
}
