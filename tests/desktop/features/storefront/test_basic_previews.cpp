// The basic module previews: the rich text reader and its drawing, the title and text modules,
// the picture and swiper modules with their hotspots, the menus, the preview kit's number readers,
// pictures drawn in their own proportions once the canvas has seen them, the stroke icons and
// the notice bar with its rotating line.

#include "desktop/features/storefront/page_previews/detail_preview.h"
#include "desktop/features/storefront/renderer/pc_basic_media.h"
#include "desktop/features/storefront/renderer/pc_basic_menu.h"
#include "desktop/features/storefront/renderer/pc_basic_photo.h"
#include "desktop/features/storefront/renderer/pc_basic_text.h"
#include "desktop/features/storefront/renderer/pc_goods_card.h"
#include "desktop/features/storefront/renderer/pc_module_canvas.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/features/storefront/renderer/pc_notice.h"
#include "desktop/features/storefront/renderer/pc_stroke_icons.h"
#include "desktop/features/storefront/renderer/pc_topbars.h"
#include "desktop/features/storefront/renderer/pc_rich_text.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/png_bytes.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace pc;
using mewstead::test::screenshotDir;
using mewstead::test::showExposed;
using mewstead::test::colourText;
using mewstead::test::Look;

namespace {

ojson::Value J(const QByteArray &json)
{
    const std::optional<ojson::Value> v = ojson::read(json);
    return v ? *v : ojson::Value();
}

ojson::Map typed(int type, const QByteArray &object = "{}")
{
    return ojson::Map{{QStringLiteral("type"), qint64(type)}, {QStringLiteral("object"), J(object)}};
}

// Blocks as "kind[run|run]", a run's flags after it in braces (b, i, l, u), a line break as "⏎".
QString dump(const QList<RtBlock> &blocks)
{
    QStringList out;
    for (const RtBlock &b : blocks) {
        if (b.kind == u"img") {
            out << QStringLiteral("img(") + b.image + u')';
            continue;
        }
        QStringList runs;
        for (const RtRun &r : b.runs) {
            QString flags;
            if (r.bold)
                flags += u'b';
            if (r.italic)
                flags += u'i';
            if (r.link)
                flags += u'l';
            if (r.underline)
                flags += u'u';
            runs << (r.text == u"\n" ? QStringLiteral("⏎") : r.text) + (flags.isEmpty() ? QString() : u'{' + flags + u'}');
        }
        out << b.kind + u'[' + runs.join(u'|') + u']';
    }
    return out.join(QStringLiteral(" / "));
}

QRectF rectOf(const Node &root, const QString &tag)
{
    const Node *n = find(root, tag);
    return n ? n->rect : QRectF(-1, -1, -1, -1);
}

// The outermost node of a preview: dimmed when hidden, with the notice under it.
const Node *noticeOf(const Node &root)
{
    return find(root, QStringLiteral("buyer-notice"));
}

// A red picture at `path` held until the case releases it, or refused; read through an empty cache.
void servePicture(mewstead::test::LoopbackServer &server, const QTemporaryDir &cache, const char *path,
                  bool fails, QSize size)
{
    NetImageLoader::instance().setDiskFolder(cache.path());
    NetImageLoader::instance().clearMemory();
    if (fails)
        server.on("GET", path, mewstead::test::Answer::status(404));
    else
        server.on("GET", path, mewstead::test::Answer::bytes(mewstead::test::redPng(size), "image/png").held());
}
} // namespace

