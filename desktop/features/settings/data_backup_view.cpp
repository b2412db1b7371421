/*
 * Draws a settings page with two parts, a list of on-demand spreadsheet exports and a form for the
 * scheduled mail backup, stacked or side by side depending on width. Requests run as coroutines
 * started with async::detach; each keeps a QPointer to its widget and tests it after co_await,
 * since the widget may be destroyed while the request is out. The form's state lives in m_cfg and
 * three text controllers, so rebuild() can discard the form's widgets and draw new ones without
 * losing input. The create dialog hands its result back to DataBackupView::create(), which bumps a
 * refresh key to make the task list load again.
 */
#include "desktop/features/settings/data_backup_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/features/settings/settings_layout.h"
#include "desktop/features/settings/switch_w.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/errors.h"
#include "shared/core/text/file_names.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using settings_rules::AutoBackupConfig;

namespace {

constexpr char32_t kSheetIcon = 0xE873; // description
constexpr int kShownTasks = 12;

// The callers give the number its meaning: 0 is success for every request, while negative codes
// such as -3 or -1 mean something only to the request that got them.
qint64 answerCode(const QJsonObject &answer)
{
    return mapInt(answer, QStringLiteral("code"));
}

// QLabel guesses the format by default, so service text that looks like HTML would be rendered as
// markup. Forcing PlainText shows it character by character.
QLabel *plainLine(const QString &text, qreal px, int weight, const QColor &color)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// An empty onTap makes an inert button, which the callers use while a countdown or a save is
// running. The object name goes on the Clickable and not on the face, so a lookup by name finds
// the widget that takes the tap.
QWidget *button(QWidget *face, std::function<void()> onTap, const QString &name)
{
    auto *c = new Clickable(face, std::move(onTap));
    c->setObjectName(name);
    return c;
}

// Call this inside a catch block only: outside one std::current_exception() is null and there is
// no failure to describe.
QString failure(const QString &prefix)
{
    return prefix + plainFailureText(std::current_exception());
}

} // namespace

// taskRow uses the colour for both the icon and the tag. The label is for display; whether a file
// can be downloaded is decided there from the raw status.
std::pair<QString, QColor> exportTaskStatus(const QString &status)
{
    if (status == u"pending")
        return {QStringLiteral("排队中"), AT::amber};
    if (status == u"processing")
        return {QStringLiteral("生成中"), AT::blue};
    if (status == u"completed")
        return {QStringLiteral("已完成"), AT::emerald};
    if (status == u"failed")
        return {QStringLiteral("失败"), AT::rose};
    return {status, AT::zinc500};
}

QString backupDownloadTarget(const QString &address)
{
    QString name = address.section(u'/', -1);
    // Without the cut the query would become part of the file name: "/files/cats.xlsx?t=5" gives
    // the segment "cats.xlsx?t=5", which is cut at index 9 to "cats.xlsx".
    if (const qsizetype q = name.indexOf(u'?'); q >= 0)
        name.truncate(q);
    // Only ever a name inside the folder: separators, "..", device names and
    // control characters cannot take the file elsewhere.
    return filenames::downloadsTarget(name, QStringLiteral("backup"));
}

// ---- the automatic card

AutoBackupCard::AutoBackupCard(QWidget *parent)
    : QWidget(parent), m_email(new TextController({}, this)), m_code(new TextController({}, this)),
      m_retention(new TextController(QStringLiteral("10"), this))
{
    setObjectName(QStringLiteral("AutoBackupCard"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The holder stays for the card's whole life and rebuild() swaps what is in it. The first
    // rebuild() below shows the skeleton, because m_loading starts out true.
    m_body = kit::holder();
    col->addWidget(m_body);
    // Typing an address changes which widgets are visible and does not rebuild the form, since a
    // rebuild would replace the field being typed in.
    connect(m_email, &TextController::textChanged, this, &AutoBackupCard::refreshVerified);
    rebuild();
}

// The configuration is requested at the first show, not at construction, so a card that is never
// shown sends nothing. m_started stays set even when that load fails: hiding and showing the card
// does not ask again, the retry button does. Later shows therefore leave unsaved input alone.
void AutoBackupCard::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_started)
        return;
    m_started = true;
    async::detach(load());
}

