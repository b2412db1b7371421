/*
 * Builds two modal editors, one for a cat's role card and one for the owner's persona card, and
 * opens each through a coroutine that returns true once the card was saved. Each dialog loads its
 * card from the service, merges the answer into member state with fill(), and redraws the whole
 * form from that state with rebuild(). Typed text lives in TextController objects that outlast a
 * redraw; choices, tags and rows live in plain members. An AI draft goes through the same fill(),
 * so it changes the form and nothing on the server until submit() sends body() as JSON. Coroutines
 * hold the dialog by QPointer and check it after each wait, because it may be closed meanwhile.
 */
#include "desktop/features/content/creation/role_card_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/http_types.h"
#include "shared/core/text/text.h"
#include "shared/data/services/assistant/agent_api_service.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using namespace creation;

namespace rolecard {

// Picks the text to show for a failed draft. The pointer must not be null, since rethrowing a null
// exception_ptr is undefined; both callers pass std::current_exception() from inside a handler.
QString draftErrMsg(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        if (e.response() && e.response()->body.isObject()) {
            const QJsonObject b = e.response()->body.toObject();
            // The first non-empty string wins, with "message" tried before "error". A body of
            // {"message": "", "error": "busy"} therefore gives "busy", and a body with neither
            // falls through to the generic sentence at the end.
            for (const char *k : {"message", "error"}) {
                const QJsonValue v = b.value(QString::fromLatin1(k));
                if (v.isString() && !v.toString().isEmpty())
                    return v.toString();
            }
        }
    } catch (...) {
    }
    return QStringLiteral("AI 起草失败,请稍后重试");
}

// Formats a fact that may carry a fraction: 6.0 prints as "6", 2.5 as "2.5", and anything that is
// not a number as a dash.
QString factNum(const QJsonValue &v)
{
    if (!v.isDouble())
        return QStringLiteral("—");
    const double d = v.toDouble();
    if (d == std::round(d))
        return QString::number(qint64(std::round(d)));
    // One decimal is kept for every non-whole value, so 6.04 reads "6.0" and not "6".
    return QString::number(d, 'f', 1);
}

// Offers the four fixed relations plus the row's current one when it is not among them. A stored
// "师徒" yields five entries, so the combo box can find and select it; without that the row would
// look as if no relation had been set.
QStringList relationChoices(const QString &current)
{
    QStringList out{QStringLiteral("死对头"), QStringLiteral("跟屁虫"), QStringLiteral("饭搭子"), QStringLiteral("亲妈")};
    if (!current.isEmpty() && !out.contains(current))
        out << current;
    return out;
}

} // namespace rolecard

namespace {

// Decides whether fill() may overwrite a field. Null and the empty string count as absent, and
// other types are judged by their text form. A string of spaces still counts as present, because
// nothing is trimmed here.
bool present(const ojson::Value &v)
{
    return !v.isNull() && !(v.isString() ? v.toString() : ojson::textForm(v)).isEmpty();
}

// Turns any JSON value into form text, with null becoming an empty string, so a number sent where
// text is expected still shows up in the input.
QString textOf(const ojson::Value &v)
{
    return v.isNull() ? QString() : (v.isString() ? v.toString() : ojson::textForm(v));
}

// A one-line borderless input in a cell frame, bound to its controller.
QWidget *cellInput(TextController *c, const QString &hint, const QString &name, std::function<void()> onEnter = {})
{
    return boundInput(c, hint, name, 10, std::move(onEnter));
}

// One titled card of a role card: the kit's section around the children, stacked.
// A field under its caption.
QWidget *labelled(const QString &caption, QWidget *field)
{
    return kit::column({fieldLabel(caption), field}, 0);
}

QWidget *section(const QString &title, const QString &tipText, const QList<QWidget *> &children)
{
    return accentSection(kit::column(children, 8), title, tipText);
}

QWidget *addRow(const QString &text, const QString &name, std::function<void()> onTap)
{
    auto *b = new Box(Qt::transparent, AT::hairline, 8);
    auto *l = new QHBoxLayout(b);
    l->setContentsMargins(10, 6, 10, 6);
    l->setSpacing(6);
    l->addWidget(Glyphs::label(Glyph::plus, 14, AT::textDim));
    l->addWidget(label(text, 12, AT::textDim));
    l->addStretch();
    return tap(name, b, std::move(onTap));
}

QWidget *loadingBox()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("cardLoading"));
    w->setFixedHeight(200);
    auto *l = new QVBoxLayout(w);
    l->addWidget(new Spinner(18, 2, AT::accent), 0, Qt::AlignCenter);
    return w;
}

// Adds a trimmed tag unless it is blank or already listed; the comparison is exact and
// case-sensitive. The input is emptied in every case, so a rejected duplicate disappears from the
// box too.
void addTag(QStringList &list, TextController *input, const QString &entered)
{
    const QString t = text::trim(entered);
    input->setText({});
    if (!t.isEmpty() && !list.contains(t))
        list << t;
}

// Draws a tag list with its input row from a snapshot of items. It never changes the list itself:
// onAdd and onRemove have to update the owner's list and rebuild, otherwise the chips on screen go
// stale.
QWidget *tagEditor(const QString &empty, const QString &hint, TextController *input, std::function<void(QString)> onAdd,
                   std::function<void(QString)> onRemove, const QStringList &items, const QString &name)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    if (items.isEmpty()) {
        l->addWidget(panelTip(empty));
    } else {
        QList<QWidget *> chips;
        for (const QString &it : items) {
            auto *c = new Box(AT::whiteA05, AT::hairline, 8);
            c->setObjectName(QStringLiteral("tagChip"));
            c->setProperty("text", it);
            auto *cl = new QHBoxLayout(c);
            cl->setContentsMargins(8, 2, 4, 2);
            cl->addWidget(label(it, 11.5, AT::textBody));
            // The chip captures its own copy of the text and removes by text, not by position, so
            // the callback stays meaningful even if the list has changed since the chip was drawn.
            cl->addWidget(tap(QStringLiteral("tagRemove"), label(QStringLiteral("×"), 11, AT::textFaint), [onRemove, it] { onRemove(it); }));
            chips << c;
        }
        l->addWidget(kit::flowRow(chips, 6, 6));
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(Glyphs::label(Glyphs::text(char32_t(0xE892)), 14, AT::textFaint)); // label
    // Enter and the plus button both read the input at the moment they fire and go through the
    // same onAdd, so the trimming and duplicate rules are shared.
    row->addWidget(cellInput(input, hint, name + QStringLiteral("Input"), [input, onAdd] { onAdd(input->text()); }), 1);
    row->addWidget(tap(name + QStringLiteral("Add"), Glyphs::label(Glyph::plus, 16, AT::accent), [input, onAdd] { onAdd(input->text()); }));
    l->addLayout(row);
    return w;
}

