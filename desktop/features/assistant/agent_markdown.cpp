#include "desktop/features/assistant/agent_markdown.h"

#include "desktop/kit/base/scroll_look.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <tuple>

namespace {
// A list whose bullets the view draws itself (Qt's would take the text's colour).
constexpr int kOwnBullet = QTextFormat::UserProperty + 1;

QFont monoFont(qreal px)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setFamilies({QStringLiteral("JetBrains Mono"), QStringLiteral("DejaVu Sans Mono"), f.family()});
    f.setPixelSize(int(px));
    return f;
}

// The paragraph sizes by role, in pixels as the rest of the panel.
struct Look {
    qreal px;
    int weight;
    qreal lineHeight; // 0: the font's own
};

Look headingLook(int level)
{
    switch (level) {
    case 1: return {15, QFont::DemiBold, 1.5};
    case 2: return {14, QFont::DemiBold, 1.5};
    case 3: return {13, QFont::DemiBold, 1.5};
    case 4: return {13, QFont::DemiBold, 0};
    default: return {13, QFont::Normal, 0}; // 5 and 6 keep the defaults
    }
}

// Lines `multiple` times the size `px` apart (a proportional height would count the font's own
// line, leading included, not its size).
void setLineHeight(QTextBlockFormat &f, const Look &look)
{
    if (look.lineHeight > 0)
        f.setLineHeight(look.px * look.lineHeight, QTextBlockFormat::FixedHeight);
}

// Replaces every picture with its alt text: pictures are never loaded here.
void picturesToAltText(QTextDocument *doc)
{
    QList<std::pair<int, int>> spans; // position, length
    QList<QString> alts;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || !frag.charFormat().isImageFormat())
                continue;
            const QTextImageFormat img = frag.charFormat().toImageFormat();
            spans.append({frag.position(), frag.length()});
            alts.append(img.property(QTextFormat::ImageAltText).toString());
        }
    }
    // Back to front, so earlier positions stay valid.
    for (qsizetype i = spans.size() - 1; i >= 0; --i) {
        QTextCursor c(doc);
        c.setPosition(spans[i].first);
        c.setPosition(spans[i].first + spans[i].second, QTextCursor::KeepAnchor);
        QTextCharFormat plain;
        plain.setFontItalic(true);
        plain.setForeground(AT::textMut);
        c.insertText(alts[i], plain);
    }
}
// What every document of a reply answers when it is asked for a resource: an empty answer, not
// none (for none a document reads local files and resources itself).
QVariant noResource(int type)
{
    if (type == QTextDocument::ImageResource)
        return QVariant::fromValue(QImage());
    return QVariant::fromValue(QByteArray());
}

// The document a reply is imported into. Its import already asks for backgrounds and pictures
// (a `style` background of a `<div>`, a table's `background`), before any of our own code runs:
// this document answers every such request with nothing, so no file or address is ever read.
class ClosedDocument : public QTextDocument {
protected:
    QVariant loadResource(int type, const QUrl &) override { return noResource(type); }
};
} // namespace

AgentMarkdown::AgentMarkdown(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("agent-markdown"));
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Transparent through its palette, not a style sheet: a sheet of its own costs every view a
    // style of its own (about a quarter of a millisecond each, ten replies of a session opened at once).
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    document()->setDocumentMargin(0);
    // Renders replace the whole text: an undo history would only grow with every styled fragment.
    document()->setUndoRedoEnabled(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int) {
        m_heights.clear();
        dropMarksFrom(position);
    });
}

QVariant AgentMarkdown::loadResource(int type, const QUrl &)
{
    return noResource(type);
}

