/*
 * Builds a page that puts the retouch entry points side by side, all fed from one Setup: a
 * hoverable photo tile, a batch button, a job button and, when the artifact allows it, an agent
 * card. The widgets are created once in the constructor. The tap callbacks read the stored setup
 * only when they fire and start the dialog, batch, job or viewer coroutine detached, so nothing
 * here waits for a result. Each callback holds the page through a QPointer and does nothing once
 * the page is gone.
 */
#include "desktop/features/retouch/retouch_test_page.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/retouch/retouch_agent_card.h"
#include "desktop/features/retouch/retouch_batch.h"
#include "desktop/features/retouch/retouch_dialog.h"
#include "desktop/features/retouch/retouch_parts.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/domain/retouch/retouch_copy.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

RetouchTestPage::RetouchTestPage(Setup setup, QWidget *parent) : QWidget(parent), m_s(std::move(setup))
{
    setObjectName(QStringLiteral("retouchTestPage"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(16);
    auto *top = new QHBoxLayout;
    top->setSpacing(16);

    // A photo tile of a cat's record media; read-only accounts get no pill.
    auto *tile = new NetImg({.url = m_s.photoUrl, .width = 120, .height = 160, .radius = 10});
    tile->setFixedSize(120, 160);
    // Read once at construction: a later change of the account's rights neither adds nor removes
    // the pill.
    if (!Backend::readOnly()) {
        QPointer<RetouchTestPage> self(this);
        m_hover = new RetouchHoverAction(
            tile,
            [self] {
                if (!self)
                    return;
                // An id of 0 or below means no cat: 7 is passed on as 7, 0 as nullopt.
                RetouchSource s{self->m_s.photoUrl, self->m_s.catId > 0 ? std::optional(self->m_s.catId) : std::nullopt,
                                self->m_s.catName, QStringLiteral("record")};
                async::detach(showRetouchDialog(self, s, QStringLiteral("record")));
            },
            [self] {
                if (self)
                    async::detach(showImageViewer(self, {self->m_s.photoUrl}, 0));
            });
        // Same size as the tile, so the hover area matches the photo.
        m_hover->setFixedSize(120, 160);
        top->addWidget(m_hover, 0, Qt::AlignTop);
    } else {
        top->addWidget(tile, 0, Qt::AlignTop);
    }

    auto *buttons = new QVBoxLayout;
    QPointer<RetouchTestPage> self(this);
    // The count in the label is fixed here, while a tap passes the selection as it stands then.
    auto *batch = new RtButton({.label = RtCopy::batchAction(int(m_s.selectedCats.size())),
                                .icon = rt_icons::retouch(),
                                .onTap = [self] {
                                    if (self)
                                        async::detach(showRetouchBatch(self, self->m_s.selectedCats, QStringLiteral("list")));
                                }});
    batch->setObjectName(QStringLiteral("batchAction"));
    m_batch = batch;
    buttons->addWidget(batch);
    auto *job = new RtButton({.label = QStringLiteral("查看"),
                              .onTap = [self] {
                                  // Without a positive job id the button still looks enabled,
                                  // since its onTap is set, but a tap opens nothing.
                                  if (self && self->m_s.jobId > 0)
                                      async::detach(showRetouchJob(self, std::nullopt, self->m_s.jobId));
                              }});
    job->setObjectName(QStringLiteral("openJob"));
    m_job = job;
    buttons->addWidget(job);
    buttons->addStretch(1);
    top->addLayout(buttons);
    top->addStretch(1);
    v->addLayout(top);

    // An artifact the card cannot render leaves the page without a card.
    if (RetouchAgentCard::canRender(m_s.artifact)) {
        m_card = new RetouchAgentCard(m_s.artifact);
        m_card->setFixedWidth(420);
        v->addWidget(m_card, 0, Qt::AlignLeft);
    }
    v->addStretch(1);
}
