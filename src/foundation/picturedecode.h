#pragma once
// Decoding picture files ahead for views: on worker threads, several at once within a memory budget.
#include "picturefiles.h"

#include <QImage>
#include <QSizeF>
#include <QStringList>
#include <QVector>
#include <functional>

// A picture decoded ahead for a view (on any thread), with what its file's header tells.
struct DecodedPicture {
    QImage image;               // null when the file could not be decoded
    PictureFileInfo info;       // of the decoded picture
    bool headerRead = false;    // ReadPictureFileInfo's outcome for the file
    PictureFileInfo header;     // and its values
    QString error;              // when not decoded: why, as the user is told
};
// The memory that the decodes of DecodePictureFiles running at once may take.
inline constexpr qint64 DecodeBudgetBytes = qint64(512) * 1024 * 1024;
// The memory that decoding the file takes at its peak (with a valid fitTo, no larger than fitted
// there), from its header: the picture as its reader decodes it, the copies made to scale, turn or
// bring it to 8 bits a channel, and the picture kept.
qint64 PictureDecodeCost(const QString& path, QSizeF fitTo);
// What DecodePictureFiles did, for those who watch it.
struct DecodeTally {
    int mostAtOnce = 0;             // the most decodes that ran at once
    qint64 mostBudgetAtOnce = 0;    // the most of the budget they held at once
    QVector<qint64> costs;          // each file's cost, as the budget counted it, in the paths' order
    int eventRounds = 0;            // how often the calling thread processed its events while it waited
};
// Decodes the files on worker threads, one a core, as many at once as their costs
// (PictureDecodeCost) fit in budgetBytes; a picture that costs more is decoded alone. With a valid
// fitTo, no larger than fitted there. Each result goes to arrived (when given) on the calling
// thread, in the order of the paths, as soon as it and those before it are in; meanwhile the
// window thread processes its events but the user's input (it keeps painting). The results stand
// in the order of the paths.
QVector<DecodedPicture> DecodePictureFiles(const QStringList& paths, QSizeF fitTo,
                                           qint64 budgetBytes = DecodeBudgetBytes,
                                           const std::function<void(qsizetype, const DecodedPicture&)>& arrived = {},
                                           DecodeTally* tally = nullptr);

