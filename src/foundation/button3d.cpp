/*
 * A push button that reports its help-context number on F1, stores two pictures but shows only the
 * first as its icon, and can be clicked from code.
 */
#include "button3d.h"

#include <QKeyEvent>
#include <QMetaMethod>

Button3D::Button3D(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
}

void Button3D::setPictures(const QPixmap& picture, const QPixmap& altPicture)
{
    m_picture = picture;
    m_altPicture = altPicture;
    setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    if (!picture.isNull())
        setIconSize(picture.size());
}

void Button3D::setValue(bool pressed)
{
    if (pressed)
        click();
}

bool Button3D::answersHelp() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&Button3D::helpRequested));
}

void Button3D::keyPressEvent(QKeyEvent* event)
{
    // F1 is taken and accepted here, so the base button never sees it.
    if (event->key() == Qt::Key_F1) {
        emit helpRequested(m_helpContext);
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}
