/*
 * Runs a dialog that has a poster generated for one cat and moves through three stages: setup,
 * waiting for the task, and preview of the result. State lives in the members, and rebuild() draws
 * the body for the current stage from them, so handlers change members first and then call
 * rebuild(). The constructor starts loading styles, profile, detail photos and presets and looks
 * for a task already running. generate() posts the request, pollOnce() follows the task it
 * returned, and regen() leads back to setup. Coroutines that touch the dialog after an await check
 * a QPointer, because it may be closed meanwhile.
 */
#include "desktop/features/content/poster/poster_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/uploads/media_save_as.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/http_types.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/domain/content/planning/poster_rules.h"
#include "shared/domain/outputs/format_error.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace creation;

namespace {

constexpr int kWidth = 720;

QString posterStr(const QJsonObject &m, const char *key)
{
    const QJsonValue v = m.value(QString::fromLatin1(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers below 1e15 in size print without a point or exponent, so 12.0 gives "12"
        // and can serve as an id in a path; 2.5 gives "2.5".
        return d == std::trunc(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, arrays, objects and a missing key all end up as an empty string.
    return {};
}

// A number's integer part; none for anything else.
std::optional<qint64> posterNumber(const QJsonValue &v)
{
    // A number sent as text, such as "42", is refused too; generate() then reports that no task
    // number came back.
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return qint64(std::trunc(v.toDouble()));
}

// A read that never throws: none on any failure, so that loads started together are all awaited.
QCoro::Task<std::optional<QJsonObject>> objOrNone(QString path)
{
    try {
        // The path parameter is a by-value copy in the coroutine frame, so it stays valid while
        // the request is suspended, even though callers pass temporaries.
        auto loading = Backend::obj(path);
        QJsonObject answer = co_await std::move(loading);
        co_return answer;
    } catch (...) {
        co_return std::nullopt;
    }
}

QString catPath(qint64 catId, const char *tail)
{
    // For example, catPath(7, "/profile") gives "/api/admin/poster/cat/7/profile"; the tail brings
    // its own slash.
    return QStringLiteral("/api/admin/poster/cat/") + QString::number(catId) + QString::fromLatin1(tail);
}

// The failure toast of a generation request.
QString generateErr(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        // A failure without a response, or with a body that isn't a JSON object, is read as an
        // empty object, so the lookups below fall through to the fixed texts.
        const QJsonObject body = e.response() && e.response()->body.isObject() ? e.response()->body.toObject() : QJsonObject();
        const auto text = [&body](const char *key) -> std::optional<QString> {
            const QJsonValue v = body.value(QString::fromLatin1(key));
            if (v.isUndefined() || v.isNull())
                return std::nullopt;
            // posterStr() renders numbers and booleans, so an error of 42 shows as "42"; an object
            // or array comes out empty and counts as absent.
            const QString t = v.isString() ? v.toString() : posterStr(body, key);
            return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
        };
        // At 400 the body's message field is not consulted. A body holding just a message of "x"
        // therefore gives 生成失败 at 400 but "x" at 500.
        if (e.status() == 400)
            return text("error").value_or(QStringLiteral("生成失败"));
        if (auto t = text("error"))
            return *t;
        return text("message").value_or(QStringLiteral("生成失败,请稍后重试"));
    } catch (...) {
    }
    return QStringLiteral("生成失败:") + plainFailureText(error);
}

QWidget *spinnerLine(int size)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 24, 0, 24);
    l->addWidget(new Spinner(size, 2, AT::accent), 0, Qt::AlignCenter);
    return w;
}

QWidget *dimLine(const QString &text, const QString &name = {})
{
    QLabel *l = label(text, 12, AT::textDim, 400, true);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QWidget *photoTile(const QString &url, bool marked, const QString &name, std::function<void()> onTap)
{
    auto *frame = new Box(Qt::transparent, marked ? AT::primary : AT::hairline, 10);
    // The marked frame is 2 px larger and its margins 1 px wider on each side, so the picture
    // keeps its 72 px either way: 78 - 2*3 = 76 - 2*2 = 72.
    frame->setFixedSize(marked ? 78 : 76, marked ? 78 : 76);
    auto *fl = new QGridLayout(frame);
    fl->setContentsMargins(marked ? 3 : 2, marked ? 3 : 2, marked ? 3 : 2, marked ? 3 : 2);
    fl->addWidget(new NetImg({.url = url, .width = 72, .height = 72, .radius = 8, .fit = NetImg::Fit::Cover}), 0, 0);
    if (marked) {
        auto *check = new Box(AT::accent, AT::accent, 8);
        check->setFixedSize(16, 16);
        auto *cl = new QVBoxLayout(check);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->addWidget(Glyphs::label(Glyph::check, 11, Qt::white), 0, Qt::AlignCenter);
        // Shares grid cell 0,0 with the picture, which lays the tick over its top right corner.
        fl->addWidget(check, 0, 0, Qt::AlignTop | Qt::AlignRight);
    }
    QWidget *t = creation::tap(name, frame, std::move(onTap));
    t->setProperty("url", url);
    t->setProperty("marked", marked);
    return t;
}

QWidget *styleTile(const QWidget *, QWidget *face, const QString &name, bool chosen, const QString &objectName, const QString &key,
                   std::function<void()> onTap)
{
    auto *frame = new Box(chosen ? AT::selectWash : Qt::transparent, chosen ? AT::primary : AT::hairline, 10);
    auto *l = new QVBoxLayout(frame);
    l->setContentsMargins(6, 6, 6, 6);
    l->setSpacing(4);
    l->addWidget(face, 0, Qt::AlignHCenter);
    l->addWidget(label(name, 11.5, chosen ? AT::text : AT::textBody, chosen ? 700 : 400), 0, Qt::AlignHCenter);
    QWidget *t = creation::tap(objectName, frame, std::move(onTap));
    t->setProperty("key", key);
    t->setProperty("chosen", chosen);
    return t;
}

QWidget *coverFace(const QString &cover)
{
    // Anything not starting with http, an empty cover included, gets the placeholder. It has the
    // same 84 x 112 px as a real cover, so tiles line up whichever they show.
    if (cover.startsWith(QStringLiteral("http")))
        return new NetImg({.url = cover, .width = 84, .height = 112, .radius = 8, .fit = NetImg::Fit::Cover});
    auto *box = new Box(AT::whiteA05, AT::hairline, 8);
    box->setObjectName(QStringLiteral("styleCoverPlaceholder"));
    box->setFixedSize(84, 112);
    auto *l = new QVBoxLayout(box);
    l->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe3f4)), 22, AT::textFaint), 0, Qt::AlignCenter);
    return box;
}

