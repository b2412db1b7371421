#pragma once
// The dialog in which the user chooses the background music of one growth
// video from the draft's music library, listens to tracks first, or chooses no
// music (only the sound recorded with the videos). It only chooses: the caller
// applies the choice.

#include "shared/domain/growth/growth_music.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class QScrollArea;

struct GvMusicChoice {
    std::optional<qint64> musicId; // none: no music
};

// None when the dialog was closed without its primary button.
QCoro::Task<std::optional<GvMusicChoice>> showGrowthMusicPicker(QWidget *context, std::optional<qint64> current,
                                                                QList<GrowthMusic> tracks, QString templateKey,
                                                                double seconds);

// "calm" 安静, "light" 轻快, any other 温暖.
QString gvMoodLabel(const QString &mood);
// The template's suggested mood: "home" calm, "sale" light, any other warm.
QString gvTemplateMood(const QString &templateKey);

class GvMusicPicker : public QWidget {
    Q_OBJECT
public:
    GvMusicPicker(DialogRoute *route, std::optional<qint64> current, QList<GrowthMusic> tracks, QString templateKey,
                  double seconds, std::function<void(GvMusicChoice)> done, QWidget *parent = nullptr);

    const std::optional<qint64> &picked() const { return m_picked; }
    const QString &filter() const { return m_filter; }
    // The distinct non-empty moods in their first order.
    QStringList moods() const;
    QList<GrowthMusic> listed() const;
    void pick(std::optional<qint64> id);
    void setFilter(const QString &mood);
    void choose();
    // The head and the foot at their heights and the whole body between them: the frame gives
    // as much of that as the window has room for, and the body scrolls the rest.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void rebuildList();
    void rebuildFoot();
    void markRows();

    QPointer<DialogRoute> m_route;
    QList<GrowthMusic> m_tracks;
    QString m_template;
    std::function<void(GvMusicChoice)> m_done;
    std::optional<qint64> m_picked;
    QString m_filter = QStringLiteral("all");
    QWidget *m_list = nullptr;
    QList<QPointer<QWidget>> m_rows; // the rows of the list on show (the rows class is the file's own)
    QWidget *m_note = nullptr;
    QWidget *m_foot = nullptr;
    QScrollArea *m_scroll = nullptr;
};
