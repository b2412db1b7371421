#include "desktop/features/content/planning/calendar_board.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/creation/account_plan_dialog.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/content/planning/calendar_convert.h"
#include "desktop/features/content/planning/calendar_dialogs.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/http_types.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "shared/domain/content/planning/calendar_rules.h"

#include <QAbstractScrollArea>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStaticText>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <optional>

using namespace creation;

namespace {

// Between the month grid's cells, across and down.
constexpr int kGridGap = 6;

QString calStr(const QJsonObject &m, const char *key)
{
    return calendar::fieldText(m.value(QString::fromLatin1(key)));
}

qint64 calId(const QJsonObject &item, const char *key = "id")
{
    const QJsonValue v = item.value(QString::fromLatin1(key));
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return qint64(std::trunc(v.toDouble()));
    bool ok = false;
    const qint64 n = calStr(item, key).toLongLong(&ok, 10);
    return ok ? n : 0;
}

QColor srcColor(const QString &source)
{
    if (source == u"event")
        return AT::amber;
    if (source == u"pillar")
        return AT::accent;
    if (source == u"hot")
        return AT::blue;
    if (source == u"manual")
        return AT::violet;
    return AT::zinc400;
}

QString srcLabel(const QString &source)
{
    if (source == u"event")
        return QStringLiteral("繁育事件");
    if (source == u"pillar")
        return QStringLiteral("支柱选题");
    if (source == u"hot")
        return QStringLiteral("热点");
    if (source == u"manual")
        return QStringLiteral("手动");
    return source;
}

QString itemPath(const QJsonObject &item)
{
    return QStringLiteral("/api/admin/content/calendar/") + QString::number(calId(item));
}

// A day cell's face, painted: the day's number and up to three dots in the sources' colours,
// on the cell's box. The number is shaped once (again only when its weight changes); a change of
// selection repaints this cell and nothing else.
class CalendarDayFace : public QWidget {
public:
    CalendarDayFace(int day, const QStringList &dots, bool selected, bool today) : m_today(today)
    {
        setMinimumHeight(58);
        setAttribute(Qt::WA_TranslucentBackground);
        for (const QString &s : dots)
            m_dots << srcColor(s);
        m_number.setTextFormat(Qt::PlainText);
        m_number.setText(QString::number(day));
        setProperty("dots", int(m_dots.size()));
        setProperty("today", today);
        setSelected(selected);
    }
    bool selected() const { return m_selected; }
    void setSelected(bool on)
    {
        if (on == m_selected && m_prepared)
            return;
        m_selected = on;
        setProperty("selected", on);
        const int weight = m_selected || m_today ? 600 : 400;
        if (!m_prepared || weight != m_weight) {
            m_weight = weight;
            m_font = AT::monoStyle(AT::text, 13, weight).font;
            m_number.prepare(QTransform(), m_font);
            m_dotsTop = 6 + std::ceil(QFontMetricsF(m_font).height()) + 4;
            m_prepared = true;
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = m_selected ? AT::selectWash : AT::whiteA05;
        const QColor border = m_selected ? kit::withAlpha(AT::primary, 0.35) : (m_today ? AT::zinc400 : AT::hairline);
        p.setPen(border.isValid() && border.alpha() > 0 ? QPen(border, 1) : Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.setFont(m_font);
        p.setPen(m_selected ? AT::text : (m_today ? AT::zinc100 : AT::zinc300));
        p.drawStaticText(QPointF(8, 6), m_number);
        // The dots' row 4 px under the number, 3 px apart.
        const qreal top = m_dotsTop;
        p.setPen(Qt::NoPen);
        qreal x = 8;
        for (const QColor &c : m_dots) {
            p.setBrush(c);
            p.drawEllipse(QRectF(x, top, 5, 5));
            x += 5 + 3;
        }
    }

private:
    QList<QColor> m_dots;
    QStaticText m_number;
    QFont m_font;
    qreal m_dotsTop = 0;
    int m_weight = 0;
    bool m_today;
    bool m_selected = false;
    bool m_prepared = false;
};

// Texts, colours and parts set only when they change: a card filled again with what it shows
// is neither laid out nor painted again.
void setLabelText(QLabel *l, const QString &text)
{
    if (l->text() != text)
        l->setText(text);
}

void setLabelColor(QLabel *l, const QColor &color)
{
    if (l->palette().color(QPalette::WindowText) != color)
        kit::setColor(l, color);
}

void setShown(QWidget *w, bool on)
{
    if (w->isHidden() == on)
        w->setVisible(on);
}

QLabel *linkLabel(QWidget *link)
{
    return qobject_cast<QLabel *>(static_cast<Interactive *>(link)->child());
}

void setLinkText(QWidget *link, const QString &text)
{
    setLabelText(linkLabel(link), text);
    link->setProperty("text", text);
}

} // namespace

// A day item's card: source, pillar, format and status tags, the title (a tap edits it), brief,
// breeding event, search words and the actions. A card is filled in place, so that a picked day
// hands the previous day's cards to its own items: every part an item may have is made once (a
// tag takes another text and colour), and a part the item does not have is hidden (its row lays
// out as if it were not there).
class CalendarItemCard : public Bento {
public:
    enum class Action { Edit, Convert, Open, Skip, Restore, Remove };
    using Act = std::function<void(Action, const QJsonObject &)>;
    // A tag's text and colour (none: neutral).
    using Tag = std::pair<QString, std::optional<QColor>>;

