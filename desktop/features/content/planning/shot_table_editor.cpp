/*
 * Shows a list of shot maps as editable cards and writes edits straight back into those maps.
 * rebuild() makes a card for each map in m_shots, and shotCard() takes its text fields from
 * field(), which keeps them in m_cells under row key and shot key. Adding and removing change the
 * list first, then renumber, then rebuild, because the cards read their numbers while being built.
 * The widgets are built anew on each rebuild, while the controllers holding the text live on until
 * their shot is removed.
 */
#include "desktop/features/content/planning/shot_table_editor.h"

#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/content/editing/edl_doc.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace creation;

namespace {

QString shotText(const ojson::Value &v)
{
    // A null value shows as an empty cell, not as a printed null.
    if (v.isNull())
        return {};
    return ojson::shownText(v);
}

QWidget *shotLabeled(const QString &text, QWidget *cell)
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    QLabel *name = label(text, 11, AT::textFaint);
    name->setFixedWidth(56);
    l->addWidget(name, 0, Qt::AlignTop);
    l->addWidget(cell, 1);
    return row;
}

enum class CellLook { plain, dim, mono, tip };

// A cell's underline: the accent colour while its field has the focus, faint otherwise (the tip
// cell's stays faint).
class Underline : public QObject {
public:
    // The field is the parent, so this filter is destroyed along with it and nobody has to keep
    // the pointer returned by new.
    Underline(QWidget *field, QWidget *line, bool follows) : QObject(field), m_line(line), m_follows(follows)
    {
        field->installEventFilter(this);
        paint(false);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            paint(e->type() == QEvent::FocusIn);
        // False lets the event go on to the field, which still needs it to take or lose the focus.
        return false;
    }

private:
    void paint(bool focused)
    {
        const QColor c = m_follows && focused ? AT::accent : AT::hairline;
        QPalette pal = m_line->palette();
        pal.setColor(QPalette::Window, c);
        m_line->setPalette(pal);
        m_line->setProperty("color", c);
    }
    QWidget *m_line;
    bool m_follows;
};

QWidget *shotCell(TextController *c, const QString &hint, const QString &name, CellLook look)
{
    auto *edit = new GrowEdit(c, hint);
    edit->setObjectName(name);
    QFont f = look == CellLook::mono ? AT::monoStyle(AT::textBody, 12).font : edit->font();
    if (look == CellLook::tip)
        f.setPixelSize(11);
    edit->setFont(f);
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, look == CellLook::tip ? AT::amber : (look == CellLook::dim ? AT::textDim : AT::textBody));
    p.setColor(QPalette::PlaceholderText, look == CellLook::tip ? AT::textFaint : AT::textDim);
    edit->setPalette(p);
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(edit);
    QWidget *line = kit::rule(AT::hairline);
    line->setObjectName(QStringLiteral("cellLine"));
    l->addWidget(line);
    new Underline(edit, line, look != CellLook::tip);
    return box;
}

} // namespace

ShotTableEditor::ShotTableEditor(ojson::List shots, QWidget *parent) : QWidget(parent), m_shots(std::move(shots))
{
    setObjectName(QStringLiteral("shotTableEditor"));
    // Keys already in the list raise the counter to the largest of them: with 5 and 9 present, the
    // next new key is 10. With none it stays 0 and the first key handed out is 1.
    for (const ojson::Value &v : m_shots)
        if (v.isMap() && v.toMap().value(QStringLiteral("_k")).isInt())
            m_counter = std::max(m_counter, v.toMap().value(QStringLiteral("_k")).toInt());
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_holder = kit::holder();
    l->addWidget(m_holder);
    rebuild();
}

// Returns the shot's row key, giving it the next number if it has none. The map is a handle, so
// inserting into this by-value copy writes into the shot held by m_shots, and the next call finds
// the same key.
qint64 ShotTableEditor::keyOf(ojson::Map shot)
{
    const ojson::Value k = shot.value(QStringLiteral("_k"));
    if (k.isInt())
        return k.toInt();
    shot.insert(QStringLiteral("_k"), ++m_counter);
    return m_counter;
}

TextController *ShotTableEditor::field(const QString &cellKey, ojson::Map shot, const QString &shotKey)
{
    // An existing controller is returned as it is, without reading the shot again, so a change
    // made to the map from elsewhere does not reach a cell already shown.
    if (TextController *c = m_cells.value(cellKey))
        return c;
    auto *c = new TextController(shotText(shot.value(shotKey)), this);
    // The lambda keeps its own handle to the shot, so edits go to the right map even after
    // removals have shifted the positions. It is mutable because insert() changes the captured
    // handle.
    connect(c, &TextController::textChanged, this, [shot, shotKey](const QString &t) mutable { shot.insert(shotKey, t); });
    m_cells.insert(cellKey, c);
    return c;
}

