/*
 * Builds the find dialog in code: a text box above two columns of check boxes, with two buttons on
 * the right, each at a fixed pixel position. The start button accepts the dialog and cancel
 * rejects it. An event filter on the text box turns Enter and Escape into clicks on those buttons.
 * On each show the layout is widened to fit its captions, the dialog is centred over its owner's
 * window and the text box takes focus. The two getters copy the check boxes into plain structs,
 * which the header turns into an encoding and search options.
 */
#include "app/gui/FindDialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Each check box is 17 pixels high; the caption is read as UTF-8 because the captions in this file
// are non-ASCII literals, while the object name is plain Latin-1.
QCheckBox* Box(const char* name, const char* caption, int x, int y, int width, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(x, y, width, 17);
    return box;
}

// Every button shares x 323 and width 101, so the buttons form one column and only `y` differs.
QPushButton* Button(const char* name, const char* caption, int y, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(323, y, 101, 25);
    return button;
}

}  // namespace

TFindtextt::TFindtextt(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Findtextt"));
    setWindowTitle(QStringLiteral("Найти текст"));
    // 432 by 115 is the design size; FitCaptions later may widen it but keeps this height.
    setFixedSize(432, 115);

    texttofind = new QLineEdit(this);
    texttofind->setObjectName(QStringLiteral("texttofind"));
    texttofind->setGeometry(8, 8, 416, 21);
    // The limit counts characters, so typed or pasted text is cut before it can outgrow the
    // search's byte limit.
    texttofind->setMaxLength(kMaxTextLength);
    // The filter is installed on the line edit itself, so eventFilter sees its key presses before
    // QLineEdit handles them.
    texttofind->installEventFilter(this);

    fullword = Box("fullword", "Только слова целиком", 8, 35, 135, this);
    reguse = Box("reguse", "С учётом регистра", 8, 61, 135, this);
    reverce = Box("reverce", "Искать назад", 8, 87, 135, this);
    encoem = Box("encoem", "OEM", 145, 35, 80, this);
    encutf8 = Box("encutf8", "UTF-8", 230, 35, 85, this);
    encunicode = Box("encunicode", "Unicode", 145, 61, 170, this);
    encunicodebe = Box("encunicodebe", "UnicodeBE", 145, 87, 170, this);

    start = Button("start", "Найти", 47, this);
    cancel = Button("cancel", "Отмена", 78, this);
    connect(start, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The boxes are independent, so several may be checked at once; turning them into one encoding is
// left to FindEncoding.
TFindEncodingBoxes TFindtextt::EncodingBoxes() const
{
    TFindEncodingBoxes boxes;
    boxes.Oem = encoem->isChecked();
    boxes.Unicode = encunicode->isChecked();
    boxes.UnicodeBE = encunicodebe->isChecked();
    boxes.Utf8 = encutf8->isChecked();
    return boxes;
}

TFindOptionBoxes TFindtextt::OptionBoxes() const
{
    TFindOptionBoxes boxes;
    boxes.MatchCase = reguse->isChecked();
    boxes.WholeWords = fullword->isChecked();
    boxes.Backward = reverce->isChecked();
    return boxes;
}

void TFindtextt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Layout is fitted before centring, so the centring uses the final width.
    FitCaptions();
    // Over the middle of the window it was opened from.
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->window()->frameGeometry();
        // For example, an owner frame centred at (500, 400) and a 432 by 115 dialog, whose rect
        // centre is (215, 57), put the dialog at (285, 343).
        move(frame.center() - rect().center());
    }
    texttofind->setFocus(Qt::OtherFocusReason);
}

void TFindtextt::FitCaptions()
{
    // The design's columns hold the design's captions; a language file's
    // may be longer. Each column widens to its longest caption, the
    // columns and buttons move right and the window grows, never shrinks.
    constexpr int kGap = 6;
    // The option column takes the widest of its current widths and caption hints; say 160, then
    // the encoding column starts at max(145, 8 + 160 + 6) = 174.
    int options = 0;
    for (QCheckBox* box : {fullword, reguse, reverce})
        options = std::max({options, box->width(), box->sizeHint().width()});
    for (QCheckBox* box : {fullword, reguse, reverce})
        box->resize(options, box->height());
    const int encodings = std::max(encoem->x(), fullword->x() + options + kGap);
    encoem->setGeometry(encodings, encoem->y(), std::max(encoem->width(), encoem->sizeHint().width()), encoem->height());
    // UTF-8 sits a gap right of the OEM box's right edge, or stays where it is if that is further
    // right.
    encutf8->setGeometry(std::max(encutf8->x(), encoem->geometry().right() + 1 + kGap), encutf8->y(),
                         std::max(encutf8->width(), encutf8->sizeHint().width()), encutf8->height());
    int right = encutf8->geometry().right();
    for (QCheckBox* box : {encunicode, encunicodebe}) {
        // Both Unicode boxes reach at least to the UTF-8 box's right edge, so the encoding column
        // keeps one right edge.
        box->setGeometry(encodings, box->y(), std::max({box->width(), box->sizeHint().width(), right + 1 - encodings}),
                         box->height());
        right = std::max(right, box->geometry().right());
    }
    // Two gaps separate the buttons from the boxes; if `right` is 314, the buttons go to max(323,
    // 314 + 1 + 12) = 327.
    const int buttons = std::max(start->x(), right + 1 + 2 * kGap);
    int buttonWidth = start->width();
    for (QPushButton* button : {start, cancel})
        buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    for (QPushButton* button : {start, cancel})
        button->setGeometry(buttons, button->y(), buttonWidth, button->height());
    // Adding texttofind's x as the right margin keeps the window's two margins equal.
    const int width = std::max(this->width(), buttons + buttonWidth + texttofind->x());
    setFixedSize(width, height());
    // The text box spans the new width less its left and right margins.
    texttofind->resize(width - 2 * texttofind->x(), texttofind->height());
}

bool TFindtextt::eventFilter(QObject* watched, QEvent* event)
{
    // In the text box Enter finds and Escape cancels; the key goes no
    // further.
    if (watched == texttofind && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // click() emits clicked, so accept or reject runs through the connections made in the
            // constructor.
            start->click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancel->click();
            return true;
        }
    }
    // All other events, and keys other than these, go on as usual.
    return QDialog::eventFilter(watched, event);
}
