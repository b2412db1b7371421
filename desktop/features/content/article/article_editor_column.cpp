// The left column of the article workbench: angle, title candidates, title and
// summary with its counter, one card per section with its dialog, and the
// search terms.

#include "desktop/features/content/article/article_workbench.h"

#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/article/article_kit.h"
#include "desktop/kit/lists/lazy_column.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QSet>
#include <QVBoxLayout>

namespace {

// One place for the glyph that both the section card's edit button and the section dialog show.
QString editIcon()
{
    return Glyphs::text(char32_t(0xe3c9)); // edit
}

// A two-line field of 13 px text whose lines stand 1.6 times that apart (a plain-text edit lays
// its lines out at the font's own spacing, so a rich one holding plain text), its hint at 12 px.
QTextEdit *columnField(const QString &hint, const QString &text, const QString &name)
{
    // 13 × 1.6 = 20.8 px for each line.
    constexpr qreal kLine = 13 * 1.6;
    auto *e = new QTextEdit;
    e->setObjectName(name);
    // Pasted text loses its formatting, so the field keeps to one font and its content can be read
    // back as plain text.
    e->setAcceptRichText(false);
    e->setPlaceholderText(hint);
    e->setLineWrapMode(QTextEdit::WidgetWidth);
    QFont f = e->font();
    f.setPixelSize(13);
    e->setFont(f);
    // The hint is painted in the viewport's font: a size smaller than the text.
    QFont hintFont = f;
    hintFont.setPixelSize(12);
    e->viewport()->setFont(hintFont);
    // Room for two lines: 20.8 rounds to 21, and 21 × 2 + 18 gives a field 60 px high.
    e->setFixedHeight(qRound(kLine) * 2 + 18);
    // Every paragraph at that height, whatever set or pasted the text.
    const auto space = [e] {
        QTextBlockFormat line;
        line.setLineHeight(kLine, QTextBlockFormat::FixedHeight);
        // One paragraph without the fixed height is enough to reformat the whole document, after
        // which the search ends. Reformatting can raise textChanged and so call this again, but by
        // then every paragraph has the height and the nested call changes nothing; without this
        // test the two would call each other endlessly.
        for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next())
            if (b.blockFormat().lineHeightType() != QTextBlockFormat::FixedHeight) {
                QTextCursor c(e->document());
                // Joins the spacing to the edit that caused it, so that one undo takes back both
                // and the user does not meet a step that changes only line heights.
                c.joinPreviousEditBlock();
                c.select(QTextCursor::Document);
                c.mergeBlockFormat(line);
                c.endEditBlock();
                return;
            }
    };
    QObject::connect(e, &QTextEdit::textChanged, e, space);
    e->setPlainText(text);
    // Leaves the first text spaced whether or not setting it raised textChanged; if it did, this
    // pass finds nothing to do.
    space();
    return e;
}

QWidget *gap(int h)
{
    auto *w = new QWidget;
    w->setFixedHeight(h);
    return w;
}

} // namespace

// Builds the frame of the column. The parts that depend on the article's state are empty slots
// kept as members, to be filled separately, while the two text fields are made here and stay, so
// refilling a slot does not disturb the cursor or the typing in them.
QWidget *ArticleWorkbench::leftColumn()
{
    auto *col = new QWidget;
    auto *l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 6, 0);
    // The layout adds no spacing of its own; the distances come from the `gap` widgets, which lets
    // each one differ.
    l->setSpacing(0);
    m_angle = new ContentSlot;
    l->addWidget(m_angle);
    l->addWidget(gap(16));
    m_titleChips = new ContentSlot;
    l->addWidget(m_titleChips);
    l->addWidget(sectionLabel(QStringLiteral("标题")));
    m_titleEdit = columnField(QStringLiteral("≤26 字,前 13 字含关键词"), m_s.title, QStringLiteral("articleTitleField"));
    l->addWidget(articlekit::fieldBox(m_titleEdit));
    l->addWidget(gap(16));
    // The summary's label is a section label like the title's, its counter at the right end.
    m_counter = articlekit::label(QString(), 11, AT::textDim);
    m_counter->setObjectName(QStringLiteral("digestCounter"));
    l->addWidget(sectionLabel(QStringLiteral("摘要(≤54 字)"), m_counter));
    m_digestEdit = columnField(QStringLiteral("一句话给出数据 + 行动理由"), m_s.digest, QStringLiteral("articleDigestField"));
    l->addWidget(articlekit::fieldBox(m_digestEdit));
    l->addWidget(gap(20));
    m_sectionsLabel = new ContentSlot;
    l->addWidget(m_sectionsLabel);
    m_sections = new ContentSlot;
    l->addWidget(m_sections);
    l->addWidget(gap(16));
    m_keywords = new ContentSlot;
    l->addWidget(m_keywords);
    l->addWidget(gap(20));
    l->addStretch(1);
    // The handlers are connected after `columnField` has put in the initial text, so building the
    // column does not count as an edit by the user.
    QPointer<ArticleWorkbench> self(this);
    connect(m_titleEdit, &QTextEdit::textChanged, this, [self] {
        // While `m_syncingFields` is set the field is being written by the program, not the user,
        // and its change must not be fed back into the article.
        if (self && !self->m_syncingFields)
            self->setTitleText(self->m_titleEdit->toPlainText());
    });
    connect(m_digestEdit, &QTextEdit::textChanged, this, [self] {
        // The same guard as for the title: only changes made outside a sync reach `setDigestText`.
        if (self && !self->m_syncingFields)
            self->setDigestText(self->m_digestEdit->toPlainText());
    });
    return col;
}

