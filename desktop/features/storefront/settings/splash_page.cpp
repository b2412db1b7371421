/*
 * Edits the splash screen's settings as a draft and writes them to the service in one save.
 * Widgets send edits to State::set(), which replaces the draft, counts a revision and has
 * refresh() push the draft back into the widgets and previews; when the rows shown must change,
 * build() makes the page anew. save() marks the state busy and starts runSave(), which reads the
 * current document, patches it, writes it and compares revisions before replacing the draft.
 * SplashView loads the data, builds the page and passes later parameters on, so a link can scroll
 * to one row and flash it.
 */
#include "desktop/features/storefront/settings/splash_page.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/settings_requests.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/page_previews/splash_preview.h"
#include "desktop/features/storefront/settings/settings_views.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_pickers.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/domain/storefront/readers/settings_json.h"
#include "desktop/theme/motion_curves.h"

#include <QDate>
#include <QHash>
#include <QDateTime>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

using namespace storefront;

namespace {

const QString kSplashPath = QStringLiteral("/api/admin/merchant/theme/intro-splash");
const QString kFocusLocation = QStringLiteral("location");
const QString kFocusCert = QStringLiteral("cert");

// The page's small pill switch: a click on any pill, the selected one too,
// reports that pill's key.
class Segment : public QWidget {
public:
    Segment(QList<std::pair<QString, QString>> options, QString selected, bool enabled,
            std::function<void(const QString &)> onChange, QWidget *parent = nullptr)
        : QWidget(parent), m_options(std::move(options)), m_selected(std::move(selected)), m_enabled(enabled),
          m_onChange(std::move(onChange))
    {
        setObjectName(QStringLiteral("splashSegment"));
        setFixedHeight(30);
        // Leaves at least 84 pixels per pill and 6 between neighbours: two pills need 2 * 84 + 6 =
        // 174.
        setMinimumWidth(int(m_options.size()) * 84 + int(m_options.size() - 1) * 6);
        // The hand only over a pill: the room between two pills and the corners their round ends
        // leave take no click.
        setMouseTracking(true);
    }

protected:
    // Shares the width evenly after taking off the gaps: at 174 pixels two pills get 84 each and
    // the second starts at 90. The half-pixel inset puts a one-pixel outline on whole pixels.
    // Painting and hit testing both use this rectangle, so they cannot drift apart.
    QRectF pill(int i) const
    {
        const qreal w = (width() - (m_options.size() - 1) * 6.0) / m_options.size();
        return QRectF(i * (w + 6), 0, w, height()).adjusted(0.5, 0.5, -0.5, -0.5);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < m_options.size(); ++i) {
            const bool on = m_options[i].first == m_selected;
            const QRectF r = pill(i);
            p.setPen(QPen(on ? PT::gold() : PT::hairline(), on ? 1.5 : 1));
            p.setBrush(on ? PT::surface() : PT::sunken());
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
            QFont f = font();
            f.setPixelSize(13);
            f.setWeight(on ? QFont::DemiBold : QFont::Normal);
            p.setFont(f);
            p.setPen(m_enabled ? PT::t1() : PT::t3());
            p.drawText(r, Qt::AlignCenter, m_options[i].second);
        }
    }
    // The pill under a point, by its rounded shape; -1 for none.
    int pillAt(QPointF at) const
    {
        for (int i = 0; i < m_options.size(); ++i) {
            const QRectF r = pill(i);
            QPainterPath shape;
            shape.addRoundedRect(r, r.height() / 2, r.height() / 2);
            if (shape.contains(at))
                return i;
        }
        return -1;
    }
    bool acts() const { return m_enabled && bool(m_onChange); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // Uses the same two tests as the release handler, so the hand shows just where a click
        // would act.
        setCursor(acts() && pillAt(e->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QWidget::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!acts())
            return;
        if (const int i = pillAt(e->position()); i >= 0) {
            // Copied out first, so the callback does not hold a reference into this widget, which
            // its own change may retire.
            const QString key = m_options[i].first;
            m_onChange(key);
        }
    }

private:
    QList<std::pair<QString, QString>> m_options;
    // Does not change after construction: another choice shows once State::build() replaces the
    // page and its Segment.
    QString m_selected;
    bool m_enabled;
    std::function<void(const QString &)> m_onChange;
};

// A task with nothing to wait for, for the image row, whose callback must return a task although
// the draft changes at once.
QCoro::Task<> done()
{
    co_return;
}

} // namespace

