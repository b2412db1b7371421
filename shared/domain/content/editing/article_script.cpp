/*
 * Turns the raw answer of an article work into the workbench's editable record and back into a
 * script to save. Control runs from ArticleWork::fromRaw, which finds the project and its script,
 * to ArticleScript::read, which fills the record, and at last to build, which writes it out. The
 * small readers at the top take null as absent and throw for a list or map of the wrong kind. The
 * functions in the article namespace hold no state beyond constant tables; they derive titles,
 * counts, styles and checks from the maps that read has already filtered and sorted.
 */
#include "shared/domain/content/editing/article_script.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/net/http_types.h"
#include "shared/core/text/file_names.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/image_url.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace {

const QString kScriptKey = QStringLiteral("script");

bool absent(const ojson::Value &v)
{
    return v.isNull();
}

// Null and a stored empty text both come out empty here, so a caller that must tell them apart
// tests absent() first, as the title, theme and mode do.
QString textOf(const ojson::Value &v)
{
    return v.isNull() ? QString() : ojson::textForm(v);
}

// Being noreturn, it lets listAt and mapAt convert right after the kind check without an else
// branch.
[[noreturn]] void wrongKind(const QString &key, const char *want)
{
    throw ArticleScriptError(QStringLiteral("script \"%1\" is not a %2").arg(key, QLatin1String(want)));
}

ojson::List listAt(const ojson::Map &m, const QString &key)
{
    const ojson::Value v = m.value(key);
    if (absent(v))
        return {};
    // Only null stands for an empty list; an empty text, 0 or a map is a wrong kind and stops the
    // load.
    if (!v.isList())
        wrongKind(key, "list");
    return v.toList();
}

ojson::Map mapAt(const ojson::Map &m, const QString &key)
{
    const ojson::Value v = m.value(key);
    if (absent(v))
        return {};
    if (!v.isMap())
        wrongKind(key, "map");
    return v.toMap();
}

// Elements of other kinds are put into text form rather than refused. A null element becomes an
// empty text: ["a", null] gives "a" and "", or just "a" with dropEmpty.
QStringList textsAt(const ojson::Map &m, const QString &key, bool dropEmpty = false)
{
    QStringList out;
    for (const ojson::Value &v : listAt(m, key)) {
        const QString s = textOf(v);
        if (!dropEmpty || !s.isEmpty())
            out << s;
    }
    return out;
}

// Elements that are not maps are skipped without an error; the strict kind check covers the list
// itself, not what lies in it.
ojson::List mapsOf(const ojson::List &list)
{
    ojson::List out;
    for (const ojson::Value &v : list)
        if (v.isMap())
            out.append(v);
    return out;
}

ojson::List textList(const QStringList &texts)
{
    ojson::List out;
    for (const QString &s : texts)
        out.append(s);
    return out;
}

} // namespace

// Works directly on `into`, so the order of the statements decides what survives a failure: with a
// bad "data", the titles, title, digest and sections are already new, while data and the fields
// read after it keep what they held before. Every field is assigned on a full run, so a record can
// be reused.
void ArticleScript::read(const ojson::Map &script, const QString &topicTitle, ArticleScript &into)
{
    // Read before the title, which falls back on the first entry.
    into.titles = textsAt(script, QStringLiteral("titles"));
    const ojson::Value title = script.value(QStringLiteral("title"));
    // Only null falls through, so a title stored as an empty text stays empty. With no title and
    // titles "A" and "B" the result is "A"; with no titles either it is the topic title.
    if (!absent(title))
        into.title = textOf(title);
    else if (!into.titles.isEmpty())
        into.title = into.titles.first();
    else
        into.title = topicTitle;
    into.digest = textOf(script.value(QStringLiteral("digest")));
    // Sorting also drops the elements that are not maps, which lets bodyCharacters treat each
    // section as a map.
    into.sections = article::sortedSections(listAt(script, QStringLiteral("sections")));
    into.data = mapAt(script, QStringLiteral("data"));
    into.faq = mapsOf(listAt(script, QStringLiteral("faq")));
    into.keywords = textsAt(script, QStringLiteral("keywords"));
    into.keywordsUsed = textsAt(script, QStringLiteral("keywords_used"));
    into.cover = mapAt(script, QStringLiteral("cover"));
    const ojson::Value theme = script.value(QStringLiteral("theme"));
    into.theme = absent(theme) ? QStringLiteral("zadarurivo") : textOf(theme);
    // Collected in a local map first, so a "style" of the wrong kind throws before the record's
    // old style is touched.
    ojson::Map style;
    for (const auto &[k, v] : mapAt(script, QStringLiteral("style")))
        style.insert(k, textOf(v));
    into.style = style;
    const ojson::Value mode = script.value(QStringLiteral("mode"));
    into.mode = absent(mode) ? QStringLiteral("litter") : textOf(mode);
    into.angle = textOf(script.value(QStringLiteral("angle")));
    into.angleAlts = textsAt(script, QStringLiteral("angle_alts"), true);
    const ojson::Value aigc = script.value(QStringLiteral("aigc"));
    // Only a stored boolean false switches this off; a missing key, null, 0 or the text "false"
    // leaves it on.
    into.aigc = !(aigc.isBool() && !aigc.toBool());
    into.site = mapAt(script, QStringLiteral("site"));
}

