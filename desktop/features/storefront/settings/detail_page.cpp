/*
 * Edits two shop-wide settings of the cat detail page: whether video or photos come first, and the
 * text of the contact button. loadDetail() gathers a bundle, and the page keeps it in a shared
 * State together with the values now on screen. A choice or a committed text changes the State at
 * once, redraws the controls and the preview, and puts a save into one queue shared by both
 * settings. When the save ends, its callback either leaves the screen alone or sets the value the
 * save tracker returns. The two settings are stored in different places, so each has its own
 * function that reads and then writes.
 */
#include "desktop/features/storefront/settings/detail_page.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/cat_doc_requests.h"
#include "desktop/app/storefront/decor_templates.h"
#include "desktop/app/storefront/preview_cats.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/storefront/decor/decor_template_notice.h"
#include "desktop/features/storefront/page_previews/detail_preview.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/settings/queued_save.h"
#include "desktop/features/storefront/settings/turning_caret.h"
#include "desktop/kit/settings/pt_choices.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/async/serial_queue.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/settings_json.h"
#include "shared/domain/storefront/settings/field_saves.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPointer>
#include <QVBoxLayout>

using namespace storefront;

namespace {

const QString kVideoFirst = QStringLiteral("video_first");
const QString kPhotoFirst = QStringLiteral("photo_first");
const QString kConfigPath = QStringLiteral("/api/admin/shops/detail/config");

// Labels anything other than "photo_first" as video first, an empty value included.
QString heroLabel(const QString &hero)
{
    return hero == kPhotoFirst ? QStringLiteral("照片在前") : QStringLiteral("视频在前");
}

// Reads the document afresh for each save rather than using the copy loaded with the page, which
// may be old by now. The change sets "detail_hero" in the header it is given and returns the other
// header entries as they were.
QCoro::Task<> saveHero(QString hero)
{
    QCoro::Task<CatDoc> reading = fetchCatDoc();
    const CatDoc doc = co_await std::move(reading);
    CatDocChange change;
    change.header = [hero](ojson::Map h) {
        h.insert(QStringLiteral("detail_hero"), hero);
        return h;
    };
    QCoro::Task<> writing = putCatDoc(doc, change);
    co_await std::move(writing);
}

// Reads the configuration, changes one key and writes the whole object back, so the other keys
// must be carried along from the fresh read.
QCoro::Task<> saveButtonText(QString text)
{
    QCoro::Task<QJsonObject> reading = Backend::obj(kConfigPath);
    const QJsonObject current = co_await std::move(reading);
    QJsonObject config = asMap(current.value(QStringLiteral("config")));
    config.insert(QStringLiteral("contactBtnText"), text);
    // The configuration travels as JSON text inside the JSON body, not as a nested object: with
    // "咨询" as its one entry, "config" is the string {"contactBtnText":"咨询"}.
    const QJsonObject body{
        {QStringLiteral("config"), QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact))}};
    QCoro::Task<QJsonObject> writing = Backend::put(kConfigPath, QJsonValue(body));
    co_await std::move(writing);
}

QCoro::Task<DetailBundle> loadDetail()
{
    // All four start together; only the document and the configuration can fail the load.
    QCoro::Task<std::optional<DecorTemplateRow>> row = DecorTemplates::rowOf(QStringLiteral("detail"));
    QCoro::Task<CatDoc> doc = fetchCatDoc();
    QCoro::Task<QJsonObject> config = Backend::obj(kConfigPath);
    QCoro::Task<QList<MiniCat>> cats = fetchPreviewCats(QJsonObject{{QStringLiteral("category"), 1}}, 6);
    std::optional<DecorTemplateRow> templateRow = co_await std::move(row);
    QList<MiniCat> sample = co_await std::move(cats);
    QJsonObject answer = co_await std::move(config);
    CatDoc document = co_await std::move(doc);
    // Picks the cat for the preview: the first with a video, since the order of video and photos
    // shows best there, otherwise the first of the sample. With A lacking a video and B having
    // one, B is taken; an empty sample leaves no cat, and sampleCat() fills in.
    std::optional<MiniCat> cat;
    for (const MiniCat &c : sample) {
        if (c.hasVideo) {
            cat = c;
            break;
        }
    }
    if (!cat && !sample.isEmpty())
        cat = sample.first();
    co_return DetailBundle{std::move(document), asMap(answer.value(QStringLiteral("config"))), std::move(cat),
                           std::move(templateRow)};
}

} // namespace