    // `pillar`: the pillar tag's text, none for an item without a pillar.
    CalendarItemCard(Act onAct, const QJsonObject &item, const std::optional<QString> &pillar)
        : Bento(nullptr, 14, 14), m_act(std::move(onAct)), m_readOnly(Backend::readOnly()), m_epoch(AT::epoch())
    {
        setObjectName(QStringLiteral("itemCard"));
        auto *inner = new QWidget;
        auto *l = new QVBoxLayout(inner);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        auto *top = new QHBoxLayout;
        top->setSpacing(6);
        m_dot = static_cast<kit::Box *>(dot(srcColor(calStr(item, "source")), 6));
        top->addWidget(m_dot);
        // A source the board has no name for shows as sent: it ends in "…" before the tags.
        m_source = new ElidedText(QString(), 11, 400, AT::textDim);
        m_source->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        top->addWidget(m_source);
        m_pillarTag = {pillar.value_or(QString()), std::nullopt};
        m_pillar = static_cast<kit::Box *>(tagW(m_pillarTag.first));
        top->addWidget(m_pillar);
        m_formatTag = formatTag(item);
        m_format = static_cast<kit::Box *>(tagW(m_formatTag.first, m_formatTag.second));
        top->addWidget(m_format);
        top->addStretch();
        m_statusTag = statusTag(item).value_or(Tag{QStringLiteral("已跳过"), std::nullopt});
        m_status = static_cast<kit::Box *>(tagW(m_statusTag.first, m_statusTag.second));
        m_status->setObjectName(QStringLiteral("statusTag"));
        top->addWidget(m_status);
        l->addLayout(top);
        m_title = label(QString(), 13.5, AT::text, 600, true);
        m_title->setObjectName(QStringLiteral("itemTitle"));
        if (m_readOnly)
            l->addWidget(m_title);
        else
            l->addWidget(creation::tap(QStringLiteral("itemEdit"), m_title, [this] { act(Action::Edit); }));
        m_brief = label(QString(), 11.5, AT::textDim, 400, true);
        l->addWidget(m_brief);
        auto *row = new QHBoxLayout;
        m_refIcon = Glyphs::label(Glyph::pets, 12, AT::amber);
        row->addWidget(m_refIcon);
        // The cat or litter the item is about: one line, ending in "…" at the card's width.
        m_ref = new ElidedText(QString(), 11.5, 400, AT::amber);
        row->addWidget(m_ref, 1);
        l->addLayout(row);
        m_words = label(QString(), 11, AT::textFaint, 400, true);
        l->addWidget(m_words);
        if (!m_readOnly) {
            auto *actions = new QWidget;
            actions->setObjectName(QStringLiteral("itemActions"));
            auto *al = new QHBoxLayout(actions);
            al->setContentsMargins(0, 4, 0, 0);
            al->setSpacing(12);
            m_convert = link(QStringLiteral("convertItem"), QString(), AT::accent, [this] { act(Action::Convert); });
            m_open = link(QStringLiteral("openWork"), QString(), AT::accent, [this] { act(Action::Open); });
            m_skip = link(QStringLiteral("skipItem"), QStringLiteral("跳过"), AT::textDim, [this] { act(Action::Skip); });
            m_restore = link(QStringLiteral("restoreItem"), QStringLiteral("恢复"), AT::textBody, [this] { act(Action::Restore); });
            for (QWidget *w : {m_convert, m_open, m_skip, m_restore})
                al->addWidget(w);
            al->addStretch();
            al->addWidget(creation::tap(QStringLiteral("deleteItem"), Glyphs::label(Glyphs::text(char32_t(0xe872)), 16, kit::withAlpha(AT::rose, 0.7)),
                                        [this] { act(Action::Remove); }));
            l->addWidget(actions);
        }
        static_cast<QBoxLayout *>(layout())->addWidget(inner);
        fill(item, pillar);
    }

    // Whether the card was made for the account's present mode and the present theme.
    bool current() const { return m_readOnly == Backend::readOnly() && m_epoch == AT::epoch(); }