// The order of the inserts is the key order of the saved script, so moving a line changes the
// stored text.
ojson::Map ArticleScript::build() const
{
    ojson::Map m;
    m.insert(QStringLiteral("mode"), mode);
    m.insert(QStringLiteral("titles"), textList(titles));
    // Trimming happens on the copy written out; the record keeps the text as typed, which is also
    // what seoChecks may be given.
    m.insert(QStringLiteral("title"), text::trim(title));
    m.insert(QStringLiteral("digest"), text::trim(digest));
    m.insert(QStringLiteral("theme"), theme);
    // Leaving the key out loses nothing, because read turns a missing "style" into an empty map
    // again.
    if (!style.isEmpty())
        m.insert(QStringLiteral("style"), style);
    if (!angle.isEmpty())
        m.insert(QStringLiteral("angle"), angle);
    if (!angleAlts.isEmpty())
        m.insert(QStringLiteral("angle_alts"), textList(angleAlts));
    m.insert(QStringLiteral("sections"), sections);
    m.insert(QStringLiteral("data"), data);
    m.insert(QStringLiteral("keywords"), textList(keywords));
    m.insert(QStringLiteral("keywords_used"), textList(keywordsUsed));
    m.insert(QStringLiteral("faq"), faq);
    m.insert(QStringLiteral("cover"), cover);
    m.insert(QStringLiteral("aigc"), aigc);
    if (!site.isEmpty())
        m.insert(QStringLiteral("site"), site);
    return m;
}

ArticleWork ArticleWork::fromRaw(const QByteArray &raw)
{
    QString error;
    const std::optional<ojson::Value> body = ojson::read(raw, &error);
    if (!body || !body->isMap())
        throw ArticleScriptError(QStringLiteral("the work's answer is no map ") + error);
    ojson::Map payload = body->toMap();
    // The envelope is unwrapped only when "data" is a map; otherwise the project is looked for at
    // the top level.
    if (const ojson::Value data = payload.value(QStringLiteral("data")); data.isMap())
        payload = data.toMap();
    ArticleWork w;
    const ojson::Value project = payload.value(QStringLiteral("project"));
    // Null passes as a missing project and ends as an empty map; a list, text or number fails.
    if (!project.isNull() && !project.isMap())
        throw ArticleScriptError(QStringLiteral("\"project\" is not a map"));
    w.project = project.toMap();
    const ojson::Value script = w.project.value(kScriptKey);
    if (!script.isNull() && !script.isMap())
        throw ArticleScriptError(QStringLiteral("\"script\" is not a map"));
    w.script = script.toMap();
    w.topicTitle = textOf(w.project.value(QStringLiteral("topic_title")));
    return w;
}