namespace {
// Whether a line that follows a blank line starts a plain paragraph or a heading at the margin: a
// block of its own that nothing before it continues (a list, a quote, a table, a fence and an
// indented line may continue or join what came before, so no cut is made before them).
bool startsPlainBlock(QStringView line)
{
    if (line.isEmpty() || line.front().isSpace())
        return false;
    const QChar first = line.front();
    if (QStringView(u"-*+>|`~=_").contains(first))
        return false;
    qsizetype digits = 0;
    while (digits < line.size() && line.at(digits).isDigit())
        ++digits;
    return !(digits > 0 && digits < line.size() && (line.at(digits) == u'.' || line.at(digits) == u')'));
}

// Where the blocks of a reply after `from` start that no earlier text can change: each plain
// paragraph or heading that follows a blank line outside a code fence, once its line has ended.
// What follows the last is the open part, still arriving. `from` is such a start (outside any
// fence) or 0.
QList<qsizetype> plainBlockStarts(const QString &text, qsizetype from)
{
    QList<qsizetype> starts;
    bool fence = false;
    bool blank = false; // the line before was blank
    qsizetype at = from;
    while (at < text.size()) {
        const qsizetype eol = text.indexOf(u'\n', at);
        if (eol < 0)
            break; // the last line is still arriving
        const QStringView line = QStringView(text).mid(at, eol - at);
        const QStringView trimmed = line.trimmed();
        if (!fence && blank && at > from && startsPlainBlock(line))
            starts.append(at);
        if (trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~"))
            fence = !fence;
        blank = trimmed.isEmpty();
        at = eol + 1;
    }
    return starts;
}

// The finished text is imported in parts of about this size: one import of a long text with
// many tables costs far more than its parts (it grows faster than the text), and a part is what a
// turn of the event loop imports and lays out at least.
constexpr qsizetype kImportPart = 400;
// A long text rendered afresh: at once, the parts at its end up to about this much text (more than
// the panel's height shows of plain text, far more of tables); the rest in later turns of at most
// about kSliceMs each.
constexpr qsizetype kFirstScreen = 400;
constexpr qint64 kSliceMs = 5;
// No reply is shown narrower than this (the panel is 420 px wide): a narrower width asked is a size
// hint's, answered without a layout; a view placed in a layout and not drawn yet hints kNarrowHint.
constexpr int kNarrowest = 160;
constexpr int kNarrowHint = 40;
// The shared turns after the ends of waiting views were rendered for a layout pass: later by this much.
constexpr int kAfterFillMs = 4;
} // namespace

// The views with parts waiting, in one queue for the whole program: a turn of the event loop imports
// for them in turn, about kSliceMs in all. A timer of each view's own fired all of them in the same
// pass of the loop: ten long replies held the thread ten slices at a stretch. The view added last
// (the latest reply, where a session opens) is served first.
class AgentMarkdownSlices : public QObject {
public:
    static AgentMarkdownSlices &queue()
    {
        static QPointer<AgentMarkdownSlices> one;
        if (!one)
            one = new AgentMarkdownSlices(QCoreApplication::instance());
        return *one;
    }

    void add(AgentMarkdown *view)
    {
        m_views.removeAll(view);
        m_views.append(view);
        if (!m_turn.isActive())
            m_turn.start();
    }

    // The ends of the views waiting whole, from the last added, rendered until they fill `height`
    // at `width` (the views at the end of a session, where it opens).
    void fill(int width, int height)
    {
        const QList<QPointer<AgentMarkdown>> order = m_views;
        int filled = 0;
        bool rendered = false;
        for (qsizetype i = order.size() - 1; i >= 0 && filled < height; --i) {
            if (!order.at(i))
                continue;
            if (order.at(i)->m_deferred) {
                order.at(i)->renderDeferred();
                rendered = true;
            }
            filled += order.at(i)->heightForWidth(width);
        }
        // The layout pass that asked goes on to the paint in the same pass of the event loop, and a turn
        // due now would run right after it: the next turn waits a little, so the loop gets back between.
        if (rendered)
            m_turn.start(kAfterFillMs);
    }

private:
    explicit AgentMarkdownSlices(QObject *parent) : QObject(parent)
    {
        m_turn.setSingleShot(true);
        m_turn.setInterval(0);
        connect(&m_turn, &QTimer::timeout, this, &AgentMarkdownSlices::serve);
    }