// Merges the two places where the form's state lives: switches, schedule and kinds are already in
// m_cfg, while address and retention are read from their controllers. It works on a copy, so
// asking for the body changes nothing. emailVerified is worked out afresh, because the flag in
// m_cfg stays true when the address is edited.
QJsonObject AutoBackupCard::body() const
{
    AutoBackupConfig c = m_cfg;
    c.email = m_email->text();
    c.retention = m_retention->text();
    c.emailVerified = addressVerified();
    return c.toJson();
}

// Without the emptiness test, a set flag with no vouched address would match an empty field. The
// comparison ignores outer blanks. As editing does not clear the flag, typing the vouched address
// back in makes it verified again without a new code.
bool AutoBackupCard::addressVerified() const
{
    // Verified means this very address: an edited one is not.
    return m_cfg.emailVerified && !m_verifiedEmail.isEmpty() && text::trim(m_email->text()) == m_verifiedEmail;
}

// The three pointers are null until form() has run for the first time, and the address can change
// before that, as load() sets it. Hence a test for each.
void AutoBackupCard::refreshVerified()
{
    const bool verified = addressVerified();
    if (m_verifiedTag)
        m_verifiedTag->setVisible(verified);
    if (m_sendHolder)
        m_sendHolder->setVisible(!verified);
    if (m_codeRow)
        m_codeRow->setVisible(!verified);
}

// Serves the first load, the retry button and the refresh after a save. Its failure handling
// differs between them, with m_loaded telling them apart.
QCoro::Task<> AutoBackupCard::load()
{
    QPointer<AutoBackupCard> self(this);
    // Before the first success the skeleton replaces whatever was shown, including an earlier
    // error. Once loaded, the form stays up during a refresh.
    if (!m_loaded) {
        m_loading = true;
        m_loadError.reset();
        rebuild();
    }
    try {
        auto reading = Backend::obj(QStringLiteral("/api/admin/auto-backup/config"));
        const QJsonObject answer = co_await std::move(reading);
        if (!self)
            co_return;
        m_cfg = AutoBackupConfig::fromJson(answer);
        // Set before the email controller, whose textChanged runs refreshVerified(): with the old
        // value still here, the new address would be compared with the wrong one.
        m_verifiedEmail = m_cfg.emailVerified ? text::trim(m_cfg.email) : QString();
        m_email->setText(m_cfg.email);
        m_retention->setText(m_cfg.retention);
        m_loading = false;
        m_loaded = true;
        rebuild();
    } catch (...) {
        const QString text = plainFailureText(std::current_exception());
        // A failed refresh after an earlier success is dropped without a message, and the form
        // keeps the values it has. The error row is for a card that has nothing to show yet.
        if (!self || m_loaded)
            co_return;
        m_loadError = text;
        m_loading = false;
        rebuild();
    }
}

// Posts the whole form and turns the answer's code into a toast or a message line. Both the answer
// path and the catch path must clear m_saving before rebuild(), or the button would stay on "保存中…"
// and the guard below would refuse every later save.
QCoro::Task<> AutoBackupCard::save()
{
    QPointer<AutoBackupCard> self(this);
    // The button is inert during a save, but save() is public, so a second call is also stopped
    // here.
    if (m_saving)
        co_return;
    m_saving = true;
    m_message.reset();
    rebuild();
    // Taken before the wait, so the request carries the form as it was at the tap; edits made
    // while it is out are not in it.
    const QJsonObject sent = body();
    try {
        auto posting = Backend::post(QStringLiteral("/api/admin/auto-backup/config"), QJsonValue(sent));
        const QJsonObject answer = co_await std::move(posting);
        if (!self)
            co_return;
        m_saving = false;
        const qint64 code = answerCode(answer);
        // The form is read back after a success, so the dates and settings shown are the ones the
        // service now reports. m_loaded is true by then, so no skeleton appears.
        if (code == 0) {
            if (isVisible())
                toast(this, QStringLiteral("自动备份配置已保存"));
            rebuild();
            async::detach(load());
            co_return;
        }
        // The retention range is not tested in save(); the card learns of a bad number from -4.
        // Codes without a text of their own show the service's "error" if there is one, else the
        // number: 7 without an error reads "保存失败(code 7)".
        if (code == -3)
            m_message = QStringLiteral("请先完成邮箱验证再启用");
        else if (code == -4)
            m_message = QStringLiteral("保留份数需在 1-100 之间");
        else if (const QString error = mapStr(answer, QStringLiteral("error")); !error.isEmpty())
            m_message = error;
        else
            m_message = QStringLiteral("保存失败(code ") + QString::number(code) + u')';
        rebuild();
    } catch (...) {
        const QString text = failure(QStringLiteral("保存失败:"));
        if (!self)
            co_return;
        m_saving = false;
        m_message = text;
        rebuild();
    }
}

