/*
 * Builds the staff page as one column: a loaded part on top, fixed reference material under it.
 * staffView gives an AsyncBox a loader that fetches the member list and a builder that turns that
 * list into three count cards and a roster, with memberRow making one row per member. The
 * permission table, MatrixCard, and the footer sit outside the box, so they do not depend on the
 * request. Nothing is kept between builds: a row gets its colour, title and role label from the
 * member's JSON object alone.
 */
#include "desktop/features/customers/staff_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/settings/pt_tokens.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/customers/staff.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace customers;

namespace {

// Turns the tone that memberRole picked into a theme colour. The switch has no default; zinc400
// breaks out to the final return, which also catches a value outside the enumerators, so a colour
// always comes back.
QColor roleColor(RoleTone tone)
{
    switch (tone) {
    case RoleTone::amber:
        return AT::amber;
    case RoleTone::accent:
        return AT::accent;
    case RoleTone::zinc400:
        break;
    }
    return AT::zinc400;
}

// A 1 px rule drawn as a widget filled from its own palette. It needs autoFillBackground, because
// a plain child widget does not paint its Window colour without it.
QWidget *faintLine()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, AT::whiteA05);
    line->setPalette(pal);
    return line;
}

// Stands in for a member's picture at the same 40 by 40 size, so titles line up whichever of the
// two a row has. The radius of 20 is half the edge, which makes the box a circle; the fill is the
// role colour at 0.12 alpha behind the glyph in full colour.
QWidget *avatarFallback(const QColor &color)
{
    auto *glyph = Glyphs::label(Glyph::person, 18, color);
    glyph->setFixedSize(40, 40);
    auto *circle = new kit::Box(glyph, kit::BoxLook{.fill = kit::withAlpha(color, 0.12), .radius = 20}, QMargins());
    circle->setFixedSize(40, 40);
    circle->setObjectName(QStringLiteral("staff-avatar-fallback"));
    return circle;
}

// The reference table in a card whose content is clipped to its corners.
class MatrixCard : public QWidget {
public:
    // Fills the grid once, in the constructor. The heading order fixes the meaning of the columns:
    // 0 is the item, then member, admin and super admin, and the granted array below must keep
    // that order.
    MatrixCard()
    {
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        const QList<std::pair<QString, QColor>> heads{{QStringLiteral("权限项"), AT::zinc500},
                                                      {QStringLiteral("成员"), AT::zinc400},
                                                      {QStringLiteral("管理员"), AT::accent},
                                                      {QStringLiteral("超级管理员"), AT::zinc300}};
        for (int c = 0; c < heads.size(); ++c) {
            QLabel *l = kit::text(heads.at(c).first, 12, 500, heads.at(c).second);
            l->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            // The columns stay equal on a narrow stage: a title wraps rather than widen its column.
            l->setWordWrap(true);
            l->setContentsMargins(16, 10, 16, 10);
            // The heading strip is made of four cell backgrounds; with no grid spacing or margins
            // they join into one band.
            l->setAutoFillBackground(true);
            QPalette pal = l->palette();
            pal.setColor(QPalette::Window, AT::whiteA03);
            l->setPalette(pal);
            grid->addWidget(l, 0, c);
            grid->setColumnStretch(c, 1);
        }
        // Row 0 holds the headings. Each permission then takes two grid rows, a rule across all
        // four columns and its cells under it: the first uses rows 1 and 2, the second 3 and 4. A
        // fifth column would need the span of 4 and the loop bound of 3 changed as well.
        int row = 1;
        for (const PermissionRow &p : permissionMatrix()) {
            grid->addWidget(faintLine(), row++, 0, 1, 4);
            QLabel *item = kit::text(p.item, 12, 400, AT::zinc300);
            item->setContentsMargins(16, 10, 16, 10);
            item->setWordWrap(true);
            grid->addWidget(item, row, 0);
            // Index c lands in grid column c + 1, since column 0 holds the item's name.
            const bool granted[3] = {p.member, p.admin, p.superAdmin};
            for (int c = 0; c < 3; ++c) {
                QLabel *mark = Glyphs::label(granted[c] ? Glyph::checkCircle : Glyph::close, 16,
                                             granted[c] ? AT::emerald : AT::zinc700);
                mark->setObjectName(granted[c] ? QStringLiteral("staff-granted") : QStringLiteral("staff-denied"));
                grid->addWidget(mark, row, c + 1, Qt::AlignCenter);
            }
            ++row;
        }
    }

protected:
    // Paints the card's ground under the cells, which Qt draws afterwards as child widgets.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the 1 px pen inside the widget; on the bare rect half of
        // the outline would fall outside and be cut off.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AT::whiteA08, 1));
        p.setBrush(kit::withAlpha(AT::surface, 0.4));
        p.drawRoundedRect(r, 24, 24);
    }
    // The drawn corners alone do not stop the heading cells from filling their square corners, so
    // the widget is masked to the same 24 px rounding. The mask is tied to the current size and
    // has to be made anew on each resize.
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 24, 24);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

} // namespace

