/*
 * Lists the rating dimensions, opens a form to create or edit one, and deletes one after a
 * confirmation. The constructor's AsyncBox loads the list, and content() builds the head with the
 * create button and a row() per dimension. The buttons start edit() and remove() as detached
 * coroutines that wait for the user and the backend. Success ends in bump(), which hands the box a
 * higher refresh key so that the list is built anew; a cancelled or failed step leaves it as it
 * is. The view can be destroyed during these waits, so it is held through a QPointer.
 */
#include "desktop/features/customers/rating_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/customers/rating.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace customers;

namespace {

// A star, not the list glyph: its three bars read as a drag handle, and the rows do not move.
constexpr char32_t kRated = 0xe885; // grade
// The two code points of the icon font that row() uses for its buttons.
constexpr char32_t kEdit = 0xe3c9;
constexpr char32_t kDelete = 0xe872;

// For display only: a nameless record gets a general word. edit() reads the name itself, so this
// word does not end up in the form as if it had been entered.
QString dimName(const QJsonObject &d)
{
    return mapStr(d, QStringLiteral("name"), QStringLiteral("维度"));
}

} // namespace

RatingView::RatingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ratingView"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    QPointer<RatingView> self(this);
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [] { return Backend::list(QStringLiteral("/api/admin/rating-tags")); },
         .builder = [self](QWidget *, const QList<QJsonObject> &list) -> QWidget * {
             // The list can arrive after the view is gone; the box then gets an empty widget.
             return self ? self->content(list) : new QWidget;
         },
         .skeletonHeight = 160,
         .refreshKey = 0},
        this);
    box->setObjectName(QStringLiteral("rating-box"));
    m_box = box;
    v->addWidget(box);
    v->addStretch(1);
}

// Must be called on a living view, so the coroutines test self first. The counter only grows from
// the box's initial 0: two calls pass 1 and then 2, and no key is repeated.
void RatingView::bump()
{
    ++m_version;
    m_box->setRefreshKey(m_version);
}

QWidget *RatingView::content(const QList<QJsonObject> &list)
{
    QPointer<RatingView> self(this);
    // The head is part of the box's content, unlike a fixed toolbar: the count is made anew with a
    // load, and the create button appears with the list, also with an empty one.
    auto *head = new QWidget;
    auto *h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    QLabel *count = kit::text(QString::number(list.size()) +
                                  QStringLiteral(" 个评分维度 · 越高越好、越低越好的算综合分,性格描述只写说法"),
                              13, 400, AT::textDim);
    count->setObjectName(QStringLiteral("rating-summary"));
    // Lets the long sentence break into lines when the window is narrow, so it does not force a
    // width on the view beside the button.
    count->setWordWrap(true);
    h->addWidget(count, 1);
    // Passing no record is what makes edit() create a dimension; the pencil in row() passes its
    // record to the same coroutine.
    auto *create = new Clickable(primaryButton(QStringLiteral("新建维度")), [self] {
        if (self)
            async::detach(self->edit(std::nullopt));
    });
    create->setObjectName(QStringLiteral("rating-create"));
    h->addWidget(create);
    QWidget *body = nullptr;
    if (list.isEmpty()) {
        auto *empty = emptyBento(QStringLiteral("还没有评分维度 · 点右上「新建维度」加一项"));
        empty->setObjectName(QStringLiteral("rating-empty"));
        body = empty;
    } else {
        QList<QWidget *> rows;
        // The flag asks for a divider below the row. Of 3 rows the first two get one; for the
        // last, 3 < 3 is false.
        for (int i = 0; i < list.size(); ++i)
            rows << row(list.at(i), i + 1 < list.size());
        body = new Bento(kit::column(rows, 0), 8, 24);
    }
    return kit::column({head, body}, 20);
}

QWidget *RatingView::row(const QJsonObject &d, bool divider)
{
    QPointer<RatingView> self(this);
    auto *trailing = new QWidget;
    auto *h = new QHBoxLayout(trailing);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    QLabel *summary = kit::monoText(ratingSummary(d), 12, AT::textDim);
    // Without this QLabel would guess the format and could take text with tags in it for rich
    // text.
    summary->setTextFormat(Qt::PlainText);
    summary->setObjectName(QStringLiteral("rating-row-summary"));
    h->addWidget(summary);
    h->addSpacing(16);
    // The record is captured by copy and outlives the list given to content(). The form therefore
    // opens with the values as last loaded; they are not fetched again.
    auto *edit = new Clickable(Glyphs::label(Glyphs::text(kEdit), 16, AT::textDim), [self, d] {
        if (self)
            async::detach(self->edit(d));
    });
    edit->setObjectName(QStringLiteral("rating-edit"));
    h->addWidget(edit);
    h->addSpacing(12);
    // Carries the whole record and not just its id, because remove() also builds the confirmation
    // message from it.
    auto *del = new Clickable(Glyphs::label(Glyphs::text(kDelete), 16, AT::textDim), [self, d] {
        if (self)
            async::detach(self->remove(d));
    });
    del->setObjectName(QStringLiteral("rating-delete"));
    h->addWidget(del);
    ListRowSettings s;
    s.leading = Glyphs::label(Glyphs::text(kRated), 18, AT::textDim);
    s.leading->setObjectName(QStringLiteral("rating-row-mark"));
    s.title = dimName(d);
    s.subtitle = mapStr(d, QStringLiteral("description"));
    s.trailing = trailing;
    s.divider = divider;
    auto *r = new ListRowW(s);
    r->setObjectName(QStringLiteral("rating-row"));
    return r;
}

