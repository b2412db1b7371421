// The whole program walked over the stand-in: signed in by password, the demo's
// main views pictured into <build>/screenshots/demo/ for a person to look at
// (home, the register, a dossier, the care list, a media wall, the treatment
// room, a dossier's output tab with its poster), then every registered view
// opened, every peek kind, every tab of a dossier, the forms' loads (the cat
// form, the plan form, the daily record form, the weighing sheet), the poster
// dialog and its AI draft. Any request the stand-in does not serve (its "not
// served yet" line) is named, unless it is kept for a later area in the list below.
//
// The demo as a new user meets it (TestRunDemo): every rail module and each of its sub-tabs
// opened by a click on the rail and the tabs, and the details the lists open (a customer, a cat,
// a plan, a care record, a bookkeeping record, an order, a campaign, a decorated page, a boarding,
// a work, an article) by a click on a row, each pictured into <build>/screenshots/demo/ (walk-*.png,
// detail-*.png) and looked at for what a person
// would stumble on: an error state or error toast, a failure sentence, an empty list where the
// world holds records, a figure reading 0 where it counts records, a picture that did not
// load, a tab or row that opens nothing, a word in Latin letters that is not a product term, a
// path the stand-in does not serve.
// Every finding is named with its view and text; the few left to other areas are listed, each
// with its reason, in `leftToOthers`.

#include "desktop/app/hooks/dossier_hooks.h"
#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/workbench/session_hooks.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/account/login_screen.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/cat_output_section.h"
#include "desktop/features/cats/cat_form_dialog.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/shell/nav_rail.h"
#include "desktop/shell/register_areas.h"
#include "desktop/shell/root_view.h"
#include "desktop/shell/keep_alive_stage.h"
#include "desktop/shell/stage_controls.h"
#include "desktop/shell/stage_frame.h"
#include "desktop/shell/workbench_page.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QApplication>
#include <QChildEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// Paths the built views ask for whose service areas are not built yet: each leaves
// this list when its area serves it.
const QStringList &servedLater()
{
    static const QStringList paths{};
    return paths;
}

// One fact that two views both show: each view's widget (by object name) and the figure read from
// its text. The walk fails when two views that showed the fact disagree on it.
struct SharedFigure {
    const char *fact;
    const char *view;
    const char *widget;
    const char *pattern; // the figure is the first captured group
};
const QList<SharedFigure> &sharedFigures()
{
    static const QList<SharedFigure> figures{
        {"the pregnancy's day", "overview", "home-queen-state", "妊娠第 (\\d+) 天"},
        {"the pregnancy's day", "pregnancy", "pregDay", "妊娠第 (\\d+) 天"},
        {"days to the due date", "overview", "home-kpi-preg", "^(\\d+)$"},
        {"days to the due date", "pregnancy", "pregTag", "距预产 (\\d+) 天"},
        // The home's cats in the house and the 在养总数 under the cat analytics' sexes.
        {"the cats in the house", "overview", "home-kpi-cats", "^(\\d+)$"},
        {"the cats in the house", "catAnalytics", "cats-total", "^(\\d+) 只$"},
    };
    return figures;
}



// Until the program has asked nothing new for a while: what a view loads has gone out.
void settle(const mewstead::test::LoopbackServer &server)
{
    int seen = -1;
    QElapsedTimer quiet;
    quiet.start();
    const int before = server.count();
    const bool settled = QTest::qWaitFor([&] {
        if (server.count() != seen) {
            seen = server.count();
            quiet.restart();
        }
        return quiet.elapsed() > 500;
    }, 20000);
    // A program that never stops asking: say what it kept asking for.
    if (!settled) {
        QStringList paths;
        const auto &all = server.requests();
        for (qsizetype i = std::max<qsizetype>(before, all.size() - 8); i < all.size(); ++i)
            paths << all.at(i).path;
        qWarning().noquote() << "never quiet; the last asked:" << paths.join(QStringLiteral(", "));
    }
}

// The program as main starts it, signed in by password as a new user is; false (with the
// failure logged) when the workbench never shows.
bool signIn(WorkbenchController &c, RootView &root)
{
    c.setTrustTestRunner(false);
    registerSessionHooks();
    registerAllAreas(); // as main does
    c.registerAsCurrent();
    c.onInit();
    // MEWSTEAD_WALK_SIZE=1366x768: the window at another laptop's size (for its pictures).
    QSize size(1440, 900);
    if (const QStringList wh = qEnvironmentVariable("MEWSTEAD_WALK_SIZE").split(u'x'); wh.size() == 2)
        size = QSize(wh[0].toInt(), wh[1].toInt());
    root.resize(size);
    root.show();
    if (!QTest::qWaitForWindowExposed(&root))
        return false;
    if (!QTest::qWaitFor([&] { return root.gate()->screen() == AuthGate::Screen::login; }, 10000))
        return false;
    auto *login = qobject_cast<LoginScreen *>(root.gate()->content());
    if (!login)
        return false;
    mewstead::test::tapInnermost(login->tab(1));
    if (!QTest::qWaitFor([login] { return login->passwordField()->isVisible(); }, 5000))
        return false;
    login->phoneField()->setFocus();
    QTest::keyClicks(login->phoneField(), QStringLiteral("13800000000"));
    QTest::keyClicks(login->passwordField(), QStringLiteral("mewstead123"));
    mewstead::test::tapInnermost(login->privacyBox());
    mewstead::test::tapInnermost(login->submitButton());
    return QTest::qWaitFor([&] { return root.gate()->screen() == AuthGate::Screen::workbench; }, 10000);
}


// ---- the demo as a new user meets it

using mewstead::test::ScreenText;

struct Finding {
    QString view; // the view id (a customer beside the list: "userList-customer")
    QString kind; // error, empty, zero, picture, dead, latin, builder, cut
    QString text;
    QString shot; // the picture of the view, in screenshots/demo
};

