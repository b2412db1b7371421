#pragma once
// The pet showcase (pet module 106, current skin) as the buyer's phone shows it: an optional bar
// of category segments, a carousel stage with the current cat's card in the middle and its
// neighbours peeking in faded at both sides, and the current cat's facts, price and introduction
// under it. Each card is a photo (category badge, up to four corner icons, a caption standing
// for the frame picture) over a name plate. A tap on a segment or a side card moves; no timer.
// In remote mode the segments, three grey cards and a note.

#include "desktop/features/storefront/renderer/pc_live_module.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/pet_record.h"

namespace pc {

// Where the showcase's cards sit for a ratio (photo height in percent of the card width) in a
// width.
struct PcShowcaseGeometry {
    qreal side = 0, slot = 0, cardWidth = 0, photoHeight = 0, stageHeight = 0;
    static PcShowcaseGeometry of(double ratio, qreal width);
};

struct PcShowcaseCorner {
    Qt::Alignment corner;
    QString url;
    qreal size = 12; // px: half the stored size
};

// An image setting as an address: a text, a list's first entry, a map's "url".
QString pcShowcaseImageUrl(const ojson::Value &v);
// The enabled corner icons of a settings map, in the order top left, top right, bottom left, bottom right.
std::vector<PcShowcaseCorner> pcShowcaseCorners(const ojson::Map &object);

class PcPetShowcase : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcPetShowcase(QObject *parent = nullptr);

    struct Segment {
        QString id, name;
    };
    const std::vector<Segment> &segments() const { return m_segments; }
    int segmentIndex() const { return m_segIndex; }
    int currentIndex() const { return m_index; }
    const std::vector<storefront::NormalizedPet> &segmentPets() const { return m_segPets; }
    double ratio() const { return m_ratio; }
    int itemCount() const { return m_itemCount; }
    // The count a segment shows, "" for none.
    QString segmentCount(int index) const;

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void inputsChanged() override;
    bool tapped(const QString &tag, const Node &region, const QPointF &at) override;
    QColor splashColor() const override;

private:
    std::vector<storefront::NormalizedPet> petsOf(int segment) const;
    NodeP segBar(const PcScope &scope) const;
    NodeP stage(const PcScope &scope, qreal width) const;
    NodeP card(const storefront::NormalizedPet &pet, const PcShowcaseGeometry &g, const PcScope &scope) const;
    NodeP info(const storefront::NormalizedPet &pet, const PcScope &scope) const;
    NodeP remote(const PcScope &scope, qreal width) const;

    ojson::Map m_object;
    ojson::Value m_rawList;
    bool m_remote = false;
    double m_ratio = 120;
    storefront::ModuleFields m_fields;
    std::vector<Segment> m_segments;
    bool m_showCounts = true;
    QString m_frameUrl;
    std::vector<PcShowcaseCorner> m_corners;
    int m_itemCount = 0;

    int m_segIndex = 0;
    int m_index = 0;
    std::vector<storefront::NormalizedPet> m_segPets;
};

} // namespace pc
