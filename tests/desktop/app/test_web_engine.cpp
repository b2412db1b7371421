// The browser engine module missing or refused: the loader says why, a web view
// shows that text and reports it as its load error, and a render through the
// hidden page fails at once with it. Nothing crashes. (This test program never
// loads the real module, so each case sees the loader as the program does when
// the module cannot be found.)

#include "desktop/app/system/web_engine.h"
#include "desktop/web/platform_web.h"
#include "desktop/web/template_renderer.h"
#include "desktop/web/web_host.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

class TestWebEngineLoader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_before;

    QString missingModule() const { return m_dir.filePath(QStringLiteral("mewstead_webengine.so")); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_before = qgetenv("MEWSTEAD_WEB_ENGINE_MODULE");
        qputenv("MEWSTEAD_WEB_ENGINE_MODULE", missingModule().toUtf8());
    }
    void cleanupTestCase()
    {
        if (m_before.isEmpty())
            qunsetenv("MEWSTEAD_WEB_ENGINE_MODULE");
        else
            qputenv("MEWSTEAD_WEB_ENGINE_MODULE", m_before);
    }

    void refusesWhatIsNotTheModule_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QByteArray>("helper");  // QTWEBENGINEPROCESS_PATH; empty: unset
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << QByteArray() << QByteArray() << QStringLiteral("网页组件不存在");
        QTest::newRow("not a library") << QByteArray("not a shared object\n") << QByteArray()
                                       << QStringLiteral("网页组件无法加载");
        // The engine would end the process at its first page without its helper.
        QTest::newRow("no helper program") << QByteArray("not a shared object\n")
                                           << QByteArray("/nonexistent/QtWebEngineProcess")
                                           << QStringLiteral("网页组件无法启动:找不到它的辅助程序 QtWebEngineProcess");
    }
    void refusesWhatIsNotTheModule()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, helper);
        QFETCH(QString, says);
        const QByteArray helperBefore = qgetenv("QTWEBENGINEPROCESS_PATH");
        if (!helper.isEmpty())
            qputenv("QTWEBENGINEPROCESS_PATH", helper);
        const auto restore = qScopeGuard([&helperBefore] {
            if (helperBefore.isEmpty())
                qunsetenv("QTWEBENGINEPROCESS_PATH");
            else
                qputenv("QTWEBENGINEPROCESS_PATH", helperBefore);
        });
        const QString path = m_dir.filePath(QStringLiteral("candidate.so"));
        QFile::remove(path);
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QString error;
        QCOMPARE(webengine::loadModule(path, &error), nullptr);
        QVERIFY2(error.startsWith(says), qPrintable(error));
    }

    void theEnvironmentNamesTheModule()
    {
        QCOMPARE(webengine::modulePath(), missingModule());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^网页组件不存在")));
        QCOMPARE(webengine::module(), nullptr);
        QVERIFY(!webengine::loaded());
        QVERIFY(webengine::loadError().contains(missingModule()));
        // Clearing the pages' data without an engine loads nothing and still tells the pages.
        const int before = DesktopWebData::instance().generation();
        DesktopWebData::instance().clear();
        QCOMPARE(DesktopWebData::instance().generation(), before + 1);
    }

    // The CPU's OpenGL (or none) draws the pages in software; a graphics card's keeps OpenGL.
    void pagesAreDrawnInSoftwareWithoutAGraphicsCard_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("none") << QString() << true;
        QTest::newRow("llvmpipe") << QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("softpipe") << QStringLiteral("softpipe") << true;
        QTest::newRow("swiftshader") << QStringLiteral("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device))") << true;
        QTest::newRow("mesa swrast") << QStringLiteral("Mesa X11 Software Rasterizer") << true;
        QTest::newRow("intel") << QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("nvidia") << QStringLiteral("NVIDIA GeForce GTX 1650/PCIe/SSE2") << false;
        QTest::newRow("amd") << QStringLiteral("AMD Radeon Graphics (renoir, LLVM 15.0.6, DRM 3.49)") << false;
    }
    void pagesAreDrawnInSoftwareWithoutAGraphicsCard()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(webengine::drawsPagesInSoftware(renderer), software);
    }

    void aViewWithoutTheEngineSaysWhy()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^网页组件不存在")));
        QStringList errors;
        DesktopWebViewSettings s;
        s.url = QStringLiteral("http://127.0.0.1:9/page");
        s.onError = [&errors](const QString &e) { errors << e; };
        DesktopWebView view(std::move(s));
        view.show();
        QCOMPARE(view.browser(), nullptr);
        const auto *label = view.findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->text().contains(missingModule()));
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(errors[0], view.engineError());
        // The rest of the view's calls do nothing.
        view.reload();
        mewstead::test::await(view.eval(QStringLiteral("1")));
        mewstead::test::await(view.emitEvent(QStringLiteral("backPressed")));
    }

    // The publishing desk's page of a platform says why in its place.
    void aPlatformPageWithoutTheEngineSaysWhy()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^网页组件不存在")));
        PlatformWeb::setRealPageUnderTests(true);
        const auto back = qScopeGuard([] { PlatformWeb::setRealPageUnderTests(false); });
        PlatformWebController controller(*publishPlatformOf(QStringLiteral("douyin")));
        PlatformWeb page(&controller, QStringLiteral("video"));
        page.show();
        QCOMPARE(page.browser(), nullptr);
        const auto *label = page.findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY2(label->text().contains(missingModule()), qPrintable(label->text()));
    }

    void aRenderWithoutTheEngineFailsAtOnce()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^网页组件不存在")));
        QWidget window;
        TemplateRenderService service;
        auto *host = new TemplateRenderHost(&service, &window);
        QCOMPARE(host->browser(), nullptr);
        auto task = service.render(QStringLiteral("cattery"), QStringLiteral("c1"), 3);
        try {
            mewstead::test::await(std::move(task), 5000);
            QFAIL("the render succeeded without an engine");
        } catch (const RenderFailed &e) {
            QVERIFY2(e.message().contains(missingModule()), qPrintable(e.message()));
        }
    }
};

MEWSTEAD_TEST(TestWebEngineLoader)
#include "test_web_engine.moc"