// Everything the page knows apart from its widgets, which it watches through QPointers because
// build() replaces them. The widgets' callbacks point straight at this struct, while timers, the
// toast and the save go through a guarded pointer, since they can outlive the page.
struct SplashPage::State {
    QPointer<SplashPage> self;
    QJsonObject merchant;
    // The settings as last loaded or saved. `draft` is compared with it by content, so an edit
    // taken back by hand makes the page clean again.
    SplashDraft base;
    SplashDraft draft;
    // Counts the draft's changes, so a save knows whether it was edited meanwhile.
    quint64 revision = 0;
    // True from save() until runSave() returns to a living page; meanwhile a second save and a
    // reset are turned away.
    bool saving = false;
    // Raised by a reset and by its undo, and made part of the page's object name: "splash/0", then
    // "splash/1".
    int epoch = 0;
    QString focus;
    QJsonValue nonce;
    int jumps = 0;
    // The tokens of the last jump to a row: its flash is the jump's alone, so rows built later (a
    // change of the rows shown builds them anew) do not flash again.
    QJsonValue locationFlash;
    QJsonValue certFlash;
    // The two draft properties the current rows were built for. refresh() compares them with the
    // draft to tell whether new rows are needed.
    bool builtStatic = false;
    bool builtLegacy = false;

    QPointer<PtPage> page;
    QPointer<PtSaveBar> bar;
    QPointer<PtRow> locationRow;
    QPointer<PtRow> certRow;
    QPointer<PtImageRow> logoImage;
    QHash<QString, QPointer<PtInput>> inputs;
    QHash<QString, QPointer<PtSwitch>> switches;
    QList<QPointer<pc::MiniPageView>> previews;

    QString shopName() const { return strOf(merchant.value(QStringLiteral("mewstead_name"))); }
    QString shopAvatar() const { return strOf(merchant.value(QStringLiteral("mewstead_avatar"))); }
    bool dirty() const { return !draft.sameAs(base); }

    pc::MiniSplash preview() const
    {
        const SplashPreviewTexts t = splashPreviewTexts(draft, shopName(), shopAvatar());
        return {t.logoUrl, t.brandName, t.englishName, t.slogan, t.bottomLine};
    }

    // The names are the keys under which makeInput() files its inputs. Any name not tested here
    // falls through to the certificates, so a new input needs its own branch. Two certificates CFA
    // and WCF read "CFA · WCF".
    QString inputText(const QString &name) const
    {
        if (name == u"brandCn")
            return draft.brandCn;
        if (name == u"brandEn")
            return draft.brandEn;
        if (name == u"slogan")
            return draft.slogan;
        if (name == u"estYear")
            return draft.estYear;
        if (name == u"location")
            return draft.location;
        return draft.certs.join(QStringLiteral(" · "));
    }

    // Keyed like inputText(), with the certificates again as the fallthrough.
    bool switchValue(const QString &name) const
    {
        if (name == u"slogan")
            return draft.showSlogan;
        if (name == u"estYear")
            return draft.showEstYear;
        if (name == u"location")
            return draft.showLocation;
        return draft.showCerts;
    }

    // The draft changed: the inputs, switches, preview and save bar follow.
    void refresh()
    {
        // A choice of the other logo pill ends here: isStatic() no longer matches builtStatic, the
        // image row has to come or go, and build() fills every widget from the draft, which makes
        // the updates below needless.
        if (draft.isStatic() != builtStatic || draft.isLegacyAsset() != builtLegacy) {
            build();
            return;
        }
        for (auto it = inputs.cbegin(); it != inputs.cend(); ++it)
            if (it.value())
                it.value()->setValue(inputText(it.key()));
        for (auto it = switches.cbegin(); it != switches.cend(); ++it)
            if (it.value())
                it.value()->setValue(switchValue(it.key()));
        // The logo row shows the address the draft holds now (an upload, a save's answer).
        if (logoImage)
            logoImage->setUrl(draft.assetUrl);
        // The views keep no copy of the texts: each rebuild calls preview(), which reads the draft
        // again.
        for (const QPointer<pc::MiniPageView> &v : std::as_const(previews))
            if (v)
                v->rebuild();
        if (bar) {
            bar->setDirty(dirty());
            bar->setBusy(saving);
        }
    }

