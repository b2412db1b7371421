/*
 * Finds the orders waiting under a pick-up code and finishes them on the service, from a dialog or
 * from a single confirmation. In the dialog, search, ask and verify start detached coroutines that
 * store their outcome in members, and rebuild draws the body again from those members. A row's
 * button leads through ask and the confirmation to runVerify, which posts with verifyPickupOrder;
 * confirmPickupVerify sends the same request without the dialog. Coroutines that use their widget
 * after a wait hold a QPointer and test it first. Failures on both routes become text in
 * pickupErrorText.
 */
#include "desktop/features/shop/pickup_verify.h"
#include "desktop/features/shop/shop_look.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/next_turn.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/http_types.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/shop/order_rows.h"
#include "shared/domain/shop/pickup.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shared by the early check of both entry functions and by pickupErrorText, so the refusal reads
// the same wherever it is noticed.
const QString kReadOnly = QStringLiteral("只读账号,不能核销");
const QString kVerified = QStringLiteral("已核销,这单已完成");

// The message of an error body: "error", or "message" when "error" is null.
QString bodyMessage(const TransportError &t)
{
    // Without a response, or with a body that is no object, the result is empty and the caller
    // goes on to its next source of text.
    if (!t.response() || !t.response()->body.isObject())
        return {};
    const QJsonObject body = t.response()->body.toObject();
    QJsonValue v = body.value(QStringLiteral("error"));
    if (json::isAbsent(v))
        v = body.value(QStringLiteral("message"));
    // A message of spaces alone trims to empty, so it counts as no message.
    return json::isAbsent(v) ? QString() : json::textForm(v).trimmed();
}

} // namespace

QCoro::Task<QList<QJsonObject>> lookupPickupOrders(QString code, QString orderNo)
{
    // Only the code is sent; orderNo is applied to the answer by pickupLookupRows.
    const QJsonObject query{{QStringLiteral("code"), code}};
    auto fetching = Backend::list(QStringLiteral("/api/admin/orders/pickup/lookup"), query);
    const QList<QJsonObject> rows = co_await std::move(fetching);
    QJsonArray answer;
    for (const QJsonObject &row : rows)
        answer.append(row);
    co_return shop::pickupLookupRows(answer, orderNo);
}

QCoro::Task<> verifyPickupOrder(QString id)
{
    // The id has to stay one segment of the path, so it is not joined in raw.
    const QString path = QStringLiteral("/api/admin/orders/") + net::pathSegment(id) + QStringLiteral("/pickup");
    auto posting = Backend::post(path);
    // A refused request throws here, so the change below is told only for an order that was really
    // verified.
    co_await std::move(posting);
    // The service finished the order; what it holds now is read by the views that show it.
    RecordChanges::instance().tell(RecordChanges::order, id);
}

// The first source that yields text wins: a 404 whose body says "x" shows "x", and one without a
// message shows the sentence about an order no longer waiting. The error must not be null, since
// it is rethrown; callers get here only after catching one.
QString pickupErrorText(const std::exception_ptr &error, const QString &fallback)
{
    // Rethrowing is how the type behind an exception_ptr is recovered.
    try {
        std::rethrow_exception(error);
    } catch (const ReadOnlyException &) {
        return kReadOnly;
    } catch (const TransportError &t) {
        // A read-only refusal can also arrive wrapped in a transport error. It is tested before
        // the body, so both forms give the same text; with nothing wrapped the cast yields null
        // and the checks go on.
        if (const auto *ro = dynamic_cast<const ReadOnlyException *>(t.wrapped().get()); ro)
            return kReadOnly;
        const QString message = bodyMessage(t);
        if (!message.isEmpty())
            return message;
        if (t.status() == 404)
            return QStringLiteral("这单已经不是待自提了,刷新看看");
        return fallback;
    } catch (...) {
        return fallback;
    }
}

