#pragma once
// QR codes drawn by the program (libqrencode, loaded at the first code): the login screen's code,
// the official-account authorisation, the pick-up pages of articles and notes and the phone pickup
// of a composed film.
//
// A text that is not plain ASCII is marked as UTF-8 (ECI 26), so a scanner that would otherwise
// guess Latin-1 or Shift JIS reads "猫" as 猫. The picture is always the side asked for, whole-pixel
// modules centred on white; when no code can be made (an empty text, a text past the code's
// capacity, more modules than pixels) there is no picture but the reason, which `QrCodeView`
// shows in the code's place.

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;

struct QrCode {
    QImage image;    // `side` pixels square, black modules on white, no quiet zone of its own
    QString failure; // why there is no image; empty when there is one (or nothing was asked)
    bool isNull() const { return image.isNull(); }
};

QrCode renderQrCode(const QString &text, int side);

// A code `side` pixels square on the white of whatever holds it; the failure's words
// (object name "qrFailure") in its place when there is no code.
class QrCodeView : public QWidget {
public:
    explicit QrCodeView(int side, QWidget *parent = nullptr);
    // The code of `text`, or the reason there is none.
    void setText(const QString &text);
    // Nothing at all (nothing to show yet).
    void clear();
    const QrCode &code() const { return m_code; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void showCode(QrCode code);
    int m_side;
    QrCode m_code;
    QLabel *m_failure;
};