// What the walk meets that is left to other areas, each with why: (view, kind, a part of the
// text). An entry the walk no longer meets fails too, so that this stays the list of what is left.
struct Known {
    const char *view;
    const char *kind;
    const char *text;
    const char *why;
};
const QList<Known> &leftToOthers()
{
    static const QList<Known> known{};
    return known;
}

// Empty states the demo's world shows on purpose: (view, a part of the title) and why.
struct MayBeEmpty {
    const char *view;
    const char *title;
    const char *why;
};
const QList<MayBeEmpty> &mayBeEmpty()
{
    static const QList<MayBeEmpty> empty{
        {"weight", "先从上面选一只", "the weight trend waits for a cat to be picked above it"},
    };
    return empty;
}

// Figures counted from the world's records, which read more than 0 in the seeded world:
// view id → the captions written beside them.
const QHash<QString, QStringList> &countedFigures()
{
    static const QHash<QString, QStringList> figures{
        {QStringLiteral("overview"), {QStringLiteral("在舍猫咪"), QStringLiteral("寄养预约"), QStringLiteral("心愿单")}},
        {QStringLiteral("finance"), {QStringLiteral("总收入"), QStringLiteral("总支出"), QStringLiteral("笔数")}},
        {QStringLiteral("analytics"),
         {QStringLiteral("浏览量"), QStringLiteral("访客"), QStringLiteral("用户总数"), QStringLiteral("排队中"), QStringLiteral("心愿单")}},
        {QStringLiteral("catAnalytics"), {QStringLiteral("在养总数"), QStringLiteral("种公"), QStringLiteral("种母"), QStringLiteral("待售")}},
    };
    return figures;
}

