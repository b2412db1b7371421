/*
 * Turns a cat's record into the dossier's rows and its completeness footer. dossierListBlock asks
 * dossier_list for the entries, counts the filled ones, picks those to show and has row() lay each
 * out. actionFor gives a row its tap handler, or an empty function that leaves it plain. The
 * handlers outlive the building call, so they hold the panel through a QPointer and test it when
 * they run. Whether empty rows show is state kept by the panel, which the footer link toggles.
 */
#include "desktop/features/cats/dossier/dossier_list_view.h"

#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/cat/dossier_list.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The completeness bar: 2 high on the hairline colour, filled to the share.
class ShareBar : public QWidget {
public:
    // The share must lie between 0 and 1, as it is multiplied by the width unclamped: 0.75 on a
    // 300 px bar fills 225 px.
    explicit ShareBar(qreal share) : m_share(share) { setFixedHeight(2); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::hairline);
        p.drawRoundedRect(QRectF(rect()), 1, 1);
        p.setBrush(AT::gold());
        p.drawRoundedRect(QRectF(0, 0, width() * m_share, height()), 1, 1);
    }

private:
    qreal m_share;
};

// An empty result means the entry has no action, and row() tests for exactly that. The editors are
// coroutines, so they are detached: the tap returns at once and nothing here waits for the
// outcome.
std::function<void()> actionFor(CatDetailPanel *panel, const DossierEntry &e)
{
    QPointer<CatDetailPanel> guard(panel);
    switch (e.action) {
    case DossierEntryAction::none:
        return {};
    case DossierEntryAction::level:
        return [guard] { if (guard) async::detach(guard->editLevel()); };
    case DossierEntryAction::category:
        return [guard] { if (guard) async::detach(guard->editCategory()); };
    case DossierEntryAction::saleInfo:
        return [guard] { if (guard) async::detach(guard->editSaleInfo()); };
    case DossierEntryAction::price:
        return [guard] { if (guard) async::detach(guard->editPrice()); };
    case DossierEntryAction::genePhotos:
        return [guard] { if (guard) guard->openGeneSection(); };
    case DossierEntryAction::certificates:
        // The record is read at the tap, not when the row is built, so the viewer gets the
        // certificates the panel holds at that moment. PDF links are left out because the images
        // go to an image viewer; if no other link remains, the tap opens nothing.
        return [guard] {
            if (!guard)
                return;
            QStringList images;
            for (const QString &u : cat_display::mediaUrls(guard->record().value(QStringLiteral("pedigree_cert_url"))))
                if (!dossier_list::isPdfUrl(u))
                    images << u;
            if (!images.isEmpty())
                async::detach(showImageViewer(guard, images, 0));
        };
    }
    return {};
}