    // The one way widgets change the draft. The revision goes up even if the edit leaves the same
    // values, so a running save treats any edit as newer than what it sent.
    void set(const std::function<SplashDraft(SplashDraft)> &edit)
    {
        draft = edit(draft);
        ++revision;
        refresh();
    }

    // Makes an input, wires it to one field of the draft and files it under `name`. The name must
    // be one inputText() knows, because both the first value and each later refresh come from
    // there.
    PtInput *makeInput(const QString &name, const QString &hint, int max, bool canEdit, bool digits,
                       std::function<void(SplashDraft &, const QString &)> write)
    {
        // `write` is captured by value because the callback outlives this call. The inner lambda
        // may use references, since set() runs it before returning.
        auto *in = new PtInput({.value = inputText(name),
                                .hint = hint,
                                .maxLength = max,
                                .onCommit = [this, write](const QString &text) {
                                    set([&](SplashDraft d) {
                                        write(d, text);
                                        return d;
                                    });
                                },
                                .digitsOnly = digits,
                                .enabled = canEdit,
                                .live = true});
        in->setObjectName(QStringLiteral("splash_") + name);
        inputs.insert(name, in);
        return in;
    }

    PtSwitch *makeSwitch(const QString &name, bool canEdit, std::function<void(SplashDraft &, bool)> write)
    {
        // Stays empty for a read-only account, so the switch shows its value but has nothing to
        // call.
        std::function<void(bool)> onChange;
        if (canEdit) {
            onChange = [this, write](bool on) {
                set([&](SplashDraft d) {
                    write(d, on);
                    return d;
                });
            };
        }
        auto *sw = new PtSwitch(switchValue(name), onChange);
        sw->setObjectName(QStringLiteral("splashSwitch_") + name);
        switches.insert(name, sw);
        return sw;
    }

