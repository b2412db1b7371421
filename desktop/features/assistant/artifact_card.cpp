/*
 * Turns a finished tool turn into the card shown for it, and paints the small round badge that
 * pulses while busy. makeArtifactCard() chooses between a card from AgentCards, a picture card and
 * a foldable text card, or gives none; the artifact helpers read the turn's payload and feed both
 * that choice and the cards' contents. The text card takes its text once, when built, and its
 * rebuild() makes or drops the body each time it folds. The badge holds the shared MotionClock
 * only while it has something to animate, so each retain() must be matched by one release().
 */
#include "desktop/features/assistant/artifact_card.h"

#include "desktop/app/assistant/agent_cards.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/uploads/media_save_as.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_clock.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr char32_t kArtDocGlyph = 0xE873;    // description
constexpr char32_t kArtImageGlyph = 0xE3F4;  // image
constexpr char32_t kArtCopyGlyph = 0xE14D;   // content_copy
constexpr char32_t kArtSaveGlyph = 0xE2C4;   // file_download
constexpr char32_t kArtCaretUp = 0xE5CE;     // expand_less
constexpr char32_t kArtCaretDown = 0xE5CF;   // expand_more

// The first `n` UTF-16 units of `s` and "…" when it is longer; a surrogate pair is never cut.
QString cut(const QString &s, qsizetype n)
{
    // The "…" comes on top of `n`, so a cut result can have n + 1 units. With n = 120 and a pair
    // sitting on units 119 and 120, `end` drops to 119 and the whole pair goes.
    if (s.size() <= n)
        return s;
    qsizetype end = n;
    if (end > 0 && s.at(end - 1).isHighSurrogate())
        --end;
    return s.left(end) + u'…';
}

// A null value gives an empty string, so a contract line with a null field shows its label with
// nothing after it.
QString textOf(const ojson::Value &v)
{
    return v.isNull() ? QString() : ojson::textForm(v);
}

// These tools get no generic card: makeArtifactCard() returns null for them when AgentCards has
// not supplied one.
bool isTreatmentTool(const QString &tool)
{
    return tool == QLatin1String("create_treatment") || tool == QLatin1String("read_treatment_prescription");
}

// Builds an icon-and-label button; a `glyph` of 0 leaves the icon out. The callbacks passed in
// capture their card by plain `this`, so the button has to live inside that card and go away with
// it.
QWidget *smallAction(const QString &label, char32_t glyph, const QColor &color, std::function<void()> onTap,
                     const QString &name)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(6, 3, 6, 3);
    h->setSpacing(4);
    if (glyph)
        h->addWidget(Glyphs::label(Glyphs::text(glyph), 13, color));
    h->addWidget(kit::text(label, 12, 500, color));
    auto *c = new Clickable(row, std::move(onTap));
    c->setObjectName(name);
    return c;
}

// Prefers the copy that keeps the payload's key order, because artifact::text() lists a map's
// entries in the order it walks them. With neither copy present the result is a null value.
ojson::Value payloadOf(const ToolTurn &turn)
{
    if (turn.dataInOrder)
        return *turn.dataInOrder;
    return turn.data ? ojson::fromQt(*turn.data) : ojson::Value();
}
} // namespace

// --- what a result shows ---

