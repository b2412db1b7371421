#pragma once
// "它在吃、在用": the shop goods a cat eats and uses, in the dossier's health
// tab. Items come attached from linked diet records or by hand; by hand they
// are attached and removed here, and diet records whose food the shop sells are
// offered for linking. Hidden while it loads and for good when the service
// has no goods endpoint.

#include "desktop/app/hooks/dossier_hooks.h"
#include "shared/domain/care/care_goods.h"

#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

class CatGoodsSection : public QWidget {
    Q_OBJECT
public:
    explicit CatGoodsSection(CatGoodsSectionParams params, QWidget *parent = nullptr);

    // Another cat clears the section and loads anew; a raised version reloads in place.
    void setParams(CatGoodsSectionParams params);

    // For tests and the test page.
    bool loaded() const { return m_loaded; }
    bool unsupported() const { return m_unsupported; }
    bool busy() const { return m_busy; }
    const std::optional<care::CatGoods> &goods() const { return m_goods; }
    const QList<care::DietLinkHint> &hints() const { return m_hints; }
    QCoro::Task<> load();
    QCoro::Task<> add();
    QCoro::Task<> remove(care::CatGoodsItem item);
    QCoro::Task<> link(care::DietLinkHint hint);

protected:
    void showEvent(QShowEvent *) override;

private:
    void rebuild();
    void setBusy(bool busy);
    QWidget *row(const care::CatGoodsItem &item, bool canWrite);
    QWidget *hintRow(const care::DietLinkHint &hint);

    CatGoodsSectionParams m_p;
    std::optional<care::CatGoods> m_goods;
    QList<care::DietLinkHint> m_hints;
    bool m_loaded = false;
    bool m_unsupported = false;
    bool m_busy = false;
    int m_loadSeq = 0;
    bool m_started = false;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};

// "在用" for "use", "在吃" for any other kind.
QString catGoodsKindLabel(const QString &kind);
