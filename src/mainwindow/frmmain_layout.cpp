// The main window's controls: names, captions and places.
#include "frmmain.h"

#include "foundation/textutil.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>

namespace {

// Sizes given in twips, at 15 twips per pixel.
constexpr int tw(int twips) { return twips / 15; }

// Used for the window's and buttons' background and as the base of a disabled field, so a disabled
// box blends into the grey page; txtFrame uses it too, though it stays enabled and is only
// read-only.
const QColor kLightGrey(0xC0, 0xC0, 0xC0);   // &H00C0C0C0&
const QColor kDarkBlue(0x00, 0x00, 0x40);    // &H00400000& (blue, green, red)
constexpr int kPageWidth = 499;               // inner width of a tab page

// Qt takes the first family in the list that is installed, so the window looks much the same on
// systems without the first one. The window uses the bold form; each tab page sets the plain form
// on itself, so only the tab bar, the toolbar and the window's own children stay bold.
QFont windowFont(bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Nimbus Sans"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(8.25);
    f.setBold(bold);
    return f;
}

// Used only for the "(1 - 20 Recommended)" hint under the speed field.
QFont smallSerifFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("Nimbus Roman"), QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    f.setPointSizeF(6.75);
    return f;
}

// Sets both the objectName, which the header promises matches the member's name, and the geometry
// in pixels of the parent. It returns the same pointer with its own type, so callers can assign it
// straight to a typed member.
template <typename T>
T* place(T* widget, const QString& name, int x, int y, int w, int h)
{
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

// Plain text keeps a caption with '&' or '<' from being read as markup.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    auto* l = place(new QLabel(text, parent), name, x, y, w, h);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLineEdit* textBox(QWidget* parent, const QString& name, int x, int y, int w, int h = 20)
{
    return place(new QLineEdit(parent), name, x, y, w, h);
}

// NoInsert keeps text typed into an editable box from being added to its list when Enter is
// pressed. The wheel helper is applied to every combo box built here.
QComboBox* comboBox(QWidget* parent, const QString& name, bool editable, int x, int y, int w, int h = 21)
{
    auto* c = place(new QComboBox(parent), name, x, y, w, h);
    c->setEditable(editable);
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    WheelOnlyWithFocus(c);
    return c;
}

ImageControl* image(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    return place(new ImageControl(parent), name, x, y, w, h);
}

// Takes the current application style's stock icon at size by size pixels, so the pictures follow
// the desktop's style rather than pictures of the program's own.
QPixmap standardPicture(QStyle::StandardPixmap which, int size)
{
    return QApplication::style()->standardIcon(which).pixmap(size, size);
}

// A toolbar button: its picture above its caption.
class ToolbarButton : public Button3D {
public:
    using Button3D::Button3D;

protected:
    // Draws in three layers: the style's plain bevel, then the picture centred near the top, then
    // the caption in a band near the bottom. With the toolbar's 59-pixel height, the caption band
    // runs from y 37 to 54.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // Cleared so the style draws only the bevel; the picture and caption are placed by hand
        // below instead of side by side.
        option.text.clear();
        option.icon = QIcon();
        p.drawControl(QStyle::CE_PushButtonBevel, option);
        // A pressed button moves its picture and caption one pixel right and down, so it looks
        // pushed in.
        const int shift = isDown() ? 1 : 0;
        const QPixmap pm = picture();
        if (!pm.isNull())
            p.drawPixmap((width() - pm.width()) / 2 + shift, 7 + shift, pm);
        const QRect textRect(shift, height() - 22 + shift, width(), 18);
        // TextShowMnemonic underlines the letter after '&' ("&Preview" shows P underlined) instead
        // of showing the ampersand.
        style()->drawItemText(&p, textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                              isEnabled(), text(), QPalette::ButtonText);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect().adjusted(3, 3, -3, -3);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

} // namespace

// Needs the window's fixed width, so buildFrame must run first; the constructor calls it before
// this.
void frmMain::buildToolbar()
{
    struct Tool { int index; const char* name; const char* caption; QStyle::StandardPixmap picture; };
    // Left to right; index -1 for the three buttons outside the quatool array.
    const Tool tools[] = {
        {0, "quatool", "&Preview", QStyle::SP_ComputerIcon},
        {1, "quatool", "&New", QStyle::SP_FileIcon},
        {2, "quatool", "&Open", QStyle::SP_DialogOpenButton},
        {3, "quatool", "&Save", QStyle::SP_DialogSaveButton},
        {4, "quatool", "&Add", QStyle::SP_FileDialogNewFolder},
        {-1, "cmdImport", "&Edit", QStyle::SP_FileDialogDetailedView},
        {5, "quatool", "&Output", QStyle::SP_FileDialogContentsView},
        {-1, "cmdUpload", "&Upload", QStyle::SP_ArrowUp},
        {-1, "cmdCheckIt", "&Check-It", QStyle::SP_DialogApplyButton},
        {7, "quatool", "&Quit", QStyle::SP_DialogCloseButton},
        {8, "quatool", "&Help", QStyle::SP_DialogHelpButton},
    };
    // Eleven buttons of 735 twips do not quite fit the window's width: neighbours share their
    // outer pixel column.
    const int w = tw(735), h = tw(885);
    // Eleven buttons: w = tw(735) = 49 and h = tw(885) = 59, which is also the tab control's top,
    // so the tabs start right under the toolbar.
    const int count = int(std::size(tools));
    // Nine slots with none for index 6, which stays null; every other slot is filled by the loop.
    quatool = QVector<Button3D*>(9, nullptr);
    for (int i = 0; i < count; ++i) {
        const Tool& t = tools[i];
        // Spreads the left edges evenly over width() - w, rounded to the nearest pixel. With a
        // width of 528: i = 1 gives (479 + 5) / 10 = 48, one column inside button 0 (0..48), and i
        // = 10 gives 4795 / 10 = 479, so the last button ends exactly at the right edge.
        const int x = (i * (width() - w) + (count - 1) / 2) / (count - 1);
        auto* b = new ToolbarButton(QString::fromLatin1(t.caption), this);
        const QString name = t.index >= 0 ? QStringLiteral("%1_%2").arg(QLatin1String(t.name)).arg(t.index)
                                          : QString::fromLatin1(t.name);
        place(b, name, x, 0, w, h);
        const QPixmap pm = standardPicture(t.picture, 24);
        b->setPictures(pm, pm);
        // The help id follows the position from the left, not the array index: cmdImport gets 105
        // and quatool_5 gets 106.
        b->setHelpContextId(100 + i);
        b->setAutoDefault(false);
        // A named button whose name is neither cmdImport nor cmdUpload falls to the last branch
        // and becomes cmdCheckIt.
        if (t.index >= 0)
            quatool[t.index] = b;
        else if (name == QLatin1String("cmdImport"))
            cmdImport = b;
        else if (name == QLatin1String("cmdUpload"))
            cmdUpload = b;
        else
            cmdCheckIt = b;
    }
}

void frmMain::buildEffectsTab()
{
    QWidget* page = tabEffects;

    // The frame's path, its picture, and the navigation row under it.
    txtFrame = textBox(page, QStringLiteral("txtFrame"), 6, 4, 178);
    txtFrame->setReadOnly(true);
    {
        QPalette pal = txtFrame->palette();
        pal.setColor(QPalette::Base, kLightGrey);
        txtFrame->setPalette(pal);
    }
    Picture3 = place(new QFrame(page), QStringLiteral("Picture3"), 6, 27, 178, 108);
    Picture3->setFrameShape(QFrame::Panel);
    Picture3->setFrameShadow(QFrame::Sunken);
    // Inset by two pixels on each side so the sunken panel's border stays visible around the view.
    ledAssociations = place(new ImagingView(Picture3), QStringLiteral("ledAssociations"), 2, 2, 174, 104);

    imgBack = image(page, QStringLiteral("imgBack"), 6, 139, 20, 20);
    imgBack->setFrameShape(QFrame::Box);
    imgBack->setPixmap(standardPicture(QStyle::SP_ArrowLeft, 16));
    Image1 = place(new QFrame(page), QStringLiteral("Image1"), 29, 138, 134, 22);
    Image1->setFrameShape(QFrame::Box);
    // Room for six digits in the number and in the count: a project holds up to 131072 frames.
    Label10 = label(Image1, QStringLiteral("Label10"), QStringLiteral("Image"), 2, 3, 31, 16);
    txtCurrentImage = textBox(Image1, QStringLiteral("txtCurrentImage"), 34, 1, 46, 20);
    txtCurrentImage->setAlignment(Qt::AlignCenter);
    Label11 = label(Image1, QStringLiteral("Label11"), QStringLiteral("of"), 82, 3, 9, 16);
    lblEndImage = label(Image1, QStringLiteral("lblEndImage"), QString(), 93, 3, 39, 16);
    imgForward = image(page, QStringLiteral("imgForward"), 164, 139, 20, 20);
    imgForward->setFrameShape(QFrame::Box);
    imgForward->setPixmap(standardPicture(QStyle::SP_ArrowRight, 16));

    // The effect preview and the effect list.
    Label1 = label(page, QStringLiteral("Label1"), QStringLiteral("Image Effect"), 192, 4, 160, 16);
    // tw(2235) by tw(1620) is 149 by 108 pixels.
    imgEffect = image(page, QStringLiteral("imgEffect"), 196, 22, tw(2235), tw(1620));
    imgEffect->setFrameShape(QFrame::Panel);
    imgEffect->setFrameShadow(QFrame::Sunken);
    // Wide enough for the longest caption, "Rotate Horizontally & Shrink", up to the grid.
    cmbeffect = comboBox(page, QStringLiteral("cmbeffect"), false, 192, 136, 190);

    // The start-position grid: 21 cells of a 5 by 5 grid without its corners, numbered column by
    // column from the left, around the dark blue square of the applet's area.
    Label7 = label(page, QStringLiteral("Label7"), QStringLiteral("Start Position"), 388, 4, 110, 16);
    Picture2 = place(new QFrame(page), QStringLiteral("Picture2"), 388, 22, 108, 108);
    Picture2->setFrameShape(QFrame::Panel);
    Picture2->setFrameShadow(QFrame::Sunken);
    Picture2->setAutoFillBackground(true);
    // Each cell is tw(300) = 20 pixels on a 21-pixel pitch, a one-pixel gap. Five columns fill 2 +
    // 4 × 21 + 20 = 106 of Picture2's 108 pixels.
    const int pitch = 21, origin = 2, cell = tw(300);
    // Starts one pixel before the second column and row (22, 22) and is tw(960) = 64 pixels
    // square, reaching 85. It is created before the buttons, so any cell over it is drawn above
    // it.
    Shape5 = place(new QFrame(Picture2), QStringLiteral("Shape5"), origin + pitch - 1, origin + pitch - 1, tw(960), tw(960));
    Shape5->setAutoFillBackground(true);
    {
        QPalette pal = Shape5->palette();
        pal.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
        Shape5->setPalette(pal);
    }
    // 3 + 5 + 5 + 5 + 3 = 21 cells, so every slot of the vector is filled.
    cmdStartPos = QVector<Button3D*>(21, nullptr);
    int index = 0;
    for (int column = 0; column < 5; ++column) {
        const bool edge = column == 0 || column == 4;
        // The edge columns take rows 1 to 3 only, the middle columns all five rows. So index 0 is
        // column 0, row 1 at (2, 23); index 3 is column 1, row 0 at (23, 2); and index 18 is
        // column 4, row 1.
        for (int row = edge ? 1 : 0; row <= (edge ? 3 : 4); ++row, ++index) {
            auto* b = new Button3D(QString(), Picture2);
            place(b, QStringLiteral("cmdStartPos_%1").arg(index), origin + column * pitch, origin + row * pitch, cell, cell);
            b->setAutoDefault(false);
            // Reached by Tab but not by a click, so clicking a cell leaves focus in the field
            // being edited.
            b->setFocusPolicy(Qt::TabFocus);
            cmdStartPos[index] = b;
        }
    }

    // Speed and delay.
    Frame1 = place(new QGroupBox(QStringLiteral("Speed && Delay"), page), QStringLiteral("Frame1"), 6, 162, 322, 57);
    lblSpeed = label(Frame1, QStringLiteral("lblSpeed"), QStringLiteral("Speed "), 8, 18, 38, 16);
    txtSpeed = textBox(Frame1, QStringLiteral("txtSpeed"), 140, 15, 50);
    Label3 = label(Frame1, QStringLiteral("Label3"), QStringLiteral("(1 - 20 Recommended)"), 196, 19, 120, 14);
    Label3->setFont(smallSerifFont());
    lblDelay = label(Frame1, QStringLiteral("lblDelay"), QStringLiteral("Delay Before Next Image"), 8, 38, 130, 16);
    txtDelay = textBox(Frame1, QStringLiteral("txtDelay"), 140, 35, 50);
    lblMS = label(Frame1, QStringLiteral("lblMS"), QStringLiteral("Milliseconds"), 196, 38, 100, 16);

    // Repeat.
    Frame3 = place(new QGroupBox(QStringLiteral("Repeat Effect"), page), QStringLiteral("Frame3"), 336, 162, 157, 57);
    lblRotate = label(Frame3, QStringLiteral("lblRotate"), QStringLiteral("Repeat"), 10, 28, 44, 16);
    txtRotate = textBox(Frame3, QStringLiteral("txtRotate"), 56, 25, 44);
    lblRTimes = label(Frame3, QStringLiteral("lblRTimes"), QStringLiteral("Times"), 106, 28, 44, 16);

    // Links.
    Frame2 = place(new QGroupBox(QStringLiteral("Links"), page), QStringLiteral("Frame2"), 6, 221, 487, 40);
    lblURL = label(Frame2, QStringLiteral("lblURL"), QStringLiteral("Image URL"), 8, 18, 58, 16);
    cmbFrameURL = comboBox(Frame2, QStringLiteral("cmbFrameURL"), true, 68, 15, 228);
    imgURL = image(Frame2, QStringLiteral("imgURL"), 300, 16, 20, 20);
    imgURL->setPixmap(standardPicture(QStyle::SP_DirOpenIcon, 16));
    lblTarget = label(Frame2, QStringLiteral("lblTarget"), QStringLiteral("Target"), 334, 18, 40, 16);
    cmbTarget = comboBox(Frame2, QStringLiteral("cmbTarget"), true, 376, 15, 104);

    chkGlobal = place(new QCheckBox(QStringLiteral("Apply Effects Globally "), page), QStringLiteral("chkGlobal"), 8, 264, 180, 17);
    chkRest = place(new QCheckBox(QStringLiteral("Apply Effects To All Subsequent Images"), page), QStringLiteral("chkRest"), 200, 264, 290, 17);

    // Disabled until the animation has frames.
    for (QWidget* w : {static_cast<QWidget*>(lblSpeed), static_cast<QWidget*>(txtSpeed), static_cast<QWidget*>(lblDelay),
                       static_cast<QWidget*>(txtDelay), static_cast<QWidget*>(lblMS), static_cast<QWidget*>(lblRotate),
                       static_cast<QWidget*>(txtRotate), static_cast<QWidget*>(lblRTimes), static_cast<QWidget*>(lblURL),
                       static_cast<QWidget*>(cmbFrameURL), static_cast<QWidget*>(imgURL), static_cast<QWidget*>(lblTarget),
                       static_cast<QWidget*>(cmbTarget)})
        w->setEnabled(false);
}

void frmMain::buildSequenceTab()
{
    QWidget* page = tabSequence;

    // Two slots, and only [1] is created, so Label2[0] stays null as the header records.
    Label2 = QVector<QLabel*>(2, nullptr);
    Label2[1] = label(page, QStringLiteral("Label2_1"),
                      QStringLiteral("To add more images to your sequence,  click the Add button above. To delete images, "
                                     "drag them onto the Beaker below. Test the sequence by clicking the Preview button. "
                                     "When your sequence is ready, click the Output button."),
                      8, 4, 485, 44);
    Label2[1]->setWordWrap(true);

    // The strip: the container clips the holder, which carries the thumbnails and moves to scroll.
    const int stripTop = 52;
    // The strip is 106 pixels high: a 30-pixel left arrow, then the container at x 31 and 440
    // wide, then the right arrow at 471 and 27 wide, ending at 498 inside the 499-pixel page.
    imgLeftScroll = image(page, QStringLiteral("imgLeftScroll"), 1, stripTop, tw(450), tw(1590));
    imgLeftScroll->setPixmap(standardPicture(QStyle::SP_MediaSeekBackward, 16));
    picContainer = place(new QFrame(page), QStringLiteral("picContainer"), 1 + tw(450), stripTop, tw(6600), tw(1590));
    picContainer->setAutoFillBackground(true);
    // tw(6615) = 441 pixels, one wider than the container that clips it, and tw(1350) = 90 high,
    // leaving the bottom 16 pixels of the container to the scroll bar.
    picFrameHolder = place(new QFrame(picContainer), QStringLiteral("picFrameHolder"), 0, 0, tw(6615), tw(1350));
    picFrameHolder->setProperty("Tag", QStringLiteral("Animation Window"));
    picFrameHolder->setAutoFillBackground(true);
    ledframe = QVector<ImagingView*>(1, nullptr);
    // The template sits at (0, 0) here at 104 by 88 pixels; Form_Load moves it left by its own
    // width, out of sight.
    ledframe[0] = place(new ImagingView(picFrameHolder), QStringLiteral("ledframe_0"), 0, 0, tw(1560), tw(1320));
    // Placed at y 90, right under the holder, 438 wide and 106 - 90 = 16 high.
    HScroll1 = place(new QScrollBar(Qt::Horizontal, picContainer), QStringLiteral("HScroll1"), 0, tw(1350), tw(6570),
                     tw(1590) - tw(1350));
    // An empty range leaves the scroll bar with nothing to scroll until its range is widened.
    HScroll1->setRange(0, 0);
    HScroll1->setSingleStep(85);
    HScroll1->setPageStep(85);
    imgRightScroll = image(page, QStringLiteral("imgRightScroll"), 1 + tw(450) + tw(6600), stripTop, tw(405), tw(1590));
    imgRightScroll->setPixmap(standardPicture(QStyle::SP_MediaSeekForward, 16));

    // The guillotine, with its six animation pictures standing on one line through the beaker.
    const int trashX = (kPageWidth - tw(1800)) / 2, trashY = 172;
    // The box is tw(1800) = 120 by tw(1200) = 80 pixels, centred on the page at x (499 - 120) / 2
    // = 189. The pictures' centre is x 249 and their common base is y 242.
    imgTrashBack = image(page, QStringLiteral("imgTrashBack"), trashX, trashY, tw(1800), tw(1200));
    imgTrashBack->setProperty("Tag", QStringLiteral("Drag frames to the guillotine to remove them from the animation"));
    imgTrashBack->setFrameShape(QFrame::Box);
    // Width and height of each picture, in the order of their indexes.
    const QSize trashSizes[6] = {{27, 30}, {27, 30}, {29, 44}, {48, 62}, {69, 65}, {77, 37}};
    const int centre = trashX + tw(1800) / 2, bottom = trashY + tw(1200) - 10;
    imgTrash = QVector<ImageControl*>(6, nullptr);
    for (int i = 0; i < 6; ++i) {
        const QSize s = trashSizes[i];
        // The first five stand on the base line, so index 3 (48 by 62) spans y 180 to 242 at x
        // 225; the last one hangs from two pixels below the box's top instead.
        const int top = i < 5 ? bottom - s.height() : trashY + 2;
        imgTrash[i] = image(page, QStringLiteral("imgTrash_%1").arg(i), centre - s.width() / 2, top, s.width(), s.height());
        imgTrash[i]->hide();
    }

    // Hidden and placed over the guillotine's row; it has the same size as a thumbnail.
    ledCompile = place(new ImagingView(page), QStringLiteral("ledCompile"), 8, trashY, tw(1560), tw(1320));
    ledCompile->hide();
}

void frmMain::buildPropertiesTab()
{
    QWidget* page = tabProperties;

    lblPropertiesInfo = label(page, QStringLiteral("lblPropertiesInfo"),
                              QStringLiteral("This screen allows you to set properties that will effect the whole "
                                             "applet, and all the images it contains."),
                              8, 6, 485, 30);
    lblPropertiesInfo->setWordWrap(true);

    // Captions take x 8 to 179, fields start at 182, and unit captions at 248; the rows are 26
    // pixels apart.
    const int lx = 8, lw = 172, bx = 182;
    lblWidth = label(page, QStringLiteral("lblWidth"), QStringLiteral("Width"), lx, 48, lw, 16);
    txtWidth = textBox(page, QStringLiteral("txtWidth"), bx, 46, 60);
    lblWidthUnit = label(page, QStringLiteral("lblWidthUnit"), QStringLiteral("In Pixels"), bx + 66, 48, 80, 16);
    lblHeight = label(page, QStringLiteral("lblHeight"), QStringLiteral("Height"), lx, 74, lw, 16);
    txtHeight = textBox(page, QStringLiteral("txtHeight"), bx, 72, 60);
    lblHeightUnit = label(page, QStringLiteral("lblHeightUnit"), QStringLiteral("In Pixels"), bx + 66, 74, 80, 16);
    lblRepeat = label(page, QStringLiteral("lblRepeat"), QStringLiteral("Repeat Sequence"), lx, 100, lw, 16);
    txtRepeat = textBox(page, QStringLiteral("txtRepeat"), bx, 98, 60);
    lblRepeatUnit = label(page, QStringLiteral("lblRepeatUnit"), QStringLiteral("Times"), bx + 66, 100, 80, 16);
    lblCenter = label(page, QStringLiteral("lblCenter"), QStringLiteral("Stop Images Scrolling  At Centre"), lx, 126, lw, 16);
    cmbCenter = comboBox(page, QStringLiteral("cmbCenter"), false, bx, 124, 60);

    lblColour = label(page, QStringLiteral("lblColour"), QStringLiteral("Background Colour"), lx, 153, lw, 16);
    // A filled label serving as the colour swatch; the colour itself is kept in the hidden
    // txtColour beside it.
    piccolour = place(new QLabel(page), QStringLiteral("piccolour"), bx, 151, 60, 20);
    piccolour->setFrameShape(QFrame::Panel);
    piccolour->setFrameShadow(QFrame::Sunken);
    piccolour->setAutoFillBackground(true);
    imgColourChoice = image(page, QStringLiteral("imgColourChoice"), bx + 66, 151, 20, 20);
    txtColour = textBox(page, QStringLiteral("txtColour"), bx + 92, 151, 80);
    txtColour->hide();

    lblBackImage = label(page, QStringLiteral("lblBackImage"), QStringLiteral("Background Image"), lx, 180, lw, 16);
    txtBackImage = textBox(page, QStringLiteral("txtBackImage"), bx, 178, 270);
    imgBackImage = image(page, QStringLiteral("imgBackImage"), bx + 274, 178, 20, 20);
    imgBackImage->setPixmap(standardPicture(QStyle::SP_DirOpenIcon, 16));
    lblTiled = label(page, QStringLiteral("lblTiled"), QStringLiteral("Tiled"), lx, 206, lw, 16);
    cmbTiled = comboBox(page, QStringLiteral("cmbTiled"), false, bx, 204, 60);
    // Disabled from the start; nothing in this file enables it again.
    cmbTiled->setEnabled(false);

    // Left empty here; Form_Load fills it from the picture store when the store has that picture.
    imgProperties = place(new QLabel(page), QStringLiteral("imgProperties"), 330, 44, 160, 130);
    imgProperties->setAlignment(Qt::AlignCenter);
}

void frmMain::buildOptionsTab()
{
    QWidget* page = tabOptions;

    lblAbout = label(page, QStringLiteral("lblAbout"), QString(), 8, 6, 485, 66);
    lblAbout->setWordWrap(true);

    chkOptions = QVector<QCheckBox*>(3, nullptr);
    txtOptions = QVector<QLineEdit*>(3, nullptr);
    // Seven slots so the browse buttons can keep indexes 4 to 6; slots 0 to 3 stay null.
    imgBrowse = QVector<ImageControl*>(7, nullptr);

    chkOptions[0] = place(new QCheckBox(QStringLiteral("Choose browser before each preview"), page),
                          QStringLiteral("chkOptions_0"), 8, 78, 300, 18);
    chkOptions[2] = place(new QCheckBox(QStringLiteral("Don't show tutorial screen at startup"), page),
                          QStringLiteral("chkOptions_2"), 8, 98, 300, 18);

    const int boxWidth = 452;
    // Takes the caption member by reference so the lambda can set it, and fills the text box and
    // browse button slots of the given indexes. The box is 452 wide, and the button follows at x
    // 464, ending at 484.
    auto folderRow = [&](int textIndex, int browseIndex, QLabel*& caption, const QString& name, const QString& text, int y) {
        caption = label(page, name, text, 8, y, 250, 16);
        txtOptions[textIndex] = textBox(page, QStringLiteral("txtOptions_%1").arg(textIndex), 8, y + 16, boxWidth);
        imgBrowse[browseIndex] = image(page, QStringLiteral("imgBrowse_%1").arg(browseIndex), 8 + boxWidth + 4, y + 16, 20, 20);
        imgBrowse[browseIndex]->setPixmap(standardPicture(QStyle::SP_DirOpenIcon, 16));
    };
    // The browse index is always the text index plus four, so the rows appear as text 2, 0, 1, not
    // in index order.
    folderRow(2, 6, lblCodeBase, QStringLiteral("lblCodeBase"), QStringLiteral(".class files Directory"), 124);
    folderRow(0, 4, lblDir, QStringLiteral("lblDir"), QStringLiteral("Default Directory"), 166);
    folderRow(1, 5, lblBrowser, QStringLiteral("lblBrowser"), QStringLiteral("Default Browser"), 208);

    // Made last, below the folder rows, then hidden and disabled; the slot is still filled, so
    // code that indexes chkOptions[1] finds a control.
    chkOptions[1] = place(new QCheckBox(QStringLiteral("Show Tooltips"), page), QStringLiteral("chkOptions_1"), 8, 252, 200, 18);
    chkOptions[1]->setEnabled(false);
    chkOptions[1]->hide();

    // Dark blue text for the option captions only; disabled ones still take the dark grey set for
    // the window's disabled roles.
    for (QWidget* w : {static_cast<QWidget*>(chkOptions[0]), static_cast<QWidget*>(chkOptions[1]),
                       static_cast<QWidget*>(chkOptions[2]), static_cast<QWidget*>(lblCodeBase),
                       static_cast<QWidget*>(lblDir), static_cast<QWidget*>(lblBrowser)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, kDarkBlue);
        w->setPalette(pal);
    }
}

// The window itself and its four tabs.
void frmMain::buildFrame()
{
    setObjectName(QStringLiteral("frmMain"));
    // No maximize button, matching the fixed size set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // 7920 by 6030 twips is the outer size, title bar included: the client area ends below the
    // tab control with the same margin as at its right.
    const QRect tabArea(tw(180), tw(885), tw(7575), tw(4680));
    // tabArea is (12, 59, 505 by 312), so its right edge is 516 and the margin is 528 - 516 - 1 =
    // 11 pixels.
    const int margin = tw(7920) - tabArea.right() - 1;
    // 528 by 371 + 11 = 382 pixels, the client area only; the title bar is added by the window
    // system.
    setFixedSize(tw(7920), tabArea.bottom() + 1 + margin);
    setFont(windowFont(true));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kLightGrey);
    pal.setColor(QPalette::Button, kLightGrey);
    // Disabled captions in dark grey, readable on the grey background.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    // Disabled fields get the grey page colour as their base, so they read as inactive.
    pal.setColor(QPalette::Disabled, QPalette::Base, kLightGrey);
    setPalette(pal);
    setAutoFillBackground(true);

    tabMain = place(new QTabWidget(this), QStringLiteral("tabMain"), tabArea.x(), tabArea.y(), tabArea.width(),
                    tabArea.height());
    // Pointers to the members, so each new page is stored in its member in the same order as the
    // captions and names.
    QWidget** pages[4] = {&tabEffects, &tabSequence, &tabProperties, &tabOptions};
    const char* captions[4] = {"Effects", "Sequence", "Properties", "Options"};
    const char* names[4] = {"tabEffects", "tabSequence", "tabProperties", "tabOptions"};
    for (int i = 0; i < 4; ++i) {
        // Created without a parent; addTab makes the tab widget its owner. Each page gets the
        // non-bold font and fills its own background.
        QWidget* page = new QWidget;
        page->setObjectName(QLatin1String(names[i]));
        page->setFont(windowFont(false));
        page->setAutoFillBackground(true);
        tabMain->addTab(page, QLatin1String(captions[i]));
        *pages[i] = page;
    }
    // The Effects tab is the first shown; Form_Load selects it again at load.
    tabMain->setCurrentIndex(0);
    // A tab change shows frame 1 again: the wheel passing over the tabs must not make one.
    WheelOnlyWithFocus(tabMain->tabBar());
}
