#pragma once
// Files dragged from the desktop into the workbench window.
//
// `QuickDropLayer` lies over the whole workbench page (above the rail, the
// stage and the assistant panel, below the upload dock). It watches the drag
// events of its window without taking any of them: while files are dragged
// over the window, a panel with three action cards rises at the bottom, and a
// drop on a card runs its action (a new cat profile, a quick care record, or
// photos and videos for an existing cat). The layer itself is hidden unless the
// panel shows, and then takes the pointer only over the panel, so clicks and
// drops elsewhere reach the views below. The panel leaves its rectangle in
// `QuickDropGuard`, so that drop targets which see the same drop can leave it
// to the panel; the rectangle is kept while the layer is active and cleared
// 300 ms after it turns inactive. The page must accept drops for the window to
// see drags at all; the layer turns that on for its parent.
//
// `QuickRecordDialog` writes one daily care record for one cat from dropped
// photos: it queues the photos at once, loads the merchant's event types, and
// posts the record with the addresses of the photos whose upload has finished.
// Photos that are still paused in the queue are counted as pending and the
// user is asked before a record is saved without them.

#include "desktop/app/uploads/upload_center.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QScrollArea;

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QVariantAnimation;
class DialogRoute;

// What the actions use of other parts of the program. The program installs them
// at start; tests replace them.
struct QuickDropServices {
    // Picks one cat under a title; none when the picker is closed. The cats area installs its picker.
    std::function<QCoro::Task<std::optional<QJsonObject>>(QWidget *context, QString title)> pickCat;
    // Opens the new cat form with photos to queue; true when a cat was saved. The cats area installs its form.
    std::function<QCoro::Task<bool>(QWidget *context, PathNamePairs photos)> newCatForm;
    // Asks whether to save a quick record without its paused photos. A confirmation unless set.
    std::function<QCoro::Task<bool>(QWidget *context, int paused)> confirmWithoutPaused;
    UploadCenter *queue = nullptr; // the program's queue when null

    static QuickDropServices &instance();
    UploadCenter &uploads() const;
    QCoro::Task<std::optional<QJsonObject>> chooseCat(QWidget *context, QString title) const;
};

// ---- quick record ----

class QuickRecordDialog : public QWidget {
    Q_OBJECT
public:
    QuickRecordDialog(QJsonObject cat, PathNamePairs files, DialogRoute *route, QWidget *parent = nullptr);

    // Opens the dialog for `cat` and `files` and completes when it has closed.
    static QCoro::Task<> open(QWidget *context, QJsonObject cat, PathNamePairs files);

    const QList<UploadTaskPtr> &tasks() const { return m_tasks; }
    const QList<QJsonObject> &events() const { return m_events; }
    std::optional<qint64> eventId() const { return m_eventId; }
    bool isPublic() const { return m_public; }
    bool saving() const { return m_saving; }
    QString eventsError() const { return m_eventsError; }
    QString catName() const;
    QString typeName() const;
    bool uploading() const;
    int pausedCount() const;
    int failedCount() const;
    QStringList doneUrls() const;

    QString photoLine() const;
    QString primaryLabel() const;
    QString scopeLine() const;

    void chooseEvent(qint64 id);
    void flipPublic();
    void setDescription(const QString &text);
    QCoro::Task<> save();
    QCoro::Task<> loadEvents();

    static QString eventName(const QJsonObject &event);
    static qint64 eventIdOf(const QJsonObject &event);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void applyDefaultPublic();
    void refresh();
    void rebuildEvents();
    void rebuildThumbs();
    QCoro::Task<> post();

    QJsonObject m_cat;
    QPointer<DialogRoute> m_route;
    QList<UploadTaskPtr> m_tasks;
    QList<QJsonObject> m_events;
    std::optional<qint64> m_eventId;
    bool m_public = false;
    bool m_publicTouched = false;
    bool m_saving = false;
    bool m_asking = false;
    bool m_eventsLoading = false;
    QString m_eventsError;
    int m_eventsGeneration = 0;

    QComboBox *m_eventBox = nullptr;
    QWidget *m_eventsFailure = nullptr;
    QLabel *m_eventsFailureText = nullptr;
    QPlainTextEdit *m_desc = nullptr;
    QLabel *m_photoLine = nullptr;
    QWidget *m_thumbs = nullptr;
    QScrollArea *m_thumbsScroll = nullptr;
    QLabel *m_publicMark = nullptr;
    QLabel *m_scopeLine = nullptr;
    QLabel *m_primaryLabel = nullptr;
    QWidget *m_primary = nullptr;
};

// ---- quick-drop layer ----

class QuickDropCard : public QWidget {
    Q_OBJECT
public:
    QuickDropCard(QString icon, QString title, QString subtitle, std::function<void(PathNamePairs)> onDrop,
                  QWidget *parent = nullptr);
    bool hovered() const { return m_hover; }
    // How far the highlight has come in (0 … 1).
    qreal highlightLevel() const { return m_t; }
    QString subtitleText() const;
    void dropPairs(const PathNamePairs &pairs);

protected:
    void paintEvent(QPaintEvent *) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    void dragMoveEvent(QDragMoveEvent *) override;
    void dragLeaveEvent(QDragLeaveEvent *) override;
    void dropEvent(QDropEvent *) override;

private:
    void setHover(bool on);
    void setLevel(qreal t); // 0 resting … 1 highlighted
    QString m_subtitle;
    std::function<void(PathNamePairs)> m_onDrop;
    bool m_hover = false;
    qreal m_t = 0;
    QVariantAnimation *m_anim;
    QLabel *m_icon;
    QLabel *m_sub;
};

class QuickDropPanel : public QWidget {
    Q_OBJECT
public:
    explicit QuickDropPanel(QList<std::function<void(PathNamePairs)>> actions, QWidget *parent = nullptr);
    QList<QuickDropCard *> cards() const { return m_cards; }
    // The panel box without the shadow margin, in this widget's coordinates.
    QRectF box() const;
    static constexpr int kShadow = 14;

protected:
    void paintEvent(QPaintEvent *) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    void dropEvent(QDropEvent *) override;

private:
    friend class QuickDropLayer;
    QList<QuickDropCard *> m_cards;
};

class QuickDropLayer : public QWidget {
    Q_OBJECT
public:
    explicit QuickDropLayer(QWidget *parent);
    ~QuickDropLayer() override;

    bool active() const { return m_active; }
    bool panelShown() const;
    QuickDropPanel *panel() const { return m_panel; }
    void setActive(bool on);

    // Keeps, in order, the image files of at most 30 MiB; the others are counted.
    struct Collected {
        PathNamePairs images;
        int skipped = 0;
    };
    static QCoro::Task<Collected> collectImages(PathNamePairs pairs);

    QCoro::Task<> onAddCat(PathNamePairs pairs);
    QCoro::Task<> onAddRecord(PathNamePairs pairs);
    QCoro::Task<> onSendToCat(PathNamePairs pairs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void refreshPanel();
    void placePanel(qreal t);
    void measure();
    void deferDeactivation();

    bool m_active = false;
    bool m_measured = false;
    QuickDropPanel *m_panel = nullptr;
    QVariantAnimation *m_rise;
};