    void fill(const QJsonObject &item, const std::optional<QString> &pillar)
    {
        m_item = item;
        const QString source = calStr(item, "source");
        const QString status = calStr(item, "status");
        const bool note = calStr(item, "format") == u"image_text";
        const bool skipped = status == u"skipped";
        const QString title = calStr(item, "title");
        if (const QColor c = srcColor(source); m_dot->look().fill != c)
            m_dot->setLook({c, QColor(), 3, 1});
        setLabelText(m_source, srcLabel(source));
        setShown(m_pillar, pillar.has_value());
        if (pillar)
            setTag(m_pillar, m_pillarTag, {*pillar, std::nullopt});
        setTag(m_format, m_formatTag, formatTag(item));
        const std::optional<Tag> statusTagNow = statusTag(item);
        setShown(m_status, statusTagNow.has_value());
        if (statusTagNow)
            setTag(m_status, m_statusTag, *statusTagNow);
        setLabelText(m_title, title);
        setLabelColor(m_title, skipped ? AT::textFaint : AT::text);
        if (m_title->font().strikeOut() != skipped) {
            QFont f = m_title->font();
            f.setStrikeOut(skipped);
            m_title->setFont(f);
        }
        const QString brief = calStr(item, "brief");
        setShown(m_brief, !brief.isEmpty());
        setLabelText(m_brief, brief);
        const QString refLabel = calStr(item.value(QStringLiteral("event_ref")).toObject(), "label");
        setShown(m_refIcon, !refLabel.isEmpty());
        setShown(m_ref, !refLabel.isEmpty());
        setLabelText(m_ref, refLabel);
        QStringList words;
        for (const QJsonValue &v : item.value(QStringLiteral("keywords")).toArray())
            words << (v.isString() ? v.toString() : QString::number(v.toDouble()));
        setShown(m_words, !words.isEmpty());
        setLabelText(m_words, words.isEmpty() ? QString() : QStringLiteral("搜索词:") + words.join(QStringLiteral("、")));
        if (!m_readOnly) {
            const bool planned = status == u"planned";
            const bool open = status == u"converted" && item.contains(QStringLiteral("project_id")) && !item.value(QStringLiteral("project_id")).isNull();
            setShown(m_convert, planned);
            if (planned)
                setLinkText(m_convert, note ? QStringLiteral("转图文稿") : QStringLiteral("转拍摄任务"));
            setShown(m_open, open);
            if (open)
                setLinkText(m_open, note ? QStringLiteral("打开图文稿") : QStringLiteral("打开拍摄任务"));
            setShown(m_skip, planned);
            setShown(m_restore, skipped);
        }
        setProperty("title", title);
    }

private:
    static Tag formatTag(const QJsonObject &item)
    {
        if (calStr(item, "format") == u"image_text")
            return {QStringLiteral("图文"), AT::blue};
        return {QStringLiteral("视频"), std::nullopt};
    }
    static std::optional<Tag> statusTag(const QJsonObject &item)
    {
        const QString status = calStr(item, "status");
        if (status == u"skipped")
            return Tag{QStringLiteral("已跳过"), std::nullopt};
        if (status == u"converted")
            return Tag{QStringLiteral("已转拍摄"), AT::emerald};
        if (status == u"done")
            return Tag{QStringLiteral("已完成"), AT::emerald};
        return std::nullopt;
    }
    // A `tagW` given another text and colour, painted as `tagW` paints one made with them.
    static void setTag(kit::Box *tag, Tag &shown, const Tag &next)
    {
        if (shown == next)
            return;
        if (shown.second != next.second) {
            kit::BoxLook look{AT::whiteA05, AT::hairline, 6, 1};
            QColor textColor = AT::textMut;
            if (next.second) {
                const QColor c = AT::readable(*next.second);
                look = {kit::withAlpha(c, 0.1), kit::withAlpha(c, 0.2), 6, 1};
                textColor = c;
            }
            tag->setLook(look);
            setLabelColor(static_cast<QLabel *>(tag->child()), textColor);
        }
        setLabelText(static_cast<QLabel *>(tag->child()), next.first);
        shown = next;
    }

    void act(Action a)
    {
        const QJsonObject item = m_item; // the handler may fill this card again
        m_act(a, item);
    }

    Act m_act;
    bool m_readOnly;
    int m_epoch;
    QJsonObject m_item;
    kit::Box *m_dot;
    QLabel *m_source;
    kit::Box *m_pillar, *m_format, *m_status;
    Tag m_pillarTag, m_formatTag, m_statusTag; // what the three tags show
    QLabel *m_title, *m_brief;
    QWidget *m_refIcon;
    QLabel *m_ref, *m_words;
    QWidget *m_convert = nullptr, *m_open = nullptr, *m_skip = nullptr, *m_restore = nullptr;
};

// The selected day's cards, a column that fills only what the nearest scroll area shows (and,
// one turn later, half a screen around it), the rest standing at an estimated height until it
// comes near. A new day takes the cards the column already has, filled again for its items;
// cards left over wait hidden for a longer day (a few of them: the rest are let go).
class CalendarDayCards : public QWidget {
public:
    using Make = std::function<CalendarItemCard *(const QJsonObject &)>;
    using Fill = std::function<void(CalendarItemCard *, const QJsonObject &)>;

    CalendarDayCards(int spacing, Make make, Fill fill) : m_spacing(spacing), m_make(std::move(make)), m_fill(std::move(fill))
    {
        setObjectName(QStringLiteral("dayItems"));
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }

    void setItems(const QList<QJsonObject> &items)
    {
        // The cards in column order go back to the spares, to be filled again from the top.
        QList<CalendarItemCard *> cards;
        for (Entry &e : m_entries)
            if (e.card)
                cards << e.card;
        m_spare = cards + m_spare;
        m_entries.clear();
        for (const QJsonObject &item : items)
            m_entries.append(Entry{item, kEstimate, nullptr});
        settle();
        updateGeometry();
    }

    QSize sizeHint() const override { return QSize(200, totalHeight()); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        if (width == m_measuredWidth || width <= 0)
            return totalHeight();
        int h = 0;
        for (const Entry &e : m_entries)
            h += e.card ? measure(e.card, width) : e.height;
        return h + std::max<int>(0, int(m_entries.size()) - 1) * m_spacing;
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::LayoutRequest) {
            // A card's size changed: measure again.
            m_measuredWidth = -1;
            settle();
            updateGeometry();
        } else if (e->type() == QEvent::ParentChange) {
            follow();
        }
        return QWidget::event(e);
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Resize && m_viewport && watched == m_viewport.data())
            settle();
        return QWidget::eventFilter(watched, e);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        settle();
    }
    void showEvent(QShowEvent *e) override
    {
        QWidget::showEvent(e);
        follow();
        settle();
    }

private:
    static constexpr int kEstimate = 150;
    // Hidden cards kept for the next day: about what a tall screen shows.
    static constexpr int kSpares = 12;