QWidget *ShotTableEditor::shotCard(qsizetype position)
{
    ojson::Map shot = m_shots.at(position).toMap();
    const QString k = QString::number(keyOf(shot)) + u':';
    auto *card = new Box(AT::whiteA05, AT::hairline, 10);
    card->setObjectName(QStringLiteral("shotCard"));
    auto *l = new QVBoxLayout(card);
    l->setContentsMargins(10, 8, 10, 10);
    l->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *pill = new Box(kit::withAlpha(AT::accent, 0.12), Qt::transparent, 8);
    auto *pl = new QHBoxLayout(pill);
    pl->setContentsMargins(8, 2, 8, 2);
    QLabel *no = kit::monoText(QStringLiteral("镜 ") + shotText(shot.value(QStringLiteral("no"))), 11, AT::accent, 600);
    no->setObjectName(QStringLiteral("shotNo"));
    pl->addWidget(no);
    head->addWidget(pill);
    QWidget *dur = shotCell(field(k + QStringLiteral("dur"), shot, QStringLiteral("dur")), QStringLiteral("0-3s"), QStringLiteral("cell_dur"), CellLook::mono);
    dur->setFixedWidth(64);
    // A duration ("3s", "0-3s"): words typed into it are left out.
    dur->findChild<GrowEdit *>()->setKeep(&EdlShot::durTyped);
    head->addWidget(dur);
    head->addStretch();
    head->addWidget(creation::tap(QStringLiteral("removeShot"), Glyphs::label(Glyph::close, 14, AT::textFaint), [this, position] {
        // The removal replaces the card this button sits in, so it waits for the event loop
        // instead of running inside the tap. The captured position is the card's place at build
        // time; adding and removing both rebuild the cards with new ones.
        QTimer::singleShot(0, this, [this, position] { removeShot(position); });
    }));
    l->addLayout(head);
    l->addWidget(shotLabeled(QStringLiteral("画面"),
                             shotCell(field(k + QStringLiteral("visual"), shot, QStringLiteral("visual")), QStringLiteral("画面描述"), QStringLiteral("cell_visual"), CellLook::plain)));
    l->addWidget(shotLabeled(QStringLiteral("台词/字幕"),
                             shotCell(field(k + QStringLiteral("say"), shot, QStringLiteral("say")), QStringLiteral("台词或字幕"), QStringLiteral("cell_say"), CellLook::dim)));
    l->addWidget(shotLabeled(QStringLiteral("运镜"),
                             shotCell(field(k + QStringLiteral("move"), shot, QStringLiteral("move")), QStringLiteral("固定/推/拉/跟"), QStringLiteral("cell_move"), CellLook::mono)));
    auto *tipBox = new Box(Qt::transparent, AT::hairline, 8);
    auto *tl = new QHBoxLayout(tipBox);
    tl->setContentsMargins(8, 4, 8, 4);
    tl->addWidget(Glyphs::label(Glyph::sparkle, 12, AT::amber), 0, Qt::AlignTop);
    tl->addWidget(shotCell(field(k + QStringLiteral("tip"), shot, QStringLiteral("tip")),
                           QStringLiteral("拍摄教学(选填):这一镜怎么拍——机位/光线/怎么引导宠物"), QStringLiteral("cell_tip"), CellLook::tip), 1);
    l->addWidget(tipBox);
    card->setProperty("rowKey", k.chopped(1));
    return card;
}

void ShotTableEditor::rebuild()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    // Entries that aren't maps get no card but stay in the list, so i remains an index into
    // m_shots.
    for (qsizetype i = 0; i < m_shots.size(); ++i)
        if (m_shots.at(i).isMap())
            l->addWidget(shotCard(i));
    auto *add = new Box(Qt::transparent, AT::hairline, 10);
    auto *al = new QHBoxLayout(add);
    al->setContentsMargins(10, 8, 10, 8);
    al->addStretch();
    al->addWidget(Glyphs::label(Glyph::plus, 14, AT::textDim));
    al->addWidget(label(QStringLiteral("加一镜"), 12, AT::textDim));
    al->addStretch();
    l->addWidget(creation::tap(QStringLiteral("addShot"), add, [this] { QTimer::singleShot(0, this, [this] { addShot(); }); }));
    kit::setContent(m_holder, w);
    Q_EMIT rebuilt();
}

void ShotTableEditor::renumber()
{
    // Numbers follow the list position, counted from 1; the insert goes through the map handle
    // into the list itself.
    for (qsizetype i = 0; i < m_shots.size(); ++i)
        if (m_shots.at(i).isMap()) {
            ojson::Map m = m_shots.at(i).toMap();
            m.insert(QStringLiteral("no"), i + 1);
        }
}

void ShotTableEditor::addShot()
{
    // Raised before use so that the key differs from those already given out; keyOf() then finds
    // it and assigns no second one.
    ++m_counter;
    m_shots.append(ojson::Map{{QStringLiteral("_k"), m_counter},
                              {QStringLiteral("no"), m_shots.size() + 1},
                              {QStringLiteral("dur"), QStringLiteral("3s")},
                              {QStringLiteral("visual"), QString()},
                              {QStringLiteral("say"), QString()},
                              {QStringLiteral("move"), QStringLiteral("固定")},
                              {QStringLiteral("tip"), QString()}});
    renumber();
    rebuild();
}

void ShotTableEditor::removeShot(qsizetype position)
{
    // At least one shot is left, and a position outside the list is ignored.
    if (m_shots.size() <= 1 || position < 0 || position >= m_shots.size())
        return;
    // Kept before removeAt(), since its key is needed afterwards to find its fields.
    const ojson::Value removed = m_shots.at(position);
    m_shots.removeAt(position);
    if (removed.isMap() && removed.toMap().value(QStringLiteral("_k")).isInt()) {
        // The colon keeps keys apart: "3:" matches "3:dur" and "3:say" but not "30:dur".
        const QString prefix = QString::number(removed.toMap().value(QStringLiteral("_k")).toInt()) + u':';
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            if (it.key().startsWith(prefix)) {
                // deleteLater() leaves the controller alive until control returns to the event
                // loop, as the old card's fields still use it until rebuild() has replaced them.
                it.value()->deleteLater();
                it = m_cells.erase(it);
            } else {
                ++it;
            }
        }
    }
    renumber();
    rebuild();
}