QWidget *footerButton(const QString &name, QWidget *face, std::function<void()> onTap)
{
    return creation::tap(name, face, std::move(onTap));
}

} // namespace

QWidget *PosterDialog::addLink(const QString &name, const QString &text, std::function<void()> onTap)
{
    auto *look = new QWidget;
    auto *l = new QHBoxLayout(look);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    l->addWidget(Glyphs::label(Glyph::plus, 13, AT::primary));
    l->addWidget(label(text, 12, AT::primary, 500));
    QWidget *t = creation::tap(name, look, std::move(onTap));
    t->setProperty("text", text);
    // As wide as its mark and text, at the start of the line it stands on.
    t->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return t;
}

// Hands out a reference to one value shared by all dialogs, so a caller can change the period.
// startPolling() reads it when it starts the timer; a timer already running keeps its old period.
int &PosterDialog::pollPeriodMs()
{
    static int ms = 2500;
    return ms;
}

PosterDialog::PosterDialog(DialogRoute *route, qint64 catId, QString catName, QStringList photos)
    : m_route(route), m_catId(catId), m_catName(std::move(catName)), m_photos(std::move(photos))
{
    setObjectName(QStringLiteral("posterDialog"));
    setMaximumWidth(kWidth);
    // One built-in style stands ready in case bootstrap() fails or brings no styles; the list then
    // stays as it is here.
    m_styles = {{QStringLiteral("cream"), QStringLiteral("奶油杏"), {}}};
    // The text controllers belong to the dialog and not to the fields, so typed text outlives the
    // bodies that rebuild() replaces.
    m_customStyle = new TextController({}, this);
    m_extra = new TextController({}, this);
    m_tagline = new TextController({}, this);
    m_tagInput = new TextController({}, this);
    // The first photo is preselected; without photos m_mainPhoto stays unset and generate() asks
    // for one.
    if (!m_photos.isEmpty())
        m_mainPhoto = m_photos.first();
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // Needs the layout set above, as rebuild() adds the frame to layout(). It comes before the
    // loads, which call rebuild() again when they have something to show.
    rebuild();
    async::detach(bootstrap());
    async::detach(resumeInflight());
    async::detach(loadPresets());
}

PosterDialog::~PosterDialog()
{
    // Stops further ticks. A request already under way isn't cancelled; when it returns,
    // pollOnce() finds its QPointer null and leaves.
    if (m_poll)
        m_poll->stop();
}

QStringList PosterDialog::styleKeys() const
{
    QStringList out;
    for (const PosterStyle &s : m_styles)
        out << s.key;
    return out;
}

// Runs f from the event loop, once the current handler has returned. Tap handlers that rebuild
// need this because rebuild() replaces the very widget that was tapped. With the dialog as context
// object, f is dropped if the dialog is destroyed first.
void PosterDialog::later(std::function<void()> f)
{
    QTimer::singleShot(0, this, std::move(f));
}

