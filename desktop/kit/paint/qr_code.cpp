/*
 * Turns a text into a QR picture, or into a message saying why there is none, and shows either in
 * a fixed square widget. renderQrCode() encodes through function pointers resolved at run time,
 * then paints the modules into an image. QrCodeView passes each result through showCode(), which
 * stores it and sets the message label, while paintEvent() draws only a stored image.
 */
#include "desktop/kit/paint/qr_code.h"

#include "desktop/theme/at.h"
#include "shared/core/platform/late_library.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

#include <qrencode.h>

namespace {

// Bytes from 0x80 up occur in UTF-8 only as parts of non-ASCII characters, so one such byte
// decides the answer.
bool plainAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// libqrencode is loaded at the first code drawn, not with the program: the login screen's first
// paint needs none, and each library loaded costs every start its mapping and relocation.
struct Encoder {
    decltype(&QRinput_new2) inputNew = nullptr;
    decltype(&QRinput_free) inputFree = nullptr;
    decltype(&QRinput_appendECIheader) appendEci = nullptr;
    decltype(&QRinput_append) append = nullptr;
    decltype(&QRcode_encodeInput) encode = nullptr;
    decltype(&QRcode_free) codeFree = nullptr;

    // All six pointers are needed, the two free functions included, because the deleters below
    // call them without a check.
    bool loaded() const { return inputNew && inputFree && appendEci && append && encode && codeFree; }

    static const Encoder &instance()
    {
        // The static local runs the lookup once per process, and its outcome is kept even when
        // symbols are missing, so later calls do not try again.
        static const Encoder encoder = [] {
            Encoder e;
            resolveLate(QStringLiteral("qrencode"), 4, lateSymbol(e.inputNew, "QRinput_new2"),
                        lateSymbol(e.inputFree, "QRinput_free"), lateSymbol(e.appendEci, "QRinput_appendECIheader"),
                        lateSymbol(e.append, "QRinput_append"), lateSymbol(e.encode, "QRcode_encodeInput"),
                        lateSymbol(e.codeFree, "QRcode_free"));
            return e;
        }();
        return encoder;
    }
};

// These deleters let unique_ptr release library objects on each early return. unique_ptr skips
// them for null, so they run only after loaded() has passed and an object exists.
struct CodeFree {
    void operator()(QRcode *c) const { Encoder::instance().codeFree(c); }
};
struct InputFree {
    void operator()(QRinput *i) const { Encoder::instance().inputFree(i); }
};

constexpr int kUtf8Eci = 26;

} // namespace

QrCode renderQrCode(const QString &text, int side)
{
    if (text.isEmpty())
        return {.failure = QStringLiteral("没有可以生成二维码的内容")};
    const QString tooLong = QStringLiteral("内容太长,生成不了二维码");
    const QByteArray data = text.toUtf8();
    const Encoder &qr = Encoder::instance();
    if (!qr.loaded())
        return {.failure = QStringLiteral("二维码生成失败")};
    // Version 0 lets the library pick the smallest symbol that fits; level M trades some capacity
    // for error correction.
    std::unique_ptr<QRinput, InputFree> input(qr.inputNew(0, QR_ECLEVEL_M));
    if (!input)
        return {.failure = QStringLiteral("二维码生成失败")};
    // Plain ASCII reads the same under every guess and keeps its smaller code unmarked.
    if (!plainAscii(data) && qr.appendEci(input.get(), kUtf8Eci) != 0)
        return {.failure = QStringLiteral("二维码生成失败")};
    // The ECI header has to be in the input before this data, since it applies to what follows it.
    if (qr.append(input.get(), QR_MODE_8, int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()))
        != 0)
        return {.failure = tooLong};
    std::unique_ptr<QRcode, CodeFree> code(qr.encode(input.get()));
    if (!code)
        return {.failure = tooLong};
    const int n = code->width;
    // Whole pixels per module keep the edges sharp enough for any camera; fewer pixels than
    // modules cannot be read at all.
    const int module = side / n;
    if (module < 1)
        return {.failure = QStringLiteral("内容太长,这么小的二维码扫不出来")};
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    const int origin = (side - n * module) / 2;
    QPainter p(&img);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Only the lowest bit of a module byte says dark or light; the library uses the higher
            // bits for other information about the module.
            if (code->data[y * n + x] & 1)
                p.fillRect(origin + x * module, origin + y * module, module, module, Qt::black);
        }
    }
    // The painter ends before the image is copied into the result, as copying a QImage that is
    // still being painted on forces a deep copy.
    p.end();
    return {.image = img};
}

QrCodeView::QrCodeView(int side, QWidget *parent) : QWidget(parent), m_side(side)
{
    setObjectName(QStringLiteral("qrCode"));
    setFixedSize(side, side);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    // The label has no parent here; adding it to the layout hands it to this widget, which then
    // owns it.
    m_failure = new QLabel;
    m_failure->setObjectName(QStringLiteral("qrFailure"));
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setWordWrap(true);
    m_failure->setAlignment(Qt::AlignCenter);
    QFont f = m_failure->font();
    f.setPixelSize(12);
    m_failure->setFont(f);
    QPalette pal = m_failure->palette();
    pal.setColor(QPalette::WindowText, AT::zinc500);
    m_failure->setPalette(pal);
    m_failure->hide();
    v->addWidget(m_failure);
}

void QrCodeView::setText(const QString &text)
{
    showCode(renderQrCode(text, m_side));
}

void QrCodeView::clear()
{
    showCode(QrCode());
}

// Both setText() and clear() end here. An empty QrCode has neither image nor failure, so it blanks
// the widget and hides the label in the same pass.
void QrCodeView::showCode(QrCode code)
{
    m_code = std::move(code);
    m_failure->setText(m_code.failure);
    m_failure->setVisible(!m_code.failure.isEmpty());
    update();
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    if (m_code.isNull())
        return;
    QPainter p(this);
    // No scaling is needed, because the image was rendered with the same side the widget is fixed
    // to.
    p.drawImage(QPoint(0, 0), m_code.image);
}
