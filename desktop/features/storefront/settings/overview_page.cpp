/*
 * Builds the mini-program overview from three reads, then keeps the tester list current on its
 * own. OverviewPage holds everything it shows in one State; handlers and finished requests change
 * that state and ask for a rebuild, which deletes the old controls and draws new ones from it.
 * Testers are loaded apart from the bundle, and a successful add or removal reads the list again
 * instead of patching it. Each request runs as a detached coroutine that holds the page by
 * QPointer and checks it after waiting, because the page may be closed meanwhile.
 */
#include "desktop/features/storefront/settings/overview_page.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/settings_requests.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/storefront/settings/inline_add_row.h"
#include "desktop/features/storefront/settings/queued_rebuild.h"
#include "desktop/features/uploads/media_save_as.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/api_client.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/settings_json.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace storefront;

namespace {

// One path serves all three tester requests: read, add by post and remove by delete.
const QString kOverviewTesterPath = QStringLiteral("/api/admin/weixin/mini/tester");

// "errcode" as a number (a number, or a text holding one); none when missing or unreadable.
std::optional<double> testerErrcodeOf(const QJsonObject &answer)
{
    const QJsonValue v = answer.value(QStringLiteral("errcode"));
    if (v.isDouble())
        return v.toDouble();
    // A text such as " 0 " is trimmed and counts as 0, while "ok" or an empty text leaves the code
    // unset.
    if (v.isString()) {
        bool ok = false;
        const double d = text::trim(v.toString()).toDouble(&ok);
        if (ok)
            return d;
    }
    // An unset code is kept apart from 0, since callers take only 0 as success and a missing code
    // must count as a failure.
    return std::nullopt;
}

// The platform's answer: the map itself, or its "data" map when the envelope holds it.
QJsonObject testerAnswerOf(const QJsonObject &answer)
{
    // With {"data": {"errcode": 0}} the inner map is returned; an "errcode" at the top level wins
    // even when "data" is there too.
    if (!answer.contains(QStringLiteral("errcode")) && answer.value(QStringLiteral("data")).isObject())
        return answer.value(QStringLiteral("data")).toObject();
    return answer;
}

// May be empty: the tester rows and the removal dialog have their own wording for a member without
// an id.
QString testerWechatId(const QJsonObject &tester)
{
    return strOf(tester.value(QStringLiteral("wechatid")));
}

QString overviewShopName(const QJsonObject &merchant)
{
    return strOf(merchant.value(QStringLiteral("mewstead_name")));
}

// A white square holding the code, or a picture mark with "还没生成".
class OverviewCodeBox : public QWidget {
public:
    explicit OverviewCodeBox(const QString &url, QWidget *parent = nullptr) : QWidget(parent)
    {
        // The 10 pixel margins on each side of 148 leave exactly the 128 by 128 that the picture
        // is given.
        setFixedSize(148, 148);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(10, 10, 10, 10);
        // Anything not starting with "http", an empty text included, gets the placeholder.
        // overviewCodeTile() makes the same test before it offers saving, so the two must change
        // together.
        if (url.startsWith(QStringLiteral("http"))) {
            l->addWidget(new NetImg({.url = url, .width = 128, .height = 128, .fit = NetImg::Fit::Contain}));
        } else {
            l->addStretch(1);
            l->addWidget(ptGlyph(ptglyph::image(), 28, PT::t3()), 0, Qt::AlignHCenter);
            auto *t = new PtTextLine(QStringLiteral("还没生成"), PT::text(12, 400, PT::t3()));
            t->setObjectName(QStringLiteral("codeMissing"));
            t->setAlignment(Qt::AlignCenter);
            l->addWidget(t);
            l->addStretch(1);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        ptPaintBox(p, QRectF(rect()), 12, Qt::white, PT::hairline(), 1);
    }
};

// rebuild() fills this by position, so the order of the fields matters: title, subtitle, url,
// primary, fileName.
struct OverviewCodeTile {
    QString title, subtitle, url;
    bool primary = false;
    QString fileName;
};

// The tile is returned without a parent and is owned by whichever layout takes it. `context` is
// not its parent but the page that a picture save is tied to.
QWidget *overviewCodeTile(QWidget *context, const OverviewCodeTile &t)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("overviewCodeTile"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(8);
    v->addWidget(new OverviewCodeBox(t.url), 0, Qt::AlignHCenter);
    auto *title = new PtTextLine(t.title, PT::rowTitle());
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto *sub = new PtTextLine(t.subtitle, PT::rowSub());
    sub->setAlignment(Qt::AlignCenter);
    v->addWidget(sub);
    // Stays an empty function when there is no picture to save; the button is made either way, so
    // both tiles keep the same shape.
    std::function<void()> save;
    if (t.url.startsWith(QStringLiteral("http"))) {
        // The handler copies the url and the file name, because `t` is a temporary of the caller
        // and is gone by the time of a tap.
        QPointer<QWidget> guard(context);
        save = [guard, url = t.url, name = t.fileName] {
            if (guard)
                async::detach(saveRemoteImage(guard, url, name));
        };
    }
    auto *button = new PtButton({.label = QStringLiteral("保存图片"), .onTap = save, .primary = t.primary, .height = 36,
                                 .fontSize = 13});
    button->setObjectName(QStringLiteral("codeSave"));
    v->addWidget(button);
    return w;
}

class OverviewHairline : public QWidget {
public:
    OverviewHairline() { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), PT::hairline()); }
};

