// Times the applet element for a project of 1,000 frames whose pictures lie on disk: half of them
// GIF, half JPEG, 640 by 480 pixels. Run: bench_applet [frames] [rounds]
#include "output/applet.h"

#include <Magick++.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Magick::InitializeMagick(argv[0]);
    // A count that is not a number gives 0 from atoi and is raised to 1, so there is always at
    // least one frame and one round.
    const int frameCount = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTextStream out(stdout);

    // Every file the bench writes lies under this temporary folder, and QTemporaryDir deletes the
    // folder when main returns.
    QTemporaryDir dir;
    const QString gif = dir.path() + "/pics/f0.gif";
    const QString jpg = dir.path() + "/pics/f0.jpg";
    QDir().mkpath(dir.path() + "/pics");
    {
        QImage image(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
        // The JPEG is saved first at quality 75, and the GIF is made from it: Magick++ reads it
        // back, cuts it to 256 colours and writes it as GIF.
        image.save(jpg, "JPEG", 75);
        Magick::Image m(jpg.toStdString());
        m.quantizeColors(256);
        m.quantize();
        m.write(gif.toStdString());
    }
    // One file per frame, so that no read is served by the same small set of files.
    QVector<FrameInfo> frames{FrameInfo()};
    // The list starts with one default record, so the frame numbered n sits at index n, as the
    // decoding loop below expects when it reads frames[n].
    for (int n = 1; n <= frameCount; ++n) {
        // Odd frames copy the GIF and even frames copy the JPEG: frame 1 becomes frame1.gif and
        // frame 2 becomes frame2.jpg.
        const QString source = n % 2 ? gif : jpg;
        const QString file = dir.path() + QString("/pics/frame%1.%2").arg(n).arg(n % 2 ? "gif" : "jpg");
        QFile::copy(source, file);
        FrameInfo f;
        f.ImageFile = file;
        // Effect runs through 0 to 20 and starts again: frame 21 has effect 0.
        f.Effect = qint16(n % 21);
        f.StartPos = 10;
        // Only frames whose number divides by 3 get a link: frame 3 links to page3.htm, and frames
        // 1 and 2 get none.
        f.Url = n % 3 ? QString() : QString("page%1.htm").arg(n);
        frames.append(f);
    }

    AppletFields fields;
    fields.classFolder = dir.path() + "/classes";
    fields.width = "640";
    fields.height = "480";
    AppletContext context;
    context.projectPath = dir.path() + "/Anim.zel";

    QList<double> times;
    qsizetype length = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        const AppletOutput result = BuildAppletHtml(fields, context, frames, frameCount);
        times << timer.nsecsElapsed() / 1e6;
        // The length kept is the last round's; -1 means the result held no html.
        length = result.html ? result.html->size() : -1;
    }
    // Once sorted, the first entry is the fastest and the last is the slowest. The entry at size/2
    // is the middle value, or the upper of the two middle values when the count is even.
    std::sort(times.begin(), times.end());

    // For comparison: decoding every picture to learn its size.
    QElapsedTimer timer;
    timer.start();
    qint64 area = 0;
    for (int n = 1; n <= frameCount; ++n)
        area += QImage(frames[n].ImageFile).width();
    const double decodeMs = timer.nsecsElapsed() / 1e6;

    out << "BuildAppletHtml, " << frameCount << " frames (GIF and JPEG, 640x480, on disk), " << rounds
        << " rounds\n";
    out << "  element: " << length << " characters\n";
    out << "  fastest " << times.first() << " ms, median " << times[times.size() / 2] << " ms, slowest "
        << times.last() << " ms\n";
    out << "  (decoding every picture instead: " << decodeMs << " ms)\n";
    // The exit code is 1 when the summed widths are 0, for example when none of the pictures could
    // be decoded.
    return area > 0 ? 0 : 1;
}