// ---- frame

void PosterDialog::rebuild()
{
    // The key names what the frame depends on: mode and loading decide the shell's labels and its
    // save button, so "input:info:loading" turning into "input:info" brings a new shell. In the
    // other stages it is the stage number alone, so a bootstrap() that ends late leaves that frame
    // standing.
    const QString key = m_stage == Stage::input
                            ? QStringLiteral("input:") + m_mode + (m_loading ? QStringLiteral(":loading") : QString())
                            : QString::number(int(m_stage));
    if (key != m_frameKey) {
        m_frameKey = key;
        QWidget *old = m_frame;
        // A new holder must exist before the frame is made, since makeShell() and makeFrame() both
        // place m_body inside what they build.
        m_body = kit::holder();
        m_frame = m_stage == Stage::input ? makeShell() : makeFrame();
        kit::retire(old);
        layout()->addWidget(m_frame);
    }
    if (m_shell) {
        // A shell that was kept still has the values it was built with, so busy state and error
        // are passed on here. makeFrame() clears m_shell, which skips this outside the setup
        // stage.
        m_shell->setBusy(m_loading || m_busy);
        m_shell->setError(m_error);
    }
    QWidget *body = nullptr;
    switch (m_stage) {
    case Stage::input:
        body = setupBody();
        break;
    case Stage::generating:
        body = generatingBody();
        break;
    case Stage::preview:
        body = previewBody();
        break;
    }
    kit::setContent(m_body, body);
    Q_EMIT rebuilt();
}

QWidget *PosterDialog::makeShell()
{
    DialogShellSettings s{.title = QStringLiteral("生成介绍图 · ") + m_catName,
                          .icon = Glyphs::text(char32_t(0xe3f4)),
                          .children = {m_body},
                          .primaryLabel = m_mode == u"showcase" ? QStringLiteral("生成展示图") : QStringLiteral("生成介绍图"),
                          .onPrimary = [this] { async::detach(generate()); },
                          .busy = m_loading || m_busy,
                          .error = m_error,
                          .width = kWidth};
    // Saving the profile is offered just in info mode, the one mode that shows the profile
    // section, and not before loading has ended.
    if (!m_loading && m_mode == u"info") {
        s.secondaryLabel = QStringLiteral("保存资料(下次复用)");
        s.onSecondary = [this] { async::detach(saveProfile()); };
    }
    auto *shell = new DialogShell(std::move(s));
    m_shell = shell;
    return shell;
}

// The generating and preview stages: the same header, a body and the stage's own footer.
QWidget *PosterDialog::makeFrame()
{
    // The old shell is retired once this returns, so the pointer is cleared first to keep
    // rebuild() from writing to it.
    m_shell = nullptr;
    auto *frame = new Box(AT::panel, Qt::transparent, 16); // the setup stage's frame: the dialog shell's fill
    frame->setObjectName(QStringLiteral("posterFrame"));
    auto *col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 20, 16, 16);
    header->setSpacing(12);
    auto *tile = new Box(kit::withAlpha(AT::accent, 0.12), Qt::transparent, 8);
    tile->setFixedSize(36, 36);
    auto *tl = new QVBoxLayout(tile);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe3f4)), 18, AT::accent), 0, Qt::AlignCenter);
    header->addWidget(tile);
    header->addWidget(kit::text(QStringLiteral("生成介绍图 · ") + m_catName, 15, 600, AT::text), 1);
    header->addWidget(creation::tap(QStringLiteral("posterClose"), Glyphs::label(Glyph::close, 18, AT::zinc500), [this] {
        if (m_route)
            m_route->pop();
    }));
    col->addLayout(header);
    col->addWidget(kit::rule(AT::hairline));
    auto *scroll = kit::scrollArea(QStringLiteral("posterBody"));
    auto *inner = new QWidget;
    auto *il = new QVBoxLayout(inner);
    il->setContentsMargins(24, 20, 24, 20);
    il->addWidget(m_body);
    scroll->setWidget(inner);
    inner->setAutoFillBackground(false);
    col->addWidget(scroll, 1);
    col->addWidget(kit::rule(AT::hairline));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(24, 16, 24, 20);
    footer->setSpacing(8);
    footer->addStretch(1);
    // While the task runs, the footer offers just closing. That doesn't end the task: the next
    // dialog for the same cat picks it up through resumeInflight() if it is still pending or
    // processing.
    if (m_stage == Stage::generating) {
        footer->addWidget(footerButton(QStringLiteral("posterDismiss"), ghostButton(QStringLiteral("关闭")), [this] {
            if (m_route)
                m_route->pop();
        }));
    } else {
        // regen() switches the stage and so replaces the frame that holds this button, hence the
        // detour through later().
        footer->addWidget(footerButton(QStringLiteral("posterRegen"), ghostButton(QStringLiteral("重新生成"), true, Glyph::update),
                                       [this] { later([this] { regen(); }); }));
        footer->addWidget(footerButton(QStringLiteral("posterSave"),
                                       primaryButton(QStringLiteral("保存到本地"), true, false, Glyph::arrowRight),
                                       [this] { async::detach(download()); }));
    }
    col->addLayout(footer);
    return frame;
}