    void serve()
    {
        m_turn.setInterval(0);
        QElapsedTimer took;
        took.start();
        const qint64 budget = kSliceMs * 1'000'000;
        // Each view once at most, from the last added; one share at least, the next only while a
        // millisecond or more is left.
        const QList<QPointer<AgentMarkdown>> order = m_views;
        for (qsizetype i = order.size() - 1; i >= 0; --i) {
            if (order.at(i) && order.at(i)->m_deferred)
                order.at(i)->renderDeferred();
            else if (order.at(i) && order.at(i)->rendering())
                order.at(i)->importWaiting(budget - took.nsecsElapsed());
            if (budget - took.nsecsElapsed() <= 1'000'000)
                break;
        }
        m_views.removeIf([](const QPointer<AgentMarkdown> &view) { return !view || !view->rendering(); });
        if (!m_views.isEmpty())
            m_turn.start();
    }

    QList<QPointer<AgentMarkdown>> m_views;
    QTimer m_turn;
};

void AgentMarkdown::setMarkdownText(const QString &text)
{
    if (text == m_source && m_renders > 0)
        return;
    m_source = text;
    ++m_renders;
    m_deferred = false;
    // A streamed reply grows at its end: the blocks finished before stay as they were drawn and
    // laid out, and only what came after them is rendered and laid out again. Any other change
    // renders the whole text afresh (parts still waiting for an older text are dropped).
    if (!text.startsWith(m_finished)) {
        m_finished.clear();
        m_openAt = 0;
        m_endAt = 0;
        m_waiting.clear();
    }
    const bool fresh = m_finished.isEmpty();
    const QList<qsizetype> starts = plainBlockStarts(text, m_finished.size());
    const qsizetype boundary = starts.isEmpty() ? m_finished.size() : starts.last();
    // The finished text in parts, each cut where a block starts that nothing before it continues.
    QList<std::pair<qsizetype, qsizetype>> parts;
    qsizetype at = m_finished.size();
    for (qsizetype i = 0; i < starts.size(); ++i) {
        if (i + 1 < starts.size() && starts.at(i + 1) - at <= kImportPart)
            continue;
        parts.append({at, starts.at(i)});
        at = starts.at(i);
    }
    // Rendered afresh, only the last parts come now (the view opens at its end); the others wait,
    // and go in before them in later turns (see importWaiting).
    qsizetype now = parts.size();
    if (fresh) {
        qsizetype shown = text.size() - boundary;
        while (now > 1 && shown < kFirstScreen) {
            --now;
            shown += parts.at(now).second - parts.at(now).first;
        }
        if (shown < kFirstScreen)
            now = 0;
        m_waiting = parts.mid(0, now);
        // A long reply made hidden waits whole, even its end: for the first height asked at a width once
        // shown (which renders the ends a screen needs, the last first), a paint, or the shared turns.
        // A session of many long replies renders only the ends on screen in its first layout pass, not
        // every end as its view is made (the first view's, at the top and off screen, laid out at both
        // widths of the scroll area besides).
        if (now > 0 && !m_renderNow && parentWidget() && !isVisible() && document()->isEmpty()) {
            m_deferred = true;
            AgentMarkdownSlices::queue().add(this);
            updateGeometry();
            return;
        }
    }
    QTextCursor c(document());
    c.beginEditBlock();
    // The open part drawn last time goes; its first block stays, emptied, so the separator before
    // it (and with it the last finished block's record, its layout and state) is never removed.
    c.setPosition(m_openAt);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.setBlockFormat(QTextBlockFormat());
    c.setBlockCharFormat(QTextCharFormat());
    // Each part, and then the open part, starts on a new plain block of its own (a part's last
    // block, even an empty code line, stays that part's).
    for (qsizetype i = fresh ? now : 0; i < parts.size(); ++i) {
        const QString part = text.mid(parts.at(i).first, parts.at(i).second - parts.at(i).first);
        if (text::trim(part).isEmpty())
            continue;
        appendRendered(c, part);
        c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        m_openAt = c.block().position();
    }
    m_finished = text.left(boundary);
    appendRendered(c, text.mid(boundary));
    c.endEditBlock();
    laidOut();
    if (!m_waiting.isEmpty())
        AgentMarkdownSlices::queue().add(this);
}

// Laid out now, at the width it is shown at: a render's whole cost is paid (and measured) here.
// Only what changed is laid out again: setting the width lays out the whole document afresh, even
// the same width, so it is set only when it differs. Hidden, the view has no width yet: its layout
// lays it out at the width it gets.
void AgentMarkdown::laidOut()
{
    if (isVisible())
        layOutAt(viewport()->width() > 0 ? viewport()->width() : 360);
    updateGeometry();
}

qsizetype AgentMarkdown::insertWaiting(QTextCursor &c)
{
    const auto [from, to] = m_waiting.takeFirst();
    const QString part = m_finished.mid(from, to - from);
    if (text::trim(part).isEmpty())
        return 0;
    QTextDocument *doc = document();
    const int before = doc->characterCount();
    // The shown end starts with a part's plain first block (or the open part's): that block moves
    // on to a block of its own, with its own looks, and the part goes into the emptied one before
    // it. Only the shown end after it is laid out again, not what came in before.
    c.setPosition(m_endAt);
    const QTextBlockFormat first = c.blockFormat();
    const QTextCharFormat firstChars = c.blockCharFormat();
    c.insertBlock(first, firstChars);
    c.setPosition(m_endAt);
    appendRendered(c, part);
    const int added = doc->characterCount() - before;
    m_endAt += added;
    m_openAt += added;
    return part.size();
}

// A share of the waiting parts, in the text's order and as one change: as much text as the last
// turn's pace says fits in `budgetNs` with its layout, one part at least.
void AgentMarkdown::importWaiting(qint64 budgetNs)
{
    QElapsedTimer took;
    took.start();
    qsizetype chars = 0;
    const qsizetype limit = qsizetype(double(m_sliceChars) * double(budgetNs) / (kSliceMs * 1e6));
    QTextCursor c(document());
    c.beginEditBlock();
    do {
        chars += insertWaiting(c);
    } while (!m_waiting.isEmpty() && chars + (m_waiting.first().second - m_waiting.first().first) <= limit);
    c.endEditBlock();
    laidOut();
    const qint64 ns = std::max<qint64>(took.nsecsElapsed(), 1);
    m_sliceChars = std::max<qsizetype>(1, qsizetype(double(chars) * kSliceMs * 1e6 / double(ns)));
}

void AgentMarkdown::renderDeferred()
{
    if (!m_deferred)
        return;
    const QString text = m_source;
    m_source.clear();
    --m_renders;
    m_renderNow = true;
    setMarkdownText(text);
    m_renderNow = false;
}

void AgentMarkdown::finishRendering()
{
    renderDeferred();
    if (m_waiting.isEmpty())
        return;
    QTextCursor c(document());
    c.beginEditBlock();
    while (!m_waiting.isEmpty())
        insertWaiting(c);
    c.endEditBlock();
    laidOut();
}

void AgentMarkdown::layOutAt(int width) const
{
    QTextDocument *doc = document();
    if (doc->textWidth() != width)
        doc->setTextWidth(width);
    (void)doc->size();
}

// `markdown` rendered and styled, put in at the cursor, which stands in an empty block: the
// document's first, or the open part's (whose text starts with a plain paragraph or a heading).
void AgentMarkdown::appendRendered(QTextCursor &c, const QString &markdown)
{
    if (text::trim(markdown).isEmpty())
        return;
    // Imported and styled in a document of its own, then put in as one change: importing into the
    // shown document lays it out again with every block of the import.
    ClosedDocument scratch;
    scratch.setUndoRedoEnabled(false);
    scratch.setDocumentMargin(0);
    scratch.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    picturesToAltText(&scratch);
    restyle(&scratch);
    if (document()->defaultFont() != scratch.defaultFont())
        document()->setDefaultFont(scratch.defaultFont());
    c.setBlockFormat(scratch.begin().blockFormat());
    c.setBlockCharFormat(scratch.begin().charFormat());
    c.insertFragment(QTextDocumentFragment(&scratch));
}

void AgentMarkdown::restyle(QTextDocument *doc)
{
    QFont base = font();
    base.setPixelSize(13);
    doc->setDefaultFont(base);
    // One cursor and one edit block for every change: the layout runs once, at the end.
    QTextCursor c(doc);
    c.beginEditBlock();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        c.setPosition(b.position());
        QTextBlockFormat bf = b.blockFormat();
        const int level = bf.headingLevel();
        const bool code = bf.hasProperty(QTextFormat::BlockCodeFence) || bf.nonBreakableLines();
        const bool quote = bf.hasProperty(QTextFormat::BlockQuoteLevel) &&
                           bf.property(QTextFormat::BlockQuoteLevel).toInt() > 0;
        QTextTable *table = c.currentTable();
        QColor colour = AT::textBody;
        Look look{13, QFont::Normal, 1.7};
        if (level > 0) {
            look = headingLook(level);
            colour = level <= 4 ? AT::text : AT::textBody;
        } else if (table) {
            const QTextTableCell cell = table->cellAt(b.position());
            const bool head = cell.isValid() && cell.row() == 0;
            look = {12, head ? QFont::DemiBold : QFont::Normal, head ? 0 : 1.5};
        } else if (code) {
            look = {12, QFont::Normal, 1.4};
        } else if (quote) {
            colour = AT::textMut;
            bf.setLeftMargin(14);
        }
        if (b.textList()) {
            QTextListFormat lf = b.textList()->format();
            lf.setIndent(1);
            // Qt draws an item's number in its block's own character format, which no text of the
            // item uses: the number takes the accent, the text keeps the body's colour. A bullet
            // Qt draws in the text colour of the palette, which the text itself uses: bullets are
            // ours (`readMarks`), Qt's left out.
            const int style = lf.style();
            if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
                style == QTextListFormat::ListSquare) {
                lf.setProperty(kOwnBullet, true);
                lf.setStyle(QTextListFormat::ListStyleUndefined);
            }
            b.textList()->setFormat(lf);
            QTextCharFormat marker = b.charFormat();
            marker.setForeground(AT::accent);
            c.setBlockCharFormat(marker);
        }
        setLineHeight(bf, look);
        if (!table)
            bf.setBottomMargin(level > 0 ? 4 : 6);
        c.setBlockFormat(bf);