// Asks the service to mail a code to the typed address, which need not have been saved before. The
// countdown starts only once the service has accepted, so a refusal or a network failure can be
// retried at once.
QCoro::Task<> AutoBackupCard::sendCode()
{
    QPointer<AutoBackupCard> self(this);
    if (m_countdown > 0)
        co_return;
    const QString email = text::trim(m_email->text());
    // A coarse check that spares a pointless request: "abc" is turned down here, while anything
    // with an "@" goes to the service, which has the last word.
    if (!email.contains(u'@')) {
        m_message = QStringLiteral("请输入有效邮箱");
        rebuild();
        co_return;
    }
    try {
        const QJsonObject sent{{QStringLiteral("email"), email}};
        auto posting = Backend::post(QStringLiteral("/api/admin/auto-backup/send-verify-code"), QJsonValue(sent));
        const QJsonObject answer = co_await std::move(posting);
        if (!self)
            co_return;
        const qint64 code = answerCode(answer);
        if (code != 0) {
            const QString error = mapStr(answer, QStringLiteral("error"));
            m_message = error.isEmpty() ? QStringLiteral("发送失败(code ") + QString::number(code) + u')' : error;
            rebuild();
            co_return;
        }
        m_message = QStringLiteral("验证码已发送,10 分钟内有效");
        // Sixty ticks of 1000 ms: the button reads "60s", then "59s", and can be tapped again when
        // the count reaches 0.
        m_countdown = 60;
        // Two live timers would both call tick() and count down at double speed, so a leftover one
        // is dropped before the new one starts.
        if (m_timer)
            m_timer->deleteLater();
        m_timer = new QTimer(this);
        m_timer->setInterval(1000);
        connect(m_timer, &QTimer::timeout, this, &AutoBackupCard::tick);
        m_timer->start();
        rebuild();
    } catch (...) {
        const QString text = failure(QStringLiteral("发送失败:"));
        if (!self)
            co_return;
        m_message = text;
        rebuild();
    }
}