// ---- setup stage

QWidget *PosterDialog::setupBody()
{
    // With the spinner in place of the fields, nothing can be typed that bootstrap() would then
    // overwrite with the loaded profile.
    if (m_loading)
        return spinnerLine(18);
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(14);
    l->addWidget(modeSection());
    if (m_mode == u"info")
        l->addWidget(profileSection());
    l->addWidget(imageStyleSection());
    return w;
}

QWidget *PosterDialog::modeSection()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto *seg = new Segmented({{QStringLiteral("info"), QStringLiteral("完整信息图")}, {QStringLiteral("showcase"), QStringLiteral("单只展示图")}}, m_mode,
                              [this](const QString &v) {
                                  // A new mode changes the frame key, so this rebuild replaces the
                                  // shell as well as the body, the segmented control included.
                                  later([this, v] {
                                      m_mode = v;
                                      rebuild();
                                  });
                              });
    seg->setObjectName(QStringLiteral("posterMode"));
    l->addWidget(seg);
    l->addWidget(dimLine(m_mode == u"info"
                             ? QStringLiteral("完整信息图:把价格 / 性格评分 / 标签做成营销卡片,一张成图直接发小红书。")
                             : QStringLiteral("单只展示图:只把这只猫拍到最好看(严格 1:1 还原本猫),不画任何信息卡 / 价格,无需填资料。"),
                         QStringLiteral("modeLine")));
    return accentSection(w, QStringLiteral("图片类型"), QStringLiteral("想要哪种图?"));
}

QWidget *PosterDialog::imageStyleSection()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(fieldLabel(QStringLiteral("主图(必选,做海报主体)")));
    if (m_photos.isEmpty()) {
        l->addWidget(dimLine(QStringLiteral("该猫还没有相册照片 —— 先到「相册」加图再回来生成"), QStringLiteral("noPhotos")));
    } else {
        QList<QWidget *> tiles;
        for (const QString &url : m_photos)
            tiles << photoTile(url, m_mainPhoto && *m_mainPhoto == url, QStringLiteral("mainTile"), [this, url] {
                later([this, url] {
                    m_mainPhoto = url;
                    rebuild();
                });
            });
        l->addWidget(kit::flowRow(tiles, 8, 8));
    }
    l->addWidget(fieldLabel(QStringLiteral("细节图(可选,最多 3 张)")));
    if (m_details.isEmpty()) {
        l->addWidget(dimLine(QStringLiteral("还没有细节图 —— 可到详情页「细节图」拍几张特写,AI 介绍图会更像它"), QStringLiteral("noDetails")));
    } else {
        QList<QWidget *> tiles;
        for (const QString &url : m_details)
            tiles << photoTile(url, m_picked.contains(url), QStringLiteral("detailTile"), [this, url] { later([this, url] { toggleDetail(url); }); });
        l->addWidget(kit::flowRow(tiles, 8, 8));
    }
    l->addWidget(presetRow());
    l->addWidget(fieldLabel(QStringLiteral("风格(样例即生成效果)")));
    QList<QWidget *> tiles;
    for (const PosterStyle &s : std::as_const(m_styles)) {
        const QString key = s.key;
        tiles << styleTile(this, coverFace(s.cover), s.name, m_style == key, QStringLiteral("styleTile"), key, [this, key] {
            later([this, key] {
                m_style = key;
                rebuild();
            });
        });
    }
    // Same 84 x 112 px as the covers. This tile isn't built from m_styles: its key "custom" is
    // handled apart, so it is there whatever styles were loaded.
    auto *free = new Box(kit::withAlpha(AT::accent, 0.12), Qt::transparent, 8);
    free->setFixedSize(84, 112);
    auto *fl = new QVBoxLayout(free);
    fl->addStretch();
    fl->addWidget(Glyphs::label(Glyph::sparkle, 20, AT::accent), 0, Qt::AlignCenter);
    fl->addWidget(label(QStringLiteral("自由描述"), 11, AT::accent, 600), 0, Qt::AlignCenter);
    fl->addStretch();
    tiles << styleTile(this, free, QStringLiteral("自定义"), m_style == u"custom", QStringLiteral("customStyleTile"), QStringLiteral("custom"), [this] {
        later([this] {
            m_style = QStringLiteral("custom");
            rebuild();
        });
    });
    l->addWidget(kit::flowRow(tiles, 8, 8));
    // The text stays in m_customStyle when another style is chosen and reappears on return;
    // generate() sends it just for "custom".
    if (m_style == u"custom")
        l->addWidget(new LabeledText(QStringLiteral("描述你想要的风格"), m_customStyle, {.hint = QStringLiteral("如:圣诞氛围,红金配色,雪花点缀")}));
    l->addWidget(new LabeledText(QStringLiteral("补充要求(选填)"), m_extra,
                                 {.hint = QStringLiteral("任何想法都可以写:如 戴圣诞帽 / 背景加气球 / 少放贴纸")}));
    return accentSection(w, QStringLiteral("主图 · 细节图 · 风格"), QStringLiteral("AI 会参考这些照片来画,越像它越好"));
}