        // The block's pieces first: restyling one may merge it with its neighbour.
        QList<std::tuple<int, int, QTextCharFormat>> pieces;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.isValid())
                pieces.append({frag.position(), frag.length(), frag.charFormat()});
        }
        const bool plainBlock = level == 0 && !table && !code && !quote;
        for (auto &[position, length, format] : pieces) {
            QTextCharFormat cf = format;
            const bool inlineCode = cf.fontFixedPitch() || code;
            const bool strong = cf.fontWeight() >= QFont::DemiBold;
            // Plain text of a paragraph already has the document's font and colour.
            if (plainBlock && !inlineCode && !strong && !cf.isAnchor())
                continue;
            QFont f = inlineCode ? monoFont(12) : base;
            if (!inlineCode)
                f.setPixelSize(int(look.px));
            f.setWeight(QFont::Weight(strong ? QFont::DemiBold : look.weight));
            f.setItalic(cf.fontItalic());
            f.setStrikeOut(cf.fontStrikeOut());
            cf.setFont(f, QTextCharFormat::FontPropertiesAll);
            // The import's heading sizes are steps over the size set here: the size is the look's.
            cf.clearProperty(QTextFormat::FontSizeAdjustment);
            cf.setForeground(inlineCode && !code ? AT::accentLight : (strong ? AT::text : colour));
            if (cf.isAnchor()) {
                // A link is only its text: no colour, no underline, nothing to follow.
                cf.setAnchor(false);
                cf.setAnchorHref(QString());
                cf.setFontUnderline(false);
            }
            c.setPosition(position);
            c.setPosition(position + length, QTextCursor::KeepAnchor);
            c.setCharFormat(cf);
        }
    }
    // Tables: hairlines around and between the cells; quotes: an accent line on the left.
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            QTextTableFormat tf = table->format();
            tf.setBorder(1);
            tf.setBorderBrush(AT::hairline);
            tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            tf.setBorderCollapse(true);
            tf.setCellPadding(4);
            tf.setCellSpacing(0);
            table->setFormat(tf);
        }
    }
    c.endEditBlock();
    QPalette pal = palette();
    pal.setColor(QPalette::Text, AT::textBody);
    pal.setColor(QPalette::Link, AT::textBody);
    if (pal != palette())
        setPalette(pal);
}