    struct Entry {
        QJsonObject item;
        int height = kEstimate; // measured once filled, else the estimate
        CalendarItemCard *card = nullptr;
    };

    static int measure(QWidget *w, int width)
    {
        int h = w->hasHeightForWidth() && width > 0 ? w->heightForWidth(width) : -1;
        if (h < 0)
            h = w->sizeHint().height();
        return std::max({h, w->minimumSizeHint().height(), w->minimumHeight(), 0});
    }

    int totalHeight() const
    {
        int h = 0;
        for (const Entry &e : m_entries)
            h += e.height;
        return h + std::max<int>(0, int(m_entries.size()) - 1) * m_spacing;
    }

    void follow()
    {
        QAbstractScrollArea *area = nullptr;
        for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget())
            area = qobject_cast<QAbstractScrollArea *>(p);
        if (area == m_area)
            return;
        if (m_area) {
            m_area->verticalScrollBar()->disconnect(this);
            m_area->viewport()->removeEventFilter(this);
        }
        m_area = area;
        m_viewport = area ? area->viewport() : nullptr;
        if (area) {
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { settle(); });
            area->viewport()->installEventFilter(this);
        }
    }

    // A spare card made for the present mode and theme, filled for `item`; null when none is left.
    CalendarItemCard *spareFor(const QJsonObject &item)
    {
        while (!m_spare.isEmpty()) {
            CalendarItemCard *card = m_spare.takeFirst();
            if (!card->current()) {
                kit::retire(card);
                continue;
            }
            m_fill(card, item);
            setShown(card, true);
            return card;
        }
        return nullptr;
    }

    CalendarItemCard *cardFor(const QJsonObject &item)
    {
        if (CalendarItemCard *card = spareFor(item))
            return card;
        CalendarItemCard *card = m_make(item);
        if (!card) // the board is gone
            return nullptr;
        card->setParent(this);
        card->show();
        return card;
    }

    // Fills what is in view, measures, places every filled card, and puts the spares away.
    void settle()
    {
        if (m_settling || !isVisible())
            return;
        m_settling = true;
        const int w = width();
        bool changed = false;
        if (w != m_measuredWidth) {
            for (Entry &e : m_entries) {
                if (!e.card)
                    continue;
                const int h = measure(e.card, w);
                changed = changed || h != e.height;
                e.height = h;
            }
            m_measuredWidth = w;
        }
        // What the scroll area shows is filled now, with spare cards or new ones; half a screen
        // around it is filled now from the spares (a card hidden now and shown again one turn
        // later costs more than its filling), and one turn later with new cards.
        std::optional<std::pair<int, int>> near, wide;
        bool marginLeft = false;
        if (m_area) {
            QWidget *vp = m_area->viewport();
            const int top = mapFrom(vp, QPoint(0, 0)).y();
            const int margin = vp->height() / 2;
            wide = std::pair{top - margin, top + vp->height() + margin};
            near = m_withMargin ? wide : std::pair{top, top + vp->height()};
            marginLeft = !m_withMargin;
        }
        const auto within = [](const std::optional<std::pair<int, int>> &span, int top, int height) {
            return !span || (top + height >= span->first && top <= span->second);
        };
        // Cards shorter than their estimate pull later entries into view: go again.
        for (int pass = 0; pass < 8; ++pass) {
            bool filledAny = false;
            int y = 0;
            for (Entry &e : m_entries) {
                const int top = y;
                if (!e.card) {
                    e.card = within(near, top, e.height) ? cardFor(e.item) : within(wide, top, e.height) ? spareFor(e.item) : nullptr;
                    if (e.card) {
                        const int h = measure(e.card, w);
                        changed = changed || h != e.height;
                        e.height = h;
                        filledAny = true;
                    }
                }
                y = top + e.height + m_spacing;
            }
            if (!filledAny)
                break;
        }
        int y = 0;
        for (Entry &e : m_entries) {
            if (e.card)
                e.card->setGeometry(0, y, w, e.height);
            y += e.height + m_spacing;
        }
        for (int i = 0; i < m_spare.size(); ++i)
            if (i < kSpares)
                setShown(m_spare.at(i), false);
            else
                kit::retire(m_spare.at(i));
        m_spare.resize(std::min<qsizetype>(m_spare.size(), kSpares));
        m_settling = false;
        if (changed)
            updateGeometry();
        if (marginLeft && !m_marginQueued) {
            m_marginQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_marginQueued = false;
                m_withMargin = true;
                settle();
                m_withMargin = false;
            });
        }
    }

    int m_spacing;
    Make m_make;
    Fill m_fill;
    QList<Entry> m_entries;
    QList<CalendarItemCard *> m_spare;
    QPointer<QAbstractScrollArea> m_area;
    // The viewport watched for resizes, kept as a plain object: its scroll area may already be
    // half destroyed when the viewport's last events come (a window closing).
    QPointer<QObject> m_viewport;
    bool m_settling = false;
    bool m_withMargin = false;
    bool m_marginQueued = false;
    int m_measuredWidth = -1;
};

