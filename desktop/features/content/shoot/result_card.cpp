/*
 * Builds the card shown for a finished film and the dialogs it opens: phone pickup, the editor's
 * decisions and the publish record. The functions in `result` turn project JSON and typed text
 * into captions, labels and request bodies without any widgets, and the dialogs and the card build
 * on them. The card is a snapshot of the project it was given; its buttons capture copies of the
 * data and a guarded pointer to the board. Recording a publication runs through PublishForm, which
 * checks the input, and publishDialog(), which sends it and then has the board reload.
 */
#include "desktop/features/content/shoot/result_card.h"
#include "shared/domain/content/today/content_display.h"
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/article/article_kit.h"
#include "desktop/features/content/shoot/shoot_board.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace result {

// Only the first title is used. Titles ["A","B"], hook "C" and tags ["#x","#y"] give "A", "C", an
// empty line, then "#x #y". Each part is skipped when it is empty, and the final trim removes the
// line breaks left at the ends, such as the leading one when there are only tags.
QString captionText(const QJsonObject &script)
{
    QString out;
    const QJsonArray titles = script.value(QStringLiteral("titles")).toArray();
    if (!titles.isEmpty())
        out += titles.first().toVariant().toString() + u'\n';
    const QString hook = script.value(QStringLiteral("hook")).toVariant().toString();
    if (!hook.isEmpty())
        out += hook + u'\n';
    const QJsonArray tags = script.value(QStringLiteral("tags")).toArray();
    if (!tags.isEmpty()) {
        QStringList t;
        for (const QJsonValue &v : tags)
            t << v.toVariant().toString();
        out += u'\n' + t.join(u' ') + u'\n';
    }
    return text::trim(out);
}

namespace {
// Accepts an optional sign and plain digits, with blanks around them: " +12 " gives 12. "1.5",
// "1,000" and an empty text give no value.
std::optional<qint64> intText(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text::trim(s);
    if (!re.match(t).hasMatch())
        return std::nullopt;
    // The pattern sets no limit on length, so the conversion can still overflow. A number above
    // 9223372036854775807 gives no value rather than a wrong one.
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}
} // namespace

// Builds the request body for the publish record. Platform and performance are always present; an
// optional field is left out when it is blank, and a count also when it is not a whole number.
// Play "1200" with an empty like field therefore adds "play": 1200 and no "like" key. Negative
// counts are not filtered here; the form turns them away through publishRefusal() before it saves.
QJsonObject publishBody(const QString &platform, const QString &performance, const QString &note, const QString &play,
                        const QString &like, const QString &url)
{
    QJsonObject b{{QStringLiteral("platform"), platform}, {QStringLiteral("performance"), performance}};
    if (!text::trim(note).isEmpty())
        b.insert(QStringLiteral("note"), text::trim(note));
    if (!text::trim(url).isEmpty())
        b.insert(QStringLiteral("url"), text::trim(url));
    if (const auto n = intText(play))
        b.insert(QStringLiteral("play"), *n);
    if (const auto n = intText(like))
        b.insert(QStringLiteral("like"), *n);
    return b;
}

// Returns the message for the first field that cannot be saved, or no value when all can. The
// order is plays, likes, link. It has to run before publishBody(), which would silently drop a
// count it cannot read.
std::optional<QString> publishRefusal(const QString &play, const QString &like, const QString &url)
{
    for (const auto &[typed, name] : {std::pair{play, QStringLiteral("播放量")}, std::pair{like, QStringLiteral("点赞")}}) {
        if (text::trim(typed).isEmpty())
            continue;
        // Blank fields were passed over above because they are optional. "abc" and "1.5" fail the
        // parse and "-3" fails the range test; 0 is accepted.
        const std::optional<qint64> n = intText(typed);
        if (!n || *n < 0)
            return name + QStringLiteral("要填 0 或以上的整数");
    }
    const QString link = text::trim(url);
    if (!link.isEmpty()) {
        const QUrl u(link, QUrl::StrictMode);
        if (!u.isValid() || (u.scheme() != u"http" && u.scheme() != u"https") || u.host().isEmpty())
            return QStringLiteral("发布链接要以 http:// 或 https:// 开头");
    }
    return std::nullopt;
}

