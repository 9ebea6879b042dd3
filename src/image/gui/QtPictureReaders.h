// The readers built on Qt's image plugins (bmp, ico, png, gif, the
// portable maps, tiff) and on libjpeg-turbo (jpeg).
#pragma once

#include <functional>

#include "image/gui/PictureReaders.h"

// Hands each built-in reader to `add` with its class.
void RegisterQtPictureReaders(const std::function<void(TPictureReaderClass, TPictureReaderFn)>& add);

// The EXIF orientation value (1..8) Qt reports as a transformation.
int OrientationFromTransformation(int transformation);

// `image` turned upright from EXIF orientation `orientation`.
QImage ApplyOrientation(const QImage& image, int orientation);