// Also callable without a timer, as the count stops at 0. The call that takes it from 1 to 0 ends
// the timer and makes the button live again.
void AutoBackupCard::tick()
{
    if (m_countdown > 0)
        --m_countdown;
    if (m_countdown <= 0 && m_timer) {
        m_timer->stop();
        // tick() normally runs from this timer's own timeout signal, so the timer must outlive the
        // call: deleteLater() waits for the event loop where delete would destroy the sender
        // mid-signal.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    // Only the button follows: the fields keep their focus and caret.
    refreshSendButton();
}

// Confirms the mailed code. A success changes the card's state only; the configuration itself
// reaches the service with the next save, whose body() then says the address is verified.
QCoro::Task<> AutoBackupCard::verify()
{
    QPointer<AutoBackupCard> self(this);
    // Kept from before the wait because the service vouches for the address that was sent. If the
    // field is edited meanwhile, m_verifiedEmail still gets this one and addressVerified() is
    // false for the new text.
    const QString email = text::trim(m_email->text());
    try {
        const QJsonObject sent{{QStringLiteral("email"), email}, {QStringLiteral("code"), text::trim(m_code->text())}};
        auto posting = Backend::post(QStringLiteral("/api/admin/auto-backup/verify-email"), QJsonValue(sent));
        const QJsonObject answer = co_await std::move(posting);
        if (!self)
            co_return;
        if (answerCode(answer) == 0) {
            // Both members are needed: addressVerified() wants the flag and a matching address.
            m_cfg.emailVerified = true;
            m_verifiedEmail = email;
            m_message.reset();
            if (isVisible())
                toast(this, QStringLiteral("邮箱验证成功"));
        } else {
            // Every non-zero code gets this same text; neither the code nor the service's own
            // error is shown.
            m_message = QStringLiteral("验证码错误或已过期");
        }
        rebuild();
    } catch (...) {
        const QString text = failure(QStringLiteral("验证失败:"));
        if (!self)
            co_return;
        m_message = text;
        rebuild();
    }
}

// Keeps at least one kind once there is one: with the list at just "cats", tapping "cats" leaves
// it there, and with two kinds the tapped one goes. A newly chosen kind is added at the end, so
// the list follows the order of choice. The rebuild makes the chips show the result.
void AutoBackupCard::toggleKind(const QString &key)
{
    if (!m_cfg.types.contains(key))
        m_cfg.types << key;
    else if (m_cfg.types.size() > 1)
        m_cfg.types.removeAll(key);
    rebuild();
}

// Replaces just the content of the holder, so a tick each second leaves the rest of the form
// untouched. While counting, the label is the remaining seconds, such as "42s", and the tap
// handler is empty.
void AutoBackupCard::refreshSendButton()
{
    if (!m_sendHolder)
        return;
    const bool counting = m_countdown > 0;
    const QString label = counting ? QString::number(m_countdown) + u's' : QStringLiteral("发送验证码");
    QPointer<AutoBackupCard> self(this);
    kit::setContent(m_sendHolder, button(ghostButton(label, !counting),
                                         counting ? std::function<void()>() : [self] {
                                             if (self)
                                                 async::detach(self->sendCode());
                                         },
                                         QStringLiteral("sendCode")));
}

// Draws one of three states, tested in this order: loading, load error, form. Widgets that the
// members point to change with each form, so code that runs later must go through those QPointers
// and not keep raw pointers to form widgets.
void AutoBackupCard::rebuild()
{
    QWidget *content = nullptr;
    if (m_loading) {
        content = skeletonRows(240);
    } else if (m_loadError) {
        QPointer<AutoBackupCard> self(this);
        auto *row = new QWidget;
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        QLabel *line = plainLine(QStringLiteral("加载失败:") + *m_loadError, 12, 400, AT::rose);
        line->setObjectName(QStringLiteral("loadError"));
        line->setWordWrap(true);
        l->addWidget(line, 1);
        l->addWidget(button(ghostButton(QStringLiteral("重试")), [self] {
                         if (self)
                             async::detach(self->load());
                     },
                            QStringLiteral("retry")));
        content = row;
    } else {
        content = form();
    }
    kit::setContent(m_body, content);
}

// Builds the form from m_cfg, the controllers, m_message and m_saving. Its callbacks write back to
// m_cfg, and those that change what other widgets show call rebuild() as well.
QWidget *AutoBackupCard::form()
{
    QPointer<AutoBackupCard> self(this);
    QList<QWidget *> parts;

    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(plainLine(QStringLiteral("定期把猫舍数据打包发送到邮箱"), 13, 500, AT::text), 1);
    // The switch flips the card's state only; nothing is sent before "保存配置".
    auto shownSwitch = std::make_shared<QPointer<SwitchW>>();
    // The callback must set the value on the very switch it is passed to, which does not exist yet
    // while the lambda is made. The shared pointer is captured empty and filled right after; as a
    // QPointer inside, it turns null if the switch is destroyed.
    auto *flip = new SwitchW(m_cfg.enabled, [self, shownSwitch](bool on) {
        if (self)
            self->m_cfg.enabled = on;
        if (*shownSwitch)
            (*shownSwitch)->setValue(on);
    });
    *shownSwitch = flip;
    flip->setObjectName(QStringLiteral("enabled"));
    hl->addWidget(flip);
    parts << head;

    auto *mail = new QWidget;
    auto *ml = new QHBoxLayout(mail);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(8);
    auto *emailField = new LabeledText(QStringLiteral("接收邮箱"), m_email, {.hint = QStringLiteral("name@example.com")});
    emailField->setObjectName(QStringLiteral("email"));
    ml->addWidget(emailField, 1);
    // Both are built; the address as typed shows one of them.
    QWidget *tag = tagW(QStringLiteral("已验证"), AT::emerald);
    tag->setObjectName(QStringLiteral("verified"));
    m_verifiedTag = tag;
    ml->addWidget(tag, 0, Qt::AlignBottom);
    auto *holder = kit::holder();
    // Must point to the new holder before refreshSendButton() runs below, since that method finds
    // the holder through this member. The same goes for m_verifiedTag and m_codeRow with
    // refreshVerified().
    m_sendHolder = holder;
    ml->addWidget(holder, 0, Qt::AlignBottom);
    parts << mail;
    {
        refreshSendButton();
        auto *codeRow = new QWidget;
        m_codeRow = codeRow;
        auto *cl = new QHBoxLayout(codeRow);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(8);
        auto *codeField = new LabeledText(QStringLiteral("验证码"), m_code, {.hint = QStringLiteral("6 位数字"), .numeric = true});
        codeField->setObjectName(QStringLiteral("code"));
        cl->addWidget(codeField, 1);
        cl->addWidget(button(ghostButton(QStringLiteral("验证")), [self] {
                          if (self)
                              async::detach(self->verify());
                      },
                             QStringLiteral("verify")),
                      0, Qt::AlignBottom);
        parts << codeRow;
    }
    refreshVerified();

    // The choice is stored in m_cfg first and the rebuild then draws the control with it selected.
    // Like the other controls, it sends nothing by itself.
    auto *schedule = new Segmented({{QStringLiteral("daily"), QStringLiteral("每天")},
                                    {QStringLiteral("weekly"), QStringLiteral("每周")},
                                    {QStringLiteral("monthly"), QStringLiteral("每月")}},
                                   m_cfg.schedule, [self](const QString &value) {
                                       if (!self)
                                           return;
                                       self->m_cfg.schedule = value;
                                       self->rebuild();
                                   });
    schedule->setObjectName(QStringLiteral("schedule"));
    parts << kit::column({fieldLabel(QStringLiteral("备份周期")), schedule}, 0);

    QList<QWidget *> chips;
    for (const settings_rules::ExportKind &kind : settings_rules::exportKinds()) {
        // A copy of the key for the callback, which runs long after the loop variable is gone.
        const QString key = kind.key;
        auto *chip = new ChipW(kind.label, m_cfg.types.contains(key), [self, key] {
            if (self)
                self->toggleKind(key);
        });
        chip->setObjectName(QStringLiteral("kind:") + key);
        chips << chip;
    }
    parts << kit::column({fieldLabel(QStringLiteral("备份内容")), wrappingRow(chips)}, 0);

    auto *retention = new LabeledText(QStringLiteral("保留份数(1-100)"), m_retention, {.numeric = true});
    retention->setObjectName(QStringLiteral("retention"));
    retention->setFixedWidth(140);
    auto shownTile = std::make_shared<QPointer<ToggleTile>>();
    // The tile gets its value back through a shared pointer filled after construction, as the
    // switch above does.
    auto *cleanup = new ToggleTile(Glyph::update, QStringLiteral("超出自动清理"), m_cfg.autoCleanup, [self, shownTile](bool on) {
        if (self)
            self->m_cfg.autoCleanup = on;
        if (*shownTile)
            (*shownTile)->setValue(on);
    });
    *shownTile = cleanup;
    cleanup->setObjectName(QStringLiteral("autoCleanup"));
    parts << retention << cleanup;

    // An empty text and "—" both count as no date. One real date is enough for the line, and the
    // other is then printed as it stands, so a first scheduled run reads "上次:—" next to its next
    // date.
    if ((!m_cfg.lastBackup.isEmpty() && m_cfg.lastBackup != u"—") || (!m_cfg.nextBackup.isEmpty() && m_cfg.nextBackup != u"—")) {
        QLabel *line = kit::monoText(QStringLiteral("上次:") + m_cfg.lastBackup + QStringLiteral(" · 下次:") + m_cfg.nextBackup,
                                     11, AT::textDim);
        line->setObjectName(QStringLiteral("dates"));
        parts << line;
    }
    // The message survives rebuilds, so picking another schedule does not remove it. It goes when
    // a save starts or a verification succeeds, and other outcomes overwrite it. The amber line
    // also carries the good news that a code was sent.
    if (m_message) {
        auto *row = new QWidget;
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        l->addWidget(Glyphs::label(Glyph::warning, 14, AT::amber));
        QLabel *text = plainLine(*m_message, 12, 400, AT::readable(AT::amber));
        text->setObjectName(QStringLiteral("message"));
        text->setWordWrap(true);
        l->addWidget(text, 1);
        parts << row;
    }
    auto *saveRow = new QWidget;
    auto *sl = new QHBoxLayout(saveRow);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addStretch();
    // During a save both the face and the handler are switched off: the label turns to "保存中…" and
    // the tap does nothing.
    sl->addWidget(button(primaryButton(m_saving ? QStringLiteral("保存中…") : QStringLiteral("保存配置"), !m_saving),
                         m_saving ? std::function<void()>() : [self] {
                             if (self)
                                 async::detach(self->save());
                         },
                         QStringLiteral("saveConfig")));
    parts << saveRow;
    return kit::column(parts, 14);
}

// ---- the view

DataBackupView::DataBackupView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DataBackupView"));
    QPointer<DataBackupView> self(this);
    QWidget *add = addButton(QStringLiteral("新建备份"), [self] {
        if (self)
            async::detach(self->create());
    });
    add->setObjectName(QStringLiteral("newBackup"));
    // The loader runs again when create() changes the refresh key. The builder has to return a
    // widget in any case, hence the blank one if the view is gone.
    m_tasks = new AsyncBox<QList<QJsonObject>>({
        .loader = [] { return Backend::list(QStringLiteral("/api/admin/export/tasks")); },
        .builder = [self](QWidget *, const QList<QJsonObject> &tasks) -> QWidget * {
            return self ? self->taskList(tasks) : new QWidget;
        },
        .skeletonHeight = 160,
    });
    m_tasks->setObjectName(QStringLiteral("tasks"));
    QWidget *manual = kit::column({sectionLabel(QStringLiteral("手动备份"), add), m_tasks}, 12);

    m_card = new AutoBackupCard;
    QWidget *automatic = kit::column({sectionLabel(QStringLiteral("自动备份")), new Bento(m_card, 24, 20)}, 12);

    // Starts stacked, matching m_twoColumns being false. resizeEvent() compares against that flag,
    // so the two initial values must agree or the first switch would be missed.
    m_columns = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(24);
    // Equal stretch gives both parts half the width when side by side; AlignTop keeps the shorter
    // one from being centred against the longer.
    m_columns->addWidget(manual, 1, Qt::AlignTop);
    m_columns->addWidget(automatic, 1, Qt::AlignTop);
}

