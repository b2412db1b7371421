#pragma once
// The article workbench ("articleNote"): one article work's script edited in
// the left column, shown as on the phone in the middle, and taken out from the
// right column (official-account sync, covers, site publishing, SEO check).
//
// Data flow: the work is read raw once when the view opens; its script fills
// `ArticleScript` (shared/domain/content/editing/article_script.h), which is the whole
// state the columns read. Edits change that record and call `scheduleSave`
// (600 ms debounce) or `saveNow`; both go through one latest-wins
// `ScriptSaver`, which sends nothing before the load succeeded nor for a
// read-only account, and sends a pending save at once when the view closes.
// The actions that make the service read the stored script (sync, site
// publishing, the AI rewrites and the FAQ fill) first flush the saver and stop
// with their error toast when that fails.
//
// The view is built once after the load; a change refreshes the parts that
// show it in place (the text fields are never rebuilt under the typing). Every
// asynchronous step checks that the view still lives before it touches
// anything; a late answer changes nothing and shows no toast. The two polls
// are one QTimer each and stop with the view.

#include "shared/domain/content/editing/article_script.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ArticlePreview;
class QLabel;
class QTextEdit;
class QScrollArea;
class QTimer;
class QHBoxLayout;
class ScriptSaver;
class ContentSlot;
class ElideLabel;

class ArticleWorkbench : public QWidget {
    Q_OBJECT
public:
    ArticleWorkbench(qint64 id, QString title, QWidget *parent = nullptr);
    ~ArticleWorkbench() override;

    qint64 workId() const { return m_id; }
    const QString &viewTitle() const { return m_title; }
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    bool busy() const { return m_busy; }
    bool syncing() const { return m_syncing; }
    bool publishing() const { return m_publishing; }
    bool polling() const;
    bool bindPolling() const;
    const ArticleScript &script() const { return m_s; }
    const std::optional<QJsonObject> &bindInfo() const { return m_bindInfo; }
    const std::optional<QJsonObject> &syncInfo() const { return m_syncInfo; }
    bool autoPublish() const { return m_autoPublish; }
    ScriptSaver *saver() const { return m_saver.get(); }
    ArticlePreview *preview() const { return m_preview; }
    // The script built from the state (saved, previewed, copied).
    ojson::Map buildScript() const;

    // Edits (the columns and tests call them).
    void setTitleText(const QString &text);
    void setDigestText(const QString &text);
    void chooseTitle(const QString &candidate);
    void chooseTheme(const QString &theme);
    void shuffleStyle();
    void resetStyle();
    void chooseMode(const QString &mode);
    void setAutoPublish(bool on);
    // A section's heading and body as the section dialog saves them.
    void saveSection(qint64 index, const QString &heading, const QString &body);

    void scheduleSave();
    void saveNow();

    // The actions.
    QCoro::Task<> editSection(qint64 index);
    QCoro::Task<> rewriteSection(qint64 no);
    QCoro::Task<> rewriteFull();
    QCoro::Task<> runFullRewrite(QString direction, std::optional<QString> adopted);
    QCoro::Task<> changeAngle();
    QCoro::Task<> fixFaq();
    QCoro::Task<> copyStyled();
    QCoro::Task<> openTakeaway();
    QCoro::Task<> startBind();
    QCoro::Task<> startSync();
    QCoro::Task<> publishSite();
    QCoro::Task<> saveCover(QString address, QString label);
    void openUrl(const QString &address);
    void showRegisterGuide();
    void pollSync();

    // The layout: whether the columns share the width, and their widths. They share it from a
    // width where the 10 : 8 split gives the left and right columns at least their fixed narrow
    // widths (340 and 260 px beside the middle's 380 and the gaps): below it the right column's
    // cards (the kind of article, the account, the cover) were clipped.
    bool columnsWide() const { return m_wide; }
    QList<int> columnWidths() const;

