#pragma once
// The export's two faces in the editor: the confirmation that sums up what
// will be exported (length, captions, voice, music, style, opening, cover)
// and answers "export", "write" (write the AI captions first) or none; and the
// progress overlay that covers the desk while an export state exists, with
// the voice step, the four stages and their counts, and on failure the error
// with "回去改" and "重试".

#include "shared/core/gv4/session/gv_session_types.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DeskGrowthEditorController;
class DialogRoute;

struct GeExportRow {
    QString label;
    QString value;
    bool warn = false;
};

// The six summary rows of the controller's current document.
QList<GeExportRow> geExportRows(const DeskGrowthEditorController &c);

class GeExportConfirm : public QWidget {
    Q_OBJECT
public:
    GeExportConfirm(DialogRoute *route, DeskGrowthEditorController *controller, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    DialogRoute *m_route;
};

QCoro::Task<std::optional<QString>> showGeExportConfirm(QWidget *context, DeskGrowthEditorController *controller);

// What the overlay follows: the export state, the voice progress and whether the voice-over
// is on, with the two actions of a failure. `of` reads a controller.
class GeExportFeed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static GeExportFeed *of(DeskGrowthEditorController *controller, QObject *parent);

    std::function<std::optional<GeExportState>()> state;
    std::function<std::pair<qint64, qint64>()> voiceProgress;
    std::function<bool()> voiceOn;
    std::function<void()> closeError;
    std::function<void()> retry; // a new export from the start

Q_SIGNALS:
    void changed();
};

// Always present over the desk (a raised sibling the desk sizes); shows itself only while
// an export state exists, and then takes every pointer event and the keyboard (a field of the
// desk that held the focus gets it back when the overlay goes).
class GeExportOverlay : public QWidget {
    Q_OBJECT
public:
    enum class RowState { done, current, pending };
    struct Row {
        QString label; // with its count
        RowState state = RowState::pending;
    };

    GeExportOverlay(GeExportFeed *feed, QWidget *parent = nullptr);
    QString title() const;
    QList<Row> rows() const;
    bool failed() const;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;

private:
    void rebuild();
    void resizeEvent(QResizeEvent *) override;
    void placeCard();
    GeExportFeed *m_feed;
    QWidget *m_card = nullptr;
    QPointer<QWidget> m_focusBefore;
};
