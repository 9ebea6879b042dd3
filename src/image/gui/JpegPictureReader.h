// The JPEG reader (jpg jpeg jfif jpe) over libjpeg-turbo.
#pragma once

#include "image/gui/PictureReaders.h"

// Decodes the file; with a size hint, at the DCT scale that just covers it
// (fullSize then holds the picture's size). The EXIF orientation is applied
// and recorded.
TPictureReadResult ReadJpegPicture(const TPictureReadRequest& request);
