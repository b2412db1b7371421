/*
 * Builds the dialog that creates a cat record or edits a stored one, and saves the result. The
 * picks (sex, parents, category, media, switches) live in m_v, while seven text controllers hold
 * the typed text; values() joins the two for the save. A pick writes m_v first, and a refresh
 * method then rebuilds the widgets that show it. submit() checks the fields, awaits
 * checksBeforeSaving(), then posts a new record or hands an edit to saveOverStored(), and pops the
 * route with true on success. The form can close during a wait, so the coroutines test a QPointer
 * to it before they touch its members again.
 */
#include "desktop/features/cats/cat_form_dialog.h"
#include "desktop/features/cats/parent_checks.h"
#include "shared/domain/cat/cat_money.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/features/cats/pet_intro_dialog.h"
#include "desktop/features/cats/sale_confirm_sheet.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/core/utils/microchip.h"
#include "shared/domain/cat/microchip_rules.h"
#include "shared/l10n/app_localizations.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The hooks are one object for the whole process. A hook that is set replaces the matching dialog
// (sale sheet, leave-sold question, cat picker, intro dialog) at its call site below; an empty one
// leaves the real dialog in use. A hook stays in force for later forms until it is cleared.
CatFormHooks &CatFormHooks::instance()
{
    static CatFormHooks hooks;
    return hooks;
}

namespace {
// The intro's strings are taken in Simplified Chinese whatever the interface language is, which
// matches the fixed Chinese labels of the rest of the form.
const AppLocalizations &introCopy()
{
    return appLocalizationsFor(TextLanguage::Simplified);
}

// Replaces the one child of a holder.
void setContent(QWidget *holder, QWidget *content)
{
    // The cast is unchecked, so the widget passed in must come from holder(), which gives it a
    // QVBoxLayout.
    auto *l = static_cast<QVBoxLayout *>(holder->layout());
    // The old content is hidden and deleted later, not at once: a pill or a clear button calls a
    // refresh from its own handler, and deleting it there would destroy the widget whose code is
    // still running. Hiding keeps it from showing beside the new content until the event loop
    // removes it. takeAt gives up the layout item, so that is deleted here.
    while (QLayoutItem *item = l->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (content)
        l->addWidget(content);
}

// An empty slot with a fixed place in the form. The refresh methods swap its content through
// setContent(), so the surrounding layout and the text fields next to it stay untouched.
QWidget *holder()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
}

QWidget *labelled(const QString &label, QWidget *control)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(fieldLabel(label));
    l->addWidget(control);
    return w;
}

// Places the parts side by side, with widths shared by the stretches; a missing stretch counts as
// 1. For example {3, 2} gives the chip number three shares of the spare width and its date two.
// Parts are aligned to the top, so a part that grows, such as the chip column with its hint line,
// does not push its neighbour to the middle.
QWidget *row(const QList<QWidget *> &parts, const QList<int> &stretches)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    for (int i = 0; i < parts.size(); ++i)
        l->addWidget(parts.at(i), stretches.value(i, 1), Qt::AlignTop);
    return w;
}

QWidget *column(const QList<QWidget *> &parts, int spacing = 14)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *p : parts)
        l->addWidget(p);
    return w;
}

// The name becomes the object name of the returned Clickable, not of the inner row, so a lookup by
// name finds the widget that takes the tap.
QWidget *link(Glyph icon, const QString &text, std::function<void()> onTap, const QString &name)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(Glyphs::label(icon, 13, AT::accent));
    l->addWidget(kit::text(text, 12, 500, AT::accent));
    auto *c = new Clickable(w, std::move(onTap));
    c->setObjectName(name);
    return c;
}

// The keys are matched by text against the entries of m_v.show in buildDisplay(), so a key changed
// here must be changed there too. The list order is the order of the tiles.
const QList<std::pair<QString, QString>> &showLabels()
{
    static const QList<std::pair<QString, QString>> labels{
        {"is_show", "公开展示"},           {"is_show_price", "展示价格"},  {"is_show_detail", "展示详情"},
        {"is_show_vaccination", "展示疫苗"}, {"is_show_event", "展示日常"},  {"is_show_weight", "展示体重"},
        {"is_show_pedigree", "展示血统信息"}, {"is_show_age", "展示年龄"},
    };
    return labels;
}

// Despite its name this reads any entry of a JSON object as trimmed text: a missing or null entry
// gives an empty string, and a number is turned into its text form. The price, colour, name and
// tag lookups below use it, so that they can treat empty as "nothing there".
QString chipAnswerText(const QJsonObject &answer, const char *key)
{
    const QJsonValue v = answer.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? QString() : text::trim(json::textForm(v));
}
} // namespace

// Resolves to true only when the dialog was popped with the bool true, which submit() does after a
// successful save. A dismissal without a result, or with another type, counts as false. The queue
// is held by reference in the builder and in the form, so a queue passed in must outlive the
// dialog.
QCoro::Task<bool> CatFormDialog::show(QWidget *context, std::optional<QJsonObject> cat,
                                      std::optional<PathNamePairs> initialUploadPaths, UploadCenter *queue)
{
    UploadCenter &q = queue ? *queue : UploadCenter::instance();
    const PathNamePairs uploads = initialUploadPaths.value_or(PathNamePairs{});
    DialogBuilder build = [cat, uploads, &q](DialogRoute *route) -> QWidget * {
        return escDismissible(new CatFormDialog(cat, uploads, q, route));
    };
    QCoro::Task<QVariant> showing = showDesktopDialog(context, build);
    const QVariant result = co_await std::move(showing);
    co_return result.isValid() && result.typeId() == QMetaType::Bool && result.toBool();
}

