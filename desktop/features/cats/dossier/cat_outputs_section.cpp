/*
 * Fetches one cat's stored outputs through an async box and lays them out as a wrapping set of
 * tiles, or a sentence when there are none to show. The box's callbacks and the tiles' clicks hold
 * the section through a guarded pointer, because what they wait on can outlive it. Ids removed
 * here gather in m_removed, which filters the list twice: when the answer arrives and again when
 * the tiles are built. The outside version and the count of removals together form the box's
 * refresh key, so a change in either gives the box a new key.
 */
#include "desktop/features/cats/dossier/cat_outputs_section.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "desktop/features/uploads/media_save_as.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/data/services/cat/output_api_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <stdexcept>

// An unlisted purpose gets the general label, so neither the chip nor the saved file's name is
// left blank: "cert" gives 证书, an unknown key gives 图.
QString outputPurposeLabel(const QString &purpose)
{
    static const QHash<QString, QString> labels{
        {"dossier", "档案海报"}, {"cert", "证书"},     {"sale", "报喜卡"},
        {"ai", "介绍图"},        {"plan", "繁育计划"}, {"health", "健康"},
    };
    return labels.value(purpose, QStringLiteral("图"));
}

namespace {

// The page `OutputApiService::listOutputs` asks for: the section lists no more.
constexpr qsizetype kPageSize = 30;

// The purpose label on a dark chip over the tile's top-left corner.
class PurposeChip : public QWidget {
public:
    // The width is the text measured in the font that paintEvent draws with, plus 12 pixels of
    // padding, rounded up: a text 20.3 wide makes a chip of 33. Change the two fonts together, or
    // the label no longer fits its chip.
    PurposeChip(const QString &label, QWidget *parent) : QWidget(parent), m_label(label)
    {
        setObjectName(QStringLiteral("output-purpose"));
        setAccessibleName(label);
        // Mouse events go to the image beneath, so the corner under the chip behaves like the rest
        // of the tile.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const qreal w = QFontMetricsF(kit::uiFont(10, 500)).horizontalAdvance(label) + 12;
        setFixedSize(int(std::ceil(w)), 18);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 140));
        p.drawRoundedRect(QRectF(rect()), 5, 5);
        p.setFont(kit::uiFont(10, 500));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
};

} // namespace

