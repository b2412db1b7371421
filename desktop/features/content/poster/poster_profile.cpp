// The cat's profile in the poster dialog: the tagline, the scored traits, the
// observations and the tags the service draws into an information image, their
// AI draft and their save.

#include "desktop/features/content/poster/poster_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/http_types.h"
#include "shared/core/text/text.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "shared/domain/content/planning/poster_rules.h"
#include "shared/domain/outputs/format_error.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace creation;

namespace {

// Flattens a loosely typed JSON value into text for an input. Strings pass unchanged, and numbers
// use QString::number's default six significant digits, so 4.0 becomes "4" and 1234567 becomes
// "1.23457e+06". Null, arrays, objects and missing keys give an empty string, so a field absent
// from the answer blanks its input instead of failing.
QString profileText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// A one-line borderless input in a soft box, bound both ways to its controller.
QWidget *profileInput(TextController *c, const QString &hint, const QString &name, std::function<void()> onEnter = {})
{
    return boundInput(c, hint, name, 8, std::move(onEnter));
}

// One score dot: filled in the accent colour below the score, else an empty faint ring.
class ScoreDot : public QWidget {
public:
    explicit ScoreDot(bool filled) : m_filled(filled) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(2, 2, 12, 12);
        p.setPen(QPen(m_filled ? AT::accent : AT::textFaint, 1.2));
        p.setBrush(m_filled ? QBrush(AT::accent) : QBrush(Qt::NoBrush));
        // The inset of 0.6 is half the 1.2 pen width. The ellipse is 10.8 wide and its stroke
        // reaches out to exactly the 12 of the rectangle, so filled and empty dots have the same
        // outer size.
        p.drawEllipse(r.adjusted(0.6, 0.6, -0.6, -0.6));
    }

private:
    bool m_filled;
};

} // namespace

// Gives the rows as they stand on screen, with untrimmed and even empty labels; profileBody() is
// the one that filters them.
QList<std::pair<QString, int>> PosterDialog::traits() const
{
    QList<std::pair<QString, int>> out;
    for (const Trait &t : m_traits)
        out << std::pair{t.label->text(), t.score};
    return out;
}

// Reads the current text straight from the controllers, so unsaved edits are included. Text is
// trimmed, and traits or observations left blank are dropped: rows " 亲人 " with 4 and "" with 3
// yield the single trait 亲人 with 4. Tags go out unchanged, since addTag() has already trimmed the
// typed ones. The ordered map matters here because QJsonObject would sort the keys.
QByteArray PosterDialog::profileBody() const
{
    ojson::List traits;
    for (const Trait &t : m_traits)
        if (const QString label = text::trim(t.label->text()); !label.isEmpty())
            traits.append(ojson::Map{{QStringLiteral("label"), label}, {QStringLiteral("score"), t.score}});
    ojson::List observations;
    for (const TextController *o : m_observations)
        if (const QString s = text::trim(o->text()); !s.isEmpty())
            observations.append(s);
    ojson::List tags;
    for (const QString &t : m_tags)
        tags.append(t);
    return ojson::write(ojson::Map{{QStringLiteral("tagline"), text::trim(m_tagline->text())},
                                   {QStringLiteral("traits"), traits},
                                   {QStringLiteral("observations"), observations},
                                   {QStringLiteral("tags"), tags}});
}

// Empties the list at once but leaves the controllers alive until the event loop runs again,
// because the inputs currently on screen are still bound to them. The caller has to rebuild
// afterwards so that no row keeps using a released controller.
void PosterDialog::releaseTraits()
{
    for (const Trait &t : std::as_const(m_traits))
        t.label->deleteLater();
    m_traits.clear();
}

// Follows the same pattern as releaseTraits(): deferred deletion, immediate clearing, and a
// rebuild left to the caller.
void PosterDialog::releaseObservations()
{
    for (TextController *o : std::as_const(m_observations))
        o->deleteLater();
    m_observations.clear();
}