// Both states carry the object name "draftButton", but the busy one gets an empty handler.
// draftNow() has its own guard as well, so a second request cannot start while one is running.
QWidget *draftBtn(bool busy, std::function<void()> onTap)
{
    if (busy) {
        auto *w = new QWidget;
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new Spinner(14, 2, AT::accent));
        l->addWidget(label(QStringLiteral("AI 起草中…"), 12, AT::accent));
        l->addStretch();
        return tap(QStringLiteral("draftButton"), w, {});
    }
    return tap(QStringLiteral("draftButton"), ghostButton(QStringLiteral("AI 起草"), true, Glyph::sparkle), std::move(onTap));
}

// ---- the cat's card

struct Rel {
    // The controllers are plain pointers parented to the dialog, so copying a Rel shares them and
    // dropping one from the list does not free them. Whoever removes a row must release both
    // controllers.
    TextController *name;
    QString relation;
    TextController *note;
    // True when name, relation and note are all empty after trimming. body() uses it to leave out
    // rows that were added but never filled, while a row with just a note is kept.
    bool blank() const
    {
        return text::trim(name->text()).isEmpty() && text::trim(relation).isEmpty() && text::trim(note->text()).isEmpty();
    }
};

// Editor for one cat's role card. The shell with its save button is built once; the form inside
// m_holder is thrown away and rebuilt whenever state other than typed text changes.
class CatRoleCardDialog : public QWidget {
public:
    CatRoleCardDialog(DialogRoute *route, qint64 catId, QString name)
        : m_route(route), m_catId(catId), m_name(std::move(name))
    {
        setObjectName(QStringLiteral("catRoleCard"));
        // These pointers have no initial value in the class, so every single-field controller must
        // be in this list or it would be used uninitialised. Parenting them to the dialog, not to
        // the form, is what keeps typed text alive across rebuild().
        for (TextController **c : {&m_desire, &m_flaw, &m_selfRef, &m_tone, &m_catchphrase, &m_taboo, &m_impression, &m_boundaryInput})
            *c = new TextController({}, this);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        m_holder = kit::holder();
        m_shell = new DialogShell({.title = m_name + QStringLiteral(" · 角色卡"),
                                   .icon = Glyphs::text(Glyph::pets),
                                   .children = {m_holder},
                                   .primaryLabel = QStringLiteral("保存角色卡"),
                                   .onPrimary = [this] { async::detach(submit()); },
                                   .width = 760});
        l->addWidget(m_shell);
        // m_loading starts out true, so this first call shows the spinner. It needs m_shell and
        // m_holder to exist already, which is why it comes after both.
        rebuild();
        async::detach(load());
    }

    // Fetches the archetype options and the saved card. Success and failure end in the same place:
    // loading is switched off and the form is drawn, with the error text in the shell if the
    // request failed.
    QCoro::Task<> load()
    {
        // The coroutine may resume after the dialog has been destroyed. The QPointer then reads
        // null, and the check after the wait stops it before any member is touched.
        QPointer<CatRoleCardDialog> self(this);
        try {
            auto loading = getRawMap(QStringLiteral("/api/admin/content/cats/") + QString::number(m_catId) + QStringLiteral("/role-card"));
            const ojson::Map answer = co_await std::move(loading);
            if (!self)
                co_return;
            for (const ojson::Value &v : answer.value(QStringLiteral("archetypes")).toList())
                if (v.isMap())
                    self->m_options << v.toMap();
            // When the answer carries no card object the defaults stay: status "active", no
            // archetype, and empty text fields, relations and boundaries. The options above are
            // read either way, so a first card can still be written.
            if (answer.value(QStringLiteral("card")).isMap())
                self->fill(answer.value(QStringLiteral("card")).toMap());
        } catch (...) {
            if (!self)
                co_return;
            self->m_error = QStringLiteral("角色卡加载失败,请重试");
        }
        self->m_loading = false;
        self->rebuild();
    }

    // Merges a card into the form, for both the saved card and an AI draft. Most fields are
    // overwritten only when the map really has a value, so a draft without "flaw" leaves the typed
    // flaw alone. It draws nothing; the caller must call rebuild() afterwards to show new choices
    // and rows.
    void fill(const ojson::Map &m)
    {
        if (present(m.value(QStringLiteral("archetype"))))
            m_archetype = textOf(m.value(QStringLiteral("archetype")));
        if (present(m.value(QStringLiteral("desire"))))
            m_desire->setText(textOf(m.value(QStringLiteral("desire"))));
        if (present(m.value(QStringLiteral("flaw"))))
            m_flaw->setText(textOf(m.value(QStringLiteral("flaw"))));
        // A missing status keeps the current one, and any value other than "offstage" is folded
        // into "active". A status of "paused" thus becomes "active", so m_status always matches
        // one of the two segments in the form.
        const QString st = present(m.value(QStringLiteral("status"))) ? textOf(m.value(QStringLiteral("status"))) : m_status;
        m_status = st == u"offstage" ? QStringLiteral("offstage") : QStringLiteral("active");
        const ojson::Map voice = m.value(QStringLiteral("voice")).toMap();
        // The keys here must stay the same as those body() writes under "voice", or a saved line
        // would not come back when the card is opened again.
        const QList<std::pair<const char *, TextController *>> voices{
            {"self_ref", m_selfRef}, {"tone", m_tone}, {"catchphrase", m_catchphrase}, {"taboo", m_taboo}};
        for (const auto &[k, c] : voices)
            if (present(voice.value(QString::fromLatin1(k))))
                c->setText(textOf(voice.value(QString::fromLatin1(k))));
        const ojson::List rels = m.value(QStringLiteral("relationships")).toList();
        // A first pass only looks for a usable entry. Existing rows are released after one is
        // found, so an empty or malformed list leaves the user's rows in place. With two objects
        // and one string in the list, two rows replace the old ones.
        bool anyRel = false;
        for (const ojson::Value &v : rels)
            anyRel = anyRel || v.isMap();
        if (anyRel) {
            releaseRels();
            for (const ojson::Value &v : rels) {
                if (!v.isMap())
                    continue;
                const ojson::Map r = v.toMap();
                m_rels << Rel{new TextController(textOf(r.value(QStringLiteral("name"))), this), textOf(r.value(QStringLiteral("relation"))),
                              new TextController(textOf(r.value(QStringLiteral("note"))), this)};
            }
        }
        // Boundaries are replaced as a whole, but only if something non-blank is left after
        // trimming. An empty list in a draft therefore does not wipe what the user has entered.
        QStringList bounds;
        for (const QString &b : otexts(m.value(QStringLiteral("boundaries"))))
            if (!text::trim(b).isEmpty())
                bounds << text::trim(b);
        if (!bounds.isEmpty())
            m_boundaries = bounds;
        // Unlike the fields above, an empty list does replace the gags here. Entries are kept as
        // whole objects, so body() sends back even the keys that the form does not show.
        if (m.value(QStringLiteral("running_gags")).isList()) {
            ojson::List gags;
            for (const ojson::Value &v : m.value(QStringLiteral("running_gags")).toList())
                if (v.isMap())
                    gags.append(v);
            m_gags = gags;
        }
    }

