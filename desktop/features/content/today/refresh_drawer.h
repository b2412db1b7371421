#pragma once
// "改一下再发": the changed version of a library item before it goes out again
// on one queue slot. A note gets a new title or another lead image; a video a
// new title, another cover frame and a trimmed start. The titles are written
// by the service on request, never by themselves; the frames are asked for at
// opening, and when the source video has not been fetched yet the drawer asks
// the service to fetch it once (and again only through "看看好了没"). Saving
// stores the choices on the slot.

#include "shared/domain/content/works/content_library.h"

#include <QPointer>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class DialogRoute;
class DialogShell;
class LabeledText;
class TextController;

// True after a successful save; false when the drawer was closed any other way.
QCoro::Task<bool> showRefreshDrawer(QWidget *context, ContentRefresh start, ContentLibraryItem item, qint64 slotId);

class RefreshDrawer : public QWidget {
    Q_OBJECT
public:
    RefreshDrawer(DialogRoute *route, ContentRefresh start, ContentLibraryItem item, qint64 slotId,
                  QWidget *parent = nullptr);

    // What the drawer holds, for tests.
    bool isNote() const { return m_note; }
    QString titleText() const;
    std::optional<double> coverTime() const { return m_coverTs; }
    std::optional<QString> coverPick() const { return m_coverPick; }
    bool trimOn() const { return m_trimOn; }
    double trimSeconds() const { return m_trimSeconds; }
    bool preparing() const { return m_preparing; }
    bool loading() const { return m_loading; }
    int frameCount() const { return int(m_frames.size()); }
    std::optional<QString> rejected() const { return m_rejected; }
    DialogShell *shell() const { return m_shell; }
    LabeledText *titleField() const { return m_titleField; }

    // The buttons' actions.
    void writeTitles();
    void save();
    void checkSourceAgain();

private:
    QCoro::Task<> runWriteTitles();
    QCoro::Task<> loadFrames();
    QCoro::Task<> prepareAsset();
    QCoro::Task<> runSave();
    bool open() const;
    bool changed() const;

    void rebuildTitles();
    void rebuildMedia();
    void rebuildTrim();
    QWidget *titleOptions();
    QWidget *frameSection();
    QWidget *imageSection();
    QWidget *trimSection();
    QWidget *tagSection();
    QWidget *intro();

    QPointer<DialogRoute> m_route;
    ContentLibraryItem m_item;
    qint64 m_slotId;
    bool m_note;

    TextController *m_title = nullptr;
    QStringList m_options;
    qint64 m_dropped = 0;
    std::optional<QString> m_rejected;
    QList<ContentRefreshFrame> m_frames;
    bool m_framesGuard = false;
    bool m_loading = false;
    bool m_preparing = false;
    std::optional<double> m_coverTs;
    std::optional<QString> m_coverPick;
    QStringList m_images;
    bool m_trimOn = false;
    double m_trimSeconds = 3;
    std::optional<double> m_duration;
    bool m_writing = false;
    bool m_saving = false;

    DialogShell *m_shell = nullptr;
    LabeledText *m_titleField = nullptr;
    QWidget *m_introHolder = nullptr;
    QWidget *m_titleHolder = nullptr;
    QWidget *m_mediaHolder = nullptr;
    QWidget *m_trimHolder = nullptr;
};