// A width of 899 stacks the parts and 900 puts them side by side. The layout is touched only when
// that answer changes, not on every resize step.
void DataBackupView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const bool two = width() >= 900;
    if (two == m_twoColumns)
        return;
    m_twoColumns = two;
    m_columns->setDirection(two ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QWidget *DataBackupView::taskList(const QList<QJsonObject> &tasks)
{
    if (tasks.isEmpty())
        return emptyBento(QStringLiteral("还没有导出过 · 导出后可下载完整数据"));
    // Takes the front of the list as the service ordered it; nothing here sorts, so "最近" in the
    // line below rests on the newest tasks coming first. With 15 tasks, 12 rows are drawn and the
    // line reads "仅显示最近 12 条(共 15)".
    const int shown = std::min<int>(kShownTasks, int(tasks.size()));
    QList<QWidget *> rows;
    for (int i = 0; i < shown; ++i)
        rows << taskRow(tasks.at(i), i == shown - 1);
    QList<QWidget *> parts{new Bento(kit::column(rows, 0), 8, 20)};
    if (tasks.size() > kShownTasks) {
        QLabel *more = plainLine(QStringLiteral("仅显示最近 ") + QString::number(shown) + QStringLiteral(" 条(共 ") +
                                     QString::number(tasks.size()) + QStringLiteral(")"),
                                 11, 400, AT::textFaint);
        more->setObjectName(QStringLiteral("moreTasks"));
        more->setAlignment(Qt::AlignCenter);
        parts << more;
    }
    return kit::column(parts, 8);
}

// Lays out one task: icon, kinds over date and origin, status tag and, where there is a file, a
// download button. Every row but the last is wrapped with a dividing rule beneath it.
QWidget *DataBackupView::taskRow(const QJsonObject &task, bool last)
{
    const auto [label, color] = exportTaskStatus(mapStr(task, QStringLiteral("status")));
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("taskRow"));
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(12);
    auto *icon = new kit::Box(Glyphs::label(Glyphs::text(kSheetIcon), 16, AT::readable(color)),
                              {kit::withAlpha(color, 0.14), QColor(), 10, 0});
    icon->setFixedSize(34, 34);
    l->addWidget(icon);
    QLabel *kinds = plainLine(settings_rules::exportTypesLabel(task.value(QStringLiteral("types"))), 13, 500, AT::text);
    kinds->setObjectName(QStringLiteral("kinds"));
    // Anything other than "auto", a missing value included, is shown as made by hand.
    const bool automatic = mapStr(task, QStringLiteral("trigger_type")) == u"auto";
    QLabel *when = plainLine(mapDate(task, QStringLiteral("created_at")) + QStringLiteral(" · ") +
                                 (automatic ? QStringLiteral("自动") : QStringLiteral("手动")),
                             11, 400, AT::textDim);
    when->setObjectName(QStringLiteral("when"));
    l->addWidget(kit::column({kinds, when}, 2), 1);
    QWidget *tag = tagW(label, color);
    tag->setObjectName(QStringLiteral("status"));
    l->addWidget(tag);
    const QString file = mapStr(task, QStringLiteral("file_path"));
    // The button needs both a finished task and a full address. The prefix test covers http and
    // https; a completed task with an empty or relative file_path gets its row without a button.
    if (mapStr(task, QStringLiteral("status")) == u"completed" && file.startsWith(QStringLiteral("http"))) {
        QPointer<DataBackupView> self(this);
        l->addWidget(button(ghostButton(QStringLiteral("下载")), [self, file] {
                         if (self)
                             async::detach(self->download(file));
                     },
                            QStringLiteral("download")));
    }
    if (last)
        return row;
    return kit::column({row, kit::rule(AT::whiteA05)}, 0);
}