    // Releases the controllers of all rows and empties the list. deleteLater() puts the deletion
    // off until control is back in the event loop. In fill() this matters, because the old form's
    // inputs are still bound to these controllers until the caller's rebuild() replaces them.
    void releaseRels()
    {
        for (const Rel &r : std::as_const(m_rels)) {
            r.name->deleteLater();
            r.note->deleteLater();
        }
        m_rels.clear();
    }

    // Returns the service's options, plus one made from the current archetype if no option matches
    // it by name or key. Without the extra entry a custom archetype would be stored but have no
    // selected card. If loading failed and a draft then brings an archetype, the list holds just
    // that one.
    QList<ojson::Map> archeOptions() const
    {
        QList<ojson::Map> out = m_options;
        if (!m_archetype.isEmpty()) {
            bool found = false;
            for (const ojson::Map &o : m_options)
                found = found || ostr(o, QStringLiteral("name")) == m_archetype || ostr(o, QStringLiteral("key")) == m_archetype;
            if (!found)
                out << ojson::Map{{QStringLiteral("key"), m_archetype}, {QStringLiteral("name"), m_archetype}, {QStringLiteral("hint"), QStringLiteral("自定义戏路")}};
        }
        return out;
    }

    // Runs f on the next turn of the event loop. Handlers inside the form use it because rebuild()
    // replaces the very widget whose signal is being handled, so that signal has to finish first.
    // With the dialog as the timer's context, f is dropped if the dialog is gone by then.
    void later(std::function<void()> f)
    {
        QTimer::singleShot(0, this, std::move(f));
    }

