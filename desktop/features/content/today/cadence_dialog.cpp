/*
 * Builds the form for the posting rhythm and the dialog that saves it. The form never edits its
 * own value: a control makes a changed copy and hands it to the owner, which builds a new form
 * from it. In the dialog that owner is `CadenceDialog`, whose `m_c` is the one current value; each
 * change replaces it and the form inside `m_holder`, while the frame around it stays. Saving sends
 * a copy of `m_c` and closes the route with true, which `showCadenceDialog` returns to its caller.
 */
#include "desktop/features/content/today/cadence_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/data/services/content/content_library_api_service.h"
#include "shared/domain/content/today/content_display.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char32_t kCadenceGlyph = 0xe916; // date_range

QLabel *cadenceHint(const QString &text)
{
    QLabel *l = kit::text(text, 11, 400, AT::textFaint);
    l->setWordWrap(true);
    return l;
}

// One group of the form: its caption, its control and the hint under it.
QWidget *cadenceGroup(const QString &caption, QWidget *control, const QString &hint)
{
    return kit::column({fieldLabel(caption), control, cadenceHint(hint)}, 8);
}

QWidget *dayChip(int day, bool chosen, std::function<void()> onTap)
{
    const kit::BoxLook look = chosen ? kit::BoxLook{AT::primary, AT::primary, 10, 1}
                                     : kit::BoxLook{QColor(), AT::whiteA15, 10, 1};
    QLabel *l = kit::text(contentday::weekdayChar(day), 13, chosen ? 600 : 400, chosen ? AT::onPrimary : AT::textMut);
    l->setAlignment(Qt::AlignCenter);
    auto *box = new kit::Box(l, look, QMargins(0, 0, 0, 0));
    box->setFixedSize(40, 36);
    auto *c = new Clickable(box, std::move(onTap));
    c->setObjectName(QStringLiteral("day_%1").arg(day));
    // The chosen state is baked into the look when the chip is built; a tap does not repaint it,
    // the rebuilt form does. The property makes the state readable from outside.
    c->setProperty("chosen", chosen);
    return c;
}

} // namespace

// Works on its own copy, so the caller's list stays as it was. With [1, 3, 5], day 3 gives [1, 5]
// and day 2 gives [1, 2, 3, 5]. Taking out a day removes its duplicates too, and taking out the
// last one leaves an empty list.
QList<int> CadenceForm::toggled(QList<int> weekdays, int day)
{
    if (weekdays.contains(day))
        weekdays.removeAll(day);
    else
        weekdays.append(day);
    std::sort(weekdays.begin(), weekdays.end());
    return weekdays;
}

CadenceForm::CadenceForm(ContentCadence cadence, std::function<void(const ContentCadence &)> onChanged,
                         QWidget *parent)
    : QWidget(parent), m_cadence(std::move(cadence)), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("cadenceForm"));
    // Every change is a copy of the shown cadence, handed on a turn later: the owner may
    // rebuild this form, the pressed control included.
    const auto change = [this](ContentCadence next) {
        // With `this` as the timer's context the call is dropped if the form is destroyed first;
        // `next` is held by value because the handler that made it has returned by then.
        QTimer::singleShot(0, this, [this, next] {
            if (m_onChanged)
                m_onChanged(next);
        });
    };

    QList<QWidget *> days;
    // Days run from 1 to 7, and the same number is looked up in `weekdays`, passed to `toggled`
    // and used in the chip's object name, so all of them must keep this numbering.
    for (int d = 1; d <= 7; ++d)
        days << dayChip(d, m_cadence.weekdays.contains(d), [this, change, d] {
            change(m_cadence.copyWith(toggled(m_cadence.weekdays, d)));
        });
    QWidget *dayRow = kit::flowRow(days, 8, 8);
    dayRow->setObjectName(QStringLiteral("weekdays"));

    const auto segmented = [](const char *name, QList<std::pair<QString, QString>> options, const QString &value,
                              std::function<void(const QString &)> onChanged) {
        auto *s = new Segmented(std::move(options), value, std::move(onChanged));
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };
    // `Segmented` works on strings, so numbers go in as text and come back through `toInt`. The
    // current value has to be spelled exactly like an option's first string to match it: 180
    // matches "180", while 120 would match none.
    QWidget *noRepeat = segmented("noRepeatDays",
                                  {{QStringLiteral("90"), QStringLiteral("90 天")},
                                   {QStringLiteral("180"), QStringLiteral("180 天")},
                                   {QStringLiteral("365"), QStringLiteral("365 天")}},
                                  QString::number(m_cadence.noRepeatDays), [this, change](const QString &v) {
                                      // The arguments of `copyWith` are positional, in the order
                                      // weekdays, repeat gap, event share, reminder, tier order;
                                      // an empty pair of braces leaves that field as it is.
                                      change(m_cadence.copyWith({}, v.toInt()));
                                  });
    QWidget *events = segmented("eventShare",
                                {{QStringLiteral("0"), QStringLiteral("关")},
                                 {QStringLiteral("10"), QStringLiteral("最多一成")},
                                 {QStringLiteral("20"), QStringLiteral("最多两成")}},
                                QString::number(m_cadence.eventShare), [this, change](const QString &v) {
                                    change(m_cadence.copyWith({}, {}, v.toInt()));
                                });
    QWidget *remind = segmented("remindAt",
                                {{QStringLiteral("08:30"), QStringLiteral("08:30")},
                                 {QStringLiteral("12:00"), QStringLiteral("12:00")},
                                 {QStringLiteral("20:00"), QStringLiteral("20:00")}},
                                m_cadence.remindAt, [this, change](const QString &v) {
                                    change(m_cadence.copyWith({}, {}, {}, v));
                                });
    // The flag travels as the text "true" or "false"; the comparison in the handler must use the
    // same spelling as the options.
    QWidget *tiers = segmented("tierFirst",
                               {{QStringLiteral("true"), QStringLiteral("S 先")},
                                {QStringLiteral("false"), QStringLiteral("轮着来")}},
                               m_cadence.tierFirst ? QStringLiteral("true") : QStringLiteral("false"),
                               [this, change](const QString &v) {
                                   change(m_cadence.copyWith({}, {}, {}, {}, v == QLatin1String("true")));
                               });

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(20);
    l->addWidget(cadenceGroup(QStringLiteral("每周哪几天发"), dayRow, QStringLiteral("每天最多一条,多了平台也不多给。")));
    l->addWidget(cadenceGroup(QStringLiteral("同一条多久不重发"), noRepeat,
                              QStringLiteral("轮到第二遍自动改一下,不会原样重发。")));
    l->addWidget(cadenceGroup(QStringLiteral("重要日子优先"), events,
                              QStringLiteral("转在售、满月、可接家的猫优先顶进空位。")));
    l->addWidget(cadenceGroup(QStringLiteral("每天提醒"), remind, QStringLiteral("发布在手机上完成,桌面只管排。")));
    l->addWidget(cadenceGroup(QStringLiteral("先发哪档"), tiers,
                              QStringLiteral("S 一半、A 三成、B 两成;同档里先发发得少、最久没发的。")));
}