// Words in Latin letters a person may meet in this Chinese program: product and file terms, keys,
// units; the texts kept as the program's own words give them ("近交系数 COI", "店铺 Logo", "已导出 Word", the schedule hint
// "yyyy-MM-dd HH:mm", the
// assistant's models "DeepSeek" and "Kimi K3", the language "English", the registries
// "CFA · WCF · TICA"); and the world's cattery name in Latin letters, which its profile keeps for
// the splash ("Nuanyang Cattery").
const QSet<QString> &latinTerms()
{
    static const QSet<QString> terms{
        // product and file terms, keys, units
        QStringLiteral("AI"), QStringLiteral("ID"), QStringLiteral("QR"), QStringLiteral("Ctrl"),
        QStringLiteral("Shift"), QStringLiteral("Alt"), QStringLiteral("Esc"), QStringLiteral("Enter"),
        QStringLiteral("Tab"), QStringLiteral("OK"), QStringLiteral("PNG"), QStringLiteral("JPG"),
        QStringLiteral("JPEG"), QStringLiteral("GIF"), QStringLiteral("WEBP"), QStringLiteral("PDF"),
        QStringLiteral("URL"), QStringLiteral("HTTP"), QStringLiteral("HTTPS"), QStringLiteral("Wi-Fi"),
        QStringLiteral("SKU"), QStringLiteral("VIP"), QStringLiteral("CDN"), QStringLiteral("TOP"),
        QStringLiteral("App"), QStringLiteral("APP"), QStringLiteral("kg"), QStringLiteral("ml"),
        QStringLiteral("mg"), QStringLiteral("cm"), QStringLiteral("mm"), QStringLiteral("KB"),
        QStringLiteral("MB"), QStringLiteral("GB"), QStringLiteral("px"), QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"), QStringLiteral("gif"),
        QStringLiteral("heic"), QStringLiteral("avi"), QStringLiteral("mov"), QStringLiteral("wav"),
        QStringLiteral("xlsx"), QStringLiteral("docx"), QStringLiteral("pdf"), QStringLiteral("zip"),
        // the program's own words as they are given
        QStringLiteral("COI"),
        QStringLiteral("Logo"), QStringLiteral("Word"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH"),
        QStringLiteral("DeepSeek"), QStringLiteral("Kimi"),
        QStringLiteral("English"), QStringLiteral("CFA"), QStringLiteral("WCF"), QStringLiteral("TICA"),
        // the world's cattery in Latin letters
        QStringLiteral("Nuanyang"), QStringLiteral("Cattery"),
    };
    return terms;
}

// Words that speak to whoever built the program rather than to a merchant: the service's inner
// parts, its fields and tables, a plan's priorities.
const QStringList &buildersWords()
{
    static const QStringList words{
        QStringLiteral("后端"), QStringLiteral("接口"), QStringLiteral("字段"), QStringLiteral("落库"),
        QStringLiteral("中间件"), QStringLiteral("取数"), QStringLiteral("这里只画"), QStringLiteral("国际化"),
        QStringLiteral("(P1)"), QStringLiteral("(P2)"), QStringLiteral("(P3)"), QStringLiteral("T+1"),
        QStringLiteral("库里"), QStringLiteral("下拉选项"), QStringLiteral("全模块"), QStringLiteral("实体"),
    };
    return words;
}

// The sentences of a failed load (the kit's error state and the views' own lines).
const QStringList &failureSentences()
{
    static const QStringList sentences{
        QStringLiteral("没有找到这条记录"), QStringLiteral("登录已过期"), QStringLiteral("没有查看这块内容的权限"),
        QStringLiteral("网络或服务暂时不可用"), QStringLiteral("加载失败"), QStringLiteral("请求失败"),
    };
    return sentences;
}

QStringList strayWords(const QString &text);

// The Latin words of a text that are not in the terms. A word cut short by an ellipsis passes
// when a term begins with it; a code, an account or an address passes whole (letters with digits,
// "_", "@" or "#": "NY-053", "SO202612181012", "li_cat_2024", "linxiao@nuanyang.cat", "#FFFFFF"),
// but not a stored file's own name ("gv_803.jpg", "output_1001_3_1766.png": the service's names,
// never the merchant's) nor a whole number written as a real ("4.0", "80.0").
QStringList strayLatin(const QString &text)
{
    static const QRegularExpression fileName(
        QStringLiteral("(?<![\\w.@/-])[A-Za-z0-9][\\w-]*\\.(?:jpe?g|png|gif|webp|heic|mp4|mov|avi|wav|mp3|pdf|xlsx|docx|zip)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression wholeReal(QStringLiteral("(?<![\\d.])\\d+\\.0(?![\\d.])"));
    static const QRegularExpression latinLetter(QStringLiteral("[A-Za-z]"));
    // A failure's text form ("FormatException: ...", "Bad state: ...") is never the merchant's,
    // whatever stands around it.
    static const QRegularExpression textForm(QStringLiteral("\\w*(?:Exception|Error|Bad state)\\s*:"));
    QStringList found;
    for (auto it = textForm.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    for (auto it = fileName.globalMatch(text); it.hasNext();)
        if (const QString name = it.next().captured(); name.section(u'.', 0, -2).contains(latinLetter))
            found << name;
    for (auto it = wholeReal.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found + strayWords(text);
}

QStringList strayWords(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9]*(?:-[A-Za-z0-9]+)*"));
    static const QRegularExpression code(QStringLiteral("[\\d_@#]"));
    const auto inCode = [&text](qsizetype from, qsizetype to) {
        const auto part = [](QChar ch) { return ch.isLetterOrNumber() || QStringLiteral("_@#.-").contains(ch); };
        while (from > 0 && part(text.at(from - 1)))
            --from;
        while (to < text.size() && part(text.at(to)))
            ++to;
        return text.mid(from, to - from).contains(code);
    };
    QStringList stray;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString w = m.captured();
        if (std::count_if(w.begin(), w.end(), [](QChar ch) { return ch.isLetter(); }) < 2)
            continue;
        if (latinTerms().contains(w) || inCode(m.capturedStart(), m.capturedEnd()))
            continue;
        const bool cut = text.mid(m.capturedEnd(), 1) == u"…";
        if (cut && std::any_of(latinTerms().begin(), latinTerms().end(), [&w](const QString &t) { return t.startsWith(w); }))
            continue;
        stray << w;
    }
    return stray;
}

// A painted count or sum: "60", "¥11,816", "4 只"; its value, or none for other text (a change
// such as "+3" or "-17%" is not the figure of a caption).
std::optional<double> figureValue(const QString &text)
{
    static const QRegularExpression figure(QStringLiteral("^[¥￥]?\\s*(\\d[\\d,]*(?:\\.\\d+)?)\\s*(?:万|元|只|个|条|次|单|人|位|笔)?$"));
    const QRegularExpressionMatch m = figure.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).remove(u',').toDouble();
}

// The program signed in over a fresh world, with what the walk looks at and what it found.
class DemoWalk : public QObject {
public:
    mewstead::test::BackendFixture f;
    standin::State state = standin::seed();
    WorkbenchController c;
    RootView root{&c};
    QList<Finding> findings;
    QString prefix = QStringLiteral("walk"); // of the screenshots' names

    DemoWalk()
    {
        standin::installRoutes(f.server, state);
        const QByteArray base = f.server.baseUrl().toUtf8();
        qputenv("MEWSTEAD_WEB_HOST", base);
        qputenv("MEWSTEAD_CDN_HOST", base);
        qputenv("MEWSTEAD_OSS_HOST", base + "/oss");
        qputenv("MEWSTEAD_UPDATE_MANIFEST", base + "/static/desktop/manifest.json");
        // Every picture the views ask for goes through the one loader: its replies are watched.
        auto *nam = NetImageLoader::instance().findChild<QNetworkAccessManager *>();
        if (nam)
            connect(nam, &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
                // From the workbench on: a picture on its way while the login empties the disk
                // cache (as the identity changes) would be delivered but not kept.
                if (!m_watching)
                    return;
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                const QString url = reply->request().url().toString();
                if (reply->error() != QNetworkReply::NoError || status >= 400)
                    add(m_view, QStringLiteral("picture"),
                        url + QStringLiteral(" → ") + (status ? QStringLiteral("HTTP ") + QString::number(status) : reply->errorString()), m_shot);
                else
                    m_pictures.append({url, m_view, m_shot});
            });
    }

    // Opens a view as the rail does and waits until it shows.
    QWidget *open(const QString &viewId)
    {
        c.dispatch(ViewIntent{viewId, {}, ViewSource::rail});
        settle(f.server);
        QWidget *view = nullptr;
        (void)QTest::qWaitFor([&] {
            view = currentView();
            return view && view->isVisible();
        }, 5000);
        return view;
    }

    // A click where a person clicks a row: on what is drawn a third of the way in, clear of the
    // actions at its right end.
    static void tapRow(QWidget *row)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPoint at(row->width() / 3, row->height() / 2);
        QWidget *target = row;
        while (QWidget *inner = target->childAt(at)) {
            at = inner->mapFrom(target, at);
            target = inner;
        }
        QTest::mouseMove(target, at);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }

    // Clicks `row` as a person does and waits for `viewId` to open; false (and a finding) if the
    // click opens nothing.
    bool opens(QWidget *row, const QString &from, const QString &viewId)
    {
        if (!row) {
            add(from, QStringLiteral("dead"), QStringLiteral("no row to open ") + viewId);
            return false;
        }
        tapRow(row);
        if (!QTest::qWaitFor([&] { return c.intent().viewId == viewId; }, 5000)) {
            add(from, QStringLiteral("dead"), QStringLiteral("a row opened ") + c.intent().viewId + QStringLiteral(", not ") + viewId);
            return false;
        }
        return true;
    }

    bool start()
    {
        // The pictures of an earlier walk go: what the folder holds is this walk's.
        QDir shots(mewstead::test::screenshotDir(QStringLiteral("demo")));
        for (const QString &name : shots.entryList({prefix + QStringLiteral("-*")}, QDir::Files))
            shots.remove(name);
        if (!signIn(c, root))
            return false;
        m_watching = true;
        m_toasts = new mewstead::test::ToastLog(OverlayHost::ensure(&root)->toastLayer());
        settle(f.server);
        // The words are read from what is painted: the rail's labels must be among them.
        const QList<ScreenText> texts = mewstead::test::screenTexts(&root);
        return std::any_of(texts.begin(), texts.end(), [](const ScreenText &t) { return t.text == railModules().first().railLabel; });
    }

    // Signs out, as the walk over every view does at its end.
    bool finish()
    {
        c.logout();
        return QTest::qWaitFor([&] { return root.gate()->screen() == AuthGate::Screen::login; }, 5000);
    }

    StageFrame *frame() const
    {
        auto *page = mewstead::test::visibleChild<WorkbenchPage>(const_cast<RootView *>(&root));
        return page ? page->stageFrame() : nullptr;
    }
    QWidget *currentView() const
    {
        StageFrame *f = frame();
        return f ? f->stage()->currentView() : nullptr;
    }

    void add(const QString &view, const QString &kind, const QString &text, const QString &shot = {})
    {
        for (const Finding &seen : std::as_const(findings))
            if (seen.kind == kind && seen.text == text)
                return; // the rail and the header are the same in every view: named once
        findings.append({view, kind, text, shot.isEmpty() ? m_shot : shot});
    }

    // Waits for the view to settle, pictures it and looks at what a person sees.
    void look(const QString &view)
    {
        m_view = view;
        m_looked.insert(view);
        settle(f.server);
        QTest::qWait(countedFigures().contains(view) ? 1000 : 400); // past the fades and rolling figures
        m_shot = QStringLiteral("%1-%2-%3.png").arg(prefix).arg(++m_shots, 2, 10, QLatin1Char('0')).arg(view);
        root.grab().save(mewstead::test::screenshotDir(QStringLiteral("demo")) + u'/' + m_shot);

        QList<QRectF> errorStates;
        for (ErrorState *e : root.findChildren<ErrorState *>())
            if (e->isVisible()) {
                add(view, QStringLiteral("error"), e->humanText());
                errorStates << QRectF(e->mapTo(&root, QPoint(0, 0)), e->size());
            }
        for (EmptyState *e : root.findChildren<EmptyState *>()) {
            if (!e->isVisible())
                continue;
            const QString title = e->titleText();
            const bool allowed = std::any_of(mayBeEmpty().begin(), mayBeEmpty().end(), [&](const MayBeEmpty &m) {
                return view == QLatin1String(m.view) && title.contains(QString::fromUtf8(m.title));
            });
            if (!allowed)
                add(view, QStringLiteral("empty"), title);
        }
        // A picture box with an address that shows its placeholder, or still loads, has no picture.
        // The loads already on their way are waited for first: a busy machine decodes them later
        // than the view settles, which is no fault of the view.
        const auto loading = [this] {
            const QList<NetImg *> images = root.findChildren<NetImg *>();
            return std::any_of(images.begin(), images.end(), [](NetImg *img) {
                return img->isVisible() && !img->displayUrl().isEmpty() && img->state() == NetImg::State::Loading;
            });
        };
        (void)QTest::qWaitFor([&] { return !loading(); }, 10000);
        for (NetImg *img : root.findChildren<NetImg *>())
            if (img->isVisible() && !img->displayUrl().isEmpty() && img->state() != NetImg::State::Shown)
                add(view, QStringLiteral("picture"), img->displayUrl() + QStringLiteral(" → no picture shown"));
        for (const QString &message : std::as_const(m_toasts->errors))
            add(view, QStringLiteral("error"), QStringLiteral("toast ") + message);
        for (const QString &message : std::as_const(m_toasts->shown))
            for (const QString &w : strayLatin(message))
                add(view, QStringLiteral("latin"), w + QStringLiteral(" in the toast \"") + message + u'"');
        m_toasts->shown.clear();
        m_toasts->errors.clear();

        const QList<ScreenText> texts = mewstead::test::screenTexts(&root);
        // MEWSTEAD_WALK_TEXTS=1: the texts seen, with where, beside each picture (for the tables above).
        if (qEnvironmentVariableIsSet("MEWSTEAD_WALK_TEXTS")) {
            QFile dump(mewstead::test::screenshotDir(QStringLiteral("demo")) + u'/' + m_shot + QStringLiteral(".txt"));
            dump.open(QIODevice::WriteOnly);
            for (const ScreenText &t : texts)
                dump.write((t.text + QStringLiteral("  @%1,%2\n").arg(t.rect.x()).arg(t.rect.y())).toUtf8());
        }
        // A text cut at the edge of where it shows, without an ellipsis (clipped by its label or
        // its container).
        for (const ScreenText &t : texts)
            if (mewstead::test::cutAtTheRight(t))
                add(view, QStringLiteral("cut"), u'"' + t.text.trimmed() + QStringLiteral("\" cut at x %1").arg(qRound(t.shown.right())));
        for (const ScreenText &t : texts) {
            const bool inErrorState = std::any_of(errorStates.begin(), errorStates.end(), [&t](const QRectF &r) { return r.contains(t.rect.center()); });
            for (const QString &sentence : failureSentences())
                if (t.text.contains(sentence) && !inErrorState)
                    add(view, QStringLiteral("error"), t.text);
            for (const QString &w : strayLatin(t.text))
                add(view, QStringLiteral("latin"), w + QStringLiteral(" in \"") + t.text.trimmed() + u'"');
            // WeChat's own name for posting through an account's API is the merchant's word.
            const QString spoken = QString(t.text).remove(QStringLiteral("接口发文"));
            for (const QString &word : buildersWords())
                if (spoken.contains(word))
                    add(view, QStringLiteral("builder"), word + QStringLiteral(" in \"") + t.text.trimmed() + u'"');
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                for (const QString &word : strayLatin(w->windowTitle()))
                    add(view, QStringLiteral("latin"), word + QStringLiteral(" in the window title \"") + w->windowTitle() + u'"');
        for (const QString &caption : countedFigures().value(view))
            lookAtFigure(view, caption, texts);
        readSharedFigures(view);
    }

    // The figures of facts that other views show too, as this view shows them.
    void readSharedFigures(const QString &view)
    {
        for (const SharedFigure &s : sharedFigures()) {
            if (view != QLatin1String(s.view))
                continue;
            const QRegularExpression pattern(QString::fromUtf8(s.pattern));
            for (QWidget *w : root.findChildren<QWidget *>(QLatin1String(s.widget))) {
                if (!w->isVisible())
                    continue;
                // A rolling figure's text is its widget's (its drums paint every digit).
                const auto *rolling = qobject_cast<RollingNumber *>(w);
                const QString text = rolling ? rolling->text() : w->property("text").toString();
                if (const QRegularExpressionMatch m = pattern.match(text.trimmed()); m.hasMatch()) {
                    m_figures[QString::fromUtf8(s.fact)][view].insert(m.captured(1));
                    m_figureShots[view] = m_shot;
                }
            }
        }
    }

    // Two views that showed one fact with no figure in common disagree on it.
    void compareSharedFigures()
    {
        for (auto fact = m_figures.cbegin(); fact != m_figures.cend(); ++fact) {
            const QMap<QString, QSet<QString>> &byView = fact.value();
            for (auto a = byView.cbegin(); a != byView.cend(); ++a)
                for (auto b = std::next(a); b != byView.cend(); ++b)
                    if (!a.value().intersects(b.value()))
                        add(b.key(), QStringLiteral("figure"),
                            QStringLiteral("%1: %2 shows %3, %4 shows %5")
                                .arg(fact.key(), a.key(), QStringList(a.value().values()).join(u'/'), b.key(),
                                     QStringList(b.value().values()).join(u'/')),
                            m_figureShots.value(b.key()));
        }
    }

    // The figure written beside a caption: in the smallest part of the window around the caption
    // that holds one, the figure above or below it (their columns overlap), else the nearest. A
    // rolling figure is read from its widget (its drums paint every digit, clipped).
    void lookAtFigure(const QString &view, const QString &caption, const QList<ScreenText> &texts)
    {
        const auto at = std::find_if(texts.begin(), texts.end(), [&](const ScreenText &t) { return t.text.trimmed() == caption; });
        if (at == texts.end()) {
            add(view, QStringLiteral("zero"), caption + QStringLiteral(": not shown"));
            return;
        }
        QList<std::pair<QRectF, QString>> figures;
        QList<QRectF> drums;
        for (RollingNumber *n : root.findChildren<RollingNumber *>())
            if (n->isVisible()) {
                const QRectF r(n->mapTo(&root, QPoint(0, 0)), n->size());
                drums << r;
                figures.append({r, n->text()});
            }
        for (const ScreenText &t : texts)
            if (figureValue(t.text) && std::none_of(drums.begin(), drums.end(), [&t](const QRectF &r) { return r.contains(t.rect.center()); }))
                figures.append({t.rect, t.text});
        const QRectF label = at->rect;
        for (QWidget *w = root.childAt(label.center().toPoint()); w && w != &root; w = w->parentWidget()) {
            const QRectF box(w->mapTo(&root, QPoint(0, 0)), w->size());
            const std::pair<QRectF, QString> *best = nullptr;
            qreal bestScore = 0;
            for (const auto &f : std::as_const(figures)) {
                if (!box.contains(f.first.center()) || f.first.contains(label.center()))
                    continue;
                const bool column = f.first.left() < label.right() && label.left() < f.first.right();
                const qreal score = QLineF(f.first.center(), label.center()).length() + (column ? 0 : 10000);
                if (!best || score < bestScore) {
                    best = &f;
                    bestScore = score;
                }
            }
            if (best) {
                const std::optional<double> value = figureValue(best->second);
                if (!value || *value == 0)
                    add(view, QStringLiteral("zero"), caption + QStringLiteral(" reads ") + best->second.trimmed());
                return;
            }
        }
        add(view, QStringLiteral("zero"), caption + QStringLiteral(": no figure beside it"));
    }

    // The pictures that arrived but did not decode: the loader keeps on disk only those that do.
    void lookAtPictures()
    {
        settle(f.server);
        for (int i = 0; i < 3; ++i) {
            NetImageLoader::instance().waitForDisk();
            QTest::qWait(100);
        }
        for (const Picture &p : std::as_const(m_pictures))
            if (!QFile::exists(NetImageLoader::instance().diskPath(p.url)))
                add(p.view, QStringLiteral("picture"), p.url + QStringLiteral(" → not a picture"), p.shot);
    }

    // Pictures that arrived through the loader: none means the watch above lost the loader.
    int picturesSeen() const { return int(m_pictures.size()); }

    // The findings not in `leftToOthers`, and the entries of it no longer met in the views looked
    // at, one per line.
    // How many facts two views or more showed.
    int sharedFiguresSeen() const
    {
        int n = 0;
        for (const auto &byView : m_figures)
            n += byView.size() >= 2 ? 1 : 0;
        return n;
    }

    QStringList unexpected() const
    {
        QStringList lines;
        QSet<int> met;
        for (const Finding &x : findings) {
            bool known = false;
            for (int i = 0; i < leftToOthers().size(); ++i) {
                const Known &k = leftToOthers()[i];
                if (x.view == QLatin1String(k.view) && x.kind == QLatin1String(k.kind) && x.text.contains(QString::fromUtf8(k.text))) {
                    known = true;
                    met.insert(i);
                }
            }
            if (!known)
                lines << QStringLiteral("%1 [%2] %3 (%4)").arg(x.view, x.kind, x.text, x.shot);
        }
        // A path the stand-in does not serve is a finding wherever it was met.
        for (const QString &path : state.unserved)
            lines << QStringLiteral("not served yet: ") + path;
        for (int i = 0; i < leftToOthers().size(); ++i)
            if (!met.contains(i) && m_looked.contains(QLatin1String(leftToOthers()[i].view)))
                lines << QStringLiteral("mended now, take it off the list: %1 [%2] %3")
                             .arg(QLatin1String(leftToOthers()[i].view), QLatin1String(leftToOthers()[i].kind),
                                  QString::fromUtf8(leftToOthers()[i].text));
        return lines;
    }

private:
    struct Picture {
        QString url, view, shot;
    };
    QList<Picture> m_pictures;
    QSet<QString> m_looked;
    QMap<QString, QMap<QString, QSet<QString>>> m_figures; // fact → view → the figures shown
    QMap<QString, QString> m_figureShots;                  // view → the picture they were read in
    bool m_watching = false;
    mewstead::test::ToastLog *m_toasts = nullptr; // toasts live 1.8 s, shorter than a view's settling
    QString m_view = QStringLiteral("login");
    QString m_shot;
    int m_shots = 0;
};


} // namespace