CalendarBoard::CalendarBoard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("calendarBoard"));
    const QDate today = CalendarDate::beijingToday();
    m_year = today.year();
    m_month = today.month();
    m_selected = calendar::dateKey(today.year(), today.month(), today.day());
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 20, 24, 20);
    QPointer<CalendarBoard> self(this);
    auto *box = new AsyncBox<CalendarMonth>(
        {.loader =
             [self]() -> QCoro::Task<CalendarMonth> {
                 if (!self)
                     throw AppError(QStringLiteral("日历已关闭"));
                 const auto [from, to] = calendar::monthRange(self->m_year, self->m_month);
                 QJsonObject query{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
                 // Both requests start together; either failing fails the load.
                 auto cal = Backend::obj(QStringLiteral("/api/admin/content/calendar"), query);
                 auto plan = Backend::obj(QStringLiteral("/api/admin/content/account-plan"));
                 std::exception_ptr failure;
                 CalendarMonth m;
                 try {
                     m.cal = co_await std::move(cal);
                 } catch (...) {
                     failure = std::current_exception();
                 }
                 try {
                     m.planResp = co_await std::move(plan);
                 } catch (...) {
                     if (!failure)
                         failure = std::current_exception();
                 }
                 if (failure)
                     std::rethrow_exception(failure);
                 co_return m;
             },
         .builder =
             [self](QWidget *, const CalendarMonth &m) -> QWidget * {
                 if (!self)
                     return new QWidget;
                 self->m_shown = m;
                 self->m_byDay.clear();
                 for (const QJsonValue &v : m.cal.value(QStringLiteral("list")).toArray())
                     if (v.isObject()) {
                         const QJsonObject item = v.toObject();
                         self->m_byDay[calStr(item, "cal_date")] << item;
                     }
                 self->m_pillarLabels.clear();
                 const QJsonObject labels = m.cal.value(QStringLiteral("pillar_labels")).toObject();
                 for (auto it = labels.begin(); it != labels.end(); ++it)
                     self->m_pillarLabels.insert(it.key(), calendar::fieldText(it.value()));
                 QWidget *screen = kit::holder();
                 self->m_screen = screen;
                 kit::setContent(screen, self->build(m));
                 QTimer::singleShot(0, self, [self] {
                     if (self)
                         Q_EMIT self->monthShown();
                 });
                 return screen;
             },
         .skeletonHeight = 420,
         .loadKey = QString(QString::number(m_year) + u'-' + QString::number(m_month)),
         .refreshKey = 0},
        this);
    m_box = box;
    l->addWidget(box, 1);
}

QWidget *creationCalendarView(QWidget *context, const QJsonObject &)
{
    return new CalendarBoard(context);
}

void CalendarBoard::bump()
{
    ++m_reloads;
    m_box->setRefreshKey(m_reloads);
}

void CalendarBoard::reshow()
{
    if (m_screen && m_shown)
        kit::setContent(m_screen, build(*m_shown));
}

void CalendarBoard::shiftMonth(int delta)
{
    const auto [y, m] = calendar::shiftMonth(m_year, m_month, delta);
    m_year = y;
    m_month = m;
    m_selected = calendar::dateKey(y, m, 1);
    m_box->setLoadKey(QString(QString::number(m_year) + u'-' + QString::number(m_month)));
}

void CalendarBoard::jumpToday()
{
    const QDate today = CalendarDate::beijingToday();
    const bool same = today.year() == m_year && today.month() == m_month;
    m_year = today.year();
    m_month = today.month();
    m_selected = calendar::dateKey(today.year(), today.month(), today.day());
    if (same)
        reshow();
    else
        m_box->setLoadKey(QString(QString::number(m_year) + u'-' + QString::number(m_month)));
}

void CalendarBoard::select(const QString &key)
{
    const QString before = m_selected;
    m_selected = key;
    if (!m_screen || !m_shown || !m_grid || !m_dayScroll || !m_dayCards) {
        reshow();
        return;
    }
    // Only the two cells whose selection moved and the day panel change.
    markCell(before, false);
    markCell(key, true);
    showDay();
}

void CalendarBoard::markCell(const QString &key, bool selected)
{
    const QDate day = QDate::fromString(key, Qt::ISODate);
    if (!day.isValid() || day.year() != m_year || day.month() != m_month || day.day() > m_cells.size())
        return;
    if (QWidget *c = m_cells.at(day.day() - 1))
        if (auto *face = c->findChild<CalendarDayFace *>())
            face->setSelected(selected);
}

// ---- the screen

QWidget *CalendarBoard::build(const CalendarMonth &m)
{
    const QHash<QString, QList<QJsonObject>> &byDay = m_byDay;
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(20);
    auto *left = kit::scrollArea(QStringLiteral("calendarMonthScroll"));
    left->setWidget(monthPanel(m, byDay));
    left->setWidgetResizable(true);
    auto *right = kit::scrollArea(QStringLiteral("calendarDayScroll"));
    right->setWidget(dayPanel());
    right->setWidgetResizable(true);
    m_dayScroll = right;
    l->addWidget(left, 2);
    l->addWidget(right, 1);
    return w;
}