    // Builds every input anew from the draft (a new epoch, or a change of the rows shown).
    void build()
    {
        if (!self)
            return;
        // Recorded before the rows are made, so the next refresh() compares with what is really on
        // screen.
        builtStatic = draft.isStatic();
        builtLegacy = draft.isLegacyAsset();
        // The old widgets live on until their deferred deletion, so their QPointers would still be
        // set. Without clearing, refresh() would go on driving the hidden old previews and logo
        // row.
        inputs.clear();
        switches.clear();
        previews.clear();
        logoImage = nullptr;
        const bool canEdit = !accountReadOnly();

        QList<QWidget *> groups;
        groups << new PtIntro({.text = QStringLiteral("买家冷启动时看到的品牌一屏。改完点「保存并同步」才生效。")});

        QList<QWidget *> logoRows;
        // A draft that is not static shows the avatar pill as selected, whatever type it holds. A
        // click on that pill still writes "avatar" into the draft, which replaces an old type.
        auto *segment = new Segment({{QStringLiteral("avatar"), QStringLiteral("宠舍头像")},
                                     {QStringLiteral("static"), QStringLiteral("另传一张")}},
                                    draft.isStatic() ? QStringLiteral("static") : QStringLiteral("avatar"), canEdit,
                                    [this](const QString &key) {
                                        set([&](SplashDraft d) {
                                            d.assetType = key;
                                            return d;
                                        });
                                    });
        logoRows << new PtRow({.icon = Glyphs::text(char32_t(0xE3F4)),
                               .title = QStringLiteral("标志"),
                               .subtitle = QStringLiteral("用宠舍头像,或另传一张"),
                               .trailing = segment,
                               .chevron = false,
                               .enabled = canEdit});
        if (draft.isStatic()) {
            auto *image = new PtImageRow({.title = QStringLiteral("标志图"),
                                          .url = draft.assetUrl,
                                          .hint = QStringLiteral("方图,透明底更好"),
                                          .removable = true,
                                          .enabled = canEdit,
                                          .onChanged = [this](QString url) -> QCoro::Task<> {
                                              set([&](SplashDraft d) {
                                                  d.assetUrl = url;
                                                  return d;
                                              });
                                              return done();
                                          }});
            image->setObjectName(QStringLiteral("splashLogoImage"));
            logoImage = image;
            logoRows << image;
        }
        groups << new PtGroup({.title = QStringLiteral("标志"),
                               .rows = logoRows,
                               .note = draft.isLegacyAsset()
                                           ? QStringLiteral("原来的动图买家端已不再放,现在用宠舍头像。")
                                           : QString()});

        // The shop's name serves as the hint of the empty input, so the admin sees what stands in
        // when no name is written; without a shop name a sentence says the same.
        const QString shop = shopName();
        QList<QWidget *> nameRows;
        nameRows << new PtRow({.title = QStringLiteral("中文名"),
                               .field = makeInput(QStringLiteral("brandCn"),
                                                  shop.isEmpty() ? QStringLiteral("不写就用店名") : shop, 20, canEdit,
                                                  false, [](SplashDraft &d, const QString &t) { d.brandCn = t; }),
                               .enabled = canEdit});
        nameRows << new PtRow({.title = QStringLiteral("英文名"),
                               .field = makeInput(QStringLiteral("brandEn"), QStringLiteral("不写就不出"), 40, canEdit,
                                                  false, [](SplashDraft &d, const QString &t) { d.brandEn = t; }),
                               .enabled = canEdit});
        groups << new PtGroup({.title = QStringLiteral("名字"), .rows = nameRows});

        const QString city = strOf(merchant.value(QStringLiteral("city")));
        QList<QWidget *> lineRows;
        lineRows << new PtRow(
            {.title = QStringLiteral("标语"),
             .field = makeInput(QStringLiteral("slogan"), QStringLiteral("不写就不出"), 30, canEdit, false,
                                [](SplashDraft &d, const QString &t) { d.slogan = t; }),
             .trailing = makeSwitch(QStringLiteral("slogan"), canEdit, [](SplashDraft &d, bool on) { d.showSlogan = on; }),
             .enabled = canEdit});
        // Takes digits, four at most. Whether the year makes sense is checked in save(), so a
        // half-typed year such as "20" can stand in the draft.
        lineRows << new PtRow({.title = QStringLiteral("始于"),
                               .field = makeInput(QStringLiteral("estYear"), QStringLiteral("比如 2022"), 4, canEdit, true,
                                                  [](SplashDraft &d, const QString &t) { d.estYear = t; }),
                               .trailing = makeSwitch(QStringLiteral("estYear"), canEdit,
                                                      [](SplashDraft &d, bool on) { d.showEstYear = on; }),
                               .enabled = canEdit});
        auto *location = new PtRow(
            {.title = QStringLiteral("所在地"),
             .field = makeInput(QStringLiteral("location"), city.isEmpty() ? QStringLiteral("比如 湖北武汉") : city, 20,
                                canEdit, false, [](SplashDraft &d, const QString &t) { d.location = t; }),
             .trailing = makeSwitch(QStringLiteral("location"), canEdit,
                                    [](SplashDraft &d, bool on) { d.showLocation = on; }),
             .enabled = canEdit});
        location->setObjectName(QStringLiteral("splashLocationRow"));
        locationRow = location;
        auto *cert = new PtRow(
            {.title = QStringLiteral("认证"),
             .field = makeInput(QStringLiteral("certs"), QStringLiteral("比如 CFA · WCF"), 40, canEdit, false,
                                [](SplashDraft &d, const QString &t) { d.certs = splitCerts(t); }),
             .trailing = makeSwitch(QStringLiteral("certs"), canEdit, [](SplashDraft &d, bool on) { d.showCerts = on; }),
             .enabled = canEdit});
        cert->setObjectName(QStringLiteral("splashCertRow"));
        // The input keeps what was typed while focused; once it lets go it shows the
        // names as they are kept (it takes a value only when it differs from the last one).
        if (PtInput *certsInput = inputs.value(QStringLiteral("certs"))) {
            // QLineEdit also sends editingFinished on Enter, when the input may keep its focus;
            // the editing() test leaves the text alone then. The input is the connection's
            // context, so the connection ends with it.
            QObject::connect(certsInput->lineEdit(), &QLineEdit::editingFinished, certsInput,
                             [this, in = QPointer<PtInput>(certsInput)] {
                                 if (!in || in->editing())
                                     return;
                                 // The empty value goes in first so that the second one counts as
                                 // different and really replaces the typed text.
                                 in->setValue(QString());
                                 in->setValue(inputText(QStringLiteral("certs")));
                             });
        }
        certRow = cert;
        lineRows << location << cert;
        groups << new PtGroup(
            {.title = QStringLiteral("下面几行"),
             .rows = lineRows,
             .note = QStringLiteral("开关管显不显示。所在地和认证也用在默认首页的品牌区、种群页店名下。")});

        auto *saveBar = new PtSaveBar({.dirty = dirty(),
                                       .busy = saving,
                                       .resetLabel = QStringLiteral("恢复默认"),
                                       .onSave = [this] { save(); },
                                       .onReset = canEdit ? std::function<void()>([this] { reset(); })
                                                          : std::function<void()>()});
        bar = saveBar;

        PtPageSettings ps;
        ps.groups = groups;
        ps.caption = QStringLiteral("买家冷启动时看到,约 1 秒");
        ps.bar = saveBar;
        // Each call makes another view and adds it to `previews`, so refresh() reaches every
        // preview made for this page.
        ps.preview = [this]() -> QWidget * {
            auto *view = new pc::MiniPageView([this] { return pc::splashPreview(preview()); });
            view->setObjectName(QStringLiteral("splashPreview"));
            previews.append(view);
            return view;
        };
        // Hidden now but deleted later: build() can be running inside a click on one of this
        // page's own pills, and deleting the page here would destroy that pill in the middle of
        // its handler.
        if (page) {
            page->hide();
            page->deleteLater();
        }
        page = new PtPage(std::move(ps), self);
        page->setObjectName(QStringLiteral("splash/") + QString::number(epoch));
        self->layout()->addWidget(page);
        // On screen at once, in the old one's place: the layout would show it a turn later, and
        // the page stood blank meanwhile, its save bar jumping.
        page->show();
    }

