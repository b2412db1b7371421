#pragma once
// The make desk, the view "creationMake" (做一条): the merchant ticks recent
// photos and videos on the left and the right offers what can be made of them
// (a 20-second daily video, a note, a poster, a growth video). A made video
// shows its preflight panel in place of the two panels until the back arrow.
//
// The whole state lives in `MakeDeskState`; every change redraws the screen
// from it, but for a tick (its tile marked in place, the parts that count the
// selection changed in place, each proposal card brought up to the selection part
// by part) and a filter (the painted grid shows and hides its tiles, the same parts
// changed). The materials are read once, when the desk opens; files
// picked or dropped here are uploaded one after another and join the front.

#include "desktop/app/workbench/view_registry.h"
#include "shared/core/json/ordered_value.h"
#include "shared/domain/content/make/make_rules.h"
#include "shared/domain/content/works/content_library.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class PreflightPanel;
namespace makedesk {
class MakeTileGrid;
}
struct GrowthEditorOpen;
struct GvDraftSummary;

// What tests replace; empty members use the program's own.
struct MakeSeams {
    // Whether a view can be opened (none: it has a builder).
    std::function<bool(const QString &viewId)> routable;
    // The file picker: the chosen paths, or nothing when cancelled.
    std::function<QCoro::Task<std::optional<QStringList>>(QWidget *context)> pickFiles;
    // Uploads one file through the upload queue and gives its address (throws on failure).
    std::function<QCoro::Task<QString>(QString name, QString path)> upload;
    std::function<void(const GrowthEditorOpen &)> openGrowth;
    std::function<QCoro::Task<>(QWidget *context, std::optional<qint64> catId, QString catName,
                                std::function<void(const GvDraftSummary &)> open)>
        showDrafts;
    static MakeSeams &instance();
};

struct MakeDeskState {
    QList<MakeMaterial> loaded;   // read from the service, in display order
    QList<MakeMaterial> uploaded; // uploaded here, newest first
    bool loading = true;
    std::optional<QString> error;
    QSet<QString> picked;
    MakeKind kind = MakeKind::all;
    std::optional<qint64> catFilter;
    QList<ContentEvent> events;
    std::optional<qint64> posterCat, growthCat;
    QHash<qint64, QJsonObject> catDetails;
    bool dragging = false;
    int uploading = 0;
    QString making; // "video", "note" or empty
    std::optional<qint64> projectId;
    std::optional<QJsonObject> project;
    QList<QJsonObject> clips;
    QString why;
};

class MakeDesk : public QWidget {
    Q_OBJECT
public:
    explicit MakeDesk(const ViewParams &params, QWidget *parent = nullptr);
    ~MakeDesk() override;

    // New parameters for the kept desk: only the topic and cat are taken; nothing is read again.
    Q_INVOKABLE void setParams(const QJsonObject &params);

    const MakeDeskState &state() const { return m_s; }
    std::optional<qint64> catId() const { return m_catId; }
    std::optional<QString> topic() const { return m_topic; }

    // Derived values, computed afresh.
    QList<MakeMaterial> all() const;
    QList<MakeMaterial> visible() const;
    QList<MakeMaterial> pickedMats() const;
    QList<MakeMaterial> pickedVideos() const;
    QList<MakeMaterial> pickedPhotos() const;
    QList<MakeCat> pickedCats() const;
    QList<MakeCat> catsInMaterials() const;
    std::optional<qint64> posterChoice() const;
    std::optional<qint64> growthChoice() const;
    // The chosen cat's picked materials.
    QList<MakeMaterial> materialsOf(std::optional<qint64> cat) const;

    // Selection.
    void toggle(const QString &url);
    void pickAllVisible(bool pick);
    void clearPicks();
    void setKind(MakeKind kind);
    void toggleCatFilter(qint64 catId);
    void showAll();
    void preselectFor(std::optional<qint64> catId);
    void pickRecent();
    void choosePosterCat(qint64 catId);
    void chooseGrowthCat(qint64 catId);

    // Files.
    QCoro::Task<> pickFiles();
    QCoro::Task<> addFiles(QList<std::pair<QString, QString>> files); // (path, name)
    void dragEntered();
    void dragLeft();
    void dropped(const QList<std::pair<QString, QString>> &files);

    // Making.
    QCoro::Task<> makeVideo();
    QCoro::Task<> makeNote();
    QCoro::Task<> makePoster();
    void makeGrowth();
    QCoro::Task<> openGrowthDrafts();
    QCoro::Task<> reloadProject();
    void backFromPreflight();

