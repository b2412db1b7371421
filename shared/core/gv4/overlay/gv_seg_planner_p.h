#pragma once
// The planner's own records: the context of one planning run, the owners of
// editable elements, the drafts of one segment and the segment planner with its
// pack planners. Used only by the planner's source files.

#include "shared/core/gv4/model/gv_const.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"

#include <QSizeF>

#include <deque>
#include <functional>

namespace gvplan {

struct Ctx {
    double w = 1080;
    double h = 1920;
    const GvDoc *doc = nullptr;
    const GvFacts *facts = nullptr;
    const GvTimeline *timeline = nullptr; // none in a cover plan
    GvSafeArea safe;

    GvSticker sticker(const QString &kind) const;
    struct Owner stickerOwner(const QString &kind) const;
    bool stickerOn(const QString &kind, qsizetype segIndex) const;
};

struct Owner {
    std::optional<QString> target;
    std::optional<GvPos> pos;
    double scale = 1;
};

struct Draft {
    QString id;
    GvElementSpec spec;
    QSizeF size;
    double x = 0, y = 0;
    qint64 start = 0, end = 0, fadeIn = 0, fadeOut = 0;
    std::optional<GvEnter> enter;
    std::optional<GvMove> move;
    std::optional<QString> target;
    bool previewOnly = false;
};

struct AddOpts {
    std::optional<QSizeF> size;
    qint64 fadeIn = 0;
    qint64 fadeOut = 0;
    std::optional<GvEnter> enter;
    std::optional<GvMove> move;
    std::optional<QString> target;
    bool previewOnly = false;
};

class SegPlanner {
public:
    SegPlanner(const Ctx &ctx, const GvSegment &seg) : ctx(ctx), seg(seg) {}

    const Ctx &ctx;
    const GvSegment &seg;
    const GvSegment *prev = nullptr;
    bool first = false;
    const GvText *caption = nullptr;
    std::function<bool(const QString &)> isOn;
    std::function<Owner(const QString &)> ownerOf;
    bool withScrim = true;
    bool withHook = true;
    bool aigc = false;
    std::optional<QString> packOverride;
    bool coverMode = false;
    std::deque<Draft> drafts;

    void build();
    QList<GvLayer> layers() const;
    // The final draft of each group, moves resolved to their targets.
    QList<Draft> finals() const;

    GvElementSpec spec(const QString &kind, const ojson::Map &params) const;
    Draft *add(const QString &id, const GvElementSpec &spec, qint64 start, qint64 end, double x, double y,
               AddOpts opts = {});
    void place(const QList<Draft *> &group, const Draft *anchor, const std::optional<GvPos> &pos);
    std::pair<qint64, qint64> capWindow(qint64 lead) const;

    QString text() const;
    Owner capOwner() const;
    std::optional<QString> chapter() const;
    QString accent() const;
    QString lang() const;
    QString pack() const;
    double bottomY() const;
    const GrowthSegInfo *info() const;
    GvFocal focal() const;
    std::optional<QString> dayText() const;
    std::optional<QString> dateText() const;
    // What a pack shows of the slots: the day when known, the weight and chapter when given, each if on.
    bool showsDay() const;
    std::optional<QString> shownWeight() const;
    std::optional<QString> shownChapter() const;
    qint64 g() const { return std::max<qint64>(0, seg.hookEnd); }
    qint64 dur() const { return seg.dur; }
    const GrowthSlots &slots() const { return seg.slots; }
    ojson::List emphasisList() const;

    // Shared layers.
    void scrim();
    void hook();
    void aigcBadge();
    // Packs.
    void hud();
    void minimal();
    void seal();
    void bubble();
    void film();
    void journal();
    void poster();
    void editorial();

private:
    void relay();
};

// A spec's parameters with the entries whose value is null left out.
ojson::Map dropNulls(std::initializer_list<ojson::Map::Entry> entries);
ojson::Value optStr(const std::optional<QString> &s);

} // namespace gvplan