// Gives an empty string for "no text of its own". The text "添加微信" counts as that too, with or
// without spaces around it, so the input then starts empty and shows its hint.
QString contactBtnOf(const QJsonObject &config)
{
    const QString text = text::trim(strOf(config.value(QStringLiteral("contactBtnText"))));
    return text == u"添加微信" ? QString() : text;
}

// Shared between the page, its preview and the callbacks of queued saves; the last two refer to it
// weakly.
struct DetailPage::State {
    DetailBundle bundle;
    QString hero;
    QString buttonText;
    bool chooserOpen = false;
    FieldSaves<QString> heroSaves;
    FieldSaves<QString> textSaves;
    async::SerialQueue queue;
    WaitingSaves waiting;
    int queued = 0; // saves queued or on their way
    PtSaver *saver = nullptr;
    QPointer<PtRow> heroRow;
    QPointer<TurningCaret> caret;
    QPointer<QWidget> chooser;
    QList<QPointer<PtChoiceTile>> tiles;
    QPointer<PtInput> input;
    QList<QPointer<pc::MiniPageView>> previews;

    // Members are initialised in the order they are declared, so the bundle must stay above the
    // hero and the text, and those above the two trackers. The values are read from the member
    // because the parameter has already been moved from. Each tracker starts with the loaded
    // value, the one to return to if the first save fails.
    explicit State(DetailBundle b)
        : bundle(std::move(b)), hero(bundle.doc.detailHero()), buttonText(contactBtnOf(bundle.config)),
          heroSaves(hero), textSaves(buttonText)
    {
    }

    // Falls back to a cat that has just the name "示例", so the preview can be drawn for a shop
    // whose sample came back empty.
    MiniCat sampleCat() const
    {
        MiniCat c;
        c.name = QStringLiteral("示例");
        return bundle.cat.value_or(c);
    }

    // Brings the controls and the previews in line with the State. Each pointer is tested first
    // because the widgets belong to the page and can be gone before the State is.
    void redraw()
    {
        if (heroRow && heroRow->valueLine())
            heroRow->valueLine()->setText(heroLabel(hero));
        if (chooser)
            chooser->setVisible(chooserOpen);
        if (caret)
            caret->setOpen(chooserOpen);
        if (tiles.size() == 2) {
            if (tiles[0])
                tiles[0]->setSelected(hero == kVideoFirst);
            if (tiles[1])
                tiles[1]->setSelected(hero == kPhotoFirst);
        }
        if (input)
            input->setValue(buttonText);
        for (const QPointer<pc::MiniPageView> &v : previews) {
            if (v)
                v->rebuild();
        }
    }
};