// Opens the form for a new record prefilled from `start`, of which the constructor reads the
// birthday, the parent ids and the parent objects. The result follows the same rule as show().
QCoro::Task<bool> CatFormDialog::showNew(QWidget *context, QJsonObject start)
{
    UploadCenter &q = UploadCenter::instance();
    DialogBuilder build = [start, &q](DialogRoute *route) -> QWidget * {
        return escDismissible(new CatFormDialog(std::nullopt, PathNamePairs{}, q, route, nullptr, start));
    };
    QCoro::Task<QVariant> showing = showDesktopDialog(context, build);
    const QVariant result = co_await std::move(showing);
    co_return result.isValid() && result.typeId() == QMetaType::Bool && result.toBool();
}

CatFormDialog::CatFormDialog(std::optional<QJsonObject> cat, PathNamePairs uploads, UploadCenter &queue,
                             DialogRoute *route, QWidget *parent, QJsonObject start)
    : QWidget(parent), m_isEdit(cat.has_value()), m_m(cat.value_or(QJsonObject{})), m_queue(queue), m_route(route)
{
    setObjectName(QStringLiteral("CatFormDialog"));
    const qint64 today = *CalendarDate::encode(CalendarDate::beijingToday());
    m_v = cat_form::startValues(m_m, m_isEdit, today, MicrochipSupport::supported());
    // The values as the form opened. An edit compares against them in checksBeforeSaving() and
    // saveOverStored() to tell what was changed here, so nothing may write to m_start later.
    m_start = m_v;
    if (m_m.value(QStringLiteral("father")).isObject())
        m_father = m_m.value(QStringLiteral("father")).toObject();
    if (m_m.value(QStringLiteral("mother")).isObject())
        m_mother = m_m.value(QStringLiteral("mother")).toObject();
    if (!m_isEdit) {
        // A kitten of a litter: its parents and its birth day are the litter's.
        if (const qint64 born = mapInt(start, QStringLiteral("birthday")); born > 0)
            m_v.birthday = born;
        // Each parent needs both halves: the id in m_v, which is saved, and the object, which the
        // card shows. An id below 1 means no parent. If `start` holds father_id 12 but no father
        // object, the stored object is just {"id": 12} and the card shows "—" for the name and the
        // variety.
        for (const bool father : {true, false}) {
            const QString key = father ? QStringLiteral("father") : QStringLiteral("mother");
            const qint64 id = mapInt(start, key + QStringLiteral("_id"));
            if (id < 1)
                continue;
            QJsonObject parent = start.value(key).toObject();
            parent.insert(QStringLiteral("id"), id);
            (father ? m_v.fatherId : m_v.motherId) = id;
            (father ? m_father : m_mother) = parent;
        }
    }
    // The controllers have to exist before the build methods run, since those hand them to the
    // text fields. From here on the typed text lives in the controllers, and the matching entries
    // of m_v keep their starting values.
    m_nameC = new TextController(m_v.name, this);
    m_varietyC = new TextController(m_v.variety, this);
    m_chipC = new TextController(m_v.chip, this);
    m_introC = new TextController(m_v.intro, this);
    m_priceC = new TextController(m_v.price, this);
    m_basePriceC = new TextController(m_v.basePrice, this);
    m_sortC = new TextController(m_v.sort, this);

    m_photoField = new ImageUploadField(photoSettings());
    m_videoField = new VideoUploadField(videoSettings());
    m_parentsHolder = holder();
    // buildBasics(), buildPricing() and buildDisplay() create the holders that refresh() fills
    // further down, so refresh() must not run before this column is built.
    auto *body = column({accentSection(buildBasics(), QStringLiteral("基本信息")),
                         accentSection(m_photoField, QStringLiteral("媒体 · 相册"),
                                       QStringLiteral("可多选/拖入,拖动缩略图排序(第一张即封面),最多 9 张")),
                         accentSection(m_videoField, QStringLiteral("媒体 · 视频"),
                                       QStringLiteral("大视频自动分片上传,断网可续传;封面自动抽帧")),
                         accentSection(m_parentsHolder, QStringLiteral("繁育关系")),
                         accentSection(buildPricing(), QStringLiteral("定价定级")),
                         accentSection(buildDisplay(), QStringLiteral("展示设置"))},
                        16);

    DialogShellSettings s;
    s.title = m_isEdit ? QStringLiteral("编辑宠物") : QStringLiteral("新增宠物");
    s.icon = Glyphs::text(Glyph::pets);
    s.children = {body};
    s.primaryLabel = m_isEdit ? QStringLiteral("保存") : QStringLiteral("创建档案");
    s.width = 680;
    m_shell = new DialogShell(s);
    m_shell->setOnPrimary([this] {
        if (!m_saving)
            async::detach(submit());
    });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_shell);
    setMaximumWidth(680);

    // An error set for the chip number belongs to the text that was refused, so the first edit
    // clears it both under the field and in the shell's error line. Errors about other fields are
    // left standing, because m_chipError is empty then. The hint is worked out again on each
    // change.
    connect(m_chipC, &TextController::textChanged, this, [this] {
        if (m_chipError) {
            m_chipError.reset();
            setError(std::nullopt);
        }
        refreshChip();
    });
    refresh();

    async::detach(loadLevels());
    // Uploads handed over at opening run through the queue and can finish after the form is gone,
    // which is why the callback holds a guarded pointer instead of `this`.
    QPointer<CatFormDialog> self(this);
    for (const auto &file : uploads) {
        auto target =
            UploadTarget::callback(QStringLiteral("新宠物档案照片"), [self](QString url) -> QCoro::Task<> {
                // After the form has closed the address is dropped.
                if (self && !url.isEmpty()) {
                    self->m_v.photos.append(url);
                    self->m_photoField->setSettings(self->photoSettings());
                }
                co_return;
            });
        m_queue.enqueue(file.second, file.first, std::move(target));
    }
}

CatFormDialog::~CatFormDialog() = default;