class TestRunWalk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyViewIsServed()
    {
        mewstead::test::BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        const QByteArray base = f.server.baseUrl().toUtf8();
        qputenv("MEWSTEAD_WEB_HOST", base);
        qputenv("MEWSTEAD_CDN_HOST", base);
        qputenv("MEWSTEAD_OSS_HOST", base + "/oss");
        qputenv("MEWSTEAD_UPDATE_MANIFEST", base + "/static/desktop/manifest.json");

        WorkbenchController c;
        RootView root(&c);
        QVERIFY(signIn(c, root));
        settle(f.server);

        // The demo's main views, once their answers are in and their fades have ended.
        const QList<std::pair<QString, ViewParams>> shots{
            {QStringLiteral("overview"), {}},
            {QStringLiteral("cats"), {}},
            {QStringLiteral("healthList"), {}},
            {QStringLiteral("catMediaWall"), {{"id", "1001"}, {"name", QStringLiteral("墨砚")}}},
            {QStringLiteral("treatment"), {}},
            {QStringLiteral("creationShoot"), {{"id", 1}, {"title", QStringLiteral("拍摄任务")}}},
            {QStringLiteral("growthVideo"), {{"id", "1001@1"}, {"name", QStringLiteral("墨砚")}}},
            {QStringLiteral("creationReview"), {{"id", 1}, {"title", QStringLiteral("拍摄任务")}}},
            {QStringLiteral("creation"), {}},
            {QStringLiteral("creationPersona"), {}},
            {QStringLiteral("articleNote"), {{"id", 101}, {"title", QStringLiteral("公众号文章")}}},
            {QStringLiteral("creationNote"), {{"id", 201}, {"title", QStringLiteral("图文稿")}}},
            {QStringLiteral("creationCalendar"), {}},
            {QStringLiteral("creationAssets"), {}},
            {QStringLiteral("creationProjects"), {}},
            {QStringLiteral("workDetail"), {{"id", 1}, {"title", QStringLiteral("作品")}}},
            {QStringLiteral("workDetail"), {{"id", 3}, {"title", QStringLiteral("作品")}}},
            {QStringLiteral("publishChannels"), {{"projectId", 3}}},
        };
        int shot = 0;
        for (const auto &[id, params] : shots) {
            c.dispatch(ViewIntent{id, params, ViewSource::rail});
            settle(f.server);
            QTest::qWait(400); // past the entrance and the fade-ins: a picture for a person
            root.grab().save(QStringLiteral("%1/%2-%3.png").arg(mewstead::test::screenshotDir(QStringLiteral("demo"))).arg(++shot).arg(id));
            if (id == u"cats") {
                CatDetailPanel *panel = mewstead::test::visibleChild<CatDetailPanel>(&root);
                QVERIFY(panel);
                panel->setCurrentTab(QStringLiteral("health"));
                settle(f.server);
                QTest::qWait(400);
                root.grab().save(QStringLiteral("%1/%2-dossier-health.png").arg(mewstead::test::screenshotDir(QStringLiteral("demo"))).arg(++shot));
                panel->setCurrentTab(QStringLiteral("overview"));
            }
        }

        // The ids a view with a record opens on: the register's first founder, a plan of the world.
        const QString plan = QString::number(standin::table(state, QStringLiteral("plans")).first().toObject().value("id").toInteger());
        for (const QString &id : viewIds()) {
            ViewParams params{{"id", id == u"breedingPlanDetail" ? plan : QStringLiteral("1001")}, {"name", QStringLiteral("墨砚")}};
            c.dispatch(ViewIntent{id, params, ViewSource::rail});
            settle(f.server);
        }
        for (const QString &kind : peekKinds()) {
            c.openPeek(kind, kind == u"breedingPlans" ? plan : QStringLiteral("1001"), QStringLiteral("预览"));
            settle(f.server);
            c.closePeek();
        }
        // Every tab of the dossier beside the register.
        c.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
        QTRY_VERIFY_WITH_TIMEOUT(mewstead::test::visibleChild<CatDetailPanel>(&root) && mewstead::test::visibleChild<CatDetailPanel>(&root)->hasRecord(), 10000);
        CatDetailPanel *dossier = mewstead::test::visibleChild<CatDetailPanel>(&root);
        for (const char *tab : {"overview", "album", "health", "records", "pedigree", "deal", "output"}) {
            dossier->setCurrentTab(QString::fromLatin1(tab));
            settle(f.server);
        }
        // The output tab draws the default poster through the editor page at the web host.
        CatOutputSection *output = mewstead::test::visibleChild<CatOutputSection>(dossier);
        QVERIFY(output);
        QVERIFY(QTest::qWaitFor([output] { return output->stage() == CatOutputSection::Stage::image || output->error(); }, 60000));
        QVERIFY2(!output->error(), qPrintable(output->error().value_or(QString())));
        settle(f.server);
        root.grab().save(QStringLiteral("%1/%2-dossier-output.png").arg(mewstead::test::screenshotDir(QStringLiteral("demo"))).arg(++shot));
        // The forms' loads, each left by Escape.
        QWidget *context = dossier;
        async::detach([](QWidget *w) -> QCoro::Task<> { co_await CatFormDialog::show(w); }(context));
        settle(f.server);
        QTest::keyClick(root.window()->windowHandle(), Qt::Key_Escape);
        if (DossierHooks::instance().planForm) {
            async::detach([](QWidget *w) -> QCoro::Task<> { co_await DossierHooks::instance().planForm(w, std::nullopt); }(context));
            settle(f.server);
            QTest::keyClick(root.window()->windowHandle(), Qt::Key_Escape);
        }
        if (DossierHooks::instance().careRecord) {
            async::detach([](QWidget *w) -> QCoro::Task<> {
                co_await DossierHooks::instance().careRecord(w, QJsonObject{{"id", 1001}, {"name", "墨砚"}});
            }(context));
            settle(f.server);
            QTest::keyClick(root.window()->windowHandle(), Qt::Key_Escape);
        }
        if (DossierHooks::instance().weighing) {
            async::detach([](QWidget *w) -> QCoro::Task<> {
                co_await DossierHooks::instance().weighing(w, QStringLiteral("1001"), QStringLiteral("墨砚"));
            }(context));
            settle(f.server);
            QTest::keyClick(root.window()->windowHandle(), Qt::Key_Escape);
        }
        // The poster dialog of the first founder, pictured in its setup stage.
        async::detach([](QWidget *w) -> QCoro::Task<> {
            co_await showPosterDialog(w, 1001, QStringLiteral("墨砚"), {});
        }(context));
        settle(f.server);
        QTest::qWait(400);
        root.grab().save(QStringLiteral("%1/%2-poster.png").arg(mewstead::test::screenshotDir(QStringLiteral("demo"))).arg(++shot));
        // Its AI draft of the profile, as a person asks for it.
        QWidget *draft = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (draft = mewstead::test::visibleChild<QWidget>(&root, QStringLiteral("posterDraft"))) != nullptr; }, 5000));
        mewstead::test::tap(draft);
        settle(f.server);
        QTest::keyClick(root.window()->windowHandle(), Qt::Key_Escape);
        settle(f.server);

        QStringList missing;
        for (const QString &path : std::as_const(state.unserved))
            if (!servedLater().contains(path))
                missing << path;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not served yet: ") + missing.join(QStringLiteral(", "))));
        // A path that is served now leaves the list of later ones.
        for (const QString &path : servedLater())
            QVERIFY2(state.unserved.contains(path), qPrintable(QStringLiteral("served now, take it off the list: ") + path));
        c.logout();
        QTRY_COMPARE_WITH_TIMEOUT(root.gate()->screen(), AuthGate::Screen::login, 5000);
    }
};

class TestRunDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every module of the rail and each of its sub-tabs, opened by clicks as a person opens them.
    void everyRailViewAsANewUserMeetsIt()
    {
        DemoWalk walk;
        QVERIFY(walk.start());
        NavRail *rail = mewstead::test::visibleChild<NavRail>(&walk.root);
        QVERIFY(rail);
        const QList<RailBtn *> buttons = rail->list()->buttons();
        QCOMPARE(buttons.size(), railModules().size());
        for (int m = 0; m < buttons.size(); ++m) {
            const RailModule &module = railModules()[m];
            // The first module is open already (the home): go elsewhere first, so its click counts.
            if (walk.c.currentModule() == module.id)
                walk.c.dispatch(ViewIntent{railModules()[(m + 1) % buttons.size()].viewId, {}, ViewSource::rail});
            rail->list()->revealActive();
            mewstead::test::tap(buttons[m]->interactive());
            if (!QTest::qWaitFor([&] { return walk.c.intent().viewId == module.viewId; }, 5000)) {
                walk.add(module.id, QStringLiteral("dead"), QStringLiteral("the rail's ") + module.railLabel + QStringLiteral(" opened ") + walk.c.intent().viewId);
                continue;
            }
            walk.look(module.viewId);
            StageFrame *frame = walk.frame();
            QVERIFY(frame);
            for (const RailSection &section : module.sections) {
                if (section.viewId == module.viewId)
                    continue;
                SubTab *tab = nullptr;
                if (QWidget *strip = frame->subTabs()->widget())
                    for (SubTab *t : strip->findChildren<SubTab *>())
                        if (t->label() == section.label)
                            tab = t;
                if (!tab || !frame->subTabs()->isVisible()) {
                    walk.add(section.viewId, QStringLiteral("dead"), QStringLiteral("no sub-tab ") + section.label);
                    continue;
                }
                frame->subTabs()->ensureWidgetVisible(tab);
                mewstead::test::tap(tab);
                if (!QTest::qWaitFor([&] { return walk.c.intent().viewId == section.viewId; }, 5000)) {
                    walk.add(section.viewId, QStringLiteral("dead"), QStringLiteral("the sub-tab ") + section.label + QStringLiteral(" opened ") + walk.c.intent().viewId);
                    continue;
                }
                walk.look(section.viewId);
                QWidget *view = walk.currentView();
                if (!view || view->objectName() == u"viewPlaceholder")
                    walk.add(section.viewId, QStringLiteral("dead"), QStringLiteral("the sub-tab ") + section.label + QStringLiteral(" shows only its title"));
            }
        }
        walk.lookAtPictures();
        QVERIFY(walk.picturesSeen() > 0);
        // The home and the pregnancy board both show the world's pregnancy.
        walk.compareSharedFigures();
        QVERIFY2(walk.sharedFiguresSeen() >= 3, "the home and 孕期跟踪 showed no pregnancy figure, or the home and 宠物分析 no count of the cats in the house, to compare");
        const QStringList lines = walk.unexpected();
        for (const QString &line : lines)
            qWarning().noquote() << line;
        QVERIFY2(lines.isEmpty(), qPrintable(QString::number(lines.size()) + QStringLiteral(" findings, each above")));
        QVERIFY(walk.finish());
    }

    // The details the lists open, each by a click on a row as a person opens it.
    void detailsTheListsOpen()
    {
        DemoWalk walk;
        walk.prefix = QStringLiteral("detail");
        QVERIFY(walk.start());
        const auto firstVisible = [](QWidget *view, const QString &name) -> QWidget * {
            QWidget *row = nullptr;
            (void)QTest::qWaitFor([&] { return (row = mewstead::test::visibleChild<QWidget>(view, name)) != nullptr; }, 5000);
            return row;
        };

        // A customer, a cat, a plan, a care record, a bookkeeping record: the second row
        // of their lists, shown beside it.
        for (const auto &[list, what] : {std::pair{"userList", "customer"}, std::pair{"cats", "cat"},
                                         std::pair{"breedingPlans", "plan"}, std::pair{"healthList", "record"},
                                         std::pair{"transactions", "record"}}) {
            QWidget *view = walk.open(QLatin1String(list));
            QVERIFY2(view, list);
            MasterDetail *md = mewstead::test::visibleChild<MasterDetail>(view);
            QVERIFY2(md, list);
            if (!QTest::qWaitFor([md] { return md->items().size() > 1; }, 10000)) {
                walk.look(QLatin1String(list));
                walk.add(QLatin1String(list), QStringLiteral("dead"), QStringLiteral("no second row to click"));
                continue;
            }
            const QString id = md->settings().idOf(md->items().at(1));
            const QRect r = md->listView()->rowRect(1);
            QTest::mouseClick(md->listView()->viewport(), Qt::LeftButton, {}, r.center());
            if (QTest::qWaitFor([&] { return md->detailId() == id; }, 5000))
                walk.look(QLatin1String(list) + u'-' + QLatin1String(what));
            else
                walk.add(QLatin1String(list), QStringLiteral("dead"), QStringLiteral("a row's click showed no ") + QLatin1String(what));
        }
        // An order, a campaign, a decorated page: a row of their lists.
        for (const auto &[list, row, detail] : {std::tuple{"orders", "orderRow", "orderDetail"},
                                                std::tuple{"campaigns", "campaignRow", "campaignDetail"},
                                                std::tuple{"miniShops", "shopRow", "miniEditor"}}) {
            QWidget *view = walk.open(QLatin1String(list));
            QVERIFY2(view, list);
            if (walk.opens(firstVisible(view, QLatin1String(row)), QLatin1String(list), QLatin1String(detail)))
                walk.look(QLatin1String(detail));
        }
        // A boarding: the first row of the boarding list.
        if (QWidget *view = walk.open(QStringLiteral("boarding"))) {
            auto *list = qobject_cast<PagedListView *>(firstVisible(view, QStringLiteral("boardingList")));
            QVERIFY(list);
            QListView *lv = list->listView();
            if (!QTest::qWaitFor([list] { return list->phase() == PagedListView::Phase::Rows; }, 10000)) {
                walk.look(QStringLiteral("boarding"));
                walk.add(QStringLiteral("boarding"), QStringLiteral("dead"), QStringLiteral("no row to click"));
            } else {
                QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(lv->model()->index(0, 0)).center());
                if (QTest::qWaitFor([&] { return walk.c.intent().viewId == u"boardingDetail"; }, 5000))
                    walk.look(QStringLiteral("boardingDetail"));
                else
                    walk.add(QStringLiteral("boarding"), QStringLiteral("dead"), QStringLiteral("a row opened no boarding"));
            }
        }
        // A work and an article: the cards of the works list, until each kind has opened. The grid
        // makes only the cards in view: the list is scrolled on, as a person scrolls, to the next
        // card not tried yet (in a small window the article's card is below the fold).
        QSet<QString> opened;
        QSet<std::pair<int, int>> tried; // the cards' places in the grid
        for (int i = 0; i < 12 && !(opened.contains(QStringLiteral("workDetail")) && opened.contains(QStringLiteral("articleNote"))); ++i) {
            QWidget *view = walk.open(QStringLiteral("creationProjects"));
            QVERIFY(view);
            (void)firstVisible(view, QStringLiteral("workCard"));
            auto *scroll = mewstead::test::visibleChild<QScrollArea>(view, QStringLiteral("worksScroll"));
            QVERIFY(scroll);
            QScrollBar *bar = scroll->verticalScrollBar();
            bar->setValue(0);
            QWidget *next = nullptr;
            std::pair<int, int> place;
            for (;;) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QList<QWidget *> cards;
                for (QWidget *card : view->findChildren<QWidget *>(QStringLiteral("workCard")))
                    if (card->isVisible() && scroll->viewport()->rect().contains(card->mapTo(scroll->viewport(), card->rect().center())))
                        cards << card;
                const auto at = [scroll](QWidget *card) {
                    const QPoint p = card->mapTo(scroll->widget(), QPoint(0, 0));
                    return std::pair{p.y(), p.x()};
                };
                std::sort(cards.begin(), cards.end(), [&](QWidget *a, QWidget *b) { return at(a) < at(b); });
                const auto untried = std::find_if(cards.begin(), cards.end(), [&](QWidget *card) { return !tried.contains(at(card)); });
                if (untried != cards.end()) {
                    next = *untried;
                    place = at(next);
                    break;
                }
                if (bar->value() >= bar->maximum())
                    break;
                bar->setValue(bar->value() + scroll->viewport()->height() / 2);
            }
            if (!next)
                break;
            tried.insert(place);
            mewstead::test::tap(next);
            if (!QTest::qWaitFor([&] { return walk.c.intent().viewId != u"creationProjects"; }, 5000)) {
                walk.add(QStringLiteral("creationProjects"), QStringLiteral("dead"), QStringLiteral("a work's card opened nothing"));
                continue;
            }
            const QString shown = walk.c.intent().viewId;
            if (!opened.contains(shown)) {
                opened.insert(shown);
                walk.look(shown);
            }
        }
        for (const QString &kind : {QStringLiteral("workDetail"), QStringLiteral("articleNote")})
            if (!opened.contains(kind))
                walk.add(QStringLiteral("creationProjects"), QStringLiteral("dead"), QStringLiteral("no card opens ") + kind);

        walk.lookAtPictures();
        QVERIFY(walk.picturesSeen() > 0);
        const QStringList lines = walk.unexpected();
        for (const QString &line : lines)
            qWarning().noquote() << line;
        QVERIFY2(lines.isEmpty(), qPrintable(QString::number(lines.size()) + QStringLiteral(" findings, each above")));
        QVERIFY(walk.finish());
    }
};

MEWSTEAD_TEST(TestRunWalk)
MEWSTEAD_TEST(TestRunDemo)
#include "test_run_walk.moc"
