#pragma once
// The series of the creation workspace's "连载" tab ("/api/admin/content/series"):
// one card per series with its state chips, the planted hook, the recent
// episodes (fetched once per series and kept while the tab is shown), the write
// button that loads the next episode and hands the whole reply to the workspace,
// and the card menu (rhythm, finish or reopen, delete). New series come from
// `SeriesCreateDialog`. Everything the state holds is dropped with the tab.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

class AsyncBoxBase;
class DialogRoute;
class DialogShell;
class QMenu;
class TextController;
namespace creation {
class ListPane;
}

class CreationSeriesList : public QWidget {
    Q_OBJECT
public:
    using WriteNext = std::function<void(QJsonObject data)>;
    explicit CreationSeriesList(WriteNext onWriteNext, QWidget *parent = nullptr);

    // The write button: the next-episode reply of `series` to the workspace.
    QCoro::Task<> writeNext(QJsonObject series);
    // The episodes toggle: closes the open series, opens a cached one, else fetches it.
    QCoro::Task<> toggleEpisodes(qint64 id);
    // A card menu entry by its value ("rhythm:weekly", "done", "reopen", "delete").
    QCoro::Task<> choose(QJsonObject series, QString value);
    // "新建连载".
    QCoro::Task<> create();
    // The card menu of `series`, as its button opens it.
    QMenu *openMenu(const QJsonObject &series, QWidget *anchor);

    int epoch() const { return m_epoch; }
    qint64 writingId() const { return m_writingId; }
    qint64 expandedId() const { return m_expandedId; }
    qint64 loadingEpisodesId() const { return m_loadingEpisodesId; }
    const QString &warning() const { return m_warning; }
    bool hasEpisodesOf(qint64 id) const { return m_episodes.contains(id); }
    AsyncBoxBase *box() const { return m_box; }

private:
    QWidget *listView(const QJsonObject &reply);
    QWidget *card(const QJsonObject &series);
    QWidget *episodesToggle(qint64 id, qint64 episodeNo);
    QWidget *episodeRows(qint64 id);
    QWidget *writeButton(const QJsonObject &series, const QString &arc);
    QWidget *menuButton(const QJsonObject &series);
    QWidget *emptyView();
    QCoro::Task<> patch(qint64 id, QJsonObject body, QString okText);
    QCoro::Task<> remove(QJsonObject series);
    void reload();
    // The cards and the warning card again from what is held, without a load.
    void redraw();
    void showWarning();

    WriteNext m_onWriteNext;
    int m_epoch = 0;
    qint64 m_writingId = 0;
    QString m_warning;
    qint64 m_expandedId = 0;
    qint64 m_loadingEpisodesId = 0;
    QHash<qint64, QList<QJsonObject>> m_episodes;
    QList<QJsonObject> m_rows;
    qint64 m_ongoing = 0;
    AsyncBoxBase *m_box = nullptr;
    QWidget *m_warningHolder = nullptr;
    QPointer<creation::ListPane> m_pane;
};

// "开一个连载": title, kind and rhythm; closes with the create reply's "warning" text
// (empty when there is none) once the service made the series.
class SeriesCreateDialog : public QWidget {
    Q_OBJECT
public:
    explicit SeriesCreateDialog(DialogRoute *route);
    TextController *title() const { return m_title; }
    const QString &kind() const { return m_kind; }
    const QString &rhythm() const { return m_rhythm; }
    void setKind(const QString &kind);
    void setRhythm(const QString &rhythm);
    QCoro::Task<> submit();
    DialogShell *shell() const { return m_shell; }

private:
    void showChoices();
    QPointer<DialogRoute> m_route;
    TextController *m_title;
    QString m_kind = QStringLiteral("litter_growth");
    QString m_rhythm = QStringLiteral("weekly");
    DialogShell *m_shell = nullptr;
    QWidget *m_kindHolder = nullptr;
    QWidget *m_rhythmHolder = nullptr;
};

namespace series {
// The labels of the kinds and rhythms, empty for an unknown value.
QString kindLabel(const QString &kind);
QString rhythmLabel(const QString &rhythm);
} // namespace series
