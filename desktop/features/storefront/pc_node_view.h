#pragma once
// A widget that shows one built preview piece: it builds the piece with its scope for its
// width, paints it, and loads the network pictures the piece shows (repainting as each
// arrives). A new page style that equals the current one (PageStyle equality) rebuilds nothing.

#include "desktop/features/storefront/pc_node.h"

#include <QSet>
#include <QWidget>

namespace pc {

class PcNodeView : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<NodeP(const PcScope &scope, std::optional<qreal> width)>;

    explicit PcNodeView(Builder builder, QWidget *parent = nullptr);

    // True when the style differs and the piece was rebuilt.
    bool setPageStyle(const storefront::PageStyle &style);
    const PcScope &scope() const { return m_scope; }
    // Lays the piece out without a width limit (a sideways row); the widget takes its width.
    void setUnbounded(bool unbounded);
    void rebuild();
    int buildCount() const { return m_builds; }
    const Node *root() const { return m_root.get(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return !m_unbounded; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void relayout();
    QImage pictureFor(const QString &url, QSize fit);
    bool pictureWaiting(const QString &url, QSize fit) const;

    Builder m_builder;
    PcScope m_scope;
    NodeP m_root;
    bool m_unbounded = false;
    int m_builds = 0;
    qreal m_builtFor = -1;
    QSizeF m_size;
    QSet<QString> m_asked;
    QSet<QString> m_failed; // of `m_asked`, those whose load failed
};

} // namespace pc