    bool twoColumns() const { return m_sideBySide; }
    static bool sideBySideAt(int available) { return available >= 900; }
    PreflightPanel *preflight() const;
    QScrollArea *leftScroll() const;
    QWidget *dropArea() const { return m_dropArea; }
    makedesk::MakeTileGrid *tileGrid() const;

Q_SIGNALS:
    // The screen was drawn again (tests wait on it).
    void redrawn();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QCoro::Task<> load();
    QCoro::Task<QList<MakeMaterial>> loadVideos();
    QCoro::Task<QList<MakeMaterial>> loadPhotos();
    QCoro::Task<> loadEvents();
    QCoro::Task<QJsonArray> catFactsFor(QList<qint64> ids);
    bool selectionTouched(); // whether a chosen poster or growth cat was let go
    void rebuild();
    void refreshPicks();
    void refilter();
    void scrollToDrop();
    int available() const;

    QWidget *buildPanels();
    QWidget *buildFrame(QWidget *header, QWidget *body);
    QWidget *buildLeftHeader();
    QWidget *buildLeftBody();
    void fillEventRow();
    QWidget *buildEventRow();
    QWidget *buildFilterRow();
    QWidget *buildFilterChips();
    void updateFilterLine();
    void updateHint();
    bool allVisiblePicked() const;
    QWidget *buildMaterials();
    QList<bool> shownFlags() const; // which of all() the filters show
    QWidget *buildDropTile(bool large);
    QWidget *buildNoMaterial();
    QWidget *buildHint();
    QWidget *buildRightHeader();
    QWidget *buildRightBody();
    QWidget *buildProposals();
    // The proposals brought up to the selection where the merchant had scrolled them to: each
    // card keeps its widgets and changes only the parts whose look changed (its text, its cat
    // picker, its thumbnails, keeping the pictures that stay, its button).
    void redrawRightBody();
    // The right header's count changed in place while it stays.
    void redrawRightHeader();
    // What a proposal card shows, by card (video, note, poster, growth).
    struct ProposalLook {
        QString text;
        QStringList thumbs;
        QList<std::pair<qint64, QString>> cats; // its cat picker's chips, none without a picker
        std::optional<qint64> chosen;
        bool pressable = false;
        bool running = false;
    };
    // A card's parts that change with the selection.
    struct ProposalCard {
        QPointer<QWidget> box;
        QPointer<QWidget> parts; // the column: head, text, picker, thumbnails, button
        QPointer<QLabel> text;
        QPointer<QWidget> picker;
        QPointer<QWidget> thumbs;
        QPointer<QWidget> button;
    };
    QList<ProposalLook> proposalLooks() const;
    ProposalCard buildProposalCard(int card, const ProposalLook &look);
    // Brings the card's parts from its last look to `now`; whether a part was put in, taken out
    // or filled anew.
    bool bringProposalUpTo(int card, const ProposalLook &now);
    QWidget *buildCatPicker(int card, const ProposalLook &look);
    QWidget *buildCatChip(int card, qint64 id, const QString &name, bool chosen);
    void refillCatPicker(int card, QWidget *picker, const ProposalLook &look);
    QWidget *buildThumbs(int card, const QStringList &thumbs);
    void refillThumbs(QWidget *row, const QStringList &thumbs);
    QWidget *buildMakeButton(int card, const ProposalLook &look);
    QWidget *buildPreflight();

    MakeDeskState m_s;
    std::optional<qint64> m_catId;
    std::optional<QString> m_topic;
    bool m_sideBySide = true;
    bool m_rebuildAfterDrag = false;

    QWidget *m_content = nullptr; // the holder of the whole screen
    QPointer<QScrollArea> m_leftScroll;
    QPointer<QWidget> m_dropArea;
    QPointer<QLabel> m_visibleCount; // the filter line's parts, changed in place
    QPointer<QWidget> m_pickAll;
    QPointer<QWidget> m_clear;
    QPointer<QWidget> m_chipsHolder;
    QPointer<QLabel> m_hint;
    QPointer<QWidget> m_rightHeaderHolder;
    QPointer<QWidget> m_rightBodyHolder;
    QPointer<QWidget> m_pickedTag;          // the right header's "已勾 N 个"
    QPointer<QWidget> m_proposalColumn;     // the four cards, in the right body
    QList<ProposalCard> m_proposalCards;
    QList<ProposalLook> m_proposalLooks;    // what each of them shows
    QPointer<makedesk::MakeTileGrid> m_tileGrid; // every material's tile and the drop tile
    QPointer<QWidget> m_noneHere;              // "这一档下面没有素材", while the filters leave nothing
    QPointer<QWidget> m_eventHolder;
    QPointer<PreflightPanel> m_preflight;
    QPointer<QScrollArea> m_preflightScroll;
    std::optional<qint64> m_preflightFor;
    ojson::Map m_script; // the made work's script, as the service wrote it
};

QWidget *makeView(QWidget *context, const ViewParams &params);
