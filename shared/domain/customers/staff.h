#pragma once
// The organisation's members as the staff view reads them: the role's label
// and tone, the counts by role, the row's texts and the fixed table of what
// each role may do (a reference for the reader, granting nothing).

#include <QJsonObject>
#include <QList>
#include <QString>

namespace customers {

enum class RoleTone { amber, accent, zinc400 };
struct MemberRole {
    QString label;
    RoleTone tone = RoleTone::zinc400;
};
// "超级管理员", "管理员", "成员", or any other role text itself.
MemberRole memberRole(const QString &role);

struct StaffCounts {
    int all = 0;
    int admins = 0;  // "admin" and "super_admin"
    int members = 0; // "member" and no role
    bool operator==(const StaffCounts &) const = default;
};
StaffCounts staffCounts(const QList<QJsonObject> &members);
// The nickname, else the phone ("—" without one).
QString memberTitle(const QJsonObject &member);
// The phone under a nickname, else "未设昵称".
QString memberSubtitle(const QJsonObject &member);

struct PermissionRow {
    QString item;
    bool member, admin, superAdmin;
};
const QList<PermissionRow> &permissionMatrix();

} // namespace customers