// Replaces the edited profile with the given one, whatever the fields held before; with keepTraits
// the trait rows and their scores survive untouched. It changes state only, so the caller rebuilds
// to show the result.
void PosterDialog::fillProfile(const QJsonObject &profile, bool keepTraits)
{
    m_tagline->setText(profileText(profile.value(QStringLiteral("tagline"))));
    if (!keepTraits) {
        releaseTraits();
        QList<QJsonObject> items;
        for (const QJsonValue &v : profile.value(QStringLiteral("traits")).toArray())
            if (v.isObject())
                items << v.toObject();
        // The rating traits are a fallback for when "traits" holds no object at all. Both
        // {"traits": []} and a missing key lead here, while a single valid trait is enough to
        // ignore the ratings.
        if (items.isEmpty())
            for (const QJsonValue &v : profile.value(QStringLiteral("rating_traits")).toArray())
                if (v.isObject())
                    items << v.toObject();
        // The new controllers are children of the dialog, so they are freed with it even if no
        // release call comes first. The score passes through clampScore because it comes from
        // outside.
        for (const QJsonObject &t : std::as_const(items))
            m_traits << Trait{new TextController(profileText(t.value(QStringLiteral("label"))), this),
                              poster::clampScore(t.value(QStringLiteral("score")))};
    }
    releaseObservations();
    // An entry that is not text, number or boolean still makes a row, just an empty one, which
    // profileBody() later leaves out.
    for (const QJsonValue &v : profile.value(QStringLiteral("observations")).toArray())
        m_observations << new TextController(profileText(v), this);
    m_tags.clear();
    for (const QJsonValue &v : profile.value(QStringLiteral("tags")).toArray())
        m_tags << profileText(v);
}

// Blank input does nothing, not even a rebuild. A tag already present, compared case-sensitively
// after trimming, is not added twice, yet the input is still cleared as if it had been accepted.
void PosterDialog::addTag(const QString &typed)
{
    const QString t = text::trim(typed);
    if (t.isEmpty())
        return;
    if (!m_tags.contains(t))
        m_tags << t;
    m_tagInput->setText({});
    rebuild();
}

QWidget *PosterDialog::profileSection()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    QWidget *draftFace = nullptr;
    if (m_drafting) {
        auto *busy = new QWidget;
        auto *bl = new QHBoxLayout(busy);
        bl->setContentsMargins(10, 4, 10, 4);
        bl->addWidget(new Spinner(14, 2, AT::accent));
        bl->addWidget(label(QStringLiteral("AI 起草中…"), 12, AT::accent));
        draftFace = busy;
    } else {
        auto *face = new Box(kit::withAlpha(AT::accent, 0.12), Qt::transparent, 8);
        auto *fl = new QHBoxLayout(face);
        fl->setContentsMargins(10, 4, 10, 4);
        fl->addWidget(Glyphs::label(Glyph::sparkle, 14, AT::accent));
        fl->addWidget(label(QStringLiteral("AI 起草"), 12, AT::accent, 600));
        draftFace = face;
    }
    auto *draftRow = new QHBoxLayout;
    // The tap stays wired while the spinner is shown; a second tap then ends at the m_drafting
    // check in draft().
    draftRow->addWidget(creation::tap(QStringLiteral("posterDraft"), draftFace, [this] { async::detach(draft()); }));
    draftRow->addStretch();
    l->addLayout(draftRow);
    l->addWidget(new LabeledText(QStringLiteral("一句话简介"), m_tagline, {.hint = QStringLiteral("如:安静黏人的布偶小公主")}));
    l->addWidget(traitsField());
    l->addWidget(observationsField());
    l->addWidget(tagsField());
    return accentSection(w, QStringLiteral("介绍资料"), QStringLiteral("这些文字会由 AI 画进海报里 —— 先「起草」再微调最省事"));
}