namespace article {

// Truncation goes towards zero, so 2.7 gives 2 and -0.5 gives 0. The bound of 9.2e18 lies just
// under the 64-bit limit of about 9.223e18, which keeps the cast defined. A number held as text,
// such as "3", counts as none.
qint64 sectionNo(const ojson::Map &section)
{
    const ojson::Value no = section.value(QStringLiteral("no"));
    if (no.isInt())
        return no.toInt();
    if (no.isDouble() && std::isfinite(no.toDouble()) && std::fabs(no.toDouble()) < 9.2e18)
        return qint64(std::trunc(no.toDouble()));
    return 50;
}

// Keeps the fraction that sectionNo cuts off, so a section with 1.5 sorts between 1 and 2.
double sectionOrder(const ojson::Map &section)
{
    const ojson::Value no = section.value(QStringLiteral("no"));
    return no.isNumber() ? no.toDouble() : 50.0;
}

ojson::List sortedSections(const ojson::List &sections)
{
    std::vector<ojson::Map> maps;
    for (const ojson::Value &v : sections)
        if (v.isMap())
            maps.push_back(v.toMap());
    // Stability matters for sections sharing a key, above all those without a number, which all
    // sort as 50 and must keep their stored order. Numbers 99, none, 1 come out as 1, none, 99.
    std::stable_sort(maps.begin(), maps.end(),
                     [](const ojson::Map &a, const ojson::Map &b) { return sectionOrder(a) < sectionOrder(b); });
    ojson::List out;
    for (const ojson::Map &m : maps)
        out.append(m);
    return out;
}

// Numbers 0 and 99 win over any stored heading; the numbered form is used only when the heading is
// empty.
QString sectionTitle(const ojson::Map &section)
{
    const qint64 no = sectionNo(section);
    if (no == 0)
        return QStringLiteral("引言");
    if (no == 99)
        return QStringLiteral("结尾");
    const QString heading = textOf(section.value(QStringLiteral("heading")));
    if (!heading.isEmpty())
        return heading;
    return QStringLiteral("第 ") + QString::number(no) + QStringLiteral(" 节");
}

QStringList paragraphsOf(const ojson::Map &section)
{
    QStringList out;
    // A null paragraph stays as an empty text, so positions match the stored list.
    for (const ojson::Value &p : section.value(QStringLiteral("paragraphs")).toList())
        out << textOf(p);
    return out;
}

QString dataBlockLabel(const QString &kind)
{
    if (kind == u"kittens")
        return QStringLiteral("崽卡");
    if (kind == u"weights")
        return QStringLiteral("体重");
    if (kind == u"checks")
        return QStringLiteral("打卡");
    if (kind == u"flow")
        return QStringLiteral("流程");
    if (kind == u"miniprogram")
        return QStringLiteral("小程序");
    return kind;
}

QStringList splitParagraphs(const QString &body)
{
    // The greedy blank run swallows further line breaks, while a single break stays inside its
    // paragraph: "a\nb\n\n\nc" gives "a\nb" and "c".
    static const QRegularExpression blank = text::jsRegex(QStringLiteral("\\n\\s*\\n"));
    QStringList out;
    for (const QString &piece : body.split(blank)) {
        const QString t = text::trim(piece);
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

int graphemes(const QString &s)
{
    if (s.isEmpty())
        return 0;
    // The finder starts at position 0 and returns -1 past the end, so each step closes one
    // cluster. A letter with a combining accent counts once although it takes two UTF-16 units.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int n = 0;
    while (finder.toNextBoundary() >= 0)
        ++n;
    return n;
}

QString modeLabel(const QString &mode)
{
    if (mode == u"cat")
        return QStringLiteral("单猫稿");
    if (mode == u"guide")
        return QStringLiteral("干货稿");
    return QStringLiteral("窝次稿");
}

const QList<StyleSlot> &styleSlots()
{
    static const QList<StyleSlot> slots{
        {QStringLiteral("cover"), {QStringLiteral("floatcard"), QStringLiteral("badge"), QStringLiteral("linear")}},
        {QStringLiteral("head"), {QStringLiteral("twinline"), QStringLiteral("goldline"), QStringLiteral("numbox")}},
        {QStringLiteral("intro"), {QStringLiteral("dashed"), QStringLiteral("plain"), QStringLiteral("leftbar")}},
        {QStringLiteral("kitten"), {QStringLiteral("hcard"), QStringLiteral("cert"), QStringLiteral("grid")}},
        {QStringLiteral("divider"), {QStringLiteral("dots"), QStringLiteral("goldline"), QStringLiteral("line")}},
        {QStringLiteral("tail"), {QStringLiteral("soft"), QStringLiteral("goldborder"), QStringLiteral("window")}},
    };
    return slots;
}

// Equal sizes plus every key of `a` found in `b` make the key sets equal, whatever their order.
// The contains test keeps a missing key from passing as an empty text.
bool sameStyle(const ojson::Map &a, const ojson::Map &b)
{
    if (a.size() != b.size())
        return false;
    for (const auto &[k, v] : a)
        if (!b.contains(k) || textOf(b.value(k)) != textOf(v))
            return false;
    return true;
}

ojson::Map shuffledStyle(const ojson::Map &current, QRandomGenerator &random)
{
    const auto draw = [&random] {
        ojson::Map m;
        // The upper bound is exclusive, so three variants give an index from 0 to 2. One draw is
        // used per slot in table order; reordering the table changes what a seeded generator
        // yields.
        for (const StyleSlot &slot : styleSlots())
            m.insert(slot.key, slot.variants.at(int(random.bounded(quint32(slot.variants.size())))));
        return m;
    };
    ojson::Map next = draw();
    if (sameStyle(next, current))
        next = draw();
    return next;
}

const QList<std::pair<QString, QString>> &themeChips()
{
    static const QList<std::pair<QString, QString>> chips{
        {QStringLiteral("zadarurivo"), QStringLiteral("暖桃柔光")},
        {QStringLiteral("royale"), QStringLiteral("荣耀殿堂")},
        {QStringLiteral("whiteview"), QStringLiteral("纯白视窗")},
    };
    return chips;
}

QString errText(const std::exception_ptr &error, const QString &fallback)
{
    // Rethrowing a null exception pointer is undefined, so this must come first.
    if (!error)
        return fallback;
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        if (e.response() && e.response()->body.isObject()) {
            const QJsonObject body = e.response()->body.toObject();
            QJsonValue v = body.value(QStringLiteral("error"));
            // Only a missing "error" leads to "message"; an "error" of null does not.
            if (v.isUndefined())
                v = body.value(QStringLiteral("message"));
            // The trim is just a test for blankness; the text is returned untrimmed, and it takes
            // precedence over the 422 wording below.
            if (v.isString() && !text::trim(v.toString()).isEmpty())
                return v.toString();
        }
        // An HTTP 422 is the service's content filter; the status decides, not a "422"
        // somewhere in the text (a work numbered 1422 in the address).
        if (e.status() == 422)
            return QStringLiteral("内容含违禁词,已拦截");
    } catch (...) {
    }
    return fallback;
}

QStringList nextAngleAlts(const QString &previous, const QString &now, const QStringList &alts, const QString &adopted)
{
    QStringList out;
    if (!previous.isEmpty() && previous != now)
        out << previous;
    for (const QString &a : alts)
        if (a != adopted && a != now)
            out << a;
    // The previous angle stands first, so the cut drops the last alternatives: previous A, new and
    // adopted B, alternatives B, C, D, E give A, C, D.
    return out.mid(0, 3);
}

QString cosCrop(const QString &url, int w, int h)
{
    // An address with a query is left alone because the suffix added below opens a query of its
    // own.
    if (!url.startsWith(QLatin1String("http")) || !isCosImage(url) || url.contains(u'?'))
        return url;
    // The same size is used twice: the image is first scaled to cover the box, then cut to it
    // around the centre.
    const QString size = QString::number(w) + u'x' + QString::number(h);
    return url + QStringLiteral("?imageMogr2/thumbnail/!") + size + QStringLiteral("r/gravity/center/crop/") + size +
           QStringLiteral("/quality/88");
}

QString coverSource(const ojson::Map &cover, const ojson::Map &data)
{
    const QString own = textOf(cover.value(QStringLiteral("url")));
    if (!own.isEmpty())
        return own;
    const ojson::Value gallery = data.value(QStringLiteral("gallery"));
    // The emptiness test must precede at(0). Only the first entry is looked at, even when it has
    // no address.
    if (gallery.isList() && !gallery.toList().isEmpty() && gallery.toList().at(0).isMap())
        return textOf(gallery.toList().at(0).toMap().value(QStringLiteral("url")));
    return {};
}

QString coverFileName(const QString &title, const QString &label)
{
    QString base = text::trim(title);
    if (base.isEmpty())
        base = QStringLiteral("公众号封面");
    return filenames::safeFileName(base + QStringLiteral("·") + label + QStringLiteral(".jpg"), QStringLiteral("公众号封面.jpg"));
}

int bodyCharacters(const ojson::List &sections)
{
    int n = 0;
    for (const ojson::Value &s : sections)
        for (const QString &p : paragraphsOf(s.toMap()))
            n += graphemes(p);
    return n;
}

QList<SeoCheck> seoChecks(const QString &title, const QString &digest, const ArticleScript &s)
{
    return seoChecks(title, digest, s, bodyCharacters(s.sections));
}

QList<SeoCheck> seoChecks(const QString &title, const QString &digest, const ArticleScript &s, int bodyChars)
{
    QList<SeoCheck> out;
    bool titled = false;
    // A used keyword passes the check when the title holds it, or by itself when it contains one
    // of the two characters tested.
    for (const QString &k : s.keywordsUsed)
        if (title.contains(k) || k.contains(u'层') || k.contains(u'猫'))
            titled = true;
    const ojson::Value plane = s.data.value(QStringLiteral("plane"));
    if (plane.isMap() && plane.toMap().contains(QStringLiteral("father")))
        titled = true;
    out << SeoCheck{QStringLiteral("标题含品种/关键词"), titled};
    out << SeoCheck{QStringLiteral("FAQ ≥ 3 条"), s.faq.size() >= 3, true};
    const int n = bodyChars;
    // Both ends are inclusive: 800 and 1600 pass, 799 and 1601 do not.
    out << SeoCheck{QStringLiteral("字数 800–1600(当前 ") + QString::number(n) + u')', n >= 800 && n <= 1600};
    const int d = graphemes(digest);
    // An empty digest fails, though it is under the limit.
    out << SeoCheck{QStringLiteral("摘要 ≤54 字"), d > 0 && d <= 54};
    const ojson::Value url = s.cover.value(QStringLiteral("url"));
    out << SeoCheck{QStringLiteral("封面已设置"), url.isString() && !url.toString().isEmpty()};
    return out;
}

} // namespace article