// All three reads are started before the first wait, so they overlap and the page waits for about
// the slowest one rather than for the sum. Awaiting each call where it is made would run them in
// turn.
QCoro::Task<OverviewBundle> loadOverviewBundle()
{
    QCoro::Task<QJsonObject> bind = safeObj(QStringLiteral("/api/admin/weixin/mini/bind-status"));
    QCoro::Task<QJsonObject> mini = safeObj(QStringLiteral("/api/admin/weixin/mini"));
    QCoro::Task<QJsonObject> merchant = safeObj(QStringLiteral("/api/admin/merchant"));
    const QJsonObject b = co_await std::move(bind);
    const QJsonObject m = co_await std::move(mini);
    const QJsonObject me = co_await std::move(merchant);
    co_return OverviewBundle::of(b, m, me);
}

} // namespace

OverviewBundle OverviewBundle::of(const QJsonObject &bindStatus, const QJsonObject &mini, const QJsonObject &merchant)
{
    OverviewBundle b;
    // Only a JSON true counts as bound; a 1, the text "true" or a missing key gives false.
    b.bound = bindStatus.value(QStringLiteral("bound")) == QJsonValue(true);
    b.appId = strOf(mini.value(QStringLiteral("authorizer_appid")));
    // The mini-program's own answer comes first and the bind status fills in. An id from either is
    // enough for authorized(), even when `bound` is false.
    if (b.appId.isEmpty())
        b.appId = strOf(bindStatus.value(QStringLiteral("authorizer_appid")));
    b.qrcode = strOf(mini.value(QStringLiteral("qrcode")));
    b.testQrcode = strOf(mini.value(QStringLiteral("test_qrcode")));
    b.merchant = merchant;
    return b;
}

QString testerErrorText(const QJsonObject &answer, const QString &fallback)
{
    const std::optional<double> code = testerErrcodeOf(answer);
    // An unset code is unequal to every number, so an answer without a code passes all four tests
    // and ends at the fallback text.
    if (code == 85001)
        return QStringLiteral("这个微信号不存在,或者设成了不让搜到");
    if (code == 85002)
        return QStringLiteral("体验成员已经满了,先移除几位");
    if (code == 85003)
        return QStringLiteral("对方加入的体验版太多了");
    if (code == 85004)
        return QStringLiteral("已经是体验成员了");
    const QString message = strOf(answer.value(QStringLiteral("errmsg")));
    return message.isEmpty() ? fallback : fallback + QStringLiteral("(") + message + QStringLiteral(")");
}