DetailPage::DetailPage(DetailBundle bundle, QWidget *parent)
    : QWidget(parent), m_state(std::make_shared<State>(std::move(bundle)))
{
    State &s = *m_state;
    s.saver = new PtSaver(this);
    const bool canEdit = !accountReadOnly();

    QList<QWidget *> groups;
    groups << new PtIntro({.text = QStringLiteral("买家点开一只猫看到的页面。改了当场生效。"),
                           .status = new PtSaveStatus(s.saver)});
    groups << new DecorTemplateNotice(QStringLiteral("detail"), s.bundle.templateRow);

    auto *caret = new TurningCaret(false);
    caret->setObjectName(QStringLiteral("detailHeroCaret"));
    s.caret = caret;
    auto *heroRow = new PtRow({.title = QStringLiteral("头图先放"),
                               .subtitle = QStringLiteral("有视频的猫先放视频"),
                               .value = heroLabel(s.hero),
                               .trailing = caret,
                               .onTap = [this] { toggleChooser(); },
                               .chevron = false});
    heroRow->setObjectName(QStringLiteral("detailHeroRow"));
    s.heroRow = heroRow;
    groups << new PtGroup({.title = QStringLiteral("头图"), .rows = {heroRow}});

    // Makes a tile and also appends it to the State's list, so the order of the calls decides the
    // tile's index.
    auto tile = [this, canEdit](const QString &value, const QString &title, const QString &sub, const QString &badge) {
        auto *t = new PtChoiceTile({.title = title,
                                    .subtitle = sub,
                                    .selected = m_state->hero == value,
                                    .badge = badge,
                                    .onTap = canEdit ? std::function<void()>([this, value] { chooseHero(value); })
                                                     : std::function<void()>()});
        t->setObjectName(QStringLiteral("detailHeroTile"));
        m_state->tiles.append(t);
        return t;
    };
    // Elements in braces are evaluated from left to right, so video first becomes tile 0 and photo
    // first tile 1. redraw() relies on these positions when it marks the selected tile; swapping
    // the two here means swapping them there.
    auto *chooser = new PtChoiceTiles({tile(kVideoFirst, QStringLiteral("视频在前"),
                                            QStringLiteral("有视频的猫先放视频,静音自动播"), QStringLiteral("默认")),
                                       tile(kPhotoFirst, QStringLiteral("照片在前"),
                                            QStringLiteral("先放照片,视频排在照片后面"), QString())});
    chooser->setObjectName(QStringLiteral("detailHeroChooser"));
    chooser->setVisible(false);
    s.chooser = chooser;
    groups << chooser;
    groups << new PtFoot(QStringLiteral("没有视频的猫照旧先放照片。"));

    auto *input = new PtInput({.value = s.buttonText,
                               .hint = QStringLiteral("微信咨询"),
                               .maxLength = 8,
                               .width = 160,
                               .onCommit = [this](const QString &t) { commitButtonText(t); },
                               .enabled = canEdit,
                               .label = QStringLiteral("联系按钮文字")});
    input->setObjectName(QStringLiteral("detailButtonInput"));
    s.input = input;
    groups << new PtGroup({.title = QStringLiteral("联系按钮"),
                           .rows = {new PtRow({.title = QStringLiteral("按钮文字"),
                                               .subtitle = QStringLiteral("已回家的猫固定写「想要同款」"),
                                               .field = input})},
                           .note = QStringLiteral("空着就写「微信咨询」。")});
    auto *shown = new PtRow({.title = QStringLiteral("展示项"),
                             .subtitle = QStringLiteral("价格、血统、疫苗…在每只猫的档案「展示设置」里开关"),
                             .value = QStringLiteral("去档案"),
                             .onTap = [] { goView(QStringLiteral("cats")); }});
    shown->setObjectName(QStringLiteral("detailCatsRow"));
    groups << new PtGroup({.title = QStringLiteral("每只猫展示什么"),
                           .rows = {shown},
                           .note = QStringLiteral("每只猫还能在自己的档案里单独改;新档案默认给哪些在 App「建档默认」里设。")});

    // The preview reads the State each time it is rebuilt, so a change made but not yet saved
    // already shows in it.
    std::weak_ptr<State> weak = m_state;
    PtPageSettings ps;
    ps.groups = groups;
    ps.caption = QStringLiteral("预览 · 和买家看到的一样");
    ps.preview = pc::miniPreviewOf(weak, QStringLiteral("detailPreview"), [](State &st) {
        // The fallback is for drawing alone. The stored text stays empty, which keeps "no text of
        // its own" distinct from a typed "微信咨询".
        const QString text = st.buttonText.isEmpty() ? QStringLiteral("微信咨询") : st.buttonText;
        return pc::detailPreview(st.sampleCat(), st.hero == kVideoFirst, text);
    });
    auto *page = new PtPage(std::move(ps), this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);
}

DetailPage::~DetailPage() = default;

QString DetailPage::hero() const
{
    return m_state->hero;
}

QString DetailPage::buttonText() const
{
    return m_state->buttonText;
}

bool DetailPage::chooserOpen() const
{
    return m_state->chooserOpen;
}

