#include "testmain.h"
#include "fileaccess.h"
#include "filesizelimit.h"
#include "turnedjpeg.h"

#include "foundation/button3d.h"
#include "foundation/globals.h"
#include "foundation/imageview.h"
#include "foundation/paths.h"
#include "imageconverter/frmimageproc.h"
#include "imageconverter/gifblocks.h"
#include "imageconverter/giftransparency.h"
#include "project/hooks.h"

#include <Magick++.h>

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Two colours side by side: the left half red, the right half blue.
QImage twoColours(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return picture;
}

// Many colours (more than a GIF can hold), so that the GIF of it differs from the picture.
QImage manyColours(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, qRgb((x * 255) / w, (y * 255) / h, ((x + y) * 7) % 256));
    return picture;
}

// A logo: a shaded disc with an anti-aliased edge on a white background (a few hundred colours).
QImage logo(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(w / 2.0, h / 2.0), h / 2.0);
    shade.setColorAt(0, QColor(250, 200, 40));
    shade.setColorAt(1, QColor(20, 60, 200));
    p.setBrush(shade);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(w / 2.0 - h / 2.5, h / 10.0, h * 0.8, h * 0.8));
    return picture;
}

// Colours that differ only in their lowest bits, scattered: what a coarse reduction merges.
QImage closeColours(int w, int h, int colours)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = (x * 7 + y * 13) % colours;
            picture.setPixel(x, y, qRgb(200 + (i & 3) * 12, 130 + ((i >> 2) & 3), 10 + (i >> 4)));
        }
    return picture;
}

// A logo on a see-through background, as 32-bit ARGB: a red disc, a white and a black box, a green
// band at alpha 200 (opaque) beside one at alpha 60 (see-through). The see-through pixels store
// the colour under.
QImage seeThroughLogo(QRgb under)
{
    QImage picture(90, 50, QImage::Format_ARGB32);
    picture.fill(qRgba(qRed(under), qGreen(under), qBlue(under), 0));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 90; ++x) {
            if ((x - 20) * (x - 20) + (y - 25) * (y - 25) <= 15 * 15)
                picture.setPixel(x, y, qRgb(0xD0, 0x20, 0x20));
            else if (x >= 45 && x < 85 && y >= 8 && y < 42)
                picture.setPixel(x, y, (x >= 55 && x < 75 && y >= 18 && y < 32) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            else if (y >= 44 && y < 47)
                picture.setPixel(x, y, qRgba(0, 128, 0, x < 45 ? 200 : 60));
        }
    return picture;
}

// The logo as a GIF with a transparent key colour: key where the logo is see-through, made the
// file's transparent colour; the key's table entry then takes the colour shown.
void writeKeyedGif(const QString& path, QRgb key, QRgb shown);

// A picture file decoded by GraphicsMagick, 32-bit ARGB.
QImage magickDecoded(const QString& path)
{
    Magick::Image image;
    image.read(path.toStdString());
    QImage out(int(image.columns()), int(image.rows()), QImage::Format_ARGB32);
    image.write(0, 0, image.columns(), image.rows(), "BGRA", Magick::CharPixel, out.bits());
    return out;
}

void writeMagick(const QString& path, const QImage& picture, const char* format)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Magick::InitializeMagick(nullptr);
    Magick::Image image(unsigned(rgb.width()), unsigned(rgb.height()), "BGRP", Magick::CharPixel, rgb.constBits());
    image.depth(8);
    image.magick(format);
    image.write(path.toStdString());
}

