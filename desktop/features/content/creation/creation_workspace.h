#pragma once
// The creation workspace ("creation", 创作台): a top bar, a left column with the
// weekly schedule, the series and the topic radar (AI picks or the hot-topic
// plaza), and a detail column driven by what is selected: a topic brief with
// its script settings and storyboard script, or a plaza topic with its trend.
//
// The whole state lives here and every change rebuilds what depends on it. The
// two lists are loading boxes kept across rebuilds (their keys reload them);
// their cards are redrawn in place. Briefs and scripts stay the order-keeping
// maps the service sent: the hook box and the script cells write into them, and
// a card is the selected one when it is the brief's very map. After every await
// the workspace checks it still lives; a picked slot's late replies are
// dropped once a newer slot was picked.

#include "shared/core/json/ordered_value.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class TextController;
class TrendLoader;
class QVBoxLayout;
template <typename T> class AsyncBox;

namespace creation {
class ListPane;
}

class CreationWorkspace : public QWidget {
    Q_OBJECT
public:
    explicit CreationWorkspace(QWidget *parent = nullptr);
    ~CreationWorkspace() override;

    // ---- state, read by tests
    const QString &tab() const { return m_tab; }
    const QString &radarMode() const { return m_radarMode; }
    int radarEpoch() const { return m_radarEpoch; }
    bool forceRadar() const { return m_forceRadar; }
    const std::optional<ojson::Map> &brief() const { return m_brief; }
    const std::optional<ojson::Map> &script() const { return m_script; }
    bool scriptBusy() const { return m_scriptBusy; }
    int plazaEpoch() const { return m_plazaEpoch; }
    const std::optional<QJsonObject> &plazaPick() const { return m_plazaPick; }
    bool borrowing() const { return m_borrowing; }
    const std::optional<QList<ojson::Map>> &slotPicks() const { return m_slotPicks; }
    const QString &slotLabel() const { return m_slotLabel; }
    bool slotLoading() const { return m_slotLoading; }
    const std::optional<QJsonObject> &series() const { return m_series; }
    const QString &mode() const { return m_mode; }
    const QString &pov() const { return m_pov; }
    const QString &length() const { return m_length; }
    const QList<QJsonObject> &shotCats() const { return m_shotCats; }
    TextController *direction() const { return m_direction; }
    const QHash<QString, TextController *> &cells() const { return m_cells; }

    // ---- actions (the controls call them; tests too)
    void setTab(const QString &tab);
    void setRadarMode(const QString &mode);
    void rematch();      // "重新匹配"
    void refreshPlaza(); // "刷新广场"
    void selectBrief(const ojson::Map &brief);
    void selectPlaza(const QJsonObject &topic);
    void setPlazaSource(std::optional<QString> source);
    void setPlazaTier(const QString &tier);
    void setPlazaDays(int days);
    void setPlazaSort(const QString &sort);
    void setMode(const QString &mode);
    void setPov(const QString &pov);
    void setLength(const QString &length);
    QCoro::Task<> borrowTopic(QJsonObject topic);
    QCoro::Task<> pickShotCats();
    QCoro::Task<> genScript();
    QCoro::Task<> toShoot();
    QCoro::Task<> onPickSlot(QJsonObject slot);
    void onWriteNext(const QJsonObject &data);
    void backToPicks();   // "回到精选"
    void leaveSeries();   // "脱离连载"
    void gapTap(const QString &name);
    void addShot();
    void removeShot(int index);
    void copyScript();