std::optional<QString> artifact::imageUrl(const ToolTurn &turn)
{
    if (turn.tool != QLatin1String("generate_image") || !turn.data || !turn.data->isObject())
        return std::nullopt;
    const QJsonValue url = turn.data->toObject().value(QStringLiteral("url"));
    if (!url.isString())
        return std::nullopt;
    // A url of nothing but blanks counts as no url, and the turn then falls through to the text
    // card in makeArtifactCard().
    const QString trimmed = text::trim(url.toString());
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Gives the stage view that belongs to a tool. jumpLabel() uses it to decide whether there is a
// button and jump() to decide where it leads, so a tool added here gets both.
std::optional<QString> artifact::stageView(const QString &tool)
{
    if (tool == QLatin1String("generate_receipt"))
        return QStringLiteral("receipt");
    if (tool == QLatin1String("generate_contract_template") || tool == QLatin1String("review_contract_risks") ||
        tool == QLatin1String("render_contract_file"))
        return QStringLiteral("contract");
    return std::nullopt;
}

std::optional<QString> artifact::articleProjectId(const ToolTurn &turn)
{
    if (turn.tool != QLatin1String("create_wechat_article") || !turn.data || !turn.data->isObject())
        return std::nullopt;
    const QJsonObject payload = turn.data->toObject();
    if (!payload.contains(QStringLiteral("project_id")))
        return std::nullopt;
    // The id may be of another type than string, since textForm() turns it into text below. A null
    // id is treated like a missing one.
    const QJsonValue id = payload.value(QStringLiteral("project_id"));
    if (id.isNull() || id.isUndefined())
        return std::nullopt;
    return ojson::textForm(ojson::fromQt(id));
}

// Tries the most specific form first: a plain string as it stands, then the fixed contract lines,
// then a well-known text key, and last a line for each remaining entry. Moving the contract case
// below the general map cases would let a "message" key replace its lines.
QString artifact::text(const QString &tool, const ojson::Value &payload)
{
    if (payload.isString())
        return payload.toString();
    if (tool == QLatin1String("render_contract_file") && payload.isMap()) {
        const ojson::Map m = payload.toMap();
        QStringList lines{QStringLiteral("合同编号：") + textOf(m.value(QStringLiteral("contract_no"))),
                          QStringLiteral("模版：") + textOf(m.value(QStringLiteral("template_name"))),
                          QStringLiteral("文件：") + textOf(m.value(QStringLiteral("file_url")))};
        const ojson::Value blank = m.value(QStringLiteral("blank"));
        // The line of fields still blank appears only when there are some; an empty list or
        // another type adds nothing.
        if (blank.isList() && !blank.toList().isEmpty()) {
            QStringList items;
            for (const ojson::Value &v : blank.toList())
                items << textOf(v);
            lines << QStringLiteral("还空着：") + items.join(QStringLiteral("、"));
        }
        return lines.join(u'\n');
    }
    if (!payload.isMap())
        return ojson::textForm(payload);
    const ojson::Map m = payload.toMap();
    // The first non-empty string wins, in this order: {"content": "", "message": "ok"} passes over
    // the empty content and gives "ok".
    for (const char *key : {"content", "text", "message"}) {
        const ojson::Value v = m.value(QLatin1String(key));
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
    }
    QStringList lines;
    // Nested maps, nulls and keys starting with "_" are left out, and a list shows only its size.
    // For example {"_id": 7, "items": [1, 2, 3], "note": "x"} gives "items · 3 项" and "note：x".
    for (const auto &[key, value] : m) {
        if (key == QLatin1String("next_action") || key == QLatin1String("summary") || key.startsWith(u'_') ||
            value.isNull())
            continue;
        if (value.isList()) {
            lines << key + QStringLiteral(" · ") + QString::number(value.toList().size()) + QStringLiteral(" 项");
        } else if (!value.isMap()) {
            const QString shown = ojson::textForm(value);
            if (!shown.isEmpty())
                lines << key + QStringLiteral("：") + cut(shown, 120);
        }
    }
    return lines.isEmpty() ? QStringLiteral("(无内容)") : lines.join(u'\n');
}

QString artifact::text(const ToolTurn &turn)
{
    return text(turn.tool, payloadOf(turn));
}

void artifact::saveImageAs(QWidget *context, const QString &url)
{
    // The save runs on as a detached task, so this returns at once and the caller gets no result.
    async::detach(saveRemoteImage(context, url, QStringLiteral("AI 配图.jpg")));
}

QWidget *makeArtifactCard(const ToolTurnPtr &turn, QWidget *parent)
{
    // Callers must expect null: it is the answer for a turn that is missing, not done or without
    // data, and for a treatment tool without its own card.
    if (!turn || turn->phase() != ToolPhase::done || !turn->data)
        return nullptr;
    // AgentCards may handle a tool and still return no card for this turn. The code then goes on
    // to the checks below, so the treatment test has to come after this one.
    if (AgentCards::handles(turn->tool)) {
        if (QWidget *card = AgentCards::cardFor(*turn)) {
            card->setParent(parent);
            return card;
        }
    }
    if (isTreatmentTool(turn->tool))
        return nullptr;
    if (const auto url = artifact::imageUrl(*turn))
        return new ArtifactImageCard(*url, parent);
    return new ArtifactTextCard(turn, parent);
}

// --- the picture ---

ArtifactImageCard::ArtifactImageCard(QString url, QWidget *parent) : QWidget(parent), m_url(std::move(url))
{
    setObjectName(QStringLiteral("artifact-image-card"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    // Uses m_url because the `url` parameter has already been moved from.
    auto *image = new NetImg({.url = m_url, .height = 200, .radius = 10, .icon = Glyphs::text(kArtImageGlyph),
                              .fit = NetImg::Fit::Cover});
    image->setFixedHeight(200);
    image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *open = new Clickable(image, [this] { openViewer(); });
    open->setObjectName(QStringLiteral("artifact-image"));
    v->addWidget(open);
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    actions->addWidget(smallAction(QStringLiteral("保存图片"), kArtSaveGlyph, AT::textMut,
                                   [this] { artifact::saveImageAs(this, m_url); }, QStringLiteral("artifact-save")));
    actions->addWidget(smallAction(QStringLiteral("复制链接"), kArtCopyGlyph, AT::textMut, [this] { copyLink(); },
                                   QStringLiteral("artifact-copy-link")));
    actions->addStretch(1);
    v->addLayout(actions);
}

void ArtifactImageCard::openViewer()
{
    // A viewer set in MediaHooks takes the place of the built-in one. Both get a list holding just
    // this picture, opened at index 0.
    const auto &viewer = MediaHooks::instance().imageViewer;
    if (viewer)
        async::detach(viewer(this, QStringList{m_url}, 0, std::nullopt));
    else
        async::detach(showImageViewer(this, QStringList{m_url}, 0));
}

void ArtifactImageCard::copyLink()
{
    QGuiApplication::clipboard()->setText(m_url);
    toast(this, QStringLiteral("已复制链接"));
}

// --- the text ---

ArtifactTextCard::ArtifactTextCard(ToolTurnPtr turn, QWidget *parent)
    : QWidget(parent), m_turn(std::move(turn)), m_text(artifact::text(*m_turn))
{
    // m_text is worked out from m_turn, not from the moved-from parameter, so m_turn must stay
    // declared before m_text in the class: members are initialised in declaration order.
    setObjectName(QStringLiteral("artifact-text-card"));
    auto *v = new QVBoxLayout(this);
    // The one-pixel margin keeps the children off the border that paintEvent() draws.
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);

    auto *head = new QWidget;
    auto *h = new QHBoxLayout(head);
    h->setContentsMargins(12, 9, 12, 9);
    h->setSpacing(8);
    h->addWidget(Glyphs::label(Glyphs::text(kArtDocGlyph), 15, AT::accent));
    QLabel *title = kit::text(QStringLiteral("产出物 · ") + m_turn->label, 12, 500, AT::textBody);
    // With its width hint ignored, a long label cannot force the card wider; the title takes
    // whatever room the icon and caret leave.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(title, 1);
    m_caret = Glyphs::label(Glyphs::text(kArtCaretDown), 16, AT::textDim);
    h->addWidget(m_caret);
    auto *toggle = new Interactive(head, {.onTap = [this] { setExpanded(!m_expanded); }, .hoverFill = true,
                                          .radius = 10});
    toggle->setObjectName(QStringLiteral("artifact-toggle"));
    v->addWidget(toggle);
    // Has to come last: rebuild() writes to m_caret and adds the body to the layout made above.
    rebuild();
}

void ArtifactTextCard::setExpanded(bool on)
{
    if (m_expanded == on)
        return;
    m_expanded = on;
    rebuild();
}

// An empty string means there is nowhere to jump, and rebuild() then leaves the button out. The
// article is tested before the stage view, the same order as in jump(), so that label and target
// agree.
QString ArtifactTextCard::jumpLabel() const
{
    if (artifact::articleProjectId(*m_turn))
        return QStringLiteral("打开工作台");
    if (artifact::stageView(m_turn->tool))
        return QStringLiteral("在舞台查看");
    return QString();
}

void ArtifactTextCard::jump()
{
    // Looked up at the time of the click, not kept by the card; without a current controller the
    // click does nothing.
    WorkbenchController *c = WorkbenchController::current();
    if (!c)
        return;
    if (const auto project = artifact::articleProjectId(*m_turn))
        c->jumpStage(QStringLiteral("articleNote"), *project);
    else if (const auto view = artifact::stageView(m_turn->tool))
        c->jumpStage(*view);
}

void ArtifactTextCard::copy()
{
    QGuiApplication::clipboard()->setText(m_text);
    toast(this, QStringLiteral("已复制"));
}

void ArtifactTextCard::rebuild()
{
    m_caret->setText(Glyphs::text(m_expanded ? kArtCaretUp : kArtCaretDown));
    // Unparenting takes the old body out of the layout at once, so it never shares the card with a
    // new one. deleteLater() leaves the destruction to the event loop, so a handler still running
    // inside the body does not lose its widget.
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
        m_body = nullptr;
    }
    // A folded card has no body at all; m_body stays null until it is opened.
    if (!m_expanded)
        return;
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("artifact-body"));
    auto *v = new QVBoxLayout(m_body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(kit::rule(AT::hairline));

    QLabel *shown = kit::monoText(m_text, 12, AT::textBody);
    shown->setObjectName(QStringLiteral("artifact-text"));
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setContentsMargins(12, 10, 12, 10);
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("artifact-scroll"));
    scroll->setWidget(shown);
    scroll->setMaximumHeight(320);
    // Short text gets a box of its own height and long text stops at 320 and scrolls: a hint of 90
    // gives a minimum of 90, one of 900 gives 320. The hint is read before the label has its final
    // width, so it is only an estimate for wrapped text.
    scroll->setMinimumHeight(std::min(320, shown->sizeHint().height()));
    v->addWidget(scroll);
    v->addWidget(kit::rule(AT::hairline));

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(6, 4, 6, 4);
    actions->addWidget(smallAction(QStringLiteral("复制"), kArtCopyGlyph, AT::textMut, [this] { copy(); },
                                   QStringLiteral("artifact-copy")));
    actions->addStretch(1);
    const QString jumpText = jumpLabel();
    if (!jumpText.isEmpty())
        actions->addWidget(smallAction(jumpText, 0xE5C8, AT::accent, [this] { jump(); },
                                       QStringLiteral("artifact-jump")));
    v->addLayout(actions);
    // The cast relies on the constructor having installed a QVBoxLayout on the card.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_body);
    m_body->show();
}

void ArtifactTextCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::whiteA03);
    // The half-pixel inset centres the 1-px pen on whole pixels: a card 300 wide has its side
    // lines at 0.5 and 299.5, inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// --- the header badge ---

RiloMark::RiloMark(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rilo-mark"));
    setFixedSize(kSize, kSize);
}

RiloMark::~RiloMark()
{
    // A badge destroyed in mid-pulse still gives back its hold on the shared clock. The signal
    // connection needs no care here, as QObject drops it.
    if (m_holding)
        MotionClock::I().release();
}

void RiloMark::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    refreshClock();
    // Needed when the pulse stops: no more clock ticks arrive, so this repaint is what brings the
    // badge back to full size.
    update();
}

qreal RiloMark::scale() const
{
    if (!m_busy || AT::reduceMotion())
        return 1.0;
    // A clock value of 0 gives 0.96, 0.5 gives 0.99 and 1 gives 1.02.
    return 0.96 + 0.06 * MotionClock::I().value();
}

void RiloMark::refreshClock()
{
    // The shared phase runs only while a badge pulses: an idle panel wakes nothing up.
    const bool want = m_busy && !AT::reduceMotion() && isVisible();
    // m_holding records whether this badge has retained the clock. Acting only on a change keeps
    // retain() and release() paired, however often this is called.
    if (want == m_holding)
        return;
    m_holding = want;
    if (want) {
        MotionClock::I().retain();
        connect(&MotionClock::I(), &MotionClock::valueChanged, this, qOverload<>(&QWidget::update));
    } else {
        disconnect(&MotionClock::I(), &MotionClock::valueChanged, this, nullptr);
        MotionClock::I().release();
    }
}

