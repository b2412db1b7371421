#pragma once
// The dossier of one cat. The panel loads the cat detail record (GET
// "/api/admin/cats/detail/" + id, kept whole as a map) through an AsyncBox keyed
// by the cat id and reloaded in place when the detail version changes, and the
// cat's side data: detail photos, caretaker names and four side lists
// (weights, the merchant's breeding plans, care records, offspring), which
// `loadAux` fetches one after another and stores together.
//
// The panel owns the state the tabs and editors read; they never keep their own
// copy of the record. Every edit ends with `bump`: the detail version goes up
// (the record reloads while the old content stays) and the side lists reload.
// A finished album upload for this cat reloads only the record; a retouched
// photo of this cat runs `bump`. Every answer is stored only while the panel
// lives and still shows the cat it was asked for. The id travels into request
// paths only as one path segment; an id that cannot be one sends nothing and
// shows the error state.

#include "shared/domain/cat/cat_detail_photo.h"
#include "shared/domain/cat/dossier_facts.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AsyncBoxBase;
class UploadCenter;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class DossierTabBar;
class DossierHeader;
class QMenu;
class QPropertyAnimation;
struct DossierEditTarget;

struct DossierTab {
    QString id;
    QString label;
};
const QList<DossierTab> &dossierTabs();

// An entry of the "更多" menu; an empty value is a divider.
struct DossierMenuEntry {
    QString value;
    QString label;
};
const QList<DossierMenuEntry> &dossierMenuEntries();

class CatDetailPanel : public QWidget {
    Q_OBJECT
public:
    // `queue`: whose finished uploads are followed; the program's queue unless given.
    CatDetailPanel(QString id, bool scroll, QWidget *parent = nullptr, UploadCenter *queue = nullptr);
    ~CatDetailPanel() override;

    // Another cat in the same panel (the peek drawer); the same id changes nothing.
    void setCatId(const QString &id);
    const QString &catId() const { return m_id; }
    // The id as an integer, 0 when it is not numeric.
    qint64 catIdInt() const;

    void bump();
    // Raises the detail version only: the record reloads, the side lists stay.
    void bumpRecord();
    QCoro::Task<> loadAux();
    // Whether a written plan or care record (`RecordChanges`) may be among this cat's side lists.
    bool changeConcernsCat(const QString &kind, const QString &id, const QJsonObject &record) const;

    // The small editors over the loaded record (they need one).
    QCoro::Task<> editPrice();
    QCoro::Task<> editSaleInfo();
    QCoro::Task<> editCategory();
    QCoro::Task<> registerSale(qint64 previousCategory);
    QCoro::Task<> editLevel();

    // The header's actions and the more menu.
    dossier_facts::PrimaryAction primaryAction() const;
    QCoro::Task<> runPrimaryAction();
    // The menu's values in order for the record shown (dividers as empty values).
    QStringList moreMenuValues() const;
    QCoro::Task<> runMenuEntry(QString value);
    QMenu *buildMoreMenu(QWidget *anchor);
    QCoro::Task<> editForm();
    QCoro::Task<> openPosterDialog();
    // The photos the introduction image starts from: the album, else an http cover.
    QStringList posterPhotos() const;
    QCoro::Task<> newPlan();
    QCoro::Task<> recordProduction(QJsonObject plan);
    QCoro::Task<> addRecord();
    QCoro::Task<> addWeight();
    QCoro::Task<> editParents();
    QCoro::Task<> editTags();
    void copyLink();
    QCoro::Task<> markDeceased();
    QCoro::Task<> revokeDeceased();
    QCoro::Task<> deleteCat();
    // The first of the cat's own plans waiting for the birth, and its day.
    std::optional<QJsonObject> pregnancyPlan() const;
    qint64 pregnancyDay() const;
    // The clock of the pregnancy day and of the death sheet's start value (tests).
    void setClock(std::function<qint64()> now);
    DossierHeader *header() const { return m_header; }

