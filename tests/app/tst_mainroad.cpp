// The main road through the whole program, put together as the executable puts it: the toolbar,
// the file manager, the Effects and Properties tabs, the project file, Output, Preview, the
// guillotine, Check-It, the image converter, the upload window and Quit.
#include "testmain.h"
#include "filesizelimit.h"

#include "app/wiring.h"
#include "editor/framelist.h"
#include "editor/startgrid.h"
#include "filemanager/frmfiles.h"
#include "foundation/frmartwork.h"
#include "foundation/globals.h"
#include "foundation/imageview.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "imageconverter/frmimageproc.h"
#include "imageconverter/giftransparency.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/toolbar.h"
#include "output/preview.h"
#include "project/dragtypes.h"
#include "project/effecttable.h"
#include "project/hooks.h"
#include "project/model.h"
#include "project/projectfile.h"
#include "upload/frmupload.h"
#include "upload/uploadsession_ftp.h"

#include "../upload/ftptestserver.h"

#include <Magick++.h>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <memory>

namespace {

// A picture of the given size; GIF through GraphicsMagick, the rest through Qt.
bool makePicture(const QString& path, QSize size, QColor colour)
{
    QDir().mkpath(GetDirectory(path));
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::yellow);
    if (GetExtension(path).toLower() == QLatin1String("gif")) {
        Magick::InitializeMagick(nullptr);
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        Magick::Image magick(size.width(), size.height(), "RGBA", Magick::CharPixel, rgba.constBits());
        magick.magick("GIF");
        magick.write(path.toStdString());
        return QFile::exists(path);
    }
    return image.save(path, "JPEG");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(GetDirectory(path));
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void click(QWidget* widget)
{
    QVERIFY(widget);
    QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName() + QStringLiteral(" is disabled")));
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QCoreApplication::processEvents();
}

// Selects the named rows of a list, nothing else.
void selectRows(QListWidget* list, const QStringList& names)
{
    list->clearSelection();
    for (const QString& name : names) {
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(name));
        found.first()->setSelected(true);
        list->setCurrentItem(found.first(), QItemSelectionModel::Select);
    }
}

// Drops the data on a widget as a user's drop would arrive; the data is the drop's and goes with it.
void dropOn(QWidget* target, QMimeData* dropped)
{
    const std::unique_ptr<QMimeData> owned(dropped);
    QMimeData* data = owned.get();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
}

// The visible labels and lists of a window whose text does not fit their place (a few pixels of
// slack for the fonts of different desktops).
QStringList clippedTexts(QWidget* window)
{
    constexpr int slack = 3;
    QStringList clipped;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!widget->isVisibleTo(window) || widget->objectName().isEmpty())
            continue;
        QSize need;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            need = label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width()))
                                     : label->sizeHint();
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            // Fixed lists only: the drives are whatever the machine mounts.
            if (list->isEditable() || list->count() == 0 || list->inherits("DriveList"))
                continue;
            need = QSize(list->sizeHint().width(), 0);
        } else {
            continue;
        }
        if (need.width() > widget->width() + slack || need.height() > widget->height() + slack)
            clipped << QStringLiteral("%1 needs %2x%3, has %4x%5")
                           .arg(widget->objectName())
                           .arg(need.width())
                           .arg(need.height())
                           .arg(widget->width())
                           .arg(widget->height());
    }
    return clipped;
}

// Whether a line edit shows its whole text: the text's width within the box's inner width.
bool showsWholeText(const QLineEdit* box)
{
    const int frame = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
    const QMargins margins = box->textMargins();
    const int room = box->width() - 2 * frame - margins.left() - margins.right() - 2 * 2;   // 2: the box's own margin
    return box->fontMetrics().horizontalAdvance(box->text()) <= room;
}

// Types a text key by key into a box that has the focus.
void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, text);
}

// A number as the applet and the project file take it.
bool isPlainNumber(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return plain.match(text).hasMatch();
}

// The element's size, repeat and rotate values, and each frame's speed and delay (the last two
// pieces of a frame without a link), are plain numbers.
bool elementNumbersArePlain(const QString& element)
{
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("WIDTH=([^ ]*) HEIGHT=([^>]*)>")).match(element);
    if (!size.hasMatch() || !isPlainNumber(size.captured(1)) || !isPlainNumber(size.captured(2)))
        return false;
    static const QRegularExpression param(QStringLiteral("<param name=\"([a-z]+)[0-9]*\" value=\"([^\"]*)\">"));
    for (auto it = param.globalMatch(element); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        const QStringList pieces = m.captured(2).split(QStringLiteral(", "));
        if ((name == QLatin1String("repeat") || name == QLatin1String("rotate")) && !isPlainNumber(m.captured(2)))
            return false;
        if (name == QLatin1String("no") &&
            (pieces.size() < 2 || !isPlainNumber(pieces.at(pieces.size() - 1)) ||
             !isPlainNumber(pieces.at(pieces.size() - 2))))
            return false;
    }
    return true;
}

// The project file's number lines hold a plain number or nothing.
bool projectNumbersArePlain(const QString& file)
{
    static const QRegularExpression line(
        QStringLiteral("^(Width|Height|Repeat|Speed_:[0-9]+|Rotate_:[0-9]+|Delay_:[0-9]+) +: +(.*)$"),
        QRegularExpression::MultilineOption);
    int found = 0;
    for (auto it = line.globalMatch(QString(file).remove(QLatin1Char('\r'))); it.hasNext(); ++found) {
        const QString value = it.next().captured(2);
        if (!value.isEmpty() && !isPlainNumber(value))
            return false;
    }
    return found >= 3;
}

} // namespace

class TestMainRoad : public QObject {
    Q_OBJECT

    Scripted s{};
    QPointer<frmMain> w;
    std::unique_ptr<QTemporaryDir> work;

    QString path(const QString& name) const { return JoinPath(work->path(), name); }
    QString pic(const QString& name) const { return path(QStringLiteral("pics/") + name); }
    QStringList messages() const
    {
        QStringList texts;
        for (const MessageCall& call : s.messages->calls)
            texts << call.text;
        return texts;
    }
    int thumbnails() const
    {
        int n = 0;
        for (int k = 1; k < w->ledframe.size(); ++k)
            if (w->ledframe[k] && !w->ledframe[k]->picture().isNull())
                ++n;
        return n;
    }

    // The toolbar's New, answered with a file in the work folder.
    void newProject(const QString& name)
    {
        s.dialogs->choose(path(name));
        click(w->quatool[1]);
        QCOMPARE(w->windowTitle(), QStringLiteral("Kinetra - ") + path(name));
    }

    // A saved project with the three pictures as frames, added through the file manager.
    void projectWithFrames()
    {
        newProject(QStringLiteral("show.zel"));
        click(w->quatool[4]);
        frmFiles* files = fileManagerWindow();
        QVERIFY(files && files->isVisible());
        QVERIFY(files->Dir1->setPath(path(QStringLiteral("pics"))));
        QCoreApplication::processEvents();
        QCOMPARE(files->File1->path(), path(QStringLiteral("pics")));
        selectRows(files->File1, {QStringLiteral("a.gif"), QStringLiteral("c.gif")});
        click(files->cmdOptions[0]);
        files->cmbTypes->setCurrentIndex(1);   // JPG Files
        selectRows(files->File1, {QStringLiteral("b.jpg")});
        click(files->cmdOptions[0]);
        QCOMPARE(files->lblFile->text(), QStringLiteral("Ready to add files."));
        click(files->cmdOptions[1]);
        QVERIFY(!fileManagerWindow() || !fileManagerWindow()->isVisible());

        QCOMPARE(P().gFrameCount, 3);
        QCOMPARE(P().frame(1).ImageFile, pic(QStringLiteral("a.gif")));
        QCOMPARE(P().frame(2).ImageFile, pic(QStringLiteral("c.gif")));
        QCOMPARE(P().frame(3).ImageFile, pic(QStringLiteral("b.jpg")));
        QCOMPARE(thumbnails(), 3);
    }

private slots:
    void init()
    {
        resetProjectState();
        resetFoundationGlobals();
        hooks() = Hooks();
        s = installScriptedServices();
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(makePicture(pic(QStringLiteral("a.gif")), {40, 30}, Qt::red));
        QVERIFY(makePicture(pic(QStringLiteral("c.gif")), {30, 50}, Qt::blue));
        QVERIFY(makePicture(pic(QStringLiteral("b.jpg")), {60, 20}, Qt::darkGreen));
        QVERIFY(makePicture(pic(QStringLiteral("back.jpg")), {16, 16}, Qt::gray));

        // The program folder as an install leaves it, the tutorial switched off.
        const QString home = testHome();
        for (const QString& name : QDir(home).entryList(QDir::Files))
            QFile::remove(JoinPath(home, name));
        QDir(JoinPath(home, QStringLiteral("temp"))).removeRecursively();
        QVERIFY(writeFile(JoinPath(home, QStringLiteral("zel.class")), "zel class"));
        QVERIFY(writeFile(JoinPath(home, QStringLiteral("info.class")), "info class"));
        QVERIFY(writeFile(JoinPath(home, QStringLiteral("kinetra.ini")), "[General]\r\nINI_GEN_TUTORIAL=Yes\r\n"));

        // As Main leaves things for the main window's load.
        G().gStartingUp = true;
        G().gSettingsFile = JoinPath(home, QStringLiteral("kinetra.ini"));
        G().gPreviewFolder = home;
        installAreas();
        w = createMainWindow();
        w->Form_Load();
        QVERIFY(w->isVisible());
        QVERIFY(!G().gStartingUp);
        QVERIFY(s.messages->calls.isEmpty());
    }