QWidget *CalendarBoard::monthPanel(const CalendarMonth &m, const QHash<QString, QList<QJsonObject>> &byDay)
{
    auto *inner = new QWidget;
    auto *l = new QVBoxLayout(inner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(header(m.planResp));
    // The weekday names stand over the grid's columns: the same seven stretches, the same gap.
    auto *week = new QGridLayout;
    week->setHorizontalSpacing(kGridGap);
    const QStringList days{"一", "二", "三", "四", "五", "六", "日"};
    for (int i = 0; i < 7; ++i) {
        QLabel *name = label(days[i], 11.5, AT::textDim);
        name->setObjectName(QStringLiteral("weekday"));
        week->addWidget(name, 0, i, Qt::AlignCenter);
        week->setColumnStretch(i, 1);
    }
    l->addLayout(week);
    l->addWidget(grid(byDay));
    l->addWidget(kit::rule(AT::hairline));
    l->addWidget(legend());
    bool any = false;
    for (const auto &items : byDay)
        any = any || !items.isEmpty();
    if (!any)
        l->addWidget(emptyCta(m.planResp));
    l->addStretch();
    auto *outer = new QWidget;
    auto *ol = new QVBoxLayout(outer);
    ol->setContentsMargins(0, 0, 0, 0);
    ol->addWidget(new Bento(inner, 20, 20));
    ol->addStretch();
    return outer;
}

QWidget *CalendarBoard::header(const QJsonObject &planResp)
{
    // The month and its arrows, then the two chips: the chips wrap under the month where the
    // panel is too narrow for one line, so that the row never widens the panel (which scrolls only
    // down) and cuts the button at its right.
    auto *month = new QWidget;
    auto *l = new QHBoxLayout(month);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(Glyphs::label(Glyph::calendar, 18, AT::accent));
    QLabel *title = label(QString::number(m_year) + QStringLiteral(" 年 ") + QString::number(m_month) + QStringLiteral(" 月"), 17, AT::text, 700);
    title->setObjectName(QStringLiteral("calendarTitle"));
    l->addWidget(title);
    l->addWidget(creation::tap(QStringLiteral("prevMonth"), Glyphs::label(Glyphs::text(char32_t(0xe5cb)), 20, AT::textDim), [this] {
        QTimer::singleShot(0, this, [this] { shiftMonth(-1); });
    }));
    l->addWidget(link(QStringLiteral("jumpToday"), QStringLiteral("今天"), AT::textDim, [this] { QTimer::singleShot(0, this, [this] { jumpToday(); }); }));
    l->addWidget(creation::tap(QStringLiteral("nextMonth"), Glyphs::label(Glyphs::text(char32_t(0xe5cc)), 20, AT::textDim), [this] {
        QTimer::singleShot(0, this, [this] { shiftMonth(1); });
    }));
    auto *review = new Box(Qt::transparent, AT::hairline, 12);
    auto *rl = new QHBoxLayout(review);
    rl->setContentsMargins(10, 4, 10, 4);
    rl->setSpacing(4);
    rl->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe6e1)), 14, AT::textDim));
    rl->addWidget(label(QStringLiteral("上月复盘"), 12, AT::textBody));
    const bool configured = planResp.value(QStringLiteral("configured")) == QJsonValue(true);
    const QString planText = configured ? calendar::archetypeLabel(calStr(planResp.value(QStringLiteral("plan")).toObject(), "archetype"))
                                        : QStringLiteral("未定位");
    auto *plan = new Box(Qt::transparent, configured ? AT::hairline : AT::accent, 12);
    auto *pl = new QHBoxLayout(plan);
    pl->setContentsMargins(10, 4, 10, 4);
    pl->addWidget(label(planText, 12, configured ? AT::textDim : AT::accent, 500));
    QWidget *planChip = creation::tap(QStringLiteral("planChip"), plan, [this] { async::detach(editPlan()); });
    planChip->setProperty("text", planText);
    QWidget *reviewChip = creation::tap(QStringLiteral("reviewChip"), review, [this] { async::detach(showReview()); });
    QWidget *chips = kit::flowRow({reviewChip, planChip}, 8, 8);
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QWidget *start = kit::flowRow({month, chips}, 20, 8);
    row->addWidget(start, 1, Qt::AlignVCenter);
    if (!Backend::readOnly())
        row->addWidget(generateButton(planResp, configured), 0, Qt::AlignTop);
    return w;
}

QWidget *CalendarBoard::generateButton(const QJsonObject &planResp, bool)
{
    QWidget *b = creation::tap(QStringLiteral("generateMonth"),
                     primaryButton(m_generating ? QStringLiteral("编排中…约 1 分钟") : QStringLiteral("AI 编排本月"), !m_generating),
                     [this, planResp] { async::detach(generate(planResp)); });
    return b;
}

QWidget *CalendarBoard::grid(const QHash<QString, QList<QJsonObject>> &byDay)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("calendarGrid"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(kGridGap);
    for (int i = 0; i < 7; ++i)
        g->setColumnStretch(i, 1);
    const int lead = calendar::leadingCells(m_year, m_month);
    for (int i = 0; i < lead; ++i) {
        auto *blank = new QWidget;
        blank->setObjectName(QStringLiteral("leadCell"));
        g->addWidget(blank, 0, i);
    }
    const int days = QDate(m_year, m_month, 1).daysInMonth();
    m_grid = w;
    m_cells.clear();
    for (int d = 1; d <= days; ++d) {
        QWidget *c = cell(d, byDay.value(calendar::dateKey(m_year, m_month, d)));
        m_cells << c;
        const int index = lead + d - 1;
        g->addWidget(c, index / 7, index % 7);
    }
    return w;
}