// The address is taken by value, so the coroutine owns its copy: the row that started it may be
// replaced by a list reload while the download runs.
QCoro::Task<> DataBackupView::download(QString address)
{
    QPointer<DataBackupView> self(this);
    const QString target = backupDownloadTarget(address);
    try {
        // Thrown inside the try so that a missing folder is reported by the same toast as a failed
        // transfer.
        if (target.isEmpty())
            throw AppError(QStringLiteral("下载文件夹建不出来"));
        auto fetching = Backend::client()->downloadToFile(address, target);
        co_await std::move(fetching);
        // The transfer does not depend on the view: if the page is closed or hidden meanwhile,
        // only the toast is left out.
        if (self && self->isVisible())
            toast(self, QStringLiteral("已下载到 ~/Downloads/") + QFileInfo(target).fileName());
    } catch (...) {
        const QString text = failure(QStringLiteral("下载失败:"));
        if (self && self->isVisible())
            toast(self, text, {.error = true});
    }
}

namespace {

// The create dialog: one switch per kind, "创建备份" sends the ticked ones in the order ticked.
class CreateBackupDialog : public QWidget {
public:
    explicit CreateBackupDialog(DialogRoute *route) : m_route(route)
    {
        setObjectName(QStringLiteral("CreateBackupDialog"));
        // Filled with every kind before the tiles are made, since each tile starts switched on.
        // The two must agree, because a tile's callback only reports changes.
        for (const settings_rules::ExportKind &k : settings_rules::exportKinds())
            m_chosen << k.key;
        QList<QWidget *> children{plainLine(QStringLiteral("选择要导出的内容,生成 xlsx 表格:"), 12, 400, AT::textDim)};
        for (const settings_rules::ExportKind &k : settings_rules::exportKinds()) {
            const QString key = k.key;
            auto tileRef = std::make_shared<QPointer<ToggleTile>>();
            // The tile's mark is the kind's own; its switch says whether it is ticked.
            const Glyph mark = key == QLatin1String("cats") ? Glyph::pets : Glyph::calendar;
            // Ticking again appends: with A and B ticked, switching A off and on sends B, A. The
            // contains() test keeps a repeated "on" from listing a kind twice. m_shell is null
            // until the shell is created below, hence its test.
            auto *tile = new ToggleTile(mark, k.label, true, [this, key, tileRef](bool on) {
                if (on && !m_chosen.contains(key))
                    m_chosen << key;
                else if (!on)
                    m_chosen.removeAll(key);
                if (*tileRef)
                    (*tileRef)->setValue(on);
                // With nothing ticked "创建备份" has nothing to send: the line says so.
                if (m_shell)
                    m_shell->setError(m_chosen.isEmpty() ? kChooseOne : QString());
            });
            *tileRef = tile;
            tile->setObjectName(QStringLiteral("kind:") + key);
            children << tile;
        }
        DialogShellSettings s;
        s.title = QStringLiteral("新建备份");
        s.icon = Glyphs::text(kSheetIcon);
        s.children = children;
        s.primaryLabel = QStringLiteral("创建备份");
        // submit() is static and gets a guarded pointer, so the running coroutine holds no bare
        // pointer to a dialog that may close first.
        s.onPrimary = [this] { async::detach(submit(QPointer<CreateBackupDialog>(this))); };
        s.width = 420;
        m_shell = new DialogShell(s);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(m_shell);
    }
    // Size questions are passed on to the shell, which holds all the content. heightForWidth
    // matters because wrapped text needs more height in a narrower dialog. The shell is used
    // untested here, so it must exist once the constructor is done.
    QSize sizeHint() const override { return m_shell->sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return m_shell->heightForWidth(w); }

private:
    static inline const QString kChooseOne = QStringLiteral("至少选一项要导出的内容");

