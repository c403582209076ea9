/*
 * Builds the word-processor export. `pictureOf` crops the capture to the picture box. `run` saves
 * that crop as a BMP through writeWholeFile, then packs it with the particulars text into a .docx
 * saved under a free name. If the picture file cannot be written, that is only recorded in the
 * result.
 */
#include "report/wordexport.h"

#include "platform/programfolder.h"
#include "report/wholefile.h"

#include <QIODevice>

#include <cmath>

namespace kelvane::report::wordexport {

QImage pictureOf(const QImage &captured) {
    // Twips to the capture's pixels: 15 twips a pixel at 96 dpi, times the screen's scaling.
    const qreal ratio = captured.devicePixelRatio();
    // At a device pixel ratio of 1 this is 783 by 564 pixels; at 1.5 it is 1175 by 846 after
    // rounding.
    const int width = int(std::lround(11745 / 15.0 * ratio));
    const int height = int(std::lround(8460 / 15.0 * ratio));
    QImage picture =
        captured.copy(0, 0, std::min(width, captured.width()), std::min(height, captured.height()));
    // The crop is then treated as plain pixels, not scaled by the screen's ratio.
    picture.setDevicePixelRatio(1);
    return picture;
}

DocxDocument document(const QImage &picture, const QString &particulars) {
    DocxDocument document;
    document.addParagraph();
    document.addPicture(picture);
    document.addParagraph();
    document.addParagraph(particulars);
    return document;
}

QString pictureFile() {
    return ProgramFolder::file(QStringLiteral("GardnerProfile.bmp"));
}

Status run(const QImage &captured, const QString &particulars, const QString &pictureFile,
           const QString &folder, Result *result) {
    *result = Result();
    const QImage picture = pictureOf(captured);

    result->picture = writeWholeFile(pictureFile, [&](QIODevice *device, bool *) {
        return picture.save(device, "BMP") ? Status::success()
                                           : Status::failure(device->errorString());
    });

    QByteArray bytes;
    if (const Status packed = document(picture, particulars).package(&bytes); !packed)
        return packed;
    return saveUnderFreeName(folder, QStringLiteral("Gardner"), QStringLiteral(".docx"), bytes,
                             &result->documentPath);
}

} // namespace kelvane::report::wordexport