QWidget *PosterDialog::presetRow()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 4, 0, 4);
    l->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->addWidget(fieldLabel(QStringLiteral("我的预设")), 1);
    head->addWidget(addLink(QStringLiteral("savePreset"), QStringLiteral("存为预设"), [this] { async::detach(savePreset()); }));
    l->addLayout(head);
    // The save link stands above this check so that a first preset can be made from an empty list.
    if (m_presets.isEmpty()) {
        l->addWidget(label(QStringLiteral("把常用的一套图片类型 + 风格 + 提示词存下来,下次一键套用"), 11.5, AT::textFaint, 400, true));
        return w;
    }
    QList<QWidget *> chips;
    for (const QJsonObject &p : std::as_const(m_presets)) {
        auto *pill = new Box(AT::whiteA05, AT::hairline, 12);
        pill->setObjectName(QStringLiteral("presetChip"));
        auto *pl = new QHBoxLayout(pill);
        pl->setContentsMargins(10, 3, 6, 3);
        pl->setSpacing(6);
        const QString name = posterStr(p, "name");
        pl->addWidget(creation::tap(QStringLiteral("presetApply"), label(name, 12, AT::textBody), [this, p] {
            later([this, p] {
                if (!m_presetBusy)
                    applyPreset(p);
            });
        }));
        pl->addWidget(creation::tap(QStringLiteral("presetDelete"), Glyphs::label(Glyph::close, 12, AT::textFaint), [this, p] {
            if (!m_presetBusy)
                async::detach(deletePreset(p));
        }));
        pill->setProperty("name", name);
        chips << pill;
    }
    l->addWidget(kit::flowRow(chips, 6, 6));
    return w;
}

void PosterDialog::toggleDetail(const QString &url)
{
    // Unpicking comes first so that it works with three picked too. With three picked, a tap on a
    // fourth changes nothing and shows the toast. m_picked keeps the order of the taps, and
    // generate() sends it that way.
    if (m_picked.removeOne(url)) {
        rebuild();
        return;
    }
    if (m_picked.size() >= 3) {
        toast(this, QStringLiteral("最多选 3 张,先取消一张"), {.error = true});
        return;
    }
    m_picked << url;
    rebuild();
}

QCoro::Task<> PosterDialog::bootstrap()
{
    QPointer<PosterDialog> self(this);
    // The three loads start before the first await and are awaited together.
    auto styles = objOrNone(QStringLiteral("/api/admin/poster/styles"));
    auto profile = objOrNone(catPath(m_catId, "/profile"));
    auto details = objOrNone(catPath(m_catId, "/detail-photos"));
    // Awaiting in turn costs the time of the slowest load, not the sum, as all three are already
    // running. objOrNone() turns a failed load into none, so it can't cut short the waiting for
    // the rest.
    const std::optional<QJsonObject> s = co_await std::move(styles);
    const std::optional<QJsonObject> p = co_await std::move(profile);
    const std::optional<QJsonObject> d = co_await std::move(details);
    if (!self)
        co_return;
    // Any failure keeps the built-in style, an empty profile and no detail photos.
    if (s && p && d) {
        QList<PosterStyle> list;
        for (const QJsonValue &v : s->value(QStringLiteral("styles")).toArray()) {
            if (!v.isObject())
                continue;
            const QJsonObject m = v.toObject();
            // A style without a name shows its key: {"key": "cream"} is listed as "cream". A name
            // that is present but null stays empty.
            list << PosterStyle{posterStr(m, "key"), m.contains(QStringLiteral("name")) ? posterStr(m, "name") : posterStr(m, "key"),
                                posterStr(m, "cover")};
        }
        if (!list.isEmpty()) {
            self->m_styles = list;
            // A chosen key absent from the new list would leave no tile marked and be sent as an
            // unlisted style, so the first one takes over.
            if (!self->styleKeys().contains(self->m_style))
                self->m_style = list.first().key;
        }
        // Just the JSON value true counts; 1, "true" or a missing field give false.
        self->m_hasRatings = p->value(QStringLiteral("has_ratings")) == QJsonValue(true);
        self->fillProfile(*p, false);
        self->m_details = poster::urlsOf(d->value(QStringLiteral("photos")));
    }
    // Runs after a failed load too; otherwise the spinner would stay and generate() would keep
    // returning at once.
    self->m_loading = false;
    self->rebuild();
}