    void cleanup()
    {
        delete w.data();
        QCoreApplication::processEvents();
    }

    // New, frames from the file manager, every field of the Effects and Properties tabs, Save,
    // New, and Open of the saved file: everything comes back.
    void buildSaveAndReopen()
    {
        projectWithFrames();
        QVERIFY(QFile::exists(path(QStringLiteral("zel.class"))));
        QVERIFY(QFile::exists(path(QStringLiteral("info.class"))));

        // Frame 2 in the Effects tab.
        w->tabMain->setCurrentIndex(0);
        QCOMPARE(w->txtCurrentImage->text(), QStringLiteral("1"));
        click(w->imgForward);
        QCOMPARE(w->txtCurrentImage->text(), QStringLiteral("2"));
        QCOMPARE(w->txtFrame->text(), pic(QStringLiteral("c.gif")));

        const int effect = 5;
        w->cmbeffect->setCurrentIndex(effect);
        int cell = -1;
        for (int c : allowedCells(effect))
            if (c != effectDefaultCell(effect))
                cell = c;
        QVERIFY(cell >= 0);
        click(w->cmdStartPos[cell]);
        QCOMPARE(tickedCell(w), cell);
        w->txtSpeed->setText(QStringLiteral("7"));
        w->txtDelay->setText(QStringLiteral("250"));
        w->cmbFrameURL->setFocus();
        w->cmbFrameURL->setEditText(QStringLiteral("http://example.com/two.html"));
        QTest::keyClick(w->cmbFrameURL, Qt::Key_Return);
        w->cmbTarget->setCurrentIndex(1);

        // Properties.
        w->tabMain->setCurrentIndex(2);
        w->txtWidth->setText(QStringLiteral("120"));
        w->txtRepeat->setText(QStringLiteral("3"));
        w->cmbCenter->setCurrentIndex(1);
        w->tabMain->setCurrentIndex(3);
        w->txtOptions[2]->setText(QStringLiteral("classes"));
        w->tabMain->setCurrentIndex(2);
        s.dialogs->colorAnswers.enqueue(QColor(255, 0, 16));
        click(w->imgColourChoice);
        QCOMPARE(w->txtColour->text(), QStringLiteral("255,00,16"));
        s.dialogs->choose(pic(QStringLiteral("back.jpg")));
        click(w->imgBackImage);
        QCOMPARE(w->txtBackImage->text(), pic(QStringLiteral("back.jpg")));
        QCOMPARE(w->txtHeight->text(), QStringLiteral("16"));   // the width was set already
        QVERIFY(w->cmbTiled->isEnabled());
        w->cmbTiled->setCurrentIndex(0);
        QVERIFY(s.messages->calls.size() == 1);   // New's "saved" only: nothing refused

        // Save, over the same file.
        s.dialogs->choose(path(QStringLiteral("show.zel")));
        click(w->quatool[3]);
        QVERIFY(!P().gProjectDirty);
        QCOMPARE(s.messages->calls.last().text, QStringLiteral("File ") + path(QStringLiteral("show.zel")) +
                                                    QStringLiteral(" saved."));

        // New empties everything.
        newProject(QStringLiteral("other.zel"));
        QCOMPARE(P().gFrameCount, 0);
        QCOMPARE(thumbnails(), 0);
        QVERIFY(w->txtWidth->text().isEmpty());
        QVERIFY(w->txtBackImage->text().isEmpty());
        QCOMPARE(w->cmbCenter->currentIndex(), 0);
        w->txtOptions[2]->clear();   // the Options tab is the user's, New leaves it

        // Open brings it back.
        s.dialogs->choose(path(QStringLiteral("show.zel")));
        click(w->quatool[2]);
        QVERIFY(!P().gProjectDirty);
        QVERIFY(w->windowTitle().endsWith(path(QStringLiteral("show.zel")), Qt::CaseInsensitive));
        QCOMPARE(P().gFrameCount, 3);
        QCOMPARE(thumbnails(), 3);
        for (int n = 1; n <= 3; ++n) {
            const int k = thumbnailIndexByTag(w, n);
            QVERIFY(k > 0);
            QCOMPARE(w->ledframe[k]->x() * 15, (n - 1) * 1560);
            QVERIFY(w->ledframe[k]->isVisibleTo(w->picFrameHolder));
        }
        QCOMPARE(P().frame(1).ImageFile, pic(QStringLiteral("a.gif")));
        QCOMPARE(P().frame(3).ImageFile, pic(QStringLiteral("b.jpg")));
        const FrameInfo& two = P().frame(2);
        QCOMPARE(two.ImageFile, pic(QStringLiteral("c.gif")));
        QCOMPARE(two.Effect, qint16(effect));
        QCOMPARE(two.StartPos, qint16(cell));
        QCOMPARE(two.Speed, QStringLiteral("7"));
        QCOMPARE(two.Delay, QStringLiteral("250"));
        QCOMPARE(two.Url, QStringLiteral("http://example.com/two.html"));
        QCOMPARE(two.Target, qint16(1));
        QCOMPARE(P().frame(1).Effect, qint16(0));
        QCOMPARE(P().frame(1).StartPos, qint16(19));
        QVERIFY(P().frame(1).Url.isEmpty());
        QCOMPARE(w->txtWidth->text(), QStringLiteral("120"));
        QCOMPARE(w->txtHeight->text(), QStringLiteral("16"));
        QCOMPARE(w->txtRepeat->text(), QStringLiteral("3"));
        QCOMPARE(w->cmbCenter->currentIndex(), 1);
        QCOMPARE(w->txtOptions[2]->text(), QStringLiteral("classes"));
        QCOMPARE(w->txtColour->text(), QStringLiteral("255,00,16"));
        QCOMPARE(w->piccolour->palette().color(QPalette::Window), QColor(255, 0, 16));
        QCOMPARE(w->txtBackImage->text(), pic(QStringLiteral("back.jpg")));
        QCOMPARE(w->cmbTiled->currentIndex(), 0);

        // The Effects tab shows frame 1, and frame 2 again on the arrow.
        w->tabMain->setCurrentIndex(0);
        QCOMPARE(w->lblEndImage->text(), QStringLiteral("3"));
        QCOMPARE(w->txtFrame->text(), pic(QStringLiteral("a.gif")));
        click(w->imgForward);
        QCOMPARE(w->cmbeffect->currentIndex(), effect);
        QCOMPARE(tickedCell(w), cell);
        QCOMPARE(w->txtSpeed->text(), QStringLiteral("7"));
        QCOMPARE(w->txtDelay->text(), QStringLiteral("250"));
        QCOMPARE(w->cmbFrameURL->currentText(), QStringLiteral("http://example.com/two.html"));
        QCOMPARE(w->cmbTarget->currentIndex(), 1);
    }

