#include "image/gui/Fsel255.h"

#include <QFont>
#include <algorithm>
#include <QPushButton>
#include <QSlider>

Tfsel255::Tfsel255(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("fsel255"));
    setFixedSize(365, 86);
    setModal(true);
    // The buttons are laid out for a small 8-point face.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    sTrackBar1 = new QSlider(Qt::Horizontal, this);
    sTrackBar1->setObjectName(QStringLiteral("sTrackBar1"));
    sTrackBar1->setGeometry(0, 8, 363, 33);
    sTrackBar1->setRange(1, 255);
    sTrackBar1->setValue(1);
    sTrackBar1->setTickPosition(QSlider::NoTicks);

    btnok = new QPushButton(QStringLiteral("Применить"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setGeometry(199, 56, 75, 25);
    btnok->setDefault(true);
    btncancel = new QPushButton(QStringLiteral("Отмена"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    btncancel->setGeometry(280, 56, 75, 25);
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfsel255::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the main window rather than wherever the window manager
    // puts a tool window.
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect frame = owner->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    FitButtons();
    sTrackBar1->setFocus();
}

void Tfsel255::FitButtons()
{
    // A caption wider than its button (a translation, a larger face or a
    // skin's padding) widens the button to the left; the right edges stay.
    int right = btncancel->geometry().right();
    for (QPushButton* button : {btncancel, btnok}) {
        const int needed = button->sizeHint().width();
        QRect r = button->geometry();
        const int width = std::max(r.width(), needed);
        r.setLeft(right - width + 1);
        r.setWidth(width);
        button->setGeometry(r);
        right = r.left() - 6;
    }
}

std::optional<int> Tfsel255::Ask(QWidget* parent, int maximum)
{
    Tfsel255 dialog(parent);
    dialog.sTrackBar1->setMaximum(maximum);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.sTrackBar1->value();
}
