#pragma once
// The cat introduction (pet module 105, current skin) as the buyer's phone shows it: a profile
// card of one cat (photo, name, category, facts line, an introduction folded to a number of
// lines, an optional row of facts and the entry row), a stepper through the picked cats, and
// the module's notes under it. Autoplay wraps from the last cat to the first and runs on; the
// pointer resting on the card pauses it when pauseOnTouch is on. In remote mode the card's
// structure in grey and a note; the notes are drawn either way.

#include "desktop/features/storefront/renderer/pc_live_module.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/pet_record.h"

class QTimer;

namespace pc {

class PcCatIntroduce : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcCatIntroduce(QObject *parent = nullptr);
    ~PcCatIntroduce() override;

    int currentIndex() const { return m_index; }
    bool expanded() const { return m_expanded; }
    bool hovering() const { return m_hovering; }
    bool timerActive() const;
    int timerPeriod() const { return m_period; }
    int petCount() const { return int(m_pets.size()); }
    int introMaxLines() const { return m_maxLines; }

    // Moves by one cat (+1 or -1); outside the cats nothing happens.
    void step(int delta);
    // How many lines a text is estimated to take on a card `width` wide.
    static int estimateLines(const QString &text, qreal width);
    // The counter's figures: "01" to "09", then as they are.
    static QString pad(int n);
    // `introMaxLines` as the phone reads it: rounded, 1 to 10, 3 when it is no number.
    static int readMaxLines(const ojson::Value &v);

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void inputsChanged() override;
    void hoverChanged(const std::optional<QPointF> &at) override;
    bool tapped(const QString &tag, const Node &region, const QPointF &at) override;
    void runningChanged() override;

private:
    struct Note {
        QString icon, title, description;
    };
    void syncTimer();
    void tick();
    bool autoplayOn() const;
    bool ageGateOpen(const storefront::NormalizedPet &pet) const;

    NodeP card(const PcScope &scope, qreal width) const;
    NodeP factsRow(const storefront::NormalizedPet &pet, const PcScope &scope) const;
    NodeP enterRow(bool afterFacts, const PcScope &scope) const;
    NodeP stepper(const PcScope &scope) const;
    NodeP stepButton(const QString &glyph, bool enabled, const QString &tag, const PcScope &scope) const;
    NodeP notesBlock(const PcScope &scope) const;
    NodeP remote(const PcScope &scope, qreal width) const;

    bool m_remote = false;
    std::vector<storefront::NormalizedPet> m_pets;
    storefront::ModuleFields m_fields;
    storefront::ModuleMotion m_motion;
    bool m_showFacts = false;
    int m_maxLines = 3;
    QString m_actionText;
    std::vector<Note> m_notes;

    int m_index = 0;
    bool m_expanded = false;
    bool m_hovering = false;
    QTimer *m_timer = nullptr;
    int m_period = 0;
};

} // namespace pc