QWidget *row(CatDetailPanel *panel, const DossierEntry &e, bool last)
{
    QPointer<CatDetailPanel> guard(panel);
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 9, 0, 9);
    line->setSpacing(8);
    QLabel *label = kit::text(e.label, 12, 400, AT::textDim);
    line->addWidget(label, 0, Qt::AlignTop);
    auto *valueCol = new QVBoxLayout;
    valueCol->setSpacing(3);
    // One line cut with an ellipsis: a long registered name must not widen the dossier.
    auto *value = new ElidedText(e.value, 12, e.filled ? 500 : 400, e.filled ? AT::textBody : AT::textFaint);
    // Only the font of the mono style is used; the colour stays the one given above. It has to be
    // set before the baseline is measured below, since that reads the value's font.
    if (e.mono)
        value->setFont(AT::monoStyle(AT::textBody, 12, e.filled ? 500 : 400).font);
    value->setObjectName(QStringLiteral("dossier-row-value"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueCol->addWidget(value);
    // Label and value share their first baseline, whatever their faces: the value is centred
    // in its box, the label sits at the top of its own.
    {
        // dy is the distance from the label's baseline to the value's. With a box of 20, a value
        // font of height 16 and ascent 12 and a label ascent of 11, it is (20 - 16) / 2 + 12 - 11
        // = 3, so the label moves down 3 px. A negative result moves the value column down
        // instead, as a margin cannot pull the label up.
        const QFontMetricsF lm(label->font()), vm(value->font());
        const qreal box = std::max<qreal>(value->minimumHeight(), value->sizeHint().height());
        const int dy = qRound((box - vm.height()) / 2 + vm.ascent() - lm.ascent());
        if (dy > 0)
            label->setContentsMargins(0, dy, 0, 0);
        else if (dy < 0)
            valueCol->setContentsMargins(0, -dy, 0, 0);
    }
    // The chip row is recognised by its label text, so the label set where entries are made and
    // this literal must change together, or the second line with the copy link disappears.
    const bool chip = e.label == u"芯片号";
    if (chip && (!e.sub.isEmpty() || !e.copyText.isEmpty())) {
        auto *second = new QHBoxLayout;
        second->setSpacing(10);
        second->addStretch(1);
        if (!e.sub.isEmpty()) {
            auto *sub = new ElidedText(e.sub, 11, 400, AT::textFaint);
            sub->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            second->addWidget(sub, 1);
        }
        if (!e.copyText.isEmpty()) {
            // The handler needs its own copy of the text: e is a reference that may be gone by the
            // time of the click. The clipboard is written even if the panel has been destroyed;
            // only the toast needs the panel.
            const QString raw = e.copyText;
            QWidget *copy = dossier::link(QStringLiteral("复制"), [guard, raw] {
                QGuiApplication::clipboard()->setText(raw);
                if (guard)
                    toast(guard, QStringLiteral("芯片号已复制"));
            }, 11);
            copy->setObjectName(QStringLiteral("dossier-copy-chip"));
            second->addWidget(copy);
        }
        valueCol->addLayout(second);
    }
    valueCol->addStretch(1); // the value keeps its own height in a taller row
    line->addLayout(valueCol, 1);
    std::function<void()> onEdit = actionFor(panel, e);
    if (onEdit)
        line->addWidget(Glyphs::label(Glyphs::text(dossier::icons::edit), 12, AT::textFaint), 0, Qt::AlignTop);
    v->addLayout(line);
    if (!last)
        v->addWidget(kit::rule(AT::hairline));
    w->setAccessibleName(e.label);
    // Plain and tappable rows carry the same object name. For a tappable one it goes on the
    // Clickable and not on the inner widget, so a lookup by name finds each row once.
    if (!onEdit) {
        w->setObjectName(QStringLiteral("dossier-row"));
        return w;
    }
    auto *tap = new Clickable(w, onEdit);
    tap->setObjectName(QStringLiteral("dossier-row"));
    tap->setAccessibleName(e.label);
    return tap;
}

} // namespace

QWidget *dossierRow(CatDetailPanel *panel, const DossierEntry &entry, bool last)
{
    return row(panel, entry, last);
}

QWidget *dossierListBlock(CatDetailPanel *panel)
{
    QPointer<CatDetailPanel> guard(panel);
    const QList<DossierEntry> all = dossier_list::entries(panel->record(), panel->caretakerNames());
    QList<DossierEntry> shown;
    int filled = 0;
    // The count runs over all entries, while the rows follow the panel's switch. Opening or
    // folding the empty rows therefore never changes the completeness figure.
    for (const DossierEntry &e : all) {
        filled += e.filled ? 1 : 0;
        if (e.filled || panel->showEmptyRows())
            shown << e;
    }
    const int total = int(all.size());
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("dossier-list"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (int i = 0; i < shown.size(); ++i)
        v->addWidget(row(panel, shown.at(i), i + 1 == shown.size()));
    v->addSpacing(12);
    // The test on total avoids a division by zero when there are no entries. With 12 of 18 filled
    // the bar is two thirds full, the count reads 12/18 and the link offers the remaining 6.
    v->addWidget(new ShareBar(total > 0 ? qreal(filled) / total : 0));
    v->addSpacing(6);
    auto *foot = new QHBoxLayout;
    auto *count = kit::text(QStringLiteral("资料完整度 ") + QString::number(filled) + u'/' + QString::number(total), 12, 400,
                            AT::textDim);
    count->setObjectName(QStringLiteral("dossier-completeness"));
    foot->addWidget(count);
    foot->addStretch(1);
    if (filled == total) {
        foot->addWidget(kit::text(QStringLiteral("已齐"), 12, 500, AT::emerald));
    } else {
        const QString label = panel->showEmptyRows()
                                  ? QStringLiteral("收起空项")
                                  : QStringLiteral("补全 ") + QString::number(total - filled) + QStringLiteral(" 项");
        // The switch is read again at the click, so the handler flips the panel's current state,
        // not the one the label was built from.
        QWidget *more = dossier::link(label, [guard] {
            if (guard)
                guard->setShowEmptyRows(!guard->showEmptyRows());
        });
        more->setObjectName(QStringLiteral("dossier-fill-link"));
        foot->addWidget(more);
    }
    v->addLayout(foot);
    return w;
}
