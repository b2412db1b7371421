#pragma once
// Tags, dots, count badges, chips and segmented choices.
// They hold no data of their own and call no service: the caller passes texts,
// values and handlers. Colours come only from `AT`; a colour a caller gives for
// text or glyphs goes through `AT::readable` first.

#include "desktop/kit/base/interactive.h"
#include "desktop/theme/glyphs.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QVariantAnimation;

// With `yields` the tag gives way to its row when the row is short of room: its text is cut with
// an ellipsis (a tag of a name that comes with the data); otherwise it keeps its size.
QWidget *tagW(const QString &text, std::optional<QColor> color = std::nullopt, bool yields = false);
QWidget *dot(const QColor &color, qreal size = 6);
QWidget *countBadge(const QString &text);

class ChipW : public QWidget {
    Q_OBJECT
public:
    ChipW(const QString &label, bool selected, std::function<void()> onTap, QWidget *parent = nullptr);
    struct Look {
        QColor fill, border, label;
        int weight;
    };
    static Look lookFor(bool selected, bool hovered, bool hasHandler);
    Look look() const;
    bool selected() const { return m_selected; }
    // Another choice in place: the chip eases into its new look (a chip built anew would jump).
    void setSelected(bool selected);

private:
    QString m_label;
    bool m_selected;
    bool m_hasHandler;
    HoverBuilder *m_hover = nullptr;
};

class Segmented : public QWidget {
    Q_OBJECT
public:
    Segmented(QList<std::pair<QString, QString>> options, const QString &value,
              std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);
};
