// The two breeding checks against a loopback service, and the theme colours of
// a coefficient's tone.
#include "desktop/kit/pieces/coi_look.h"
#include "desktop/theme/at.h"
#include "shared/domain/common/json_read.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

namespace {
// The two cat ids travel in the body, so the path keeps its 0 for whatever pair is asked about:
// pairCheck() asks for 7 and 9 and still expects the request here.
const QString kPair = QStringLiteral("/api/admin/cat/0/breeding-check");
const QString kBatch = QStringLiteral("/api/admin/cat/breeding-check/batch");
} // namespace

// The backend cases each make a BackendFixture of their own, so the request counts they compare,
// such as the 1 in batchDeclinedOrFailed(), cover that case alone.
class TestCoiChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toneColours()
    {
        QCOMPARE(coiToneColor(CoiTone::textDim), AT::textDim);
        QCOMPARE(coiToneColor(CoiTone::emerald), AT::emerald);
        QCOMPARE(coiToneColor(CoiTone::amber), AT::amber);
        QCOMPARE(coiToneColor(CoiTone::rose), AT::rose);
    }

    void headline_data()
    {
        // The enum is carried as an int, so the column needs no meta-type for CoiPedigree;
        // headline() casts it back.
        QTest::addColumn<int>("pedigree");
        QTest::addColumn<double>("percent");
        QTest::addColumn<bool>("partialTag");
        QTest::newRow("full") << int(CoiPedigree::full) << 12.5 << false;
        QTest::newRow("partial") << int(CoiPedigree::partial) << 8.0 << true;
        QTest::newRow("none") << int(CoiPedigree::none) << 0.0 << false;
    }
    void headline()
    {
        QFETCH(int, pedigree);
        QFETCH(double, percent);
        QFETCH(bool, partialTag);
        // The expected text, label and muted state are read from this same look, so the case
        // checks that the widget shows what the look decided, not which words or figures it chose.
        const DeskCoiLook look = DeskCoiLook::of(5, CoiPedigree(pedigree), percent, SpeciesCoi(QJsonObject{}));
        // The row has no parent, so the pointer owns it, and the labels found below live only as
        // long as it does.
        std::unique_ptr<QWidget> row(coiHeadline(look, 24));
        auto *figure = row->findChild<QLabel *>("coiValue");
        QVERIFY(figure);
        QCOMPARE(figure->text(), look.value);
        QCOMPARE(figure->palette().color(QPalette::WindowText), look.muted ? AT::textDim : AT::text);
        auto *label = row->findChild<QWidget *>("coiLabel");
        QVERIFY(label && label->findChild<QLabel *>());
        QCOMPARE(label->findChild<QLabel *>()->text(), look.label);
        // The tag is looked up by object name: a null result means it was not built, which is
        // right for a full pedigree and for none.
        QCOMPARE(bool(row->findChild<QWidget *>("coiPartialTag")), partialTag);
    }

    void pairCheck()
    {
        BackendFixture f;
        // The answer sits under "data" here, while the batch answer further down has its fields at
        // the top level; both are read.
        const QJsonObject answer{{"coi_percent", 12.5}, {"pedigree", "partial"}, {"generations", 10},
                                 {"deeper_exists", true}};
        f.server.on("POST", kPair, Answer::json(QJsonObject{{"data", answer}}));
        const auto r = await(fetchCoiPair(7, 9, 10));
        QVERIFY(r);
        QCOMPARE(r->coiPercent, 12.5);
        QCOMPARE(r->pedigree, CoiPedigree::partial);
        QVERIFY(r->deeperExists);
        QCOMPARE(r->generations, 10);
        // value(0) gives a default request if none was recorded, so the comparison fails instead
        // of reading past the list. The brackets round the object keep its commas from splitting
        // the macro's arguments.
        QCOMPARE(f.server.requestsTo(kPair).value(0).jsonObject(),
                 (QJsonObject{{"sire_id", 7}, {"dam_id", 9}, {"generations", 10}}));
    }

    void pairCheckUnreadableOrFailed()
    {
        BackendFixture f;
        // The order matters: the first call meets a percent sent as text, which gives an empty
        // result and not 6.25; the second meets the 500, which throws.
        f.server.queue("POST", kPair, {Answer::json(QJsonObject{{"coi_percent", "6.25"}}),
                                       Answer::json(QJsonObject{{"message", "boom"}}, 500)});
        QVERIFY(!await(fetchCoiPair(1, 2, 5)));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(fetchCoiPair(1, 2, 5)));
    }

    void pairCheckRefusedForReadOnly()
    {
        BackendFixture f;
        // A usable answer stands ready, so the exception below comes from the read-only state, and
        // the count of 0 shows that nothing was sent.
        f.server.on("POST", kPair, Answer::json(QJsonObject{{"coi_percent", 1}}));
        Backend::setReadOnly(true);
        QVERIFY_THROWS_EXCEPTION(std::exception, await(fetchCoiPair(1, 2, 5)));
        Backend::setReadOnly(false);
        QCOMPARE(f.server.count(kPair), 0);
    }

    void batchBodyByAnchorRole()
    {
        BackendFixture f;
        // These three fields are enough for a pair to be read; the "malformed pair" row further
        // down, with sire_id alone, throws.
        const QJsonObject pair{{"sire_id", 4}, {"dam_id", 2}, {"coi_percent", 3}};
        f.server.on("POST", kBatch, Answer::json(QJsonObject{{"results", QJsonArray{pair}}, {"generations", 5}}));
        // With true the anchor is the dam, and the role sent is the other parent's: cat 2 as dam
        // asks for "sire", cat 4 as sire asks for "dam".
        const auto asDam = await(fetchCoiBatch(2, true, 5));
        QVERIFY(asDam);
        QCOMPARE(asDam->results.size(), 1);
        await(fetchCoiBatch(4, false, 6));
        const auto sent = f.server.requestsTo(kBatch);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].jsonObject(),
                 (QJsonObject{{"anchor_id", 2}, {"role", "sire"}, {"population", "all"}, {"generations", 5}}));
        QCOMPARE(sent[1].jsonObject().value("role"), QJsonValue("dam"));
        QCOMPARE(sent[1].jsonObject().value("generations"), QJsonValue(6));
    }

    // The service without the check (404, 405) or declining it (808, 810) gives
    // nothing; other failures and a malformed pair reach the caller.
    void batchDeclinedOrFailed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("throws");
        QTest::newRow("404") << 404 << QJsonObject{} << false;
        QTest::newRow("405") << 405 << QJsonObject{} << false;
        // The row is named after the code in the body; the HTTP status is 400, so the code is what
        // makes this a refusal and not an error. The next row sends its code as text.
        QTest::newRow("808") << 400 << QJsonObject{{"code", 808}} << false;
        QTest::newRow("810 as text") << 403 << QJsonObject{{"code", "810"}} << false;
        // A "results" that is no list counts as no answer, whereas a list holding an incomplete
        // pair throws.
        QTest::newRow("no results list") << 200 << QJsonObject{{"data", QJsonObject{{"results", 3}}}} << false;
        QTest::newRow("500") << 500 << QJsonObject{{"message", "boom"}} << true;
        QTest::newRow("malformed pair")
            << 200 << QJsonObject{{"results", QJsonArray{QJsonObject{{"sire_id", 1}}}}} << true;
    }
    void batchDeclinedOrFailed()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, throws);
        BackendFixture f;
        f.server.on("POST", kBatch, Answer::json(answer, status));
        if (throws)
            QVERIFY_THROWS_EXCEPTION(std::exception, await(fetchCoiBatch(1, true, 5)));
        else
            QVERIFY(!await(fetchCoiBatch(1, true, 5)));
        // One request in either outcome: a refusal or a failure is not tried again.
        QCOMPARE(f.server.count(kBatch), 1);
    }
};
MEWSTEAD_TEST(TestCoiChecks)

#include "test_coi_checks.moc"