    static constexpr int kLeftNarrow = 340;
    static constexpr int kMiddleNarrow = 360;
    static constexpr int kRightNarrow = 260;
    static constexpr int kMiddleWide = 380;
    static constexpr int kWideFrom = kMiddleWide + 2 * 20 + (kLeftNarrow * 18 + 9) / 10; // 1032

Q_SIGNALS:
    // After the load ended (either way) and after each refresh.
    void refreshed();

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> loadBind();
    QCoro::Task<> refreshSyncStatus();
    QCoro::Task<> syncTick();
    // Saves what is unsaved and waits; false (after the toast) when that failed.
    QCoro::Task<bool> savedBefore(QString fallback);
    // One request to the assistant: marks the workbench busy, saves what is unsaved, posts
    // `body` to the web host's `path` and hands the answer to `apply` while the workbench
    // lives; any failure (of `apply` too) shows `failText` or the service's own text.
    QCoro::Task<> assist(QString path, QJsonObject body, int timeoutMs, QString failText,
                         std::function<void(const ojson::Map &answer)> apply);
    QCoro::Task<> showTakeaway(QString url);
    QCoro::Task<> showBindDialog(QString url, QStringList permissions);
    void setBusy(bool on);
    void errorToast(const QString &text);
    void infoToast(const QString &text);
    QString path(const QString &tail = {}) const;

    // Builds the screen, hidden; `reveal` puts it in the spinner's place.
    void build();
    void reveal();
    void refresh();          // everything but the text fields
    // What follows the official account's binding and the sync's state alone (the sync card and
    // the phone's account name): the rest of the screen shows neither.
    void refreshAccount();
    void showAccount();
    // What follows the title and summary fields; the phone's page only when it shows what changed
    // (it shows no summary).
    void refreshTyped(bool page = true);
    void refreshPreview();
    void placeColumns();

    QWidget *topBar();
    QWidget *leftColumn();
    QWidget *middleColumn();
    QWidget *rightColumn();
    QWidget *actionButtons();
    QWidget *themeChips();
    QWidget *angleCard();
    QWidget *titleChips();
    QWidget *sectionCards();
    QWidget *sectionCard(const ojson::Map &section, qint64 index, bool editable, bool busy);
    QWidget *keywordsRow();
    QWidget *relateCard();
    QWidget *syncCard();
    QWidget *syncSteps();
    QWidget *coverCard();
    QWidget *multiCard();
    QWidget *seoCard(const QList<article::SeoCheck> &checks);

    qint64 m_id;
    QString m_title;
    ArticleScript m_s;
    std::optional<QJsonObject> m_bindInfo;
    std::optional<QJsonObject> m_syncInfo;
    bool m_autoPublish = false;
    bool m_syncing = false;
    bool m_publishing = false; // a website publication is on its way: one per press
    bool m_loading = true;
    bool m_loaded = false;
    bool m_busy = false;
    bool m_wide = true;
    QTimer *m_syncPoll = nullptr;
    QTimer *m_bindPoll = nullptr;
    quint64 m_bindGeneration = 0;
    QPointer<QWidget> m_bindDialog;
    std::unique_ptr<ScriptSaver> m_saver;

    QWidget *m_spinner = nullptr;
    QWidget *m_body = nullptr;
    ElideLabel *m_topTitle = nullptr;
    QLabel *m_phoneName = nullptr;
    QLabel *m_counter = nullptr;
    QTextEdit *m_titleEdit = nullptr;
    QTextEdit *m_digestEdit = nullptr;
    ArticlePreview *m_preview = nullptr;
    QScrollArea *m_columnsScroll = nullptr;
    QWidget *m_row = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_middle = nullptr;
    QWidget *m_right = nullptr;
    QHBoxLayout *m_rowLayout = nullptr;
    ContentSlot *m_modeTag = nullptr;
    ContentSlot *m_actions = nullptr;
    ContentSlot *m_chips = nullptr;
    ContentSlot *m_angle = nullptr;
    ContentSlot *m_titleChips = nullptr;
    ContentSlot *m_sectionsLabel = nullptr;
    ContentSlot *m_sections = nullptr;
    ContentSlot *m_keywords = nullptr;
    ContentSlot *m_relate = nullptr;
    ContentSlot *m_sync = nullptr;
    ContentSlot *m_cover = nullptr;
    ContentSlot *m_multi = nullptr;
    ContentSlot *m_seo = nullptr;
    QStringList m_seoShown;         // what the SEO card was made from
    QStringList m_titleChipsShown;  // the candidates and the chosen one the chips were made from
    bool m_titleChipsBuilt = false;
    // The body's characters for the SEO card, counted once per change of the sections (a key in the
    // title or the summary changes none; every other change goes through `refresh`, which drops it).
    std::optional<int> m_bodyChars;
    bool m_syncingFields = false;
};

// The view builder of "articleNote".
QWidget *creationArticleView(QWidget *context, const QJsonObject &params);