    // Redraws the complete form from the members. Call it after changing any member shown here
    // that is not held by a controller. Busy state and error are passed to the shell before the
    // loading check, so they are up to date while the spinner shows too.
    void rebuild()
    {
        m_shell->setBusy(m_saving);
        m_shell->setError(m_error);
        if (m_loading) {
            kit::setContent(m_holder, loadingBox());
            return;
        }
        auto *body = new QWidget;
        auto *l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0); // each section keeps its own gap below
        // 1. draft
        QList<QWidget *> draft{draftBtn(m_drafting, [this] { async::detach(draftNow()); }), fieldLabel(QStringLiteral("你对它的印象(选填,喂给起草)")),
                               cellInput(m_impression, QStringLiteral("如:见人就躲,只有关灯以后才在客厅疯跑"), QStringLiteral("impression"))};
        // This block appears only after a draft has returned observed behaviours, and it shows at
        // most the first 14 of them. The list is a hint for the user and is not part of what gets
        // saved.
        if (!m_observed.isEmpty()) {
            draft << panelTip(QStringLiteral("素材里真拍到过 —— 设定越贴这些,越拍得出来:"));
            QList<QWidget *> tags;
            for (const QString &b : m_observed.mid(0, 14))
                tags << tagW(b);
            auto *row = kit::flowRow(tags, 5, 5);
            row->setObjectName(QStringLiteral("observed"));
            draft << row;
        }
        l->addWidget(section(QStringLiteral("AI 起草"), QStringLiteral("据品种、日龄和素材里它真被拍到过的动作起草;只填进下面的表单,你改完点保存才会存下"), draft));
        // 2. archetype
        QList<QWidget *> chips;
        for (const ojson::Map &o : archeOptions()) {
            const QString title = ostr(o, QStringLiteral("name")).isEmpty() ? ostr(o, QStringLiteral("key")) : ostr(o, QStringLiteral("name"));
            // The stored archetype may be either a name or a key, so both are compared. For an
            // option with key "a" and name "B", a stored "a" selects the card, and tapping that
            // card then stores "B".
            const bool sel = !m_archetype.isEmpty() && (m_archetype == title || m_archetype == ostr(o, QStringLiteral("key")));
            auto *b = new Box(sel ? AT::selectWash : Qt::transparent, sel ? AT::primary : AT::hairline, 8);
            b->setFixedWidth(216);
            auto *bl = new QVBoxLayout(b);
            bl->setContentsMargins(10, 6, 10, 6);
            bl->addWidget(label(title, 12.5, AT::text, 600));
            bl->addWidget(clamped(ostr(o, QStringLiteral("hint")), 10.5, AT::textDim, 2));
            // The title is captured by value because the option it came from belongs to a
            // temporary list that ends with this loop, long before the tap happens.
            QWidget *c = tap(QStringLiteral("archeChip"), b, [this, title] { later([this, title] { m_archetype = title; rebuild(); }); });
            c->setProperty("title", title);
            c->setProperty("selected", sel);
            chips << c;
        }
        auto *statusSeg = new Segmented({{QStringLiteral("active"), QStringLiteral("在演")}, {QStringLiteral("offstage"), QStringLiteral("暂不出镜")}}, m_status,
                                        [this](const QString &v) { later([this, v] { m_status = v; rebuild(); }); });
        l->addWidget(section(QStringLiteral("戏路"), QStringLiteral("八选一。选定 = 锁死这只崽的喜剧引擎,脚本层每次按它写台词,不再一条视频一个性格"),
                             {kit::flowRow(chips, 8, 8), fieldLabel(QStringLiteral("出演状态")), statusSeg}));
        // 3. desire and flaw
        l->addWidget(section(QStringLiteral("核心欲望与反差点"), QStringLiteral("剧情的全部燃料:欲望推着它做事,反差点让它翻车"),
                             {fieldLabel(QStringLiteral("核心欲望")), cellInput(m_desire, QStringLiteral("如:占据全屋制高点"), QStringLiteral("desire")),
                              panelTip(QStringLiteral("要具体到能拍(占据全屋制高点 ✓ / 渴望被爱 ✗)")), fieldLabel(QStringLiteral("反差点")),
                              cellInput(m_flaw, QStringLiteral("如:气场一米八,听见吸尘器就钻沙发底"), QStringLiteral("flaw")),
                              panelTip(QStringLiteral("一句话能演出来的软肋"))}));
        // 4. voice
        auto *v1 = new QWidget;
        auto *v1l = new QHBoxLayout(v1);
        v1l->setContentsMargins(0, 0, 0, 0);
        v1l->addWidget(labelled(QStringLiteral("自称"), cellInput(m_selfRef, QStringLiteral("如:本喵"), QStringLiteral("selfRef"))));
        v1l->addWidget(labelled(QStringLiteral("语气"), cellInput(m_tone, QStringLiteral("如:懒散、爱翻白眼"), QStringLiteral("tone"))));
        auto *v2 = new QWidget;
        auto *v2l = new QHBoxLayout(v2);
        v2l->setContentsMargins(0, 0, 0, 0);
        v2l->addWidget(labelled(QStringLiteral("口头禅"), cellInput(m_catchphrase, QStringLiteral("如:饭呢?"), QStringLiteral("catchphrase"))));
        v2l->addWidget(labelled(QStringLiteral("不说的词"), cellInput(m_taboo, QStringLiteral("如:主人"), QStringLiteral("taboo"))));
        l->addWidget(section(QStringLiteral("声线"), QStringLiteral("配音与字幕的第一人称照这个写 —— 换了口吻,观众立刻出戏"), {v1, v2}));
        // 5. relations
        QList<QWidget *> rels;
        if (m_rels.isEmpty())
            rels << panelTip(QStringLiteral("还没写关系 —— 先加一条「死对头」,一条视频的冲突就有了"));
        // The handlers in each row remember its index. That works because every change to the
        // number of rows is followed by a rebuild, which creates handlers with fresh indexes; the
        // size checks cover an event that still arrives from an old row.
        for (int i = 0; i < m_rels.size(); ++i) {
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("relRow"));
            auto *rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, 0, 0, 0);
            rl->addWidget(cellInput(m_rels[i].name, QStringLiteral("名字"), QStringLiteral("relName")), 3);
            auto *combo = new QComboBox;
            combo->setObjectName(QStringLiteral("relSelect"));
            combo->setPlaceholderText(QStringLiteral("关系"));
            combo->addItems(rolecard::relationChoices(m_rels[i].relation));
            // Index -1 leaves the combo box unselected, so its placeholder is shown. For a set
            // relation findText() succeeds because relationChoices() has made sure the exact text
            // is in the list.
            combo->setCurrentIndex(m_rels[i].relation.isEmpty() ? -1 : combo->findText(m_rels[i].relation));
            // textActivated fires on a choice made by the user and not on the setCurrentIndex()
            // call above, so drawing a row does not write to it. No rebuild is needed, since the
            // combo box already shows the new choice.
            connect(combo, &QComboBox::textActivated, this, [this, i](const QString &t) {
                if (!t.isEmpty() && i < m_rels.size())
                    m_rels[i].relation = t;
            });
            rl->addWidget(combo, 3);
            rl->addWidget(cellInput(m_rels[i].note, QStringLiteral("一句话备注"), QStringLiteral("relNote")), 5);
            rl->addWidget(tap(QStringLiteral("relRemove"), label(QStringLiteral("×"), 13, AT::textFaint), [this, i] {
                later([this, i] {
                    if (i < m_rels.size()) {
                        // The controllers are released first because removeAt() drops the last
                        // pointers to them held in the list. The deletion itself waits for the
                        // event loop, by which time rebuild() has replaced the row that used them.
                        m_rels[i].name->deleteLater();
                        m_rels[i].note->deleteLater();
                        m_rels.removeAt(i);
                        rebuild();
                    }
                });
            }));
            rels << row;
        }
        rels << addRow(QStringLiteral("添加一条关系"), QStringLiteral("addRelation"), [this] {
            later([this] {
                // The new row starts blank and may stay that way: it is shown in the form but
                // skipped when saving until one of its parts has text.
                m_rels << Rel{new TextController({}, this), {}, new TextController({}, this)};
                rebuild();
            });
        });
        l->addWidget(section(QStringLiteral("关系网"), QStringLiteral("冲突从关系里长出来,比独角戏好拍。名字写同舍的其他崽"), rels));
        // 6. boundaries
        l->addWidget(section(QStringLiteral("禁区"), QStringLiteral("这只崽不配合的事。写下来脚本层就绝不会安排 —— 宁可多写一条,也别让拍摄当天撞墙"),
                             {tagEditor(QStringLiteral("还没写 —— 怕水、不让碰肚子、见生人就躲,都值得先记一条"), QStringLiteral("输入后回车添加,如:不能抱着拍"),
                                        m_boundaryInput,
                                        [this](QString t) { later([this, t] { addTag(m_boundaries, m_boundaryInput, t); rebuild(); }); },
                                        [this](QString t) { later([this, t] { m_boundaries.removeOne(t); rebuild(); }); }, m_boundaries,
                                        QStringLiteral("boundaries"))}));
        // 7. running gags
        QList<QWidget *> gags;
        if (m_gags.isEmpty())
            gags << panelTip(QStringLiteral("还没有连续梗。等这只崽的某个包袱被重复用过几次,它会自己出现在这里"));
        // Running gags are display only. The form has no way to add or remove them, and submit()
        // returns them as they were received.
        for (const ojson::Value &g : m_gags) {
            const ojson::Map gm = g.toMap();
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("gagRow"));
            auto *gl = new QHBoxLayout(row);
            gl->setContentsMargins(0, 2, 0, 2);
            gl->addWidget(label(present(gm.value(QStringLiteral("gag"))) ? textOf(gm.value(QStringLiteral("gag"))) : QStringLiteral("—"), 12, AT::textBody), 1);
            gl->addWidget(tagW(QStringLiteral("用过 ") + QString::number(oint(gm, QStringLiteral("times_used"))) + QStringLiteral(" 次")));
            // The separator goes in front of every row except the first. The hint added above
            // cannot trigger it, because that hint exists only when there are no gags to loop
            // over.
            if (!gags.isEmpty())
                gags << kit::pieces::hairlineRule();
            gags << row;
        }
        l->addWidget(section(QStringLiteral("连续梗"), QStringLiteral("同一个包袱被反复用起来后,系统自动记在这里 —— 不用手填,脚本层贴题才 callback"), gags));
        kit::setContent(m_holder, body);
    }

    // Asks the service for a draft based on the impression text and this cat's id, then merges the
    // answer into the form. An earlier error message is cleared at the start, and the first
    // rebuild() swaps the button for the spinner.
    QCoro::Task<> draftNow()
    {
        if (m_drafting)
            co_return;
        QPointer<CatRoleCardDialog> self(this);
        m_drafting = true;
        m_error.clear();
        rebuild();
        try {
            auto calling = Backend::agent()->contentRoleCardDraft(text::trim(m_impression->text()), QStringLiteral("cat"), QJsonValue(m_catId));
            const QJsonObject answer = co_await std::move(calling);
            if (!self)
                co_return;
            // The flag has to be cleared before any rebuild() below, otherwise the spinner would
            // be drawn again and the button would stay out of reach. Both failure branches do the
            // same for that reason.
            self->m_drafting = false;
            const QJsonValue draft = answer.value(QStringLiteral("draft"));
            // An empty object is treated like no draft at all: the form keeps its content and the
            // user gets an error toast instead of the success message.
            if (draft.isObject() && !draft.toObject().isEmpty()) {
                self->fill(ojson::fromQt(draft).toMap());
                // Each successful draft replaces the previous observations instead of adding to
                // them. Values are read by their text form, and blank ones are skipped.
                self->m_observed.clear();
                for (const QJsonValue &b : answer.value(QStringLiteral("observed_behaviors")).toArray())
                    if (const QString t = text::trim(ojson::textForm(ojson::fromQt(b))); !t.isEmpty())
                        self->m_observed << t;
                self->rebuild();
                toast(self, QStringLiteral("初稿已填入,改完点保存才会存下"));
            } else {
                self->rebuild();
                toast(self, QStringLiteral("AI 没起草出内容,请稍后重试"), {.error = true});
            }
        } catch (const TransportError &) {
            // The dialog may also have been closed by the time a request fails, so the failure
            // paths check self before they redraw or show a toast.
            if (self) {
                self->m_drafting = false;
                self->rebuild();
                toast(self, rolecard::draftErrMsg(std::current_exception()), {.error = true});
            }
        } catch (const std::exception &e) {
            if (self) {
                self->m_drafting = false;
                self->rebuild();
                toast(self, QStringLiteral("AI 起草失败:") + Backend::humanError(e), {.error = true});
            }
        }
    }

    // Builds the full card as submit() sends it, using the keys that fill() reads. Every field is
    // included even when empty, so clearing a text box sends an empty string. The impression and
    // the observed behaviours are left out because they only serve drafting.
    ojson::Map body() const
    {
        ojson::Map voice{{QStringLiteral("self_ref"), text::trim(m_selfRef->text())},
                         {QStringLiteral("tone"), text::trim(m_tone->text())},
                         {QStringLiteral("catchphrase"), text::trim(m_catchphrase->text())},
                         {QStringLiteral("taboo"), text::trim(m_taboo->text())}};
        ojson::List rels;
        for (const Rel &r : m_rels)
            if (!r.blank())
                rels.append(ojson::Map{{QStringLiteral("name"), text::trim(r.name->text())},
                                       {QStringLiteral("relation"), text::trim(r.relation)},
                                       {QStringLiteral("note"), text::trim(r.note->text())}});
        ojson::List bounds;
        // No trimming is needed at this point, since fill() and addTag(), the two ways into this
        // list, both store trimmed, non-blank text.
        for (const QString &b : m_boundaries)
            bounds.append(b);
        return ojson::Map{{QStringLiteral("archetype"), m_archetype},
                          {QStringLiteral("desire"), text::trim(m_desire->text())},
                          {QStringLiteral("flaw"), text::trim(m_flaw->text())},
                          {QStringLiteral("voice"), voice},
                          {QStringLiteral("relationships"), rels},
                          {QStringLiteral("running_gags"), m_gags},
                          {QStringLiteral("boundaries"), bounds},
                          {QStringLiteral("status"), m_status},
                          {QStringLiteral("source"), QStringLiteral("edited")}};
    }

    // Validates, sends the card and closes the dialog. After a failure the dialog stays open with
    // all input intact, so the user can simply try again.
    QCoro::Task<> submit()
    {
        if (m_saving)
            co_return;
        // An archetype is the one required field. The message goes straight to the shell, which
        // avoids redrawing the form just to show an error.
        if (m_archetype.isEmpty()) {
            m_error = QStringLiteral("先选一个戏路 —— 它是这只崽的喜剧引擎,角色卡的地基");
            m_shell->setError(m_error);
            co_return;
        }
        QPointer<CatRoleCardDialog> self(this);
        // On success this flag is never reset, because the dialog is closed. Only the failure path
        // clears it, which makes the save button usable again.
        m_saving = true;
        m_error.clear();
        m_shell->setBusy(true);
        m_shell->setError({});
        try {
            // body() is evaluated before the coroutine waits, so the request carries the form as
            // it was when save was pressed; later edits do not change it.
            auto putting = Backend::putJsonText(QStringLiteral("/api/admin/content/cats/") + QString::number(m_catId) + QStringLiteral("/role-card"),
                                                ojson::write(body()));
            co_await std::move(putting);
            // Either the dialog or its route may have gone during the request. The card is stored
            // by then, but nothing is left to close, so the coroutine ends without a toast.
            if (!self || !self->m_route)
                co_return;
            // The parent widget and the name are copied out before pop(), because closing the
            // route can take this dialog with it. The toast is then attached to the parent, which
            // outlives the dialog.
            QWidget *ctx = self->m_route->parentWidget();
            const QString name = self->m_name;
            self->m_route->pop(true);
            toast(ctx, name + QStringLiteral(" 的角色卡已保存"));
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            self->m_saving = false;
            self->m_error = QStringLiteral("保存失败:") + Backend::humanError(e);
            self->m_shell->setBusy(false);
            self->m_shell->setError(self->m_error);
        }
    }

    // The controllers are also children of the dialog, so the QWidget destructor deletes them
    // right after this. Qt drops a pending deferred delete when its object is destroyed, so
    // nothing is deleted twice.
    ~CatRoleCardDialog() override { releaseRels(); }

    // The route is not owned here. The QPointer turns null when it is destroyed, which submit()
    // relies on before calling pop().
    QPointer<DialogRoute> m_route;
    qint64 m_catId;
    QString m_name;
    DialogShell *m_shell = nullptr;
    QWidget *m_holder = nullptr;
    bool m_loading = true, m_saving = false, m_drafting = false;
    QString m_error;
    QList<ojson::Map> m_options;
    QString m_archetype;
    QString m_status = QStringLiteral("active");
    TextController *m_desire, *m_flaw, *m_selfRef, *m_tone, *m_catchphrase, *m_taboo, *m_impression, *m_boundaryInput;
    QList<Rel> m_rels;
    // Holds trimmed, non-blank entries. Tags typed by the user are also checked for duplicates,
    // while entries that arrive through fill() are not.
    QStringList m_boundaries;
    ojson::List m_gags;
    QStringList m_observed;
};