class TestBasicPreviews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    void richTextReader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("blocks");
        QTest::newRow("plain lines") << u"一行\n\n  二行 \r\n"_qs << u"p[一行] / p[二行]"_qs;
        QTest::newRow("plain keeps a lone <") << u"a < b &#65;"_qs << u"p[a < b A]"_qs;
        QTest::newRow("two paragraphs") << u"<p>a</p><p>b</p>"_qs << u"p[a] / p[b]"_qs;
        QTest::newRow("space between blocks makes none") << u"<p>a</p>\n  <p>b</p>"_qs << u"p[a] / p[b]"_qs;
        QTest::newRow("h4 is h3") << u"<h4>小标题</h4><H1>大</H1>"_qs << u"h3[小标题] / h1[大]"_qs;
        QTest::newRow("inside a quote every block quotes")
            << u"<blockquote><p>一</p><li>二</li></blockquote><p>三</p>"_qs << u"quote[一] / quote[二] / p[三]"_qs;
        QTest::newRow("bold link") << u"<p><a href='https://x'><b>去看</b></a> 吧</p>"_qs << u"p[去看{bl}| 吧]"_qs;
        QTest::newRow("flags close, never below zero")
            << u"<p></b></b><i>i<u>u</u></i>x</p>"_qs << u"p[i{i}|u{iu}|x]"_qs;
        QTest::newRow("decimal reference, unknown name kept") << u"<p>&#65;&euro;&#x41;</p>"_qs << u"p[A&euro;&#x41;]"_qs;
        QTest::newRow("escaped reference stays escaped") << u"<p>&amp;lt;b&amp;gt;</p>"_qs << u"p[&lt;b&gt;]"_qs;
        QTest::newRow("two nbsp are two spaces") << u"<p>a&nbsp;&nbsp;b</p>"_qs << u"p[a  b]"_qs;
        QTest::newRow("past the last code point") << u"<p>&#1114112;&#55296;x</p>"_qs << u"p[  x]"_qs;
        QTest::newRow("line break opens a block") << u"<br>字"_qs << u"p[⏎|字]"_qs;
        QTest::newRow("a < that starts no tag is dropped") << u"<b>x</b> < y"_qs << u"p[x{b}| | y]"_qs;
        QTest::newRow("unknown tags keep their text") << u"<span style='x'>hi</span><font>!</font>"_qs << u"p[hi|!]"_qs;
        QTest::newRow("unmatched closing changes nothing") << u"</h1>x<li>y"_qs << u"p[x] / li[y]"_qs;
        QTest::newRow("pictures") << u"<p>x</p><img alt=1 src = \"http://h/a.png\"><img src=''><img src=x>"_qs
                                  << u"p[x] / img(http://h/a.png)"_qs;
        QTest::newRow("picture address to the first quote") << u"<img src='http://h/a\".png'>"_qs << u"img(http://h/a)"_qs;
        // The address is the src attribute's own: a "src=" inside another attribute's value or name is text.
        QTest::newRow("src inside alt") << u"<img alt=\"x src='http://evil/a.png'\" src=\"http://h/b.png\">"_qs
                                        << u"img(http://h/b.png)"_qs;
        QTest::newRow("src inside alt alone") << u"<img alt='y src=\"http://evil/a.png\"'><p>z</p>"_qs << u"p[z]"_qs;
        QTest::newRow("a name ending in src") << u"<img data-src='http://evil/a.png' title=src>"_qs << u""_qs;
        QTest::newRow("unquoted values before src")
            << u"<img width=10 alt=src='x' src='http://h/c.png'>"_qs << u"img(http://h/c.png)"_qs;
        QTest::newRow("blank blocks vanish") << u"<p> </p><div>&nbsp;</div>"_qs << u""_qs;
        QTest::newRow("closing an inner quote keeps the outer one")
            << u"<blockquote>a<blockquote>b</blockquote>c</blockquote>d"_qs << u"quote[a] / quote[b] / quote[c] / p[d]"_qs;
        QTest::newRow("closing a block closes what opened inside it")
            << u"<li>a<p>b</li>c<h1>d<blockquote>e</h1>f"_qs << u"li[a] / p[b] / p[c] / h1[d] / quote[e] / p[f]"_qs;
        QTest::newRow("the innermost of a kind closes")
            << u"<li>a<li>b<p>c</li>d</li>e"_qs << u"li[a] / li[b] / p[c] / li[d] / p[e]"_qs;
        QTest::newRow("deep nesting, then closings of a kind never open")
            << QString(u"<p>"_qs).repeated(100000) + QString(u"</li>y"_qs).repeated(3) << u"p[y] / p[y] / p[y]"_qs;
    }
    void richTextReader()
    {
        QFETCH(QString, text);
        QFETCH(QString, blocks);
        QCOMPARE(dump(parseRich(text)), blocks);
    }

    // Hostile markup reads in linear time and draws without a fault or a load.
    void hostileRichText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("5000 unclosed b") << QString(u"<b>"_qs).repeated(5000) + u"猫"_qs;
        QTest::newRow("a < flood") << QString(u'<').repeated(20000);
        QTest::newRow("tags that never close") << QString(u"<a"_qs).repeated(10000);
        QTest::newRow("huge references") << QString(u"&#99999999999999999999;&#0;"_qs).repeated(2000);
        QTest::newRow("local picture") << u"<img src='file:///etc/passwd'><p>x</p>"_qs;
        QTest::newRow("deep nesting, many closings")
            << QString(u"<p>"_qs).repeated(100000) + QString(u"</li>y"_qs).repeated(100000);
    }
    void hostileRichText()
    {
        QFETCH(QString, content);
        ojson::Map m = typed(2);
        ojson::Map o;
        o.insert(QStringLiteral("content"), content);
        m.insert(QStringLiteral("object"), o);
        NodeP n = pcBasicText(m, PcScope());
        const QImage img = render(*n, 375);
        QVERIFY(!img.isNull());
        for (const Node *pic : findAll(*n, QStringLiteral("rich-img")))
            QCOMPARE(pic->rect.height(), 0.0);
    }

    // However long a text module is, its preview lays out a bounded amount and says so at the end.
    void longRichTextIsCut_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("one unbroken run") << QString(u'猫').repeated(200'000);
        QTest::newRow("line breaks") << QString(u"<br>"_qs).repeated(500'000);
        QTest::newRow("many paragraphs") << QString(u"<p>一段话</p>"_qs).repeated(100'000);
        QTest::newRow("plain lines") << QString(u"一行字\n"_qs).repeated(200'000);
        QTest::newRow("pictures") << QString(u"<img src='http://h/a.png'>"_qs).repeated(100'000);
    }
    void longRichTextIsCut()
    {
        QFETCH(QString, content);
        const RichRead read = parseRich(content, kRichPreviewBudget);
        QVERIFY(read.cut);
        qsizetype laidOut = 0;
        for (const RtBlock &b : read.blocks) {
            laidOut += kRichLineCost;
            for (const RtRun &r : b.runs)
                laidOut += r.text == u"\n" ? kRichLineCost : r.text.size();
        }
        QVERIFY2(laidOut <= kRichPreviewBudget + kRichLineCost, qPrintable(QString::number(laidOut)));
        ojson::Map m = typed(2);
        ojson::Map o;
        o.insert(QStringLiteral("content"), content);
        m.insert(QStringLiteral("object"), o);
        NodeP n = pcBasicText(m, PcScope());
        const std::vector<const Node *> notes = findAll(*n, QStringLiteral("rich-cut"));
        QCOMPARE(notes.size(), size_t(1));
        QCOMPARE(notes.front()->text, kRichCutNote);
        QVERIFY(!render(*n, 375).isNull());
        // Within the budget nothing is cut.
        QVERIFY(!parseRich(content.left(200), kRichPreviewBudget).cut);
    }

    void richTextDrawing()
    {
        const PcScope scope;
        const storefront::PcPageTokens &t = scope.tokens;
        // A bold link in ink at 600, a plain link in accent, italics and underlines as marked.
        const QList<RtBlock> blocks = parseRich(u"<p> <a><b>粗</b></a><a>链</a><i><u>斜</u></i> </p>"_qs);
        QCOMPARE(blocks.size(), 1);
        const RichBlockText text = richBlockText(blocks.first(), scope);
        QCOMPARE(text.text, u"粗链斜"_qs);
        QCOMPARE(text.formats.size(), 3);
        QCOMPARE(text.formats[0].format.foreground().color(), t.ink);
        QCOMPARE(text.formats[0].format.font().weight(), QFont::DemiBold);
        QCOMPARE(text.formats[1].format.foreground().color(), t.accent);
        QCOMPARE(text.formats[1].format.font().weight(), QFont::Normal);
        QVERIFY(text.formats[2].format.font().italic());
        QVERIFY(text.formats[2].format.font().underline());
        QCOMPARE(text.base.color, t.body);
        QCOMPARE(text.base.size, 14.0);
        QCOMPARE(text.base.height, 1.85);

        // Headings in the serif face at their sizes; a leading line break is trimmed away.
        const RichBlockText h3 = richBlockText(parseRich(u"<h5>x</h5>"_qs).first(), scope);
        QCOMPARE(h3.base.size, 15.0);
        QCOMPARE(h3.base.weight, 600);
        QCOMPARE(QFontInfo(h3.base.font()).family(), u"Noto Serif CJK SC"_qs);
        QCOMPARE(richBlockText(parseRich(u"<p><br>字<br></p>"_qs).first(), scope).text, u"字"_qs);
        QCOMPARE(richBlockText(parseRich(u"<p>上<br>下</p>"_qs).first(), scope).text, u"上\u2028下"_qs);
        QCOMPARE(richBlockText(parseRich(u"<li>项</li>"_qs).first(), scope).text, u"•  项"_qs);
        const RichBlockText quote = richBlockText(parseRich(u"<blockquote>引</blockquote>"_qs).first(), scope);
        QCOMPARE(quote.base.color, t.muted);

        // Spacing: none above the first, the larger of the two between, the last one's below.
        NodeP body = pcRichBody(u"一\n\n二"_qs, Qt::AlignLeft, scope);
        layout(*body, 327);
        const std::vector<const Node *> ps = findAll(*body, QStringLiteral("rich-p"));
        QCOMPARE(int(ps.size()), 2);
        QCOMPARE(ps[0]->rect.top(), 0.0);
        QCOMPARE(ps[0]->rect.height(), 14 * 1.85);
        QCOMPARE(ps[1]->rect.top(), ps[0]->rect.bottom() + 12);
        QCOMPARE(body->rect.height(), ps[1]->rect.bottom() + 12);
        NodeP mixed = pcRichBody(u"<p>a</p><h1>b</h1><li>c</li>"_qs, Qt::AlignLeft, scope);
        layout(*mixed, 327);
        const Node *h1 = find(*mixed, QStringLiteral("rich-h1"));
        const Node *li = find(*mixed, QStringLiteral("rich-li"));
        QCOMPARE(h1->rect.top(), find(*mixed, QStringLiteral("rich-p"))->rect.bottom() + 20);
        QCOMPARE(li->rect.top(), h1->rect.bottom() + 8);
        QCOMPARE(mixed->rect.height(), li->rect.bottom() + 4);
        // A long line wraps inside the width: the block grows by whole lines.
        NodeP wrapped = pcRichBody(QString(u"猫"_qs).repeated(80), Qt::AlignLeft, scope);
        layout(*wrapped, 327);
        const qreal h = find(*wrapped, QStringLiteral("rich-p"))->rect.height();
        QVERIFY(h >= 3 * 14 * 1.85);
        QCOMPARE(h, std::round(h / (14 * 1.85)) * (14 * 1.85));
        // A quote has its rule on the left and its text 12 px in.
        NodeP q = pcRichBody(u"<blockquote>引</blockquote>"_qs, Qt::AlignLeft, scope);
        layout(*q, 327);
        QCOMPARE(rectOf(*q, QStringLiteral("quote-rule")).width(), 2.0);
        QCOMPARE(rectOf(*q, QStringLiteral("rich-quote")).left(), 14.0);
        QCOMPARE(rectOf(*q, QStringLiteral("quote-rule")).height(), 14 * 1.85 + 4);
    }

    void titleModule_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<qreal>("below");
        QTest::newRow("own title") << QByteArray("{\"title\": \"到店须知\"}") << u"到店须知"_qs << QString() << 0.0;
        QTest::newRow("factory title") << QByteArray("{\"title\": \"这里是标题文字\", \"bottomMargin\": 20}")
                                       << u"这里是标题文字"_qs << u"出厂内容,买家看不到,改成你的内容后显示"_qs << 8.0;
        QTest::newRow("no title") << QByteArray("{\"bottomMargin\": 8}") << u"还没写标题"_qs
                                  << u"还没写标题,买家看不到"_qs << 0.0;
    }
    void titleModule()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, title);
        QFETCH(QString, notice);
        QFETCH(qreal, below);
        NodeP n = pcBasicTitle(typed(1, object), PcScope());
        layout(*n, 375);
        const Node *t = find(*n, QStringLiteral("title"));
        QVERIFY(t);
        QCOMPARE(t->text, title);
        const Node *m = find(*n, QStringLiteral("title-module"));
        QCOMPARE(m->padding, QMarginsF(16, 16, 16, 0));
        const Node *shown = noticeOf(*n);
        QCOMPARE(shown ? shown->text : QString(), notice);
        // The dim is the module's whole drawing at 45 %.
        if (notice.isEmpty())
            QCOMPARE(n->opacity, 1.0);
        else
            QCOMPARE(n->children.front()->opacity, 0.45);
        const QRectF mod = m->rect;
        const qreal whole = notice.isEmpty() ? n->rect.height() : n->children.front()->rect.height();
        QCOMPARE(whole - mod.height(), below);
    }

    void textModule()
    {
        const PcScope scope;
        NodeP empty = pcBasicText(typed(2), scope);
        layout(*empty, 375);
        QCOMPARE(find(*empty, QStringLiteral("text-placeholder"))->text, u"还没写正文"_qs);
        QCOMPARE(noticeOf(*empty)->text, u"还没写正文,买家看不到"_qs);
        NodeP factory = pcBasicText(typed(2, "{\"content\": \"这里是正文内容\"}"), scope);
        layout(*factory, 375);
        QCOMPARE(find(*factory, QStringLiteral("rich-p"))->text, u"这里是正文内容"_qs);
        QCOMPARE(noticeOf(*factory)->text, u"出厂内容,买家看不到,改成你的内容后显示"_qs);
        NodeP own = pcBasicText(typed(2, "{\"content\": \"<p>猫</p>\", \"textAlign\": \"justify\", \"inset\": 10}"), scope);
        layout(*own, 375);
        QVERIFY(!noticeOf(*own));
        QCOMPARE(own->opacity, 1.0);
        const QRectF p = rectOf(*own, QStringLiteral("rich-p"));
        QCOMPARE(p.left(), 10.0);
        QCOMPARE(p.top(), 8.0);
        QCOMPARE(p.width(), 355.0);
        QCOMPARE(own->rect.height(), 8 + 14 * 1.85 + 12 + 8);
    }

    void numberReaders_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("toNum"); // NaN: none
        QTest::addColumn<double>("orFallback");
        QTest::addColumn<double>("nullishFallback");
        const double none = std::nan("");
        QTest::newRow("12px") << QByteArray("\"12px\"") << 12.0 << 12.0 << 12.0;
        QTest::newRow("blanks") << QByteArray("\" 8 \"") << 8.0 << 8.0 << 8.0;
        QTest::newRow("abc") << QByteArray("\"abc\"") << none << 750.0 << 16.0;
        QTest::newRow("true") << QByteArray("true") << none << 750.0 << 16.0;
        QTest::newRow("empty") << QByteArray("\"\"") << none << 750.0 << 16.0;
        QTest::newRow("zero") << QByteArray("0") << 0.0 << 750.0 << 0.0;
        QTest::newRow("zero text") << QByteArray("\"0\"") << 0.0 << 750.0 << 0.0;
        QTest::newRow("absent") << QByteArray("null") << none << 750.0 << 16.0;
        QTest::newRow("negative") << QByteArray("\"-20px\"") << -20.0 << -20.0 << -20.0;
        QTest::newRow("hex") << QByteArray("\"0x1A\"") << none << 750.0 << 16.0;
    }
    void numberReaders()
    {
        QFETCH(QByteArray, value);
        QFETCH(double, toNum);
        QFETCH(double, orFallback);
        QFETCH(double, nullishFallback);
        const ojson::Value v = J(value);
        const std::optional<double> n = _toNum(v);
        QCOMPARE(n.has_value(), !std::isnan(toNum));
        if (n)
            QCOMPARE(*n, toNum);
        QCOMPARE(_or(v, 750), orFallback);
        QCOMPARE(_nullish(v, 16), nullishFallback);
    }

    void photoModule()
    {
        const PcScope scope;
        // No picture: the striped box at 750:420 and the notice.
        NodeP none = pcBasicPhoto(typed(3), scope);
        layout(*none, 375);
        QCOMPARE(rectOf(*none, QStringLiteral("img-empty")).size(), QSizeF(375, 210));
        QCOMPARE(find(*none, QStringLiteral("img-empty-text"))->text, u"还没放图片"_qs);
        QCOMPARE(noticeOf(*none)->text, u"还没放图片,买家看不到"_qs);
        // The factory picture is shown, dimmed, with the factory notice.
        NodeP factory = pcBasicPhoto(typed(3, "{\"pics\": \"https://via.placeholder.com/640x640\"}"), scope);
        layout(*factory, 375);
        QCOMPARE(pictures(*factory), QStringList{u"https://via.placeholder.com/640x640"_qs});
        QCOMPARE(noticeOf(*factory)->text, u"出厂内容,买家看不到,改成你的内容后显示"_qs);
        QCOMPARE(factory->children.front()->opacity, 0.45);
        // An own picture: side margin, rounded clip, the shift that takes no room.
        PcScope known = scope;
        known.pictureAspect = [](const QString &) { return std::optional<qreal>(2.0); };
        NodeP own = pcBasicPhoto(typed(3, "{\"pics\": \"https://a/p.jpg\", \"margin\": \"12px\", \"radius\": 8,"
                                          " \"vMargin\": -20}"),
                                 known);
        layout(*own, 375);
        QVERIFY(!noticeOf(*own));
        QCOMPARE(rectOf(*own, QStringLiteral("photo")), QRectF(12, 0, 351, 175.5));
        QCOMPARE(find(*own, QStringLiteral("photo"))->radius, 8.0);
        QCOMPARE(own->rect.height(), 175.5);
        QCOMPARE(own->paintShift, QPointF(0, -20));
        // Until its size is known the picture stands on the "not loaded" box at 750:420.
        NodeP waiting = pcBasicPhoto(typed(3, "{\"pics\": \"https://a/p.jpg\"}"), scope);
        layout(*waiting, 375);
        QCOMPARE(rectOf(*waiting, QStringLiteral("photo")).size(), QSizeF(375, 210));
        QCOMPARE(find(*waiting, QStringLiteral("img-empty-text"))->text, u"图片没加载出来"_qs);
    }

    void hotspots()
    {
        // A circle of radius 30 at (100, 100) and two boxes, numbered in list order.
        const QList<storefront::HotspotBox> boxes = storefront::resolveHotspotBoxes(
            true, J("[{\"shape\": \"circle\", \"coords\": [100, 100, 30]}, {\"coords\": [10, 20, 10.1, 60]},"
                    " {\"coords\": [200, 0, 300, 50]}]"));
        QCOMPARE(boxes.size(), 3);
        const QList<PcHotspotMark> marks = pcHotspotMarks(boxes, 1);
        QCOMPARE(marks[0].box, QRectF(70, 70, 60, 60));
        QCOMPARE(marks[0].radius, 30.0);
        QCOMPARE(marks[0].number, 1);
        // Narrower than a pixel: one pixel wide.
        QCOMPARE(marks[1].box.width(), 1.0);
        QCOMPARE(marks[1].radius, 4.0);
        QCOMPARE(marks[2].number, 3);
        QCOMPARE(pcHotspotMarks(boxes, 0.5)[2].box, QRectF(100, 0, 50, 25));
        // A crafted picture of twenty thousand hotspots outlines the first ones (painting them
        // all took seconds); a list of that many outlines every one.
        const auto many = [](int n) {
            QByteArray areas = "[";
            for (int i = 0; i < n; ++i)
                areas += (i ? ", " : "") + QByteArray("{\"coords\": [") + QByteArray::number(i % 300) + ", 10, " +
                         QByteArray::number(i % 300 + 60) + ", 90]}";
            return storefront::resolveHotspotBoxes(true, J(areas + "]"));
        };
        QCOMPARE(pcHotspotMarks(many(20'000), 1).size(), kPcMostHotspots);
        QCOMPARE(pcHotspotMarks(many(20'000), 1).back().number, int(kPcMostHotspots));
        QCOMPARE(pcHotspotMarks(many(int(kPcMostHotspots)), 1).size(), kPcMostHotspots);

        // Drawn over the picture: the accent wash inside the circle, the tag in its corner.
        PcScope scope;
        scope.pictureAspect = [](const QString &) { return std::optional<qreal>(375.0 / 300); };
        NodeP n = pcBasicPhoto(typed(3, "{\"pics\": \"https://a/p.jpg\", \"heatmapEnabled\": true, \"heatmapAreas\":"
                                        " [{\"shape\": \"circle\", \"coords\": [100, 100, 30]}]}"),
                               scope);
        const QImage img = render(*n, 375, 1, Qt::white);
        QCOMPARE(rectOf(*n, QStringLiteral("hotspots")), QRectF(0, 0, 375, 300));
        const QColor inside = img.pixelColor(100, 100);
        QVERIFY2(inside != QColor(Qt::white), qPrintable(inside.name()));
        QCOMPARE(img.pixelColor(128, 72), QColor(Qt::white)); // the bounding square's corner is outside the circle
        QCOMPARE(img.pixelColor(200, 200), QColor(Qt::white));
    }

    void swiperModule_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QSizeF>("slide");
        QTest::addColumn<QString>("indicator"); // "marks 3", "chip 1 / 3" or ""
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("notice");
        const QByteArray three = "[{\"url\": \"https://a/1.jpg\"}, {\"url\": \"https://a/2.jpg\"}, {\"image\": \"https://a/3.jpg\"}]";
        QTest::newRow("inset 750 x 400") << QByteArray("{\"width\": 750, \"height\": 400, \"inset\": true}") << three
                                         << QSizeF(343, 183) << u"marks 3"_qs << QString() << QString();
        QTest::newRow("count chip") << QByteArray("{\"indicator\": \"count\", \"height\": \"300px\"}") << three
                                    << QSizeF(375, 150) << u"chip 1 / 3"_qs << QString() << QString();
        QTest::newRow("one slide, no marks") << QByteArray("{\"indicator\": \"dot\"}") << QByteArray("[{\"url\": \"https://a/1.jpg\"}]")
                                             << QSizeF(375, 375) << QString() << QString() << QString();
        QTest::newRow("mode from its list")
            << QByteArray("{\"mode\": 2, \"modes\": [{\"value\": 1, \"label\": \"单图\"}, {\"value\": 2.0, \"label\": \"卡片\"}], \"indicator\": \"none\"}")
            << three << QSizeF(375, 375) << QString() << u"卡片 模式"_qs << QString();
        QTest::newRow("mode of its own") << QByteArray("{\"mode\": \"wide\"}") << QByteArray("[]") << QSizeF(375, 375) << QString()
                                         << u"wide 模式"_qs << u"还没放图片,买家看不到"_qs;
        QTest::newRow("mode 0 shows none") << QByteArray("{\"mode\": 0}") << three << QSizeF(375, 375) << u"marks 3"_qs
                                           << QString() << QString();
        QTest::newRow("factory pictures") << QByteArray("{}")
                                          << QByteArray("[{\"url\": \"https://via.placeholder.com/640x640\"}]") << QSizeF(375, 375)
                                          << QString() << QString() << u"出厂内容,买家看不到,改成你的内容后显示"_qs;
    }
    void swiperModule()
    {
        QFETCH(QByteArray, object);
        QFETCH(QByteArray, list);
        QFETCH(QSizeF, slide);
        QFETCH(QString, indicator);
        QFETCH(QString, mode);
        QFETCH(QString, notice);
        ojson::Map m = typed(0, object);
        m.insert(QStringLiteral("list"), J(list));
        NodeP n = pcBasicSwiper(m, PcScope());
        layout(*n, 375);
        const QRectF s = rectOf(*n, QStringLiteral("swiper-slide"));
        QCOMPARE(s.size(), slide);
        QCOMPARE(s.left(), (375 - slide.width()) / 2);
        QString shown;
        if (const Node *marks = find(*n, QStringLiteral("marks")))
            shown = u"marks "_qs + QString::number(marks->children.size());
        for (const Node *chip : findAll(*n, QStringLiteral("chip-text")))
            if (chip->text.startsWith(u"1 / "_qs))
                shown = u"chip "_qs + chip->text;
        QCOMPARE(shown, indicator);
        QString modeShown;
        for (const Node *chip : findAll(*n, QStringLiteral("chip-text")))
            if (chip->text.endsWith(u" 模式"_qs))
                modeShown = chip->text;
        QCOMPARE(modeShown, mode);
        // The marks stand centred 12 above the slide's bottom; the count chip 10 from its right
        // and bottom edges, the mode chip 8 from its top and right edges, each text 8 and 4 in.
        if (const Node *marks = find(*n, QStringLiteral("marks"))) {
            QCOMPARE(marks->rect.bottom(), s.bottom() - 12);
            QCOMPARE(marks->rect.center().x(), s.center().x());
        }
        for (const Node *chip : findAll(*n, QStringLiteral("chip"))) {
            const Node *text = find(*chip, QStringLiteral("chip-text"));
            QCOMPARE(text->rect.left(), chip->rect.left() + 8);
            QCOMPARE(text->rect.top(), chip->rect.top() + 4);
            QCOMPARE(chip->rect.bottom(), text->rect.bottom() + 4);
            if (text->text.startsWith(u"1 / "_qs)) {
                QCOMPARE(chip->rect.right(), s.right() - 10);
                QCOMPARE(chip->rect.bottom(), s.bottom() - 10);
                QCOMPARE(chip->radius, 10.0);
            } else {
                QCOMPARE(chip->rect.right(), s.right() - 8);
                QCOMPARE(chip->rect.top(), s.top() + 8);
                QCOMPARE(chip->radius, 4.0);
            }
        }
        const Node *shownNotice = noticeOf(*n);
        QCOMPARE(shownNotice ? shownNotice->text : QString(), notice);
        if (!notice.isEmpty() && !list.contains("placeholder"))
            QCOMPARE(find(*n, QStringLiteral("img-empty-text"))->text, u"第 1 张 · 还没放图片"_qs);
        if (list.contains("placeholder"))
            QCOMPARE(pictures(*n), QStringList{u"https://via.placeholder.com/640x640"_qs});
    }

    // The first slide is drawn at the box's width and centred in its height: a wide picture
    // leaves the module's ground above and below it, and the "not loaded" box shows only when
    // the picture failed.
    void aSlideTakesTheBoxWidth()
    {
        ojson::Map m = typed(0, "{\"indicator\": \"none\"}");
        m.insert(QStringLiteral("list"), J("[{\"url\": \"https://a/wide.jpg\"}]"));
        QImage wide(200, 100, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        const auto loaded = [&](const QString &, QSize) { return wide; };
        NodeP n = pcBasicSwiper(m, PcScope());
        QImage img = render(*n, 375, 1, Qt::white, loaded);
        const QRectF s = rectOf(*n, QStringLiteral("swiper-slide"));
        QCOMPARE(s, QRectF(0, 0, 375, 375));
        QCOMPARE(img.pixelColor(187, 187), QColor(Qt::red));
        QCOMPARE(img.pixelColor(2, 187), QColor(Qt::red));
        // 375 × 187.5, from 93.75 to 281.25 down the slide.
        QCOMPARE(img.pixelColor(187, 96), QColor(Qt::red));
        QCOMPARE(img.pixelColor(187, 279), QColor(Qt::red));
        QCOMPARE(img.pixelColor(187, 90), QColor(Qt::white));
        QCOMPARE(img.pixelColor(187, 285), QColor(Qt::white));
        // Failed: the striped box fills the slide.
        n = pcBasicSwiper(m, PcScope());
        img = render(*n, 375, 1, Qt::white, [](const QString &, QSize) { return QImage(); });
        QVERIFY(find(*n, QStringLiteral("img-empty")));
        QVERIFY(img.pixelColor(187, 20) != QColor(Qt::white));
    }

    // A rich text picture that is no web address is never asked for and takes no room.
    void localPicturesAreNeverAsked()
    {
        const int asked = NetImageLoader::instance().requestCount();
        ojson::Page page;
        page.setModules(ojson::List{typed(2, "{\"content\": \"<img src='file:///etc/hosts'><p>x</p><img src='data:image/png;base64,AA'>\"}")});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 400)));
        canvas.repaint();
        QCOMPARE(NetImageLoader::instance().requestCount(), asked);
        for (const Node *pic : findAll(*canvas.moduleNode(0), QStringLiteral("rich-img")))
            QCOMPARE(pic->rect.height(), 0.0);
        QCOMPARE(int(findAll(*canvas.moduleNode(0), QStringLiteral("rich-img")).size()), 2);
    }

    // The canvas learns a picture's proportions when it first has it and builds again only
    // the modules that draw it.
    void picturesTakeTheirOwnProportions()
    {
        QTemporaryDir cache;
        NetImageLoader::instance().setDiskFolder(cache.path());
        NetImageLoader::instance().clearMemory();
        mewstead::test::LoopbackServer server;
        server.on("GET", "/wide.png", mewstead::test::Answer::bytes(mewstead::test::redPng(QSize(40, 10)), "image/png"));
        const QString url = server.baseUrl() + QStringLiteral("/wide.png");
        ojson::Map photo = typed(3);
        ojson::Map o;
        o.insert(QStringLiteral("pics"), url);
        photo.insert(QStringLiteral("object"), o);
        ojson::Page page;
        page.setModules(ojson::List{photo, typed(1, "{\"title\": \"猫\"}")});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QCOMPARE(canvas.moduleRect(0).height(), 40.0); // the image control's skeleton of a picture given no height
        const int builds = canvas.moduleBuilds();
        QVERIFY(showExposed(canvas, QSize(387, 700)));
        // Whole pixels in the column.
        QTRY_COMPARE(canvas.moduleRect(0).height(), std::ceil(375.0 / 4));
        QCOMPARE(canvas.moduleBuilds(), builds + 1);
        QCOMPARE(canvas.moduleRect(1).top(), canvas.moduleRect(0).bottom());
        // In its own proportions the box is of another size: the picture is drawn in it too
        // (decoded again for that box), not left an empty frame.
        const QPoint middle = canvas.moduleRect(0).center().toPoint();
        QTRY_COMPARE(canvas.grab().toImage().pixelColor(middle), QColor(Qt::red));
        QCOMPARE(server.count("GET", QStringLiteral("/wide.png")), 1);
    }


    // A picture on its way stands as the image control's skeleton (40 px high: no height is given),
    // not on the "图片没加载出来" box it falls back to: that box, at 750:420, shows only once the
    // load has failed; a late one that comes is drawn.
    void aPictureOnItsWayIsNoFailure_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("late") << false;
        QTest::newRow("failing") << true;
    }
    void aPictureOnItsWayIsNoFailure()
    {
        QFETCH(bool, fails);
        QTemporaryDir cache;
        mewstead::test::LoopbackServer server;
        servePicture(server, cache, "/p.png", fails, QSize(40, 10));
        ojson::Map photo = typed(3);
        ojson::Map o;
        o.insert(QStringLiteral("pics"), QString(server.baseUrl() + QStringLiteral("/p.png")));
        photo.insert(QStringLiteral("object"), o);
        ojson::Page page;
        page.setModules(ojson::List{photo});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 700)));
        // The shades inside the picture's box: one for a skeleton, the stripes and words for the failure.
        const auto shades = [&canvas] {
            const QImage shot = canvas.grab().toImage();
            const QRect inside = canvas.moduleRect(0).toAlignedRect().adjusted(4, 4, -4, -4);
            QSet<QRgb> seen;
            for (int y = inside.top(); y <= inside.bottom(); y += 2)
                for (int x = inside.left(); x <= inside.right(); x += 2)
                    seen.insert(shot.pixel(x, y));
            return seen.size();
        };
        if (fails) {
            QTRY_VERIFY(server.count("GET", QStringLiteral("/p.png")) == 1);
            QTRY_COMPARE(canvas.moduleRect(0).height(), 210.0);
            QTRY_VERIFY(shades() > 1);
            return;
        }
        QTRY_VERIFY(server.heldCount() > 0);
        QCoreApplication::processEvents();
        QCOMPARE(canvas.moduleRect(0).height(), 40.0);
        QCOMPARE(shades(), 1);
        server.releaseHeld();
        QTRY_COMPARE(canvas.moduleRect(0).height(), std::ceil(375.0 / 4));
        const QPoint middle = canvas.moduleRect(0).center().toPoint();
        QTRY_COMPARE(canvas.grab().toImage().pixelColor(middle), QColor(Qt::red));
    }
    // The page's background picture likewise: on its way the body is its skeleton block, the
    // picture glyph shows only once the load has failed, and a late picture is drawn.
    void aBackgroundPictureOnItsWayIsNoFailure_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("late") << false;
        QTest::newRow("failing") << true;
    }
    void aBackgroundPictureOnItsWayIsNoFailure()
    {
        QFETCH(bool, fails);
        QTemporaryDir cache;
        mewstead::test::LoopbackServer server;
        servePicture(server, cache, "/bg.png", fails, QSize(40, 80));
        ojson::Page page;
        page.setModules(ojson::List{typed(9, "{\"style\": \"space\"}")});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        canvas.setBackground(QColor(0xF5, 0xF5, 0xF7));
        canvas.setBackgroundImage(server.baseUrl() + QStringLiteral("/bg.png"));
        QVERIFY(showExposed(canvas, QSize(387, 700)));
        // A point of the body away from the module, the centre's glyph and the edges.
        const QRectF body = canvas.bodyRect();
        const QPoint low = QPointF(body.left() + 20, body.bottom() - 20).toPoint();
        const auto at = [&canvas](const QPoint &p) { return canvas.grab().toImage().pixelColor(p); };
        if (fails) {
            QTRY_VERIFY(server.count("GET", QStringLiteral("/bg.png")) == 1);
            QTRY_COMPARE(at(low), QColor(0xF5, 0xF5, 0xF7)); // the frame fill under the glyph
            return;
        }
        QTRY_VERIFY(server.heldCount() > 0);
        QCoreApplication::processEvents();
        QCOMPARE(at(low), AT::surface.toRgb());
        server.releaseHeld();
        QTRY_COMPARE(at(low), QColor(Qt::red));
    }
    // The network picture's own placeholder (a glyph on the surface) and a decoration icon's
    // letter likewise show only once the load failed; on its way the box is its skeleton, or blank.
    void fallbacksOnlyOnFailure_data()
    {
        QTest::addColumn<bool>("letter");
        QTest::newRow("network picture's glyph") << false;
        QTest::newRow("decoration icon's letter") << true;
    }
    void fallbacksOnlyOnFailure()
    {
        QFETCH(bool, letter);
        const QString url = QStringLiteral("https://a/logo.png");
        NodeP img = letter ? pcLibIcon(url, 56, u"猫"_qs, Qt::black, PcScope()) : pcNetImg(picture(url), 56, 56, 0);
        layout(*img, 56);
        const auto shadesWith = [&img](bool waiting) {
            QImage shot(56, 56, QImage::Format_ARGB32_Premultiplied);
            shot.fill(Qt::white);
            QPainter p(&shot);
            paint(*img, p, [](const QString &, QSize) { return QImage(); },
                  [waiting](const QString &, QSize) { return waiting; });
            p.end();
            QSet<QRgb> seen;
            for (int y = 0; y < 56; ++y)
                for (int x = 0; x < 56; ++x)
                    seen.insert(shot.pixel(x, y));
            return seen.size();
        };
        QCOMPARE(shadesWith(true), 1);
        QVERIFY(shadesWith(false) > 1);
    }

    void menus()
    {
        const PcScope scope;
        // Nothing at all: a 16-px band and the note, not dimmed.
        NodeP none = pcBasicMenu(typed(11), true, scope);
        layout(*none, 375);
        QCOMPARE(none->children.front()->rect.height(), 16.0);
        QCOMPARE(none->children.front()->opacity, 1.0);
        QCOMPARE(noticeOf(*none)->text, u"还没有菜单项,买家看不到"_qs);

        // Four columns inside the 8-px sides: 89.75 each, a fifth entry on a second row.
        ojson::Map grid = typed(11, "{\"column\": 4}");
        grid.insert(QStringLiteral("list"), J("[{\"name\": \"猫咪\", \"link\": \"/a\", \"linkType\": \"page\"},"
                                               " {\"name\": \"猫粮\", \"link\": \"/b\", \"linkType\": \"page\"},"
                                               " {\"name\": \"玩具\", \"link\": \"/c\", \"linkType\": \"page\"},"
                                               " {\"name\": \"预约\", \"link\": \"/d\", \"linkType\": \"page\"},"
                                               " {\"name\": \"联系\", \"link\": \"/e\", \"linkType\": \"page\"}]"));
        NodeP g = pcBasicMenu(grid, true, scope);
        layout(*g, 375);
        const std::vector<const Node *> cells = findAll(*g, QStringLiteral("menu-cell"));
        QCOMPARE(int(cells.size()), 5);
        QCOMPARE(cells[0]->rect.left(), 8.0);
        QCOMPARE(cells[0]->rect.width(), 89.75);
        QCOMPARE(cells[3]->rect.right(), 375 - 8.0);
        QCOMPARE(cells[4]->rect.left(), 8.0);
        QVERIFY(cells[4]->rect.top() >= cells[0]->rect.bottom());
        QCOMPARE(cells[4]->rect.width(), 89.75);
        QVERIFY(!noticeOf(*g));

        // A single row gives every entry an equal share, whatever its column setting.
        ojson::Map single = typed(20, "{\"column\": 5}");
        single.insert(QStringLiteral("list"), J("[{\"name\": \"一\", \"link\": \"/a\"}, {\"name\": \"二\", \"link\": \"/b\"},"
                                                 " {\"name\": \"三\", \"link\": \"/c\"}]"));
        NodeP r = pcBasicMenu(single, false, scope);
        layout(*r, 375);
        for (const Node *c : findAll(*r, QStringLiteral("menu-cell")))
            QCOMPARE(c->rect.width(), 359.0 / 3);

        // Factory entries: each cell at 45 %, the module itself not, and the note.
        ojson::Map factory = typed(11);
        factory.insert(QStringLiteral("list"), J("[{\"name\": \"在售\", \"iconText\": \"在\"}, {\"name\": \"种猫\"}]"));
        NodeP f = pcBasicMenu(factory, true, scope);
        layout(*f, 375);
        for (const Node *c : findAll(*f, QStringLiteral("menu-cell")))
            QCOMPARE(c->opacity, 0.45);
        QCOMPARE(f->children.front()->opacity, 1.0);
        QCOMPARE(noticeOf(*f)->text, u"没设去处的出厂项,买家看不到"_qs);

        // Chips at scale 1: 46-px boxes, fully round at a radius of 999.
        ojson::Map chips = typed(11, "{\"iconStyle\": \"chip\", \"iconRadius\": 999}");
        chips.insert(QStringLiteral("list"), J("[{\"name\": \"猫\", \"iconText\": \"猫\", \"link\": \"/a\", \"badge\": \"新\"}]"));
        NodeP c = pcBasicMenu(chips, true, scope);
        layout(*c, 375);
        const Node *icon = find(*c, QStringLiteral("menu-icon"));
        QCOMPARE(icon->rect.size(), QSizeF(46, 46));
        QCOMPARE(icon->radius, 23.0);
        QCOMPARE(icon->fill.value_or(Qt::transparent), scope.tokens.surface);

        // A picture entry without a name keeps its 10 px under the picture, in the cell's 10-px padding.
        ojson::Map nameless = typed(11, "{\"column\": 2}");
        nameless.insert(QStringLiteral("list"), J("[{\"name\": \"\", \"icon\": \"https://a/i.png\", \"link\": \"/a\"}]"));
        NodeP bare = pcBasicMenu(nameless, true, scope);
        layout(*bare, 375);
        const Node *bareCell = find(*bare, QStringLiteral("menu-cell"));
        QVERIFY(bareCell && !find(*bareCell, QStringLiteral("menu-name")));
        QCOMPARE(bareCell->rect.bottom() - find(*bareCell, QStringLiteral("menu-icon"))->rect.bottom(), 10 + 10.0);

        // Letters only: no icon, and the badge sits on the name.
        ojson::Map letters = typed(11, "{\"iconStyle\": \"text\"}");
        letters.insert(QStringLiteral("list"), J("[{\"name\": \"猫舍\", \"link\": \"/a\", \"badge\": {\"text\": \"新\"}}]"));
        NodeP l = pcBasicMenu(letters, true, scope);
        layout(*l, 375);
        QVERIFY(!find(*l, QStringLiteral("menu-icon")));
        if (const Node *badge = find(*l, QStringLiteral("menu-badge"))) {
            const QRectF name = rectOf(*l, QStringLiteral("menu-name"));
            QCOMPARE(badge->rect.top(), name.top() - 7);
            QCOMPARE(badge->rect.right(), name.right() + 12);
            QCOMPARE(badge->rect.height(), 17.0);
        } else {
            QFAIL("no badge");
        }
    }

    // The room around the grid and inside a cell, by layout: pictures 10 above and below in a
    // grid, 20 in a single row, no sides; other icons 12 above, 4 below, 8 at the sides, the name
    // 7 under its icon (10 above and below without one) and 12 under the cell.
    void menuPlaces_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QList<qreal>>("grid");  // above, below, sides
        QTest::addColumn<QList<qreal>>("cell");  // cell top to icon, icon to name, name to cell bottom
        const QByteArray picture = "{\"name\": \"猫\", \"icon\": \"https://a/i.png\", \"link\": \"/a\"}";
        const QByteArray letter = "{\"name\": \"猫\", \"iconText\": \"猫\", \"link\": \"/a\"}";
        QTest::newRow("pictures in a grid") << 11 << QByteArray("{\"column\": 2}") << picture << QList<qreal>{10, 10, 0} << QList<qreal>{10, 10, 10};
        QTest::newRow("pictures in a row") << 20 << QByteArray("{}") << picture << QList<qreal>{20, 20, 0} << QList<qreal>{0, 10, 0};
        QTest::newRow("letters in a grid") << 11 << QByteArray("{\"iconStyle\": \"chip\", \"column\": 2}") << letter << QList<qreal>{12, 4, 8}
                                           << QList<qreal>{0, 7, 12};
        QTest::newRow("names only") << 20 << QByteArray("{\"iconStyle\": \"text\"}") << letter << QList<qreal>{12, 4, 8}
                                    << QList<qreal>{qQNaN(), 10, 10 + 12};
    }
    void menuPlaces()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, object);
        QFETCH(QByteArray, entry);
        QFETCH(QList<qreal>, grid);
        QFETCH(QList<qreal>, cell);
        ojson::Map m = typed(type, object);
        m.insert(QStringLiteral("list"), J("[" + entry + ", " + entry + "]"));
        NodeP n = pcBasicMenu(m, type == 11, PcScope());
        layout(*n, 375);
        const QRectF g = rectOf(*n, QStringLiteral("menu-grid"));
        const std::vector<const Node *> cells = findAll(*n, QStringLiteral("menu-cell"));
        QCOMPARE(cells.size(), size_t(2));
        const QRectF c = cells.front()->rect;
        QCOMPARE(c.top() - g.top(), grid[0]);
        QCOMPARE(g.bottom() - c.bottom(), grid[1]);
        QCOMPARE(c.left() - g.left(), grid[2]);
        QCOMPARE(g.right() - cells.back()->rect.right(), grid[2]);
        const QRectF name = find(*cells.front(), QStringLiteral("menu-name"))->rect;
        if (const Node *icon = find(*cells.front(), QStringLiteral("menu-icon"))) {
            QCOMPARE(icon->rect.top() - c.top(), cell[0]);
            QCOMPARE(name.top() - icon->rect.bottom(), cell[1]);
        } else {
            QVERIFY(qIsNaN(cell[0]));
            QCOMPARE(name.top() - c.top(), cell[1]);
        }
        QCOMPARE(c.bottom() - name.bottom(), cell[2]);
    }

    void menuShift_data()
    {
        QTest::addColumn<QByteArray>("marginTop");
        QTest::addColumn<qreal>("shift");
        QTest::newRow("-20px") << QByteArray("\"-20px\"") << -20.0;
        QTest::newRow("-20") << QByteArray("-20") << -10.0;
        QTest::newRow("12 px down") << QByteArray("\"a 12px\"") << 12.0;
        QTest::newRow("px without a number") << QByteArray("\"px\"") << 0.0;
        QTest::newRow("a text number") << QByteArray("\"30\"") << 15.0;
        QTest::newRow("none") << QByteArray("null") << 0.0;
    }
    void menuShift()
    {
        QFETCH(QByteArray, marginTop);
        QFETCH(qreal, shift);
        QCOMPARE(menuShiftOf(J(marginTop)), shift);
        ojson::Map m = typed(11);
        ojson::Map o;
        o.insert(QStringLiteral("marginTop"), J(marginTop));
        o.insert(QStringLiteral("marginHorizontal"), qint64(40));
        m.insert(QStringLiteral("object"), o);
        m.insert(QStringLiteral("list"), J("[{\"name\": \"猫\", \"link\": \"/a\"}]"));
        NodeP n = pcBasicMenu(m, true, PcScope());
        layout(*n, 375);
        const Node *grid = find(*n, QStringLiteral("menu-grid"));
        QCOMPARE(grid->paintShift, QPointF(0, shift));
        QCOMPARE(grid->rect.left(), 20.0);
        QCOMPARE(grid->rect.top(), 0.0); // the shift takes no room
    }

    void strokeIcons()
    {
        QVERIFY(strokeIconPath(u"nope"_qs).isEmpty());
        QImage blank(24, 24, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        {
            QPainter p(&blank);
            paintStrokeIcon(p, QRectF(0, 0, 24, 24), u"nope"_qs, Qt::black);
        }
        QCOMPARE(blank.pixelColor(12, 12).alpha(), 0);
        for (const char *name : {"speaker", "wechat", "cart", "top", "phone", "cats"}) {
            const QRectF b = strokeIconPath(QString::fromLatin1(name)).boundingRect();
            QVERIFY2(QRectF(3, 3, 18, 18).contains(b), name);
        }
        // The arcs: the speaker's wave bulges right of its chord, the bag's handle rises over it.
        const QRectF wave = strokeIconPath(u"speaker"_qs).boundingRect();
        QVERIFY2(std::abs(wave.right() - (16.5 - std::sqrt(3.5 * 3.5 - 2.5 * 2.5) + 3.5)) < 0.01, qPrintable(QString::number(wave.right())));
        QVERIFY(std::abs(strokeIconPath(u"cart"_qs).boundingRect().top() - 5.0) < 0.01);
        // The handset's arc turns the other way: its inner corner stays right of (8.5, 10).
        QPainterPath arc;
        arc.moveTo(8.5, 10);
        arcToPoint(arc, {14, 15.5}, 10, false);
        QVERIFY(arc.pointAtPercent(0.5).x() < 11.25);
        QPainterPath cw;
        cw.moveTo(8.5, 10);
        arcToPoint(cw, {14, 15.5}, 10, true);
        QVERIFY(cw.pointAtPercent(0.5).x() > 11.25);
        QCOMPARE(strokeIconWidth(u"top"_qs), 1.6);
        QCOMPARE(strokeIconWidth(u"cart"_qs), 1.5);
        // Each axis scales apart: the arrow's shaft in a 48 × 24 box stands at x 24.
        QImage wide(48, 24, QImage::Format_ARGB32_Premultiplied);
        wide.fill(Qt::white);
        {
            QPainter p(&wide);
            paintStrokeIcon(p, QRectF(0, 0, 48, 24), u"top"_qs, Qt::black);
        }
        QVERIFY(wide.pixelColor(24, 15).lightness() < 128);
        QCOMPARE(wide.pixelColor(12, 15), QColor(Qt::white));
    }

    void noticePoses_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("poses"); // per line: opacity@shift
        QTest::newRow("one") << 1 << 3 << u"1@0"_qs;
        QTest::newRow("two: the other leaves upward") << 2 << 0 << u"1@0 0@-10"_qs;
        QTest::newRow("two, second on show") << 2 << 1 << u"0@-10 1@0"_qs;
        QTest::newRow("three") << 3 << 0 << u"1@0 0@10 0@-10"_qs;
        QTest::newRow("four, index past the end") << 4 << 6 << u"0@10 0@-10 1@0 0@10"_qs;
    }
    void noticePoses()
    {
        QFETCH(int, n);
        QFETCH(int, index);
        QFETCH(QString, poses);
        QStringList out;
        for (int p = 0; p < n; ++p) {
            const PcNoticePose pose = noticeLinePose(p, index, n);
            out << QString::number(pose.opacity) + u'@' + QString::number(pose.shift);
        }
        QCOMPARE(out.join(u' '), poses);
    }

    void noticeBar()
    {
        const PcScope scope;
        ojson::Map m = typed(26);
        m.insert(QStringLiteral("list"), J("[{\"text\": \"今日到店 9 折\"}, {\"text\": \"周一休息\", \"linkType\": \"page\", \"link\": \"/p\"}, \"第三条\"]"));
        NodeP n = pcNotice(m, scope);
        layout(*n, 375);
        // Defaults: rotating, with the loudspeaker, in the page's spacing.
        const QRectF bar = rectOf(*n, QStringLiteral("notice"));
        QCOMPARE(bar, QRectF(16, 12, 343, 40));
        QVERIFY(find(*n, QStringLiteral("stroke-speaker")));
        QCOMPARE(rectOf(*n, QStringLiteral("notice-window")).left(), 16 + 12 + 16 + 8.0);
        const std::vector<const Node *> lines = findAll(*n, QStringLiteral("notice-line"));
        QCOMPARE(int(lines.size()), 3);
        QCOMPARE(lines[0]->opacity, 1.0);
        QCOMPARE(lines[1]->paintShift, QPointF(0, 10));
        QCOMPARE(lines[2]->paintShift, QPointF(0, -10));
        QCOMPARE(int(findAll(*n, QStringLiteral("notice-arrow")).size()), 1);
        QVERIFY(!noticeOf(*n));
        // No icon: the line starts at the bar's inner margin.
        ojson::Map plain = m;
        plain.insert(QStringLiteral("object"), J("{\"icon\": \"none\"}"));
        NodeP bare = pcNotice(plain, scope);
        layout(*bare, 375);
        QCOMPARE(rectOf(*bare, QStringLiteral("notice-window")).left(), 16 + 12.0);
        // Stacked: every line, wrapped, none rotating.
        ojson::Map block = typed(26, "{\"mode\": \"block\"}");
        block.insert(QStringLiteral("list"), J("[\"一\", \"二\", \"三\", \"四\", \"这一条很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长\"]"));
        NodeP stacked = pcNotice(block, scope);
        layout(*stacked, 375);
        QCOMPARE(int(findAll(*stacked, QStringLiteral("notice-text")).size()), 5);
        QVERIFY(findAll(*stacked, QStringLiteral("notice-line")).empty());
        QVERIFY(findAll(*stacked, QStringLiteral("notice-text")).back()->lines.size() >= 2);
        // Nothing written: the sample line, dimmed, with the note.
        NodeP empty = pcNotice(typed(26), scope);
        layout(*empty, 375);
        QCOMPARE(find(*empty, QStringLiteral("notice-text"))->text, u"公告写在这里"_qs);
        QCOMPARE(noticeOf(*empty)->text, u"还没写公告,买家看不到"_qs);
        QCOMPARE(empty->children.front()->opacity, 0.45);
    }

    // The line moves on every 3.5 s while the canvas is shown and the notice rotates; the
    // period starts again only when the rotation or the number of lines changes.
    void noticeTimer()
    {
        ojson::Page page;
        ojson::Map notice = typed(26);
        notice.insert(QStringLiteral("list"), J("[\"一\"]"));
        page.setModules(ojson::List{typed(1, "{\"title\": \"猫\"}"), notice});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(!canvas.liveModule(0));
        auto *state = qobject_cast<PcNoticeState *>(canvas.liveModule(1));
        QVERIFY(state);
        QVERIFY(showExposed(canvas, QSize(387, 500)));
        QVERIFY(!state->timerRunning()); // one line stands still

        const auto lines = [&] { return page.modules().at(1).toMap().value(QStringLiteral("list")).toList(); };
        page.edit([&] { lines().append(u"二"_qs); });
        QCOMPARE(canvas.liveModule(1), state);
        QVERIFY(state->timerRunning());
        QVERIFY(state->remainingMs() <= 3500 && state->remainingMs() > 3000);
        state->step();
        QCOMPARE(state->index(), 1);
        // Reduce-motion: the new line is in place at once.
        std::vector<const Node *> drawn = findAll(*canvas.moduleNode(1), QStringLiteral("notice-line"));
        QCOMPARE(drawn[1]->opacity, 1.0);
        QCOMPARE(drawn[0]->paintShift, QPointF(0, -10));

        QTest::qWait(300);
        const int before = state->remainingMs();
        // A text edit leaves the period running; a third line starts it again on the same line.
        page.edit([&] { lines()[0] = u"改过的一"_qs; });
        QVERIFY(state->remainingMs() <= before);
        page.edit([&] { lines().append(u"三"_qs); });
        QVERIFY2(state->remainingMs() > before, qPrintable(QString::number(state->remainingMs())));
        QCOMPARE(state->index(), 1);
        drawn = findAll(*canvas.moduleNode(1), QStringLiteral("notice-line"));
        QCOMPARE(drawn[1]->opacity, 1.0);

        // Hidden, nothing runs; shown again, a full period.
        canvas.hide();
        QVERIFY(!state->timerRunning());
        canvas.show();
        QVERIFY(state->timerRunning());
        // Back to one line: the index falls back and the timer stops.
        page.edit([&] {
            lines().removeAt(2);
            lines().removeAt(1);
        });
        QVERIFY(!state->timerRunning());
        QCOMPARE(state->index(), 0);
        // The module leaves the page: its state goes with it.
        QPointer<PcLiveModule> gone = canvas.liveModule(1);
        page.setModules(ojson::List{typed(1)});
        QVERIFY(gone.isNull());
    }

    void noticeSlidesWithMotion()
    {
        AT::setReduceMotion(false);
        ojson::Page page;
        ojson::Map notice = typed(26);
        notice.insert(QStringLiteral("list"), J("[\"一\", \"二\", \"三\"]"));
        page.setModules(ojson::List{notice});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 300)));
        auto *state = qobject_cast<PcNoticeState *>(canvas.liveModule(0));
        state->step();
        const auto line = [&](int i) { return findAll(*canvas.moduleNode(0), QStringLiteral("notice-line"))[size_t(i)]; };
        // On its way: the new line rises from below and fades in, the old one rises away.
        QVERIFY(line(1)->opacity < 1);
        QVERIFY(line(1)->paintShift.y() > 0);
        QTRY_COMPARE(line(1)->opacity, 1.0);
        QCOMPARE(line(1)->paintShift, QPointF(0, 0));
        QCOMPARE(line(0)->paintShift, QPointF(0, -10));
        QCOMPARE(line(0)->opacity, 0.0);
    }

    // The see-through grounds of the previews, each read at full precision where nothing else is
    // drawn on it: the pixel over a ground of one colour is the written colour at its alpha over
    // that ground, as the raster engine blends it.
    void seeThroughGroundsDrawAsWritten_data()
    {
        QTest::addColumn<std::function<NodeP()>>("build");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<qreal>("inset"); // from the tagged box's left edge, at its middle height
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<qreal>("alpha");
        const auto swiper = [] {
            ojson::Map m = typed(0, "{\"indicator\": \"count\"}");
            m.insert(QStringLiteral("list"), J("[{\"url\": \"https://a/1.jpg\"}, {\"url\": \"https://a/2.jpg\"}]"));
            return pcBasicSwiper(m, PcScope());
        };
        const auto video = [] { return pcBasicVideo(typed(8, "{\"video\": \"https://a/v.mp4\"}"), PcScope()); };
        const auto detail = [] { return detailPreview(MiniCat{u"豆豆"_qs, QString(), QString(), QString(), QString(), true}, true, u"咨询"_qs); };
        const auto soldOut = [] {
            storefront::GoodsCardModel m;
            m.name = u"冻干"_qs;
            m.price = 39;
            m.soldOut = true;
            return pcGoodsCard(m, u"card"_qs, storefront::ShelfShow(), std::nullopt, PcScope());
        };
        QTest::newRow("goods sold-out label") << std::function<NodeP()>(soldOut) << u"goods-label"_qs << 3.0
                                              << QColor(0x1D1D1B) << 184 / 255.0;
        QTest::newRow("swiper count chip") << std::function<NodeP()>(swiper) << u"chip"_qs << 3.0 << QColor(0x1A1A1A) << 0.45;
        QTest::newRow("video sound badge") << std::function<NodeP()>(video) << u"video-sound"_qs << 3.0 << QColor(Qt::black) << 0.5;
        QTest::newRow("phone menu capsule") << std::function<NodeP()>([] { return miniTopBar(true); }) << u"topbar-capsule"_qs
                                            << 5.0 << QColor(Qt::white) << 0xCC / 255.0;
        QTest::newRow("top bar capsule") << std::function<NodeP()>([] { return pcWxCapsule(); }) << u"capsule"_qs << 5.0
                                         << QColor(Qt::white) << 0.78;
        QTest::newRow("detail media pill") << std::function<NodeP()>(detail) << u"media-pill"_qs << 3.0 << QColor(Qt::black) << 0x66 / 255.0;
        QTest::newRow("detail video veil") << std::function<NodeP()>(detail) << u"video-veil"_qs << 3.0 << QColor(Qt::black) << 0x33 / 255.0;
    }
    void seeThroughGroundsDrawAsWritten()
    {
        QFETCH(std::function<NodeP()>, build);
        QFETCH(QString, tag);
        QFETCH(qreal, inset);
        QFETCH(QColor, colour);
        QFETCH(qreal, alpha);
        const QColor ground(0x33, 0x66, 0x99);
        NodeP n = build();
        const QImage img = render(*n, 375, 1, ground);
        const Node *box = find(*n, tag);
        QVERIFY(box);
        const QPoint p = (box->rect.topLeft() + QPointF(inset, box->rect.height() / 2)).toPoint();
        // What lies under the box there: the same module drawn without the box's own ground.
        NodeP bare = build();
        layout(*bare, 375);
        const Node *under = find(*bare, tag);
        const_cast<Node *>(under)->fill.reset();
        const_cast<Node *>(under)->paint = {};
        const QImage without = render(*bare, 375, 1, ground);
        const QColor below = without.pixelColor(p);
        QCOMPARE(colourText(img.pixelColor(p)), colourText(Look::over(colour, alpha, below)));
    }

    void screenshots()
    {
        for (const char *config : {"{}", "{\"pageStyle\": \"ink\"}"}) {
            ojson::Page page;
            page.setGlobalConfig(J(config).toMap());
            ojson::Map swiper = typed(0, "{\"inset\": true, \"height\": 400, \"indicator\": \"line\", \"mode\": \"卡片\"}");
            swiper.insert(QStringLiteral("list"), J("[{\"url\": \"\"}, {\"url\": \"\"}]"));
            page.setModules(ojson::List{
                swiper, typed(1, "{\"title\": \"新到的小猫\", \"header\": {\"description\": \"本周三只英短开放预约\"}}"),
                typed(2, "{\"content\": \"<h2>到店须知</h2><p>预约后<b>按时到店</b>,<a>查看路线</a>。</p>"
                         "<blockquote>请勿带外来猫咪</blockquote><li>每天 10:00 - 20:00</li><li>周一休息</li>\"}"),
                typed(3, "{\"heatmapEnabled\": true, \"heatmapAreas\": [{\"shape\": \"circle\", \"coords\": [100, 100, 30]},"
                         " {\"coords\": [200, 40, 340, 150]}]}"),
                typed(1), [] {
                    ojson::Map n = typed(26);
                    n.insert(QStringLiteral("list"), J("[\"新客到店领猫条\", \"周一休息\"]"));
                    return n;
                }()});
            page.edit([&] {
                ojson::Map config = page.globalConfig();
                config.insert(QStringLiteral("float"), J("{\"items\": [\"wechat\", \"cart\", \"cats\", \"top\"]}"));
            });
            PcModuleCanvas canvas;
            canvas.setPage(&page);
            QVERIFY(showExposed(canvas, QSize(387, 900)));
            const QString name = u"/basic_"_qs + (QByteArray(config).contains("ink") ? u"ink"_qs : u"paper"_qs) + u".png"_qs;
            QVERIFY(canvas.grab().save(screenshotDir(u"storefront"_qs) + name));
        }
    }
};
MEWSTEAD_TEST(TestBasicPreviews)
#include "test_basic_previews.moc"