    // Sends the chosen kinds and closes the dialog with true for a created task or false for a
    // daily refusal; other failures leave it open so that the choice is kept.
    static QCoro::Task<> submit(QPointer<CreateBackupDialog> self)
    {
        if (!self)
            co_return;
        // The button stays tappable with nothing ticked, so the empty choice is caught here and
        // explained in the shell.
        if (self->m_chosen.isEmpty()) {
            if (self->m_shell)
                self->m_shell->setError(kChooseOne);
            co_return;
        }
        // Copied out before the wait: afterwards the dialog may be gone, and from then on the code
        // works with these guarded pointers and no longer with self.
        QPointer<DialogRoute> route = self->m_route;
        QPointer<DialogShell> shell = self->m_shell;
        QPointer<QWidget> window = route ? route->window() : nullptr;
        const QJsonObject sent{{QStringLiteral("types"), QJsonArray::fromStringList(self->m_chosen)}};
        try {
            auto posting = Backend::post(QStringLiteral("/api/admin/export/create"), QJsonValue(sent));
            const QJsonObject answer = co_await std::move(posting);
            // The user may have dismissed the dialog during the request; a route that is closing
            // must not be popped again.
            if (!route || route->isClosing())
                co_return;
            const QJsonValue code = answer.value(QStringLiteral("code"));
            const qint64 n = answerCode(answer);
            // Besides 0, an answer with no code or a null one counts as created, so the raw value
            // is looked at before the converted number.
            if (code.isUndefined() || code.isNull() || n == 0) {
                route->pop(true);
            } else if (n == -1) {
                toast(window, QStringLiteral("今日已创建过备份,请明天再试"), {.error = true});
                // Popping with false makes create() skip both its success toast and the reload.
                route->pop(false);
            } else if (shell) {
                // Any other refusal is no success: the dialog stays and says why.
                const QString error = mapStr(answer, QStringLiteral("error"));
                shell->setError(error.isEmpty() ? QStringLiteral("创建失败(code ") + QString::number(n) + u')' : error);
            }
        } catch (...) {
            const QString text = failure(QStringLiteral("创建失败:"));
            if (route && !route->isClosing())
                toast(window, text, {.error = true});
        }
    }

    QPointer<DialogRoute> m_route;
    DialogShell *m_shell = nullptr;
    QStringList m_chosen;
};

} // namespace

// Waits for the dialog to close and acts on its result. A dialog that yields no value gives an
// invalid QVariant, whose toBool() is false, so it is treated like a refusal.
QCoro::Task<> DataBackupView::create()
{
    QPointer<DataBackupView> self(this);
    DialogBuilder builder = [](DialogRoute *route) -> QWidget * { return escDismissible(new CreateBackupDialog(route)); };
    auto shown = showDesktopDialog(this, std::move(builder));
    const QVariant result = co_await std::move(shown);
    if (!self || !result.toBool() || !self->isVisible())
        co_return;
    toast(self, QStringLiteral("备份任务已创建,稍后可下载"));
    // The key has to differ from the last one for the box to load again, so a counter is used: the
    // first created task passes 1, the second 2.
    ++self->m_reloads;
    self->m_tasks->setRefreshKey(self->m_reloads);
}