int AgentMarkdown::heightForWidth(int width) const
{
    // A layout pass asks at more than one width (a scroll area at its width with and without its
    // bar): each is laid out once for the same text, not at every question.
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    // A width narrower than any the panel shows a reply at comes from a size hint (a view's hint before
    // it is drawn) or from a layout that has not been placed yet (a widget's default 100 px): answered
    // from the heights kept, never laid out. Shown at such a width, it is laid out at it.
    if (width < kNarrowest && !(m_shown && isVisible() && width == viewport()->width()))
        return hintHeight();
    if (m_deferred) {
        // Hidden (its own layout activated before its parent's placed it, or a layout pass before the
        // list shows): about the height of its text, rendered and measured once shown.
        if (!isVisible()) {
            m_answeredUnplaced = true;
            return roughHeight(width);
        }
        AgentMarkdownSlices::queue().fill(width, window()->height());
        // Above the screen the session opens at: about the height of its text, so the thread is about
        // as tall as it will be and its
        // scroll bar stays; answering none left the rendered ends about one screen tall, and the
        // scroll area's bar came and went at every slice (the text laid out at both widths each time).
        if (m_deferred)
            return roughHeight(width);
    }
    // Never shown and measured already (a scroll area asks at its width without and with its bar as
    // the view is set in): another width before it shows (the list's minimum size, asked at the 100 px
    // of a list not placed yet) is answered from the nearest width kept, not laid out; once shown it
    // is asked again (showEvent).
    if (!m_shown && !m_heights.isEmpty()) {
        auto nearest = m_heights.cbegin();
        for (auto it = m_heights.cbegin(); it != m_heights.cend(); ++it) {
            if (std::abs(it.key() - width) < std::abs(nearest.key() - width))
                nearest = it;
        }
        m_answeredUnplaced = true;
        return *nearest;
    }
    layOutAt(width);
    const int height = int(std::ceil(document()->size().height()));
    m_heights.insert(width, height);
    return height;
}

