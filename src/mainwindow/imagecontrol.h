#pragma once
// An image on a window that acts like a small button: it reports a click (press and release on
// the image), and the press and release of a mouse button on its own. A double-click is one
// click: its second press is no new click.
#include <QLabel>

class ImageControl : public QLabel {
    Q_OBJECT
public:
    explicit ImageControl(QWidget* parent = nullptr);

signals:
    void clicked();
    void mousePressed(Qt::MouseButton button);
    void mouseReleased(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};