void writeGif(const QString& path, const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Magick::InitializeMagick(nullptr);
    Magick::Image image(unsigned(rgb.width()), unsigned(rgb.height()), "BGRP", Magick::CharPixel, rgb.constBits());
    image.magick("GIF");
    image.write(path.toStdString());
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeKeyedGif(const QString& path, QRgb key, QRgb shown)
{
    QImage opaque = seeThroughLogo(key);
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            if (qAlpha(opaque.pixel(x, y)) < 128)
                opaque.setPixel(x, y, key | 0xFF000000u);
    writeGif(path, opaque.convertToFormat(QImage::Format_RGB32));
    QVERIFY(MakeGifTransparent(qRed(key) | (qGreen(key) << 8) | (qBlue(key) << 16), path));
    if (shown == key)
        return;
    // The global colour table stands after the 13-byte header; the key's entry shows another colour.
    QByteArray bytes = bytesOf(path);
    QByteArray entry;
    entry.append(char(qRed(key))).append(char(qGreen(key))).append(char(qBlue(key)));
    const qsizetype at = bytes.indexOf(entry, 13);
    QVERIFY(at >= 13 && (at - 13) % 3 == 0);
    bytes[at] = char(qRed(shown));
    bytes[at + 1] = char(qGreen(shown));
    bytes[at + 2] = char(qBlue(shown));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QString bytesText(const QString& path)
{
    return QStringLiteral("Bytes : ") + QString::number(QFileInfo(path).size());
}

// The colour table a GIF file's first image uses.
QByteArray tableOf(const QString& path)
{
    QByteArray table;
    ReadGifTransparentColour(path, table);
    return table;
}

QImage decoded(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// A GIF file's picture as the window's encoder makes it of a file: the 8-bit GIF, decoded.
QImage decodedGif(const QString& picture)
{
    ImageView view;
    const QString out = picture + QStringLiteral(".8bit.gif");
    if (!view.LoadFile(picture) || !view.SaveFile(out, 2, 8, 1))
        return {};
    return decoded(out);
}

QImage shown(const ImageView* view)
{
    return view->picture().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestConverter : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QWidget* m_main = nullptr;
    Scripted m_s{};
    QString m_project;             // what hooks().projectPath answers
    bool m_saveFirstAnswer = true;
    int m_saveFirstCalls = 0;
    QStringList m_added;

    QString pic(const QString& name) const { return m_dir.filePath(name); }
    static QString gifWork() { return GifWorkingFile(); }
    static QString jpegWork() { return JpegWorkingFile(); }

    frmImageProc* edit()
    {
        callHook(hooks().openImageConverter);
        return imageConverterWindow();
    }

    void open(frmImageProc* w, const QString& path)
    {
        m_s.dialogs->choose(path);
        w->cmdOpenimg->click();
    }

    // What the window's encoder makes of a picture file: a JPEG at the factor, or an 8-bit GIF.
    // (The encoder's GIF is compared decoded: the unused entries of its colour table vary.)
    QByteArray encoded(const QString& picture, bool gif, int factor = 1)
    {
        ImageView view;
        if (!view.LoadFile(picture))
            return {};
        const QString out = pic(QStringLiteral("reference.out"));
        QFile::remove(out);
        if (!view.SaveFile(out, gif ? 2 : 10, gif ? 8 : 24, factor))
            return {};
        return bytesOf(out);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeGif(pic("two.gif"), twoColours(40, 30));
        writeGif(pic("trans.gif"), twoColours(40, 30));
        QVERIFY(MakeGifTransparent(0xFF0000, pic("trans.gif")));      // blue
        writeGif(pic("big.gif"), twoColours(400, 300));
        QVERIFY(manyColours(40, 30).save(pic("many.jpg"), "JPEG", 90));
        QVERIFY(manyColours(40, 30).save(pic("many.png"), "PNG"));
        QVERIFY(twoColours(40, 30).save(pic("two.bmp"), "BMP"));
        QVERIFY(QDir(m_dir.path()).mkdir("pics"));
        writeGif(pic("pics/rel.gif"), twoColours(40, 30));
        QVERIFY(logo(120, 80).save(pic("logo.png"), "PNG"));
        writeMagick(pic("close.pcx"), closeColours(70, 50, 120), "PCX");
        {
            // A JPEG whose header claims 8000 x 9000 pixels, more than the program decodes.
            QByteArray huge = bytesOf(pic("many.jpg"));
            const qsizetype sof = huge.indexOf(QByteArrayView("\xFF\xC0", 2));
            QVERIFY(sof > 0);
            huge[sof + 5] = char(9000 >> 8);
            huge[sof + 6] = char(9000 & 0xFF);
            huge[sof + 7] = char(8000 >> 8);
            huge[sof + 8] = char(8000 & 0xFF);
            QFile f(pic("huge.jpg"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(huge);
        }
        {
            // A BMP whose header is 50 bytes long but laid out as the old 12-byte header; where the
            // Windows header keeps its depth stands 64, and its compression field is 1.
            QByteArray header("\x32\0\0\0\x28\0\x1e\0\x01\0\x18\0", 12);
            header.append(QByteArray(38, '\0'));
            header[14] = 64;
            header[16] = 1;
            const QByteArray pixels(120 * 30, '\x40');
            QByteArray bmp("BM\0\0\0\0\0\0\0\0\x40\0\0\0", 14);
            bmp[2] = char((64 + pixels.size()) & 0xFF);
            bmp[3] = char((64 + pixels.size()) >> 8);
            QFile file(pic("badheader.bmp"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bmp + header + pixels);
        }
        QVERIFY(seeThroughLogo(qRgb(0, 0, 0)).save(pic("alpha_black.png"), "PNG"));
        QVERIFY(seeThroughLogo(qRgb(255, 255, 255)).save(pic("alpha_white.png"), "PNG"));
        QVERIFY(seeThroughLogo(qRgb(0xD0, 0x20, 0x20)).save(pic("alpha_red.png"), "PNG"));
        writeKeyedGif(pic("key_black.gif"), qRgb(255, 0, 255), qRgb(0, 0, 0));
        writeKeyedGif(pic("key_unique.gif"), qRgb(255, 0, 255), qRgb(255, 0, 255));
        QVERIFY(seeThroughLogo(qRgb(255, 255, 255)).convertToFormat(QImage::Format_RGB32).save(pic("disc.png"), "PNG"));
        {
            // A banner: a 2400 x 300 screen whose first image, 200 x 100, stands at (50, 60).
            QImage frame(200, 100, QImage::Format_RGB32);
            frame.fill(qRgb(255, 0, 0));
            Magick::Image image(200, 100, "BGRP", Magick::CharPixel, frame.constBits());
            image.page(Magick::Geometry(2400, 300, 50, 60));
            image.magick("GIF");
            image.write(pic("banner.gif").toStdString());
        }
        // 35 bytes that declare a 9000 x 9000 screen with one 1 x 1 image on it.
        writeFile(pic("screen9000.gif"), QByteArray("GIF89a\x28\x23\x28\x23\x80\x00\x00"
                                                    "\x00\x00\x00\xFF\xFF\xFF"
                                                    "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                                                    "\x02\x02\x44\x01\x00\x3B",
                                                    35));
        writeFile(pic("turned.jpg"), turnedJpeg(twoColours(120, 60)));
        {
            // Three colours, a four-entry table, and a transparent index (3) that no pixel has.
            QImage three = twoColours(40, 30);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 40; ++x)
                    three.setPixel(x, y, qRgb(0, 200, 0));
            writeGif(pic("unused_key.gif"), three);
            QByteArray bytes = bytesOf(pic("unused_key.gif"));
            // The control extension stands right after the table; it marks entry 3, black.
            QVERIFY(bytes.startsWith("GIF89a") && (quint8(bytes[10]) & 0x87) == 0x81);
            QVERIFY(bytes.mid(22, 5) == QByteArray("\x00\x00\x00\x21\xF9", 5));
            bytes[28] = char(bytes[28] | 1);
            bytes[31] = 3;
            writeFile(pic("unused_key.gif"), bytes);
        }
        QFile bad(pic("bad.gif"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("GIF89a this is not a picture");
    }

    void init()
    {
        m_s = installScriptedServices();
        resetFoundationGlobals();
        hooks() = Hooks();
        installImageConverter();
        m_main = new QWidget;
        m_main->setGeometry(10, 10, 780, 560);   // inside the 800 x 600 offscreen screen
        hooks().mainWindow = [this] { return m_main; };
        hooks().defaultFolder = [this] { return m_dir.path(); };
        m_project.clear();
        hooks().projectPath = [this] { return m_project; };
        m_saveFirstAnswer = true;
        m_saveFirstCalls = 0;
        m_added.clear();
        hooks().saveFirstTest = [this] {
            ++m_saveFirstCalls;
            return m_saveFirstAnswer;
        };
        hooks().AddFrameFile = [this](const QString& path) { m_added << path; };
        QFile::remove(gifWork());
        QFile::remove(jpegWork());
    }

    void cleanup()
    {
        delete imageConverterWindow();
        delete m_main;
        m_main = nullptr;
        hooks() = Hooks();
    }

    void windowAtLoad()
    {
        frmImageProc* w = edit();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Image Processing"));
        QCOMPARE(w->parentWidget(), m_main);
        QVERIFY((w->frameGeometry().center() - m_main->frameGeometry().center()).manhattanLength() <= 4);
        QCOMPARE(w->findChild<QLabel*>("lblBitsPerPixel_2")->text(), QStringLiteral("bitsperpixel"));
        QCOMPARE(w->findChild<QLabel*>("lbldisksize_0")->text(), QStringLiteral("disksize"));
        QCOMPARE(w->findChild<QGroupBox*>("fraInfo_1")->title(), QStringLiteral("JPEG Image Information"));
        QCOMPARE(w->findChild<Button3D*>("btnsave_1")->text(), QStringLiteral("Save &Gif"));
        QVERIFY(w->sTableData.isEmpty());
        QVERIFY(!w->chkTransparent->isChecked());
        QCOMPARE(w->shpTransColour->FillColor(), 0xC0C0C0);
        QVERIFY(!w->ledOpen->ShownBitmap() && !w->ldGif->ShownBitmap() && !w->ldjpeg->ShownBitmap());

        // The open dialog.
        m_s.dialogs->cancel();
        w->cmdOpenimg->click();
        QCOMPARE(m_s.dialogs->fileCalls.size(), 1);
        const FileDialogRequest r = m_s.dialogs->fileCalls[0];
        QVERIFY(!r.save);
        QCOMPARE(r.title, QStringLiteral("Kinetra - Open Picture "));
        QCOMPARE(r.filter, QStringLiteral("BMP (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPEG (*.jpg)|*.jpg|JIF (*.jif)|*.jif|"
                                          "PNG (*.png)|*.png|PCX (*.pcx)|*.pcx|TIF (*.tif)|*.tif|LZW (*.lzw)|*.lzw|"
                                          "WMF (*.wmf)|*.wmf|All Files (*.*)|*.*"));
        QCOMPARE(r.initDir, m_dir.path());
        QCOMPARE(r.filterIndex, 0);
        QCOMPARE(r.flags, 34820);
        // Cancelling the very first Open loads nothing.
        QVERIFY(!QFile::exists(gifWork()) && !QFile::exists(jpegWork()));
        QVERIFY(!w->ledOpen->ShownBitmap());
        QCOMPARE(w->lblFile->text(), QString());
    }

    void factors_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("factor");
        QTest::newRow("100%") << 0 << "100%" << 2;
        QTest::newRow("80%") << 1 << "80%" << 53;
        QTest::newRow("70%") << 2 << "70%" << 78;
        QTest::newRow("60%") << 3 << "60%" << 104;
        QTest::newRow("50%") << 4 << "50%" << 129;
    }
    void factors()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(int, factor);
        frmImageProc* w = edit();
        QCOMPARE(w->rbJpeg[index]->text(), caption);
        QCOMPARE(frmImageProc::qualityFactor(caption), factor);
        open(w, pic("many.png"));
        if (index == 0)
            w->rbJpeg[1]->click();
        w->rbJpeg[index]->click();
        // The JPEG working file is the opened picture at that factor, and the view shows it.
        QCOMPARE(bytesOf(jpegWork()), encoded(pic("many.png"), false, factor));
        QCOMPARE(shown(w->ldjpeg), decoded(jpegWork()));
        QCOMPARE(w->lbldisksize[1]->text(), bytesText(jpegWork()));
        QCOMPARE(w->lblBitsPerPixel[1]->text(), QStringLiteral("Bits Per Pixel : 24"));
        QVERIFY(!m_s.cursor->busy);
        QVERIFY(m_s.cursor->history.contains(true));
    }

    // Which view feeds which working file, where the colour table comes from, what happens to the
    // quality option, and the information labels, by the kind of picture.
    void kinds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("gifSource");      // what the GIF working file is made of
        QTest::addColumn<bool>("optionReset");       // "100%" selected by the load
        QTest::addColumn<QString>("bits");           // the original's bits per pixel
        QTest::newRow("gif") << "two.gif" << "picture" << true << "Bits Per Pixel : 1";
        QTest::newRow("jpeg") << "many.jpg" << "factor 15" << false << "Bits Per Pixel : 24";
        QTest::newRow("png") << "many.png" << "picture" << true << "Bits Per Pixel : 24";
        QTest::newRow("bmp") << "two.bmp" << "picture" << true << "Bits Per Pixel : 24";
    }
    void kinds()
    {
        QFETCH(QString, file);
        QFETCH(QString, gifSource);
        QFETCH(bool, optionReset);
        QFETCH(QString, bits);
        const QString path = pic(file);
        frmImageProc* w = edit();
        w->rbJpeg[3]->setChecked(true);
        m_s.cursor->history.clear();
        open(w, path);

        QCOMPARE(w->lblFile->text(), path);
        QCOMPARE(w->fraInfoTag(0), gifWork());
        QCOMPARE(w->fraInfoTag(1), jpegWork());
        QCOMPARE(w->fraInfoTag(2), path);

        // GIF working file.
        QString gifFrom = path;
        if (gifSource != "picture") {
            const QString q15 = pic("q15.jpg");
            QFile::remove(q15);
            ImageView v;
            QVERIFY(v.LoadFile(path));
            QVERIFY(v.SaveFile(q15, 10, 24, 15));
            gifFrom = q15;
        }
        QCOMPARE(decoded(gifWork()), decodedGif(gifFrom));
        // The JPEG working file is the opened picture at 100%, whatever option is selected.
        QCOMPARE(bytesOf(jpegWork()), encoded(path, false, 2));
        QCOMPARE(shown(w->ldjpeg), decoded(jpegWork()));
        QCOMPARE(shown(w->ledOpen), decoded(path));
        // The GIF view shows the GIF working file's picture, and the colour table is that file's.
        QCOMPARE(shown(w->ldGif), decoded(gifWork()));
        if (file == "many.png")
            QVERIFY(decoded(gifWork()) != decoded(path));
        QCOMPARE(w->sTableData, tableOf(gifWork()));
        QVERIFY(!w->sTableData.isEmpty());
        QCOMPARE(w->rbJpeg[0]->isChecked(), optionReset);
        QCOMPARE(w->rbJpeg[3]->isChecked(), !optionReset);

        QCOMPARE(w->lblWidth->text(), QStringLiteral("Width : 40"));
        QCOMPARE(w->lblHeight->text(), QStringLiteral("Height : 30"));
        QCOMPARE(w->lblBitsPerPixel[0]->text(), QStringLiteral("Bits Per Pixel : 8"));
        QCOMPARE(w->lblBitsPerPixel[1]->text(), QStringLiteral("Bits Per Pixel : 24"));
        QCOMPARE(w->lblBitsPerPixel[2]->text(), bits);
        QCOMPARE(w->lbldisksize[0]->text(), bytesText(gifWork()));
        QCOMPARE(w->lbldisksize[1]->text(), bytesText(jpegWork()));
        QCOMPARE(w->lbldisksize[2]->text(), bytesText(path));
        // The busy pointer during the work, the normal one after it.
        QVERIFY(m_s.cursor->history.contains(true));
        QVERIFY(!m_s.cursor->busy);
        QVERIFY(m_s.messages->calls.isEmpty());
    }

    // While a picture is converted the window's events go on (it paints), under the busy pointer.
    void keepsPainting()
    {
        frmImageProc* w = edit();
        QList<bool> busyAtTick;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [&] { busyAtTick << m_s.cursor->busy; });
        timer.start();
        open(w, pic("many.jpg"));
        timer.stop();
        QVERIFY(!busyAtTick.isEmpty());
        QVERIFY(!busyAtTick.contains(false));
    }

    // The encoder works on its own reference to the pixels: views emptied while it runs (the
    // window goes on handling events meanwhile) free nothing it reads.
    void encodeKeepsItsPicture()
    {
        QImage big(2400, 1600, QImage::Format_RGB32);
        for (int y = 0; y < big.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(big.scanLine(y)), big.width(), qRgb(y % 256, 90, 200));
        QVERIFY(big.save(pic("bigpicture.png"), "PNG", 100));
        frmImageProc* w = edit();
        open(w, pic("bigpicture.png"));
        bool emptied = false;
        QTimer::singleShot(0, w, [&] {
            for (ImageView* v : {w->ledOpen, w->ldGif, w->ldjpeg})
                v->setShownBitmap(0);
            emptied = true;
        });
        w->rbJpeg[1]->click();
        QVERIFY(emptied);
        QCOMPARE(bytesOf(jpegWork()), encoded(pic("bigpicture.png"), false, 53));
    }

    void sameAgain_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("opened again") << false;
        QTest::newRow("dialog cancelled") << true;
    }
    void sameAgain()
    {
        QFETCH(bool, cancel);
        frmImageProc* w = edit();
        open(w, pic("two.gif"));
        const QByteArray table = w->sTableData;
        w->rbJpeg[4]->click();
        QVERIFY(QFile::remove(gifWork()));
        const int gifShown = w->ldGif->ShownBitmap();
        const int openShown = w->ledOpen->ShownBitmap();
        if (cancel) {
            m_s.dialogs->cancel();
            w->cmdOpenimg->click();
        } else {
            open(w, pic("two.gif"));
        }
        // The left view is loaded again and the JPEG recompressed at 100%; the GIF side is not
        // touched and the option stays.
        QVERIFY(w->ledOpen->ShownBitmap() != openShown);
        QCOMPARE(w->ldGif->ShownBitmap(), gifShown);
        QVERIFY(!QFile::exists(gifWork()));
        QCOMPARE(bytesOf(jpegWork()), encoded(pic("two.gif"), false, 2));
        QCOMPARE(w->sTableData, table);
        QVERIFY(w->rbJpeg[4]->isChecked());
        QCOMPARE(w->fraInfoTag(2), pic("two.gif"));
    }

    void transparentColourFromGif()
    {
        frmImageProc* w = edit();
        // A GIF without a transparent colour leaves swatch and tick as they were.
        open(w, pic("two.gif"));
        QVERIFY(!w->chkTransparent->isChecked());
        QCOMPARE(w->shpTransColour->FillColor(), 0xC0C0C0);
        // One with a transparent colour shows it and ticks the box.
        open(w, pic("trans.gif"));
        QVERIFY(w->chkTransparent->isChecked());
        QCOMPARE(w->shpTransColour->FillColor(), 0xFF0000);
        QVERIFY(!w->shpTransColour->isHidden());
        // Later pictures without one keep them.
        open(w, pic("two.gif"));
        open(w, pic("two.bmp"));
        QVERIFY(w->chkTransparent->isChecked());
        QCOMPARE(w->shpTransColour->FillColor(), 0xFF0000);
        // The tick rule: unticking hides the swatch.
        w->chkTransparent->click();
        QVERIFY(w->shpTransColour->isHidden());
    }

    void unreadablePicture()
    {
        frmImageProc* w = edit();
        // The very first picture unreadable: nothing is written or shown, and a box says so.
        open(w, pic("bad.gif"));
        QCOMPARE(m_s.messages->calls.size(), 1);
        QVERIFY(!QFile::exists(gifWork()) && !QFile::exists(jpegWork()));
        QVERIFY(!w->ledOpen->ShownBitmap() && !w->ldGif->ShownBitmap());
        QCOMPARE(w->cmdlgPic.FileName, QString());

        open(w, pic("many.png"));
        const QByteArray gif = bytesOf(gifWork());
        const QByteArray jpeg = bytesOf(jpegWork());
        const QList<int> views{w->ledOpen->ShownBitmap(), w->ldGif->ShownBitmap(), w->ldjpeg->ShownBitmap()};
        QStringList labels;
        for (QLabel* l : w->findChildren<QLabel*>())
            labels << l->objectName() + '=' + l->text();
        const QByteArray table = w->sTableData;

        // A picture the user may not read: the system's reason.
        QFile::remove(pic("locked.png"));
        QVERIFY(QFile::copy(pic("many.png"), pic("locked.png")));
        FileChecksHold checks;
        QVERIFY(makeUnreadable(pic("locked.png")));
        for (const QString& name : {QStringLiteral("bad.gif"), QStringLiteral("missing.jpg"), QStringLiteral("huge.jpg"),
                                    QStringLiteral("badheader.bmp"), QStringLiteral("screen9000.gif"),
                                    QStringLiteral("locked.png")}) {
            m_s.messages->calls.clear();
            open(w, pic(name));
            // Refused, and said so.
            QCOMPARE(m_s.messages->calls.size(), 1);
            const QString text = m_s.messages->calls[0].text;
            QVERIFY(text.contains(pic(name)));
            // A picture over the cap is told by its size, read from its header; only one that
            // cannot be decoded may be damaged.
            const bool tooLarge = name == QLatin1String("huge.jpg") || name == QLatin1String("screen9000.gif");
            const bool missing = name == QLatin1String("missing.jpg");
            const bool locked = name == QLatin1String("locked.png");
            QCOMPARE(text == QStringLiteral("Kinetra cannot open the picture ") + pic(name)
                                 + QStringLiteral(": Permission denied."),
                     locked);
            QCOMPARE(text.contains(QStringLiteral("8000 x 9000 pixels (72,000,000 pixels), more than the 64 million "
                                                  "pixels (67,108,864)")),
                     name == QLatin1String("huge.jpg"));
            QCOMPARE(text.contains(QStringLiteral("9000 x 9000 pixels (81,000,000 pixels)")),
                     name == QLatin1String("screen9000.gif"));
            QCOMPARE(text.contains(QStringLiteral("there is no such file")), missing);
            QCOMPARE(text.contains(QStringLiteral("may be damaged")), !tooLarge && !missing && !locked);
            QCOMPARE(m_s.messages->calls[0].title, QStringLiteral("Kinetra - Error"));
            QCOMPARE(m_s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
            QCOMPARE(bytesOf(gifWork()), gif);
            QCOMPARE(bytesOf(jpegWork()), jpeg);
            QCOMPARE(QList<int>({w->ledOpen->ShownBitmap(), w->ldGif->ShownBitmap(), w->ldjpeg->ShownBitmap()}), views);
            QStringList now;
            for (QLabel* l : w->findChildren<QLabel*>())
                now << l->objectName() + '=' + l->text();
            QCOMPARE(now, labels);
            QCOMPARE(w->fraInfoTag(2), pic("many.png"));
            QCOMPARE(w->cmdlgPic.FileName, pic("many.png"));
            QCOMPARE(w->sTableData, table);
            QVERIFY(!m_s.cursor->busy);
        }
        // A path put into the label that cannot be read does not stay there.
        w->setFileLabel(pic("bad.gif"));
        QCOMPARE(w->lblFile->text(), pic("many.png"));
    }

    void relativePath()
    {
        frmImageProc* w = edit();
        m_project = pic("anim.zel");
        w->setFileLabel(QStringLiteral("pics/rel.gif"));
        QCOMPARE(w->lblFile->text(), pic("pics/rel.gif"));
        QCOMPARE(decoded(gifWork()), decoded(pic("pics/rel.gif")));
        QCOMPARE(shown(w->ldGif), decoded(pic("pics/rel.gif")));
    }

    void closeThenEditAgain()
    {
        frmImageProc* w = edit();
        open(w, pic("two.gif"));
        w->chkTransparent->setChecked(true);
        const QString width = w->lblWidth->text();
        const int shownLeft = w->ledOpen->ShownBitmap();
        w->btnClose->click();
        QVERIFY(w->isHidden());
        QVERIFY(!QFile::exists(gifWork()) && !QFile::exists(jpegWork()));

        QCOMPARE(edit(), w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->ledOpen->ShownBitmap(), shownLeft);
        QCOMPARE(w->lblWidth->text(), width);
        QVERIFY(w->chkTransparent->isChecked());

        // A failed copy is reported; nothing is patched or offered.
        m_s.dialogs->choose(pic("out/after-close.gif"));
        QVERIFY(QDir(m_dir.path()).mkpath("out"));
        w->btnsave[1]->click();
        QVERIFY(!QFile::exists(pic("out/after-close.gif")));
        QCOMPARE(m_s.messages->calls.size(), 1);
        QVERIFY(m_s.messages->calls[0].text.contains(pic("out/after-close.gif")));
        QVERIFY(m_s.messages->calls[0].text.contains(gifWork() + QStringLiteral(" is not there")));
        QCOMPARE(m_s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);

        // The next quality change writes the JPEG working file again; the GIF one stays gone.
        w->rbJpeg[1]->click();
        QVERIFY(QFile::exists(jpegWork()));
        QVERIFY(!QFile::exists(gifWork()));

        // The close box unloads: the next Edit loads a new window in its design state.
        QPointer<frmImageProc> old(w);
        w->close();
        QTRY_VERIFY(old.isNull());
        QVERIFY(QFile::exists(jpegWork()));
        frmImageProc* fresh = edit();
        QVERIFY(fresh);
        QVERIFY(!fresh->ledOpen->ShownBitmap());
        QVERIFY(!fresh->chkTransparent->isChecked());
    }

    void eyeDropper()
    {
        frmImageProc* w = edit();
        // Before any picture: the eye-dropper and the tick do nothing.
        w->imgEyeDropper_Click();
        QVERIFY(!w->gEyeDropperArmed);
        w->chkTransparent->click();
        QVERIFY(!w->chkTransparent->isChecked());

        open(w, pic("two.gif"));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::mouseClick(w->imgEyeDropper, Qt::LeftButton);
        QVERIFY(w->gEyeDropperArmed);
        QCOMPARE(w->cursor().shape(), Qt::BitmapCursor);

        // The picture's own pixel under the pointer: the right half is blue.
        QTest::mouseRelease(w->ldGif, Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(w->shpTransColour->FillColor(), 0xFF0000);
        QVERIFY(w->chkTransparent->isChecked());
        QVERIFY(!w->gEyeDropperArmed);
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);

        // A release when not armed picks nothing.
        QTest::mouseRelease(w->ldGif, Qt::LeftButton, {}, QPoint(5, 10));
        QCOMPARE(w->shpTransColour->FillColor(), 0xFF0000);

        // Shown twice as large, the position is mapped back into the picture: (30, 10) is red.
        w->ldGif->SetDisplayRect(0, 0, 80, 60);
        w->imgEyeDropper_Click();
        QTest::mouseRelease(w->ldGif, Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(w->shpTransColour->FillColor(), 0x0000FF);

        // Where the view shows no picture: the view's background.
        w->imgEyeDropper_Click();
        QTest::mouseRelease(w->ldGif, Qt::LeftButton, {}, QPoint(150, 150));
        QCOMPARE(w->shpTransColour->FillColor(), 0xC0C0C0);

        // Outside the view: no colour, picking stays armed.
        w->imgEyeDropper_Click();
        QTest::mouseRelease(w->ldGif, Qt::LeftButton, {}, QPoint(-10, 300));
        QCOMPARE(w->shpTransColour->FillColor(), 0xC0C0C0);
        QVERIFY(w->gEyeDropperArmed);
        QCOMPARE(w->cursor().shape(), Qt::BitmapCursor);
    }

    // The eye-dropper takes the colour the GIF working file holds where the user clicks, and a GIF
    // save with that colour makes exactly the pixels of that colour see-through.
    void pickTakesTheGifsColour_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("PNG logo, its white background") << "logo.png" << QPoint(2, 2);
        QTest::newRow("PNG logo, the disc's edge") << "logo.png" << QPoint(60, 8);
        QTest::newRow("PCX of 120 close colours") << "close.pcx" << QPoint(10, 10);
    }
    void pickTakesTheGifsColour()
    {
        QFETCH(QString, file);
        QFETCH(QPoint, at);
        frmImageProc* w = edit();
        open(w, pic(file));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::mouseClick(w->imgEyeDropper, Qt::LeftButton);
        QTest::mouseRelease(w->ldGif, Qt::LeftButton, {}, at);
        const QImage gif = decoded(gifWork());
        const QRgb inGif = gif.pixel(at);
        QCOMPARE(w->shpTransColour->FillColor(), qRed(inGif) | (qGreen(inGif) << 8) | (qBlue(inGif) << 16));
        if (file == "close.pcx")   // few colours: the GIF holds the picture's own
            QCOMPARE(gif, shown(w->ledOpen));

        const QString target = pic("saved/picked.gif");
        QVERIFY(QDir(m_dir.path()).mkpath("saved"));
        QFile::remove(target);
        m_s.dialogs->choose(target);
        m_s.messages->answers.enqueue(Mb::No);
        w->btnsave[1]->click();
        QCOMPARE(m_s.messages->calls.size(), 1);      // the add offer only: the patch worked
        const QImage saved = QImage(target).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(saved.size(), gif.size());
        int covered = 0;
        for (int y = 0; y < gif.height(); ++y)
            for (int x = 0; x < gif.width(); ++x) {
                const bool picked = gif.pixel(x, y) == inGif;
                QCOMPARE(qAlpha(saved.pixel(x, y)) == 0, picked);
                covered += picked;
            }
        QVERIFY(qAlpha(saved.pixel(at)) == 0);
        if (QPoint(2, 2) == at)                        // the background, nearly all of it
            QVERIFY(covered > 120 * 80 / 2);
    }

    // A picture with see-through pixels keeps them apart in the GIF: saved with or without a pick
    // on its background, exactly its see-through pixels are transparent, and every opaque pixel
    // keeps its colour.
    void seeThroughSources_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("pick");
        for (const char* file : {"alpha_black.png", "alpha_white.png", "alpha_red.png", "key_black.gif", "key_unique.gif"}) {
            QTest::addRow("%s", file) << file << false;
            QTest::addRow("%s, background picked", file) << file << true;
        }
    }
    void seeThroughSources()
    {
        QFETCH(QString, file);
        QFETCH(bool, pick);
        const QImage truth = seeThroughLogo(qRgb(0, 0, 0));
        frmImageProc* w = edit();
        open(w, pic(file));
        QVERIFY(m_s.messages->calls.isEmpty());
        if (pick) {
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QTest::mouseClick(w->imgEyeDropper, Qt::LeftButton);
            QTest::mouseRelease(w->ldGif, Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY(w->chkTransparent->isChecked());
        }
        const QString target = pic("saved/see-through.gif");
        QVERIFY(QDir(m_dir.path()).mkpath("saved"));
        QFile::remove(target);
        m_s.dialogs->choose(target);
        m_s.messages->answers.enqueue(Mb::No);
        w->btnsave[1]->click();
        QCOMPARE(m_s.messages->calls.size(), 1);      // the add offer only
        const QImage saved = magickDecoded(target);
        QCOMPARE(saved.size(), truth.size());
        for (int y = 0; y < truth.height(); ++y)
            for (int x = 0; x < truth.width(); ++x) {
                const QRgb want = truth.pixel(x, y);
                const QRgb got = saved.pixel(x, y);
                if (qAlpha(want) < 128)
                    QVERIFY2(qAlpha(got) == 0, qPrintable(QStringLiteral("(%1, %2) opaque").arg(x).arg(y)));
                else
                    QVERIFY2(got == (want | 0xFF000000u),
                             qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(got, 8, 16)));
            }
    }

    // The pick reads the picture the GIF view holds; the working file is not read again (here it
    // has been overwritten with another picture since).
    void pickReadsTheGifView()
    {
        frmImageProc* w = edit();
        open(w, pic("logo.png"));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QImage gif = decoded(gifWork());
        writeGif(gifWork(), twoColours(120, 80));
        const QPoint at(60, 40);
        QTest::mouseClick(w->imgEyeDropper, Qt::LeftButton);
        QTest::mouseRelease(w->ldGif, Qt::LeftButton, {}, at);
        const QRgb inGif = gif.pixel(at);
        QCOMPARE(w->shpTransColour->FillColor(), qRed(inGif) | (qGreen(inGif) << 8) | (qBlue(inGif) << 16));
    }

    // Save &Gif writes the GIF the GIF view shows. A colour picked on a picture with see-through
    // pixels, or left picked from the picture before, joins them on the one transparent entry;
    // unticked, the picture's own see-through pixels stay clear. Each saved GIF is decoded by
    // GraphicsMagick and by Qt and compared with the source and with the view.
    void gifSavedIsTheGifView_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("how");     // "pick", "left" (from the picture before), "untick"
        for (const char* file : {"alpha_black.png", "alpha_white.png", "alpha_red.png", "key_black.gif", "key_unique.gif"})
            for (const char* how : {"pick", "left", "untick"})
                QTest::addRow("%s, %s", file, how) << file << how;
    }
    void gifSavedIsTheGifView()
    {
        QFETCH(QString, file);
        QFETCH(QString, how);
        const QRgb disc = qRgb(0xD0, 0x20, 0x20);
        const QImage truth = seeThroughLogo(qRgb(0, 0, 0));
        frmImageProc* w = edit();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const auto pickDisc = [w] {
            QTest::mouseClick(w->imgEyeDropper, Qt::LeftButton);
            QTest::mouseRelease(w->ldGif, Qt::LeftButton, {}, QPoint(20, 25));
        };
        if (how == "left") {
            open(w, pic("disc.png"));
            pickDisc();
        }
        open(w, pic(file));
        if (how == "pick")
            pickDisc();
        if (how == "untick")
            w->chkTransparent->setChecked(false);
        QCOMPARE(w->chkTransparent->isChecked(), how != "untick");
        // A GIF's own transparent colour takes the swatch over from the picture before.
        const bool discClear = how == "pick" || (how == "left" && file.endsWith(".png"));

        const QString target = pic("saved/as-shown.gif");
        QVERIFY(QDir(m_dir.path()).mkpath("saved"));
        QFile::remove(target);
        m_s.messages->calls.clear();
        m_s.dialogs->choose(target);
        m_s.messages->answers.enqueue(Mb::No);
        w->btnsave[1]->click();
        QCOMPARE(m_s.messages->calls.size(), 1);      // the add offer only
        const QImage view = w->ldGif->picture().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(view.size(), truth.size());
        const QList<QImage> decodes{magickDecoded(target), QImage(target).convertToFormat(QImage::Format_ARGB32)};
        for (const QImage& saved : decodes) {
            QCOMPARE(saved.size(), truth.size());
            for (int y = 0; y < truth.height(); ++y)
                for (int x = 0; x < truth.width(); ++x) {
                    const QRgb want = truth.pixel(x, y) | 0xFF000000u;
                    const bool clear = qAlpha(truth.pixel(x, y)) < 128 || (discClear && want == disc);
                    const QRgb got = saved.pixel(x, y);
                    const QString where = QStringLiteral("(%1, %2): %3, view %4")
                                              .arg(x).arg(y).arg(got, 8, 16).arg(view.pixel(x, y), 8, 16);
                    QVERIFY2((qAlpha(got) == 0) == clear, qPrintable(where));
                    QVERIFY2((qAlpha(view.pixel(x, y)) == 0) == clear, qPrintable(where));
                    if (!clear)
                        QVERIFY2(got == want && view.pixel(x, y) == want, qPrintable(where));
                }
        }
    }

    // Run by twoProcessesShareTheFolder as a second process: opens a picture in the program
    // folder it is given and says which GIF working file it wrote.
    void secondProcess()
    {
        const QString picture = qEnvironmentVariable("KINETRA_SECOND_PICTURE");
        if (picture.isEmpty())
            QSKIP("run by twoProcessesShareTheFolder");
        qputenv("KINETRA_HOME", qgetenv("KINETRA_SECOND_HOME"));
        frmImageProc* w = edit();
        open(w, picture);
        QVERIFY(QFile::exists(w->fraInfoTag(0)));
        std::printf("WORKING %s\n", qPrintable(w->fraInfoTag(0)));
        std::fflush(stdout);
    }
    void twoProcessesShareTheFolder()
    {
        frmImageProc* w = edit();
        open(w, pic("big.gif"));
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KINETRA_SECOND_PICTURE"), pic("logo.png"));
        env.insert(QStringLiteral("KINETRA_SECOND_HOME"), testHome());
        second.setProcessEnvironment(env);
        second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("secondProcess")});
        QVERIFY(second.waitForFinished(120000));
        QCOMPARE(second.exitCode(), 0);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("WORKING (.+)")).match(QString::fromLocal8Bit(second.readAllStandardOutput()));
        QVERIFY(m.hasMatch());
        const QString theirs = m.captured(1).trimmed();
        QCOMPARE(QFileInfo(theirs).absolutePath(), QFileInfo(gifWork()).absolutePath());
        QVERIFY(theirs != gifWork());
        QVERIFY(!QFile::exists(theirs));               // gone with the process that wrote it
        // This window saves its own picture.
        const QString target = pic("saved/mine.gif");
        QVERIFY(QDir(m_dir.path()).mkpath("saved"));
        m_s.dialogs->choose(target);
        m_s.messages->answers.enqueue(Mb::No);
        w->btnsave[1]->click();
        QCOMPARE(decoded(target), decoded(pic("big.gif")));
    }

    // Run as another instance by the tests below: opens a picture in the shared program folder,
    // says which working files it wrote, then dies at once ("dies") or runs until a signal ends
    // it ("waits").
    void otherInstance()
    {
        const QString mode = qEnvironmentVariable("KINETRA_INSTANCE_MODE");
        if (mode.isEmpty())
            QSKIP("run by the tests of other instances");
        qputenv("KINETRA_HOME", qgetenv("KINETRA_INSTANCE_HOME"));
        frmImageProc* w = edit();
        open(w, qEnvironmentVariable("KINETRA_INSTANCE_PICTURE", pic("logo.png")));
        QVERIFY(QFile::exists(w->fraInfoTag(0)) && QFile::exists(w->fraInfoTag(1)));
        std::printf("WORKING %s\nWORKING %s\n", qPrintable(w->fraInfoTag(0)), qPrintable(w->fraInfoTag(1)));
        std::fflush(stdout);
        if (mode == "dies")
            ::kill(::getpid(), SIGKILL);
        const int status = QCoreApplication::exec();
        std::printf("STATUS %d\n", status);
        std::fflush(stdout);
    }

    // Another instance sharing the program folder; its working files once it has written them.
    QStringList startInstance(QProcess& process, const char* mode)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KINETRA_INSTANCE_MODE"), QString::fromLatin1(mode));
        env.insert(QStringLiteral("KINETRA_INSTANCE_HOME"), testHome());
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("otherInstance")});
        QStringList files;
        QByteArray out;
        while (files.size() < 2 && process.state() != QProcess::NotRunning && process.waitForReadyRead(120000)) {
            out += process.readAllStandardOutput();
            files.clear();
            for (const QRegularExpressionMatch& m :
                 QRegularExpression(QStringLiteral("WORKING (\\S+)\n")).globalMatch(QString::fromLocal8Bit(out)))
                files << m.captured(1);
        }
        return files;
    }

    // The files of an instance that died are removed at the next start; those of a living
    // instance, and this one's, stay.
    void leftoversOfGoneInstances()
    {
        frmImageProc* w = edit();
        open(w, pic("two.gif"));
        QProcess living;
        const QStringList livingFiles = startInstance(living, "waits");
        QCOMPARE(livingFiles.size(), 2);
        QProcess dead;
        const QStringList deadFiles = startInstance(dead, "dies");
        QCOMPARE(deadFiles.size(), 2);
        QVERIFY(dead.waitForFinished(120000));
        QCOMPARE(dead.exitStatus(), QProcess::CrashExit);
        for (const QString& file : deadFiles)
            QVERIFY(QFile::exists(file));
        const QStringList mine{gifWork(), jpegWork()};
        QCOMPARE(QSet<QString>(mine.begin(), mine.end()).intersect(QSet<QString>(deadFiles.begin(), deadFiles.end())).size(), 0);

        installImageConverter();                     // as at the next start
        for (const QString& file : deadFiles)
            QVERIFY2(!QFile::exists(file), qPrintable(file));
        const QString deadStem = QFileInfo(deadFiles[0]).completeBaseName();
        QCOMPARE(QDir(testHome()).entryList({deadStem + "*"}), QStringList());
        for (const QString& file : livingFiles + mine)
            QVERIFY2(QFile::exists(file), qPrintable(file));
        living.kill();
        QVERIFY(living.waitForFinished(120000));
    }

    // A termination signal ends an instance as Quit does: its working files go with it.
    void ownFilesGoOnSignals_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void ownFilesGoOnSignals()
    {
        QFETCH(int, signalNumber);
        QProcess other;
        const QStringList files = startInstance(other, "waits");
        QCOMPARE(files.size(), 2);
        const QString lock = JoinPath(testHome(), QFileInfo(files[0]).completeBaseName() + ".lock");
        QVERIFY(QFile::exists(lock));
        QCOMPARE(::kill(pid_t(other.processId()), signalNumber), 0);
        QVERIFY(other.waitForFinished(120000));
        QCOMPARE(other.exitStatus(), QProcess::NormalExit);
        QVERIFY(other.readAllStandardOutput().contains("STATUS " + QByteArray::number(128 + signalNumber)));
        for (const QString& file : files + QStringList{lock})
            QVERIFY2(!QFile::exists(file), qPrintable(file));
    }

    // Pictures as a browser or a phone shows them: a GIF as large as its screen, its first image
    // where the file places it; a photo turned the way its EXIF orientation says. The views, the
    // sizes and both saved files agree.
    void picturesAsShown_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("red");       // a red pixel
        QTest::addColumn<QPoint>("other");     // a pixel that is not red: see-through in a GIF, else blue
        QTest::newRow("banner") << "banner.gif" << QSize(2400, 300) << QPoint(150, 100) << QPoint(10, 10);
        QTest::newRow("EXIF orientation 6") << "turned.jpg" << QSize(60, 120) << QPoint(30, 10) << QPoint(30, 110);
    }
    void picturesAsShown()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QPoint, red);
        QFETCH(QPoint, other);
        frmImageProc* w = edit();
        open(w, pic(file));
        QVERIFY(m_s.messages->calls.isEmpty());
        QCOMPARE(w->lblWidth->text(), QStringLiteral("Width : %1").arg(size.width()));
        QCOMPARE(w->lblHeight->text(), QStringLiteral("Height : %1").arg(size.height()));
        QVERIFY(QDir(m_dir.path()).mkpath("saved"));
        for (int button : {0, 1}) {
            const QString target = pic(QStringLiteral("saved/shown.") + (button ? "gif" : "jpg"));
            m_s.dialogs->choose(target);
            m_s.messages->answers.enqueue(Mb::No);
            w->btnsave[button]->click();
            const QImage saved = magickDecoded(target);
            QCOMPARE(saved.size(), size);
            const auto near = [](QRgb a, QRgb b) {
                return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
            };
            QVERIFY(near(saved.pixel(red), qRgb(255, 0, 0)));
            if (!file.endsWith(".gif"))
                QVERIFY(near(saved.pixel(other), qRgb(0, 0, 255)));
            else if (button == 1)
                QCOMPARE(qAlpha(saved.pixel(other)), 0);
        }
        for (ImageView* view : {w->ledOpen, w->ldGif, w->ldjpeg})
            QCOMPARE(view->picture().size(), size);
    }

    // A GIF whose transparent index no pixel has saves as it came, without a box about it.
    void unusedTransparentIndex()
    {
        frmImageProc* w = edit();
        open(w, pic("unused_key.gif"));
        QVERIFY(w->chkTransparent->isChecked());
        const QString target = pic("saved/unused_key.gif");
        QVERIFY(QDir(m_dir.path()).mkpath("saved"));
        m_s.dialogs->choose(target);
        m_s.messages->answers.enqueue(Mb::No);
        w->btnsave[1]->click();
        QCOMPARE(m_s.messages->calls.size(), 1);      // the add offer only
        QCOMPARE(magickDecoded(target), magickDecoded(pic("unused_key.gif")));
        QCOMPARE(w->ldGif->picture().convertToFormat(QImage::Format_ARGB32), magickDecoded(target));
    }

    // Writes that fail say why: working files at Open name the program folder, a Save names the
    // system's reason.
    void failedWritesSayWhy()
    {
        frmImageProc* w = edit();
        {
            const FileSizeLimit full(64);
            open(w, pic("many.png"));
        }
        QCOMPARE(m_s.messages->calls.size(), 1);
        const QString reason = qt_error_string(EFBIG);
        QCOMPARE(m_s.messages->calls[0].text, QStringLiteral("Kinetra could not write its working files in the program "
                                                             "folder ") + testHome() + QStringLiteral(": ") + reason + '.');
        QCOMPARE(m_s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);

        open(w, pic("two.gif"));
        m_s.messages->calls.clear();
        const QString target = pic("saved/too-large.gif");
        QVERIFY(QDir(m_dir.path()).mkpath("saved"));
        m_s.dialogs->choose(target);
        {
            const FileSizeLimit full(16);
            w->btnsave[1]->click();
        }
        QCOMPARE(m_s.messages->calls.size(), 1);
        QCOMPARE(m_s.messages->calls[0].text,
                 QStringLiteral("The picture could not be saved as ") + target + QStringLiteral(": ") + reason + '.');
        QVERIFY(!QFile::exists(target));
    }

    // The JPEG at 100% is made once the GIF is written, never beside it: the two encoders' copies
    // of a large picture would stand in memory together.
    void jpegFollowsTheGif()
    {
        QImage picture = logo(2000, 1500).convertToFormat(QImage::Format_ARGB32);
        picture.setPixel(0, 0, qRgba(0, 0, 0, 200));      // a PNG with an alpha channel
        const QString file = pic("wide.png");
        QVERIFY(picture.save(file, "PNG"));
        frmImageProc* w = edit();
        const QString stem = QFileInfo(gifWork()).completeBaseName();
        bool jpegBeforeGif = false;
        int looks = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            ++looks;
            if (!QFile::exists(gifWork()) && !QDir(testHome()).entryList({stem + ".jpg*"}).isEmpty())
                jpegBeforeGif = true;
        });
        watch.start(5);
        open(w, file);
        watch.stop();
        QVERIFY(looks > 0);                               // the window painted on while it encoded
        QVERIFY(!jpegBeforeGif);
        QVERIFY(QFile::exists(gifWork()) && QFile::exists(jpegWork()));
        QCOMPARE(m_s.messages->calls.size(), 0);
    }

    // A picture taller or wider than a JPEG can be: the box names that limit, the GIF side works.
    void jpegSideLimit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1 x 65535") << QSize(1, 65535);
        QTest::newRow("65501 x 2") << QSize(65501, 2);
    }
    void jpegSideLimit()
    {
        QFETCH(QSize, size);
        QImage tall(size, QImage::Format_RGB32);
        tall.fill(qRgb(255, 0, 0));
        const QString file = pic(QStringLiteral("side%1x%2.png").arg(size.width()).arg(size.height()));
        QVERIFY(tall.save(file, "PNG"));
        frmImageProc* w = edit();
        open(w, file);
        const QString box = QStringLiteral("Kinetra cannot make the JPEG of this picture: a JPEG cannot be more than "
                                           "65,500 pixels high or wide, and this picture is %1 x %2 pixels.")
                                .arg(size.width())
                                .arg(size.height());
        QCOMPARE(m_s.messages->calls.size(), 1);
        QCOMPARE(m_s.messages->calls[0].text, box);
        QCOMPARE(m_s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
        QCOMPARE(magickDecoded(gifWork()).convertToFormat(QImage::Format_RGB32), tall);
        QCOMPARE(w->lbldisksize[0]->text(), bytesText(gifWork()));
        QVERIFY(!QFile::exists(jpegWork()));
        // Another quality says it again; the GIF can still be saved.
        w->rbJpeg[2]->click();
        QCOMPARE(m_s.messages->calls.size(), 2);
        QCOMPARE(m_s.messages->calls[1].text, box);
        const QString target = pic("saved/side.gif");
        QVERIFY(QDir(m_dir.path()).mkpath("saved"));
        m_s.dialogs->choose(target);
        m_s.messages->answers.enqueue(Mb::No);
        w->btnsave[1]->click();
        QCOMPARE(bytesOf(target), bytesOf(gifWork()));
    }

    // Centred on the main window, but inside the screen's available area.
    void placedInsideTheScreen_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QPoint>("expected");   // relative to the available area; (-1, -1): centred
        QTest::newRow("fits") << QRect(0, 0, 780, 560) << QPoint(-1, -1);
        QTest::newRow("off the right and bottom") << QRect(400, 300, 900, 700) << QPoint(1, 1);
        QTest::newRow("off the left and top") << QRect(-500, -400, 900, 700) << QPoint(0, 0);
    }
    void placedInsideTheScreen()
    {
        QFETCH(QRect, main);
        QFETCH(QPoint, expected);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        m_main->setGeometry(main.translated(area.topLeft()));
        m_main->show();
        frmImageProc* w = edit();
        const QRect g = w->frameGeometry();
        if (expected.x() < 0) {
            QVERIFY((g.center() - m_main->frameGeometry().center()).manhattanLength() <= 4);
        } else {
            QCOMPARE(g.left(), expected.x() ? area.right() + 1 - g.width() : area.left());
            QCOMPARE(g.top(), expected.y() ? area.bottom() + 1 - g.height() : area.top());
        }
        QVERIFY(area.contains(g));
    }

    void saves_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("button");         // 0 JPEG, 1 GIF
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("colour");         // the swatch
        QTest::addColumn<int>("transparent");    // the saved GIF's transparent colour, -1 none, -2 a JPEG
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("reported");      // a box about a failed patch
        QTest::newRow("gif ticked") << "two.gif" << 1 << true << 0x0000FF << 0x0000FF << "two.gif" << false;
        QTest::newRow("gif unticked") << "two.gif" << 1 << false << 0x0000FF << -1 << "two.gif" << false;
        QTest::newRow("bmp as gif ticked") << "two.bmp" << 1 << true << 0xFF0000 << 0xFF0000 << "two.gif" << false;
        QTest::newRow("colour not in the table") << "two.gif" << 1 << true << 0x00FF00 << -1 << "two.gif" << true;
        QTest::newRow("black, which the picture lacks") << "two.bmp" << 1 << true << 0x000000 << -1 << "two.gif" << true;
        // Black only pads the colour table of the saved GIF: no pixel would become transparent.
        QTest::newRow("colour of no pixel") << "two.gif" << 1 << true << 0x000000 << -1 << "two.gif" << true;
        QTest::newRow("jpeg ticked") << "two.gif" << 0 << true << 0x0000FF << -2 << "two.jpg" << false;
    }
    void saves()
    {
        QFETCH(QString, file);
        QFETCH(int, button);
        QFETCH(bool, tick);
        QFETCH(int, colour);
        QFETCH(int, transparent);
        QFETCH(QString, offered);
        QFETCH(bool, reported);
        frmImageProc* w = edit();
        open(w, pic(file));
        w->shpTransColour->setFillColor(colour);
        w->chkTransparent->setChecked(tick);
        const QString target = pic(QStringLiteral("saved/") + offered);
        QVERIFY(QDir(m_dir.path()).mkpath("saved"));
        QFile::remove(target);
        m_s.dialogs->fileCalls.clear();
        m_s.dialogs->choose(target);
        if (reported)
            m_s.messages->answers.enqueue(Mb::Ok);
        m_s.messages->answers.enqueue(Mb::No);
        w->btnsave[button]->click();

        QCOMPARE(m_s.dialogs->fileCalls.size(), 1);
        const FileDialogRequest r = m_s.dialogs->fileCalls[0];
        QVERIFY(r.save);
        QCOMPARE(r.title, QStringLiteral("Kinetra - Save Graphic As"));
        QCOMPARE(r.fileName, offered);
        QCOMPARE(r.initDir, m_dir.path());
        QCOMPARE(r.flags, 526342);
        QCOMPARE(r.defaultExt, button == 0 ? QStringLiteral("jpg") : QStringLiteral("gif"));
        QCOMPARE(r.filter, button == 0 ? QStringLiteral("JPEG (*.jpg)|*.jpg|GIF (*.gif)|*.gif|All Files (*.*)|*.*")
                                       : QStringLiteral("GIF (*.GIF)|*.gif|JPEG (*.JPG)|*.jpg|All Files (*.*)|*.*"));
        QCOMPARE(w->btnCloseTag(), target);

        if (transparent == -2) {
            QCOMPARE(bytesOf(target), bytesOf(jpegWork()));
        } else {
            QByteArray table;
            const QByteArray found = ReadGifTransparentColour(target, table);
            if (transparent < 0) {
                QVERIFY(found.isEmpty());
            } else {
                QCOMPARE(found.size(), 3);
                QCOMPARE(quint8(found[0]) | (quint8(found[1]) << 8) | (quint8(found[2]) << 16), transparent);
                // Decoded, that colour is see-through.
                const QImage saved(target);
                const bool blue = transparent == 0xFF0000;
                QCOMPARE(qAlpha(saved.pixel(blue ? 30 : 5, 10)), 0);
                QCOMPARE(qAlpha(saved.pixel(blue ? 5 : 30, 10)), 255);
            }
            QCOMPARE(decoded(target).size(), QSize(40, 30));
        }
        // The boxes: a failed patch, then the add offer.
        QCOMPARE(m_s.messages->calls.size(), reported ? 2 : 1);
        if (reported)
            QVERIFY(m_s.messages->calls[0].text.contains(target));
        const MessageCall offer = m_s.messages->calls.last();
        QCOMPARE(offer.text, QStringLiteral("Do you wish to add this image to your image sequence?"));
        QCOMPARE(offer.style, Mb::YesNo);
        QCOMPARE(offer.title, QStringLiteral("Kinetra"));
        QCOMPARE(G().gDialogResult, Mb::No);
        QCOMPARE(m_saveFirstCalls, 0);
        QVERIFY(m_added.isEmpty());
    }

    void saveCancelled()
    {
        frmImageProc* w = edit();
        open(w, pic("two.gif"));
        w->chkTransparent->setChecked(true);
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
        m_s.dialogs->cancel();
        w->btnsave[1]->click();
        QVERIFY(m_s.messages->calls.isEmpty());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    }

    void saveOntoWorkingFile()
    {
        frmImageProc* w = edit();
        open(w, pic("two.gif"));
        w->shpTransColour->setFillColor(0xFF0000);
        w->chkTransparent->setChecked(true);
        m_s.dialogs->choose(gifWork());
        m_s.messages->answers.enqueue(Mb::No);
        w->btnsave[1]->click();
        QVERIFY(QFile::exists(gifWork()));
        QByteArray table;
        QCOMPARE(ReadGifTransparentColour(gifWork(), table), QByteArray("\x00\x00\xFF", 3));
        QCOMPARE(m_s.messages->calls.size(), 1);
    }

    void addOffer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");     // what the save-first test answers
        QTest::addColumn<int>("tests");
        QTest::addColumn<bool>("added");
        QTest::newRow("no") << int(Mb::No) << true << 0 << false;
        QTest::newRow("yes, untitled, save cancelled") << int(Mb::Yes) << false << 1 << false;
        QTest::newRow("yes, saved") << int(Mb::Yes) << true << 1 << true;
    }
    void addOffer()
    {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        QFETCH(int, tests);
        QFETCH(bool, added);
        frmImageProc* w = edit();
        open(w, pic("many.jpg"));
        m_saveFirstAnswer = saved;
        const QString target = pic("added.jpg");
        m_s.dialogs->choose(target);
        m_s.messages->answers.enqueue(answer);
        w->btnsave[0]->click();
        QVERIFY(QFile::exists(target));
        QCOMPARE(m_saveFirstCalls, tests);
        QCOMPARE(m_added, added ? QStringList{target} : QStringList());
    }

    void scrollLock()
    {
        frmImageProc* w = edit();
        open(w, pic("big.gif"));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        struct Case { ImageView* moved; QList<ImageView*> followers; };
        const QList<Case> cases{{w->ldGif, {w->ldjpeg, w->ledOpen}},
                                {w->ldjpeg, {w->ldGif, w->ledOpen}},
                                {w->ledOpen, {w->ldjpeg, w->ldGif}}};
        int value = 40;
        for (const Case& c : cases) {
            QScrollBar* bar = nullptr;
            for (QScrollBar* b : c.moved->findChildren<QScrollBar*>())
                if (b->orientation() == Qt::Horizontal)
                    bar = b;
            QVERIFY(bar && bar->isVisible());
            bar->setValue(value);
            QCOMPARE(c.moved->DisplayLeft(), -double(value));
            for (ImageView* f : c.followers) {
                QCOMPARE(f->DisplayLeft(), -double(value));
                QCOMPARE(f->DisplayWidth(), 400.0);
            }
            value += 30;
        }
    }

    void secretBox()
    {
        frmImageProc* w = edit();
        QTest::mousePress(w->ldjpeg, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mousePress(w->ldjpeg, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        QVERIFY(m_s.messages->calls.isEmpty());
        QTest::mousePress(w->ldjpeg, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 5));
        QCOMPARE(m_s.messages->calls.size(), 1);
        QCOMPARE(m_s.messages->calls[0].text, QStringLiteral("Godsdammit ! I missed an episode of Babylon 5 to code this ! :("));
        QCOMPARE(m_s.messages->calls[0].title, QStringLiteral("Waaaaaaaaah !"));
        QCOMPARE(m_s.messages->calls[0].style, Mb::OkOnly + Mb::Information);
    }
};

KINETRA_TEST_MAIN(TestConverter)
#include "tst_converter.moc"
