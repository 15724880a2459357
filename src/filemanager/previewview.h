#pragma once
// The file manager's picture preview. A plain label that shows the picture scaled down to fit
// and reads the picture's size from the file's header; it stands in for the program's imaging
// view, whose calls it mirrors, and PreviewView is the one name the window uses.
#include <QLabel>
#include <QSize>

class PreviewLabel : public QLabel {
    Q_OBJECT
public:
    explicit PreviewLabel(QWidget* parent = nullptr);

    // Shows the picture at path, scaled down to the label when larger. False (and an empty
    // view) when it cannot be read.
    bool LoadFile(const QString& path);
    // Reads the picture's size from its header. False (size 0 by 0) when it cannot be read.
    bool ReadFileInfo(const QString& path);
    int FileWidth() const { return m_fileSize.width(); }
    int FileHeight() const { return m_fileSize.height(); }
    // Empties the view.
    void clearPicture();
    bool hasPicture() const;

private:
    QSize m_fileSize{0, 0};
};

using PreviewView = PreviewLabel;
