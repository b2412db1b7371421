#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/assistant/agent_markdown.h"
#include "desktop/features/assistant/turn_views.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/desktop/features/assistant/assistant_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

#include <cmath>
#include <sys/inotify.h>
#include <QVariantAnimation>
#include <unistd.h>

using namespace mewstead::test;

namespace {
QString textOf(QWidget *root, const QString &name)
{
    auto *l = root->findChild<QLabel *>(name);
    return l ? l->text() : QString();
}

// True when the tool row's status mark paints the icon font's glyph of `icon`.
bool markDraws(QWidget *row, const QString &icon)
{
    QWidget *mark = row->findChild<QWidget *>(QStringLiteral("tool-mark"));
    if (!mark)
        return false;
    const QList<ScreenText> runs = screenTexts(mark);
    return runs.size() == 1 && drawsIcon(runs.first().text.toUcs4().value(0), icon);
}

// What shows: each block's role, text and look, and each run's font and colour.
QStringList shape(QTextDocument *doc)
{
    QStringList out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        QString line = QString::number(bf.headingLevel()) + u'|' + (b.textList() ? QStringLiteral("list") : QString()) +
                       u'|' + (QTextCursor(b).currentTable() ? QStringLiteral("table") : QString()) + u'|' +
                       QString::number(bf.lineHeight()) + u'|' + QString::number(bf.bottomMargin()) + u'|' +
                       QString::number(bf.leftMargin()) + u'|' + bf.background().color().name(QColor::HexArgb) + u'|' +
                       b.text();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat cf = it.fragment().charFormat();
            line += u'|' + QString::number(cf.font().pixelSize()) + u',' + QString::number(cf.font().weight()) + u',' +
                    QString::number(cf.fontItalic()) + u',' + cf.foreground().color().name(QColor::HexArgb) + u',' +
                    it.fragment().text();
        }
        out << line;
    }
    return out;
}

// Each block's role and text, as one import of the whole text makes them.
QStringList blocks(QTextDocument *doc)
{
    QStringList out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        out << QString::number(b.blockFormat().headingLevel()) + u'|' +
                   (b.textList() ? QString::number(b.textList()->itemNumber(b)) : QString()) + u'|' +
                   (QTextCursor(b).currentTable() ? QStringLiteral("table") : QString()) + u'|' +
                   QString::number(b.blockFormat().hasProperty(QTextFormat::BlockCodeFence)) + u'|' + b.text();
    return out;
}

// A reply view shown in a window of a panel's size.
AgentMarkdown *shownReplyView(OverlayWindow &win)
{
    auto *md = new AgentMarkdown(&win.w);
    md->setGeometry(10, 10, 420, 580);
    md->show();
    return md;
}

QStringList oneImport(const QString &reply)
{
    QTextDocument one;
    one.setMarkdown(reply, QTextDocument::MarkdownDialectGitHub);
    return blocks(&one);
}

// A long reply of sections with a heading, a table, a fence with a blank line, a list and a quote;
// `lead` comes first.
QString longReply(int sections, const QString &lead = QString())
{
    QString reply = lead;
    for (int i = 1; i <= sections; ++i)
        reply += QStringLiteral("## 第 %1 节\n\n体重正常,**豆豆**偏轻。\n\n| 猫 | 体重 |\n|---|---|\n| 豆豆 | 3.2 kg |\n\n"
                                "```\nw = g / 1000\n\nx\n```\n\n1. 驱虫 `每月`\n2. 疫苗\n\n> 引一句\n\n")
                     .arg(i);
    return reply;
}
} // namespace

class TestTurnViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void briefInputLine_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("line");
        QTest::newRow("empties skipped, list joined")
            << QByteArray("{\"catId\":12,\"note\":\"\",\"tags\":[\"a\",\"b\"],\"gone\":null,\"none\":[]}")
            << QStringLiteral("12 · a,b");
        QTest::newRow("six of eight, as sent")
            << QByteArray("{\"h\":1,\"g\":2,\"f\":3,\"e\":4,\"d\":5,\"c\":6,\"b\":7,\"a\":8}")
            << QStringLiteral("1 · 2 · 3 · 4 · 5 · 6");
        QTest::newRow("cut at 40") << QByteArray("{\"q\":\"") + QString(45, u'猫').toUtf8() + "\"}"
                                   << QString(40, u'猫') + u'…';
        // No field names and no JSON text: a record's own values, its ids left out.
        QTest::newRow("a record's values") << QByteArray("{\"record\":{\"cat_id\":3,\"kind\":\"驱虫\",\"note\":\"\",\"dose\":{\"mg\":5}}}")
                                           << QStringLiteral("驱虫、5");
        QTest::newRow("a map of ids alone") << QByteArray("{\"m\":{\"id\":1},\"n\":\"团子\"}") << QStringLiteral("团子");
    }

    void briefInputLine()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, line);
        QCOMPARE(briefInput(ojson::read(input)->toMap()), line);
    }

    // The reasoning's tail counts characters: one outside the basic plane is never cut in half.
    void thinkingTailKeepsWholeCharacters()
    {
        auto reply = std::make_shared<AgentTextTurn>();
        AgentTextView view(reply);
        const QString tail = u"🐱"_qs + QString(259, u'完');
        reply->appendThinking(u"想想"_qs + tail);
        QTRY_COMPARE(view.mode(), QStringLiteral("thinking"));
        QCOMPARE(textOf(&view, QStringLiteral("thinking-tail")), tail);
    }

    void replyStates()
    {
        auto reply = std::make_shared<AgentTextTurn>();
        AgentTextView view(reply);
        QCOMPARE(view.mode(), QStringLiteral("connecting"));
        const QString reasoning = QString(740, u'想') + QString(260, u'完');
        reply->appendThinking(reasoning);
        QTRY_COMPARE(view.mode(), QStringLiteral("thinking"));
        QCOMPARE(textOf(&view, QStringLiteral("thinking-tail")), QString(260, u'完'));

        reply->appendText(QStringLiteral("**好的**"));
        QTRY_COMPARE(view.mode(), QStringLiteral("reply"));
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("thinking-fold")));
        QVERIFY(!view.findChild<QWidget *>(QStringLiteral("thinking-all"))->isVisibleTo(&view));
        reply->setThinkingOpen(true);
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("thinking-all"))->isVisibleTo(&view));
        QCOMPARE(textOf(&view, QStringLiteral("thinking-all")), reasoning);
        QVERIFY(!view.findChild<QWidget *>(QStringLiteral("reply-interrupted"))->isVisibleTo(&view));
        reply->setStreaming(false);
        reply->setInterrupted(true);
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("reply-interrupted"))->isVisibleTo(&view));
        QCOMPARE(textOf(&view, QStringLiteral("reply-interrupted")), QStringLiteral("⚠ 回复中断"));
    }

    // Markdown renders tables; a link is its text only; no picture is ever read.
    void markdownIsInert()
    {
        const QString picture = QDir::temp().filePath(QStringLiteral("reply-picture.png"));
        QImage(4, 4, QImage::Format_RGB32).save(picture);
        const QUrl address = QUrl::fromLocalFile(picture);
        OverlayWindow win({.size = QSize(460, 400)});
        auto *md = new AgentMarkdown(&win.w);
        md->setGeometry(10, 10, 420, 360);
        md->setMarkdownText(QStringLiteral("| 猫 | 岁 |\n|---|---|\n| 豆豆 | 2 |\n\n[打开](https://x.test/a) 和 ![图](") +
                            address.toString() + QStringLiteral(")"));
        md->show();
        bool table = false;
        for (QTextBlock b = md->document()->begin(); b.isValid(); b = b.next())
            table |= QTextCursor(b).currentTable() != nullptr;
        QVERIFY(table);
        const QString plain = md->document()->toPlainText();
        QVERIFY(plain.contains(QStringLiteral("打开")));
        QVERIFY2(plain.contains(QStringLiteral("图")), "the picture's alt text shows");
        // Whoever asks the document for the picture gets nothing read from the file.
        const QVariant loaded = md->document()->resource(QTextDocument::ImageResource, address);
        QVERIFY(qvariant_cast<QImage>(loaded).isNull());
        QVERIFY(loaded.toByteArray().isEmpty());
        QVERIFY(qvariant_cast<QImage>(md->loadResource(QTextDocument::ImageResource, address)).isNull());
        QVERIFY(md->document()->toHtml().indexOf(QStringLiteral("href")) < 0);
        int opened = 0;
        connect(md, &QTextBrowser::anchorClicked, md, [&] { ++opened; });
        QTextCursor at(md->document()->find(QStringLiteral("打开")));
        at.setPosition(at.selectionStart() + 1);
        const QPoint link = md->cursorRect(at).center();
        QTest::mouseClick(md->viewport(), Qt::LeftButton, {}, link);
        QCOMPARE(opened, 0);
        QFile::remove(picture);
    }

    // A reply streamed in pieces reads as the whole reply rendered at once, and the blocks finished
    // before a piece are not rendered again (a mark put on them stays).
    void streamedReplyRendersAsAWhole_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("paragraphs and a list")
            << QStringLiteral("## 今日安排\n\n先给**豆豆**称重。\n\n- 喂药\n- 梳毛\n\n1. 早上\n2. 晚上\n\n最后记一笔。\n");
        QTest::newRow("a table, then text")
            << QStringLiteral("看这张表:\n\n| 猫 | 岁 |\n|---|---|\n| 豆豆 | 2 |\n| 年糕 | 4 |\n\n表后一段。\n\n> 引一句\n\n完。");
        QTest::newRow("a fence with blank lines inside")
            << QStringLiteral("代码:\n\n```\nint a;\n\nint b;\n\n```\n\n之后的话。\n\n### 小标题\n\n再一段");
        QTest::newRow("a list item continued after a blank line")
            << QStringLiteral("- 第一项\n\n  接着第一项\n- 第二项\n\n结束\n\n另起一段");
    }
    void streamedReplyRendersAsAWhole()
    {
        QFETCH(QString, reply);
        OverlayWindow win({.size = QSize(460, 600)});
        auto *whole = new AgentMarkdown(&win.w);
        whole->setGeometry(10, 10, 420, 280);
        whole->setMarkdownText(reply);
        auto *streamed = new AgentMarkdown(&win.w);
        streamed->setGeometry(10, 300, 420, 280);
        // The first blocks are finished once a plain paragraph or heading after a blank line (outside
        // the fence) has come whole: the first such line here starts with a Chinese character or "#".
        qsizetype plainAfterBlank = reply.indexOf(u"\n\n");
        while (plainAfterBlank >= 0 && !(reply.at(plainAfterBlank + 2) == u'#' || reply.at(plainAfterBlank + 2).unicode() > 0x2e80))
            plainAfterBlank = reply.indexOf(u"\n\n", plainAfterBlank + 1);
        QVERIFY(plainAfterBlank > 0);
        const qsizetype firstDone = reply.indexOf(u'\n', plainAfterBlank + 2);
        QVERIFY(firstDone > 0);
        bool marked = false;
        for (qsizetype n = 5; n < reply.size() + 5; n += 5) {
            streamed->setMarkdownText(reply.left(n));
            QTextBlock first = streamed->document()->begin();
            if (!marked && n > firstDone) {
                first.setUserState(42);
                marked = true;
            }
            if (marked)
                QCOMPARE(streamed->document()->begin().userState(), 42);
            // Cut anywhere (in a table row, a fence, a list item), it shows what that text shows
            // rendered at once.
            AgentMarkdown fresh;
            fresh.setMarkdownText(reply.left(n));
            QCOMPARE(shape(streamed->document()), shape(fresh.document()));
        }
        QCOMPARE(streamed->document()->toPlainText(), whole->document()->toPlainText());
        QCOMPARE(shape(streamed->document()), shape(whole->document()));
    }

    // A long reply rendered afresh shows its end at once and the rest in later turns of the event
    // loop: it then holds the blocks one import of the whole text makes, with the looks of the same
    // reply streamed in (whose parts come in the text's order, each in one turn).
    void longReplyInSlicesMatchesOneImport_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("sections") << longReply(150);
        QTest::newRow("a table and a list first")
            << longReply(150, QStringLiteral("| 猫 | 岁 |\n|---|---|\n| 年糕 | 4 |\n\n- 先喂\n- 再梳\n\n"));
        QTest::newRow("ends in a table") << longReply(150) + QStringLiteral("| 末 | 表 |\n|---|---|\n| 1 | 2 |\n");
    }
    void longReplyInSlicesMatchesOneImport()
    {
        QFETCH(QString, reply);
        QVERIFY(reply.size() > 12'000); // many parts
        OverlayWindow win({.size = QSize(460, 600)});
        AgentMarkdown *md = shownReplyView(win);
        md->setMarkdownText(reply);
        QVERIFY(md->rendering());
        const QStringList whole = oneImport(reply);
        // The end is there at once.
        QCOMPARE(blocks(md->document()).last(), whole.last());
        QVERIFY(md->document()->characterCount() < reply.size() / 4);
        QTRY_VERIFY(!md->rendering());
        QCOMPARE(blocks(md->document()), whole);
        AgentMarkdown streamed;
        for (qsizetype n = 300; n < reply.size() + 300; n += 300)
            streamed.setMarkdownText(reply.left(n));
        QVERIFY(!streamed.rendering());
        QCOMPARE(shape(md->document()), shape(streamed.document()));
        QCOMPARE(md->heightForWidth(420), streamed.heightForWidth(420));
    }

    // A text replaced while parts of the one before still wait shows the new text only; one streamed
    // on shows all of it; a view closed while parts wait takes them with it.
    void replacedMidSlicesLeavesNoStaleParts()
    {
        const QString first = longReply(120);
        const QString second = longReply(90, QStringLiteral("换一个回答。\n\n"));
        AgentMarkdown md;
        md.setMarkdownText(first);
        QVERIFY(md.rendering());
        md.setMarkdownText(second);
        QTRY_VERIFY(!md.rendering());
        QCOMPARE(blocks(md.document()), oneImport(second));

        const QString more = second + QStringLiteral("再补一段。\n\n| 补 | 表 |\n|---|---|\n| 1 | 2 |\n\n完。");
        AgentMarkdown grown;
        grown.setMarkdownText(second);
        QVERIFY(grown.rendering());
        grown.setMarkdownText(more);
        QVERIFY(grown.rendering());
        QTRY_VERIFY(!grown.rendering());
        QCOMPARE(blocks(grown.document()), oneImport(more));

        QPointer<AgentMarkdown> closed = new AgentMarkdown;
        closed->setMarkdownText(first);
        QVERIFY(closed->rendering());
        delete closed;
        QTest::qWait(20);
        QVERIFY(!closed);
    }

    // Views rendered afresh at once (a session of many long replies) share the later turns: each ends
    // as one import of its own text.
    void manyLongRepliesEachEndWhole()
    {
        const QString a = longReply(120);
        const QString b = longReply(90, QStringLiteral("另一个回答。\n\n"));
        AgentMarkdown first;
        AgentMarkdown second;
        first.setMarkdownText(a);
        second.setMarkdownText(b);
        QVERIFY(first.rendering());
        QVERIFY(second.rendering());
        QTRY_VERIFY(!first.rendering() && !second.rendering());
        QCOMPARE(blocks(first.document()), oneImport(a));
        QCOMPARE(blocks(second.document()), oneImport(b));
    }

    // A view resized to widths it was measured at, before it is drawn (a scroll area's pass without
    // and then with its bar), draws, measures and scrolls as a view only ever given the last width.
    void resizedAtMeasuredWidthsDrawsAsOneGivenTheLast()
    {
        const QString reply = longReply(12);
        OverlayWindow win({.size = QSize(480, 900)});
        auto *md = new AgentMarkdown(&win.w);
        md->setMarkdownText(reply);
        md->finishRendering();
        md->setGeometry(10, 10, 420, 300);
        md->show();
        (void)md->grab();
        const int wide = md->heightForWidth(440);
        const int narrow = md->heightForWidth(400);
        md->resize(440, wide);
        md->resize(400, narrow);
        auto *fresh = new AgentMarkdown(&win.w);
        fresh->setMarkdownText(reply);
        fresh->finishRendering();
        fresh->setGeometry(10, 10, 400, narrow);
        fresh->show();
        QCOMPARE(md->heightForWidth(400), fresh->heightForWidth(400));
        QCOMPARE(md->grab().toImage(), fresh->grab().toImage());
        QCOMPARE(md->verticalScrollBar()->maximum(), fresh->verticalScrollBar()->maximum());
        // Resized back to the wider width (measured, never drawn at since): the same again.
        md->resize(440, wide);
        fresh->resize(440, wide);
        QCOMPARE(md->grab().toImage(), fresh->grab().toImage());
        QCOMPARE(md->verticalScrollBar()->maximum(), fresh->verticalScrollBar()->maximum());
    }

    // Select all while parts still wait selects the whole reply (and a copy copies all of it).
    void selectAllMidSlicesTakesTheWholeText()
    {
        const QString reply = longReply(120);
        OverlayWindow win({.size = QSize(460, 600)});
        AgentMarkdown *md = shownReplyView(win);
        md->setMarkdownText(reply);
        QVERIFY(md->rendering());
        md->setFocus();
        QTest::keySequence(md, QKeySequence::SelectAll);
        QVERIFY(!md->rendering());
        QTextDocument one;
        one.setMarkdown(reply, QTextDocument::MarkdownDialectGitHub);
        QCOMPARE(md->document()->toPlainText(), one.toPlainText());
        QCOMPARE(md->textCursor().selectedText().size(), md->document()->characterCount() - 1);
    }

    // The heights a layout pass asked for are kept until the text changes, or the font: after a new
    // font the height is the text's at that font.
    // Each kind of block draws its size (an ideograph is as wide as the font is large) and stands
    // its lines a given multiple of it apart, read off the lines a long block paints (a table's
    // first row is its head, at the font's own spacing).
    void replyLinePitch_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<double>("px");
        QTest::addColumn<double>("pitch");
        const QString words = QString(80, u'猫');
        QTest::newRow("paragraph: 13 px at 1.7") << words << 13.0 << 22.1;
        QTest::newRow("heading 1: 15 px at 1.5") << u"# "_qs + words << 15.0 << 22.5;
        QTest::newRow("heading 2: 14 px at 1.5") << u"## "_qs + words << 14.0 << 21.0;
        QTest::newRow("heading 3: 13 px at 1.5") << u"### "_qs + words << 13.0 << 19.5;
        QTest::newRow("table body: 12 px at 1.5") << u"| 猫 |\n|---|\n| "_qs + words + u" |"_qs << 12.0 << 18.0;
    }
    void replyLinePitch()
    {
        QFETCH(QString, markdown);
        QFETCH(double, px);
        QFETCH(double, pitch);
        OverlayWindow win;
        AgentMarkdown *md = shownReplyView(win);
        md->resize(300, 580);
        md->setMarkdownText(markdown);
        md->finishRendering();
        QTest::qWait(20);
        qreal widest = 0;
        for (const ScreenText &t : Drawn(md).words())
            if (t.text.startsWith(u'猫') && t.text.size() > 4)
                widest = std::max(widest, t.rect.width() / t.text.size());
        QVERIFY2(qAbs(widest - px) < 0.5, qPrintable(u"an ideograph %1 px wide"_qs.arg(widest)));
        const QImage drawn = md->viewport()->grab().toImage();
        QList<int> tops;
        const QList<QTextFrame *> frames = md->document()->rootFrame()->childFrames();
        if (QTextTable *table = frames.isEmpty() ? nullptr : qobject_cast<QTextTable *>(frames.first())) {
            // Inside the body cell, from just above its first line; its last band is the border below.
            const QRect first = md->cursorRect(table->cellAt(1, 0).firstCursorPosition());
            const qreal dpr = drawn.devicePixelRatio();
            QImage cell = drawn.copy(QRect(QPoint(first.left() + 2, first.top() - 1) * dpr, QSize(120, 300) * dpr));
            cell.setDevicePixelRatio(dpr);
            tops = inkedBandTops(cell);
            tops.removeLast();
        } else {
            tops = inkedBandTops(drawn, 12);
        }
        QVERIFY2(tops.size() >= 3, qPrintable(QString::number(tops.size()) + u" lines"_qs));
        for (qsizetype i = 2; i < tops.size(); ++i)
            QVERIFY2(qAbs(tops[i] - tops[i - 1] - pitch) < 1.0,
                     qPrintable(u"line %1 starts %2 px below the one above, not %3"_qs.arg(i + 1).arg(tops[i] - tops[i - 1]).arg(pitch)));
    }

    // A quote carries a 2-px accent line at its left; a code block stands in a faint box with a
    // hairline border, its corners rounded; in both looks.
    void quoteAndCodeMarks_data() { addBothLooks(); }
    void quoteAndCodeMarks()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        OverlayWindow win;
        AgentMarkdown *md = shownReplyView(win);
        md->setMarkdownText(u"> 引一句\n\n```\nw = g / 1000\nx\n```\n"_qs);
        md->finishRendering();
        QTest::qWait(20);
        QTextBlock quote, code;
        for (QTextBlock b = md->document()->begin(); b.isValid(); b = b.next()) {
            if (!quote.isValid() && b.blockFormat().property(QTextFormat::BlockQuoteLevel).toInt() > 0)
                quote = b;
            if (!code.isValid() && b.blockFormat().hasProperty(QTextFormat::BlockCodeFence))
                code = b;
        }
        QVERIFY(quote.isValid() && code.isValid());
        QAbstractTextDocumentLayout *layout = md->document()->documentLayout();
        const QRect q = layout->blockBoundingRect(quote).toAlignedRect();
        const QRect c = layout->blockBoundingRect(code).toAlignedRect();
        const QImage drawn = drawnAlone(md->viewport());
        const auto at = [&](int x, int y) { return drawn.pixelColor(QPoint(x, y) * drawn.devicePixelRatio()); };
        const int mid = q.top() + q.height() / 3;
        QStringList faults;
        if (at(q.left(), mid) != AT::accent || at(q.left() + 1, mid) != AT::accent)
            faults << u"the quote's line is "_qs + colourText(at(q.left(), mid)) + u", not the accent"_qs;
        if (at(q.left() + 3, mid).alpha() != 0)
            faults << u"the quote's line is wider than 2 px"_qs;
        if (at(c.center().x(), c.top()) != AT::hairline)
            faults << u"the code box's top edge is "_qs + colourText(at(c.center().x(), c.top())) + u", not the hairline"_qs;
        if (at(c.left(), c.top()).alpha() == 255)
            faults << u"the code box's corner is square"_qs;
        if (const QColor inside = at(c.left() + 3, c.top() + 3); tintDiffers(inside, AT::whiteA05).size())
            faults << u"the code box is filled with "_qs + colourText(inside) + u", not the faint fill"_qs;
        AT::applyMode(u"dark"_qs);
        MEWSTEAD_VERIFY_NO_FAULTS(faults.join(u'\n'));
    }

    // A list's bullets and numbers are drawn in the accent colour, the item's text in the body's.
    void listMarkersInTheAccent_data() { addBothLooks(); }
    void listMarkersInTheAccent()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        OverlayWindow win;
        AgentMarkdown *md = shownReplyView(win);
        md->setMarkdownText(u"- 一项\n- 二项\n\n1. 驱虫\n2. 疫苗\n"_qs);
        md->finishRendering();
        QTest::qWait(20);
        QList<QTextBlock> items;
        for (QTextBlock b = md->document()->begin(); b.isValid(); b = b.next())
            if (b.textList())
                items << b;
        QCOMPARE(items.size(), 4);
        QAbstractTextDocumentLayout *layout = md->document()->documentLayout();
        const QImage drawn = drawnAlone(md->viewport());
        const qreal dpr = drawn.devicePixelRatio();
        QStringList faults;
        for (const QTextBlock &item : items) {
            const QRect r = layout->blockBoundingRect(item).toAlignedRect();
            const QTextLine first = item.layout()->lineAt(0);
            const int top = r.top() + int(first.y()), bottom = top + int(first.height());
            // The marker stands left of the item's text; count what is inked there, by colour.
            QSet<QRgb> inks;
            int accent = 0, inked = 0;
            for (int y = int(top * dpr); y < int(bottom * dpr); ++y)
                for (int x = 0; x < int((r.left() + first.x()) * dpr); ++x) {
                    const QColor c = drawn.pixelColor(x, y);
                    if (c.alpha() < 250)
                        continue;
                    ++inked;
                    inks.insert(c.rgb());
                    if (c.rgb() == AT::accent.rgb())
                        ++accent;
                }
            if (inked == 0)
                faults << u"no marker drawn before "_qs + item.text();
            else if (accent == 0)
                faults << u"the marker before "_qs + item.text() + u" has no pixel in the accent colour: "_qs +
                              colourText(QColor::fromRgb(*inks.begin()));
        }
        AT::applyMode(u"dark"_qs);
        MEWSTEAD_VERIFY_NO_FAULTS(faults.join(u'\n'));
    }

    // The marks are kept between paints: those of blocks that came later are drawn where the
    // layout puts them, and those above stay.
    void marksFollowAGrowingReply()
    {
        OverlayWindow win;
        AgentMarkdown *md = shownReplyView(win);
        const QString start = u"> 引一句\n\n第一段。\n\n"_qs;
        md->setMarkdownText(start);
        md->finishRendering();
        QTest::qWait(20);
        (void)drawnAlone(md->viewport());
        md->setMarkdownText(start + u"```\nw = g / 1000\nx\n```\n\n> 又一句\n"_qs);
        md->finishRendering();
        QTest::qWait(20);
        QList<QTextBlock> quotes;
        QTextBlock code;
        for (QTextBlock b = md->document()->begin(); b.isValid(); b = b.next()) {
            if (b.blockFormat().property(QTextFormat::BlockQuoteLevel).toInt() > 0)
                quotes << b;
            if (!code.isValid() && b.blockFormat().hasProperty(QTextFormat::BlockCodeFence))
                code = b;
        }
        QCOMPARE(quotes.size(), 2);
        QVERIFY(code.isValid());
        QAbstractTextDocumentLayout *layout = md->document()->documentLayout();
        const QImage drawn = drawnAlone(md->viewport());
        const auto at = [&](int x, int y) { return drawn.pixelColor(QPoint(x, y) * drawn.devicePixelRatio()); };
        QStringList faults;
        for (const QTextBlock &quote : quotes) {
            const QRect q = layout->blockBoundingRect(quote).toAlignedRect();
            if (at(q.left(), q.top() + q.height() / 3) != AT::accent)
                faults << u"no accent line at the quote at y %1"_qs.arg(q.top());
        }
        const QRect c = layout->blockBoundingRect(code).toAlignedRect();
        if (at(c.center().x(), c.top()) != AT::hairline)
            faults << u"the code box's top edge is "_qs + colourText(at(c.center().x(), c.top()));
        MEWSTEAD_VERIFY_NO_FAULTS(faults.join(u'\n'));
    }

    void heightFollowsAFontChange()
    {
        AgentMarkdown md;
        md.setMarkdownText(QStringLiteral("先给豆豆称重,再给年糕梳毛,最后记一笔今天的体重和饭量。\n\n第二段。"));
        const int before = md.heightForWidth(300);
        QFont bigger = md.font();
        bigger.setPixelSize(30);
        md.setFont(bigger);
        const int after = md.heightForWidth(300);
        QVERIFY(after > before);
        md.document()->setTextWidth(300);
        QCOMPARE(after, int(std::ceil(md.document()->size().height())));
    }

    // HTML in a reply names local files as backgrounds and pictures: none is opened while the
    // reply is imported or drawn (the kernel tells of every open of the file).
    void markdownOpensNoLocalFile_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("div background") << QStringLiteral("<div style=\"background-image:url(%1)\">x</div>");
        QTest::newRow("table background")
            << QStringLiteral("<table background=\"%1\"><tr><td>x</td></tr></table>");
        QTest::newRow("cell background")
            << QStringLiteral("<table><tr><td style=\"background-image:url(%1)\">x</td></tr></table>");
        QTest::newRow("html picture") << QStringLiteral("<p>x <img src=\"%1\"></p>");
        QTest::newRow("markdown picture") << QStringLiteral("x ![图](%1)");
    }
    void markdownOpensNoLocalFile()
    {
        QFETCH(QString, reply);
        const QString picture = QDir::temp().filePath(QStringLiteral("reply-background.png"));
        QImage(4, 4, QImage::Format_RGB32).save(picture);
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(picture).constData(), IN_OPEN | IN_ACCESS) >= 0);
        {
            OverlayWindow win({.size = QSize(460, 300)});
            auto *md = new AgentMarkdown(&win.w);
            md->setGeometry(10, 10, 420, 260);
            md->setMarkdownText(reply.arg(QUrl::fromLocalFile(picture).toString()));
            md->show();
            md->grab();
        }
        char events[4096];
        const ssize_t n = ::read(watch, events, sizeof events);
        ::close(watch);
        QFile::remove(picture);
        QVERIFY2(n < 0, "the reply opened a local file");
    }

    void errorTurnRetry()
    {
        BackendFixture f;
        WorkbenchController c;
        ErrorTurnView withPrompt(std::make_shared<ErrorTurn>(QStringLiteral("agent 服务未就绪"), QStringLiteral("你好")),
                                 c);
        QVERIFY(withPrompt.findChild<QWidget *>(QStringLiteral("error-retry")));
        ErrorTurnView loadFailed(std::make_shared<ErrorTurn>(QStringLiteral("会话加载失败,请重试"), QString()), c);
        QVERIFY(!loadFailed.findChild<QWidget *>(QStringLiteral("error-retry")));
    }

    void toolRowLink_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("link");
        QTest::newRow("stage") << "cats" << QString() << QString() << "舞台查看";
        QTest::newRow("peek") << "cats" << "12" << "豆豆" << "查看 豆豆";
        QTest::newRow("peek without a label") << "cats" << "12" << QString() << "查看";
        QTest::newRow("no peek for the view") << "finance" << "12" << "x" << "舞台查看";
    }

    void toolRowLink()
    {
        QFETCH(QString, view);
        QFETCH(QString, id);
        QFETCH(QString, label);
        QFETCH(QString, link);
        BackendFixture f;
        WorkbenchController c;
        const ToolTurnPtr turn = finishedTool(QStringLiteral("query_cats"), QByteArray());
        turn->setTargetView(view);
        if (!id.isEmpty())
            turn->setTargetId(id);
        turn->setTargetLabel(label);
        turn->setElapsedMs(340);
        ToolTurnView row(turn, c);
        QCOMPARE(row.linkText(), link);
        QVERIFY(markDraws(&row, QStringLiteral("check")));
        QCOMPARE(textOf(&row, QStringLiteral("tool-ms")), QStringLiteral("0.3 秒"));
        row.followLink();
        if (link.startsWith(QStringLiteral("查看"))) {
            QVERIFY(c.peek());
            QCOMPARE(c.peek()->itemId, id);
        } else {
            QVERIFY(!c.peek());
            QCOMPARE(c.intent().viewId, view);
        }
    }

    void toolRowByPhase()
    {
        BackendFixture f;
        WorkbenchController c;
        auto turn = std::make_shared<ToolTurn>(QStringLiteral("t1"), QStringLiteral("delete_cat"),
                                               toolMeta(QStringLiteral("delete_cat")).label,
                                               QJsonObject{{"catId", 3}, {"record_id", 88}, {"reason", "重复"}}, 0);
        ToolTurnView row(turn, c);
        QCOMPARE(row.runningText(), toolMeta(QStringLiteral("delete_cat")).progress);
        turn->setProgress(QStringLiteral("正在删除…"));
        QCOMPARE(row.runningText(), QStringLiteral("正在删除…"));
        turn->setPhase(ToolPhase::pending);
        turn->setRisk(QStringLiteral("high"));
        QCOMPARE(textOf(&row, QStringLiteral("tool-pending-title")), QStringLiteral("确认执行(删除)"));
        // The approval card leaves the ids out: the label names the record.
        QCOMPARE(textOf(&row, QStringLiteral("tool-brief")), QStringLiteral("重复"));
        // The approve hint names the key this platform has (Ctrl here, never ⌘).
        QStringList approveTexts;
        for (QLabel *l : row.findChild<QWidget *>(QStringLiteral("tool-approve"))->findChildren<QLabel *>())
            approveTexts << l->text();
        QVERIFY2(approveTexts.contains(QStringLiteral("执行  ") + shortcutText(QStringLiteral("Enter"))),
                 qPrintable(approveTexts.join(u'|')));
        QVERIFY(!approveTexts.join(QString()).contains(u'⌘'));
        QVERIFY(row.findChild<QWidget *>(QStringLiteral("tool-approve")));
        turn->setPhase(ToolPhase::error);
        turn->setStatus(QStringLiteral("失败 · 网络断了"));
        QVERIFY(!row.findChild<QWidget *>(QStringLiteral("tool-approve")));
        auto *status = row.findChild<QLabel *>(QStringLiteral("tool-status"));
        QVERIFY(status);
        QCOMPARE(status->palette().color(QPalette::WindowText), AT::rose);
        QVERIFY(markDraws(&row, QStringLiteral("close")));
        QVERIFY(row.linkText().isEmpty());
    }

    // The waiting card fades in once: a field that changes while the call waits (a progress
    // line) does not build it again, and so does not fade it in again.
    void aWaitingCardFadesInOnce()
    {
        BackendFixture f;
        WorkbenchController c;
        auto turn = std::make_shared<ToolTurn>(QStringLiteral("t1"), QStringLiteral("delete_cat"),
                                               toolMeta(QStringLiteral("delete_cat")).label, QJsonObject{}, 0);
        ToolTurnView row(turn, c);
        turn->setPhase(ToolPhase::pending);
        turn->setRisk(QStringLiteral("high"));
        FadeIn *card = row.findChild<FadeIn *>();
        QVERIFY(card);
        turn->setProgress(QStringLiteral("等你确认"));
        QCOMPARE(row.findChild<FadeIn *>(), card);
        QCOMPARE(textOf(&row, QStringLiteral("tool-pending-title")), QStringLiteral("确认执行(删除)"));
    }

    // A result sets its phase, then its summary and target: the mark that pops in at the
    // phase is still popping once the row has all of them.
    void aResultsMarkPopsThroughItsFields()
    {
        BackendFixture f;
        WorkbenchController c;
        auto turn = std::make_shared<ToolTurn>(QStringLiteral("t1"), QStringLiteral("query_cats"),
                                               toolMeta(QStringLiteral("query_cats")).label, QJsonObject{}, 0);
        ToolTurnView row(turn, c);
        turn->setElapsedMs(300);
        turn->setPhase(ToolPhase::done);
        turn->setStatus(QStringLiteral("共 3 条"));
        turn->setTargetView(QStringLiteral("cats"));
        QWidget *mark = row.findChild<QWidget *>(QStringLiteral("tool-mark"));
        QVERIFY(mark);
        auto *pop = mark->findChild<QVariantAnimation *>();
        QVERIFY(pop);
        QCOMPARE(pop->state(), QAbstractAnimation::Running);
        QVERIFY(markDraws(&row, QStringLiteral("check")));
        QCOMPARE(textOf(&row, QStringLiteral("tool-status")), QStringLiteral("· 共 3 条"));
    }
};

MEWSTEAD_TEST(TestTurnViews)
#include "test_turn_views.moc"
