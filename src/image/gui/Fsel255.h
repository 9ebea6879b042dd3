// Tfsel255: the small dialog that asks a filter for its value on a slider.
// It is made anew for every use, so the slider always starts at 1; the
// caller sets the maximum (50 pixelate, 25 waves, 10 blur, 255 posterize
// and noise). Its captions come from the language file ([Tfsel255]).
//
//   +--------------------------------------------------+
//   | [=o=================== sTrackBar1 ==============] |
//   |                          [ btnok ] [ btncancel ]  |
//   +--------------------------------------------------+
#pragma once

#include <QDialog>
#include <optional>

class QPushButton;
class QSlider;

class Tfsel255 : public QDialog {
    Q_OBJECT

public:
    // A tool window without system buttons, centred on `parent`'s window.
    explicit Tfsel255(QWidget* parent = nullptr);

    QSlider* sTrackBar1 = nullptr;
    QPushButton* btnok = nullptr;
    QPushButton* btncancel = nullptr;

    // Shows a fresh dialog modally with the slider's maximum `maximum`: the
    // slider's position when the user applied it, nullopt when cancelled
    // (the cancel button, Escape, or closing it).
    static std::optional<int> Ask(QWidget* parent, int maximum);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitButtons();
};