    // Output puts the element on the clipboard; a page made of it passes Check-It until a picture
    // goes; Preview writes its page and starts the default browser with it.
    void outputCheckAndPreview()
    {
        projectWithFrames();
        w->txtOptions[0]->setText(work->path());
        s.messages->calls.clear();
        click(w->quatool[5]);
        const QString element = QGuiApplication::clipboard()->text();
        QCOMPARE(element, G().gAppletHtml);
        QVERIFY(element.startsWith(QStringLiteral("<APPLET CODE=\"zel.class\""), Qt::CaseInsensitive));
        QVERIFY(element.contains(QStringLiteral("pics/a.gif")));
        QVERIFY(!element.contains(work->path()));   // references relative to the project
        QVERIFY(element.contains(QStringLiteral("</APPLET>"), Qt::CaseInsensitive));
        QCOMPARE(s.messages->calls.size(), 1);
        QCOMPARE(s.messages->calls[0].text, QString::fromLatin1(kOutputDoneText));
        QCOMPARE(w->txtWidth->text(), QStringLiteral("60"));   // the largest picture's
        QCOMPARE(w->txtHeight->text(), QStringLiteral("50"));

        // Check-It on a page holding the element, beside the project.
        const QString page = path(QStringLiteral("page.htm"));
        QVERIFY(writeFile(page, ("<HTML><BODY>\r\n" + element + "</BODY></HTML>\r\n").toUtf8()));
        s.messages->calls.clear();
        s.dialogs->choose(page);
        click(w->cmdCheckIt);
        QCOMPARE(messages(), QStringList{QStringLiteral("There were no errors found.")});
        QVERIFY(QFile::remove(pic(QStringLiteral("c.gif"))));
        s.messages->calls.clear();
        s.dialogs->choose(page);
        click(w->cmdCheckIt);
        QCOMPARE(s.messages->calls.size(), 1);
        QVERIFY2(s.messages->calls[0].text.contains(pic(QStringLiteral("c.gif"))), qPrintable(messages().join('|')));

        // Preview with the default browser, a program the user named before.
        const QString browser = path(QStringLiteral("browser.sh"));
        QVERIFY(writeFile(browser, "#!/bin/sh\nexit 0\n"));
        QFile::setPermissions(browser, QFile::permissions(browser) | QFileDevice::ExeOwner);
        WriteSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser"), browser);
        s.messages->calls.clear();
        click(w->quatool[0]);
        QCOMPARE(messages(), QStringList());
        QCOMPARE(s.processes->calls.size(), 1);
        QCOMPARE(s.processes->calls[0].program, browser);
        const QString shown = JoinPath(testHome(), QStringLiteral("temp/ov123456.htm"));
        QCOMPARE(s.processes->calls[0].arguments, QStringList{shown});
        const QString text = QString::fromUtf8(readFile(shown));
        QVERIFY(text.contains(QStringLiteral("file://") + pic(QStringLiteral("a.gif"))));
        QVERIFY(QFile::exists(JoinPath(testHome(), QStringLiteral("temp/zel.class"))));
        QVERIFY(QFile::exists(JoinPath(testHome(), QStringLiteral("temp/info.class"))));
    }

    // Pictures whose names have no small letters (a folder PICS2, a camera's IMG_0001.JPG): the
    // element names them as they are on disk, Check-It finds them, and the upload puts them on
    // the server under the very names the element uses.
    void capitalNamesPublishAsTheyAre()
    {
        QVERIFY(makePicture(path(QStringLiteral("PICS2/FRAME.GIF")), {40, 30}, Qt::red));
        QVERIFY(makePicture(path(QStringLiteral("IMG_0001.JPG")), {60, 20}, Qt::blue));
        newProject(QStringLiteral("show.zel"));
        click(w->quatool[4]);
        frmFiles* files = fileManagerWindow();
        QVERIFY(files && files->isVisible());
        QVERIFY(files->Dir1->setPath(path(QStringLiteral("PICS2"))));
        QCoreApplication::processEvents();
        selectRows(files->File1, {QStringLiteral("FRAME.GIF")});
        click(files->cmdOptions[0]);
        QVERIFY(files->Dir1->setPath(work->path()));
        QCoreApplication::processEvents();
        files->cmbTypes->setCurrentIndex(1);   // JPG Files
        selectRows(files->File1, {QStringLiteral("IMG_0001.JPG")});
        click(files->cmdOptions[0]);
        click(files->cmdOptions[1]);
        QCOMPARE(P().gFrameCount, 2);

        s.messages->calls.clear();
        click(w->quatool[5]);
        const QString element = G().gAppletHtml;
        QVERIFY2(element.contains(QStringLiteral("value=\"PICS2/FRAME.GIF, ")), qPrintable(element));
        QVERIFY2(element.contains(QStringLiteral("value=\"IMG_0001.JPG, ")), qPrintable(element));

        const QString page = path(QStringLiteral("index.htm"));
        QVERIFY(writeFile(page, ("<HTML><BODY>\r\n" + element + "</BODY></HTML>\r\n").toUtf8()));
        s.messages->calls.clear();
        s.dialogs->choose(page);
        click(w->cmdCheckIt);
        QCOMPARE(messages(), QStringList{QStringLiteral("There were no errors found.")});

        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        installFtpSession({server.port(), 5, 5, 5});
        s.messages->calls.clear();
        QTimer::singleShot(0, this, [] {
            auto* upload = qobject_cast<frmUpload*>(QApplication::activeModalWidget());
            if (!upload)
                return;
            upload->cmbHost->setEditText(QStringLiteral("127.0.0.1"));
            upload->txtLoginAs->setText(QStringLiteral("writer"));
            upload->txtPassword->setText(QStringLiteral("wpass"));
            upload->btnSend[0]->click();
            upload->btnClose->click();
        });
        click(w->cmdUpload);
        QCOMPARE(messages(), QStringList{QStringLiteral("Finished uploading files.")});
        for (const QString& name : {QStringLiteral("PICS2/FRAME.GIF"), QStringLiteral("IMG_0001.JPG")})
            QCOMPARE(server.fileOnServer(name), readFile(path(name)));

        // With the pictures gone, Check-It names both.
        QVERIFY(QFile::remove(path(QStringLiteral("PICS2/FRAME.GIF"))));
        QVERIFY(QFile::remove(path(QStringLiteral("IMG_0001.JPG"))));
        s.messages->calls.clear();
        s.dialogs->choose(page);
        click(w->cmdCheckIt);
        QStringList missing;
        for (const QString& name : {QStringLiteral("PICS2/FRAME.GIF"), QStringLiteral("IMG_0001.JPG")})
            missing << QStringLiteral("The file ") + path(name) +
                           QStringLiteral(" was referred to in the HTML file, but could not be found in that location your system.");
        QCOMPARE(messages(), missing);
    }

    // Pictures with awkward names, added through the file manager: Output writes an element that
    // Check-It reads back to the very files, and once they are gone it names each one.
    void awkwardNamesRoundTrip()
    {
        const QStringList names = {QStringLiteral("web/x&amp;y.gif"), QStringLiteral("web/a&#65;.gif"),
                                   QStringLiteral("web/my pic.gif"), QStringLiteral("web/SALE.GIF"),
                                   QStringLiteral("web/été/Café.jpg")};
        for (const QString& name : names)
            QVERIFY(makePicture(path(name), {20, 20}, Qt::red));
        newProject(QStringLiteral("web/show.zel"));
        click(w->quatool[4]);
        frmFiles* files = fileManagerWindow();
        QVERIFY(files && files->isVisible());
        QVERIFY(files->Dir1->setPath(path(QStringLiteral("web"))));
        QCoreApplication::processEvents();
        selectRows(files->File1, {QStringLiteral("x&amp;y.gif"), QStringLiteral("a&#65;.gif"), QStringLiteral("my pic.gif"),
                                  QStringLiteral("SALE.GIF")});
        click(files->cmdOptions[0]);
        QVERIFY(files->Dir1->setPath(path(QStringLiteral("web/été"))));
        QCoreApplication::processEvents();
        files->cmbTypes->setCurrentIndex(1);   // JPG Files
        selectRows(files->File1, {QStringLiteral("Café.jpg")});
        click(files->cmdOptions[0]);
        click(files->cmdOptions[1]);
        QCOMPARE(P().gFrameCount, 5);

        click(w->quatool[5]);
        const QString page = path(QStringLiteral("web/index.htm"));
        QVERIFY(writeFile(page, ("<HTML><BODY>\r\n" + G().gAppletHtml + "</BODY></HTML>\r\n").toUtf8()));
        s.messages->calls.clear();
        s.dialogs->choose(page);
        click(w->cmdCheckIt);
        QCOMPARE(messages(), QStringList{QStringLiteral("There were no errors found.")});

        QStringList missing;
        for (int n = 1; n <= P().gFrameCount; ++n) {
            QVERIFY(QFile::remove(P().frame(n).ImageFile));
            missing << QStringLiteral("The file ") + P().frame(n).ImageFile +
                           QStringLiteral(" was referred to in the HTML file, but could not be found in that location your system.");
        }
        QCOMPARE(missing.size(), names.size());
        s.messages->calls.clear();
        s.dialogs->choose(page);
        click(w->cmdCheckIt);
        QCOMPARE(messages(), missing);
    }