// All that a rebuild draws from, so that controls can be deleted and made again without losing
// anything.
struct OverviewPage::State {
    OverviewBundle bundle;
    std::function<void()> reload;
    // Unset means no load has succeeded yet and shows the reading row; an empty list means the
    // load succeeded with no testers. A later load that fails leaves the earlier list here.
    std::optional<QList<QJsonObject>> testers;
    std::optional<QString> testerError;
    InlineAdding adding;
    // True from the start of an add request until its answer; it turns away a second add().
    bool busy = false;
    int epoch = 0;
    // Number of the newest tester load; an answer that carries an older number is dropped.
    int loads = 0;
    QVBoxLayout *body = nullptr;
    // The add row's input in the current build. A rebuild deletes it, and the QPointer then turns
    // null instead of dangling.
    QPointer<PtInput> input;
    std::unique_ptr<QueuedRebuild> rebuild;
};

OverviewPage::OverviewPage(OverviewBundle bundle, std::function<void()> reload, QWidget *parent)
    : QWidget(parent), m_state(std::make_shared<State>())
{
    // Made before anything else in the state, because loadTesters() below already asks for a
    // rebuild through it.
    m_state->rebuild = std::make_unique<QueuedRebuild>(this, [this] { rebuild(); });
    m_state->bundle = std::move(bundle);
    m_state->reload = std::move(reload);
    auto *content = new QWidget;
    // Only the contents of this layout are replaced later; the PtPage around it stays the same
    // widget for the page's whole life.
    m_state->body = new QVBoxLayout(content);
    m_state->body->setContentsMargins(0, 0, 0, 0);
    PtPageSettings ps;
    ps.groups = {content};
    auto *page = new PtPage(std::move(ps), this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);
    // The first build runs directly, so the page has its content from the start; later ones go
    // through the queue.
    rebuild();
    // Without authorisation the build ends before the tester rows, so there would be nowhere to
    // show a list.
    if (m_state->bundle.authorized())
        loadTesters();
}

OverviewPage::~OverviewPage() = default;

const OverviewBundle &OverviewPage::bundle() const
{
    return m_state->bundle;
}

const std::optional<QList<QJsonObject>> &OverviewPage::testers() const
{
    return m_state->testers;
}

const std::optional<QString> &OverviewPage::testerError() const
{
    return m_state->testerError;
}

bool OverviewPage::adding() const
{
    return m_state->adding.open;
}

bool OverviewPage::busy() const
{
    return m_state->busy;
}

QString OverviewPage::draft() const
{
    return m_state->adding.draft;
}

int OverviewPage::epoch() const
{
    return m_state->epoch;
}

void OverviewPage::scheduleRebuild()
{
    m_state->rebuild->request();
}

