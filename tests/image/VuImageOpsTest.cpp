// The dispatcher on a picture's raster: conversion over the background,
// the slider dialog, and what the edits record for a later save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "image/gui/Fsel255.h"
#include "image/gui/VuImageOps.h"

namespace {

// A picture held as a plain QImage.
struct TFakePicture {
    QImage image;
    TVuOpPicture Ops()
    {
        return TVuOpPicture{[this] { return image.size(); }, [this](QColor bg) { return FlattenImage(image, bg); },
                            [this] { return image; }, [this](const QImage& i) { image = i; }};
    }
};

// When the next modal dialog shows: sets its slider and presses a button.
void AnswerDialog(int value, bool apply, int* seenMaximum)
{
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<Tfsel255*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (seenMaximum)
            *seenMaximum = dialog->sTrackBar1->maximum();
        EXPECT_EQ(dialog->sTrackBar1->value(), 1);
        dialog->sTrackBar1->setValue(value);
        (apply ? dialog->btnok : dialog->btncancel)->click();
    });
}

}  // namespace

TEST(ImageOps, BitmapAndImageConvertBothWays)
{
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(10 * x, 20 * y, 7));
    for (auto format : {TVuPixelFormat::pf24bit, TVuPixelFormat::pf32bit}) {
        const TVuBitmap b = BitmapFromImage(image, format);
        EXPECT_EQ(b.Pixel(2, 1), TVuColorRef(20 | 20 << 8 | 7 << 16));  // 0x00BBGGRR
        const QImage back = ImageFromBitmap(b);
        EXPECT_EQ(back.format(), format == TVuPixelFormat::pf24bit ? QImage::Format_BGR888 : QImage::Format_RGB32);
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
        // A 24-bit raster and its bitmap share the pixels.
        if (format == TVuPixelFormat::pf24bit) {
            EXPECT_EQ(BitmapFromImage(back, format).Data(), back.constBits());
        }
    }
}

TEST(ImageOps, TransparentPartsTakeTheBackgroundAndPaletteBecomesTwentyFourBit)
{
    // A 4 × 2 transparent picture with one opaque red pixel, turned clockwise.
    QImage argb(4, 2, QImage::Format_ARGB32);
    argb.fill(Qt::transparent);
    argb.setPixel(0, 0, qRgba(255, 0, 0, 255));
    TFakePicture picture{argb};
    TVuImageEdits edits;
    auto ops = picture.Ops();
    ASSERT_TRUE(ApplyImageOpTo(ops, ioRotateCW, QColor(0x80, 0x80, 0x80), edits, nullptr));
    ASSERT_EQ(picture.image.size(), QSize(2, 4));
    EXPECT_EQ(picture.image.pixel(1, 0), qRgb(255, 0, 0));  // the top-left went to the top-right
    EXPECT_EQ(picture.image.pixel(0, 0), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(picture.image.pixel(1, 3), qRgb(0x80, 0x80, 0x80));
    EXPECT_TRUE(edits.converted);
    EXPECT_EQ(edits.format, TVuPixelFormat::pf24bit);

    QImage indexed(2, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
    indexed.fill(1);
    TFakePicture palette{indexed};
    TVuImageEdits paletteEdits;
    auto paletteOps = palette.Ops();
    ASSERT_TRUE(ApplyImageOpTo(paletteOps, ioNegative, Qt::black, paletteEdits, nullptr));
    EXPECT_EQ(palette.image.pixel(1, 1), qRgb(55, 155, 205));
    EXPECT_EQ(paletteEdits.format, TVuPixelFormat::pf24bit);
}

TEST(ImageOps, DialogAsksWithTheFiltersMaximumAndCancelKeepsThePixels)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    image.setPixel(3, 3, qRgb(250, 0, 0));
    TFakePicture picture{image};
    TVuImageEdits edits;
    auto ops = picture.Ops();

    int maximum = 0;
    AnswerDialog(9, false, &maximum);
    EXPECT_TRUE(ApplyImageOpTo(ops, ioPixelate, Qt::white, edits, nullptr));
    EXPECT_EQ(maximum, 50);
    EXPECT_EQ(picture.image.format(), QImage::Format_BGR888);  // converted to 24 bits, pixels kept
    EXPECT_EQ(picture.image.convertToFormat(QImage::Format_RGB32), image);
    EXPECT_TRUE(edits.converted);
    EXPECT_FALSE(edits.changed);

    AnswerDialog(255, true, &maximum);
    EXPECT_TRUE(ApplyImageOpTo(ops, ioPosterize, Qt::white, edits, nullptr));
    EXPECT_EQ(maximum, 255);
    EXPECT_EQ(picture.image.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(edits.format, TVuPixelFormat::pf32bit);
    EXPECT_FALSE(edits.onlyTurns);

    // The next operation works on 24 bits again.
    AnswerDialog(3, true, &maximum);
    EXPECT_TRUE(ApplyImageOpTo(ops, ioBlur, Qt::white, edits, nullptr));
    EXPECT_EQ(maximum, 10);
    EXPECT_EQ(edits.format, TVuPixelFormat::pf24bit);

    // An empty picture is no bitmap: nothing runs.
    TFakePicture empty;
    auto emptyOps = empty.Ops();
    TVuImageEdits none;
    EXPECT_FALSE(ApplyImageOpTo(emptyOps, ioRotateCW, Qt::white, none, nullptr));
    EXPECT_FALSE(none.converted);
}
