/*
 * Shows a picture decoded no larger than the label's contents and, with its own reader, records
 * the file's full size from the header, so LoadFile and ReadFileInfo each work alone.
 */
#include "previewview.h"

#include <QImageReader>
#include <QPixmap>

PreviewLabel::PreviewLabel(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

bool PreviewLabel::LoadFile(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid()) {
        clearPicture();
        return false;
    }
    // Decoded at the shown size: a large picture is never held whole.
    const QSize room = contentsRect().size();
    if (room.isValid() && (size.width() > room.width() || size.height() > room.height()))
        reader.setScaledSize(size.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    if (image.isNull()) {
        clearPicture();
        return false;
    }
    setPixmap(QPixmap::fromImage(image));
    return true;
}

bool PreviewLabel::ReadFileInfo(const QString& path)
{
    const QSize size = QImageReader(path).size();
    m_fileSize = size.isValid() ? size : QSize(0, 0);
    return size.isValid();
}

void PreviewLabel::clearPicture()
{
    setPixmap(QPixmap());
    clear();
}

bool PreviewLabel::hasPicture() const
{
    return !pixmap().isNull();
}