QCoro::Task<> PosterDialog::loadPresets()
{
    QPointer<PosterDialog> self(this);
    try {
        auto loading = Backend::obj(QStringLiteral("/api/admin/poster/presets"));
        const QJsonObject answer = co_await std::move(loading);
        if (!self)
            co_return;
        QList<QJsonObject> list;
        for (const QJsonValue &v : answer.value(QStringLiteral("presets")).toArray())
            if (v.isObject())
                list << v.toObject();
        // Replaced in one go after the whole answer is read, so a failed load leaves the previous
        // chips standing, without a message.
        self->m_presets = list;
        self->rebuild();
    } catch (...) {
    }
}

void PosterDialog::applyPreset(const QJsonObject &preset)
{
    // The stored style is checked against the keys known now. If the result names a retired style,
    // a toast tells the user that it was turned into a description.
    const poster::ResolvedStyle r = poster::resolvePresetStyle(posterStr(preset, "custom_style"), styleKeys(), posterStr(preset, "style"));
    // Any mode but "showcase", a missing one included, counts as "info". Missing text fields come
    // back empty from posterStr(), so a preset without a prompt clears what was typed before. The
    // chosen photos aren't touched.
    m_mode = posterStr(preset, "mode") == u"showcase" ? QStringLiteral("showcase") : QStringLiteral("info");
    m_extra->setText(posterStr(preset, "user_prompt"));
    m_style = r.style;
    m_customStyle->setText(r.description);
    rebuild();
    if (!r.retired.isEmpty())
        toast(this, QStringLiteral("「") + r.retired + QStringLiteral("」这枚风格已经下线了,给你转成自定义描述,可以再改"));
}

QCoro::Task<> PosterDialog::savePreset()
{
    if (m_presetBusy)
        co_return;
    if (m_style == u"custom" && text::trim(m_customStyle->text()).isEmpty()) {
        toast(this, QStringLiteral("先描述你想要的风格,再存预设"), {.error = true});
        co_return;
    }
    QPointer<PosterDialog> self(this);
    // Taken before the form opens, so the preset holds the settings of that moment and the submit
    // lambda doesn't need the dialog.
    const QString style = m_style, mode = m_mode;
    const QString custom = text::trim(m_customStyle->text()), prompt = text::trim(m_extra->text());
    FormSubmit submit = [style, mode, custom, prompt](QJsonObject values) -> QCoro::Task<> {
        const QString name = text::trim(values.value(QStringLiteral("name")).toString());
        // An empty or all-space name ends the submit here, before any request goes out.
        if (name.isEmpty())
            throw ValidationException(QStringLiteral("请给预设起个名字"));
        ojson::Map body{{QStringLiteral("name"), name}, {QStringLiteral("style"), style}, {QStringLiteral("mode"), mode}};
        if (!custom.isEmpty())
            body.insert(QStringLiteral("custom_style"), custom);
        if (!prompt.isEmpty())
            body.insert(QStringLiteral("user_prompt"), prompt);
        auto posting = Backend::postJsonText(QStringLiteral("/api/admin/poster/presets"), ojson::write(body));
        co_await std::move(posting);
    };
    auto showing = showFormSheet(this, {FieldSpec{.key = QStringLiteral("name"), .label = QStringLiteral("预设名(20 字以内)")}}, submit,
                                 QStringLiteral("存为预设"),
                                 {.note = QStringLiteral("把当前的图片类型、风格与补充提示词存成一套,下次一键套用"), .submitLabel = QStringLiteral("保存")});
    const bool saved = co_await std::move(showing);
    // Rereads the list from the server instead of adding a chip by hand, so the new chip carries
    // the server's own record, with the id that deletePreset() looks for.
    if (saved && self)
        co_await self->loadPresets();
}