QWidget *CatFormDialog::buildBasics()
{
    m_nameField = new LabeledText(QStringLiteral("名字 *"), m_nameC, {.hint = QStringLiteral("请输入宠物名字")});
    m_nameField->setObjectName(QStringLiteral("name"));
    m_sexHolder = holder();
    m_neuterHolder = holder();
    // The date writes straight into m_v, unlike the text fields, whose text is collected by
    // values().
    auto *birth = new LabeledDate(
        QStringLiteral("出生日期"), m_v.birthday, [this](qint64 v) { m_v.birthday = v; }, QStringLiteral("选择日期"));
    birth->setObjectName(QStringLiteral("birthday"));
    QList<QWidget *> parts{m_nameField,
                           row({labelled(QStringLiteral("性别"), m_sexHolder),
                                labelled(QStringLiteral("绝育"), m_neuterHolder)},
                               {1, 1}),
                           birth};
    // The chip widgets exist only when chips are supported. refreshChip() tests the same flag
    // before it uses them, so the two conditions must stay alike.
    if (m_v.chipSupported) {
        m_chipField = new LabeledText(QStringLiteral("芯片号"), m_chipC,
                                      {.hint = QStringLiteral("15 位数字"), .mono = true});
        m_chipField->setObjectName(QStringLiteral("chip"));
        m_chipHintHolder = holder();
        m_chipAtHolder = holder();
        parts << row({column({m_chipField, m_chipHintHolder}, 6), m_chipAtHolder}, {3, 2});
    }
    auto *variety = new LabeledText(QStringLiteral("品种 / 毛色"), m_varietyC, {.hint = QStringLiteral("如:布偶 海双色")});
    parts << variety;
    parts << petIntroAiGate([this](bool) {
        const AppLocalizations &copy = introCopy();
        auto *intro = new LabeledText(QStringLiteral("简介"), m_introC,
                                      {.hint = copy.introHint(), .lines = 10, .minLines = 3});
        intro->setObjectName(QStringLiteral("intro"));
        m_introLinks = holder();
        return column({intro, m_introLinks}, 6);
    });
    return column(parts);
}

QWidget *CatFormDialog::buildPricing()
{
    m_categoryHolder = holder();
    m_levelHolder = holder();
    auto *price = new LabeledText(QStringLiteral("售价(¥)"), m_priceC, {.hint = QStringLiteral("可留空"), .numeric = true});
    auto *base =
        new LabeledText(QStringLiteral("底价(¥,不可逆)"), m_basePriceC, {.hint = QStringLiteral("可留空"), .numeric = true});
    return column({labelled(QStringLiteral("档案分类"), m_categoryHolder),
                   labelled(QStringLiteral("血统定级"), m_levelHolder), row({price, base}, {1, 1})});
}

QWidget *CatFormDialog::buildDisplay()
{
    // A weight stored below zero shows with its sign (the save reads a sign too): without it the
    // field showed another weight than the one the record holds and sends back.
    auto *sort = new LabeledText(QStringLiteral("排序权重"), m_sortC, {.numeric = true, .negative = true});
    sort->setObjectName(QStringLiteral("sort"));
    sort->setFixedWidth(160);
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("show-switches"));
    auto *g = new FlowLayout(grid, 10, 10);
    g->setContentsMargins(0, 0, 0, 0);
    // A flow layout's height depends on its width, and the enclosing layout asks for that only
    // when the size policy says so. Three tiles of 190 with gaps of 10 need 590, four need 790, so
    // a dialog 680 wide fits at most three in a line, and the eight tiles take three lines or
    // more.
    QSizePolicy policy = grid->sizePolicy();
    policy.setHeightForWidth(true);
    grid->setSizePolicy(policy);
    for (const auto &[key, label] : showLabels()) {
        // A key with no entry in m_v.show is drawn as on. The toggle below changes an existing
        // entry and adds none, so the starting values have to contain the key for a switch to have
        // an effect.
        bool on = true;
        for (const auto &[k, v] : m_v.show)
            if (k == key)
                on = v;
        const QString k = key;
        auto *tile = new ToggleTile(Glyph::preview, label, on, [this, k](bool value) {
            for (auto &entry : m_v.show)
                if (entry.first == k)
                    entry.second = value;
        });
        tile->setObjectName(QStringLiteral("show_") + key);
        tile->setFixedWidth(190);
        g->addWidget(tile);
    }
    return column({sort, grid});
}

void CatFormDialog::refresh()
{
    refreshPills();
    refreshChip();
    refreshParents();
}

// Rebuilds the pills and the intro links from m_v, m_levels and m_introBeforeAi, so code that
// changes one of these calls it afterwards. The pill keys are the stored numbers as text: picking
// "2" for sex comes back through toLongLong() as 2.
void CatFormDialog::refreshPills()
{
    setContent(m_sexHolder, new Segmented({{"1", "公"}, {"2", "母"}, {"0", "未知"}}, QString::number(m_v.sex),
                                          [this](const QString &v) { setSex(v.toLongLong()); }));
    setContent(m_neuterHolder, new Segmented({{"0", "未绝育"}, {"1", "已绝育"}}, m_v.neutered ? "1" : "0",
                                             [this](const QString &v) {
                                                 m_v.neutered = v == u"1";
                                                 refreshPills();
                                             }));
    // Category 5 is offered only while editing, because onCategoryPicked() sends a move to 5
    // through the sale sheet, which needs the id of a stored cat.
    QList<std::pair<QString, QString>> cats{{"0", "成长期"}, {"1", "待售崽崽"}, {"2", "现役"}, {"3", "预备役"}, {"4", "退役"}};
    if (m_isEdit)
        cats.append(std::pair<QString, QString>(QStringLiteral("5"), QStringLiteral("已有家长")));
    setContent(m_categoryHolder, new Segmented(cats, QString::number(m_v.category), [this](const QString &v) {
                   async::detach(onCategoryPicked(v.toLongLong()));
               }));
    // The levels arrive after the form is on screen. Until then this note stands in for the pills,
    // and m_v.tag keeps the value it started with.
    if (m_levels.isEmpty()) {
        setContent(m_levelHolder, kit::text(QStringLiteral("加载等级中…"), 12, 400, AT::textFaint));
    } else {
        QList<std::pair<QString, QString>> levels;
        for (const QJsonObject &lv : m_levels)
            levels.append({QString::number(mapInt(lv, QStringLiteral("id"))),
                           mapStr(lv, QStringLiteral("name"), QStringLiteral("等级"))});
        setContent(m_levelHolder, new Segmented(levels, QString::number(m_v.tag), [this](const QString &v) {
                       m_v.tag = v.toLongLong();
                       refreshPills();
                   }));
    }
    QWidget *links = new QWidget;
    auto *ll = new QHBoxLayout(links);
    ll->setContentsMargins(0, 0, 0, 0);
    const AppLocalizations &copy = introCopy();
    if (m_introBeforeAi)
        ll->addWidget(link(Glyph::arrowLeft, copy.introRestore(), [this] { restoreIntro(); },
                           QStringLiteral("intro-restore")));
    ll->addStretch(1);
    ll->addWidget(link(Glyph::sparkle, copy.introAiButton(), [this] { async::detach(openIntroAi()); },
                       QStringLiteral("intro-ai")));
    setContent(m_introLinks, links);
}