// ---- the owner's card

struct Stance {
    // Ownership is the same as for Rel: both controllers belong to the dialog and must be released
    // when the entry is removed.
    TextController *claim;
    TextController *why;
};

// Editor for the owner's persona card. It follows the same load, fill, rebuild and submit cycle as
// the cat's dialog, but has no id in its address and also shows read-only business facts that come
// with the card.
class OwnerCardDialog : public QWidget {
public:
    explicit OwnerCardDialog(DialogRoute *route) : m_route(route)
    {
        setObjectName(QStringLiteral("ownerCard"));
        for (TextController **c : {&m_identity, &m_selfRef, &m_tone, &m_catchphrase, &m_selfDesc, &m_redInput})
            *c = new TextController({}, this);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        m_holder = kit::holder();
        m_shell = new DialogShell({.title = QStringLiteral("主理人人设卡"),
                                   .icon = Glyphs::text(Glyph::person),
                                   .children = {m_holder},
                                   .primaryLabel = QStringLiteral("保存人设卡"),
                                   .onPrimary = [this] { async::detach(submit()); },
                                   .width = 760});
        l->addWidget(m_shell);
        rebuild();
        async::detach(load());
    }
    ~OwnerCardDialog() override { releaseStances(); }

    // Must run before m_stances is refilled from a card, otherwise the old controllers would pile
    // up as unused children until the dialog closes.
    void releaseStances()
    {
        for (const Stance &s : std::as_const(m_stances)) {
            s.claim->deleteLater();
            s.why->deleteLater();
        }
        m_stances.clear();
    }