const QList<std::pair<QString, QString>> &platforms()
{
    // Built once, on first use, as pairs of stored value and shown label. The order here is the
    // order of the chips in the form, and the labels come from the same function the badge uses,
    // so the two agree.
    static const QList<std::pair<QString, QString>> p = [] {
        QList<std::pair<QString, QString>> out;
        for (const QString key : {QStringLiteral("douyin"), QStringLiteral("shipinhao"), QStringLiteral("xhs"), QStringLiteral("bilibili")})
            out.append({key, contentday::platformLabel(key)});
        return out;
    }();
    return p;
}

const QList<std::pair<QString, QString>> &performances()
{
    static const QList<std::pair<QString, QString>> p{{QStringLiteral("hit"), QStringLiteral("爆了 🔥")},
                                                      {QStringLiteral("ok"), QStringLiteral("一般")},
                                                      {QStringLiteral("flop"), QStringLiteral("扑了")}};
    return p;
}

QString platformLabel(const QString &value)
{
    return contentday::platformLabel(value);
}

// A value outside the list is shown as it was stored, so a record with an unfamiliar performance
// still has a readable badge.
QString performanceLabel(const QString &value)
{
    for (const auto &[v, l] : performances())
        if (v == value)
            return l;
    return value;
}

// Expects a publish record. A performance of "hit" gives the platform's label followed by " · 爆了
// 🔥"; the numbers and the link are not part of the badge.
QString badgeText(const QJsonObject &published)
{
    return platformLabel(published.value(QStringLiteral("platform")).toVariant().toString()) + QStringLiteral(" · ") +
           performanceLabel(published.value(QStringLiteral("performance")).toVariant().toString());
}

} // namespace result

