/*
 * Maps raw role texts and member JSON to what the staff view shows. The role rules are repeated in
 * memberRole and staffCounts, so a new role has to be added to both to get its own label and be
 * counted. memberTitle and memberSubtitle split nickname and phone between two lines.
 */
#include "shared/domain/customers/staff.h"

#include "shared/core/utils/loose_json.h"

namespace customers {

MemberRole memberRole(const QString &role)
{
    if (role == u"super_admin")
        return {QStringLiteral("超级管理员"), RoleTone::amber};
    if (role == u"admin")
        return {QStringLiteral("管理员"), RoleTone::accent};
    if (role.isEmpty() || role == u"member")
        return {QStringLiteral("成员"), RoleTone::zinc400};
    return {role, RoleTone::zinc400};
}

StaffCounts staffCounts(const QList<QJsonObject> &members)
{
    StaffCounts c;
    for (const QJsonObject &m : members) {
        const QString role = mapStr(m, QStringLiteral("role"));
        // Unknown roles count here only, so the other two need not add up to it: "admin", "" and
        // "guest" give all 3, admins 1, members 1.
        ++c.all;
        if (role == u"admin" || role == u"super_admin")
            ++c.admins;
        else if (role.isEmpty() || role == u"member")
            ++c.members;
    }
    return c;
}

QString memberTitle(const QJsonObject &member)
{
    const QString nickname = mapStr(member, QStringLiteral("nickname"));
    return nickname.isEmpty() ? mapStr(member, QStringLiteral("phone"), QStringLiteral("—")) : nickname;
}

QString memberSubtitle(const QJsonObject &member)
{
    // Without a nickname the title already shows the phone, so it is not repeated here.
    return mapStr(member, QStringLiteral("nickname")).isEmpty() ? QStringLiteral("未设昵称")
                                                                 : mapStr(member, QStringLiteral("phone"), QStringLiteral("—"));
}

const QList<PermissionRow> &permissionMatrix()
{
    // Built once on the first call, so the returned reference stays valid afterwards. The flags
    // follow the field order member, admin, superAdmin.
    static const QList<PermissionRow> rows{
        {QStringLiteral("查看完整列表"), false, true, true},
        {QStringLiteral("编辑档案 / 繁育 / 客户"), false, true, true},
        {QStringLiteral("财务看板与记账"), false, true, true},
        {QStringLiteral("导出数据"), false, true, true},
        {QStringLiteral("删除成员 / 修改角色"), false, false, true},
        {QStringLiteral("删除组织"), false, false, true},
    };
    return rows;
}

} // namespace customers
