#pragma once
// The one way foods are drawn: a protein's picture and a custom food's text
// mark, the picture tiles built on them, and the food part of one record as a
// row of pills. Also the seed of a new diet record and its opener, shared by
// the diet summary, the litter section and the food picker.

#include "shared/domain/food/food_record_extra.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// The starting values of a new diet record.
struct DietSeed {
    std::optional<QString> code;   // a protein to tick
    std::optional<QString> custom; // a custom food to tick
    std::optional<FoodRecordExtra> food;
    static const DietSeed &empty();
};

// The proteins offered to the current merchant (its kept type, or none while
// its main species is 5), in catalogue order.
QStringList offeredProteinCodes();

// The protein's picture at `size`; a sunken circle when it cannot be loaded;
// grey at 28 % when `ghost`.
class ProteinImage : public QWidget {
    Q_OBJECT
public:
    ProteinImage(const QString &code, qreal size, bool ghost = false, QWidget *parent = nullptr);
    bool pictureLoaded() const { return !m_picture.isNull(); }
    // The picture as drawn (greyed for a ghost), for tests.
    QImage shown() const { return m_picture; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal m_size;
    bool m_ghost;
    QImage m_picture;
};

// A custom food's name set as a text mark (see `diet_marks::customFoodMark`).
class CustomFoodMark : public QWidget {
    Q_OBJECT
public:
    CustomFoodMark(const QString &name, qreal size, QWidget *parent = nullptr);
    QString shownText() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal m_size;
    QString m_text;
    qreal m_scale;
};

// A picture tile: the square with the picture, the name below and `sub` in
// small figures. Taps only with `onTap`.
QWidget *proteinTile(const QString &code, const std::optional<QString> &sub, bool ghost, bool selected, qreal size,
                     std::function<void()> onTap = {});
QWidget *customFoodTile(const QString &name, const std::optional<QString> &sub, bool selected, qreal size,
                        std::function<void()> onTap = {});
// The food part of one record: kind, foods and amount pills.
QWidget *proteinPillRow(const FoodRecordExtra &food);

// "03-05"; "—" without a time.
QString monthDay(const std::optional<QDateTime> &at);
// A map's "id" as an integer ("12" reads 12), else 0.
qint64 mapId(const QJsonObject &map);

// Opens the daily record form on the diet type for `cats` (maps with "id",
// "name", "thumb"), seeded; true when a record was saved. Nothing opens when
// `context` is gone once the types have loaded.
QCoro::Task<bool> openDietRecord(QWidget *context, QList<QJsonObject> cats, DietSeed seed);