// Reads the angle, the busy flag and the account's rights once, while building, so the card has to
// be rebuilt when one of them changes.
QWidget *ArticleWorkbench::angleCard()
{
    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(6);
    hl->addWidget(Glyphs::label(Glyph::sparkle, 13, AT::accent));
    QLabel *caption = articlekit::label(QStringLiteral("本篇角度"), 11, AT::accent, 700);
    QFont f = caption->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    caption->setFont(f);
    hl->addWidget(caption);
    hl->addStretch(1);
    // A read-only account sees the angle but is not offered the action at all.
    if (!accountReadOnly()) {
        QPointer<ArticleWorkbench> self(this);
        std::function<void()> change;
        // While busy the function stays empty and the label is drawn faint: the link keeps its
        // place but starts nothing.
        if (!m_busy)
            change = [self] {
                // The click handler cannot wait for a coroutine, so the action is started and left
                // to run by itself.
                if (self)
                    async::detach(self->changeAngle());
            };
        hl->addWidget(articlekit::tap(QStringLiteral("changeAngle"),
                                      articlekit::label(QStringLiteral("换个角度"), 11, m_busy ? AT::textFaint : AT::accent, 600),
                                      change));
    }
    l->addWidget(head);
    // An empty angle shows a hint in place of the text; both labels get the same object name, so
    // the card can be looked up the same way in either case.
    QLabel *angle = m_s.angle.isEmpty()
                        ? articlekit::label(QStringLiteral("这篇没记录切入角度 —— 点「换个角度」重新落笔"), 13, AT::textDim, 400, true)
                        : new FittedText(m_s.angle, kit::uiFont(13), AT::text, nullptr, 1.5, Qt::AlignLeft);
    angle->setObjectName(QStringLiteral("angleText"));
    l->addWidget(angle);
    return articlekit::card(content, 14, 10, AT::accentSoft, AT::accentBorder);
}

// Rebuilt as a whole, since the highlighted chip depends on the current title: after one changed
// character no candidate matches exactly and none is highlighted.
QWidget *ArticleWorkbench::titleChips()
{
    // With one candidate or none there is nothing to choose, so an empty widget stands in and the
    // heading and gap go too.
    if (m_s.titles.size() <= 1)
        return new QWidget;
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 8, 8);
    articlekit::followWidth(chips);
    flow->setContentsMargins(0, 0, 0, 0);
    QPointer<ArticleWorkbench> self(this);
    for (const QString &t : m_s.titles) {
        // Up to two lines of the candidate, the chip at most 340 px wide; the one the title
        // field holds exactly is washed and outlined in the primary colour.
        const bool chosen = m_s.title == t;
        auto *text = new ClampedText(t, kit::uiFont(12), chosen ? AT::text : AT::textDim, 2);
        // The box below adds 12 px on the left and on the right, so 316 px of text make a chip of
        // 340 px.
        text->setMaximumWidth(340 - 24);
        auto *box = new kit::Box(text,
                                 chosen ? kit::BoxLook{AT::selectWash, kit::withAlpha(AT::primary, 0.35), 10, 1}
                                        : kit::BoxLook{AT::cardHi(), AT::hairline, 10, 1},
                                 QMargins(12, 6, 12, 6));
        // Captures the candidate's text rather than its position, so the chip still stands for the
        // words it shows.
        auto *chip = articlekit::tap(QStringLiteral("titleChip"), box, [self, t] {
            if (self)
                self->chooseTitle(t);
        });
        chip->setProperty("chosen", chosen);
        chip->setMaximumWidth(340);
        flow->addWidget(chip);
    }
    return kit::column({sectionLabel(QStringLiteral("标题候选(点选替换,可再改)")), chips, gap(16)}, 0);
}