    void save();

    // Puts a default draft in place without a request. `base` stays, so the save bar compares the
    // defaults with what is stored, and nothing reaches buyers until a save.
    void reset()
    {
        if (saving || accountReadOnly())
            return;
        // The toast's undo carries this copy of the whole draft; nothing else remembers it.
        const SplashDraft remembered = draft;
        draft = SplashDraft();
        ++revision;
        ++epoch;
        build();
        QPointer<SplashPage> alive = self;
        toast(self, QStringLiteral("已恢复默认,还没同步"),
              {.actionLabel = QStringLiteral("撤销"), .duration = 4000, .onAction = [alive, remembered] {
                   // The toast can outlive the page, so the undo reaches the state through the
                   // page pointer and not through `this`.
                   if (!alive)
                       return;
                   State &s = *alive->m_state;
                   s.draft = remembered;
                   // Counted as an edit too, so a save started after the reset does not replace
                   // the restored draft when it returns.
                   ++s.revision;
                   ++s.epoch;
                   s.build();
               }});
    }

    // Scrolls to the location or certificate row, flashes it and then puts the cursor in its
    // input. Any other focus, the empty one included, does nothing.
    void jump()
    {
        if (focus != kFocusLocation && focus != kFocusCert)
            return;
        const QString target = focus;
        // Without a nonce the current time serves as the token, so the row still gets a key to
        // flash on.
        const QJsonValue token = nonce.isNull() || nonce.isUndefined()
                                     ? QJsonValue(QDateTime::currentMSecsSinceEpoch())
                                     : nonce;
        QPointer<SplashPage> alive = self;
        // Waits for the event loop because the constructor calls this before the new page is laid
        // out, and the scroll target needs real positions. The target and the token are copied
        // now, as setInputs() may change them before the timer fires.
        QTimer::singleShot(0, self.data(), [alive, target, token] {
            if (!alive)
                return;
            State &s = *alive->m_state;
            ++s.jumps;
            // Looked up when the timer fires, not when it was set, so a rebuild in between leads
            // to the new row.
            PtRow *row = target == kFocusLocation ? s.locationRow.data() : s.certRow.data();
            (target == kFocusLocation ? s.locationFlash : s.certFlash) = token;
            if (!row || !s.page)
                return;
            row->setFlashKey(token.toVariant());
            QScrollArea *scroll = s.page->scroll();
            PtInput *input = s.inputs.value(target == kFocusLocation ? QStringLiteral("location") : QStringLiteral("certs"));
            auto focusInput = [alive, input = QPointer<PtInput>(input)] {
                if (alive && input)
                    input->lineEdit()->setFocus(Qt::OtherFocusReason);
            };
            // With no scroll area around the row there is nothing to animate; mapTo() below also
            // requires the scrolled widget to be the row's ancestor.
            if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(row)) {
                focusInput();
                return;
            }
            QScrollBar *bar = scroll->verticalScrollBar();
            const int y = row->mapTo(scroll->widget(), QPoint(0, 0)).y();
            // Puts the row's top about a third of the way down the view: with y = 500 and a
            // viewport 400 high the target is 500 - 140 = 360. A row at y = 100 gives -40, which
            // is clamped to the bar's minimum.
            const int to = std::clamp(int(y - 0.35 * scroll->viewport()->height()), bar->minimum(), bar->maximum());
            // Parent and connection context are both the scroll bar, so a page replaced in
            // mid-scroll takes the animation with it. The input gets the focus when the scroll has
            // ended, if it still exists.
            auto *anim = new QVariantAnimation(bar);
            anim->setStartValue(bar->value());
            anim->setEndValue(to);
            anim->setDuration(280);
            anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
            QObject::connect(anim, &QVariantAnimation::valueChanged, bar,
                             [bar](const QVariant &v) { bar->setValue(v.toInt()); });
            QObject::connect(anim, &QVariantAnimation::finished, bar, focusInput);
            anim->start(QAbstractAnimation::DeleteWhenStopped);
        });
    }
};