// Once drawn, the width it is shown at: a hint at any other width would lay out the whole text again at
// each layout pass, and once more at the width it is shown at. A view in a layout and never drawn hints a
// width narrower than any it is shown at, answered from the heights kept (heightForWidth): a box
// layout asks every item at the widest hint of its items, and a view laid out at 100 px (a child's
// width before its layout placed it) or at a scroll area's width without its bar made every view of
// the thread lay out again at that width at each layout pass. Outside a layout, the width it is laid
// out at, else 360.
int AgentMarkdown::hintWidth() const
{
    if (m_drawn && viewport()->width() > 0)
        return viewport()->width();
    if (const QWidget *parent = parentWidget(); parent && parent->layout() && parent->layout()->indexOf(this) >= 0)
        return kNarrowHint;
    const qreal laid = document()->textWidth();
    if (laid > 0)
        return int(laid);
    return testAttribute(Qt::WA_Resized) && width() > 0 ? width() : 360;
}

// What a size hint's narrow width is answered: the least height kept (the text at the widest width it
// was laid out at), else none. Never more than the view takes where it is placed: a layout takes a
// view's minimum height from such an answer, and a larger one would leave space under the text.
int AgentMarkdown::hintHeight() const
{
    int least = 0;
    for (auto it = m_heights.cbegin(); it != m_heights.cend(); ++it)
        least = it == m_heights.cbegin() ? *it : std::min(least, *it);
    return least;
}

// The height a text of this length takes at `width`, roughly (a line of 22 px for every width's
// worth of characters at 7 px): what a view answers where a layout would be for nothing.
int AgentMarkdown::roughHeight(int width) const
{
    return int(std::min<qint64>(m_source.size() * 7 / std::max(width, 40) * 22, 1'000'000));
}

// A text still waiting whole hints no height, and a width of its own no wider than any: a layout takes
// this view's height from heightForWidth at the width it gives, and a hint at another width would
// render and lay it out (and the views laid out beside it) for nothing.
QSize AgentMarkdown::sizeHint() const
{
    if (m_deferred)
        return {40, 0};
    const int w = hintWidth();
    return {w, heightForWidth(w)};
}