    QCoro::Task<> load()
    {
        QPointer<OwnerCardDialog> self(this);
        try {
            auto loading = getRawMap(QStringLiteral("/api/admin/content/owner-card"));
            const ojson::Map answer = co_await std::move(loading);
            if (!self)
                co_return;
            // Facts are taken even when there is no card yet. An answer without a facts object
            // leaves an empty one, and the form then draws its four fact cells from that.
            self->m_facts = ojson::toQt(answer.value(QStringLiteral("facts"))).toObject();
            if (answer.value(QStringLiteral("card")).isMap())
                self->fill(answer.value(QStringLiteral("card")).toMap());
        } catch (...) {
            if (!self)
                co_return;
            self->m_error = QStringLiteral("人设卡加载失败,请重试");
        }
        self->m_loading = false;
        self->rebuild();
    }

    // Merges a saved card or a draft, again leaving fields alone that the map does not supply. The
    // caller has to rebuild afterwards so that the mode, the stances and the red lines become
    // visible.
    void fill(const ojson::Map &m)
    {
        if (present(m.value(QStringLiteral("identity_story"))))
            m_identity->setText(textOf(m.value(QStringLiteral("identity_story"))));
        const ojson::Map voice = m.value(QStringLiteral("voice")).toMap();
        const QList<std::pair<const char *, TextController *>> voices{{"self_ref", m_selfRef}, {"tone", m_tone}, {"catchphrase", m_catchphrase}};
        for (const auto &[k, c] : voices)
            if (present(voice.value(QString::fromLatin1(k))))
                c->setText(textOf(voice.value(QString::fromLatin1(k))));
        // A saved "on_camera_mode" takes priority over "suggest_on_camera", and with neither the
        // current mode stays. Only four values are accepted: a card saying "selfie" leaves the
        // default "hands" unchanged.
        QString mode = m_mode;
        if (present(m.value(QStringLiteral("on_camera_mode"))))
            mode = textOf(m.value(QStringLiteral("on_camera_mode")));
        else if (present(m.value(QStringLiteral("suggest_on_camera"))))
            mode = textOf(m.value(QStringLiteral("suggest_on_camera")));
        if (QStringList{"face", "hands", "voice", "none"}.contains(mode))
            m_mode = mode;
        // As with the cat's relations, the old rows are given up only once at least one object is
        // known to be in the list. Entries of other types are skipped.
        const ojson::List stances = m.value(QStringLiteral("stance")).toList();
        bool any = false;
        for (const ojson::Value &v : stances)
            any = any || v.isMap();
        if (any) {
            releaseStances();
            for (const ojson::Value &v : stances)
                if (v.isMap())
                    m_stances << Stance{new TextController(textOf(v.toMap().value(QStringLiteral("claim"))), this),
                                        new TextController(textOf(v.toMap().value(QStringLiteral("why"))), this)};
        }
        QStringList reds;
        for (const QString &r : otexts(m.value(QStringLiteral("red_lines"))))
            if (!text::trim(r).isEmpty())
                reds << text::trim(r);
        if (!reds.isEmpty())
            m_redLines = reds;
    }

    // Same deferral as in the cat's dialog: handlers that rebuild the form must first let the
    // signal of the widget being replaced finish.
    void later(std::function<void()> f) { QTimer::singleShot(0, this, std::move(f)); }