namespace {

void copyCaption(QWidget *context, const QJsonObject &script)
{
    // Qt can return no clipboard object, so the pointer is tested before use.
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setText(result::captionText(script));
    toast(context, QStringLiteral("文案+话题已复制,粘贴到发布页即可"));
}

// Puts the caption on the clipboard and shows the film's address as a QR code. The parameters are
// taken by value because the coroutine frame has to own them while the dialog is open; `context`
// is used only before the wait.
QCoro::Task<> showPhoneQr(QWidget *context, QString output, QJsonObject script)
{
    // Copied before the dialog opens, because the text inside it already says that the caption is
    // on the clipboard.
    copyCaption(context, script);
    auto showing = showDesktopDialog(context, [output](DialogRoute *route) {
        // The button can outlive the route for a moment, so its handler holds a guarded pointer
        // and does nothing once the route is gone.
        QPointer<DialogRoute> r(route);
        auto *qr = articlekit::qrTile(output, 216);
        auto *holder = new QWidget;
        auto *hl = new QVBoxLayout(holder);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->addWidget(qr, 0, Qt::AlignHCenter);
        auto *note = shoot::plainLabel(
            QStringLiteral("手机扫码打开成片 → 长按保存到相册 → 去抖音/视频号发布。\n发布文案+话题已复制,粘贴即用。"), 12,
            QStringLiteral("dim"));
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        hl->addWidget(note);
        DialogShellSettings s;
        s.title = QStringLiteral("手机取片");
        s.children = {holder};
        s.primaryLabel = QStringLiteral("好");
        s.onPrimary = [r] {
            if (r)
                r->pop();
        };
        s.width = 300;
        s.cancel = false; // "好" is its only button
        return new DialogShell(s);
    });
    co_await std::move(showing);
}

// Lists the decisions as they were when the card was built. The caller opens this only for a list
// that is not empty, and the title shows the number of rows.
QCoro::Task<> showDecisions(QWidget *context, QStringList decisions)
{
    auto showing = showDesktopDialog(context, [decisions](DialogRoute *route) {
        QPointer<DialogRoute> r(route);
        auto *list = new QWidget;
        auto *l = new QVBoxLayout(list);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(8);
        for (const QString &d : decisions) {
            // An accent dot, then the decision at a line height of 1.5.
            auto *row = new QHBoxLayout;
            row->setSpacing(8);
            auto *dot = shoot::plainLabel(QStringLiteral("●"), 7, QStringLiteral("accent"));
            // 18 px is one line of the text beside it, 12 px times 1.5. With the top alignment the
            // dot stays level with the first line when a decision wraps.
            dot->setFixedHeight(18);
            row->addWidget(dot, 0, Qt::AlignTop);
            QFont f;
            f.setPixelSize(12);
            auto *t = new FittedText(d, f, AT::textBody, nullptr, 1.5, Qt::AlignLeft);
            t->setObjectName(QStringLiteral("decisionText"));
            row->addWidget(t, 1);
            l->addLayout(row);
        }
        auto *note = shoot::plainLabel(QStringLiteral("发到哪个平台、什么时候发,由你决定 —— 我们不代发。"), 11, QStringLiteral("dim"));
        note->setWordWrap(true);
        l->addWidget(note);
        DialogShellSettings s;
        s.title = QStringLiteral("剪辑师决策 · ") + QString::number(decisions.size()) + QStringLiteral(" 条");
        s.children = {list};
        s.primaryLabel = QStringLiteral("好");
        s.onPrimary = [r] {
            if (r)
                r->pop();
        };
        s.width = 480;
        s.cancel = false; // "好" is its only button
        return new DialogShell(s);
    });
    co_await std::move(showing);
}

// A chip shows its selection only through the style sheet set here, so a change of choice needs a
// new chip; PublishForm::rebuild() makes one. The label is just the look, while the name and the
// tap belong to the control around it.
QWidget *chip(const QString &name, const QString &label, bool selected, std::function<void()> onTap)
{
    auto *t = shoot::plainLabel(label, 11, selected ? QStringLiteral("accent") : QStringLiteral("text"));
    t->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 10px; padding: 3px 10px; background: %2;")
                         .arg((selected ? AT::primary : AT::hairline).name(QColor::HexArgb),
                              (selected ? AT::selectWash : QColor(Qt::transparent)).name(QColor::HexArgb)));
    return shoot::control(name, t, std::move(onTap));
}