    // A thumbnail dropped on the guillotine loses its frame; the converter makes a GIF of a JPEG
    // and adds it; the upload window lists every file the project needs.
    void guillotineConverterAndUpload()
    {
        projectWithFrames();
        w->tabMain->setCurrentIndex(1);
        const int second = thumbnailIndexByTag(w, 2);
        QVERIFY(second > 0);
        dropOn(w->imgTrashBack, thumbnailMimeData(second));
        QCOMPARE(P().gFrameCount, 2);
        QCOMPARE(P().frame(1).ImageFile, pic(QStringLiteral("a.gif")));
        QCOMPARE(P().frame(2).ImageFile, pic(QStringLiteral("b.jpg")));
        QCOMPARE(thumbnails(), 2);
        const int last = thumbnailIndexByTag(w, 2);
        QVERIFY(last > 0);
        QCOMPARE(w->ledframe[last]->x() * 15, 1560);
        QVERIFY(P().gProjectDirty);
        QTRY_VERIFY(!w->Timer2->isActive());

        // The converter: open the JPEG, save it as GIF, add it.
        click(w->cmdImport);
        frmImageProc* edit = imageConverterWindow();
        QVERIFY(edit && edit->isVisible());
        s.dialogs->choose(pic(QStringLiteral("b.jpg")));
        click(edit->cmdOpenimg);
        QTRY_VERIFY(!edit->isConverting());
        QVERIFY(!edit->ledOpen->picture().isNull());
        QVERIFY(!edit->ldGif->picture().isNull());
        QVERIFY(!edit->ldjpeg->picture().isNull());
        QCOMPARE(edit->lblBitsPerPixel[0]->text(), QStringLiteral("Bits Per Pixel : 8"));
        s.messages->calls.clear();
        s.messages->answers.enqueue(Mb::Yes);
        s.dialogs->choose(pic(QStringLiteral("b2.gif")));
        click(edit->btnsave[1]);
        QCOMPARE(messages(), QStringList{QStringLiteral("Do you wish to add this image to your image sequence?")});
        QCOMPARE(P().gFrameCount, 3);
        QCOMPARE(P().frame(3).ImageFile, pic(QStringLiteral("b2.gif")));
        QCOMPARE(QImage(pic(QStringLiteral("b2.gif"))).size(), QSize(60, 20));
        QCOMPARE(thumbnails(), 3);
        click(edit->btnClose);
        QVERIFY(!QFile::exists(GifWorkingFile()));

        // Upload lists the frames, the background picture and the class files.
        w->txtBackImage->setText(pic(QStringLiteral("back.jpg")));
        QStringList rows;
        QTimer::singleShot(0, this, [&rows] {
            auto* upload = qobject_cast<frmUpload*>(QApplication::activeModalWidget());
            if (!upload || !dynamic_cast<FtpUploadSession*>(upload->session()))
                return;
            for (const UploadRow& row : upload->uploadRows())
                rows << row.localPath + QLatin1Char('|') + row.remoteFolder + QLatin1Char('|') +
                            (row.exists ? QStringLiteral("here") : QStringLiteral("missing"));
            upload->btnClose_Click();
        });
        click(w->cmdUpload);
        QCOMPARE(rows, (QStringList{pic(QStringLiteral("a.gif")) + QStringLiteral("|pics|here"),
                                    pic(QStringLiteral("b.jpg")) + QStringLiteral("|pics|here"),
                                    pic(QStringLiteral("b2.gif")) + QStringLiteral("|pics|here"),
                                    pic(QStringLiteral("back.jpg")) + QStringLiteral("|pics|here"),
                                    path(QStringLiteral("zel.class")) + QStringLiteral("||here"),
                                    path(QStringLiteral("info.class")) + QStringLiteral("||here")}));
    }

    // The file manager stays open above the main window while the converter adds a frame, and its
    // status line shows that the add is over.
    void fileManagerBesideTheConverter()
    {
        projectWithFrames();
        click(w->quatool[4]);
        frmFiles* files = fileManagerWindow();
        QVERIFY(files && files->isVisible());
        // The window manager keeps a dialog-type window above the window it belongs to.
        QCOMPARE(files->windowType(), Qt::Dialog);
        QCOMPARE(files->windowHandle()->transientParent(), w->windowHandle());
        QVERIFY(files->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(files->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!files->isModal());

        click(w->cmdImport);
        frmImageProc* edit = imageConverterWindow();
        QVERIFY(edit && edit->isVisible());
        s.dialogs->choose(pic(QStringLiteral("b.jpg")));
        click(edit->cmdOpenimg);
        QTRY_VERIFY(!edit->isConverting());
        s.messages->answers.enqueue(Mb::Yes);
        s.dialogs->choose(pic(QStringLiteral("b2.gif")));
        click(edit->btnsave[1]);
        QCOMPARE(P().gFrameCount, 4);
        QCOMPARE(files->lblFile->text(), QStringLiteral("Ready to add files."));
        click(edit->btnClose);
        QVERIFY(files->isVisible());
    }

    // Each fixed window asks the window manager only for the buttons its border gives: the main
    // window and the file manager a minimise button and no maximise button, the converter neither.
    void windowButtons()
    {
        click(w->quatool[4]);
        click(w->cmdImport);
        const QList<QPair<QWidget*, bool>> windows{
            {w.data(), true}, {fileManagerWindow(), true}, {imageConverterWindow(), false}};
        for (const auto& [window, minimise] : windows) {
            QVERIFY(window && window->isVisible());
            QCOMPARE(bool(window->windowFlags() & Qt::WindowMinimizeButtonHint), minimise);
            QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
            QVERIFY(window->windowFlags() & Qt::CustomizeWindowHint);   // no buttons added by default
            QCOMPARE(window->minimumSize(), window->maximumSize());
        }
    }

    // The wheel passing over the tabs while the focus is elsewhere changes nothing: no other tab,
    // no return to frame 1, no change to save. With the focus on the tabs it changes the tab.
    void wheelOverTheTabs()
    {
        projectWithFrames();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.data()));
        QCOMPARE(w->tabMain->currentIndex(), 0);
        click(w->imgForward);
        click(w->imgForward);
        QCOMPARE(P().gCurrentFrame, 3);
        w->txtSpeed->setFocus();
        QTRY_VERIFY(w->txtSpeed->hasFocus());
        P().gProjectDirty = false;
        QTabBar* tabs = w->tabMain->tabBar();
        auto turn = [tabs] {
            const QPointF at = tabs->tabRect(0).center();
            QWheelEvent wheel(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(tabs, &wheel);
        };
        turn();
        QCOMPARE(w->tabMain->currentIndex(), 0);
        QCOMPARE(P().gCurrentFrame, 3);
        QVERIFY(!P().gProjectDirty);
        QVERIFY(w->txtSpeed->hasFocus());

        tabs->setFocus();
        QTRY_VERIFY(tabs->hasFocus());
        turn();
        QCOMPARE(w->tabMain->currentIndex(), 1);
    }

    // The upload window sends the project's files to a server and finds them there.
    void uploadSendsAndChecks()
    {
        projectWithFrames();
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        installFtpSession({server.port(), 5, 5, 5});
        s.messages->calls.clear();
        bool shown = false;
        QTimer::singleShot(0, this, [&shown] {
            auto* upload = qobject_cast<frmUpload*>(QApplication::activeModalWidget());
            if (!upload)
                return;
            shown = true;
            upload->cmbHost->setEditText(QStringLiteral("127.0.0.1"));
            upload->txtLoginAs->setText(QStringLiteral("writer"));
            upload->txtPassword->setText(QStringLiteral("wpass"));
            upload->btnSend[0]->click();
            upload->command1->click();
            upload->btnClose->click();
        });
        click(w->cmdUpload);
        QVERIFY(shown);
        QCOMPARE(messages(), (QStringList{QStringLiteral("Finished uploading files."),
                                          QStringLiteral("All the required files were found.")}));
        for (const QString& name : {QStringLiteral("pics/a.gif"), QStringLiteral("pics/c.gif"),
                                    QStringLiteral("pics/b.jpg"), QStringLiteral("zel.class"),
                                    QStringLiteral("info.class")})
            QCOMPARE(server.fileOnServer(name), readFile(JoinPath(work->path(), name)));
    }

