// The readers of the picture table's rare formats (Targa, PCX, SGI,
// Photoshop, Alias/Wavefront, Autodesk, Kodak Photo-CD, Dr. Halo, Paint
// Shop Pro, EPS and the metafiles): each decodes in the helper
// peekwell-imgdecode of the program folder, so a hostile file cannot take
// the viewer down. A helper that is missing, crashes or runs out of time
// gives the reader's error message; these formats are never decoded in the
// viewer's own process instead.
#pragma once

#include <QImage>
#include <QString>

#include "image/core/ImgRaster.h"

// Registers a reader for every class above with RegisterPictureReader.
// `programDir` is the program folder (AppDir, ending with "/"), where the
// helper is looked for when a picture is read. Call at start-up.
void RegisterHelperPictureReaders(const QString& programDir);

// The helper's raster as a QImage (Format_ARGB32 when it has alpha,
// Format_RGB32 otherwise) that takes over the pixels without copying them.
QImage RasterToImage(TImgRaster&& raster);