QSize AgentMarkdown::minimumSizeHint() const
{
    return {40, m_deferred ? 0 : heightForWidth(std::max(40, hintWidth()))};
}

void AgentMarkdown::showEvent(QShowEvent *e)
{
    QTextBrowser::showEvent(e);
    m_shown = true;
    if (m_answeredUnplaced) {
        m_answeredUnplaced = false;
        updateGeometry();
    }
}

// A layout pass may have asked for the height at another width last (answered from m_heights, or laid
// out at it): the text is drawn at the width it is shown at.
void AgentMarkdown::paintEvent(QPaintEvent *e)
{
    if (m_deferred) {
        renderDeferred();
        updateGeometry();
    }
    if (viewport()->width() > 0) {
        layOutAt(viewport()->width());
        m_drawn = true;
    }
    paintBlockMarks(e->rect());
    QTextBrowser::paintEvent(e);
}

// Under the text: each run of code blocks on a faint box with a hairline border and rounded
// corners, each quoted block with a 2-px accent line at its left. Where they lie is read from the
// layout once, for the blocks after the last edit (a streamed reply: its end), and kept; a paint
// draws those that cross the area painted.
void AgentMarkdown::paintBlockMarks(const QRect &area)
{
    QTextDocument *doc = document();
    if (m_marksWidth != doc->textWidth()) {
        m_marks.clear();
        m_marksFrom = 0;
        m_marksWidth = doc->textWidth();
    }
    if (m_marksFrom >= 0)
        readMarks();
    if (m_marks.isEmpty())
        return;
    const qreal top = area.top() + verticalScrollBar()->value();
    const qreal bottom = area.bottom() + 1 + verticalScrollBar()->value();
    // Marks are in the document's order, one under the other: the first that reaches the area.
    const auto first = std::partition_point(m_marks.cbegin(), m_marks.cend(),
                                            [top](const BlockMark &m) { return m.rect.bottom() < top; });
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(area);
    p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    for (auto it = first; it != m_marks.cend() && it->rect.top() <= bottom; ++it) {
        if (it->bullet) {
            p.setPen(Qt::NoPen);
            p.setBrush(AT::accent);
            p.drawEllipse(it->rect);
        } else if (it->code) {
            p.setPen(QPen(AT::hairline, 1));
            p.setBrush(AT::whiteA05);
            p.drawRoundedRect(it->rect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        } else {
            p.fillRect(it->rect, AT::accent);
        }
    }
}

void AgentMarkdown::dropMarksFrom(int position)
{
    // The marks of blocks at or after the edit go, and a run of code that reaches it (the block
    // after it may join the run): they are read again from where the first of them starts.
    const QTextBlock block = document()->findBlock(position);
    int from = block.isValid() ? block.position() : 0;
    while (!m_marks.isEmpty() && m_marks.last().end >= from) {
        from = std::min(from, m_marks.last().start);
        m_marks.removeLast();
    }
    m_marksFrom = m_marksFrom < 0 ? from : std::min(m_marksFrom, from);
}

void AgentMarkdown::readMarks()
{
    QTextDocument *doc = document();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    std::optional<BlockMark> run;
    qreal runMargin = 0; // the last code block's margin below, outside the box
    const auto endRun = [&] {
        if (!run)
            return;
        // On whole pixels, so that the hairline is one crisp pixel wide.
        run->rect = QRectF(run->rect.adjusted(0, 0, 0, -runMargin).toAlignedRect());
        m_marks.append(*run);
        run.reset();
    };
    for (QTextBlock b = doc->findBlock(m_marksFrom); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        const bool code = bf.hasProperty(QTextFormat::BlockCodeFence) || bf.nonBreakableLines();
        const bool quote =
            bf.hasProperty(QTextFormat::BlockQuoteLevel) && bf.property(QTextFormat::BlockQuoteLevel).toInt() > 0;
        if (!code)
            endRun();
        QTextList *list = code ? nullptr : b.textList();
        const bool bullet = list && list->format().boolProperty(kOwnBullet) && b.layout()->lineCount() > 0;
        if (!code && !quote && !bullet)
            continue;
        const QRectF r = layout->blockBoundingRect(b);
        const int end = b.position() + b.length();
        if (bullet) {
            // Where Qt puts its own: a space's width left of the first line's text, a third of a
            // line across, halfway down the font's height.
            const QTextLine first = b.layout()->lineAt(0);
            const QFontMetricsF fm(doc->defaultFont());
            const qreal size = fm.lineSpacing() / 3;
            const qreal right = r.left() + first.naturalTextRect().left() - fm.horizontalAdvance(u' ');
            const qreal middle = r.top() + first.naturalTextRect().top() + fm.height() / 2;
            m_marks.append(BlockMark{QRectF(right - size, middle - size / 2, size, size), b.position(), end,
                                     false, true});
        }
        if (!code && !quote)
            continue;
        if (code) {
            if (run) {
                run->rect = run->rect.united(r);
                run->end = end;
            } else {
                run = BlockMark{r, b.position(), end, true};
            }
            runMargin = bf.bottomMargin();
        } else {
            m_marks.append(BlockMark{QRectF(r.left(), r.top(), 2, r.height() - bf.bottomMargin()), b.position(), end,
                                     false});
        }
    }
    endRun();
    m_marksFrom = -1;
}

// A new font lays the text out anew without changing it: the heights kept go with the old one.
void AgentMarkdown::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        m_heights.clear();
        m_marksWidth = -1;
    }
    QTextBrowser::changeEvent(e);
}