void CatFormDialog::setSex(qint64 sex)
{
    m_v.sex = sex;
    refreshPills();
}

// Reads the hint line that refreshChip() built last. Without one, as when chips are not supported,
// the answer is an empty string.
QString CatFormDialog::chipHintText() const
{
    return m_chipHint ? m_chipHint->text() : QString();
}

// Rebuilds the hint line and the implant date from the chip text, but not the chip field itself,
// which keeps its cursor while the user types. A refusal in m_chipError takes precedence over the
// live hint: it replaces the message, colours it as an error and suppresses the check mark, even
// if the number's format is fine.
void CatFormDialog::refreshChip()
{
    if (!m_v.chipSupported)
        return;
    const MicrochipHint hint = microchip_rules::microchipHint(m_chipC->text());
    const bool errorState = m_chipError.has_value() || hint.tone == MicrochipTone::error;
    m_chipField->setInvalid(errorState);
    auto *line = new QWidget;
    auto *hl = new QHBoxLayout(line);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(4);
    if (!m_chipError && hint.tone == MicrochipTone::ok) {
        const QColor gold = AT::isDark() ? QColor(0xD2, 0xB4, 0x6B) : QColor(0x8B, 0x6B, 0x2E);
        hl->addWidget(Glyphs::label(Glyph::check, 12, gold));
    }
    QFont f = AT::baseFont();
    f.setPixelSize(11);
    m_chipHint = new FittedText(m_chipError.value_or(hint.message), f, errorState ? AT::rose : AT::textDim, nullptr, 1.4,
                                Qt::AlignLeft);
    m_chipHint->setObjectName(QStringLiteral("chip-hint"));
    hl->addWidget(m_chipHint, 1);
    setContent(m_chipHintHolder, line);

    // Whether there is a chip number is decided on the normalized text, so input that normalizes
    // to nothing counts as empty. The date picker is rebuilt each time because its placeholder and
    // its enabled look depend on this.
    const bool empty = Microchip::normalize(m_chipC->text()).isEmpty();
    auto *at = new LabeledDate(
        QStringLiteral("植入日期"), m_v.chipAt, [this](qint64 v) {
            m_v.chipAt = v;
            refreshChip();
        },
        empty ? QStringLiteral("先填芯片号") : QStringLiteral("可不填"),
        [this] {
            m_v.chipAt = 0;
            refreshChip();
        });
    at->setObjectName(QStringLiteral("chip-at"));
    // Without a chip number the date is dimmed and takes no mouse clicks. A date already in
    // m_v.chipAt is kept, so it shows again once a number is typed.
    if (empty) {
        auto *dim = new QGraphicsOpacityEffect(at);
        dim->setOpacity(0.45);
        at->setGraphicsEffect(dim);
        at->setAttribute(Qt::WA_TransparentForMouseEvents);
        at->setFocusPolicy(Qt::NoFocus);
    }
    setContent(m_chipAtHolder, at);
}

void CatFormDialog::refreshParents()
{
    QPointer<CatFormDialog> self(this);
    // Builds one parent card: an invitation to pick while the parent is unset, otherwise its
    // thumbnail, name, variety and a clear button, with the border in the parent's accent colour.
    auto card = [this](bool father) -> QWidget * {
        const QString label = father ? QStringLiteral("父(种公)") : QStringLiteral("母(种母)");
        const QColor accent = father ? AT::blue : AT::rose;
        const std::optional<QJsonObject> &parent = father ? m_father : m_mother;
        auto *inner = new QWidget;
        auto *l = new QHBoxLayout(inner);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(10);
        if (!parent) {
            l->addWidget(Glyphs::label(Glyph::plus, 16, accent));
            l->addWidget(kit::text(QStringLiteral("选择") + label, 13, 500, AT::textBody), 1);
        } else {
            l->addWidget(pickerThumb(mapStr(*parent, QStringLiteral("thumb"))));
            auto *texts = new QWidget;
            auto *tl = new QVBoxLayout(texts);
            tl->setContentsMargins(0, 0, 0, 0);
            tl->setSpacing(2);
            // One line each, cut with an ellipsis: a long name never widens the card.
            auto *title = new ElidedText(label + QStringLiteral(" · ") + mapStr(*parent, QStringLiteral("name"), QStringLiteral("—")),
                                         13, 500, AT::text);
            title->setObjectName(QStringLiteral("parent-title"));
            auto *sub = new ElidedText(mapStr(*parent, QStringLiteral("variety"), QStringLiteral("—")), 11, 400, AT::textDim);
            tl->addWidget(title);
            tl->addWidget(sub);
            l->addWidget(texts, 1);
            // Clearing resets the id and the object together. With only the object reset the card
            // would look empty while the old id was still saved.
            auto *clear = new Clickable(Glyphs::label(Glyph::close, 14, AT::textDim), [this, father] {
                if (father) {
                    m_v.fatherId = 0;
                    m_father.reset();
                } else {
                    m_v.motherId = 0;
                    m_mother.reset();
                }
                refreshParents();
            });
            clear->setObjectName(father ? QStringLiteral("clear-father") : QStringLiteral("clear-mother"));
            l->addWidget(clear);
        }
        auto *box = new kit::Box(inner,
                                 kit::BoxLook{AT::whiteA03, parent ? kit::withAlpha(accent, 0.4) : AT::whiteA10, 12, 1},
                                 QMargins(12, 10, 12, 10));
        auto *c = new Clickable(box, [this, father] { async::detach(pickParent(father)); });
        c->setObjectName(father ? QStringLiteral("father-card") : QStringLiteral("mother-card"));
        return c;
    };
    setContent(m_parentsHolder, row({card(true), card(false)}, {1, 1}));
}