// Each entry is a builder that runs when its card is needed, so it carries its own copies of the
// position and flags, and a weak pointer to the workbench.
QWidget *ArticleWorkbench::sectionCards()
{
    // The cards are built as they come near the screen: a long article costs the few in view,
    // and a change elsewhere in the column lays out only those.
    auto *column = new LazyColumn(8);
    column->setObjectName(QStringLiteral("sectionCards"));
    // Taken once for the whole column, so a card built later by scrolling matches those already on
    // screen. For the same reason a change of the busy state shows only after the column is
    // rebuilt.
    const bool editable = !accountReadOnly();
    const bool busy = m_busy;
    QPointer<ArticleWorkbench> self(this);
    for (qint64 i = 0; i < m_s.sections.size(); ++i) {
        const ojson::Map section = m_s.sections.at(i).toMap();
        column->append([self, section, i, editable, busy]() -> QWidget * {
            if (!self)
                return nullptr;
            // The builder goes through the checked pointer, since it may run long after this
            // method has returned.
            return self->sectionCard(section, i, editable, busy);
        }, 96);
    }
    return column;
}

// A card keeps two handles on its section: the position `i` for editing and the section number for
// rewriting, because `editSection` indexes the list while `rewriteSection` searches by number.
QWidget *ArticleWorkbench::sectionCard(const ojson::Map &section, qint64 i, bool editable, bool busy)
{
    QPointer<ArticleWorkbench> self(this);
    const qint64 no = article::sectionNo(section);
    auto *content = new QWidget;
    auto *cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(8);
    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(8);
    auto *title = new ElideLabel(article::sectionTitle(section), 13, AT::text, 600);
    title->setObjectName(QStringLiteral("sectionTitle"));
    // The stretch gives the title the free width, so a long title is cut short instead of pushing
    // the badge and buttons out.
    hl->addWidget(title, 1);
    // A missing or null "data_block" means no badge; any other value is turned into text and then
    // into its label.
    if (const ojson::Value kind = section.value(QStringLiteral("data_block")); !kind.isNull()) {
        const QString label = article::dataBlockLabel(ojson::textForm(kind));
        auto *badge = new QWidget;
        auto *bl = new QHBoxLayout(badge);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(3);
        bl->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe871)), 10, AT::accent)); // dashboard
        bl->addWidget(articlekit::label(label + QStringLiteral(" 组件"), 10, AT::accent, 500));
        hl->addWidget(articlekit::card(badge, 4, 6, AT::accentSoft, AT::accentBorder));
    }
    // Read-only accounts get neither button. For the others, editing keeps its action while the
    // workbench is busy and only rewriting loses it.
    if (editable) {
        hl->addWidget(articlekit::tap(QStringLiteral("editSection"), Glyphs::label(editIcon(), 14, AT::textDim), [self, i] {
            if (self)
                async::detach(self->editSection(i));
        }));
        // Left empty while busy, as with the angle link, so the icon stays in place without an
        // action.
        std::function<void()> rewrite;
        if (!busy)
            rewrite = [self, no] {
                if (self)
                    async::detach(self->rewriteSection(no));
            };
        hl->addWidget(articlekit::tap(QStringLiteral("rewriteSection"), Glyphs::label(Glyph::sparkle, 14, AT::accent), rewrite));
    }
    cl->addWidget(head);
    const QStringList paragraphs = article::paragraphsOf(section);
    if (!paragraphs.isEmpty()) {
        // Paragraphs are separated by a single line break here, so the preview shows more of the
        // text within its four lines: of six one-line paragraphs the first four are visible. A
        // section without paragraphs has only its head row.
        auto *text = new ClampedText(paragraphs.join(u'\n'), kit::uiFont(12), AT::textMut, 4);
        text->setLineHeight(1.6);
        text->setObjectName(QStringLiteral("sectionText"));
        cl->addWidget(text);
    }
    return articlekit::card(content, 16, 10);
}