// The publish record dialog; its state lives while it is open.
class PublishForm : public QWidget {
public:
    // Fills the form from an earlier record, or from an empty object for a first one. The
    // containers for chips and buttons get their layouts before rebuild() runs, because rebuild()
    // only fills layouts that exist.
    PublishForm(DialogRoute *route, const QJsonObject &published) : m_route(route)
    {
        setObjectName(QStringLiteral("publishForm"));
        m_platform = published.value(QStringLiteral("platform")).toVariant().toString();
        // A record without a platform starts on douyin. The performance gets no such default, so
        // on a first record saving stays disabled until the user chooses one.
        if (published.isEmpty() || m_platform.isEmpty())
            m_platform = QStringLiteral("douyin");
        m_performance = published.value(QStringLiteral("performance")).toVariant().toString();
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(20, 18, 20, 18);
        l->setSpacing(10);
        l->addWidget(shoot::plainLabel(QStringLiteral("发布登记"), 15, QStringLiteral("text"), 600));
        m_chips = new QWidget;
        new QVBoxLayout(m_chips);
        m_chips->layout()->setContentsMargins(0, 0, 0, 0);
        l->addWidget(m_chips);
        auto *nums = new QHBoxLayout;
        m_play = field(QStringLiteral("publishPlay"), QStringLiteral("播放量(可选)"), published.value(QStringLiteral("play")));
        m_like = field(QStringLiteral("publishLike"), QStringLiteral("点赞(可选)"), published.value(QStringLiteral("like")));
        nums->addWidget(m_play);
        nums->addWidget(m_like);
        l->addLayout(nums);
        m_url = field(QStringLiteral("publishUrl"), QStringLiteral("发布链接(可选)"), published.value(QStringLiteral("url")));
        l->addWidget(m_url);
        m_note = new QPlainTextEdit;
        m_note->setObjectName(QStringLiteral("publishNote"));
        m_note->setPlaceholderText(QStringLiteral("备注(可选):数据、复盘…"));
        m_note->setPlainText(published.value(QStringLiteral("note")).toVariant().toString());
        m_note->setFixedHeight(56);
        l->addWidget(m_note);
        m_error = shoot::plainLabel(QString(), 11, QStringLiteral("error"));
        m_error->setObjectName(QStringLiteral("publishError"));
        m_error->setWordWrap(true);
        m_error->hide();
        l->addWidget(m_error);
        // textEdited is sent for typing only, not for setText(). An edit in any of the three
        // checked fields hides the old refusal, and the next click on 保存 checks them all again.
        for (QLineEdit *f : {m_play, m_like, m_url})
            QObject::connect(f, &QLineEdit::textEdited, m_error, &QWidget::hide);
        auto *tip = shoot::plainLabel(QStringLiteral("登记的表现会攒成你的数据 —— 雷达据此偏好你的爆款题材。\n登记后 7 天,猫详情的内容履历会自动回填「站内 +N 看猫」"),
                                      11, QStringLiteral("dim"));
        tip->setWordWrap(true);
        l->addWidget(tip);
        m_buttons = new QWidget;
        new QHBoxLayout(m_buttons);
        m_buttons->layout()->setContentsMargins(0, 0, 0, 0);
        l->addWidget(m_buttons);
        setFixedWidth(380);
        rebuild();
    }
    // Reads the widgets as they are now, so it must be called while the form exists;
    // publishDialog() does that when the route announces that it is closing.
    QJsonObject body() const
    {
        return result::publishBody(m_platform, m_performance, m_note->toPlainText(), m_play->text(), m_like->text(),
                                   m_url->text());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::panel);
        // The half-pixel inset puts the 1 px pen on whole pixels inside the widget; drawn on the
        // edge itself, half of the outline would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }

private:
    // Makes one input filled from the stored value; a missing value gives an empty field, so the
    // hint shows.
    static QLineEdit *field(const QString &name, const QString &hint, const QJsonValue &v)
    {
        auto *f = new QLineEdit;
        f->setObjectName(name);
        f->setPlaceholderText(hint);
        // A stored number is written as plain digits, 1200 as "1200", so that intText() accepts it
        // again if the user leaves the field alone. A count stored as text is shown unchanged.
        f->setText(v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toVariant().toString());
        // The counts ask for the number keyboard; what is no count is refused on 保存 (`publishRefusal`).
        if (name != u"publishUrl")
            f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        return f;
    }
    // Empties the container but keeps its layout, which rebuild() fills again straight away.
    void clear(QWidget *w)
    {
        while (QLayoutItem *it = w->layout()->takeAt(0)) {
            if (it->widget()) {
                // The old controls are hidden at once, so that they do not show beside the new
                // ones, and deleted later from the event loop.
                it->widget()->hide();
                it->widget()->deleteLater();
            }
            if (it->layout())
                delete it->layout();
            delete it;
        }
    }
    // Renews only the chips and the buttons. The text fields are left alone, so what has been
    // typed survives a change of platform or performance.
    void rebuild()
    {
        clear(m_chips);
        const auto rowOf = [this](const QString &label, const QList<std::pair<QString, QString>> &items, QString *current,
                                  const QString &prefix) {
            auto *row = new QWidget;
            auto *rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, 0, 0, 0);
            rl->setSpacing(6);
            auto *lab = shoot::plainLabel(label, 11, QStringLiteral("dim"));
            lab->setFixedWidth(36);
            rl->addWidget(lab);
            for (const auto &[v, l] : items) {
                const QString value = v;
                // `current` points at m_platform or m_performance, members that live as long as
                // the form that owns the chips. The value is captured as a copy.
                rl->addWidget(chip(prefix + value, l, *current == value, [this, current, value] {
                    *current = value;
                    // Queued, because rebuild() removes the chip whose tap is being handled. With
                    // the form as receiver, the call is dropped if the form is destroyed first.
                    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
                }));
            }
            rl->addStretch();
            m_chips->layout()->addWidget(row);
        };
        rowOf(QStringLiteral("发到"), result::platforms(), &m_platform, QStringLiteral("platform_"));
        rowOf(QStringLiteral("表现"), result::performances(), &m_performance, QStringLiteral("performance_"));
        clear(m_buttons);
        auto *bl = static_cast<QHBoxLayout *>(m_buttons->layout());
        bl->addStretch();
        QPointer<DialogRoute> r(m_route);
        bl->addWidget(shoot::control(QStringLiteral("publishCancel"), ghostButton(QStringLiteral("取消")), [r] {
            if (r)
                r->pop(false);
        }));
        // Both choices are required. Until they are made, the button is drawn disabled and also
        // gets an empty handler. Since every chip tap runs rebuild(), the button follows the
        // choice.
        const bool can = !m_platform.isEmpty() && !m_performance.isEmpty();
        bl->addWidget(shoot::control(QStringLiteral("publishSave"), primaryButton(QStringLiteral("保存"), can),
                                     can ? std::function<void()>([this, r] {
                                         // The typed fields are checked at the click, not while
                                         // typing. A refusal is shown in the form and the dialog
                                         // stays open, so nothing typed is lost; only input that
                                         // passes pops true.
                                         if (const auto why = result::publishRefusal(m_play->text(), m_like->text(), m_url->text())) {
                                             m_error->setText(*why);
                                             m_error->show();
                                             return;
                                         }
                                         if (r)
                                             r->pop(true);
                                     })
                                         : std::function<void()>()));
    }

    QPointer<DialogRoute> m_route;
    QString m_platform, m_performance;
    QWidget *m_chips = nullptr;
    QWidget *m_buttons = nullptr;
    QLineEdit *m_play = nullptr, *m_like = nullptr, *m_url = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLabel *m_error = nullptr;
};

