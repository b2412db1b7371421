#pragma once
// The cover's two views: the cover tab (both exported covers small, what the
// title, style and stickers are, and "编辑封面") and the cover dialog (the
// interactive canvas on the left, the options on the right, "用这张" writes the
// cover into the document as one undo step; every other way out discards the
// working copy).

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DeskGrowthEditorController;
class DialogRoute;
class GeDeskCoverController;
class GeCoverCanvas;
class GeSlider;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

// Pauses the player, shows the dialog; true when the cover was used, none otherwise.
QCoro::Task<std::optional<bool>> showGeCoverEditor(QWidget *context, DeskGrowthEditorController *controller);
// The desk's edit-cover action: clears the selection and opens the dialog.
void geEditCover(DeskGrowthEditorController *controller);

// The title lines field: 1 to 3 lines, cut to three as typed; the text is the field's own.
class GeLinesField : public QWidget {
    Q_OBJECT
public:
    GeLinesField(const QString &text, std::function<void(const QString &)> onChange, QWidget *parent = nullptr);
    QPlainTextEdit *edit() const { return m_edit; }

private:
    void changed();
    QPlainTextEdit *m_edit;
    std::function<void(const QString &)> m_onChange;
};

class GeCoverOptions : public QWidget {
    Q_OBJECT
public:
    explicit GeCoverOptions(GeDeskCoverController *cover, QWidget *parent = nullptr);
    GeLinesField *linesField() const { return m_lines; }

    GeSlider *timeSlider() const;
    QScrollArea *clipStrip() const;

private:
    void rebuild();
    // What the options are built from, but for the moment picked: a change of only the moment
    // moves the kept slider and its figure, so a drag on the slider goes on under the pointer.
    QString shapeKey() const;
    GeDeskCoverController *m_cover;
    QString m_builtShape;
    QPointer<GeSlider> m_timeSlider;
    QPointer<QLabel> m_timeText;
    QPointer<QScrollArea> m_strip;
    QWidget *m_top = nullptr, *m_bottom = nullptr;
    QVBoxLayout *m_linesHolder = nullptr;
    QPointer<GeLinesField> m_lines;
};

class GeCoverDialog : public QWidget {
    Q_OBJECT
public:
    GeCoverDialog(DialogRoute *route, DeskGrowthEditorController *controller, QSize available, QWidget *parent = nullptr);
    ~GeCoverDialog() override;
    GeDeskCoverController *cover() const { return m_cover; }
    GeCoverCanvas *canvas() const { return m_canvas; }
    GeCoverOptions *options() const { return m_options; }
    int previewWidth() const;
    // "用这张": saves and closes with true.
    void use();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // The dialog's size in a window of `available`.
    static QSize sizeFor(QSize available);
    // The canvas's largest box in a preview pane of `pane`.
    void fitCanvas(QSize pane);
    DialogRoute *m_route;
    GeDeskCoverController *m_cover;
    QWidget *m_pane = nullptr;
    QWidget *m_sizes = nullptr;
    GeCoverCanvas *m_canvas = nullptr;
    GeCoverOptions *m_options = nullptr;
};

class GeCoverTab : public QWidget {
    Q_OBJECT
public:
    GeCoverTab(DeskGrowthEditorController *controller, std::function<void()> edit, QWidget *parent = nullptr);
    ~GeCoverTab() override;
    // The three summary values: title, style, stickers.
    QString titleText() const;
    QString styleText() const;
    QString stickersText() const;
    const QImage &picture() const { return m_picture; }
    int loads() const { return m_loads; }

private:
    void rebuild();
    QCoro::Task<> load(QString asset, qint64 at, int number);
    DeskGrowthEditorController *m_c;
    std::function<void()> m_edit;
    QImage m_picture;
    std::optional<QString> m_lastKey;
    int m_loads = 0;
    QWidget *m_body = nullptr;
};