QCoro::Task<> PosterDialog::deletePreset(QJsonObject preset)
{
    // Without an id there is no address to delete, so the tap ends here with no question asked.
    const QJsonValue idValue = preset.value(QStringLiteral("id"));
    if (idValue.isUndefined() || idValue.isNull())
        co_return;
    QPointer<PosterDialog> self(this);
    auto asking = confirmDialog(this, QStringLiteral("删掉预设「") + posterStr(preset, "name") + QStringLiteral("」?"),
                                {.message = QStringLiteral("只删这套配置,已生成的图不受影响。")});
    const bool yes = co_await std::move(asking);
    if (!yes || !self)
        co_return;
    // Set after the confirmation and held through the reload, so the chips of the old list can't
    // be applied or deleted meanwhile.
    self->m_presetBusy = true;
    try {
        auto deleting = Backend::del(QStringLiteral("/api/admin/poster/presets/") + net::pathSegment(posterStr(preset, "id")));
        co_await std::move(deleting);
        // loadPresets() swallows the failures of its own request, so the toast below speaks for
        // the deletion.
        if (self)
            co_await self->loadPresets();
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("删除失败:") + plainFailureText(std::current_exception()), {.error = true});
    }
    if (self)
        self->m_presetBusy = false;
}

// ---- generation and the task

QCoro::Task<> PosterDialog::generate()
{
    // A second press during the request, or one before loading has ended, does nothing, so it
    // can't start a second task.
    if (m_busy || m_loading)
        co_return;
    if (!m_mainPhoto || m_mainPhoto->isEmpty()) {
        m_error = QStringLiteral("请先选一张主图(可到「相册」加图)");
        rebuild();
        co_return;
    }
    m_busy = true;
    m_error.clear();
    rebuild();
    if (m_style == u"custom" && text::trim(m_customStyle->text()).isEmpty()) {
        // Busy must be taken back on this early way out, or the guard at the top would block the
        // next press.
        m_busy = false;
        m_error = QStringLiteral("请先描述你想要的风格");
        rebuild();
        co_return;
    }
    ojson::Map body{{QStringLiteral("cat_id"), m_catId}, {QStringLiteral("style"), m_style}};
    if (m_style == u"custom")
        body.insert(QStringLiteral("custom_style"), text::trim(m_customStyle->text()));
    if (const QString prompt = text::trim(m_extra->text()); !prompt.isEmpty())
        body.insert(QStringLiteral("user_prompt"), prompt);
    body.insert(QStringLiteral("mode"), m_mode);
    body.insert(QStringLiteral("hero_photo_url"), *m_mainPhoto);
    body.insert(QStringLiteral("aspect"), QStringLiteral("3:4"));
    // profileBody() gives JSON text; if it can't be read, an empty object goes out, so the copy
    // field is present either way.
    std::optional<ojson::Value> copy = ojson::read(profileBody());
    body.insert(QStringLiteral("copy"), copy ? *copy : ojson::Value(ojson::Map()));
    if (!m_picked.isEmpty()) {
        ojson::List picked;
        // mid(0, 3) repeats the limit from toggleDetail() at the point of sending.
        for (const QString &u : std::as_const(m_picked).mid(0, 3))
            picked.append(u);
        body.insert(QStringLiteral("detail_photo_urls"), picked);
    }
    QPointer<PosterDialog> self(this);
    try {
        auto posting = Backend::postJsonText(QStringLiteral("/api/admin/poster/generate"), ojson::write(body));
        const QJsonObject answer = co_await std::move(posting);
        // An answer without a usable task number is treated as a failure, since there would be
        // nothing to poll. The throw lands in the catch below and becomes a toast.
        const std::optional<qint64> task = posterNumber(answer.value(QStringLiteral("task_id")));
        if (!task)
            throw AppError(QStringLiteral("生成未返回任务号"));
        if (!self)
            co_return;
        self->m_busy = false;
        // Task number and stage must both be set before startPolling(), because pollOnce() returns
        // without the first and discards the answer without the second.
        self->m_taskId = task;
        self->m_stage = Stage::generating;
        self->rebuild();
        self->startPolling();
    } catch (...) {
        if (!self)
            co_return;
        // The stage hasn't changed, so the user is back at the setup with the choices kept and can
        // press again.
        self->m_busy = false;
        self->rebuild();
        toast(self, generateErr(std::current_exception()), {.error = true});
    }
}

void PosterDialog::startPolling()
{
    // Made once and reused when a later task starts; connecting again would send a second request
    // with each tick.
    if (!m_poll) {
        m_poll = new QTimer(this);
        connect(m_poll, &QTimer::timeout, this, [this] { async::detach(pollOnce()); });
    }
    m_poll->stop();
    m_poll->start(pollPeriodMs());
    // Asks at once instead of leaving the first answer to wait a full period, 2.5 s by default.
    async::detach(pollOnce());
}