// Handles both cases: without a dimension the form starts from defaults and the submit step
// creates, with one it starts from the record and updates. The parameter is held by value, so it
// stays valid while the sheet is open.
QCoro::Task<> RatingView::edit(std::optional<QJsonObject> dimension)
{
    QPointer<RatingView> self(this);
    const QJsonObject d = dimension.value_or(QJsonObject{});
    const bool isNew = !dimension;
    // Captures d by reference, which works because it is called just while the field list is
    // built, before the coroutine first waits.
    const auto text = [&d, isNew](const char *key, const QString &fallback = {}) {
        return isNew ? QJsonValue(fallback) : QJsonValue(mapStr(d, QLatin1String(key), fallback));
    };
    // The selects work with strings, so numbers from the record are turned into text: kind 2
    // becomes "2" and matches the choice 越低越好. A new dimension starts with kind "1" and a full
    // score of "5".
    QList<FieldSpec> fields{
        FieldSpec{QStringLiteral("name"), QStringLiteral("名称"), FieldKind::text, isNew ? QJsonValue(QString()) : QJsonValue(mapStr(d, QStringLiteral("name"))),
                  {}, QStringLiteral("如:五官比例、粘人程度")},
        FieldSpec{QStringLiteral("kind"), QStringLiteral("类型"), FieldKind::select,
                  isNew ? QJsonValue(QStringLiteral("1")) : QJsonValue(QString::number(mapInt(d, QStringLiteral("kind")))),
                  {{QStringLiteral("1"), QStringLiteral("越高越好 · 算综合分")},
                   {QStringLiteral("2"), QStringLiteral("越低越好 · 1 分最好")},
                   {QStringLiteral("3"), QStringLiteral("性格描述 · 不打分")}},
                  {}},
        FieldSpec{QStringLiteral("max_score"), QStringLiteral("满分(越高 / 越低越好用)"), FieldKind::select,
                  isNew ? QJsonValue(QStringLiteral("5")) : QJsonValue(QString::number(mapInt(d, QStringLiteral("max_score")))),
                  maxScoreChoices(d), {}},
        FieldSpec{QStringLiteral("low_label"), QStringLiteral("左端说法(性格描述用)"), FieldKind::text, text("low_label"), {},
                  QStringLiteral("如:独立")},
        FieldSpec{QStringLiteral("high_label"), QStringLiteral("右端说法(性格描述用)"), FieldKind::text, text("high_label"), {},
                  QStringLiteral("如:粘人")},
        FieldSpec{QStringLiteral("description"), QStringLiteral("说明(打分时显示在名字下面)"), FieldKind::multiline,
                  text("description"), {}, {}}};
    // Decides the request later on: without an id the submit step posts to the custom path, with
    // an id of 12 it puts to the path ending in 12.
    const std::optional<qint64> id = isNew ? std::nullopt : std::optional<qint64>(mapInt(d, QStringLiteral("id")));
    // Takes the id by value and nothing of the view, so a request under way does not need the
    // view.
    FormSubmit submit = [id](QJsonObject values) -> QCoro::Task<> {
        // Yields either the request body or a refusal text, and a refusal is thrown before a
        // request starts.
        const auto body = ratingBody(values);
        if (const QString *refusal = std::get_if<QString>(&body))
            throw ValidationException(*refusal);
        const QJsonObject b = std::get<QJsonObject>(body);
        if (id) {
            const QString path = QStringLiteral("/api/admin/rating-tags/") + net::pathSegment(*id);
            // The task is a local of the coroutine, so it stays alive until the request has ended.
            auto sending = Backend::put(path, b);
            co_await std::move(sending);
        } else {
            auto sending = Backend::post(QStringLiteral("/api/admin/rating-tags/custom"), b);
            co_await std::move(sending);
        }
    };
    auto showing = showFormSheet(this, fields, submit, isNew ? QStringLiteral("新建评分维度") : QStringLiteral("编辑评分维度"),
                                 FormSheetOptions{.submitLabel = isNew ? QStringLiteral("创建") : QStringLiteral("保存")});
    const bool saved = co_await std::move(showing);
    // self comes first, because bump() works on members. Without a save the key stays the same and
    // the list is not asked for again.
    if (self && saved)
        self->bump();
}

QCoro::Task<> RatingView::remove(QJsonObject d)
{
    QPointer<RatingView> self(this);
    auto asking = confirmDialog(this, QStringLiteral("删除评分维度"),
                                ConfirmOptions{.confirmLabel = QStringLiteral("删除"), .message = ratingDeleteMessage(d)});
    const bool confirmed = co_await std::move(asking);
    // Nothing has been sent yet, so a declined dialog or a closed view can simply end here.
    if (!self || !confirmed)
        co_return;
    // Keeps the error beyond the handler, so that the view is tested before the message is made.
    // Null means the delete succeeded.
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/admin/rating-tags/") + net::pathSegment(mapInt(d, QStringLiteral("id")));
        auto sending = Backend::del(path);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested again after the second wait: the toast and bump() both need the view, and without it
    // a failure is not shown.
    if (!self)
        co_return;
    // The toast gives the reason, and the return skips bump(), so the dimension stays in the list.
    if (failure) {
        toast(self, QStringLiteral("删除失败:") + plainFailureText(failure), ToastOptions{.error = true});
        co_return;
    }
    self->bump();
}

// Reads no parameters; the new view becomes a child of the context and is deleted with it.
QWidget *ratingView(QWidget *context, const ViewParams &)
{
    return new RatingView(context);
}