    // Redraws everything from the members, including the facts, which have no input of their own.
    // While loading, only the spinner is placed in the holder.
    void rebuild()
    {
        m_shell->setBusy(m_saving);
        m_shell->setError(m_error);
        if (m_loading) {
            kit::setContent(m_holder, loadingBox());
            return;
        }
        auto *body = new QWidget;
        auto *l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0); // each section keeps its own gap below
        QList<QWidget *> facts;
        const QList<std::tuple<QString, QString, QString>> table{{QStringLiteral("开舍"), QStringLiteral("years_running"), QStringLiteral("年")},
                                                                 {QStringLiteral("累计"), QStringLiteral("litters_total"), QStringLiteral("窝")},
                                                                 {QStringLiteral("送走"), QStringLiteral("families_sent"), QStringLiteral("只崽到新家")},
                                                                 {QStringLiteral("现有"), QStringLiteral("cats_now"), QStringLiteral("只在舍")}};
        for (const auto &[name, key, unit] : table) {
            auto *f = new QWidget;
            f->setObjectName(QStringLiteral("fact"));
            auto *fl = new QVBoxLayout(f);
            fl->setContentsMargins(0, 0, 12, 0);
            fl->addWidget(label(name, 11, AT::textDim));
            // Years may be fractional, so they go through factNum() and can read "2.5" or a dash.
            // The other three are counts and are shown as whole numbers.
            const QString value = key == u"years_running" ? rolecard::factNum(m_facts.value(key)) : QString::number(mapIntOf(m_facts, key));
            auto *v = label(value, 15, AT::text, 600);
            v->setFont(AT::monoStyle(AT::text, 15, 600).font);
            v->setObjectName(QStringLiteral("factValue"));
            fl->addWidget(v);
            fl->addWidget(label(unit, 10.5, AT::textDim));
            facts << f;
        }
        l->addWidget(section(QStringLiteral("真实经营事实"), QStringLiteral("由系统按你的真实档案实时算出 —— 可以直接在视频里说,数字自己会更新,不用回来改"),
                             {kit::flowRow(facts, 12, 8)}));
        l->addWidget(section(QStringLiteral("AI 起草"), QStringLiteral("只用上面这些真实数字起草,一个都不许编;初稿填进下面的表单,你改完点保存才会存下"),
                             {draftBtn(m_drafting, [this] { async::detach(draftNow()); }), fieldLabel(QStringLiteral("一句自述(选填,喂给起草)")),
                              cellInput(m_selfDesc, QStringLiteral("如:从自家一窝崽做起,最看重崽到新家以后的日子"), QStringLiteral("selfDesc"))}));
        auto *idBox = new Box(AT::cardHi(), AT::hairline, 10);
        auto *idl = new QVBoxLayout(idBox);
        idl->setContentsMargins(10, 6, 10, 6);
        // The multi-line editor is bound to m_identity, a controller owned by the dialog, so the
        // story being written survives when a tap elsewhere rebuilds the form.
        auto *idEdit = new GrowEdit(m_identity, QStringLiteral("如:做这个品种第 6 年,最早只是家里那一窝崽…"));
        idEdit->setObjectName(QStringLiteral("identity"));
        idEdit->setMinLines(4);
        idl->addWidget(idEdit);
        l->addWidget(section(QStringLiteral("身份叙事"), QStringLiteral("第一人称、口语,像本人在说话 —— 不是宣传稿,也不是简介"),
                             {fieldLabel(QStringLiteral("你是谁、为什么做这件事")), idBox}));
        QList<QWidget *> stances;
        if (m_stances.isEmpty())
            stances << panelTip(QStringLiteral("还空着 —— 你在这行里最不认同的一件事,就是第一条"));
        for (int i = 0; i < m_stances.size(); ++i) {
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("stanceRow"));
            auto *rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, 0, 0, 0);
            rl->addWidget(cellInput(m_stances[i].claim, QStringLiteral("主张,如:幼崽满 90 天才走"), QStringLiteral("claim")), 4);
            rl->addWidget(cellInput(m_stances[i].why, QStringLiteral("为什么(一句话)"), QStringLiteral("why")), 5);
            rl->addWidget(tap(QStringLiteral("stanceRemove"), label(QStringLiteral("×"), 13, AT::textFaint), [this, i] {
                later([this, i] {
                    // The index was captured when the row was drawn and is used one event-loop
                    // turn after the tap, so it is checked against the list's current size before
                    // anything is removed.
                    if (i < m_stances.size()) {
                        m_stances[i].claim->deleteLater();
                        m_stances[i].why->deleteLater();
                        m_stances.removeAt(i);
                        rebuild();
                    }
                });
            }));
            stances << row;
        }
        stances << addRow(QStringLiteral("添加一条主张"), QStringLiteral("addStance"), [this] {
            later([this] {
                m_stances << Stance{new TextController({}, this), new TextController({}, this)};
                rebuild();
            });
        });
        l->addWidget(section(QStringLiteral("立场弹药库"), QStringLiteral("每条都要能撑起一条视频;讲自己的标准,不点名攻击同行"), stances));
        auto *vr = new QWidget;
        auto *vrl = new QHBoxLayout(vr);
        vrl->setContentsMargins(0, 0, 0, 0);
        vrl->addWidget(labelled(QStringLiteral("自称"), cellInput(m_selfRef, QStringLiteral("如:我"), QStringLiteral("selfRef"))));
        vrl->addWidget(labelled(QStringLiteral("语气"), cellInput(m_tone, QStringLiteral("如:直给、不绕弯"), QStringLiteral("tone"))));
        vrl->addWidget(labelled(QStringLiteral("口头禅"), cellInput(m_catchphrase, QStringLiteral("如:话说回来"), QStringLiteral("catchphrase"))));
        l->addWidget(section(QStringLiteral("声线"), QStringLiteral("口播与字幕都照这个口吻写"), {vr}));
        // The four keys must match the list that fill() accepts. A key added here alone could be
        // saved, but would be ignored when the card is loaded again.
        auto *modeSeg = new Segmented({{QStringLiteral("face"), QStringLiteral("出镜口播")},
                                       {QStringLiteral("hands"), QStringLiteral("不出镜(默认)")},
                                       {QStringLiteral("voice"), QStringLiteral("纯旁白")},
                                       {QStringLiteral("none"), QStringLiteral("不做主理人视角")}},
                                      m_mode, [this](const QString &v) { later([this, v] { m_mode = v; rebuild(); }); });
        modeSeg->setObjectName(QStringLiteral("cameraMode"));
        l->addWidget(section(QStringLiteral("出镜方式"), QStringLiteral("决定脚本怎么给你派镜头"),
                             {modeSeg, panelTip(QStringLiteral("不出镜档:手部特写、过肩背影、主观视角、桌面俯拍 + 第一人称字幕 —— 大量第一人称爆款本就不露脸"))}));
        l->addWidget(section(QStringLiteral("不聊的话题"), QStringLiteral("写下来的话题,脚本层一律绕开"),
                             {tagEditor(QStringLiteral("还没设 —— 价格、同行、健康承诺,是最常被追着问的三块"), QStringLiteral("输入后回车添加,如:不评价同行"), m_redInput,
                                        [this](QString t) { later([this, t] { addTag(m_redLines, m_redInput, t); rebuild(); }); },
                                        [this](QString t) { later([this, t] { m_redLines.removeOne(t); rebuild(); }); }, m_redLines,
                                        QStringLiteral("redLines"))}));
        kit::setContent(m_holder, body);
    }

    // Reads a whole number from a Qt JSON object. The value is converted first, because the shared
    // integer reader works on ojson values.
    static qint64 mapIntOf(const QJsonObject &m, const QString &key)
    {
        return creation::oint(ojson::fromQt(m.value(key)), 0);
    }

    // Requests an owner draft from the one-line self-description. It differs from the cat's
    // version in passing no id and in ignoring observed behaviours; a failed or empty answer
    // leaves the form as it was.
    QCoro::Task<> draftNow()
    {
        if (m_drafting)
            co_return;
        QPointer<OwnerCardDialog> self(this);
        m_drafting = true;
        m_error.clear();
        rebuild();
        try {
            auto calling = Backend::agent()->contentRoleCardDraft(text::trim(m_selfDesc->text()), QStringLiteral("owner"));
            const QJsonObject answer = co_await std::move(calling);
            if (!self)
                co_return;
            self->m_drafting = false;
            const QJsonValue draft = answer.value(QStringLiteral("draft"));
            // Only a non-empty object is merged. The rebuild comes after fill(), since the new
            // stances and red lines exist only as data until they are drawn.
            if (draft.isObject() && !draft.toObject().isEmpty()) {
                self->fill(ojson::fromQt(draft).toMap());
                self->rebuild();
                toast(self, QStringLiteral("初稿已填入,改完点保存才会存下"));
            } else {
                self->rebuild();
                toast(self, QStringLiteral("AI 没起草出内容,请稍后重试"), {.error = true});
            }
        } catch (const TransportError &) {
            if (self) {
                self->m_drafting = false;
                self->rebuild();
                toast(self, rolecard::draftErrMsg(std::current_exception()), {.error = true});
            }
        } catch (const std::exception &e) {
            if (self) {
                self->m_drafting = false;
                self->rebuild();
                toast(self, QStringLiteral("AI 起草失败:") + Backend::humanError(e), {.error = true});
            }
        }
    }

    // Builds the owner card for saving. The facts are not included: they are shown from the load
    // answer and cannot be edited here.
    ojson::Map body() const
    {
        ojson::List stances;
        for (const Stance &s : m_stances) {
            const QString claim = text::trim(s.claim->text()), why = text::trim(s.why->text());
            // A stance is sent when either half has text, so a claim without a reason is kept.
            // With three rows of which one is blank, two are sent.
            if (!claim.isEmpty() || !why.isEmpty())
                stances.append(ojson::Map{{QStringLiteral("claim"), claim}, {QStringLiteral("why"), why}});
        }
        ojson::List reds;
        for (const QString &r : m_redLines)
            reds.append(r);
        return ojson::Map{{QStringLiteral("identity_story"), text::trim(m_identity->text())},
                          {QStringLiteral("stance"), stances},
                          {QStringLiteral("voice"), ojson::Map{{QStringLiteral("self_ref"), text::trim(m_selfRef->text())},
                                                               {QStringLiteral("tone"), text::trim(m_tone->text())},
                                                               {QStringLiteral("catchphrase"), text::trim(m_catchphrase->text())}}},
                          {QStringLiteral("on_camera_mode"), m_mode},
                          {QStringLiteral("red_lines"), reds},
                          {QStringLiteral("source"), QStringLiteral("edited")}};
    }

    // Follows the same steps as the cat's submit(): one required field, a busy shell during the
    // request, and closing with true on success.
    QCoro::Task<> submit()
    {
        if (m_saving)
            co_return;
        // The text is trimmed for this check, so an identity story made of spaces counts as
        // missing and no request is sent.
        if (text::trim(m_identity->text()).isEmpty()) {
            m_error = QStringLiteral("先写一句身份叙事 —— 观众追一个账号,追的是一个具体的人");
            m_shell->setError(m_error);
            co_return;
        }
        QPointer<OwnerCardDialog> self(this);
        m_saving = true;
        m_error.clear();
        m_shell->setBusy(true);
        m_shell->setError({});
        try {
            // The JSON text is produced before the wait, so it is a snapshot of the form at the
            // moment of saving.
            auto putting = Backend::putJsonText(QStringLiteral("/api/admin/content/owner-card"), ojson::write(body()));
            co_await std::move(putting);
            if (!self || !self->m_route)
                co_return;
            // Taken before pop() for the same reason as in the cat's dialog: afterwards neither
            // the dialog nor its route can be relied on to exist.
            QWidget *ctx = self->m_route->parentWidget();
            self->m_route->pop(true);
            toast(ctx, QStringLiteral("人设卡已保存"));
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            // Resetting the flag and the shell's busy state together matters, since submit()
            // returns at once while m_saving is true and a retry would do nothing.
            self->m_saving = false;
            self->m_error = QStringLiteral("保存失败:") + Backend::humanError(e);
            self->m_shell->setBusy(false);
            self->m_shell->setError(self->m_error);
        }
    }

    QPointer<DialogRoute> m_route;
    DialogShell *m_shell = nullptr;
    QWidget *m_holder = nullptr;
    bool m_loading = true, m_saving = false, m_drafting = false;
    QString m_error;
    QJsonObject m_facts;
    QString m_mode = QStringLiteral("hands");
    TextController *m_identity, *m_selfRef, *m_tone, *m_catchphrase, *m_selfDesc, *m_redInput;
    QList<Stance> m_stances;
    QStringList m_redLines;
};

} // namespace