// Empties the body and fills it again from the state. It deletes the controls whose handlers
// change that state, so handlers must call scheduleRebuild() and not this.
void OverviewPage::rebuild()
{
    State &s = *m_state;
    // Text typed but not committed yet survives the rebuild, and the typing goes on in the new input.
    if (s.input && s.input->editing())
        s.adding.draft = text::trim(s.input->text());
    // Has to be read before the loop below deletes the old input.
    const InlineAddTyping typing = inlineAddTyping(s.body->parentWidget());
    // Runs at every way out, the early return for an unauthorised shop included, and thus after
    // the new row is in place. It reads `open` at that time and does nothing when the row is
    // folded.
    auto resume = qScopeGuard([&s, typing] {
        if (s.adding.open)
            resumeInlineAddTyping(s.body->parentWidget(), typing);
    });
    // takeAt() hands over the layout item only, so the widget and the item are each deleted here;
    // without the first the old controls would stay on the page.
    while (QLayoutItem *item = s.body->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool canEdit = !accountReadOnly();
    const OverviewBundle &b = s.bundle;
    const QString shopName = overviewShopName(b.merchant);
    const bool authorized = b.authorized();
    s.body->addWidget(new PtIntro({.text = authorized ? QStringLiteral("买家用微信扫码进你的小程序。发布前先用体验版看效果。")
                                                      : QStringLiteral("买家用微信扫码进你的小程序。")}));
    auto *card = new PtNameCard({.avatar = strOf(b.merchant.value(QStringLiteral("mewstead_avatar"))),
                                 .name = shopName.isEmpty() ? QStringLiteral("还没起店名") : shopName,
                                 .subline = authorized ? QStringLiteral("已授权 · 名字和头像在宠舍资料里改")
                                                       : QStringLiteral("未授权 · 名字和头像在宠舍资料里改"),
                                 .onTap = [] { goView(QStringLiteral("merchantSettings")); }});
    card->setObjectName(QStringLiteral("overviewNameCard"));
    s.body->addWidget(card);
    if (!authorized) {
        // The handler locks the state and copies the callback before calling it, so both outlive
        // the call even if reloading replaces this page.
        std::weak_ptr<State> weak = m_state;
        auto *empty = new PtEmpty({.text = QStringLiteral("还没授权微信小程序。在 App 或网页后台完成授权,这里就能看小程序码、加体验成员。"),
                                   .actionLabel = QStringLiteral("我已授权,刷新"),
                                   .onAction = [weak] {
                                       if (const std::shared_ptr<State> st = weak.lock())
                                           if (std::function<void()> reload = st->reload)
                                               reload();
                                   }});
        empty->setObjectName(QStringLiteral("overviewUnauthorized"));
        s.body->addWidget(new PtGroup({.rows = {empty}}));
        return;
    }

    // A shop without a name saves its codes as "小程序-小程序码.png" and "小程序-体验版.png".
    const QString fileBase = shopName.isEmpty() ? QStringLiteral("小程序") : shopName;
    auto *codes = new QWidget;
    codes->setObjectName(QStringLiteral("overviewCodes"));
    auto *ch = new QHBoxLayout(codes);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(0);
    // Both tiles have stretch 1 and the line between them a fixed width of 1, so the tiles share
    // the rest equally.
    ch->addWidget(overviewCodeTile(this, {QStringLiteral("正式版"), QStringLiteral("微信扫一扫 · 进店看猫"), b.qrcode, true,
                                  fileBase + QStringLiteral("-小程序码.png")}),
                  1);
    ch->addWidget(new OverviewHairline);
    ch->addWidget(overviewCodeTile(this, {QStringLiteral("体验版"), QStringLiteral("只有你和体验成员能打开"), b.testQrcode, false,
                                  fileBase + QStringLiteral("-体验版.png")}),
                  1);
    s.body->addWidget(new PtGroup({.title = QStringLiteral("小程序码"), .rows = {codes}}));
    s.body->addWidget(new PtFoot(QStringLiteral("正式版发布后才能扫;还没发布时,先用「体验版」看效果。")));

    QList<QWidget *> rows;
    // The error is tested first: after a failed reload an older list may still be in the state,
    // and the retry row is shown in its place.
    if (s.testerError) {
        auto *retry = new PtRow({.icon = ptglyph::retry(),
                                 .title = QStringLiteral("没拉到体验成员,点这里重试"),
                                 .subtitle = *s.testerError,
                                 .onTap = [this] { loadTesters(); }});
        retry->setObjectName(QStringLiteral("testerRetry"));
        rows << retry;
    } else if (!s.testers) {
        auto *reading = new PtRow({.title = QStringLiteral("正在读取…"), .subtitle = QStringLiteral("从微信拉体验成员")});
        reading->setObjectName(QStringLiteral("testerReading"));
        rows << reading;
    } else {
        for (int i = 0; i < s.testers->size(); ++i) {
            const QString id = testerWechatId(s.testers->at(i));
            // The handler keeps the row's index and not the tester; remove() checks the range and
            // looks the entry up when tapped. A read-only account gets an empty handler.
            auto *remove = new PtTextButton({.label = QStringLiteral("移除"),
                                             .onTap = canEdit ? std::function<void()>([this, i] { this->remove(i); })
                                                              : std::function<void()>(),
                                             .danger = true});
            remove->setObjectName(QStringLiteral("testerRemove"));
            // Without an id the seal shows the position counted from 1, so the entry at index 0
            // reads "1".
            auto *row = new PtRow({.leading = new PtSeal(id.isEmpty() ? QString::number(i + 1) : PtRoundThumb::initialOf(id)),
                                   .title = id.isEmpty() ? QStringLiteral("没拿到微信号") : id,
                                   .subtitle = id.isEmpty() ? QStringLiteral("加的时候没留下微信号") : QString(),
                                   .trailing = remove});
            row->setObjectName(QStringLiteral("testerRow"));
            rows << row;
        }
    }
    QWidget *addRow = inlineAddRow({.title = QStringLiteral("加一位体验成员"),
                                    .open = s.adding.open,
                                    .enabled = canEdit,
                                    .onOpen = [this] { startAdding(); },
                                    .draft = s.adding.draft,
                                    .hint = QStringLiteral("对方的微信号(不是昵称)"),
                                    .maxLength = 40,
                                    .label = QStringLiteral("体验成员微信号"),
                                    .confirmLabel = QStringLiteral("加上"),
                                    .busy = s.busy,
                                    .onCommit = [this](const QString &t) { setDraft(t); },
                                    .onCancel = [this] { cancelAdding(); },
                                    .onConfirm = [this] { add(); }});
    // Found by object name, so the name must match the one inlineAddRow() gives its input. When
    // none is found the pointer is null, which rebuild() and add() both test for.
    s.input = addRow->findChild<PtInput *>(QStringLiteral("inlineAddInput"));
    rows << addRow;
    s.body->addWidget(new PtGroup({.title = QStringLiteral("体验成员"),
                                   .rows = rows,
                                   .note = QStringLiteral("填对方的微信号(不是昵称)。加上后,对方扫上面的码就能打开体验版。")}));

    QList<QWidget *> release;
    release << new PtRow({.icon = Glyphs::text(char32_t(0xE2C6)), // upload
                          .title = QStringLiteral("提审并发布"),
                          .subtitle = QStringLiteral("桌面端还不能提审,在 App 或网页后台操作")});
    if (!b.appId.isEmpty()) {
        // The id is copied into the handler, so copying needs nothing from the page; only the
        // toast does, hence the guard.
        QPointer<OverviewPage> self(this);
        auto *copy = new PtTextButton({.label = QStringLiteral("复制"), .onTap = [self, id = b.appId] {
                                           if (QClipboard *c = QGuiApplication::clipboard())
                                               c->setText(id);
                                           if (self)
                                               toast(self, QStringLiteral("已复制 AppID"));
                                       }});
        copy->setObjectName(QStringLiteral("appIdCopy"));
        auto *appId = new PtRow({.icon = Glyphs::text(char32_t(0xE86F)), // code
                                 .title = QStringLiteral("AppID"),
                                 .value = b.appId,
                                 .trailing = copy});
        appId->setObjectName(QStringLiteral("appIdRow"));
        release << appId;
    }
    s.body->addWidget(new PtGroup({.title = QStringLiteral("发布"), .rows = release}));
}

// Starts a new read of the list and clears the last error at once, so the retry row gives way. The
// list already loaded stays visible until the answer; the reading row appears only when there is
// none.
void OverviewPage::loadTesters()
{
    State &s = *m_state;
    s.testerError.reset();
    // If loads 1 and 2 overlap, the answer to 1 finds `loads` at 2 and is dropped, whichever comes
    // back first.
    const int ticket = ++s.loads;
    scheduleRebuild();
    QPointer<OverviewPage> self(this);
    // The coroutine takes its values as parameters, which are copied into its frame. Captures
    // would live in this temporary lambda and be gone after the first wait. The coroutines in
    // add() and remove() follow the same rule.
    async::detach([](QPointer<OverviewPage> self, int ticket) -> QCoro::Task<> {
        std::optional<QList<QJsonObject>> list;
        std::optional<QString> error;
        try {
            QCoro::Task<QJsonObject> asking = Backend::obj(kOverviewTesterPath);
            const QJsonObject answer = co_await std::move(asking);
            const std::optional<double> code = testerErrcodeOf(answer);
            // A missing code becomes -1 and so fails like any other code that is not 0.
            if (code.value_or(-1) != 0) {
                const QString message = strOf(answer.value(QStringLiteral("errmsg")));
                error = message.isEmpty() ? QStringLiteral("微信没回话") : message;
            } else {
                // Both spellings of the key are read, and the odd first one is deliberate in
                // effect: with it corrected, a list answered under that key would come out as
                // missing.
                list = asMapList(answer.contains(QStringLiteral("memebers")) ? answer.value(QStringLiteral("memebers"))
                                                                             : answer.value(QStringLiteral("members")));
            }
        } catch (...) {
            error = ptLoadErrorText(std::current_exception());
        }
        // The page is tested first, since its state can be reached only through it.
        if (!self || self->m_state->loads != ticket)
            co_return;
        // Only one of the two is written. An error leaves the earlier list in place, and a success
        // needs no reset because the error was cleared when the load began.
        if (error)
            self->m_state->testerError = error;
        else
            self->m_state->testers = list;
        self->scheduleRebuild();
    }(self, ticket));
}

void OverviewPage::startAdding()
{
    if (accountReadOnly())
        return;
    m_state->adding.open = true;
    scheduleRebuild();
}

// Folds the row but keeps the draft, so opening it again brings the text back.
void OverviewPage::cancelAdding()
{
    m_state->adding.open = false;
    scheduleRebuild();
}

// Asks for no rebuild: the text comes from the input, which already shows it.
void OverviewPage::setDraft(const QString &id)
{
    m_state->adding.draft = text::trim(id);
}

// Sends the drafted id as a new tester. The row stays open and busy while the request runs, folds
// on success, and on failure stays open with the draft for correction.
void OverviewPage::add()
{
    State &s = *m_state;
    if (s.busy)
        return;
    // Confirming can come while the input is still being edited, before its text was committed;
    // without this the older draft would be sent.
    if (s.input && s.input->editing())
        s.adding.draft = text::trim(s.input->text());
    const QString id = text::trim(s.adding.draft);
    // Leaves before `busy` is set, so the row can be used again at once.
    if (id.isEmpty()) {
        toast(this, QStringLiteral("先填对方的微信号"), {.error = true});
        return;
    }
    s.busy = true;
    scheduleRebuild();
    QPointer<OverviewPage> self(this);
    async::detach([](QPointer<OverviewPage> self, QString id) -> QCoro::Task<> {
        std::optional<QString> failure;
        bool added = false;
        try {
            const QJsonObject body{{QStringLiteral("wechatid"), id}};
            QCoro::Task<QJsonObject> posting = Backend::post(kOverviewTesterPath, QJsonValue(body));
            const QJsonObject answer = testerAnswerOf(co_await std::move(posting));
            // Only a code of exactly 0 is a success; an unset code compares unequal and gives the
            // failure text.
            added = testerErrcodeOf(answer) == 0.0;
            if (!added)
                failure = testerErrorText(answer, QStringLiteral("没加上,确认一下微信号对不对"));
        } catch (...) {
            failure = ptErrorText(std::current_exception());
        }
        if (!self)
            co_return;
        State &st = *self->m_state;
        // Reached after an answer and after an exception alike, so a failed request cannot leave
        // the row busy.
        st.busy = false;
        if (added) {
            st.adding.open = false;
            st.adding.draft.clear();
            ++st.epoch;
            toast(self, QStringLiteral("已加上,对方扫体验版的码就能打开"));
            // This already asks for a rebuild; the request below joins it, and the page is built
            // once.
            self->loadTesters();
        } else {
            toast(self, *failure, {.error = true});
        }
        self->scheduleRebuild();
    }(self, id));
}

// Asks first, then deletes the tester at `index` of the list last loaded. Nothing is taken off the
// page before the service confirms.
void OverviewPage::remove(int index)
{
    State &s = *m_state;
    if (!s.testers || index < 0 || index >= s.testers->size())
        return;
    // What the request needs is copied before the dialog opens, because a load may replace the
    // list while the question is waiting.
    const QJsonObject tester = s.testers->at(index);
    const QString id = testerWechatId(tester);
    // The request names the tester by this value; the id above serves only the dialog's title, so
    // a member without an id can be removed too.
    const QString userstr = strOf(tester.value(QStringLiteral("userstr")));
    QPointer<OverviewPage> self(this);
    async::detach([](QPointer<OverviewPage> self, QString id, QString userstr) -> QCoro::Task<> {
        const QString title = id.isEmpty() ? QStringLiteral("移除这位体验成员?")
                                           : QStringLiteral("移除体验成员 ") + id + QStringLiteral("?");
        QCoro::Task<bool> asking = confirmDialog(
            self, title, {.confirmLabel = QStringLiteral("移除"), .message = QStringLiteral("移除后对方就打不开体验版了。")});
        const bool yes = co_await std::move(asking);
        // The page may have been closed while the dialog was open, so a yes alone is not enough.
        if (!yes || !self)
            co_return;
        // The removal goes past the facade (its delete gives no answer), so it refuses a read-only account itself.
        if (accountReadOnly() || Backend::readOnly()) {
            toast(self, QStringLiteral("只读账号,不能改"), {.error = true});
            co_return;
        }
        std::optional<QString> failure;
        try {
            ApiClient *client = Backend::client();
            // Thrown inside the try, so a missing connection ends as an error toast like a failed
            // request.
            if (!client)
                throw StateError(QStringLiteral("还没连上服务"));
            const QJsonObject body{{QStringLiteral("userstr"), userstr}};
            QCoro::Task<ApiResponse> sending = client->del(kOverviewTesterPath, QJsonValue(body));
            const ApiResponse answer = co_await std::move(sending);
            // A body that is not an object becomes an empty map, which has no code, and so ends as
            // a failure with the fallback text.
            const QJsonObject map = testerAnswerOf(answer.body.isObject() ? answer.body.toObject() : QJsonObject());
            if (testerErrcodeOf(map) != 0.0)
                failure = testerErrorText(map, QStringLiteral("没移除成功,稍后再试"));
        } catch (...) {
            failure = ptErrorText(std::current_exception());
        }
        if (!self)
            co_return;
        // The state is unchanged here, so no rebuild is asked for and the row stays.
        if (failure) {
            toast(self, *failure, {.error = true});
            co_return;
        }
        toast(self, QStringLiteral("已移除"));
        self->loadTesters();
    }(self, id, userstr));
}

// The loader's `reload` is handed to the page, where the refresh button of an unauthorised shop
// calls it to read the bundle again.
QWidget *miniOverviewView(QWidget *context)
{
    return new PtLoader<OverviewBundle>(
        [] { return loadOverviewBundle(); },
        [](QWidget *, const OverviewBundle &bundle, std::function<void()> reload) -> QWidget * {
            return new OverviewPage(bundle, std::move(reload));
        },
        QStringLiteral("小程序概况"), context);
}