PtSaver *DetailPage::saver() const
{
    return m_state->saver;
}

PtInput *DetailPage::buttonInput() const
{
    return m_state->input;
}

// Covers both settings, and stays true from the moment a save is queued until the counted ones
// have ended.
bool DetailPage::saving() const
{
    return m_state->queued > 0;
}

void DetailPage::toggleChooser()
{
    m_state->chooserOpen = !m_state->chooserOpen;
    m_state->redraw();
}

// Closes the chooser in either case, then saves unless the choice is both on screen and written in
// the loaded document.
void DetailPage::chooseHero(const QString &hero)
{
    State &s = *m_state;
    if (accountReadOnly())
        return;
    s.chooserOpen = false;
    // Looks at the raw header entry, not at the value on screen. If the entry is missing,
    // toString() gives an empty string, so tapping the tile that is already selected still writes
    // the choice down.
    const bool stored = s.bundle.doc.header().value(QStringLiteral("detail_hero")).toString() == hero;
    if (hero == s.hero && stored) {
        s.redraw();
        return;
    }
    s.hero = hero;
    // Taken after the new value is set and before the save is queued; the callback hands the same
    // number back together with the value it sent.
    const int change = s.heroSaves.changed();
    s.redraw();
    std::weak_ptr<State> weak = m_state;
    // Has to be asked before queueLatestSave(), which works on the same waiting list. A save that
    // joins one already waiting is not counted here and does not count down in its callback. With
    // one counted save and one that joins it, the counter goes from 0 to 1, stays at 1 and returns
    // to 0.
    const bool joins = s.waiting.waiting(QStringLiteral("hero"));
    if (!joins)
        ++s.queued;
    // The action captures the chosen value itself, so a later choice cannot change what this save
    // sends. The key "hero" keeps it apart from waiting saves of the button text, though both use
    // one queue.
    queueLatestSave(m_state, s.queue, s.waiting, QStringLiteral("hero"), s.saver, this, [hero] { return saveHero(hero); },
              [weak, change, hero, joins](bool ok) {
                  const std::shared_ptr<State> st = weak.lock();
                  if (!joins)
                      --st->queued;
                  // An empty result means the screen must stay as it is; otherwise the returned
                  // value replaces the one on show, after a failure as well as after a success.
                  const std::optional<QString> show = ok ? st->heroSaves.saved(change, hero) : st->heroSaves.failed(change);
                  if (show) {
                      st->hero = *show;
                      st->redraw();
                  }
              });
}

// Works like chooseHero() under its own key and tracker, but has no check for an unchanged text,
// so each commit by an account that may edit queues a save.
void DetailPage::commitButtonText(const QString &text)
{
    State &s = *m_state;
    if (accountReadOnly())
        return;
    // Trimmed before it is shown and sent, so " 咨询 " becomes "咨询" in the input as well, and blanks
    // alone become the empty text.
    const QString value = text::trim(text);
    s.buttonText = value;
    const int change = s.textSaves.changed();
    s.redraw();
    std::weak_ptr<State> weak = m_state;
    const bool joins = s.waiting.waiting(QStringLiteral("buttonText"));
    if (!joins)
        ++s.queued;
    queueLatestSave(m_state, s.queue, s.waiting, QStringLiteral("buttonText"), s.saver, this, [value] { return saveButtonText(value); },
              [weak, change, value, joins](bool ok) {
                  const std::shared_ptr<State> st = weak.lock();
                  if (!joins)
                      --st->queued;
                  const std::optional<QString> show = ok ? st->textSaves.saved(change, value) : st->textSaves.failed(change);
                  if (show) {
                      st->buttonText = *show;
                      st->redraw();
                  }
              });
}

// The page is built from the loaded bundle, so its State starts with real values and needs no
// separate loading state.
QWidget *miniDetailView(QWidget *context)
{
    return new PtLoader<DetailBundle>(
        [] { return loadDetail(); },
        [](QWidget *, const DetailBundle &bundle, std::function<void()>) -> QWidget * { return new DetailPage(bundle); },
        QStringLiteral("猫详情页设置"), context);
}
