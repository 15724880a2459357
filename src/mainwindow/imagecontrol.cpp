#include "imagecontrol.h"

#include <QMouseEvent>

ImageControl::ImageControl(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void ImageControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    emit mousePressed(event->button());
    event->accept();
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The press that completes a double-click: the image shows it pressed, but its release is
    // no click of its own.
    emit mousePressed(event->button());
    event->accept();
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(event->button());
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    event->accept();
    if (click && isEnabled())
        emit clicked();
}