    // State read by the tabs, editors and tests.
    int detailVersion() const { return m_version; }
    const QJsonObject &record() const { return m_record; }
    bool hasRecord() const { return m_hasRecord; }
    const QString &currentTab() const { return m_tab; }
    void setCurrentTab(const QString &tab);
    // Shows the album tab and, once it is laid out, scrolls its gene-report
    // section to a fifth of the visible height (nothing scrolls without one).
    void openGeneSection();
    // The running scroll of `openGeneSection`, if any (tests).
    QPropertyAnimation *geneScroll() const;
    // The object name that marks the album's gene-report section.
    static constexpr const char *kGeneSectionKey = "dossier-gene-section";
    // The position a publish switch shows: the record's value, or where the user
    // flipped it, until a record arrives with another value, a new record is shown
    // or the overview is left.
    bool publishShown(const QString &key, bool stored);
    void setPublishShown(const QString &key, bool stored, bool shown);
    bool showEmptyRows() const { return m_showEmpty; }
    void setShowEmptyRows(bool on);
    const QList<CatDetailPhoto> &detailPhotos() const { return m_detailPhotos; }
    bool detailPhotosLoaded() const { return m_detailPhotosLoaded; }
    // The last load of the detail photos failed: the list is unknown, not empty.
    bool detailPhotosFailed() const { return m_detailPhotosFailed; }
    // The album's local change of the detail photos (saved by the album).
    void setDetailPhotos(QList<CatDetailPhoto> photos);
    QCoro::Task<> loadDetailPhotos();
    // A piece of another area that a tab hands new parameters instead of making
    // it anew on every redraw (the health tab's diet summary and shop goods);
    // null once the tab that held it is gone.
    QWidget *keptPiece(const QString &key) const { return m_kept.value(key).data(); }
    void keepPiece(const QString &key, QWidget *piece) { m_kept.insert(key, piece); }
    // The queue whose finished uploads the panel follows and whose per-cat lock its writes join.
    UploadCenter *uploadQueue() const { return m_queue; }
    const QList<QJsonObject> &weights() const { return m_weights; }
    const QList<QJsonObject> &careRecords() const { return m_records; }
    const QList<QJsonObject> &plans() const { return m_plans; }
    const QList<QJsonObject> &offspring() const { return m_offspring; }
    // The cat's own plans among the loaded ones.
    QList<QJsonObject> myPlans() const;
    bool weightsUnread() const { return m_unread[0]; }
    bool plansUnread() const { return m_unread[1]; }
    bool recordsUnread() const { return m_unread[2]; }
    bool offspringUnread() const { return m_unread[3]; }
    // The side lists of the cat shown have answered once: before that, what they feed (the weight
    // and state facts, the timeline, the health tab) shows its loading state, not "none yet".
    bool sideListsKnown() const { return m_sideListsKnown; }
    const QHash<qint64, QString> &caretakerNames() const { return m_caretakers; }
    bool deceased() const;
    // How many `loadAux` runs have stored their lists (tests wait on it).
    int auxStored() const { return m_auxStored; }
    // How many `loadAux` runs have ended, stored or dropped.
    int auxFinished() const { return m_auxFinished; }
    AsyncBoxBase *recordBox() const { return m_box; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *tabBar() const;
    // The body of the current tab.
    QWidget *tabBody() const { return m_tabBody; }
    QString tabText(const QString &tabId) const;
    // Where a tab's item stands on the bar as the bar is scrolled sideways.
    QRect tabRect(const QString &tabId) const;

Q_SIGNALS:
    void recordShown();
    void auxChanged();

protected:
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DossierEditTarget editTarget();
    void buildBox();
    void applyRecord(const QJsonObject &record);
    void refreshTop();
    void refreshTabs();
    void refreshBody();
    void placeTabBar();
    QCoro::Task<> loadCaretakers();

    QString m_id;
    bool m_scrollOn;
    int m_version = 0;
    QString m_tab = QStringLiteral("overview");
    bool m_showEmpty = false;
    QHash<QString, std::pair<bool, bool>> m_publishShown; // key: (record value, shown)
    QJsonObject m_record;
    bool m_hasRecord = false;
    QList<CatDetailPhoto> m_detailPhotos;
    bool m_detailPhotosLoaded = false;
    bool m_detailPhotosFailed = false;
    UploadCenter *m_queue = nullptr;
    QList<QJsonObject> m_weights, m_records, m_plans, m_offspring;
    bool m_unread[4] = {false, false, false, false};
    QHash<qint64, QString> m_caretakers;
    int m_auxStored = 0;
    bool m_sideListsKnown = false;
    int m_auxFinished = 0;

    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_boxHolder = nullptr;
    AsyncBoxBase *m_box = nullptr;
    QWidget *m_sections = nullptr;
    DossierHeader *m_header = nullptr;
    std::function<qint64()> m_now;
    QWidget *m_tabSlot = nullptr; // keeps the tab bar's place in the column
    DossierTabBar *m_tabs = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_tabBody = nullptr;
    QPointer<QObject> m_geneScroll;
    QHash<QString, QPointer<QWidget>> m_kept;
};

// The dossier panel for a cat id; `scroll` false inside the peek drawer, whose
// drawer scrolls.
QWidget *catDetailPanel(const QString &id, bool scroll = true);