// Builds one row per trait from m_traits. The handlers never edit the widgets: they change the
// list and rebuild, so the list remains the only source of what is shown.
QWidget *PosterDialog::traitsField()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    if (m_hasRatings) {
        l->addWidget(fieldLabel(QStringLiteral("亮点标签(取自评分,可微调)")));
    } else {
        l->addWidget(fieldLabel(QStringLiteral("亮点标签(0~5 分)")));
        l->addWidget(label(QStringLiteral("这只宠物还没评分,亮点先自己填两条就行 —— 桌面端没有评分页,别去详情页白找。"), 11, AT::textDim, 400, true));
    }
    for (qsizetype i = 0; i < m_traits.size(); ++i) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("traitRow"));
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(8);
        rl->addWidget(profileInput(m_traits[i].label, QStringLiteral("如:亲人 / 活泼 / 颜值"), QStringLiteral("traitLabel")), 1);
        // The controller's address identifies the trait inside the handlers. An index could point
        // at another row once the list has changed, whereas an address that is no longer listed
        // simply matches nothing.
        TextController *key = m_traits[i].label;
        const int score = m_traits[i].score;
        for (int d = 0; d < 5; ++d) {
            QWidget *dot = creation::tap(QStringLiteral("scoreDot"), new ScoreDot(d < score), [this, key, d] {
                // The change goes through later() instead of running inside the tap, since
                // rebuild() replaces the very dot that is being tapped.
                later([this, key, d] {
                    for (Trait &t : m_traits)
                        if (t.label == key)
                            t.score = t.score == d + 1 ? d : d + 1;
                    rebuild();
                });
            });
            dot->setProperty("index", d);
            rl->addWidget(dot);
        }
        rl->addWidget(creation::tap(QStringLiteral("traitRemove"), Glyphs::label(Glyph::close, 14, AT::textFaint), [this, key] {
            later([this, key] {
                for (qsizetype j = 0; j < m_traits.size(); ++j)
                    if (m_traits[j].label == key) {
                        key->deleteLater();
                        m_traits.removeAt(j);
                        break;
                    }
                rebuild();
            });
        }));
        l->addWidget(row);
    }
    l->addWidget(addLink(QStringLiteral("addTrait"), QStringLiteral("添加一条特质"), [this] {
        later([this] {
            // A new row starts with an empty label and score 3. It is visible at once but stays
            // out of profileBody() until a label is typed.
            m_traits << Trait{new TextController({}, this), 3};
            rebuild();
        });
    }));
    return w;
}

QWidget *PosterDialog::observationsField()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(fieldLabel(QStringLiteral("观察(繁育人视角的短句)")));
    for (TextController *o : std::as_const(m_observations)) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("obsRow"));
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->addWidget(profileInput(o, QStringLiteral("如:早上最爱趴窗台晒太阳"), QStringLiteral("obsText")), 1);
        rl->addWidget(creation::tap(QStringLiteral("obsRemove"), Glyphs::label(Glyph::close, 14, AT::textFaint), [this, o] {
            later([this, o] {
                // The controller is deleted only if it was still in the list. After a draft has
                // replaced the observations, a late removal finds nothing and leaves the already
                // released controller alone.
                if (m_observations.removeOne(o))
                    o->deleteLater();
                rebuild();
            });
        }));
        l->addWidget(row);
    }
    l->addWidget(addLink(QStringLiteral("addObs"), QStringLiteral("添加一条观察"), [this] {
        later([this] {
            m_observations << new TextController({}, this);
            rebuild();
        });
    }));
    return w;
}

QWidget *PosterDialog::tagsField()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(fieldLabel(QStringLiteral("标签")));
    if (!m_tags.isEmpty()) {
        QList<QWidget *> chips;
        for (const QString &t : std::as_const(m_tags)) {
            auto *c = new Box(AT::whiteA05, AT::hairline, 8);
            c->setObjectName(QStringLiteral("posterTag"));
            c->setProperty("text", t);
            auto *cl = new QHBoxLayout(c);
            cl->setContentsMargins(8, 2, 4, 2);
            cl->addWidget(label(t, 11.5, AT::textBody));
            // The handler holds its own copy of the tag text, because the loop reference would not
            // outlive this build. The text is enough to find the tag again, without an index.
            cl->addWidget(creation::tap(QStringLiteral("tagRemove"), Glyphs::label(Glyph::close, 12, AT::textFaint), [this, t] {
                later([this, t] {
                    m_tags.removeOne(t);
                    rebuild();
                });
            }));
            chips << c;
        }
        l->addWidget(kit::flowRow(chips, 6, 6));
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe54e)), 14, AT::textDim));
    // Shared by the Enter key and the plus button. The input is read when the deferred call runs,
    // not when this row is built.
    const auto enter = [this] { later([this] { addTag(m_tagInput->text()); }); };
    row->addWidget(profileInput(m_tagInput, QStringLiteral("输入后回车添加,如:布偶 / 海双"), QStringLiteral("tagInput"), enter), 1);
    row->addWidget(creation::tap(QStringLiteral("tagAdd"), Glyphs::label(Glyph::plus, 18, AT::accent), enter));
    l->addLayout(row);
    return w;
}