// Returns the bare row for the last member, and otherwise a column of the row and a rule. The name
// staff-member is on the inner row in both cases, so the returned widget does not always carry it.
QWidget *memberRow(const QJsonObject &member, bool last)
{
    const MemberRole role = memberRole(mapStr(member, QStringLiteral("role")));
    const QColor color = roleColor(role.tone);
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(4, 12, 4, 12);
    h->setSpacing(12);
    const QString avatar = mapStr(member, QStringLiteral("avatar"));
    // Only a value starting with "http" is loaded as a picture; an empty or relative one gets the
    // tinted fallback.
    if (avatar.startsWith(QStringLiteral("http")))
        h->addWidget(new NetImg(NetImg::Settings{.url = avatar, .width = 40, .height = 40, .radius = 20,
                                                 .icon = Glyphs::text(Glyph::person)}));
    else
        h->addWidget(avatarFallback(color));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // One line each, cut with an ellipsis: a long nickname never widens the row past the stage.
    auto *title = new PtTextLine(memberTitle(member), TextStyle{.font = kit::uiFont(15, 500), .color = AT::text});
    title->setObjectName(QStringLiteral("staff-title"));
    texts->addWidget(title);
    auto *sub = new PtTextLine(memberSubtitle(member), AT::monoStyle(AT::textDim, 12, 400));
    sub->setObjectName(QStringLiteral("staff-subtitle"));
    texts->addWidget(sub);
    // The texts take all the spare width, which keeps the role tag at the right edge.
    h->addLayout(texts, 1);
    QWidget *tag = tagW(role.label, color);
    tag->setObjectName(QStringLiteral("staff-role"));
    h->addWidget(tag);
    w->setObjectName(QStringLiteral("staff-member"));
    if (last)
        return w;
    return kit::column({w, faintLine()}, 0);
}

// The view parameters are ignored. The loader and builder capture nothing, so neither can outlive
// something it refers to.
QWidget *staffView(QWidget *context, const ViewParams &)
{
    auto *w = new QWidget(context);
    w->setObjectName(QStringLiteral("staffView"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [] { return Backend::list(QStringLiteral("/api/admin/structure/members")); },
         .builder = [](QWidget *, const QList<QJsonObject> &members) -> QWidget * {
             // Cards and roster are made from the same loaded list, so the numbers match the rows.
             // With no members the cards are still shown, above the empty notice.
             const StaffCounts c = staffCounts(members);
             QList<QWidget *> parts{eqRow({kpiCard(QStringLiteral("团队成员"), QString::number(c.all)),
                                           kpiCard(QStringLiteral("管理员"), QString::number(c.admins)),
                                           kpiCard(QStringLiteral("普通成员"), QString::number(c.members))})};
             // 32 px to the roster's label, 4 px under it.
             const auto gap = [](int px) {
                 auto *g = new QWidget;
                 g->setFixedHeight(px);
                 return g;
             };
             parts << gap(32) << sectionLabel(QStringLiteral("工作室成员名册")) << gap(4);
             if (members.isEmpty()) {
                 parts << emptyBento(QStringLiteral("还没有其他成员 · 点「邀请成员」把同事拉进来"));
             } else {
                 QList<QWidget *> rows;
                 for (int i = 0; i < members.size(); ++i)
                     rows << memberRow(members.at(i), i + 1 == members.size());
                 parts << new Bento(kit::column(rows, 0), 8);
             }
             return kit::column(parts, 0);
         },
         .skeletonHeight = 200},
        w);
    box->setObjectName(QStringLiteral("staff-members"));
    v->addWidget(box);
    v->addSpacing(32);
    v->addWidget(sectionLabel(QStringLiteral("角色权限参考")));
    v->addSpacing(4);
    v->addWidget(new MatrixCard);
    v->addWidget(hintFooter(QStringLiteral("成员可查看,管理员可编辑;删除成员、改角色和删除组织仅限超级管理员")));
    // Takes up the spare height, so the content stays at the top of a tall stage.
    v->addStretch(1);
    return w;
}
