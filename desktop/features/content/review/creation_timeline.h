#pragma once
// The three-lane timeline of one project's edit list: shot blocks with their
// subtitle cells, a voice lane and a music lane under a time ruler and the
// review player's playhead. It draws the editor's working document; every change
// goes through the editor as an edit (drags as one gesture, one undo step).
//
// The lanes are one painted canvas in a horizontal scroll area; reordering,
// handle drags, ruler scrubbing and the voice-over slide are our own mouse
// handling. Under the lanes, while a shot is selected, the selected-shot panel.

#include "desktop/features/content/review/shot_selection.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class EditorController;
class EdlDoc;
class QLabel;
class QTextEdit;
class QScrollArea;
class ReviewPlayerController;
class TimelineCanvas;

struct TimelineSeg {
    qint64 no = 0;
    double left = 0;
    double width = 0;
    qint64 durMs = 0;
};

struct TimelineInputs {
    QPointer<EditorController> editor;
    QPointer<ReviewPlayerController> player;
    std::function<std::optional<QJsonObject>(qint64)> clipOf;
    QString webBase;
    QPointer<ShotSelection> selection;
    std::function<void(qint64)> onFocus;
    std::function<void(qint64)> onUpload;
    std::function<void(qint64, QString path, QString name)> onDropFile;
    std::function<QCoro::Task<>(qint64)> onHighlight;
};

namespace timeline {
constexpr double kLabelW = 64;
constexpr double kGap = 6;
constexpr double kMinBlock = 88;
constexpr double kRulerH = 18;
constexpr double kLaneTop = 22;   // ruler + 4
constexpr double kBlockH = 86;
constexpr double kCellTop = kLaneTop + kBlockH + 6;
constexpr double kCellH = 40;
constexpr double kVoiceTop = kLaneTop + 132 + 8;
constexpr double kAudioH = 34;
constexpr double kMusicTop = kVoiceTop + kAudioH + 6;
constexpr double kCanvasH = kMusicTop + kAudioH;
constexpr double kHandleW = 14;

// The segments for `avail` px; `fit` gets the pixels per second of the fit layout.
std::vector<TimelineSeg> layout(const EdlDoc &doc, double avail, std::optional<double> zoom, double *fit);
// The 100-ms grid, pulled to a whole second within 6 px unless Alt is held.
qint64 snapMs(qint64 ms, double pxPerSec, bool alt);
qint64 clampDur(qint64 ms);
double clampZoom(double z);
// The shot of the paper axis a tap on `no` (not on the axis) falls to.
std::optional<qint64> nearestOnAxis(const EdlDoc &doc, const QList<qint64> &axis, qint64 no);
// Is `name` (a path's last part after "\" or "/") a video by its extension?
bool isVideoName(const QString &name);
} // namespace timeline

class CreationTimeline : public QWidget {
    Q_OBJECT
public:
    explicit CreationTimeline(TimelineInputs inputs, QWidget *parent = nullptr);
    ~CreationTimeline() override;
    // New inputs for the same view: the view's own state stays.
    void setInputs(TimelineInputs inputs);

    std::optional<double> zoom() const { return m_zoom; }
    double fitPxPerSec() const { return m_fit; }
    double pxPerSec() const { return m_zoom.value_or(m_fit); }
    const std::vector<TimelineSeg> &segs() const { return m_segs; }
    QWidget *canvas() const;
    QScrollArea *scroll() const { return m_scroll; }
    QString zoomLabel() const;
    QString headerHint() const;
    QString leadBadge() const;
    QString voiceLabel() const;
    QString musicLabel() const;
    QString voiceSub() const;
    QWidget *panel() const { return m_panel; }
    std::optional<qint64> highlighting() const { return m_highlightNo; }
    std::optional<qint64> inlineShot() const { return m_inlineNo; }
    const QHash<QString, QList<double>> &waves() const { return m_waves; }
    // How far the column at `index` stands moved aside as a reorder drag's target (px).
    double dropSlide(int index) const;
    // Canvas x of the playhead's centre line; nothing when hidden.
    std::optional<double> playheadX() const;

    void zoomStep(double factor);
    void zoomFit();
    void scrubTo(double x);
    // The subtitle editor of a shot (a tap on its cell).
    void openInline(qint64 no);
    void commitInlineSay(qint64 no);
    void highlight(qint64 no);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class TimelineCanvas;
    const EdlDoc &doc() const;
    std::optional<QJsonObject> clipOf(qint64 no) const;
    void rebuild();
    void relayout();
    void rebuildPanel();
    void follow();
    void loadWave(const QString &url);
    int columnAt(double x) const;

    TimelineInputs m_in;
    std::optional<double> m_zoom;
    double m_fit = 24;
    std::vector<TimelineSeg> m_segs;
    double m_contentW = 0;
    QScrollArea *m_scroll = nullptr;
    TimelineCanvas *m_canvas = nullptr;
    QWidget *m_labels = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_badge = nullptr;
    QWidget *m_badgeDot = nullptr;
    QLabel *m_zoomText = nullptr;
    QLabel *m_total = nullptr;
    QWidget *m_panelHost = nullptr;
    QPointer<QWidget> m_panel;
    QString m_panelKey;
    QPointer<QTextEdit> m_panelField;
    std::optional<QString> m_panelDraft;
    std::optional<qint64> m_highlightNo;
    std::optional<qint64> m_inlineNo;
    std::optional<QString> m_inlineDraft;
    QPointer<QTextEdit> m_inlineField;
    QHash<QString, QList<double>> m_waves;
    QSet<QString> m_wavePending;
    QList<QMetaObject::Connection> m_links;
};