// Gives the photo field a snapshot of m_v.photos along with callbacks that change that list. The
// field does not follow the list by itself, so each callback passes it fresh settings after the
// change. They hold a guarded pointer because an upload may finish after the form has closed.
ImageUploadFieldSettings CatFormDialog::photoSettings()
{
    QPointer<CatFormDialog> self(this);
    ImageUploadFieldSettings s;
    s.urls = m_v.photos;
    s.maxCount = 9;
    s.tileSize = 96;
    s.queue = &m_queue;
    s.onAdded = [self](QString url) -> QCoro::Task<> {
        if (self) {
            self->m_v.photos.append(url);
            self->m_photoField->setSettings(self->photoSettings());
        }
        co_return;
    };
    s.onRemove = [self](QString url) {
        if (!self)
            return;
        // Takes out the first match only. If an address is listed twice, as in [a, b, a], removing
        // a leaves [b, a].
        self->m_v.photos.removeOne(url);
        self->m_photoField->setSettings(self->photoSettings());
    };
    s.onReorder = [self](QStringList urls) {
        if (!self)
            return;
        self->m_v.photos = urls;
        self->m_photoField->setSettings(self->photoSettings());
    };
    return s;
}

// Works as photoSettings() does, but the entries are JSON objects. A removal therefore looks for
// an object equal in all its entries, and there is no reorder callback.
VideoUploadFieldSettings CatFormDialog::videoSettings()
{
    QPointer<CatFormDialog> self(this);
    VideoUploadFieldSettings s;
    s.videos = m_v.videos;
    s.maxCount = 9;
    s.tileSize = 96;
    s.queue = &m_queue;
    s.onAdded = [self](QJsonObject video) -> QCoro::Task<> {
        if (self) {
            self->m_v.videos.append(video);
            self->m_videoField->setSettings(self->videoSettings());
        }
        co_return;
    };
    s.onRemove = [self](QJsonObject video) {
        if (!self)
            return;
        self->m_v.videos.removeOne(video);
        self->m_videoField->setSettings(self->videoSettings());
    };
    return s;
}