namespace {

QCoro::Task<> runSave(std::weak_ptr<SplashPage::State> weak, QPointer<SplashPage> self, SplashDraft draft,
                      SplashDraft base, quint64 revision);

} // namespace

void SplashPage::State::save()
{
    if (saving)
        return;
    // Checked before the busy flag is set: a refused year sends nothing and leaves the page ready
    // for another try.
    const QString yearError = splashYearError(draft.estYear, storefrontSettingsYear());
    if (!yearError.isEmpty()) {
        toast(self, yearError, {.error = true});
        return;
    }
    // Set before the coroutine starts. If the save ended at once, a later assignment would
    // overwrite the cleared flag and lock the page.
    saving = true;
    refresh();
    // The draft, its base and the revision go along as copies, so typing during the save cannot
    // change what is sent.
    async::detach(runSave(self->m_state, self, draft, base, revision));
}

namespace {

// Holds the state weakly, so a save under way does not keep a closed page's state alive. The
// requests still run to their end then, but their result is dropped.
QCoro::Task<> runSave(std::weak_ptr<SplashPage::State> weak, QPointer<SplashPage> self, SplashDraft draft,
                      SplashDraft base, quint64 revision)
{
    QJsonObject body;
    std::exception_ptr failure;
    try {
        // Reads the document again instead of patching the one loaded with the page, so the patch
        // starts from what the service holds now.
        QCoro::Task<QJsonObject> reading = Backend::obj(kSplashPath);
        const QJsonObject fresh = co_await std::move(reading);
        body = draft.patch(fresh, base);
        QCoro::Task<QJsonObject> writing = Backend::put(kSplashPath, QJsonValue(body));
        co_await std::move(writing);
    } catch (...) {
        // Kept for later, because the page must be checked and the busy flag cleared on failure
        // just as on success.
        failure = std::current_exception();
    }
    const std::shared_ptr<SplashPage::State> st = weak.lock();
    if (!st || !self)
        co_return;
    st->saving = false;
    // `base` and the draft are untouched here, so the edits stay on the page and can be sent
    // again.
    if (failure) {
        st->refresh();
        toast(self, ptErrorText(failure), {.error = true});
        co_return;
    }
    // The new base is read from the body that was sent, not from the service's reply.
    const SplashDraft saved = SplashDraft::fromRaw(body);
    st->base = saved;
    // An edit made while the save ran is newer than what was saved: it stays.
    if (st->revision == revision)
        st->draft = saved;
    st->refresh();
    toast(self, QStringLiteral("已同步,买家下次打开小程序就能看到"));
}

} // namespace

SplashPage::SplashPage(QJsonObject document, QJsonObject merchant, QString focus, QJsonValue nonce, QWidget *parent)
    : QWidget(parent), m_state(std::make_shared<State>())
{
    State &s = *m_state;
    // The order matters: build() returns at once without `self` and adds the page to the layout
    // made below. The draft starts equal to the base, so the page opens clean.
    s.self = this;
    s.merchant = std::move(merchant);
    s.base = SplashDraft::fromRaw(document);
    s.draft = s.base;
    s.focus = std::move(focus);
    s.nonce = std::move(nonce);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    s.build();
    s.jump();
}

SplashPage::~SplashPage() = default;

