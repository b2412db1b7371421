/*
 * Checks how Rilo turns a hint text or a species value into picture paths, and that those paths
 * lead to pictures that decode at the size asked for. The species is shared state: applySpecies()
 * sets it and the path getters read it at the moment they are called. A test therefore applies the
 * species first and asks for paths afterwards. The early tests compare paths as text alone, while
 * the last two load the pictures.
 */
#include "desktop/theme/rilo.h"
#include "tests/support/test_registry.h"

#include <QGuiApplication>
#include <QTest>

#include <cmath>

class TestRilo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test and each data row, failed ones too, so a dog set by one
    // row cannot put dog_ into the paths of the next. A null value selects the cat.
    void cleanup() { Rilo::applySpecies(QJsonValue()); }

    void forHint_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("pose");
        QTest::newRow("order in group 1") << QStringLiteral("这一档没有订单 · 换个状态筛选看看") << "ledger";
        QTest::newRow("no group") << QStringLiteral("还没有洗护预约 · 买家在小程序下单后会出现在这里") << "search";
        // The text speaks of weighing and of a failure (失败). Weighing has to win, so the order in
        // which the word groups are tried is part of the behaviour.
        QTest::newRow("earlier group wins") << QStringLiteral("称重失败了, 体重没记上") << "scale";
        QTest::newRow("single character word") << QStringLiteral("这一窝还空着") << "sleep";
        QTest::newRow("offline") << QStringLiteral("网络不可用") << "offline";
        // An empty hint gets the same pose as a text that no group matches.
        QTest::newRow("empty") << QString() << "search";
    }
    void forHint()
    {
        QFETCH(QString, hint);
        QFETCH(QString, pose);
        // The expected path has no dog_ prefix, so this test needs the cat in force.
        QCOMPARE(Rilo::forHint(hint), QStringLiteral("assets/rilo/") + pose + QStringLiteral(".png"));
    }

    void species_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("species");
        QTest::newRow("2") << QJsonValue(2) << "dog";
        QTest::newRow("text 2") << QJsonValue(QStringLiteral("2")) << "dog";
        QTest::newRow("spaced dog") << QJsonValue(QStringLiteral("  dog ")) << "dog";
        QTest::newRow("DOG") << QJsonValue(QStringLiteral("DOG")) << "dog";
        QTest::newRow("1") << QJsonValue(1) << "cat";
        QTest::newRow("cat") << QJsonValue(QStringLiteral("cat")) << "cat";
        QTest::newRow("empty") << QJsonValue(QString()) << "cat";
        QTest::newRow("none") << QJsonValue() << "cat";
    }
    void species()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, species);
        // Starting from the dog makes a cat row prove that its value switches the species back,
        // and not that nothing happened.
        Rilo::applySpecies(QJsonValue(2));
        Rilo::applySpecies(value);
        QCOMPARE(Rilo::species(), species);
        // The prefix belongs to the file name and not to the folder: rig/dog_paw_l.png.
        const QString prefix = species == QLatin1String("dog") ? QStringLiteral("dog_") : QString();
        QCOMPARE(Rilo::desk(), QStringLiteral("assets/rilo/") + prefix + QStringLiteral("desk.png"));
        QCOMPARE(Rilo::rigPawL(), QStringLiteral("assets/rilo/rig/") + prefix + QStringLiteral("paw_l.png"));
    }

    void dogClipsOnlyWhereDrawn()
    {
        Rilo::applySpecies(QJsonValue(QStringLiteral("dog")));
        QCOMPARE(Rilo::clipFrame(QStringLiteral("hop"), 3), QStringLiteral("assets/rilo/clips/dog_hop_3.png"));
        // yawn has no dog frames, so the dog gets the shared picture instead of a path that leads
        // nowhere.
        QCOMPARE(Rilo::clipFrame(QStringLiteral("yawn"), 3), QStringLiteral("assets/rilo/clips/yawn_3.png"));
        Rilo::applySpecies(QJsonValue(1));
        QCOMPARE(Rilo::clipFrame(QStringLiteral("hop"), 0), QStringLiteral("assets/rilo/clips/hop_0.png"));
    }

    // Every path a getter can give lies among the shipped pictures, for both kinds of art.
    void everyPathIsShipped()
    {
        // Function pointers and not ready paths, because each getter must be called again after
        // the species changes.
        QList<QString (*)()> getters{&Rilo::idle,    &Rilo::desk,   &Rilo::search,  &Rilo::ledger,
                                     &Rilo::scale,   &Rilo::note,   &Rilo::mail,    &Rilo::emptyArchive,
                                     &Rilo::gift,    &Rilo::done,   &Rilo::sleep,   &Rilo::offline,
                                     &Rilo::clear,   &Rilo::birth,  &Rilo::rigHead, &Rilo::rigBody,
                                     &Rilo::rigBell, &Rilo::rigPawL, &Rilo::rigPawR, &Rilo::rigTail};
        for (const QJsonValue &species : {QJsonValue(1), QJsonValue(2)}) {
            Rilo::applySpecies(species);
            QStringList paths;
            for (auto g : getters)
                paths << g();
            // Under species 1 the same clip names give paths without the prefix, so both sets of
            // frames must exist.
            for (const QString &clip : Rilo::dogClipNames())
                paths << Rilo::clipFrame(clip, 0) << Rilo::clipFrame(clip, 5);
            for (const QString &path : paths) {
                const QPixmap pm = Rilo::pixmap(path);
                QVERIFY2(!pm.isNull(), qPrintable(path));
            }
        }
    }

    // A picture asked for at a height is decoded that tall (times the screen's
    // ratio), keeps its proportions, is never enlarged, and is cached apart from
    // the full one; the size comes from the header alone.
    void decodedForTheHeightDrawn()
    {
        const QString desk = Rilo::desk();
        const QSize full = Rilo::size(desk);
        // The heights asked for below must be real reductions, since a picture is never enlarged.
        QVERIFY(full.height() > 100);
        QCOMPARE(Rilo::image(desk).size(), full);
        const qreal dpr = qApp->devicePixelRatio();
        const QPixmap small = Rilo::pixmap(desk, 64);
        // Rounded up to whole device pixels: at a ratio of 1.25 it is 80, at 1.1 it is 70.4 and so
        // 71.
        QCOMPARE(small.height(), int(std::ceil(64 * dpr)));
        QCOMPARE(small.width(), qRound(qreal(full.width()) * small.height() / full.height()));
        // Asked for after the small one: a cache keyed by path alone would hand back the 64-high
        // picture here.
        QCOMPARE(Rilo::pixmap(desk).size(), full);
        QCOMPARE(Rilo::pixmap(desk, 64).size(), small.size());
        QCOMPARE(Rilo::pixmap(desk, full.height() * 4).size(), full);
        // image() counts plain pixels and leaves the screen's ratio out.
        QCOMPARE(Rilo::image(desk, 50).height(), 50);
        QVERIFY(Rilo::size(QStringLiteral("assets/rilo/no_such_pose.png")).isEmpty());
        QVERIFY(Rilo::pixmap(QStringLiteral("assets/rilo/no_such_pose.png"), 64).isNull());
    }
};

MEWSTEAD_TEST(TestRilo)
#include "test_rilo.moc"