PickupVerifyDialog::PickupVerifyDialog(std::function<void()> onVerified, QString initialCode, QWidget *parent)
    : QWidget(parent), m_onVerified(std::move(onVerified))
{
    setObjectName(QStringLiteral("pickupVerifyDialog"));
    setFixedWidth(520);
    auto *card = new shoplook::DialogCard(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    auto *l = new QVBoxLayout(card);
    l->setContentsMargins(24, 20, 24, 20);
    l->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->addWidget(kit::text(QStringLiteral("核销取货码"), 16, 600, AT::text), 1);
    // The dialog does not close itself: it only asks, and whoever opened it ends the route.
    auto *close = new Clickable(Glyphs::label(Glyph::close, 16, AT::textMut), [this] { Q_EMIT closeRequested(); });
    close->setObjectName(QStringLiteral("pickupClose"));
    head->addWidget(close);
    l->addLayout(head);

    QLabel *hint = kit::text(QStringLiteral("请买家报出取货码,或者出示订单里的二维码(扫码枪扫一下也行)。"), 13, 400,
                             AT::textMut);
    hint->setWordWrap(true);
    l->addWidget(hint);

    auto *fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(8);
    m_field = new QLineEdit(initialCode);
    m_field->setObjectName(QStringLiteral("pickup_code_field"));
    m_field->setPlaceholderText(QStringLiteral("取货码,比如 2368"));
    m_field->setFont(AT::monoStyle(AT::text, 15).font);
    m_field->setMinimumHeight(36);
    // Return starts a lookup even while another is running, unlike the button below; the counter
    // in runSearch lets the later one win.
    connect(m_field, &QLineEdit::returnPressed, this, &PickupVerifyDialog::search);
    fieldRow->addWidget(m_field, 1);
    auto *button = new Clickable(primaryButton(QStringLiteral("查找")), [this] {
        if (!m_searching)
            search();
    });
    button->setObjectName(QStringLiteral("pickupSearch"));
    m_searchButton = button;
    fieldRow->addWidget(button);
    l->addLayout(fieldRow);

    // rebuild empties this inner layout only, so the field keeps its text and cursor while the
    // results change.
    auto *bodyHolder = new QWidget;
    m_body = new QVBoxLayout(bodyHolder);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(8);
    l->addWidget(bodyHolder);

    // The opener's code is looked up once after the first frame; what was typed meanwhile is not.
    const bool searchFirst = !text::trim(initialCode).isEmpty();
    QPointer<PickupVerifyDialog> self(this);
    QTimer::singleShot(0, this, [self, searchFirst] {
        if (!self)
            return;
        self->m_field->setFocus();
        // Each pass through runSearch raises m_lookup, so 0 means that no search has begun. If
        // Return was pressed before this timer ran, the counter is already 1 and the opener's
        // search is skipped.
        if (searchFirst && self->m_lookup == 0)
            self->search();
    });
}

void PickupVerifyDialog::search()
{
    async::detach(runSearch());
}

// Ends with either m_error or m_results set, never both. Unreadable input is answered on the spot
// without a request.
QCoro::Task<> PickupVerifyDialog::runSearch()
{
    const std::optional<shop::PickupScan> input = shop::readPickupInput(m_field->text());
    if (!input) {
        ++m_lookup; // a lookup still on its way no longer counts
        m_searching = false;
        m_results.reset();
        m_error = text::trim(m_field->text()).isEmpty() ? QStringLiteral("先填取货码")
                                                        : QStringLiteral("取货码是 4 位数字(偶尔 5 位),再看一下");
        rebuild();
        co_return;
    }
    // With two quick searches the first holds 1 and the second raises m_lookup to 2. The first
    // answer then finds 1 != 2 and leaves without touching m_searching, which belongs to the
    // second.
    const quint64 mine = ++m_lookup;
    m_searching = true;
    m_error.reset();
    // Kept apart from the field, which can be edited before the rows are drawn: the "none found"
    // text and the highlighted row must match what was searched.
    m_searchedCode = input->code;
    m_scannedOrderNo = input->orderNo;
    rebuild();
    QPointer<PickupVerifyDialog> self(this);
    std::optional<QList<QJsonObject>> rows;
    std::exception_ptr failure;
    try {
        auto looking = lookupPickupOrders(input->code, input->orderNo);
        rows = co_await std::move(looking);
    } catch (...) {
        failure = std::current_exception();
    }
    // Has to come before the signal and the counter test, as both use the dialog itself.
    if (!self)
        co_return;
    // Sent before the state is updated, so for the newest lookup a listener still sees searching()
    // as true and the results of the search before.
    Q_EMIT lookupReturned();
    if (mine != m_lookup)
        co_return;
    m_searching = false;
    if (rows) {
        m_results = rows;
    } else {
        m_results.reset();
        m_error = pickupErrorText(failure, QStringLiteral("没查成,请稍后再试"));
    }
    rebuild();
    // A scanner types into the focused field: the next scan replaces this one.
    m_field->setFocus();
    m_field->selectAll();
}

void PickupVerifyDialog::ask(const QJsonObject &row)
{
    async::detach(runAsk(row));
}

// Takes the order by value: the button that holds the row can be deleted by a rebuild while the
// confirmation is open.
QCoro::Task<> PickupVerifyDialog::runAsk(QJsonObject order)
{
    const QString id = shop::pickupRowId(order);
    // An order without an id, in progress or already done is ignored. runVerify tests this again,
    // because the sets can change while the question is open.
    if (id.isEmpty() || m_verifying.contains(id) || m_verified.contains(id))
        co_return;
    QPointer<PickupVerifyDialog> self(this);
    ConfirmOptions options;
    options.confirmLabel = QStringLiteral("核销");
    options.danger = false;
    options.message = shop::pickupConfirmMessage(order);
    auto asking = confirmDialog(this, QStringLiteral("核销这一单"), options);
    const bool yes = co_await std::move(asking);
    if (!self)
        co_return;
    if (yes) {
        // runVerify puts the focus back itself, and nothing here uses the dialog after this wait,
        // so no further check of self is needed.
        auto verifying = runVerify(order);
        co_await std::move(verifying);
        co_return;
    }
    // The pressed button's focus went with the confirmation: back to the field for the next scan.
    m_field->setFocus();
    m_field->selectAll();
}

void PickupVerifyDialog::verify(const QJsonObject &row)
{
    async::detach(runVerify(row));
}

// The id goes into m_verifying for the time of the request. Success moves it to m_verified and the
// row shows its tag; failure only takes it out, and the row gets its button back for another try.
QCoro::Task<> PickupVerifyDialog::runVerify(QJsonObject order)
{
    const QString id = shop::pickupRowId(order);
    if (id.isEmpty() || m_verifying.contains(id) || m_verified.contains(id))
        co_return;
    // Done before the wait, so a second call for the same order returns at the check above and the
    // row shows a spinner.
    m_verifying.insert(id);
    rebuild();
    QPointer<PickupVerifyDialog> self(this);
    std::exception_ptr failure;
    try {
        auto verifying = verifyPickupOrder(id);
        co_await std::move(verifying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Only this order's id is removed: several rows can be in progress at once, and each answer
    // settles its own.
    m_verifying.remove(id);
    if (!failure) {
        m_verified.insert(id);
        rebuild();
        toast(this, kVerified);
    } else {
        rebuild();
        toast(this, pickupErrorText(failure), {.error = true});
    }
    // The pressed button went with the rebuild, and the focus with it (Escape then reached
    // nothing): it goes back to the field, whose text the next scan replaces.
    m_field->setFocus();
    m_field->selectAll();
    // The callback runs last, when the sets, the rows and the focus are settled, and no member is
    // used after it. An empty function would throw when called, hence the test.
    if (!failure && m_onVerified)
        m_onVerified();
}

// Draws one state, in this order of precedence: searching, error, nothing searched yet, no match,
// rows. Results of an earlier search may still be stored during a new one, but the spinner returns
// before they are reached. Call it after changing any member it reads.
void PickupVerifyDialog::rebuild()
{
    shoplook::clearLayout(m_body);
    m_searchButton->setEnabled(!m_searching);
    m_searchButton->setProperty("disabled", m_searching);
    // A widget added to a layout that is already on screen is not shown at once, so it is shown
    // explicitly.
    const auto add = [this](QWidget *w) {
        m_body->addWidget(w);
        w->show();
    };
    if (m_searching) {
        auto *spin = new Spinner(20);
        spin->setObjectName(QStringLiteral("pickupSpinner"));
        auto *holder = new QWidget;
        auto *hl = new QHBoxLayout(holder);
        hl->setContentsMargins(0, 16, 0, 16);
        hl->addStretch(1);
        hl->addWidget(spin);
        hl->addStretch(1);
        add(holder);
        return;
    }
    if (m_error) {
        QLabel *e = kit::text(*m_error, 13, 400, AT::rose);
        e->setObjectName(QStringLiteral("pickupError"));
        // The text can be the service's own message, so markup in it is displayed and not
        // interpreted.
        e->setTextFormat(Qt::PlainText);
        e->setWordWrap(true);
        add(e);
        return;
    }
    // Unset differs from empty: unset leaves the body blank, while an empty list is an answer and
    // gets the text below.
    if (!m_results)
        return;
    if (m_results->isEmpty()) {
        QLabel *none = kit::text(QStringLiteral("没有取货码是 ") + m_searchedCode
                                     + QStringLiteral(" 的待自提订单(已经取过的查不到)"),
                                 13, 400, AT::textMut);
        none->setObjectName(QStringLiteral("pickupNone"));
        none->setWordWrap(true);
        add(none);
        return;
    }
    // If the scan named order A1 and the rows hold only A2 and A3, the note explains why other
    // orders appear. Without a scanned number there is nothing to compare.
    if (!m_scannedOrderNo.isEmpty()) {
        bool found = false;
        for (const QJsonObject &r : *m_results)
            found = found || mapStr(r, QStringLiteral("order_no")) == m_scannedOrderNo;
        if (!found) {
            QLabel *note = kit::text(QStringLiteral("扫到的那一单不在待自提里,下面是同一个取货码的其它单。"), 12, 500,
                                     AT::amber);
            note->setObjectName(QStringLiteral("pickupScanNote"));
            note->setWordWrap(true);
            add(note);
        }
    }
    auto *list = new QWidget;
    auto *ll = new QVBoxLayout(list);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(8);
    for (const QJsonObject &r : *m_results)
        ll->addWidget(row(r));
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("pickupRows"));
    scroll->setWidget(list);
    list->setAutoFillBackground(false); // setWidget turned it on
    scroll->setMaximumHeight(360);
    // The area is as tall as its rows up to the limit: rows of 200 pixels give 200, rows of 900
    // give 360 and scroll.
    scroll->setMinimumHeight(qMin(360, list->sizeHint().height()));
    add(scroll);
    QLabel *reminder = kit::text(QStringLiteral("点「核销」= 买家已经把东西取走,订单变成已完成,不能撤回。"), 12, 400,
                                 AT::textDim);
    reminder->setWordWrap(true);
    add(reminder);
}

QWidget *PickupVerifyDialog::row(const QJsonObject &order)
{
    const QString id = shop::pickupRowId(order);
    // The test for an empty number comes first; without it, an order whose own number is empty
    // would match and be highlighted.
    const bool scanned = !m_scannedOrderNo.isEmpty() && mapStr(order, QStringLiteral("order_no")) == m_scannedOrderNo;
    auto *inner = new QWidget;
    auto *h = new QHBoxLayout(inner);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *top = new QHBoxLayout;
    QLabel *title = new ElidedText(shop::pickupRowTitle(order), 14, 600, AT::text); // one line, cut with an ellipsis
    title->setObjectName(QStringLiteral("pickupRowTitle"));
    top->addWidget(title, 1);
    QLabel *money = kit::monoText(shop::orderYuan(order.value(QStringLiteral("total_amount"))), 13, AT::text);
    money->setObjectName(QStringLiteral("pickupRowMoney"));
    top->addWidget(money);
    texts->addLayout(top);
    const QString summary = mapStr(order, QStringLiteral("items_summary"));
    if (!summary.isEmpty()) {
        QLabel *s = new ClampedText(summary, kit::uiFont(12, 400), AT::textBody, 2);
        texts->addWidget(s);
    }
    const QString meta = shop::pickupRowMeta(order);
    if (!meta.isEmpty()) {
        QLabel *m = kit::text(meta, 11, 400, AT::textFaint);
        m->setTextFormat(Qt::PlainText);
        texts->addWidget(m);
    }
    h->addLayout(texts, 1);
    // The end of the row follows the two id sets: done shows a tag, in progress a spinner, and
    // only otherwise is there a button to press.
    if (m_verified.contains(id)) {
        QWidget *tag = tagW(QStringLiteral("已核销"), AT::emerald);
        tag->setObjectName(QStringLiteral("pickupDone"));
        h->addWidget(tag, 0, Qt::AlignVCenter);
    } else if (m_verifying.contains(id)) {
        auto *spin = new Spinner(16);
        spin->setObjectName(QStringLiteral("pickupVerifying"));
        h->addWidget(spin);
    } else {
        // The button keeps its own copy, since the reference points into m_results, which the next
        // search replaces.
        const QJsonObject copy = order;
        auto *button = new Clickable(primaryButton(QStringLiteral("核销")), [this, copy] { ask(copy); });
        button->setObjectName(QStringLiteral("pickupVerify"));
        h->addWidget(button, 0, Qt::AlignVCenter);
    }
    kit::BoxLook look;
    look.fill = scanned ? AT::selectWash : AT::cardHi();
    look.outline = scanned ? AT::accent : AT::hairline;
    look.radius = 12;
    auto *box = new kit::Box(inner, look, QMargins(14, 12, 14, 12));
    box->setObjectName(QStringLiteral("pickup_row_") + id);
    box->setProperty("highlighted", scanned);
    return box;
}

QCoro::Task<> showPickupVerifyDialog(QWidget *context, std::function<void()> onVerified)
{
    if (Backend::readOnly()) {
        toast(context, kReadOnly, {.error = true});
        co_return;
    }
    // The empty code means that the dialog opens with the field focused and no lookup of its own.
    auto showing = showDesktopDialog(context, [onVerified](DialogRoute *route) -> QWidget * {
        auto *dialog = new PickupVerifyDialog(onVerified, QString());
        // The close signal may come when the route is already gone, so it is held weakly and
        // tested.
        QPointer<DialogRoute> r(route);
        QObject::connect(dialog, &PickupVerifyDialog::closeRequested, dialog, [r] {
            if (r)
                r->pop();
        });
        return escDismissible(dialog);
    });
    co_await std::move(showing);
}

// False covers a read-only account, a declined question, a view that vanished meanwhile and a
// failed request; the last and the first also show a toast if the view is there.
QCoro::Task<bool> confirmPickupVerify(QWidget *context, QJsonObject order)
{
    if (Backend::readOnly()) {
        toast(context, kReadOnly, {.error = true});
        co_return false;
    }
    QPointer<QWidget> view(context);
    ConfirmOptions options;
    options.confirmLabel = QStringLiteral("核销");
    options.danger = false;
    options.message = shop::pickupConfirmMessage(order);
    auto asking = confirmDialog(context, QStringLiteral("核销这一单"), options);
    const bool yes = co_await std::move(asking);
    // If the view went away while the question was open, nothing is posted, even after a yes.
    if (!yes || !view)
        co_return false;
    std::exception_ptr failure;
    try {
        auto verifying = verifyPickupOrder(mapStr(order, QStringLiteral("id")));
        co_await std::move(verifying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (view)
            toast(view, pickupErrorText(failure), {.error = true});
        co_return false;
    }
    // From here on the view matters only for the toast: an order verified after it closed still
    // returns true.
    if (view)
        toast(view, kVerified);
    co_return true;
}