// Shows planned and used terms together, each once, and marks which of them the article already
// contains.
QWidget *ArticleWorkbench::keywordsRow()
{
    if (m_s.keywords.isEmpty() && m_s.keywordsUsed.isEmpty())
        return new QWidget;
    QStringList terms;
    // The list keeps the order, planned terms first, then used ones that were not planned. With a,
    // b planned and b, c used, the row reads a, b, c; b and c count as used and a as missing.
    for (const QString &t : m_s.keywords + m_s.keywordsUsed)
        if (!terms.contains(t))
            terms << t;
    // Serves only the lookup in the loop below; a set has no stable order, so the pills follow
    // `terms` instead.
    const QSet<QString> used(m_s.keywordsUsed.cbegin(), m_s.keywordsUsed.cend());
    auto *pills = new QWidget;
    auto *flow = new FlowLayout(pills, 8, 8);
    articlekit::followWidth(pills);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &t : terms) {
        const bool in = used.contains(t);
        QLabel *text = articlekit::label(in ? t : t + QStringLiteral(" · 未埋入"), 11, in ? AT::text : AT::textDim);
        auto *pill = articlekit::card(text, 0, 12, in ? AT::selectWash : AT::cardHi(),
                                      in ? QColor(AT::primary.red(), AT::primary.green(), AT::primary.blue(), 89) : AT::hairline);
        // Replaces the even padding passed to the card: 10 px at the sides and 3 px above and
        // below give the flat pill shape.
        pill->layout()->setContentsMargins(10, 3, 10, 3);
        pill->setObjectName(in ? QStringLiteral("termUsed") : QStringLiteral("termMissing"));
        flow->addWidget(pill);
    }
    return kit::column({sectionLabel(QStringLiteral("搜索词(绿=已埋入 灰=未埋)")), pills}, 0);
}

// Opens the dialog on copies of the section's text, so nothing in the article changes until the
// dialog is confirmed; a cancel needs no undo.
QCoro::Task<> ArticleWorkbench::editSection(qint64 index)
{
    // The index was captured when the card was built and the list may have become shorter since,
    // so it is checked before use.
    if (index < 0 || index >= m_s.sections.size())
        co_return;
    const ojson::Map section = m_s.sections.at(index).toMap();
    const qint64 no = article::sectionNo(section);
    const ojson::Value h = section.value(QStringLiteral("heading"));
    // A section without a heading opens with an empty field.
    const QString heading = h.isNull() ? QString() : ojson::textForm(h);
    // Paragraphs are set apart by a blank line, the rule the field's label states: "甲" and "乙"
    // appear as 甲, an empty line, then 乙.
    const QString body = article::paragraphsOf(section).join(QStringLiteral("\n\n"));
    // Number 0 is the introduction and 99 the ending, as the dialog titles below show; neither
    // offers a heading to edit.
    const bool body_only = no == 0 || no == 99;
    QPointer<ArticleWorkbench> self(this);
    auto showing = showDesktopDialog(this, [no, heading, body, body_only](DialogRoute *route) -> QWidget * {
        auto *content = new QWidget;
        auto *l = new QVBoxLayout(content);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        // Made even when the heading field is not shown, because the save handler reads it: the
        // introduction and the ending then hand back their old heading unchanged.
        auto *headingCtl = new TextController(heading, content);
        auto *bodyCtl = new TextController(body, content);
        if (!body_only) {
            auto *f = new LabeledText(QStringLiteral("小节标题"), headingCtl, {.hint = QStringLiteral("如 崽崽点名")});
            f->setObjectName(QStringLiteral("sectionHeadingField"));
            l->addWidget(f);
            l->addSpacing(16);
        }
        auto *b = new LabeledText(QStringLiteral("正文(空行分段)"), bodyCtl,
                                  {.hint = QStringLiteral("一段一句解读,数字交给数据组件"), .lines = 8});
        b->setObjectName(QStringLiteral("sectionBodyField"));
        l->addWidget(b);
        DialogShellSettings s;
        s.title = no == 0 ? QStringLiteral("编辑引言") : no == 99 ? QStringLiteral("编辑结尾") : QStringLiteral("编辑小节");
        s.icon = editIcon();
        s.children = {content};
        s.primaryLabel = QStringLiteral("保存");
        s.onPrimary = [route, headingCtl, bodyCtl] {
            // A route pops a single value, so both texts travel in one map, and the same two keys
            // are read after the wait.
            route->pop(QVariantMap{{QStringLiteral("heading"), headingCtl->text()}, {QStringLiteral("body"), bodyCtl->text()}});
        };
        s.width = 560;
        auto *shell = new DialogShell(s);
        shell->setObjectName(QStringLiteral("sectionDialog"));
        return escDismissible(shell);
    });
    const QVariant answer = co_await std::move(showing);
    // Covers a cancelled dialog and a workbench closed while it was open; from here on members are
    // used directly.
    if (!self || !answer.isValid())
        co_return;
    const QVariantMap m = answer.toMap();
    saveSection(index, m.value(QStringLiteral("heading")).toString(), m.value(QStringLiteral("body")).toString());
}