// Started from the constructor and not awaited there, so the form opens without waiting. A failed
// request ends quietly: the level pills do not appear, and the tag the record came with is still
// in m_v for the save.
QCoro::Task<> CatFormDialog::loadLevels()
{
    QPointer<CatFormDialog> self(this);
    QList<QJsonObject> levels;
    try {
        auto loading = Backend::list(QStringLiteral("/api/admin/cat/levels"));
        levels = co_await std::move(loading);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    m_levels = levels;
    refreshPills();
}

QString CatFormDialog::error() const
{
    return m_shell->error();
}

void CatFormDialog::setError(const std::optional<QString> &error)
{
    m_shell->setError(error.value_or(QString()));
}

QLineEdit *CatFormDialog::nameField() const
{
    return m_nameField->lineEdit();
}

// Gives access to a text controller by its field key; an unknown key gives a null pointer, which
// the caller has to expect.
TextController *CatFormDialog::text(const QString &key) const
{
    if (key == u"name")
        return m_nameC;
    if (key == u"variety")
        return m_varietyC;
    if (key == u"chip")
        return m_chipC;
    if (key == u"intro")
        return m_introC;
    if (key == u"price")
        return m_priceC;
    if (key == u"base_price")
        return m_basePriceC;
    if (key == u"sort")
        return m_sortC;
    return nullptr;
}

// The seven text entries of m_v are out of date as soon as the user types, so a request body must
// be built from this result and not from m_v.
CatFormValues CatFormDialog::values() const
{
    CatFormValues v = m_v;
    v.name = m_nameC->text();
    v.variety = m_varietyC->text();
    v.chip = m_chipC->text();
    v.intro = m_introC->text();
    v.price = m_priceC->text();
    v.basePrice = m_basePriceC->text();
    v.sort = m_sortC->text();
    return v;
}

// The checks that need no request come first and return before m_saving is set, so the button
// works again at once. The first refusal ends the run: with both prices wrong, only the one about
// 售价 is shown.
QCoro::Task<> CatFormDialog::submit()
{
    if (m_saving)
        co_return;
    if (text::trim(m_nameC->text()).isEmpty()) {
        setError(QStringLiteral("请输入宠物名字"));
        co_return;
    }
    if (m_v.chipSupported && !microchip_rules::passes(m_chipC->text())) {
        m_chipError = microchip_rules::formatRefusal();
        setError(m_chipError);
        refreshChip();
        co_return;
    }
    for (const auto &[field, controller] : {std::pair{QStringLiteral("售价"), m_priceC}, std::pair{QStringLiteral("底价"), m_basePriceC}})
        if (const std::optional<QString> refused = cat_money::priceRefusal(field, controller->text())) {
            setError(*refused);
            co_return;
        }
    // Set before the first wait, so a second tap during the checks, the questions or the request
    // finds it and does nothing. Each later way out with the form still open must therefore clear
    // it again.
    m_saving = true;
    m_chipError.reset();
    setError(std::nullopt);
    m_shell->setBusy(true);
    refreshChip();
    QPointer<CatFormDialog> self(this);
    auto checking = checksBeforeSaving();
    const cat_form::FormChecks checks = co_await std::move(checking);
    if (!self)
        co_return;
    // Makes the form usable again after a refusal or a cancelled question. It works on `this`, so
    // it may be called only where self has just been tested.
    const auto stop = [this](const std::optional<QString> &error) {
        m_saving = false;
        m_shell->setBusy(false);
        setError(error);
    };
    if (checks.refusal) {
        stop(*checks.refusal);
        co_return;
    }
    if (!checks.warnings.isEmpty()) {
        ConfirmOptions o;
        o.message = checks.warnings.join(u'\n');
        o.confirmLabel = QStringLiteral("仍然保存");
        o.cancelLabel = QStringLiteral("返回修改");
        o.danger = false;
        auto asking = confirmDialog(this, QStringLiteral("保存前再看一眼"), o);
        const bool go = co_await std::move(asking);
        if (!self)
            co_return;
        if (!go) {
            stop(std::nullopt);
            co_return;
        }
    }
    // Read after the checks and the question, so the save takes the fields as they stand at this
    // moment.
    const CatFormValues v = values();
    std::exception_ptr failure;
    // Both kinds of save report failure by throwing. The exception is kept and handled below,
    // after the test that the form still exists. A false from saveOverStored() is no failure: the
    // user chose not to overwrite, or the form is gone, so no error text is shown.
    try {
        if (m_isEdit) {
            auto saving = saveOverStored(v);
            if (!co_await std::move(saving)) {
                if (self)
                    stop(std::nullopt);
                co_return;
            }
        } else {
            auto sending = Backend::post(QStringLiteral("/api/admin/cats/add"), cat_form::createBody(v));
            co_await std::move(sending);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        if (m_route)
            m_route->pop(true);
        co_return;
    }
    // When the failure means that the chip number is already in use, the message is also kept in
    // m_chipError. It then stands under the chip field as well as in the shell, and disappears
    // with the next edit of the number.
    const std::optional<QString> taken = microchip_rules::microchipTakenMessage(failure);
    m_saving = false;
    m_shell->setBusy(false);
    if (taken)
        m_chipError = taken;
    setError(QStringLiteral("保存失败:") + (taken ? *taken : Backend::humanError(failure)));
    refreshChip();
}

// Returns true once the update was sent, even if the form closed meanwhile, and false when the
// user declined to overwrite or the form closed before the question was settled. Errors leave as
// exceptions, which submit() turns into text.
QCoro::Task<bool> CatFormDialog::saveOverStored(CatFormValues v)
{
    // The record may have changed since the form opened (an upload into the album, the dossier's
    // own edits, another window): the save reads it again under the cat's lock, so the album's
    // writes wait for it, and keeps what changed elsewhere. A field changed both here and there
    // is asked about first, outside the lock.
    struct Round {
        QStringList clashes;
        QJsonObject stored;
    };
    QPointer<CatFormDialog> self(this);
    const qint64 id = mapInt(m_m, QStringLiteral("id"));
    const QJsonObject loaded = m_m;
    const CatFormValues start = m_start;
    QJsonObject overwrite;
    for (;;) {
        // Carries the outcome out of the operation, which itself returns nothing. It is new for
        // each round, so clashes of an earlier round cannot be mistaken for new ones; an empty
        // clash list after the lock means the update went out.
        auto round = std::make_shared<Round>();
        // The operation captures copies and no pointer to the form, so a save that has begun can
        // finish after the form is closed. `overwrite` is copied too, so it has to be built anew
        // in each round to see what was agreed to in the last one.
        std::function<QCoro::Task<>()> op = [id, loaded, start, v, overwrite, round]() -> QCoro::Task<> {
            auto reading = Backend::obj(QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(id));
            const QJsonObject stored = co_await std::move(reading);
            // An answer that is not this cat's record (none, as for a cat deleted meanwhile) is no
            // base to save over: every entry would go back empty.
            if (mapInt(stored, QStringLiteral("id")) != id)
                throw PlainException(QStringLiteral("读不到这只宠物现在的档案(可能已被删除),这次没有保存"));
            // A media list that does not read is never written over.
            UploadCenter::_decodeMediaUrls(stored.value(QStringLiteral("photos")));
            UploadCenter::_decodeMediaList(stored.value(QStringLiteral("videos")));
            const cat_form::StoredEdit edit = cat_form::storedEditBody(loaded, start, v, stored, overwrite);
            if (!edit.clashes.isEmpty()) {
                round->clashes = edit.clashes;
                round->stored = stored;
                co_return;
            }
            auto sending = Backend::put(QStringLiteral("/api/admin/cats/update/") + net::pathSegment(id), edit.body);
            co_await std::move(sending);
        };
        auto locked = m_queue.withCatLock(id, std::move(op));
        co_await std::move(locked);
        if (round->clashes.isEmpty())
            co_return true;
        if (!self)
            co_return false;
        QStringList labels;
        // Several keys can share one label, and each label is named once in the question.
        for (const QString &key : round->clashes)
            if (const QString l = cat_form::fieldLabel(key); !labels.contains(l))
                labels << l;
        const QString name = mapStr(round->stored, QStringLiteral("name"), mapStr(loaded, QStringLiteral("name")));
        ConfirmOptions o;
        o.message = QStringLiteral("「") + (name.isEmpty() ? QStringLiteral("这只宠物") : name) +
                    QStringLiteral("」在这里打开之后,它的") + labels.join(u'、') +
                    QStringLiteral("又在别处改过。保存会用这里填的覆盖它们;先不保存的话,这里的修改还留着。");
        o.confirmLabel = QStringLiteral("仍然覆盖");
        o.cancelLabel = QStringLiteral("先不保存");
        o.danger = true;
        auto asking = confirmDialog(this, QStringLiteral("档案已在别处改过"), o);
        const bool go = co_await std::move(asking);
        if (!self || !go)
            co_return false;
        // After a yes, the clash values are added to those agreed to in earlier rounds, and the
        // loop reads the record again instead of reusing the copy it holds. The user may take a
        // while to answer with the lock released, so the record can have changed once more, and a
        // new clash leads to a new question.
        const QJsonObject seen = cat_form::clashValues(round->stored, v, round->clashes);
        for (auto it = seen.begin(); it != seen.end(); ++it)
            overwrite.insert(it.key(), it.value());
    }
}

// Collects the parents' facts and the cats of the same name, then leaves the verdict to
// checkCatForm(). A refusal stops the save, while warnings only lead to a question in submit().
// Parents and name are looked up only if they changed; a new record counts as changed in both.
QCoro::Task<cat_form::FormChecks> CatFormDialog::checksBeforeSaving()
{
    QPointer<CatFormDialog> self(this);
    const qint64 catId = m_isEdit ? mapInt(m_m, QStringLiteral("id")) : 0;
    const QString name = text::trim(m_nameC->text());
    const qint64 birthday = m_v.birthday;
    const qint64 fatherId = m_v.fatherId, motherId = m_v.motherId;
    // An edit asks only about what it changed: what was saved before was passed before.
    const bool parentsChanged = !m_isEdit || fatherId != mapInt(m_m, QStringLiteral("father_id")) ||
                                motherId != mapInt(m_m, QStringLiteral("mother_id")) ||
                                birthday != m_start.birthday;
    // Both sides are trimmed, so a stored " Mimi " and a typed "Mimi" count as the same name and
    // cause no request.
    const bool nameChanged = !m_isEdit || name != text::trim(mapStr(m_m, QStringLiteral("name")));
    std::optional<QJsonObject> maps[2] = {m_father, m_mother};
    const qint64 ids[2] = {fatherId, motherId};
    cat_form::ParentFacts facts[2];
    // Index 0 is the father and 1 the mother. An unset parent keeps its default facts. If the form
    // closes during a read, the empty result is of no consequence, since submit() tests for the
    // form itself before using it.
    for (int i = 0; i < 2 && parentsChanged; ++i) {
        if (ids[i] < 1)
            continue;
        auto reading = cat_parents::readParent(catId, ids[i], maps[i]);
        facts[i] = co_await std::move(reading);
        if (!self)
            co_return cat_form::FormChecks{};
    }
    QList<QJsonObject> sameName;
    if (nameChanged) {
        try {
            const QJsonObject query{{"page_num", 0}, {"page_size", 30}, {"data_source", QString()}, {"name", name}};
            auto listing = Backend::list(QStringLiteral("/api/admin/cats"), query);
            sameName = co_await std::move(listing);
        } catch (...) {
            // A failed lookup must not block the save, so it counts as no cat of that name. The
            // request covers the first page of 30 matches.
            sameName.clear();
        }
    }
    co_return cat_form::checkCatForm(catId, name, parentsChanged ? birthday : 0, facts[0], facts[1], sameName);
}

// Decides whether a picked category needs a question first. A new record takes it at once. For a
// stored one, a move to 5 goes through the sale sheet and a move away from 5 through a
// confirmation, and m_v changes only after a yes; other moves, such as 2 to 4, apply directly.
QCoro::Task<> CatFormDialog::onCategoryPicked(qint64 value)
{
    const qint64 previous = m_v.category;
    if (value == previous)
        co_return;
    QPointer<CatFormDialog> self(this);
    if (!m_isEdit) {
        m_v.category = value;
        refreshPills();
        co_return;
    }
    if (value == 5) {
        QString name = text::trim(m_nameC->text());
        if (name.isEmpty())
            name = mapStr(m_m, QStringLiteral("name"), QStringLiteral("这只宠物"));
        QString price = text::trim(m_priceC->text());
        // An empty price field falls back to the price the record was loaded with, so the sale
        // sheet has a figure to start from if there is one.
        if (price.isEmpty())
            price = chipAnswerText(m_m, "price");
        // Takes the sale back in the form: a cat that went from 2 to 5 returns to 2, and
        // saleRegistered is cleared. It holds its own copy of the old category and a guarded
        // pointer, so it does not depend on this coroutine still running or the form still being
        // open.
        std::function<void()> undone = [self, previous] {
            if (!self)
                return;
            self->m_v.category = previous;
            self->m_v.saleRegistered = false;
            self->refreshPills();
        };
        const QString id = QString::number(mapInt(m_m, QStringLiteral("id")));
        const auto &hook = CatFormHooks::instance().saleSheet;
        auto asking = hook ? hook(this, id, name, previous, price, undone)
                           : showSaleConfirmSheet(this, id, name, previous, price, undone);
        const bool sold = co_await std::move(asking);
        if (sold && self) {
            m_v.category = 5;
            m_v.saleRegistered = true;
            refreshPills();
        }
        co_return;
    }
    if (previous == 5) {
        const auto &hook = CatFormHooks::instance().leaveSold;
        auto asking = hook ? hook(this) : confirmLeaveSold(this);
        const bool confirmed = co_await std::move(asking);
        if (confirmed && self) {
            m_v.category = value;
            refreshPills();
        }
        co_return;
    }
    m_v.category = value;
    refreshPills();
}

QCoro::Task<> CatFormDialog::pickParent(bool father)
{
    QPointer<CatFormDialog> self(this);
    const QString title = father ? QStringLiteral("选择父(种公)") : QStringLiteral("选择母(种母)");
    // The picker is limited to one sex, 1 for the father and 2 for the mother. Closing it without
    // a choice leaves the present parent as it is.
    const int sex = father ? 1 : 2;
    const auto &hook = CatFormHooks::instance().pickCat;
    auto picking = hook ? hook(this, title, sex) : pickCat(this, title, std::nullopt, sex);
    const std::optional<QJsonObject> chosen = co_await std::move(picking);
    if (!self || !chosen)
        co_return;
    if (father) {
        m_v.fatherId = mapInt(*chosen, QStringLiteral("id"));
        m_father = *chosen;
    } else {
        m_v.motherId = mapInt(*chosen, QStringLiteral("id"));
        m_mother = *chosen;
    }
    refreshParents();
}

// True only for a temper entry whose source is "manual" and whose word list is not empty:
// {"source": "manual", "words": ["亲人"]} passes, while another source or an empty list does not. A
// failed request counts as no words, so the caller then asks the user for more text.
QCoro::Task<bool> CatFormDialog::hasTemperWords(qint64 id)
{
    try {
        const QString path = QStringLiteral("/api/admin/cat/") + net::pathSegment(id) + QStringLiteral("/traits");
        auto asking = Backend::obj(path);
        const QJsonObject traits = co_await std::move(asking);
        const QJsonValue temper = traits.value(QStringLiteral("temper"));
        if (!temper.isObject())
            co_return false;
        const QJsonObject t = temper.toObject();
        co_return t.value(QStringLiteral("source")) == QJsonValue(QStringLiteral("manual"))
            && t.value(QStringLiteral("words")).isArray() && !t.value(QStringLiteral("words")).toArray().isEmpty();
    } catch (...) {
        co_return false;
    }
}

// Opens the AI helper for the intro if there is something to work from: a draft of at least four
// characters, or, for a stored cat, temper words entered by hand. Otherwise a toast asks for
// input.
QCoro::Task<> CatFormDialog::openIntroAi()
{
    QPointer<CatFormDialog> self(this);
    const QString draft = text::trim(m_introC->text());
    const qint64 id = mapInt(m_m, QStringLiteral("id"));
    const AppLocalizations &copy = introCopy();
    // Counts whole code points, not UTF-16 units. Two cat emoji are four units but two code
    // points, so they are still too short.
    if (draft.toUcs4().size() < 4) {
        bool allowed = false;
        if (m_isEdit && id >= 1) {
            auto asking = hasTemperWords(id);
            allowed = co_await std::move(asking);
            if (!self)
                co_return;
        }
        if (!allowed) {
            toast(this, copy.introNeedInput());
            co_return;
        }
    }
    std::optional<qint64> catId;
    if (m_isEdit && id > 0)
        catId = id;
    const auto &hook = CatFormHooks::instance().introDialog;
    auto asking = hook ? hook(this, catId, draft, introFacts()) : PetIntroDialog::show(this, catId, draft, introFacts());
    const std::optional<QString> chosen = co_await std::move(asking);
    if (!self || !chosen)
        co_return;
    // Only the text from before the first accepted suggestion is kept. If "A" is replaced by "B"
    // and then by "C", the restore link brings back "A". The refresh that follows makes that link
    // appear.
    if (!m_introBeforeAi)
        m_introBeforeAi = m_introC->text();
    m_introC->setText(*chosen);
    refreshPills();
}

void CatFormDialog::restoreIntro()
{
    if (!m_introBeforeAi)
        return;
    m_introC->setText(*m_introBeforeAi);
    // Forgetting the kept text removes the restore link on the next refresh, and the next accepted
    // suggestion keeps a new one.
    m_introBeforeAi.reset();
    refreshPills();
}

// Gathers what the form knows about the cat for the intro dialog, from the fields as they stand
// and not as last saved. Unknown facts are left out instead of sent empty; the category is always
// included. Colour and tags come from the loaded record, since this form has no fields for them.
QJsonObject CatFormDialog::introFacts() const
{
    QJsonObject f;
    if (const QString name = text::trim(m_nameC->text()); !name.isEmpty())
        f.insert(QStringLiteral("name"), name);
    if (const QString breed = text::trim(m_varietyC->text()); !breed.isEmpty())
        f.insert(QStringLiteral("breed"), breed);
    if (const QString color = chipAnswerText(m_m, "color"); !color.isEmpty())
        f.insert(QStringLiteral("color"), color);
    if (m_v.sex == 1 || m_v.sex == 2)
        f.insert(QStringLiteral("sex"), m_v.sex);
    if (m_v.birthday > 0)
        if (const std::optional<QDate> d = CalendarDate::decode(m_v.birthday))
            f.insert(QStringLiteral("birthday"), d->toString(QStringLiteral("yyyy-MM-dd")));
    f.insert(QStringLiteral("category"), m_v.category);
    if (m_father)
        if (const QString n = chipAnswerText(*m_father, "name"); !n.isEmpty())
            f.insert(QStringLiteral("father"), n);
    if (m_mother)
        if (const QString n = chipAnswerText(*m_mother, "name"); !n.isEmpty())
            f.insert(QStringLiteral("mother"), n);
    // The level's name is looked up by its id, so it is missing while the levels have not loaded
    // or when none has that id.
    if (m_v.tag >= 1)
        for (const QJsonObject &lv : m_levels)
            if (mapInt(lv, QStringLiteral("id")) == m_v.tag) {
                if (const QString n = chipAnswerText(lv, "name"); !n.isEmpty())
                    f.insert(QStringLiteral("level"), n);
                break;
            }
    QJsonArray tags;
    // A tag can be an object with a name or a plain text; other kinds and blank names are skipped.
    // For example [{"name": "乖"}, " 粘人 ", 7] becomes ["乖", "粘人"].
    for (const QJsonValue &t : m_m.value(QStringLiteral("tags")).toArray()) {
        QString n;
        if (t.isObject())
            n = chipAnswerText(t.toObject(), "name");
        else if (t.isString())
            n = text::trim(t.toString());
        else
            continue;
        if (!n.isEmpty())
            tags.append(n);
    }
    if (!tags.isEmpty())
        f.insert(QStringLiteral("tags"), tags);
    return f;
}