// Opens the form over the board and saves the record when it is confirmed. The project is a copy,
// so a reload of the board during the dialog does not change what the form started from.
QCoro::Task<> publishDialog(QPointer<ShootBoard> board, QJsonObject project)
{
    // A missing id and one that cannot be read both end up refused, since -1 is the fallback. Id 0
    // is let through.
    const qint64 id = mapInt(project, QStringLiteral("id"), -1);
    if (!project.contains(QStringLiteral("id")) || id < 0 || !board)
        co_return;
    // Shared between this coroutine and the closing handler, because the form may already be
    // destroyed when the wait below ends.
    auto body = std::make_shared<QJsonObject>();
    auto showing = showDesktopDialog(board, [project, body](DialogRoute *route) {
        auto *form = new PublishForm(route, project.value(QStringLiteral("published")).toObject());
        QPointer<PublishForm> f(form);
        // The input is collected while the form's widgets still exist. This happens on cancel as
        // well, but then the result is not true and the body is never sent.
        QObject::connect(route, &DialogRoute::closing, form, [f, body] {
            if (f)
                *body = f->body();
        });
        return form;
    });
    const QVariant res = co_await std::move(showing);
    // Only 保存 pops true; cancelling, or closing without a result, ends here. The board may have
    // gone during the dialog, and then nothing is sent.
    if (!res.isValid() || !res.toBool() || !board)
        co_return;
    try {
        auto putting = Backend::put(QStringLiteral("/api/admin/content/projects/") + QString::number(id) +
                                        QStringLiteral("/publish"),
                                    QJsonValue(*body));
        co_await std::move(putting);
        // Announced as soon as the request has succeeded and before the board is tested, so other
        // views hear of the change even if this board has closed.
        workchanges::tellWork(id);
    } catch (...) {
        // A failure is reported and ends the coroutine: no success message and no reload. What was
        // typed is gone with the dialog, and opening it again starts from the stored record.
        if (board)
            toast(board, QStringLiteral("登记失败:") + shoot::failureText(std::current_exception()), {.error = true});
        co_return;
    }
    if (!board)
        co_return;
    toast(board, QStringLiteral("已登记"));
    // Needed because the card only reflects the project it was built from; the new badge and the
    // "改登记" label appear with a card made from the reloaded project.
    board->bumpReload();
}

