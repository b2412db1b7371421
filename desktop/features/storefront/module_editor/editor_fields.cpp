// The field builders of the module editor: one labelled control bound to one
// setting, each with its fixed stored form (see the header).

#include "desktop/features/storefront/module_editor/module_editor.h"

#include "desktop/features/storefront/module_panels/number_controls.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace storefront {

namespace {

// A setting as the text a field starts with: texts as they stand, nothing as "".
QString fieldText(const ojson::Value &v)
{
    if (v.isNull())
        return {};
    return v.isString() ? v.toString() : _jsString(v);
}

constexpr int kSliderSteps = 100; // slider positions per unit: the value moves as a real number

QString sliderText(double v)
{
    return v == std::trunc(v) ? QString::number(v, 'f', 0) : QString::number(v, 'f', 2);
}

} // namespace

double ModuleEditor::_num(const ojson::Value &value, double fallback)
{
    if (value.isNumber())
        return value.toDouble();
    if (value.isNull())
        return fallback;
    const std::optional<double> d = readers_impl::readDecimal(text::trim(fieldText(value)));
    return d ? *d : fallback;
}

QString ModuleEditor::_numText(double value)
{
    // As a person writes it: 5000, 0, 12.5 (a ".0" after a whole number is a programming
    // language's way of printing a real, not the merchant's).
    return jsNumberText(value);
}

QString ModuleEditor::_hexOf(const ojson::Value &value, const QString &fallback)
{
    if (value.isString())
        return value.toString();
    if (value.isMap()) {
        const ojson::Map m = value.toMap();
        return m.contains(QStringLiteral("hex")) ? fieldText(m.value(QStringLiteral("hex"))) : fallback;
    }
    return fallback;
}

QWidget *ModuleEditor::textField(const QString &ctrlKey, const QString &label, const QString &initial, const QString &hint,
                                 bool numeric, std::function<void(const QString &)> onChanged)
{
    return keep<LabeledText>(QStringLiteral("text#") + ctrlKey + u'#' + label, [&] {
        auto *f = new LabeledText(label, _c(ctrlKey, initial),
                                  LabeledTextSettings{.hint = hint, .numeric = numeric, .onChanged = std::move(onChanged)});
        f->setObjectName(QStringLiteral("field-") + ctrlKey);
        return f;
    });
}

QWidget *ModuleEditor::_numField(const QString &label, const QString &key, double fallback)
{
    return textField(key, label, _numText(_num(settings().value(key), fallback)), {}, true,
                     [this, key, fallback](const QString &typed) {
                         const std::optional<double> d = readers_impl::readDecimal(typed);
                         _set(key, d && std::isfinite(*d) ? *d : fallback);
                     });
}

QWidget *ModuleEditor::_txt(const QString &label, const QString &key)
{
    return textField(QStringLiteral("t_") + key, label, fieldText(settings().value(key)), {}, false,
                     [this, key](const QString &typed) { _set(key, typed); });
}

QWidget *ModuleEditor::_colorField(const QString &label, const QString &key, const ojson::Value &value, bool allowEmpty,
                                   const QString &hint)
{
    // "transparent", the stored word for no colour, reads as an empty field that says so.
    QString shown = _hexOf(value, allowEmpty ? QString() : QStringLiteral("#333333"));
    const bool clear = shown.compare(u"transparent", Qt::CaseInsensitive) == 0;
    if (clear)
        shown.clear();
    return textField(key, label, shown, clear ? QStringLiteral("透明") : hint, false,
                     [this, key, allowEmpty](const QString &typed) {
                         const QString t = text::trim(typed);
                         if (allowEmpty && t.isEmpty())
                             _set(key, ojson::Map{{QStringLiteral("hex"), QString()}});
                         else
                             _set(key, ojson::Map{{QStringLiteral("hex"), t.startsWith(u'#') ? t : u'#' + t}});
                     });
}

QWidget *ModuleEditor::_switchField(const QString &label, const QString &key, bool fallback)
{
    const ojson::Map s = settings();
    const bool on = s.contains(key) ? (s.value(key).isBool() && s.value(key).toBool()) : fallback;
    QWidget *w = keep<QWidget>(QStringLiteral("switch#") + key + u'#' + label, [&] {
        QWidget *made = panelSwitch(label, [this, key](bool v) {
            settings().insert(key, v);
            _bump();
        }, on);
        made->setObjectName(QStringLiteral("switch-") + key);
        return made;
    });
    if (auto *mark = w->findChild<SwitchMark *>())
        mark->setValue(on);
    return w;
}

