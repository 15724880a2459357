#pragma once
// The program's push button: a caption with an access key, a help-context number reported on F1,
// two picture properties set together, and a way to press it from code.
#include <QPixmap>
#include <QPushButton>

class Button3D : public QPushButton {
    Q_OBJECT
public:
    explicit Button3D(const QString& caption = QString(), QWidget* parent = nullptr);

    int helpContextId() const { return m_helpContext; }
    void setHelpContextId(int id) { m_helpContext = id; }

    // Picture and AltPicture: always set together; a null pixmap empties both.
    void setPictures(const QPixmap& picture, const QPixmap& altPicture);
    QPixmap picture() const { return m_picture; }
    QPixmap altPicture() const { return m_altPicture; }

    // Setting the press property to true clicks the button.
    void setValue(bool pressed);

    // True when something answers the button's F1 (its help of its own).
    bool answersHelp() const;

signals:
    // F1 was pressed while the button had the focus; carries the help-context number.
    void helpRequested(int helpContext);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_helpContext = 0;
    QPixmap m_picture;
    QPixmap m_altPicture;
};
