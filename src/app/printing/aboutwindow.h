// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QFrame;
class QTimer;

namespace app {

// The About window: the product's name and version, links to the home page and the mail address.
// A click anywhere but on a link sends it flying up and away.
class Frmabout : public QDialog
{
    Q_OBJECT

public:
    Frmabout(const QUrl &homePage, const QUrl &mail, QWidget *parent = nullptr);

    // Starts the flight that ends in closing; a second click while flying changes nothing.
    void flyAway();
    bool flying() const;

Q_SIGNALS:
    // A link was clicked; the window stays open.
    void linkActivated(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void pointerOver(QObject *what);

    QUrl m_home;
    QUrl m_mail;
    QFrame *m_frame;
    QLabel *m_padShadow;
    QLabel *m_pad;
    QLabel *m_home_label;
    QLabel *m_mail_label;
    QTimer *m_flight;
    int m_step = 0;
    double m_top = 0;
};

} // namespace app
