/*
 * Draws the tiles a cat's foods are ticked on and turns taps and typed names into calls on the
 * owner's callbacks. The constructor builds proteins, ticked custom foods, recent ones and the add
 * tile, then the typing row if the state says it is open. Nothing here changes a tick: a callback
 * makes the owner redraw with a new picker, so the open flag, notice and focus wish are kept in
 * the owner's `FoodPickerState` and read back at the next build. Typed names go through `add`,
 * which writes that state before it calls out.
 */
#include "desktop/features/care/food_picker.h"

#include "desktop/features/care/protein_marks.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/domain/care/food_entry.h"
#include "shared/domain/food/protein_catalog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The square of the add tile, a plus while the row is closed and an accented close mark while it
// is open. The flag is fixed at construction, because toggling the row redraws the whole picker.
class AddSquare : public QWidget {
public:
    AddSquare(qreal size, bool open) : m_open(open)
    {
        setFixedSize(int(size), int(size));
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(Glyphs::label(open ? Glyph::close : Glyph::plus, 20, open ? AT::accent : AT::textDim), 0,
                     Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(m_open ? AT::selectWash : AT::sunken);
        p.setPen(QPen(m_open ? AT::accent : AT::hairline, 1));
        // The half-pixel inset puts the 1-wide pen on whole pixels: a 48 square is outlined from
        // 0.5 to 47.5, so no side of the border is cut off by the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }

private:
    bool m_open;
};

} // namespace

// Ticked codes missing from the offer are appended before sorting, so a record's protein stays
// visible and can be unticked. With A and B offered and B and C ticked, the set is A, B, C, with B
// once.
QStringList FoodPicker::shownCodes(const QStringList &offered, const QStringList &ticked)
{
    QStringList codes = offered;
    for (const QString &c : ticked)
        if (!codes.contains(c))
            codes << c;
    return ProteinCatalog::sortCodes(codes);
}

void FoodPicker::add(const FoodPickerSetup &s, const QString &typed)
{
    // The ticked lists go in with the text because an owner may toggle on these callbacks, as
    // `FoodSection` does: a tick outcome for a code that is already ticked would remove it.
    const food_entry::AddOutcome o = food_entry::addTyped(typed, offeredProteinCodes(), s.proteins, s.custom);
    if (o.kind == food_entry::AddOutcome::nothing)
        return;
    // The notice and the cleared input must be stored before a callback runs, since the callback
    // redraws and the new picker reads them from the state.
    if (s.state) {
        s.state->message = o.message;
        if (o.clearInput && s.state->input)
            s.state->input->setText(QString());
    }
    // One callback at most runs, as each of them redraws by itself. The last branch covers
    // outcomes that tick nothing but may have left a notice to show.
    if (o.kind == food_entry::AddOutcome::tickProtein && s.onProtein)
        s.onProtein(o.value);
    else if (o.kind == food_entry::AddOutcome::addCustom && s.onCustom)
        s.onCustom(o.value);
    else if (s.onStateChanged)
        s.onStateChanged();
}

FoodPicker::FoodPicker(FoodPickerSetup setup, QWidget *parent) : QWidget(parent), m_s(std::move(setup))
{
    setObjectName(QStringLiteral("FoodPicker"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    auto *tiles = new QWidget;
    auto *tl = new FlowLayout(tiles, 8, 10);
    const FoodPickerSetup &s = m_s;
    for (const QString &code : shownCodes(offeredProteinCodes(), s.proteins)) {
        // The tap handlers hold copies of the callback and the code instead of `this`, so they do
        // not depend on this picker's members while the owner replaces it.
        auto tap = s.onProtein;
        tl->addWidget(proteinTile(code, std::nullopt, false, s.proteins.contains(code), s.tileSize, [tap, code] {
            if (tap)
                tap(code);
        }));
    }
    for (const QString &name : s.custom) {
        auto tap = s.onCustom;
        tl->addWidget(customFoodTile(name, std::nullopt, true, s.tileSize, [tap, name] {
            if (tap)
                tap(name);
        }));
    }
    for (const QString &name : s.recent) {
        // A recent food that is ticked already has its tile from the loop above.
        if (s.custom.contains(name))
            continue;
        auto tap = s.onCustom;
        tl->addWidget(customFoodTile(name, std::nullopt, false, s.tileSize, [tap, name] {
            if (tap)
                tap(name);
        }));
    }
    // The add tile.
    const bool open = s.state && s.state->open;
    auto *addTile = new QWidget;
    auto *al = new QVBoxLayout(addTile);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(4);
    addTile->setFixedWidth(int(s.tileSize + 12));
    al->addWidget(new AddSquare(s.tileSize, open), 0, Qt::AlignHCenter);
    QLabel *caption = kit::text(QStringLiteral("自定义"), 12, 500, open ? AT::accent : AT::textBody);
    caption->setAlignment(Qt::AlignHCenter);
    al->addWidget(caption);
    FoodPickerState *state = s.state;
    auto changed = s.onStateChanged;
    auto *addTap = new Interactive(addTile, InteractiveSettings{.onTap =
                                                                   [state, changed] {
                                                                       if (!state)
                                                                           return;
                                                                       state->open = !state->open;
                                                                       state->focusInput = state->open;
                                                                       // The old notice goes with the toggle, while the
                                                                       // typed text stays in the owner's controller and is
                                                                       // there again on reopening.
                                                                       state->message.clear();
                                                                       if (changed)
                                                                           changed();
                                                                   },
                                                               .hoverFill = true,
                                                               .pressScale = true,
                                                               .focusable = true,
                                                               .radius = 14});
    addTap->setObjectName(QStringLiteral("food:add"));
    tl->addWidget(addTap);
    l->addWidget(tiles);

    // Closed, or without an owner's state and input to type into, the picker ends with its tiles.
    if (!open || !state || !state->input)
        return;
    // The kit's framed input over the picker's typed text, and its button beside it.
    auto *field = new LabeledText(QString(), state->input, LabeledTextSettings{.hint = QStringLiteral("食材名,如 鹅、兔肾")});
    QLineEdit *input = field->lineEdit();
    input->setObjectName(QStringLiteral("foodInput"));
    QPointer<QLineEdit> typed(input);
    const FoodPickerSetup copy = m_s;
    connect(input, &QLineEdit::returnPressed, this, [copy, typed] {
        if (!typed)
            return;
        // Enter keeps the focus in the row the add draws anew (an empty text draws nothing).
        if (copy.state && !typed->text().trimmed().isEmpty())
            copy.state->focusInput = true;
        FoodPicker::add(copy, typed->text());
    });
    // Unlike Enter, the button leaves `focusInput` alone, so the redraw after a click does not
    // pull the focus into the row.
    auto *addButton = new Clickable(ghostButton(QStringLiteral("添加")), [copy, typed] {
        if (typed)
            FoodPicker::add(copy, typed->text());
    });
    addButton->setObjectName(QStringLiteral("foodAdd"));
    auto *row = new QWidget;
    auto *rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(8);
    rl->addWidget(field, 1);
    rl->addWidget(addButton, 0, Qt::AlignVCenter);
    l->addWidget(row);
    if (!state->message.isEmpty()) {
        QLabel *notice = kit::text(state->message, 11, 400, AT::textDim);
        notice->setTextFormat(Qt::PlainText);
        notice->setObjectName(QStringLiteral("foodNotice"));
        l->addWidget(notice);
    }
    // The input takes the focus once the row is on screen, when it just opened or Enter added.
    if (state->focusInput) {
        // The wish is used up at once; left set, each later redraw would take the focus again.
        state->focusInput = false;
        // Waits for the event loop because the row is not on screen yet during construction.
        // Another redraw can come first, hence the guarded pointer and the visibility check.
        QTimer::singleShot(0, input, [typed] {
            if (typed && typed->isVisible())
                typed->setFocus();
        });
    }
}