QWidget *ModuleEditor::_segField(const QString &label, const QString &key, const QList<std::pair<QString, QString>> &options,
                                 const QString &fallback)
{
    const ojson::Map s = settings();
    const QString selected = s.contains(key) ? fieldText(s.value(key)) : fallback;
    // A choice draws its selection once: kept while the selection stays, made anew when it moves.
    return keep<QWidget>(QStringLiteral("seg#") + key + u'#' + label + u'#' + selected, [&] {
        QWidget *w = panelSeg(label, [this, key](const QString &v) {
            settings().insert(key, v);
            _bump();
        }, options, selected);
        w->setObjectName(QStringLiteral("seg-") + key);
        return w;
    });
}

QWidget *ModuleEditor::_sliderField(const QString &label, const QString &key, double min, double max, double fallback)
{
    const double shown = std::clamp(_num(settings().value(key), fallback), min, max);
    auto *row = keep<QWidget>(QStringLiteral("slider#") + key + u'#' + label, [&] {
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("fieldSlider"));
        slider->setRange(int(std::lround(min * kSliderSteps)), int(std::lround(max * kSliderSteps)));
        QPalette pal = slider->palette();
        pal.setColor(QPalette::Highlight, AT::accent);
        slider->setPalette(pal);
        QWidget *w = kit::column({_valueRow(label, {}), slider}, 0);
        w->setObjectName(QStringLiteral("slider-") + key);
        QObject::connect(slider, &QSlider::valueChanged, w, [this, key, w](int pos) {
            const double v = double(pos) / kSliderSteps;
            if (auto *value = w->findChild<QLabel *>(QStringLiteral("sliderValue")))
                value->setText(sliderText(v));
            settings().insert(key, v);
            _bump();
        });
        return w;
    });
    auto *value = row->findChild<QLabel *>(QStringLiteral("sliderValue"));
    auto *slider = row->findChild<QSlider *>(QStringLiteral("fieldSlider"));
    if (value) {
        value->setFont(AT::monoStyle(AT::textMut, 12, 400).font);
        value->setText(sliderText(shown));
    }
    if (slider && !slider->isSliderDown()) {
        const QSignalBlocker block(slider);
        slider->setValue(int(std::lround(shown * kSliderSteps)));
    }
    return row;
}

QWidget *ModuleEditor::imageRow(const QString &key, const QString &label, ImageUploadFieldSettings settings)
{
    QWidget *row = keep<QWidget>(QStringLiteral("img#") + key + u'#' + label, [&] {
        auto *field = new ImageUploadField(settings);
        field->setObjectName(QStringLiteral("img-") + key);
        return kit::column({fieldLabel(label), field}, 0);
    });
    if (auto *field = row->findChild<ImageUploadField *>())
        field->setSettings(std::move(settings));
    return row;
}

QWidget *ModuleEditor::_imgStr(const QString &label, const QString &key)
{
    const QString url = fieldText(settings().value(key));
    ImageUploadFieldSettings s;
    if (!url.isEmpty())
        s.urls = {url};
    s.maxCount = 1;
    s.tileSize = 96;
    QPointer<ModuleEditor> self(this);
    s.onAdded = [self, key](QString added) -> QCoro::Task<> {
        if (self) {
            self->settings().insert(key, added);
            self->_bump();
        }
        co_return;
    };
    s.onRemove = [self, key](QString) {
        if (self) {
            self->settings().insert(key, QString());
            self->_bump();
        }
    };
    return imageRow(key, label, std::move(s));
}

QWidget *ModuleEditor::_imgList()
{
    const QString key = QStringLiteral("backgroundImage");
    ojson::Map obj = settings();
    const ojson::Value stored = obj.value(key);
    if (!stored.isList()) {
        // Put right in place before showing; not a change of the merchant's.
        const QString t = stored.isString() ? text::trim(stored.toString()) : QString();
        ojson::List list;
        if (!t.isEmpty())
            list.append(ojson::Map{{QStringLiteral("url"), t}});
        obj.insert(key, list);
    }
    ImageUploadFieldSettings s;
    s.urls = picUrls(obj.value(key));
    s.maxCount = 1;
    s.tileSize = 96;
    QPointer<ModuleEditor> self(this);
    s.onAdded = [self, key](QString added) -> QCoro::Task<> {
        if (self) {
            self->settings().insert(key, ojson::List{ojson::Map{{QStringLiteral("url"), added}}});
            self->_bump();
        }
        co_return;
    };
    s.onRemove = [self, key](QString) {
        if (self) {
            self->settings().insert(key, ojson::List());
            self->_bump();
        }
    };
    return imageRow(key, QStringLiteral("背景图"), std::move(s));
}

