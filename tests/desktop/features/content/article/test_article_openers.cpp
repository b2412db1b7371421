// The article workbench opened from where an article work is listed: a card of
// the works list, a work's detail (handed on at once) and a row of the
// official-account panel each put the workbench of that article on the stage;
// and every view the content area opens is one the registry knows.
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/article/article_workbench.h"
#include "desktop/features/content/publish/mp_channels_panel.h"
#include "desktop/features/content/works/work_detail.h"
#include "desktop/features/content/works/works_list.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/shell/keep_alive_stage.h"
#include "desktop/shell/stage_frame.h"
#include "tests/desktop/features/content/article_shop.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>

using namespace mewstead::test;
using namespace articleshop;

namespace {

// The builders a case puts in the registry, and the ones it found there put back after it.
class Builders {
public:
    Builders()
    {
        put(QStringLiteral("creationProjects"), worksView);
        put(QStringLiteral("workDetail"), workDetailView);
        put(QStringLiteral("articleNote"), creationArticleView);
    }
    ~Builders()
    {
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it)
            registerViewBuilder(it.key(), it.value());
    }

private:
    void put(const QString &id, ViewBuilder builder)
    {
        m_before.insert(id, findViewSpec(id)->builder);
        registerViewBuilder(id, std::move(builder));
    }
    QHash<QString, ViewBuilder> m_before;
};

ArticleWorkbench *workbenchOn(StageFrame *frame)
{
    QWidget *view = frame->stage()->currentView();
    if (!view)
        return nullptr;
    if (auto *wb = qobject_cast<ArticleWorkbench *>(view))
        return wb;
    return view->findChild<ArticleWorkbench *>();
}

// The source tree, found upwards from the test program (the build folder sits in it).
QString sourceRoot()
{
    for (QString start : {QCoreApplication::applicationDirPath(), QDir::currentPath()}) {
        QDir dir(start);
        do {
            if (QFile::exists(dir.filePath(QStringLiteral("desktop/features/content/content_area.cpp"))))
                return dir.absolutePath();
        } while (dir.cdUp());
    }
    return {};
}

// A view id handed on: to goView, a builder check or a route's id, or either side of a choice.
// (Kept out of raw strings: moc reads this file too.)
QString viewIdPattern()
{
    const QString lit = QStringLiteral("QStringLiteral\\(\"\\K");
    const QString prefixed = QStringLiteral("(?:creation|article|publish|work)[A-Za-z]*");
    return QStringLiteral("(?:goView|findViewSpec|\\w*[Rr]outable|hasBuilder|registerViewBuilder|jumpStage)\\s*\\(\\s*") + lit +
           QStringLiteral("[A-Za-z]+") + u'|' + QStringLiteral("viewId\\s*=\\s*") + lit + QStringLiteral("[A-Za-z]+") + u'|' +
           QStringLiteral("\\?\\s*") + lit + prefixed + QStringLiteral("(?=\"\\)\\s*:)") + u'|' + QStringLiteral(":\\s*") + lit +
           prefixed + QStringLiteral("(?=\"\\))");
}

} // namespace

class TestArticleOpeners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theStageShowsTheArticle_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("works list card") << "creationProjects";
        QTest::newRow("work detail") << "workDetail";
        QTest::newRow("official-account row") << "mpPanel";
    }
    void theStageShowsTheArticle()
    {
        QFETCH(QString, from);
        BackendFixture f;
        ArticleShop shop(f);
        const QByteArray list = "{\"code\":0,\"data\":{\"list\":[{\"project\":{\"id\":42,\"kind\":\"article\","
                                "\"topic_title\":\"选题\",\"script\":" + shop.script + "}}]}}";
        f.server.on("GET", "/api/admin/content/projects", Answer::bytes(list, "application/json"));
        Builders builders;
        WorkbenchController controller;
        controller.registerAsCurrent();
        OverlayWindow win(WindowSetup{.size = QSize(1500, 900)});
        auto *row = new QHBoxLayout(&win.w);
        row->setContentsMargins(0, 0, 0, 0);
        auto *frame = new StageFrame(controller);
        row->addWidget(frame, 3);
        QWidget *panel = nullptr;
        if (from == u"mpPanel") {
            panel = new MpChannelsPanel;
            row->addWidget(panel, 2);
        } else {
            controller.dispatch(rail(from, from == u"workDetail" ? QJsonObject{{"id", 42}} : QJsonObject{}));
        }
        frame->show();
        if (panel)
            panel->show();
        if (from == u"creationProjects") {
            QWidget *card = nullptr;
            QTRY_VERIFY((card = frame->stage()->currentView()->findChild<QWidget *>(QStringLiteral("workCard"))) &&
                        card->isVisible());
            mewstead::test::tap(card);
        } else if (from == u"mpPanel") {
            QWidget *line = nullptr;
            QTRY_VERIFY((line = panel->findChild<QWidget *>(QStringLiteral("mpRow:42"))) && line->isVisible());
            mewstead::test::tap(line);
        }
        QTRY_COMPARE(controller.intent().viewId, QStringLiteral("articleNote"));
        ArticleWorkbench *wb = nullptr;
        QTRY_VERIFY((wb = workbenchOn(frame)) && wb->isVisible());
        QCOMPARE(wb->workId(), qint64(42));
        QTRY_VERIFY(wb->loaded());
        QCOMPARE(wb->script().title, QStringLiteral("布偶一窝"));
    }

    // With no article yet, the panel names no view: it asks the assistant to write one.
    void anEmptyPanelAsksForAnArticle()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/content/projects", Answer::json(QJsonObject{{"data", QJsonObject{{"list", QJsonArray{}}}}}));
        f.server.on("GET", "/api/admin/weixin/mp/bind-status", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 700)});
        auto *panel = new MpChannelsPanel(&win.w);
        panel->resize(win.w.size());
        panel->show();
        EmptyState *empty = nullptr;
        QTRY_VERIFY((empty = panel->findChild<EmptyState *>(QStringLiteral("mpEmpty"))) && empty->isVisible());
        QStringList texts;
        for (QLabel *l : empty->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY2(!texts.join(u'|').contains(QStringLiteral("「")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("还没有公众号文章")), qPrintable(texts.join(u'|')));
        auto *action = empty->findChild<KitButton *>();
        QVERIFY(action);
        QCOMPARE(action->label(), QStringLiteral("让小栗写一篇"));
    }

    // Every view id the content area hands to goView, findViewSpec or a route is in the registry.
    void everyViewNamedIsRegistered()
    {
        const QString root = sourceRoot();
        if (root.isEmpty())
            QSKIP("the source tree is not above the test program");
        // A view id handed on (goView, a builder check, a route's id, either side of a choice).
        static const QRegularExpression named(viewIdPattern());
        QStringList unknown;
        int seen = 0;
        for (const char *folder : {"/desktop/features/content", "/shared/domain/content"}) {
            QDirIterator it(root + QString::fromLatin1(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                for (auto m = named.globalMatch(text); m.hasNext();) {
                    const QString id = m.next().captured(0);
                    ++seen;
                    if (!findViewSpec(id))
                        unknown << QDir(root).relativeFilePath(file.fileName()) + u": " + id;
                }
            }
        }
        QVERIFY2(seen > 20, qPrintable(QString::number(seen)));
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(u'\n')));
    }
};

MEWSTEAD_TEST(TestArticleOpeners)
#include "test_article_openers.moc"