const SplashDraft &SplashPage::base() const { return m_state->base; }
const SplashDraft &SplashPage::draft() const { return m_state->draft; }
bool SplashPage::dirty() const { return m_state->dirty(); }
bool SplashPage::saving() const { return m_state->saving; }
int SplashPage::epoch() const { return m_state->epoch; }
int SplashPage::jumps() const { return m_state->jumps; }
void SplashPage::set(const std::function<SplashDraft(SplashDraft)> &edit)
{
    // The check for a read-only account sits here, as State::set() has none; inside the page the
    // widgets are disabled instead.
    if (!accountReadOnly())
        m_state->set(edit);
}
void SplashPage::save() { m_state->save(); }
void SplashPage::reset() { m_state->reset(); }
PtPage *SplashPage::page() const { return m_state->page; }
PtSaveBar *SplashPage::saveBar() const { return m_state->bar; }
// Knows just the two focus names jump() accepts; another name gives null.
PtRow *SplashPage::row(const QString &focus) const
{
    return focus == kFocusLocation ? m_state->locationRow.data() : focus == kFocusCert ? m_state->certRow.data() : nullptr;
}
PtInput *SplashPage::input(const QString &name) const { return m_state->inputs.value(name); }

QJsonValue SplashPage::flashToken(const QString &focus) const
{
    return focus == kFocusLocation ? m_state->locationFlash : focus == kFocusCert ? m_state->certFlash : QJsonValue();
}

// The nonce alone decides about a jump: the same focus with a new nonce jumps again, while a new
// focus under an old nonce is merely stored.
void SplashPage::setInputs(const QString &focus, const QJsonValue &nonce)
{
    State &s = *m_state;
    const bool again = nonce != s.nonce;
    s.focus = focus;
    s.nonce = nonce;
    if (again)
        s.jump();
}

// ---- the view

namespace {

struct SplashBundle {
    QJsonObject document;
    QJsonObject merchant;
};

QCoro::Task<SplashBundle> loadSplash()
{
    // Both start together; only the splash document can fail the load.
    QCoro::Task<QJsonObject> merchant = safeObj(QStringLiteral("/api/admin/merchant"));
    QCoro::Task<QJsonObject> document = Backend::obj(kSplashPath);
    QJsonObject profile = co_await std::move(merchant);
    // A failed read of the document throws here and passes through to whoever awaits this task.
    QJsonObject doc = co_await std::move(document);
    co_return SplashBundle{std::move(doc), std::move(profile)};
}

// Takes a value that is not a string by its text form, so the number 3 becomes "3"; a missing or
// null focus becomes "".
QString focusOf(const QJsonObject &params)
{
    const QJsonValue v = params.value(QStringLiteral("focus"));
    return v.isNull() || v.isUndefined() ? QString() : v.toVariant().toString();
}

QJsonValue nonceOf(const QJsonObject &params)
{
    const QJsonValue v = params.value(QStringLiteral("nonce"));
    // Turns a missing nonce into null. QJsonValue holds undefined and null to be different, and
    // setInputs() would otherwise see a change between a missing nonce and a null one.
    return v.isUndefined() ? QJsonValue() : v;
}

} // namespace

SplashView::SplashView(const QJsonObject &params, QWidget *parent)
    : QWidget(parent), m_focus(focusOf(params)), m_nonce(nonceOf(params))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    QPointer<SplashView> self(this);
    m_loader = new PtLoader<SplashBundle>(
        loadSplash,
        [self](QWidget *, const SplashBundle &b, std::function<void()>) -> QWidget * {
            // Focus and nonce are read when the data has arrived, so parameters set during the
            // load still apply to the new page. The loader's reload function is not passed on: the
            // page brings its own base up to date after a save.
            return new SplashPage(b.document, b.merchant, self ? self->m_focus : QString(),
                                  self ? self->m_nonce : QJsonValue());
        },
        QStringLiteral("开屏设置"), this);
    l->addWidget(m_loader);
}

void SplashView::setParams(const QJsonObject &params)
{
    m_focus = focusOf(params);
    m_nonce = nonceOf(params);
    // Before the load ends there is no page to find; the stored values then wait for the builder
    // in the constructor.
    if (auto *page = findChild<SplashPage *>())
        page->setInputs(m_focus, m_nonce);
}

QWidget *brandSplashView(QWidget *context, const QJsonObject &params)
{
    return new SplashView(params, context);
}