QWidget *CalendarBoard::cell(int day, const QList<QJsonObject> &items)
{
    const QString key = calendar::dateKey(m_year, m_month, day);
    const bool isToday = CalendarDate::beijingToday() == QDate(m_year, m_month, day);
    auto *face = new CalendarDayFace(day, calendar::dotSources(items), key == m_selected, isToday);
    face->setObjectName(QStringLiteral("dayFace"));
    QWidget *c = creation::tap(QStringLiteral("dayCell"), face, [this, key] {
        QTimer::singleShot(0, this, [this, key] { select(key); });
    });
    c->setProperty("key", key);
    return c;
}

QWidget *CalendarBoard::legend()
{
    QList<QWidget *> parts;
    const QList<std::pair<const char *, const char16_t *>> list{
        {"event", u"繁育事件(真数据钉档)"}, {"pillar", u"支柱选题"}, {"hot", u"热点"}, {"manual", u"手动"}};
    for (const auto &[key, text] : list) {
        auto *p = new QWidget;
        auto *l = new QHBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(5);
        l->addWidget(dot(srcColor(QString::fromLatin1(key)), 6));
        l->addWidget(label(QString::fromUtf16(text), 11, AT::textDim));
        parts << p;
    }
    return kit::flowRow(parts, 14, 6);
}

QWidget *CalendarBoard::emptyCta(const QJsonObject &planResp)
{
    const bool configured = planResp.value(QStringLiteral("configured")) == QJsonValue(true);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("calendarEmpty"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 24, 0, 24);
    l->setSpacing(8);
    l->addWidget(Glyphs::label(Glyph::sparkle, 28, AT::accent), 0, Qt::AlignCenter);
    l->addWidget(label(configured ? QStringLiteral("本月还没有内容日历") : QStringLiteral("先完成账号定位,再让 AI 编排本月"), 14, AT::text, 600), 0,
                 Qt::AlignCenter);
    l->addWidget(label(QStringLiteral("繁育里程碑(待产/满月/可接家)自动钉档,其余按你的支柱配比填充"), 11.5, AT::textFaint), 0, Qt::AlignCenter);
    if (!Backend::readOnly()) {
        QWidget *face = m_generating ? static_cast<QWidget *>(ghostButton(QStringLiteral("编排中…约 1 分钟")))
                                     : primaryButton(configured ? QStringLiteral("AI 编排本月") : QStringLiteral("开始定位"));
        l->addWidget(creation::tap(QStringLiteral("ctaGenerate"), face, [this, planResp] { async::detach(generate(planResp)); }), 0, Qt::AlignCenter);
    }
    return w;
}

QWidget *CalendarBoard::dayPanel()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    QWidget *add = addButton(QStringLiteral("手动加一条"), [this] { async::detach(editOrAdd(std::nullopt)); });
    add->setObjectName(QStringLiteral("addItem"));
    QWidget *section = sectionLabel(QString(), add);
    m_dayTitle = section->findChild<QLabel *>();
    l->addWidget(section);
    m_dayEmpty = emptyBento(QStringLiteral("这一天没有排选题"), {.compact = true});
    l->addWidget(m_dayEmpty);
    QPointer<CalendarBoard> self(this);
    auto *column = new CalendarDayCards(
        10, [self](const QJsonObject &item) -> CalendarItemCard * { return self ? self->itemCard(item) : nullptr; },
        [self](CalendarItemCard *card, const QJsonObject &item) {
            if (self)
                self->fillCard(card, item);
        });
    m_dayCards = column;
    l->addWidget(column);
    l->addStretch();
    showDay();
    return w;
}

void CalendarBoard::showDay()
{
    const QDate day = QDate::fromString(m_selected, QStringLiteral("yyyy-MM-dd"));
    m_dayTitle->setText(day.isValid() ? QString::number(day.month()) + QStringLiteral(" 月 ") + QString::number(day.day()) + QStringLiteral(" 日")
                                      : m_selected);
    const QList<QJsonObject> items = m_byDay.value(m_selected);
    setShown(m_dayEmpty, items.isEmpty());
    setShown(m_dayCards, !items.isEmpty());
    m_dayCards->setItems(items);
}

CalendarItemCard *CalendarBoard::itemCard(const QJsonObject &item)
{
    QPointer<CalendarBoard> self(this);
    return new CalendarItemCard([self](CalendarItemCard::Action a, const QJsonObject &item) {
        if (!self)
            return;
        switch (a) {
        case CalendarItemCard::Action::Edit:
            async::detach(self->editOrAdd(item));
            break;
        case CalendarItemCard::Action::Convert:
            async::detach(self->convert(item));
            break;
        case CalendarItemCard::Action::Open: {
            const QString view = calStr(item, "format") == u"image_text" ? QStringLiteral("creationNote") : QStringLiteral("creationShoot");
            goView(view, QJsonObject{{QStringLiteral("id"), calId(item, "project_id")}, {QStringLiteral("title"), calStr(item, "title")}});
            break;
        }
        case CalendarItemCard::Action::Skip:
            async::detach(self->setStatus(item, QStringLiteral("skipped")));
            break;
        case CalendarItemCard::Action::Restore:
            async::detach(self->setStatus(item, QStringLiteral("planned")));
            break;
        case CalendarItemCard::Action::Remove:
            async::detach(self->remove(item));
            break;
        }
    }, item, pillarText(item));
}

std::optional<QString> CalendarBoard::pillarText(const QJsonObject &item) const
{
    if (!item.contains(QStringLiteral("pillar")) || item.value(QStringLiteral("pillar")).isNull())
        return std::nullopt;
    const QString key = calStr(item, "pillar");
    return m_pillarLabels.value(key, key);
}