// A rounded box with a 13-px icon (a code point of the icon font) and a 12-px label.
QWidget *resBtn(const QString &name, char32_t icon, const QString &label, std::function<void()> onTap)
{
    auto *look = new QWidget;
    look->setObjectName(QStringLiteral("resBtn"));
    // Makes a bare QWidget draw the style sheet's box. The "#resBtn" selector confines the border
    // to it, or the icon and label inside would be framed as well.
    look->setAttribute(Qt::WA_StyledBackground);
    look->setStyleSheet(QStringLiteral("#resBtn { border: 1px solid %1; border-radius: 8px; }").arg(AT::hairline.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(look);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    row->addWidget(Glyphs::label(Glyphs::text(icon), 13, AT::text));
    auto *t = shoot::plainLabel(label, 12, QStringLiteral("text"));
    t->setObjectName(QStringLiteral("resBtnText"));
    row->addWidget(t);
    QWidget *c = shoot::control(name, look, std::move(onTap));
    // Keeps the button at its own height when the card's row is taller, for example beside the 44
    // px thumbnail.
    c->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return c;
}

// A thumbnail with a white play icon over it.
class PlayOver : public QWidget {
public:
    // Lets clicks pass through to the thumbnail below; otherwise the icon, which covers all of it,
    // would swallow them.
    explicit PlayOver(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(Glyphs::font(20));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, Glyphs::text(shoot::kPlayGlyph));
    }
};

// Paints its own background: the accent colour at 8% opacity under an outline at 30%, inset by
// half a pixel so that the 1 px line stays sharp.
class CardBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = AT::accent;
        fill.setAlphaF(0.08);
        QColor border = AT::accent;
        border.setAlphaF(0.3);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

// Builds the card from one project and the address of its film. The optional parts depend on the
// data: duration, decisions and badge appear only when the project holds them in the expected
// type. The caller owns the widget and has to build a new one when the project changes.
QWidget *resultCard(ShootBoard *board, const QJsonObject &project, const QString &output)
{
    auto *card = new CardBox;
    card->setObjectName(QStringLiteral("resultCard"));
    auto *l = new QHBoxLayout(card);
    l->setContentsMargins(10, 8, 10, 8);
    l->setSpacing(10);
    // The handlers can run after the board is gone, so they hold it through a guarded pointer.
    // `play` serves both the thumbnail and the 播放 button.
    QPointer<ShootBoard> b(board);
    const auto play = [b, output] {
        if (b)
            async::detach(openVideoPlayer(b, output));
    };
    const QString cover = mapStr(project, QStringLiteral("cover"));
    QWidget *thumb;
    if (!cover.isEmpty()) {
        NetImg::Settings ns;
        ns.url = cover;
        ns.width = 34;
        ns.height = 44;
        ns.radius = 6;
        auto *img = new NetImg(ns);
        img->setFixedSize(34, 44);
        thumb = img;
    } else {
        // Without a cover a black box of the same 34 by 44 px takes its place, so the play icon
        // and the row's layout stay the same.
        thumb = new QLabel;
        thumb->setFixedSize(34, 44);
        thumb->setStyleSheet(QStringLiteral("background: black; border-radius: 6px;"));
    }
    (new PlayOver(thumb))->setGeometry(0, 0, 34, 44);
    l->addWidget(shoot::control(QStringLiteral("resultThumb"), thumb, play));
    QLabel *ready = shoot::glyphLabel(Glyphs::codePoint(Glyph::check), 15, QStringLiteral("accent"));
    ready->setObjectName(QStringLiteral("resultReadyMark"));
    l->addWidget(ready);
    l->addSpacing(4);
    l->addWidget(shoot::plainLabel(QStringLiteral("成片就绪"), 13, QStringLiteral("accent"), 600));
    const QJsonObject cr = project.value(QStringLiteral("compose_result")).toObject();
    // Shown with one decimal, 12.34 as "12.3s". A duration that is missing or stored as text is
    // left out rather than shown as 0.
    if (cr.value(QStringLiteral("duration")).isDouble()) {
        auto *d = shoot::plainLabel(QString::number(cr.value(QStringLiteral("duration")).toDouble(), 'f', 1) + u's', 12,
                                    QStringLiteral("mut"));
        d->setFont(AT::monoStyle(AT::textMut, 12).font);
        l->addWidget(d);
    }
    QStringList decisions;
    // Entries that are not strings are skipped before counting, so the number on the link equals
    // the rows in the dialog: ["a", 3, "b"] gives 2.
    for (const QJsonValue &v : cr.value(QStringLiteral("decisions")).toArray())
        if (v.isString())
            decisions << v.toString();
    if (!decisions.isEmpty()) {
        auto *link = shoot::plainLabel(QStringLiteral("剪辑师 ") + QString::number(decisions.size()) + QStringLiteral(" 条决策"),
                                       12, QStringLiteral("accent"));
        QFont f = link->font();
        f.setUnderline(true);
        link->setFont(f);
        l->addWidget(shoot::control(QStringLiteral("resultDecisions"), link, [b, decisions] {
            if (b)
                async::detach(showDecisions(b, decisions));
        }));
    }
    const QJsonValue published = project.value(QStringLiteral("published"));
    // Only an object counts as a publish record. The same test decides further down whether the
    // button offers a first record or a change.
    if (published.isObject()) {
        const QJsonObject pub = published.toObject();
        const QString perf = pub.value(QStringLiteral("performance")).toVariant().toString();
        // "hit" is amber and "flop" grey; "ok" and any unknown value take the accent colour. The
        // fill and the border are the same colour at 15% and 40% opacity.
        const QColor c = perf == u"hit" ? AT::amber : perf == u"flop" ? AT::zinc500 : AT::accent;
        auto *badge = shoot::plainLabel(result::badgeText(pub), 11);
        badge->setObjectName(QStringLiteral("publishedBadge"));
        QColor fill = c, border = c;
        fill.setAlphaF(0.15);
        border.setAlphaF(0.4);
        badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 8px; padding: 1px 6px;")
                                 .arg(c.name(), fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
        l->addWidget(badge, 0, Qt::AlignVCenter);
    }
    l->addStretch(1);
    const QJsonObject script = project.value(QStringLiteral("script")).toObject();
    l->addWidget(resBtn(QStringLiteral("resultPlay"), 0xe037, QStringLiteral("播放"), play));
    l->addWidget(resBtn(QStringLiteral("resultPhone"), 0xe32c, QStringLiteral("手机取片"), [b, output, script] {
        if (b)
            async::detach(showPhoneQr(b, output, script));
    }));
    // The button exists only when the view is registered and has a builder, so it cannot lead to a
    // page that cannot be opened.
    const ViewSpec *desk = findViewSpec(QStringLiteral("publishChannels"));
    if (desk && desk->builder) {
        // Passed on as the JSON value it was, number or text, with no conversion on the way. The
        // handler does not use the board, so it needs no guard.
        const QJsonValue id = project.value(QStringLiteral("id"));
        l->addWidget(resBtn(QStringLiteral("resultPublishDesk"), 0xe163, QStringLiteral("去发布台"), [id] {
            goView(QStringLiteral("publishChannels"), QJsonObject{{QStringLiteral("projectId"), id}});
        }));
    }
    // The board is not tested here because publishDialog() does it before anything else. The whole
    // project is captured, since the form needs its id and its present record.
    l->addWidget(resBtn(QStringLiteral("resultRecord"), 0xe3c9, published.isObject() ? QStringLiteral("改登记") : QStringLiteral("发布登记"),
                        [b, project] { async::detach(publishDialog(b, project)); }));
    l->addWidget(resBtn(QStringLiteral("resultCopy"), 0xe14d, QStringLiteral("文案+话题"), [b, script] {
        if (b)
            copyCaption(b, script);
    }));
    return card;
}
