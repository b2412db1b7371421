// Staff roles, their counts and the member row's texts.
#include "shared/domain/customers/staff.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace customers;

// Members are plain JSON maps whose role or name may be missing, and both slots check what stands
// in for the gap.
class TestStaff : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rolesAndCounts()
    {
        QCOMPARE(memberRole(u"super_admin"_qs).label, u"超级管理员"_qs);
        QCOMPARE(memberRole(QString()).label, u"成员"_qs);
        // A role that is not known serves as its own label, in the neutral tone checked next.
        QCOMPARE(memberRole(u"店长"_qs).label, u"店长"_qs);
        QCOMPARE(int(memberRole(u"店长"_qs).tone), int(RoleTone::zinc400));
        const QList<QJsonObject> members{QJsonObject{{"role", "admin"}}, QJsonObject{{"role", "super_admin"}},
                                         QJsonObject{{"role", "member"}}, QJsonObject{}, QJsonObject{{"role", "店长"}}};
        // admin and super_admin make one pair, "member" and the missing role the other; "店长" is
        // counted in the total of 5 alone.
        QCOMPARE(staffCounts(members), (StaffCounts{5, 2, 2})); // an unknown role counts once
        QCOMPARE(staffCounts({}), (StaffCounts{0, 0, 0}));
    }

    void rowTexts()
    {
        QCOMPARE(memberTitle(QJsonObject{}), u"—"_qs);
        QCOMPARE(memberSubtitle(QJsonObject{}), u"未设昵称"_qs);
        QCOMPARE(memberTitle(QJsonObject{{"phone", "138"}}), u"138"_qs);
        QCOMPARE(memberTitle(QJsonObject{{"nickname", "阿梅"}, {"phone", "139"}}), u"阿梅"_qs);
        // With a nickname as title the phone moves to the subtitle.
        QCOMPARE(memberSubtitle(QJsonObject{{"nickname", "阿梅"}, {"phone", "139"}}), u"139"_qs);
        QCOMPARE(permissionMatrix().size(), 6);
        // The fifth permission is one that a super admin has and an admin lacks.
        QVERIFY(!permissionMatrix().at(4).admin && permissionMatrix().at(4).superAdmin);
    }
};
MEWSTEAD_TEST(TestStaff)

#include "test_staff.moc"