// Asks the service for a draft and fills the profile with it, one request at a time. The dialog
// can be closed during the wait, so everything after the await first checks the guarded pointer
// and then works through it. Each outcome with the dialog still open clears m_drafting before
// rebuilding; otherwise the spinner would be drawn again and further drafts refused.
QCoro::Task<> PosterDialog::draft()
{
    if (m_drafting)
        co_return;
    QPointer<PosterDialog> self(this);
    m_drafting = true;
    later([this] { rebuild(); });
    try {
        auto calling = Backend::agent()->contentPosterCopy(QJsonValue(m_catId));
        const QJsonObject answer = co_await std::move(calling);
        const QJsonValue copy = answer.value(QStringLiteral("copy"));
        // An answer without a "copy" object counts as a failure: the exception lands in the
        // general handler below, which resets the state and shows the message.
        if (!copy.isObject())
            throw AppError(QStringLiteral("空结果"));
        if (!self)
            co_return;
        // For a rated cat the traits are kept, so a draft rewrites the tagline, observations and
        // tags but not the scores taken from the rating.
        self->fillProfile(copy.toObject(), self->m_hasRatings);
        self->m_drafting = false;
        self->rebuild();
        toast(self, QStringLiteral("AI 已起草,可自行微调"));
    } catch (const TransportError &e) {
        if (!self)
            co_return;
        self->m_drafting = false;
        self->rebuild();
        QString message = QStringLiteral("AI 起草失败,请稍后重试");
        // The service's own message is preferred, but only when the response body is an object
        // with a non-empty string "message". No response, a body of another kind or {"message":
        // ""} all keep the general text.
        if (e.response() && e.response()->body.isObject()) {
            const QJsonValue v = e.response()->body.toObject().value(QStringLiteral("message"));
            if (v.isString() && !v.toString().isEmpty())
                message = v.toString();
        }
        toast(self, message, {.error = true});
    } catch (...) {
        if (!self)
            co_return;
        self->m_drafting = false;
        self->rebuild();
        toast(self, QStringLiteral("AI 起草失败:") + plainFailureText(std::current_exception()), {.error = true});
    }
}

// Stores the whole profile, not just the changed fields. It refuses to start while the dialog is
// loading or busy, and holds m_busy until the request ends either way.
QCoro::Task<> PosterDialog::saveProfile()
{
    if (m_busy || m_loading)
        co_return;
    QPointer<PosterDialog> self(this);
    m_busy = true;
    m_error.clear();
    rebuild();
    try {
        // The body is built before the wait begins, so text typed while the request runs is not
        // part of this save.
        auto putting = Backend::putJsonText(QStringLiteral("/api/admin/poster/cat/") + QString::number(m_catId) + QStringLiteral("/profile"), profileBody());
        co_await std::move(putting);
        if (!self)
            co_return;
        self->m_busy = false;
        self->rebuild();
        toast(self, QStringLiteral("资料已保存,下次自动带出"));
    } catch (...) {
        if (!self)
            co_return;
        // A failure leaves the entered profile as it is, ready for another try. It is reported by
        // the toast alone; m_error stays empty.
        self->m_busy = false;
        self->rebuild();
        toast(self, QStringLiteral("保存失败,请稍后重试"), {.error = true});
    }
}
