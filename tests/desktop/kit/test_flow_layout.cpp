// The wrapping row: an item wider than the whole row takes the row's width when it can shrink
// (a text cut with an ellipsis), while one that cannot keeps its own width.
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QTest>

class TestFlowLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aTooWideItemTakesTheRowWhenItCanShrink()
    {
        const QString longText = QString(u"很长的名字"_qs).repeated(40);
        auto *elided = new ElidedText(longText, 13, 400, AT::text);
        elided->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto *chip = new QLabel(QStringLiteral("家长"));
        QWidget *row = kit::flowRow({elided, chip}, 12, 6);
        row->resize(300, row->heightForWidth(300));
        row->show();
        QTRY_COMPARE(elided->width(), 300);
        QCOMPARE(elided->x(), 0);
        // The next item starts a row of its own.
        QVERIFY(chip->y() > elided->y());
        QVERIFY(chip->geometry().right() < 300);

        // A plain label cannot shrink below its text: it keeps its width.
        auto *plain = new QLabel(longText);
        QWidget *other = kit::flowRow({plain}, 12, 6);
        other->resize(300, 40);
        other->show();
        QTRY_VERIFY(plain->width() > 300);
        delete row;
        delete other;
    }
};

MEWSTEAD_TEST(TestFlowLayout)

#include "test_flow_layout.moc"