    // The bodies the script and project requests send.
    ojson::Map scriptBody() const;
    ojson::Map projectBody() const;
    QStringList pickedCatLabels() const;
    // The cell controller of `key`, made from `text` the first time.
    TextController *cell(const QString &key, const QString &text);
    void resetCells();
    // The hook box's cell key for a brief.
    static QString hookKey(const ojson::Map &brief);

Q_SIGNALS:
    // After every rebuild (tests wait for it).
    void rebuilt();

private:
    void rebuild();
    QWidget *topBar();
    QWidget *leftColumn();
    void fillTabBody();
    void fillRadarBody();
    QWidget *briefCard(const ojson::Map &brief);
    QWidget *emptyBrief();
    QWidget *radarSkeleton();
    QWidget *slotColumn();
    QWidget *gapNudge();
    QCoro::Task<QList<ojson::Map>> loadBrief();
    QCoro::Task<> loadGap();
    QCoro::Task<QList<QJsonObject>> loadPlaza();
    QWidget *plazaBody();
    QWidget *plazaFilters();
    QWidget *plazaCard(const QJsonObject &topic);
    bool plazaPicked(const QJsonObject &topic) const;
    // Marks the picked card of the list shown: the cards whose mark changed take their look again.
    void markPlazaPick();
    QWidget *plazaEmpty();
    QWidget *plazaDetail();
    QWidget *detailColumn();
    QWidget *briefDetail(const ojson::Map &brief);
    QWidget *whyPanes(const ojson::Map &brief);
    QWidget *hookBox(const ojson::Map &brief);
    QWidget *settings(const ojson::Map &brief);
    QWidget *seriesBar();
    QWidget *scriptView(const ojson::Map &script);
    QWidget *shotRow(const ojson::Map &shot, int index);
    QWidget *scriptCell(const QString &key, const QString &field, const ojson::Map &shot, const QString &hint, int width,
                        const QColor &color, bool mono);
    QWidget *trendFor(qint64 id);
    void bumpPlaza();

public:
    QWidget *sourceStrip(const QJsonObject &content, const QString &source, std::optional<qint64> id);
    QWidget *borrowBanner(const ojson::Map &brief);

private:
    QString m_tab = QStringLiteral("schedule");
    QString m_radarMode = QStringLiteral("picks");
    int m_radarEpoch = 0;
    bool m_forceRadar = false;
    std::optional<ojson::Map> m_brief;
    std::optional<ojson::Map> m_script;
    bool m_scriptBusy = false;
    QString m_length = QStringLiteral("short");
    QList<QJsonObject> m_shotCats;
    int m_plazaEpoch = 0;
    std::optional<QJsonObject> m_plazaPick;
    std::optional<QString> m_plazaSource;
    QString m_plazaTier = QStringLiteral("all");
    int m_plazaDays = 3;
    QString m_plazaSort = QStringLiteral("heat");
    bool m_borrowing = false;
    std::optional<QList<ojson::Map>> m_slotPicks;
    QString m_slotLabel;
    bool m_slotLoading = false;
    int m_slotPick = 0; // the latest pick; an earlier pick's replies are dropped
    QString m_mode = QStringLiteral("drama");
    QString m_pov = QStringLiteral("cat");
    std::optional<QJsonObject> m_series;
    TextController *m_direction;
    QHash<QString, TextController *> m_cells;
    enum class Gap { idle, running, done } m_gap = Gap::idle;
    std::optional<QJsonObject> m_gapCat;
    bool m_toShootBusy = false;

    // The widgets kept across rebuilds.
    QWidget *m_top = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_detail = nullptr;
    QPointer<QWidget> m_tabSeg;
    QPointer<QWidget> m_body;
    QString m_bodyKey;
    QPointer<QWidget> m_radarSeg;
    QPointer<QWidget> m_gapHolder;
    QPointer<QWidget> m_briefCol;
    QString m_briefColKey;
    QPointer<AsyncBox<QList<ojson::Map>>> m_picksBox;
    QPointer<creation::ListPane> m_picksPane;
    QList<ojson::Map> m_picks;
    QPointer<QWidget> m_filters;
    QPointer<AsyncBox<QList<QJsonObject>>> m_plazaBox;
    QPointer<creation::ListPane> m_plazaPane;
    QList<QJsonObject> m_plaza;
    QList<QPointer<QWidget>> m_plazaCards; // the list's cards, in the order of m_plaza
    QHash<qint64, QPointer<TrendLoader>> m_trends;
    bool m_inRebuild = false;
};

// The view builder of "creation".
QWidget *creationView(QWidget *context, const QJsonObject &params);