// Visibility is one of the conditions in refreshClock(), so showing and hiding both ask again: a
// busy badge lets go of the clock while hidden and takes it up when shown.
void RiloMark::showEvent(QShowEvent *)
{
    refreshClock();
}

void RiloMark::hideEvent(QHideEvent *)
{
    refreshClock();
}

void RiloMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal s = scale();
    const QPointF c(width() / 2.0, height() / 2.0);
    // Moving the centre to the origin and back makes the badge grow and shrink about its middle
    // instead of its top left corner.
    p.translate(c);
    p.scale(s, s);
    p.translate(-c);
    // The 0.75 inset leaves room for the ring: half of its 1.2 pen is 0.6, so at scale 1 it stays
    // within the widget.
    const QRectF circle(0.75, 0.75, kSize - 1.5, kSize - 1.5);
    QPainterPath clip;
    clip.addEllipse(circle);
    p.fillPath(clip, AT::surface);
    // The clip is for the picture alone; restoring before the ring is drawn keeps the ring's outer
    // half from being cut off.
    p.save();
    p.setClipPath(clip);
    const QPixmap pose = Rilo::pixmap(Rilo::idle(), 66);
    // Without a picture the badge is still a filled disc with its ring.
    if (!pose.isNull()) {
        const qreal w = 52;
        // The height follows the picture's proportions up to 66: a 100 by 120 pose gives 62.4,
        // while 100 by 200 would give 104 and is squeezed to 66. max() keeps the divisor above
        // zero.
        const qreal h = std::min<qreal>(66, w * pose.height() / std::max(1, pose.width()));
        p.drawPixmap(QRectF((kSize - w) / 2.0, 0, w, h), pose, QRectF(pose.rect()));
    }
    p.restore();
    const QColor ring = AT::isDark() ? QColor(0xC8, 0xA8, 0x6A, 150) : QColor(0xA8, 0x84, 0x3A, 140);
    p.setPen(QPen(ring, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
}