// Select all and copy take the whole text: the parts still waiting come in first.
void AgentMarkdown::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::SelectAll) || e->matches(QKeySequence::Copy))
        finishRendering();
    QTextBrowser::keyPressEvent(e);
}

void AgentMarkdown::resizeEvent(QResizeEvent *e)
{
    // QTextEdit lays the whole text out again at any change of its width. A layout pass resizes a view
    // more than once (a scroll area at its width without and then with its bar), each to a width the
    // text was measured at already: the text follows the width where it is drawn or measured
    // (paintEvent, heightForWidth), here only the scroll ranges follow the size.
    QResizeEvent sameWidth(e->size(), QSize(e->size().width(), e->oldSize().height()));
    QTextBrowser::resizeEvent(&sameWidth);
    if (width() != m_lastWidth) {
        m_lastWidth = width();
        if (heightForWidth(viewport()->width()) != height())
            updateGeometry();
    }
}

namespace {

bool isBlank(const ojson::Value &value)
{
    return value.isNull() || (value.isString() && value.toString().isEmpty()) || (value.isList() && value.toList().isEmpty()) ||
           (value.isMap() && value.toMap().isEmpty());
}

bool namesAnId(const QString &key)
{
    return key.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 || key.endsWith(QLatin1String("_id")) ||
           key.endsWith(QLatin1String("_ids")) || key.endsWith(QLatin1String("Id")) || key.endsWith(QLatin1String("Ids"));
}

// A value as a person reads it: a list's items joined, a map's own values (its ids left out),
// never the field names nor a JSON text.
QString readable(const ojson::Value &value)
{
    QStringList items;
    if (value.isList()) {
        for (const ojson::Value &v : value.toList())
            if (!isBlank(v))
                items << readable(v);
        return items.join(u',');
    }
    if (value.isMap()) {
        for (const auto &[key, v] : value.toMap())
            if (!namesAnId(key) && !isBlank(v))
                items << readable(v);
        return items.join(u'、');
    }
    return ojson::textForm(value);
}

} // namespace

QString briefInput(const ojson::Map &input)
{
    QStringList parts;
    for (const auto &[key, value] : input) {
        if (parts.size() == 6)
            break;
        if (isBlank(value))
            continue;
        QString shown = readable(value);
        if (shown.isEmpty())
            continue;
        if (shown.size() > 40) {
            qsizetype end = 40;
            if (shown.at(end - 1).isHighSurrogate())
                --end;
            shown = shown.left(end) + u'…';
        }
        parts << shown;
    }
    return parts.join(QStringLiteral(" · "));
}