void CalendarBoard::fillCard(CalendarItemCard *card, const QJsonObject &item) const
{
    card->fill(item, pillarText(item));
}

// ---- actions

QCoro::Task<> CalendarBoard::editOrAdd(std::optional<QJsonObject> existing)
{
    if (Backend::readOnly())
        co_return;
    QPointer<CalendarBoard> self(this);
    const QString day = m_selected;
    auto showing = showDesktopDialog(this, [day, existing](DialogRoute *route) { return escDismissible(new CalendarItemForm(route, day, existing)); });
    const QVariant result = co_await std::move(showing);
    if (self && result.isValid() && result.toBool())
        self->bump();
}

QCoro::Task<> CalendarBoard::setStatus(QJsonObject item, QString status)
{
    QPointer<CalendarBoard> self(this);
    try {
        auto putting = Backend::put(itemPath(item), QJsonObject{{QStringLiteral("status"), status}});
        co_await std::move(putting);
        if (self)
            self->bump();
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("操作失败"), {.error = true});
    }
}

QCoro::Task<> CalendarBoard::remove(QJsonObject item)
{
    QPointer<CalendarBoard> self(this);
    try {
        auto deleting = Backend::del(itemPath(item));
        co_await std::move(deleting);
        if (!self)
            co_return;
        toast(self, QStringLiteral("已删除"));
        self->bump();
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("删除失败"), {.error = true});
    }
}

QCoro::Task<> CalendarBoard::convert(QJsonObject item)
{
    QPointer<CalendarBoard> self(this);
    DialogOptions o;
    o.barrierDismissible = false;
    auto showing = showDesktopDialog(this, [item](DialogRoute *route) { return escDismissible(new CalendarConvertDialog(route, item)); }, o);
    const QVariant result = co_await std::move(showing);
    if (!self || !result.isValid())
        co_return;
    const QJsonObject r = result.toJsonObject();
    const qint64 pid = calId(r, "pid");
    const QString view = calStr(r, "view");
    const QString title = calStr(item, "title");
    try {
        // The work exists either way: a failed mark only leaves the item planned.
        auto marking = Backend::put(itemPath(item), QJsonObject{{QStringLiteral("status"), QStringLiteral("converted")}, {QStringLiteral("project_id"), pid}});
        co_await std::move(marking);
    } catch (...) {
    }
    if (!self)
        co_return;
    toast(self, view == u"creationNote" ? QStringLiteral("已生成图文稿") : QStringLiteral("已建拍摄任务"));
    self->bump();
    goView(view, QJsonObject{{QStringLiteral("id"), pid}, {QStringLiteral("title"), title}});
}

QCoro::Task<> CalendarBoard::editPlan()
{
    QPointer<CalendarBoard> self(this);
    auto showing = showAccountPlanWizard(this);
    const bool saved = co_await std::move(showing);
    if (saved && self)
        self->bump();
}

QCoro::Task<> CalendarBoard::generate(QJsonObject planResp)
{
    if (m_generating)
        co_return;
    QPointer<CalendarBoard> self(this);
    if (planResp.value(QStringLiteral("configured")) != QJsonValue(true)) {
        // Only one wizard or generation at a time: the flag holds while the wizard is open too.
        m_generating = true;
        auto showing = showAccountPlanWizard(this);
        const bool saved = co_await std::move(showing);
        if (!self)
            co_return;
        self->m_generating = false;
        if (!saved)
            co_return;
        // The saved plan shows whatever the generation does: a failed one reloads nothing, and
        // the chip and the next press would still take the account for one without a plan.
        self->bump();
    }
    self->m_generating = true;
    self->reshow();
    const QString month = calendar::monthKey(self->m_year, self->m_month);
    try {
        auto calling = Backend::agent()->contentCalendarGenerate(month);
        const QJsonObject reply = co_await std::move(calling);
        if (!self)
            co_return;
        toast(self, calendar::generatedToast(reply));
        self->m_generating = false;
        self->bump();
        self->reshow();
    } catch (const TransportError &e) {
        if (!self)
            co_return;
        QString text = QStringLiteral("编排失败,请重试");
        if (e.response() && e.response()->body.isObject()) {
            const QJsonValue v = e.response()->body.toObject().value(QStringLiteral("error"));
            text = v.isString() && !v.toString().isEmpty() ? v.toString() : QStringLiteral("编排失败");
        }
        toast(self, text, {.error = true});
        self->m_generating = false;
        self->reshow();
    } catch (...) {
        if (!self)
            co_return;
        toast(self, QStringLiteral("编排失败,请重试"), {.error = true});
        self->m_generating = false;
        self->reshow();
    }
}

QCoro::Task<> CalendarBoard::showReview()
{
    QPointer<CalendarBoard> self(this);
    const QString month = calendar::prevMonthKey(m_year, m_month);
    QJsonObject reply;
    try {
        auto loading = Backend::obj(QStringLiteral("/api/admin/content/review"), QJsonObject{{QStringLiteral("month"), month}});
        reply = co_await std::move(loading);
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("复盘加载失败"), {.error = true});
        co_return;
    }
    if (!self)
        co_return;
    auto showing = showDesktopDialog(self, [month, reply](DialogRoute *) { return escDismissible(monthReviewPanel(month, reply)); });
    co_await std::move(showing);
}