CatOutputsSection::CatOutputsSection(QString catId, int version, QWidget *parent)
    : QWidget(parent), m_catId(std::move(catId)), m_version(version)
{
    setObjectName(QStringLiteral("outputs"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    QPointer<CatOutputsSection> self(this);
    const QString id = m_catId;
    AsyncBox<QList<CatOutput>>::Settings s;
    s.loader = [self, id]() -> QCoro::Task<QList<CatOutput>> {
        OutputApiService *api = Backend::outputs();
        // Thrown rather than answered with an empty list, which would read as a cat that has no
        // outputs.
        if (!api)
            throw std::runtime_error("no output service");
        auto asking = api->listOutputs(id);
        const OutputPage page = co_await std::move(asking);
        // The first page of 30 only, also when the service sends more than it was asked for.
        QList<CatOutput> kept;
        // The cut to 30 comes before the filter, so 30 received with 2 of them removed leaves 28.
        // Once the section is gone there is no removal set to ask, and the items pass as they are.
        for (const CatOutput &o : page.items.mid(0, kPageSize))
            if (!self || !self->m_removed.contains(o.id))
                kept << o;
        co_return kept;
    };
    // The box needs a widget in return even after the section is gone, hence the empty one.
    s.builder = [self](QWidget *, const QList<CatOutput> &outputs) -> QWidget * {
        return self ? self->build(outputs) : new QWidget;
    };
    s.skeletonHeight = 120;
    s.loadKey = m_catId;
    // The dash keeps the two numbers apart: version 1 with 12 removals is "1-12" and version 11
    // with 2 is "11-2", where both would otherwise read "112".
    s.refreshKey = QString(QString::number(m_version) + u'-' + QString::number(m_removals));
    auto *box = new AsyncBox<QList<CatOutput>>(std::move(s), this);
    m_box = box;
    v->addWidget(box);
}

void CatOutputsSection::setVersion(int version)
{
    if (version == m_version)
        return;
    m_version = version;
    refreshKey();
}

// Has to write the key in the same form as the constructor, or the first call would look like a
// change by its format alone.
void CatOutputsSection::refreshKey()
{
    m_box->setRefreshKey(QString(QString::number(m_version) + u'-' + QString::number(m_removals)));
}

QWidget *CatOutputsSection::build(const QList<CatOutput> &outputs)
{
    // A removal made while this list was on its way stays hidden.
    QList<CatOutput> shown;
    for (const CatOutput &o : outputs)
        if (!m_removed.contains(o.id))
            shown << o;
    QWidget *body = nullptr;
    if (shown.isEmpty()) {
        QLabel *none = kit::text(QStringLiteral("这只宠物还没出过图。生成介绍图之后会自动收进这里,随时能再存一份。"), 12,
                                 400, AT::textDim);
        none->setWordWrap(true);
        body = none;
    } else {
        // Built from the same filtered list as the tiles, so a tile's index is also its position
        // in the viewer: the third tile opens at 2.
        QStringList all;
        for (const CatOutput &o : shown)
            all << o.fileUrl;
        auto *tiles = new QWidget;
        auto *flow = new FlowLayout(tiles, 10, 10);
        flow->setContentsMargins(0, 0, 0, 0);
        QSizePolicy policy = tiles->sizePolicy();
        // The tiles wrap, so their height follows from the width they are given, and the policy
        // tells the surrounding layout so.
        policy.setHeightForWidth(true);
        tiles->setSizePolicy(policy);
        for (int i = 0; i < shown.size(); ++i)
            flow->addWidget(tile(shown.at(i), all, i));
        body = tiles;
    }
    return dossier::section(QStringLiteral("出过的图"), body,
                            shown.isEmpty() ? QStringLiteral("还没有")
                                            : QString::number(shown.size()) + QStringLiteral(" 张 · 生成过的都在这"));
}

QWidget *CatOutputsSection::tile(const CatOutput &output, const QStringList &all, int index)
{
    QPointer<CatOutputsSection> self(this);
    const QString label = outputPurposeLabel(output.purpose);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("output-tile"));
    w->setAccessibleName(QString::number(output.id));
    w->setFixedWidth(112);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    // A missing thumbnail and an empty one are treated alike: the tile then loads the full file.
    const QString thumb = output.thumbUrl.value_or(QString());
    auto *img = new NetImg({.url = thumb.isEmpty() ? output.fileUrl : thumb, .width = 112, .height = 112, .radius = 10,
                            .fit = NetImg::Fit::Cover});
    img->setObjectName(QStringLiteral("output-image"));
    auto *chip = new PurposeChip(label, img);
    chip->move(6, 6);
    auto *open = new Clickable(img, [self, all, index] {
        if (self)
            async::detach(showImageViewer(self, all, index));
    });
    open->setFixedSize(112, 112);
    v->addWidget(open);
    auto *under = new QHBoxLayout;
    const QString url = output.fileUrl;
    // Saves the full file, not the thumbnail the tile may show, under the purpose's label, such as
    // 证书.jpg.
    QWidget *save = dossier::link(QStringLiteral("保存"), [self, url, label] {
        if (self)
            async::detach(saveRemoteImage(self, url, label + QStringLiteral(".jpg")));
    });
    save->setObjectName(QStringLiteral("output-save"));
    under->addWidget(save);
    under->addStretch(1);
    if (!accountReadOnly()) {
        auto *del = new Clickable(Glyphs::label(Glyphs::text(char32_t(0xE872)), 14, AT::textDim), [self, output] {
            if (self)
                async::detach(self->remove(output));
        });
        del->setObjectName(QStringLiteral("output-delete"));
        under->addWidget(del);
    }
    v->addLayout(under);
    return w;
}

// Takes the output by value, since the coroutine waits twice and the tile whose click started it
// can be replaced meanwhile. For the same reason the section is checked again after each wait
// before a member is touched.
QCoro::Task<> CatOutputsSection::remove(CatOutput output)
{
    QPointer<CatOutputsSection> self(this);
    auto asking = confirmDialog(this, QStringLiteral("删掉这张图?"),
                                ConfirmOptions{.message = QStringLiteral("只从出图记录里移除,已经发出去的图不受影响。")});
    const bool yes = co_await std::move(asking);
    if (!yes || !self)
        co_return;
    try {
        OutputApiService *api = Backend::outputs();
        if (!api)
            throw std::runtime_error("no output service");
        auto deleting = api->deleteOutput(m_catId, output.id);
        co_await std::move(deleting);
        if (!self)
            co_return;
        // The id and the count must change before the key does: the reload filters by m_removed,
        // and without a new count the key would stay the same. The count rises even if the id is
        // already in the set, so a repeated removal also refreshes.
        m_removed.insert(output.id);
        ++m_removals;
        refreshKey();
        toast(this, QStringLiteral("已删除"));
    } catch (...) {
        // A failed delete never reaches the insert above, so the tile stays and the removal can be
        // tried again.
        const QString why = plainFailureText(std::current_exception());
        if (self)
            toast(self, QStringLiteral("删除失败:") + why, {.error = true});
    }
}