QCoro::Task<> PosterDialog::pollOnce()
{
    if (!m_taskId)
        co_return;
    // Kept for comparison after the await. Ticks don't wait for the previous answer, so two can
    // overlap: if both say done, the first moves to preview and the second is dropped by the stage
    // check.
    const qint64 task = *m_taskId;
    QPointer<PosterDialog> self(this);
    try {
        auto polling = Backend::obj(QStringLiteral("/api/admin/poster/tasks/") + QString::number(task));
        const QJsonObject answer = co_await std::move(polling);
        // Only the task still followed, while it is still being waited for.
        if (!self || self->m_taskId != task || self->m_stage != Stage::generating)
            co_return;
        const QString status = posterStr(answer, "status");
        // Statuses other than done and failed change nothing, and the timer keeps asking.
        if (status == u"done") {
            self->m_poll->stop();
            self->m_resultUrl = posterStr(answer, "bg_url");
            self->m_stage = Stage::preview;
            self->rebuild();
        } else if (status == u"failed") {
            self->m_poll->stop();
            const QString error = text::trim(posterStr(answer, "error"));
            // The task is forgotten and the setup shown again with its choices intact, so the user
            // can start anew. An error text made of spaces was trimmed to nothing above and gives
            // the fixed message.
            self->m_taskId.reset();
            self->m_stage = Stage::input;
            self->rebuild();
            toast(self, error.isEmpty() ? QStringLiteral("生成失败,请重试") : error, {.error = true});
        }
    } catch (...) {
        // A failed poll is silent; the next tick asks again.
    }
}

QCoro::Task<> PosterDialog::resumeInflight()
{
    QPointer<PosterDialog> self(this);
    try {
        auto loading = Backend::obj(catPath(m_catId, "/latest-task"));
        const QJsonObject answer = co_await std::move(loading);
        if (!self)
            co_return;
        const QString status = posterStr(answer, "status");
        const std::optional<qint64> task = posterNumber(answer.value(QStringLiteral("task_id")));
        // Only while nothing else has started following a task meanwhile.
        if ((status == u"pending" || status == u"processing") && task && self->m_stage == Stage::input && !self->m_taskId) {
            // From here the dialog is in the same state as after generate(), so polling goes on as
            // if it had started the task itself.
            self->m_taskId = task;
            self->m_stage = Stage::generating;
            self->rebuild();
            self->startPolling();
        }
    } catch (...) {
    }
}

QCoro::Task<> PosterDialog::download()
{
    if (m_resultUrl.isEmpty())
        co_return;
    const QString url = m_resultUrl;
    // The cat's name goes in front when there is one: "Mimi" gives "Mimi-海报.jpg", an empty name
    // just "海报.jpg".
    co_await saveRemoteImage(this, url, (m_catName.isEmpty() ? QString() : m_catName + u'-') + QStringLiteral("海报.jpg"));
}

void PosterDialog::regen()
{
    // An answer still under way is dropped as well, because m_taskId is cleared below. Nothing is
    // sent from here: the user returns to the setup, choices kept, and starts the new run with the
    // primary button.
    if (m_poll)
        m_poll->stop();
    m_stage = Stage::input;
    m_taskId.reset();
    m_resultUrl.clear();
    m_error.clear();
    rebuild();
}

QWidget *PosterDialog::generatingBody()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("posterGenerating"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 40, 0, 40);
    l->setSpacing(12);
    l->addWidget(new Spinner(28, 3, AT::accent), 0, Qt::AlignCenter);
    l->addWidget(label(QStringLiteral("后台生成中,约 2~4 分钟 · 可关闭此窗"), 14, AT::text, 600), 0, Qt::AlignCenter);
    l->addWidget(label(QStringLiteral("版式、文字、数据都会画进这张图里,好了会显示在这里"), 11.5, AT::textDim), 0, Qt::AlignCenter);
    return w;
}

QWidget *PosterDialog::previewBody()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("posterPreview"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    // 360 x 480 is the 3:4 that generate() asks for, so such a result fills the box; Contain shows
    // any other shape whole instead of cropping it.
    auto *img = new NetImg({.url = m_resultUrl, .width = 360, .height = 480, .radius = 10, .fit = NetImg::Fit::Contain});
    img->setObjectName(QStringLiteral("posterResult"));
    l->addWidget(img, 0, Qt::AlignCenter);
    l->addWidget(label(QStringLiteral("成品已自动记入该猫的内容履历;可保存到本地继续使用"), 11.5, AT::textDim), 0, Qt::AlignCenter);
    return w;
}

QCoro::Task<> openPosterDialog(QWidget *context, qint64 catId, QString catName, QStringList photos)
{
    DialogOptions o;
    // An alpha of 140 out of 255 covers what lies behind the dialog with black at about 55 %.
    o.barrierColor = QColor(0, 0, 0, 140);
    // The values are captured by copy for the moment the route asks for its content; the route is
    // handed on so that the dialog's close buttons can pop it.
    auto showing = showDesktopDialog(
        context, [catId, catName, photos](DialogRoute *route) { return escDismissible(new PosterDialog(route, catId, catName, photos)); }, o);
    co_await std::move(showing);
}