    // With no default browser the user names one first; a background picture alone is enough.
    void previewAsksForTheBrowser()
    {
        s.dialogs->choose(pic(QStringLiteral("back.jpg")));
        click(w->imgBackImage);
        const QString browser = path(QStringLiteral("browser.sh"));
        QVERIFY(writeFile(browser, "#!/bin/sh\nexit 0\n"));
        s.messages->calls.clear();
        s.messages->answers.enqueue(Mb::Ok);
        s.dialogs->choose(browser);
        click(w->quatool[0]);
        QCOMPARE(messages(), QStringList{QStringLiteral("Please tell Kinetra the location of NetScape, Internet "
                                                        "Explorer, or any other Browser program you want to use.")});
        QCOMPARE(ReadSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser")), browser);
        QCOMPARE(w->txtOptions[1]->text(), browser);   // the Options tab shows it at once
        QCOMPARE(s.processes->calls.size(), 1);
        QCOMPARE(s.processes->calls[0].program, browser);
        const QString page = QString::fromUtf8(readFile(s.processes->calls[0].arguments.value(0)));
        QVERIFY(page.contains(QStringLiteral("file://") + pic(QStringLiteral("back.jpg"))));
    }

    // Every text of the windows a user meets on the road can be read whole.
    void textsFitTheirPlaces()
    {
        projectWithFrames();
        for (int t = 0; t < w->tabMain->count(); ++t) {
            w->tabMain->setCurrentIndex(t);
            QCOMPARE(clippedTexts(w), QStringList());
        }
        click(w->quatool[4]);
        QCOMPARE(clippedTexts(fileManagerWindow()), QStringList());
        click(w->cmdImport);
        QCOMPARE(clippedTexts(imageConverterWindow()), QStringList());
        QStringList upload{QStringLiteral("not shown")};
        QTimer::singleShot(0, this, [&upload] {
            if (auto* window = qobject_cast<frmUpload*>(QApplication::activeModalWidget())) {
                upload = clippedTexts(window);
                window->btnClose_Click();
            }
        });
        click(w->cmdUpload);
        QCOMPARE(upload, QStringList());
    }

    // What a user sees of the windows: the program's icon on each, a frame count of five digits
    // read whole, no empty band under the tabs, the whole mount point of a drive on hover, and a
    // file manager that opens ready after an add made while it was closed.
    void looksOfTheWindows()
    {
        const QImage icon = frmArtwork::instance().picture(QStringLiteral("icoProgram")).toImage();
        QVERIFY(!icon.isNull());
        QCOMPARE(w->windowIcon().pixmap(icon.size()).toImage().convertToFormat(icon.format()), icon);

        const QRect tabs = w->tabMain->geometry();
        QCOMPARE(w->height() - tabs.bottom() - 1, w->width() - tabs.right() - 1);

        projectWithFrames();
        const FrameInfo first = P().frame(1);   // a copy: resizing the list may move its frames
        for (int count : {1000, 32767, 131072}) {
            P().animation().Frames.resize(count + 1, first);
            P().gFrameCount = count;
            w->tabMain_Click(0);
            QCOMPARE(w->lblEndImage->text(), QString::number(count));
            QCOMPARE(clippedTexts(w), QStringList());
            w->txtCurrentImage->setText(QString::number(count));
            QCOMPARE(P().gCurrentFrame, count);
            QVERIFY2(showsWholeText(w->txtCurrentImage), qPrintable(w->txtCurrentImage->text()));
        }

        // The converter's add goes through the same routine while the file manager is closed.
        QVERIFY(!fileManagerWindow());
        callHook(hooks().AddFrameFile, pic(QStringLiteral("a.gif")));
        click(w->quatool[4]);
        frmFiles* files = fileManagerWindow();
        QVERIFY(files);
        QCOMPARE(files->lblFile->text(), QStringLiteral("Ready To Add Files."));
        QCOMPARE(files->windowIcon().cacheKey(), w->windowIcon().cacheKey());
        QVERIFY(files->Drive1->count() > 0);
        QCOMPARE(files->Drive1->toolTip(), files->Drive1->drive());
        for (int i = 0; i < files->Drive1->count(); ++i)
            QCOMPARE(files->Drive1->itemData(i, Qt::ToolTipRole).toString(), files->Drive1->itemText(i));
    }

    // A number on its way ("-", "1E", "1,") typed key by key into a field of frame 2 and left
    // there gets the field's message when the user leaves the field by any way, and the field is
    // emptied, before the value is used or saved: neither the element nor the project file gets
    // anything but plain numbers.
    void unfinishedNumberLeft_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("message");
        const QString speed = QStringLiteral("The speed should be a number, usually between 1 and 20.");
        const QString delay = QStringLiteral("The delay should be a number, with 1000 representing a second.");
        const QString rotate = QStringLiteral("The repeat should be a number. ");
        const QString width = QStringLiteral("The Width should be a number in pixels");
        const QString height = QStringLiteral("The Height should be a number in pixels");
        const QString repeat = QStringLiteral("The Repeat should be a number, representing how many times the "
                                              "sequence will repeat itself before stopping.");
        QTest::newRow("speed 1E, Tab") << "C" << "txtSpeed" << "1E" << "tab" << speed;
        QTest::newRow("delay -, arrow") << "C" << "txtDelay" << "-" << "arrow" << delay;
        QTest::newRow("repeat 1, Output") << "C" << "txtRotate" << "1," << "output" << rotate;
        QTest::newRow("speed -, Save") << "C" << "txtSpeed" << "-" << "save" << speed;
        QTest::newRow("delay 1E, Preview") << "C" << "txtDelay" << "1E" << "preview" << delay;
        QTest::newRow("width -, Preview") << "C" << "txtWidth" << "-" << "preview" << width;
        QTest::newRow("height 1E, Output") << "C" << "txtHeight" << "1E" << "output" << height;
        QTest::newRow("sequence repeat 1, Tab") << "C" << "txtRepeat" << "1," << "tab" << repeat;
        QTest::newRow("width 1E, Save") << "C" << "txtWidth" << "1E" << "save" << width;
        QTest::newRow("speed 1, Alt+E") << "C" << "txtSpeed" << "1," << "alt+E" << speed;
        QTest::newRow("delay -, Alt+U") << "C" << "txtDelay" << "-" << "alt+U" << delay;
        QTest::newRow("speed -, file manager") << "C" << "txtSpeed" << "-" << "files" << speed;
        QTest::newRow("height 1,, file manager") << "C" << "txtHeight" << "1," << "files" << height;
        QTest::newRow("speed 1, close box") << "C" << "txtSpeed" << "1," << "close" << speed;
        QTest::newRow("sequence repeat -, close box") << "C" << "txtRepeat" << "-" << "close" << repeat;
        QTest::newRow("delay 1E, Quit") << "C" << "txtDelay" << "1E" << "quit" << delay;
        QTest::newRow("speed -, New") << "C" << "txtSpeed" << "-" << "new" << speed;
        QTest::newRow("width 1,, Open") << "C" << "txtWidth" << "1," << "open" << width;
        QTest::newRow("German speed 1., Alt+E") << "de_DE" << "txtSpeed" << "1." << "alt+E" << speed;
        QTest::newRow("German delay 2,5e, close box") << "de_DE" << "txtDelay" << "2,5e" << "close" << delay;
    }
    void unfinishedNumberLeft()
    {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, leave);
        QFETCH(QString, message);
        QLocale::setDefault(QLocale(locale));
        auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        projectWithFrames();
        const QString browser = path(QStringLiteral("browser.sh"));
        QVERIFY(writeFile(browser, "#!/bin/sh\nexit 0\n"));
        WriteSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser"), browser);
        QLineEdit* box = w->findChild<QLineEdit*>(field);
        QVERIFY(box);
        frmFiles* files = nullptr;
        if (leave == QLatin1String("files")) {
            // The file manager stands open beside the main window.
            click(w->quatool[4]);
            files = fileManagerWindow();
            QVERIFY(files && files->Dir1->setPath(path(QStringLiteral("pics"))));
            QCoreApplication::processEvents();
        }
        const bool effects = box->window() == w && w->tabEffects->isAncestorOf(box);
        w->tabMain->setCurrentIndex(effects ? 0 : 2);
        if (effects) {
            click(w->imgForward);
            QCOMPARE(P().gCurrentFrame, 2);
        }
        if (field == QLatin1String("txtRotate"))
            w->cmbeffect->setCurrentIndex(9);   // a rotate effect: the repeat box is enabled
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        s.messages->calls.clear();

        typeInto(box, text);
        QCOMPARE(messages(), QStringList());   // on its way while typing
        QCOMPARE(box->text(), text);