// Opens the cat editor and waits until it closes. The result is true only when the dialog was
// closed with true, which submit() does after a successful save, so a caller can use it to decide
// whether to refresh.
QCoro::Task<bool> showCatRoleCard(QWidget *context, qint64 catId, QString name)
{
    // Read-only accounts are stopped before the dialog is created, so no card is loaded and the
    // caller gets the same false as after a cancel.
    if (Backend::readOnly()) {
        toast(context, QStringLiteral("只读账号,无编辑权限"), {.error = true});
        co_return false;
    }
    DialogOptions o;
    // A click outside the dialog does not close it, which keeps a stray click from throwing away
    // unsaved input.
    o.barrierDismissible = false;
    auto showing = showDesktopDialog(
        context, [catId, name](DialogRoute *route) { return escDismissible(new CatRoleCardDialog(route, catId, name)); }, o);
    const QVariant result = co_await std::move(showing);
    // A dialog closed without a result gives an invalid QVariant, which is reported as false, just
    // like an explicit false.
    co_return result.isValid() && result.toBool();
}

// Owner counterpart of showCatRoleCard(), with the same read-only check and the same meaning of
// the returned value. It needs no id because the owner card has one fixed address.
QCoro::Task<bool> showOwnerCard(QWidget *context)
{
    if (Backend::readOnly()) {
        toast(context, QStringLiteral("只读账号,无编辑权限"), {.error = true});
        co_return false;
    }
    DialogOptions o;
    // As in the cat editor, unsaved text should not be lost to a click beside the dialog.
    o.barrierDismissible = false;
    auto showing = showDesktopDialog(context, [](DialogRoute *route) { return escDismissible(new OwnerCardDialog(route)); }, o);
    const QVariant result = co_await std::move(showing);
    co_return result.isValid() && result.toBool();
}