CadenceDialog::CadenceDialog(DialogRoute *route, ContentCadence cadence) : m_route(route), m_c(std::move(cadence))
{
    setObjectName(QStringLiteral("cadenceDialog"));
    // The holder has to exist before `showForm` fills it, and the shell then takes it as its
    // child. Later changes swap only the holder's content, so the shell keeps its busy and error
    // state.
    m_holder = kit::holder();
    m_holder->setObjectName(QStringLiteral("cadenceHolder"));
    showForm();
    m_shell = new DialogShell({.title = QStringLiteral("定节奏"),
                               .icon = Glyphs::text(kCadenceGlyph),
                               .children = {m_holder},
                               .primaryLabel = QStringLiteral("保存并重排"),
                               .onPrimary = [this] { async::detach(save()); },
                               .width = 680});
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_shell);
}

void CadenceDialog::showForm()
{
    // The new form is built from `m_c`, so the callback must store the change before it calls
    // `showForm` again; the other way round the form would show the old value.
    kit::setContent(m_holder, new CadenceForm(m_c, [this](const ContentCadence &next) {
                        m_c = next;
                        showForm();
                    }));
}

QCoro::Task<> CadenceDialog::save()
{
    if (m_busy)
        co_return;
    // Set before the first suspension, so a second press that arrives while the request runs finds
    // the flag and returns.
    m_busy = true;
    m_shell->setBusy(true);
    m_shell->setError(QString());
    // The dialog can be destroyed while the request is awaited. The guarded pointer becomes null
    // then, whereas `this` would dangle.
    QPointer<CadenceDialog> self(this);
    // The request gets a copy held by the coroutine, so a change made in the form while it runs
    // neither alters what is sent nor depends on the dialog still existing.
    const ContentCadence cadence = m_c;
    std::exception_ptr failed;
    try {
        ApiClient *client = Backend::client();
        if (!client)
            throw AppError(QStringLiteral("服务还没准备好,请稍后再试"));
        const ContentLibraryApiService api(client);
        auto saving = api.saveCadence(cadence);
        (void)co_await std::move(saving);
    } catch (...) {
        // The failure is only kept here; it is shown below, after the check that the dialog still
        // exists.
        failed = std::current_exception();
    }
    if (!self)
        co_return;
    // On success `m_busy` stays set, so no second save can start while the dialog closes. The
    // route may be gone already, hence its own check.
    if (!failed) {
        if (self->m_route)
            self->m_route->pop(true);
        co_return;
    }
    // After a failure the dialog stays open with `m_c` untouched, so the same choices can be sent
    // again.
    self->m_busy = false;
    self->m_shell->setBusy(false);
    self->m_shell->setError(contentErrorText(failed, QStringLiteral("没成")));
}

QCoro::Task<bool> showCadenceDialog(QWidget *context, ContentCadence cadence)
{
    auto dialog = showDesktopDialog(context, [cadence](DialogRoute *route) { return new CadenceDialog(route, cadence); });
    const QVariant result = co_await std::move(dialog);
    // A dialog closed without a result yields an invalid variant and counts as not saved; `save`
    // pops with true.
    co_return result.isValid() && result.toBool();
}