        const QString saved = path(QStringLiteral("show.zel"));
        bool asked = false;   // the project went through "Save Changes?", answered Yes
        if (leave == QLatin1String("tab"))
            QTest::keyClick(box, Qt::Key_Tab);
        else if (leave == QLatin1String("arrow"))
            click(w->imgForward);
        else if (leave == QLatin1String("output"))
            click(w->quatool[5]);
        else if (leave == QLatin1String("preview"))
            click(w->quatool[0]);
        else if (leave == QLatin1String("save")) {
            s.dialogs->choose(saved);
            click(w->quatool[3]);
        } else if (leave == QLatin1String("alt+E")) {
            QTest::keyClick(box, Qt::Key_E, Qt::AltModifier);
            QTRY_VERIFY(imageConverterWindow() && imageConverterWindow()->isVisible());
        } else if (leave == QLatin1String("alt+U")) {
            // The button's click comes a moment after its access key; the window it opens is modal.
            bool shown = false;
            QTimer closer;
            closer.setInterval(10);
            connect(&closer, &QTimer::timeout, this, [&shown] {
                if (auto* window = qobject_cast<frmUpload*>(QApplication::activeModalWidget())) {
                    shown = true;
                    window->btnClose_Click();
                }
            });
            closer.start();
            QTest::keyClick(box, Qt::Key_U, Qt::AltModifier);
            QTRY_VERIFY(shown);
        } else if (leave == QLatin1String("files")) {
            // Another window of the program takes the focus; a double-click there adds a frame.
            files->activateWindow();
            QTRY_VERIFY(QGuiApplication::focusWindow() == files->windowHandle());
            const QList<QListWidgetItem*> found = files->File1->findItems(QStringLiteral("a.gif"), Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            const QPoint at = files->File1->visualItemRect(found.first()).center();
            QTest::mouseClick(files->File1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(files->File1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QCOMPARE(P().gFrameCount, 4);
        } else {
            // The close box, Quit, New and Open ask "Save Changes?", answered Yes.
            asked = true;
            s.messages->answers.enqueue(Mb::Ok);   // the field's message comes first
            s.messages->answers.enqueue(Mb::Yes);
            s.dialogs->choose(saved);
            if (leave == QLatin1String("close"))
                w->close();
            else if (leave == QLatin1String("quit"))
                click(w->quatool[7]);
            else if (leave == QLatin1String("new")) {
                s.dialogs->choose(path(QStringLiteral("next.zel")));
                click(w->quatool[1]);
            } else if (leave == QLatin1String("open")) {
                s.dialogs->choose(saved);   // the saved project, read back
                click(w->quatool[2]);
            }
            QVERIFY(s.messages->answers.isEmpty());
        }
        QVERIFY(!messages().isEmpty());
        QCOMPARE(messages().first(), message);
        QCOMPARE(messages().count(message), 1);
        QCOMPARE(s.messages->calls.first().title, QStringLiteral("Warning"));
        if (asked)
            QCOMPARE(s.messages->calls.value(1).title, QStringLiteral("Save Changes?"));

        // Emptied; an empty width or height then takes the largest picture's from the command.
        if (leave != QLatin1String("new") && leave != QLatin1String("open")) {
            const bool sizeWrittenBack = (field == QLatin1String("txtWidth") || field == QLatin1String("txtHeight")) &&
                                         (leave == QLatin1String("output") || leave == QLatin1String("preview"));
            QCOMPARE(box->text(), !sizeWrittenBack                       ? QString()
                                  : field == QLatin1String("txtWidth") ? QStringLiteral("60")
                                                                       : QStringLiteral("50"));
            // What the program keeps is the emptied field.
            const FrameInfo& second = P().frame(2);
            const QString kept = field == QLatin1String("txtSpeed")   ? second.Speed
                                 : field == QLatin1String("txtDelay")  ? second.Delay
                                 : field == QLatin1String("txtRotate") ? second.RotateCount
                                                                        : QString();
            QCOMPARE(kept, QString());

            // Output's element holds plain numbers only.
            s.messages->calls.clear();
            QGuiApplication::clipboard()->clear();
            click(w->quatool[5]);
            QCOMPARE(messages(), QStringList{QString::fromLatin1(kOutputDoneText)});
            const QString element = QGuiApplication::clipboard()->text();
            QVERIFY2(elementNumbersArePlain(element), qPrintable(element));
        }

        // The project file holds plain numbers only, and the field's line is empty.
        if (!asked && leave != QLatin1String("save")) {
            s.dialogs->choose(saved);
            click(w->quatool[3]);
        }
        const QString file = QString::fromUtf8(readFile(saved));
        QVERIFY2(projectNumbersArePlain(file), qPrintable(file));
        const QString line = field == QLatin1String("txtSpeed")    ? QStringLiteral("Speed_:2 :      ")
                             : field == QLatin1String("txtDelay")  ? QStringLiteral("Delay_:2 :      ")
                             : field == QLatin1String("txtRotate") ? QStringLiteral("Rotate_:2 :      ")
                             : field == QLatin1String("txtWidth")  ? QStringLiteral("Width :       ")
                             : field == QLatin1String("txtHeight") ? QStringLiteral("Height :      ")
                                                                   : QStringLiteral("Repeat :      ");
        // A width or height saved after Output holds the largest picture's, which Output wrote back.
        const bool size = field == QLatin1String("txtWidth") || field == QLatin1String("txtHeight");
        const QString value = !size || asked || leave == QLatin1String("save") ? QString()
                              : field == QLatin1String("txtWidth")               ? QStringLiteral("60")
                                                                                 : QStringLiteral("50");
        QVERIFY2(file.contains(line + value + QStringLiteral("\r\n")), qPrintable(file));
    }

    // Numbers typed key by key in any locale reach the element and the project file as the plain
    // numbers the user meant, and come back from the file as that locale writes them.
    void numbersTypedInAnyLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("typed");     // speed, delay of frame 2; width, sequence repeat
        QTest::addColumn<QStringList>("plain");     // as the element and the file hold them
        QTest::addColumn<QStringList>("reopened");  // the fields after Open
        QTest::newRow("C, pasted grouping") << "C" << QStringList{"1,000", "2.5", "1.2e2", "1E1"}
                                            << QStringList{"1000", "2.5", "120", "10"}
                                            << QStringList{"1000", "2.5", "120", "10"};
        QTest::newRow("German") << "de_DE" << QStringList{"2,5", "1.000", "1.000", "3"}
                                << QStringList{"2.5", "1000", "1000", "3"}
                                << QStringList{"2,5", "1000", "1000", "3"};
    }
    void numbersTypedInAnyLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, plain);
        QFETCH(QStringList, reopened);
        QLocale::setDefault(QLocale(locale));
        auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        projectWithFrames();
        w->tabMain->setCurrentIndex(0);
        click(w->imgForward);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        s.messages->calls.clear();
        const QList<QLineEdit*> boxes{w->txtSpeed, w->txtDelay, w->txtWidth, w->txtRepeat};
        for (int i = 0; i < boxes.size(); ++i) {
            if (i == 2)
                w->tabMain->setCurrentIndex(2);
            typeInto(boxes[i], typed[i]);
            QTest::keyClick(boxes[i], Qt::Key_Tab);
        }
        QCOMPARE(messages(), QStringList());
        QCOMPARE(P().frame(2).Speed, typed[0]);   // kept as typed

        click(w->quatool[5]);
        const QString element = QGuiApplication::clipboard()->text();
        QVERIFY2(element.contains(QStringLiteral(" WIDTH=") + plain[2] + QStringLiteral(" HEIGHT=50>")), qPrintable(element));
        QVERIFY2(element.contains(QStringLiteral("<param name=\"repeat\" value=\"") + plain[3] + QStringLiteral("\">")),
                 qPrintable(element));
        QVERIFY2(element.contains(QStringLiteral(", ") + plain[0] + QStringLiteral(", ") + plain[1] +
                                  QStringLiteral("\">\r\n<param name=\"no3\"")),
                 qPrintable(element));

        const QString saved = path(QStringLiteral("show.zel"));
        s.dialogs->choose(saved);
        click(w->quatool[3]);
        const QString file = QString::fromUtf8(readFile(saved));
        for (const QString& line : {QStringLiteral("Speed_:2 :      ") + plain[0], QStringLiteral("Delay_:2 :      ") + plain[1],
                                    QStringLiteral("Width :       ") + plain[2], QStringLiteral("Repeat :      ") + plain[3]})
            QVERIFY2(file.contains(line + QStringLiteral("\r\n")), qPrintable(line));