QWidget *ModuleEditor::_pageSizeField(const QString &label, int max, int min, const QString &tip)
{
    const double stored = _num(settings().value(QStringLiteral("pageSize")), 20);
    auto *field = keep<PanelNumField>(QStringLiteral("num#pageSize"), [&] {
        auto *f = new PanelNumField(label, stored, min, max, {}, tip);
        f->setObjectName(QStringLiteral("pageSize"));
        return f;
    });
    field->setOnChange([this](double v) {
        settings().insert(QStringLiteral("pageSize"), qint64(std::trunc(v)));
        _bump();
    });
    field->setValue(stored);
    return field;
}

QWidget *ModuleEditor::_loadModeField()
{
    const QString selected = QString::number(resolveLoadMode(settings()));
    return keep<QWidget>(QStringLiteral("seg#loadMode#") + selected, [&] {
        QWidget *w = panelSeg(QStringLiteral("数据来源"), [this](const QString &v) {
            settings().insert(QStringLiteral("loadMode"), qint64(v.toInt()));
            _bump();
        }, {{QStringLiteral("1"), QStringLiteral("本地")}, {QStringLiteral("2"), QStringLiteral("远程")}}, selected);
        w->setObjectName(QStringLiteral("loadMode"));
        return w;
    });
}

bool ModuleEditor::_remote() const
{
    return isRemoteLoadMode(settings());
}

QWidget *ModuleEditor::_dataNote()
{
    return panelTip(QStringLiteral("数据(在售崽崽、分类等)在买家打开时按筛选加载,这里只编辑外观与显示方式,数据设置原样保留。"));
}

ojson::Map ModuleEditor::_nb(const QString &key)
{
    return panelMap(settings(), key);
}

QWidget *ModuleEditor::_nbText()
{
    return textField(QStringLiteral("button#text"), QStringLiteral("按钮文字"),
                     fieldText(_nb(QStringLiteral("button")).value(QStringLiteral("text"))), {}, false,
                     [this](const QString &typed) {
                         _nb(QStringLiteral("button")).insert(QStringLiteral("text"), typed);
                         report();
                     });
}

QWidget *ModuleEditor::_addItemRow(const QString &label, std::function<void()> onTap)
{
    return panelAddRow(label, std::move(onTap));
}

QWidget *ModuleEditor::_itemCard(const QString &title, std::function<void()> onRemove, const QList<QWidget *> &controls,
                                 const QString &key)
{
    const auto make = [] {
        auto *inner = new QWidget;
        inner->setObjectName(QStringLiteral("itemCardInner"));
        auto *col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        auto *card = new kit::Box(inner, {QColor(Qt::transparent), AT::whiteA08, 10, 1}, QMargins(12, 10, 12, 10));
        auto *outer = new QWidget;
        auto *lay = new QVBoxLayout(outer);
        lay->setContentsMargins(0, 0, 0, 12);
        lay->addWidget(card);
        outer->setObjectName(QStringLiteral("itemCard"));
        return outer;
    };
    QWidget *outer = key.isEmpty() ? make() : keep<QWidget>(QStringLiteral("card#") + key, make);
    auto *inner = outer->findChild<QWidget *>(QStringLiteral("itemCardInner"));
    auto *col = static_cast<QVBoxLayout *>(inner->layout());
    // The head is made anew; of the rest, what the card held and no longer holds goes, and what it
    // still holds stays its child (laid out again only).
    for (QWidget *child : inner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!controls.contains(child))
            kit::retire(child);
    while (QLayoutItem *item = col->takeAt(0))
        delete item;
    auto *head = new QWidget;
    auto *headLay = new QHBoxLayout(head);
    headLay->setContentsMargins(0, 0, 0, 0);
    headLay->addWidget(kit::text(title, 11, 500, AT::textMut), 1);
    auto *remove = new Clickable(Glyphs::label(Glyph::close, 14, AT::textDim), std::move(onRemove));
    remove->setObjectName(QStringLiteral("removeItem"));
    headLay->addWidget(remove);
    col->addWidget(head);
    head->show();
    for (QWidget *c : controls)
        if (c) {
            col->addWidget(c);
            c->show();
        }
    return outer;
}

} // namespace storefront