        s.messages->calls.clear();
        s.dialogs->choose(saved);
        click(w->quatool[2]);
        QCOMPARE(messages(), QStringList());
        w->tabMain->setCurrentIndex(0);
        click(w->imgForward);
        QCOMPARE((QStringList{w->txtSpeed->text(), w->txtDelay->text(), w->txtWidth->text(), w->txtRepeat->text()}),
                 reopened);
    }

    // Preview of a page without frames checks the width and height as Output does.
    void previewWithoutFramesChecksTheSize_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("written");   // empty: refused
        QTest::newRow("-5") << "-5" << "";
        QTest::newRow("1e5") << "1e5" << "";
        QTest::newRow("99999") << "99999" << "";
        QTest::newRow("2.5") << "2.5" << "WIDTH=2 HEIGHT=16>";
        QTest::newRow("1,000") << "1,000" << "WIDTH=1000 HEIGHT=16>";
    }
    void previewWithoutFramesChecksTheSize()
    {
        QFETCH(QString, width);
        QFETCH(QString, written);
        const QString browser = path(QStringLiteral("browser.sh"));
        QVERIFY(writeFile(browser, "#!/bin/sh\nexit 0\n"));
        WriteSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser"), browser);
        w->tabMain->setCurrentIndex(2);
        s.dialogs->choose(pic(QStringLiteral("back.jpg")));
        click(w->imgBackImage);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        typeInto(w->txtWidth, width);
        QTest::keyClick(w->txtWidth, Qt::Key_Tab);
        s.messages->calls.clear();
        click(w->quatool[0]);
        if (written.isEmpty()) {
            QCOMPARE(messages(), QStringList{QStringLiteral("The Width must be a number of pixels from 0 to 32767 to "
                                                            "build the applet.")});
            QCOMPARE(s.processes->calls.size(), 0);
            return;
        }
        QCOMPARE(messages(), QStringList());
        QCOMPARE(s.processes->calls.size(), 1);
        const QString page = QString::fromUtf8(readFile(s.processes->calls[0].arguments.value(0)));
        QVERIFY2(page.contains(written), qPrintable(page));
    }

    // A real message box takes the focus from the main window while it is shown: the field's
    // message for a number left unfinished is given once, not again for the box taking the focus.
    void messageBoxTakingTheFocusLeavesNoSecondMessage()
    {
        // Messages that show a window of their own and wait until it has the focus, as a box does.
        class FocusTakingMessages : public ScriptedMessages {
        public:
            int show(const QString& text, int style, const QString& title) override
            {
                QWidget box;
                box.setWindowTitle(title);
                box.show();
                box.activateWindow();
                QDeadlineTimer deadline(5000);
                while (QGuiApplication::focusWindow() != box.windowHandle() && !deadline.hasExpired())
                    QTest::qWait(10);
                return ScriptedMessages::show(text, style, title);
            }
        };
        projectWithFrames();
        auto owned = std::make_unique<FocusTakingMessages>();
        ScriptedMessages* boxes = owned.get();
        services().messages = std::move(owned);
        s.messages = boxes;
        w->tabMain->setCurrentIndex(0);
        w->activateWindow();
        QTRY_VERIFY(QGuiApplication::focusWindow() == w->windowHandle());

        typeInto(w->txtSpeed, QStringLiteral("1,"));
        QCOMPARE(messages(), QStringList());
        QTest::keyClick(w->txtSpeed, Qt::Key_Tab);
        QCOMPARE(messages(), QStringList{QStringLiteral("The speed should be a number, usually between 1 and 20.")});
        QCOMPARE(w->txtSpeed->text(), QString());
        QCOMPARE(P().frame(1).Speed, QString());
    }

    // Output refuses a width or height below 0, as its message says.
    void outputRefusesNegativeSizes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString tail = QStringLiteral(" of pixels from 0 to 32767 to build the applet.");
        QTest::newRow("height -5") << "txtHeight" << "-5" << QStringLiteral("The Height must be a number") + tail;
        QTest::newRow("height -1") << "txtHeight" << "-1" << QStringLiteral("The Height must be a number") + tail;
        QTest::newRow("width -100") << "txtWidth" << "-100" << QStringLiteral("The Width must be a number") + tail;
    }
    void outputRefusesNegativeSizes()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        projectWithFrames();
        w->tabMain->setCurrentIndex(2);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        QLineEdit* box = w->findChild<QLineEdit*>(field);
        typeInto(box, text);
        s.messages->calls.clear();
        click(w->quatool[5]);
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        QCOMPARE(box->text(), text);   // a number: the field keeps it

        // 0 builds.
        box->setText(QStringLiteral("0"));
        s.messages->calls.clear();
        click(w->quatool[5]);
        QCOMPARE(messages(), QStringList{QString::fromLatin1(kOutputDoneText)});
    }

    // Pictures of a type no frame can have are left out of Add by name, with the reason; the
    // others are added.
    void addTellsWhichFilesAreLeftOut()
    {
        newProject(QStringLiteral("show.zel"));
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(pic(QStringLiteral("d.jpeg")), "JPEG"));
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(pic(QStringLiteral("e.png")), "PNG"));
        click(w->quatool[4]);
        frmFiles* files = fileManagerWindow();
        QVERIFY(files && files->isVisible());
        QVERIFY(files->Dir1->setPath(path(QStringLiteral("pics"))));
        QLineEdit* types = files->cmbTypes->lineEdit();
        types->selectAll();
        QTest::keyClicks(types, QStringLiteral("*.*"));
        QTest::keyClick(types, Qt::Key_Return);
        selectRows(files->File1, {QStringLiteral("a.gif"), QStringLiteral("d.jpeg"), QStringLiteral("e.png")});
        s.messages->calls.clear();
        click(files->cmdOptions[0]);

        QCOMPARE(P().gFrameCount, 1);
        QCOMPARE(P().frame(1).ImageFile, pic(QStringLiteral("a.gif")));
        QCOMPARE(s.messages->calls.size(), 1);
        const MessageCall& told = s.messages->calls[0];
        QVERIFY2(told.text.contains(QStringLiteral("GIF or JPEG")) && told.text.contains(QStringLiteral(".gif or .jpg")),
                 qPrintable(told.text));
        QVERIFY(told.text.contains(QStringLiteral("d.jpeg")));
        QVERIFY(told.text.contains(QStringLiteral("e.png")));
        QVERIFY(!told.text.contains(QStringLiteral("a.gif")));
        QCOMPARE(told.style, Mb::OkOnly + Mb::Exclamation);
        QCOMPARE(files->lblFile->text(), QStringLiteral("Ready to add files."));
    }

    // After a Save the background-picture dialog does not offer the project file, and a file that
    // is no picture is refused: the field keeps its picture.
    void backgroundImageIsAPicture()
    {
        projectWithFrames();
        s.dialogs->choose(path(QStringLiteral("show.zel")));
        click(w->quatool[3]);
        QVERIFY(!P().gProjectDirty);

        w->tabMain->setCurrentIndex(2);
        s.dialogs->choose(pic(QStringLiteral("back.jpg")));
        click(w->imgBackImage);
        const FileDialogRequest& offered = s.dialogs->fileCalls.last();
        QVERIFY2(!offered.fileName.endsWith(QStringLiteral(".zel")), qPrintable(offered.fileName));
        QCOMPARE(w->txtBackImage->text(), pic(QStringLiteral("back.jpg")));

        // The project file (or anything else that is no picture) chosen all the same.
        const QString width = w->txtWidth->text();
        w->txtHeight->clear();
        P().gProjectDirty = false;
        s.messages->calls.clear();
        s.dialogs->choose(path(QStringLiteral("show.zel")));
        click(w->imgBackImage);
        QCOMPARE(messages(), QStringList{path(QStringLiteral("show.zel")) +
                                         QStringLiteral(" is not a picture, so it cannot be the background image.")});
        QCOMPARE(w->txtBackImage->text(), pic(QStringLiteral("back.jpg")));
        QCOMPARE(w->txtWidth->text(), width);
        QCOMPARE(w->txtHeight->text(), QString());
        QVERIFY(!P().gProjectDirty);
    }

    // A project of more frames than 16 bits count: the frame-number box, typed key by key, shows
    // the very frame it names, whole, and refuses a number past the last with a message.
    void frameBoxBeyondSixteenBits()
    {
        // Frame n has the speed n, so the Effects tab tells which frame it shows.
        ProjectDocument doc;
        doc.Width = QStringLiteral("60");
        doc.Height = QStringLiteral("50");
        const int count = 32770;
        doc.Frames.reserve(count);
        for (int n = 1; n <= count; ++n) {
            FrameInfo f;
            f.ImageFile = pic(n % 2 ? QStringLiteral("a.gif") : QStringLiteral("c.gif"));
            f.StartPos = 19;
            f.Speed = QString::number(n);
            doc.Frames.append(f);
        }
        QString error;
        QVERIFY2(SaveProjectFile(path(QStringLiteral("many.zel")), doc, &error), qPrintable(error));
        doc.Frames.clear();

        s.dialogs->choose(path(QStringLiteral("many.zel")));
        click(w->quatool[2]);
        QCOMPARE(P().gFrameCount, count);
        w->tabMain->setCurrentIndex(0);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->lblEndImage->text(), QString::number(count));
        QCOMPARE(clippedTexts(w), QStringList());
        s.messages->calls.clear();

        for (const QString& number : {QStringLiteral("32768"), QStringLiteral("12344"), QStringLiteral("32770")}) {
            typeInto(w->txtCurrentImage, number);
            QCOMPARE(w->txtCurrentImage->text(), number);
            QCOMPARE(P().gCurrentFrame, number.toInt());
            QCOMPARE(w->txtSpeed->text(), number);
            QCOMPARE(w->txtFrame->text(), pic(number.toInt() % 2 ? QStringLiteral("a.gif") : QStringLiteral("c.gif")));
            QVERIFY2(showsWholeText(w->txtCurrentImage), qPrintable(number));
        }
        QCOMPARE(messages(), QStringList());

        // Past the last frame: the message, and the box and the tab back on the last frame.
        typeInto(w->txtCurrentImage, QStringLiteral("40000"));
        QCOMPARE(messages(), QStringList{QStringLiteral("The last image number is 32770")});
        QCOMPARE(w->txtCurrentImage->text(), QStringLiteral("32770"));
        QCOMPARE(P().gCurrentFrame, count);
        QCOMPARE(w->txtSpeed->text(), QStringLiteral("32770"));

        // An edit reaches the frame the box names.
        typeInto(w->txtCurrentImage, QStringLiteral("32769"));
        typeInto(w->txtDelay, QStringLiteral("7"));
        QCOMPARE(P().frame(32769).Delay, QStringLiteral("7"));
        QCOMPARE(P().frame(3276).Delay, QString());
    }

    // Every writer under a real write failure (a file-size limit): the old file stays byte for
    // byte, the failure is reported, and the caller takes its failure path.
    void writeFailureKeepsOldFile_data()
    {
        QTest::addColumn<QString>("writer");
        for (const char* writer : {"save", "quit yes", "new yes", "open yes", "settings switch",
                                   "remembered url", "preview page", "converter save", "gif patch",
                                   "imaging save"})
            QTest::newRow(writer) << QString::fromLatin1(writer);
    }
    void writeFailureKeepsOldFile()
    {
        QFETCH(QString, writer);
        projectWithFrames();
        const QString project = path(QStringLiteral("show.zel"));
        const QString ini = JoinPath(testHome(), QStringLiteral("kinetra.ini"));
        const QString caption = w->windowTitle();
        QString target = project;
        QString reported;   // a text the failure's box holds
        std::function<void()> act;
        std::function<void()> after = [] {};
        frmImageProc* edit = nullptr;
        ImageView view;

        auto projectKept = [&] {
            QCOMPARE(w->windowTitle(), caption);
            QVERIFY(P().gProjectDirty);
            QCOMPARE(P().gFrameCount, 3);
            QVERIFY(s.exit->calls.isEmpty());
            QVERIFY(!messages().contains(QStringLiteral("File ") + project + QStringLiteral(" saved.")));
        };
        w->txtRepeat->setText(QStringLiteral("4"));   // modified
        if (writer == QLatin1String("save")) {
            s.dialogs->choose(project);
            act = [&] { click(w->quatool[3]); };
            reported = QStringLiteral("The project could not be saved to ") + project;
            after = projectKept;
        } else if (writer.endsWith(QLatin1String(" yes"))) {
            const int button = writer.startsWith(QLatin1String("quit")) ? 7 : writer.startsWith(QLatin1String("new")) ? 1 : 2;
            s.messages->answers.enqueue(Mb::Yes);
            s.dialogs->choose(project);   // the save; New and Open get no further dialog
            act = [&, button] { click(w->quatool[button]); };
            reported = QStringLiteral("The project could not be saved to ") + project;
            const qsizetype dialogs = s.dialogs->fileCalls.size();
            after = [&, dialogs] {
                projectKept();
                QCOMPARE(s.dialogs->fileCalls.size(), dialogs + 1);   // New or Open went no further
            };
        } else if (writer == QLatin1String("settings switch")) {
            target = ini;
            w->tabMain->setCurrentIndex(3);
            act = [&] { click(w->chkOptions[0]); click(w->chkOptions[0]); };
            reported = QStringLiteral("The settings could not be saved to ") + ini;
            after = [&] { QCOMPARE(messages().size(), 1); };   // told once, not at every switch
        } else if (writer == QLatin1String("remembered url")) {
            target = ini;
            w->tabMain->setCurrentIndex(0);
            act = [&] {
                for (const char* url : {"http://one.example/", "http://two.example/"}) {
                    w->cmbFrameURL->setFocus();
                    w->cmbFrameURL->setEditText(QString::fromLatin1(url));
                    QTest::keyClick(w->cmbFrameURL, Qt::Key_Return);
                }
            };
            reported = QStringLiteral("The settings could not be saved to ") + ini;
            after = [&] {
                // Both entries stay for this session, newest first.
                QCOMPARE(w->cmbFrameURL->itemText(0), QStringLiteral("http://two.example/"));
                QCOMPARE(w->cmbFrameURL->itemText(1), QStringLiteral("http://one.example/"));
            };
        } else if (writer == QLatin1String("preview page")) {
            const QString browser = path(QStringLiteral("browser.sh"));
            QVERIFY(writeFile(browser, "#!/bin/sh\nexit 0\n"));
            QVERIFY(WriteSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser"), browser));
            target = JoinPath(testHome(), QStringLiteral("temp/ov123456.htm"));
            act = [&] { click(w->quatool[0]); };
            reported = QStringLiteral("Kinetra was unable to write the preview page ") + target;
            after = [&] { QVERIFY(s.processes->calls.isEmpty()); };   // no browser shows it
        } else if (writer == QLatin1String("converter save")) {
            click(w->cmdImport);
            edit = imageConverterWindow();
            QVERIFY(edit);
            s.dialogs->choose(pic(QStringLiteral("b.jpg")));
            click(edit->cmdOpenimg);
            QTRY_VERIFY(!edit->isConverting());
            target = pic(QStringLiteral("a.gif"));
            s.dialogs->choose(target);
            act = [&] { click(edit->btnsave[1]); };
            reported = QStringLiteral("The picture could not be saved as ") + target;
            after = [&] {
                QCOMPARE(P().gFrameCount, 3);   // nothing offered for the sequence
                click(edit->btnClose);
            };
        } else if (writer == QLatin1String("gif patch")) {
            target = pic(QStringLiteral("a.gif"));
            act = [&] { QVERIFY(!MakeGifTransparent(0x00FFFF, target)); };
        } else if (writer == QLatin1String("imaging save")) {
            target = pic(QStringLiteral("b.jpg"));
            QVERIFY(view.LoadFile(pic(QStringLiteral("a.gif"))));
            act = [&] { QVERIFY(!view.SaveFile(target, 10, 24, 2)); };
        }
        const bool existed = QFile::exists(target);
        const QByteArray old = readFile(target);
        s.messages->calls.clear();
        {
            const FileSizeLimit cap{16};
            act();
        }
        // The old file as it was (a new one not there at all), and no temporary file left.
        QCOMPARE(QFile::exists(target), existed);
        QCOMPARE(readFile(target), old);
        QCOMPARE(QDir(GetDirectory(target)).entryList({GetFileName(target) + QLatin1Char('*')}, QDir::Files | QDir::Hidden).size(),
                 existed ? 1 : 0);
        if (!reported.isEmpty())
            QVERIFY2(messages().join('|').contains(reported), qPrintable(messages().join('|')));
        after();
    }

    // A frame or background picture that is a FIFO is measured as no picture: Output, Preview and
    // the background size return at once instead of waiting for a writer. A watchdog plays the
    // writer after a while, so that a hang shows as a failure.
    void fifoPicturesDoNotHang_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("output") << 0;
        QTest::newRow("preview") << 1;
        QTest::newRow("background picture") << 2;
    }
    void fifoPicturesDoNotHang()
    {
        QFETCH(int, action);
        projectWithFrames();
        const QString fifo = pic(QStringLiteral("c.gif"));
        QVERIFY(QFile::remove(fifo));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString browser = path(QStringLiteral("browser.sh"));
        QVERIFY(writeFile(browser, "#!/bin/sh\nexit 0\n"));
        QVERIFY(WriteSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser"), browser));
        w->txtWidth->clear();
        w->txtHeight->clear();

        std::atomic<bool> done{false};
        std::atomic<bool> unblocked{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 100 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            while (!done) {
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    unblocked = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        s.messages->calls.clear();
        if (action == 0) {
            click(w->quatool[5]);
        } else if (action == 1) {
            click(w->quatool[0]);
        } else {
            w->tabMain->setCurrentIndex(2);
            s.dialogs->choose(fifo);
            click(w->imgBackImage);
        }
        done = true;
        watchdog.join();
        QVERIFY2(!unblocked, "waited for a writer on the FIFO");
        if (action == 0)
            QCOMPARE(messages(), QStringList{QString::fromLatin1(kOutputDoneText)});
        if (action == 1)
            QCOMPARE(s.processes->calls.size(), 1);   // the page went to the browser
        if (action == 2) {
            // No picture: refused, without a size.
            QCOMPARE(messages(), QStringList{fifo + QStringLiteral(" is not a picture, so it cannot be the background image.")});
            QCOMPARE(w->txtBackImage->text(), QString());
            QCOMPARE(w->txtWidth->text(), QString());
        }
    }

    // Quit on a modified project asks first: Cancel stays, Yes saves through the dialog and ends.
    void quitAsksToSave()
    {
        projectWithFrames();
        w->txtRepeat->setText(QStringLiteral("4"));
        QVERIFY(P().gProjectDirty);
        s.messages->calls.clear();
        s.messages->answers.enqueue(Mb::Cancel);
        click(w->quatool[7]);
        QCOMPARE(s.messages->calls.size(), 1);
        QCOMPARE(s.messages->calls[0].text, QStringLiteral("Do you want to save changes to document ") +
                                                path(QStringLiteral("show.zel")));
        QCOMPARE(s.messages->calls[0].title, QStringLiteral("Save Changes?"));
        QVERIFY(s.exit->calls.isEmpty());

        s.messages->answers.enqueue(Mb::Yes);
        s.dialogs->choose(path(QStringLiteral("show.zel")));
        click(w->quatool[7]);
        QCOMPARE(s.exit->calls, QList<int>{0});
        QVERIFY(QString::fromUtf8(readFile(path(QStringLiteral("show.zel")))).contains(QStringLiteral("4")));
        QVERIFY(!P().gProjectDirty);

        // Unmodified: ends at once.
        s.messages->calls.clear();
        w->close();
        QCOMPARE(s.exit->calls, (QList<int>{0, 0}));
        QVERIFY(s.messages->calls.isEmpty());
    }
};

KINETRA_TEST_MAIN(TestMainRoad)
#include "tst_mainroad.moc"
