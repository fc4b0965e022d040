// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/printing/aboutwindow.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace app {

namespace {

// Twips to pixels at 96 dpi.
constexpr int px(int twips)
{
    // Integer division truncates: 165 twips give 11 px and 4275 give 285.
    return twips / 15;
}

// The flight: the top moves by n twips for n from -300 up to 216, so the window shoots up, slows
// and finally drops.
constexpr int kFirstStep = -300;
// There are 517 steps in all and they sum to -21714 twips, so the window ends about 1448 px above
// its start. At 4 steps per 8 ms tick that is 130 ticks.
constexpr int kLastStep = 216;
// Steps per timer tick; the whole flight takes about a second.
constexpr int kStepsPerTick = 4;

// Copies the palette, changes only the text colour and sets it back, so the other roles keep their
// values.
void setColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

void setUnderline(QLabel *label, bool on)
{
    QFont f = label->font();
    f.setUnderline(on);
    label->setFont(f);
}

// The parent owns the label. The translucent background lets the frame show through. adjustSize
// fits the label to its text in the given font before it is moved to at.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QFont &font, const QColor &colour,
                  QPoint at)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setAttribute(Qt::WA_TranslucentBackground);
    setColour(l, colour);
    l->adjustSize();
    l->move(at);
    return l;
}

// A bar one pixel high in one colour, from x 11 px to 285 px of its parent, at the height y given
// in twips.
class Line : public QWidget
{
public:
    Line(QWidget *parent, const QString &name, const QColor &colour, int y) : QWidget(parent), m_colour(colour)
    {
        setObjectName(name);
        setGeometry(px(165), px(y), px(4275 - 165), 1);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

} // namespace

// The window is frameless, so the blue background around m_frame is its only border. Clicks there
// reach mousePressEvent directly.
Frmabout::Frmabout(const QUrl &homePage, const QUrl &mail, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_home(homePage), m_mail(mail)
{
    setObjectName(QStringLiteral("Frmabout"));
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(px(5730), px(3270));
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(45, 141, 232));
    setPalette(back);
    setAutoFillBackground(true);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setGeometry(px(105), px(120), px(4530), px(3000));
    m_frame->setAutoFillBackground(true);
    QPalette framePalette = m_frame->palette();
    framePalette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    m_frame->setPalette(framePalette);
    m_frame->setToolTip(QStringLiteral("点击蓝色区域关闭窗口"));
    m_frame->setMouseTracking(true);
    // The frame and the labels report to eventFilter, which handles hover colours and clicks
    // inside the frame.
    m_frame->installEventFilter(this);

    QFont kai(QStringLiteral("楷体_GB2312"));
    kai.setFamilies({QStringLiteral("楷体_GB2312"), QStringLiteral("AR PL UKai CN"), QStringLiteral("KaiTi")});
    kai.setPointSizeF(14.25);
    kai.setItalic(true);
    // The orange copy is made first and sits 30 twips lower and further right. The green copy,
    // created later, is drawn above it, so the orange one shows as a shadow.
    makeLabel(m_frame, QStringLiteral("Lbleasy_0"), QStringLiteral("墨舟笔记"), kai, QColor(255, 128, 0),
              {px(1050), px(150)});
    makeLabel(m_frame, QStringLiteral("Lbleasy_1"), QStringLiteral("墨舟笔记"), kai, QColor(0, 255, 0),
              {px(1020), px(120)});

    auto *icon = new QLabel(m_frame);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setGeometry(px(345), px(405), px(480), px(480));
    // The icon comes from the parent's window icon if there is a parent, else the application's.
    const QIcon windowIcon = parent ? parent->windowIcon() : QApplication::windowIcon();
    icon->setPixmap(windowIcon.pixmap(icon->size()));

    QFont times(QStringLiteral("Times New Roman"));
    times.setPointSizeF(21.75);
    times.setBold(true);
    times.setItalic(true);
    // Same shadow pattern as the name: the orange copy is offset 60 twips from the green m_pad.
    m_padShadow = makeLabel(m_frame, QStringLiteral("Lblpad_0"), QStringLiteral("Quillet v7.20"), times,
                            QColor(255, 128, 0), {px(1125), px(450)});
    m_pad = makeLabel(m_frame, QStringLiteral("Lblpad_1"), QStringLiteral("Quillet v7.20"), times, QColor(0, 255, 0),
                      {px(1065), px(390)});

    QFont linkFont = QApplication::font();
    m_home_label = makeLabel(m_frame, QStringLiteral("Lblhtp"), m_home.toString(), linkFont, Qt::black,
                             {px(345), px(2100)});
    m_home_label->setToolTip(QStringLiteral("到我的主页去看看吧!"));
    // A mail address shows as the address; the issue tracker standing in for one, as its web address.
    m_mail_label = makeLabel(m_frame, QStringLiteral("Lblmail"),
                             m_mail.scheme() == u"mailto" ? m_mail.path() : m_mail.toString(), linkFont, Qt::black,
                             {px(345), px(2500)});
    m_mail_label->setToolTip(QStringLiteral("有什么问题,E-MAIL给我吧!"));
    // All four labels forward mouse moves so pointerOver can restyle them. Clicks on the two
    // version labels fall through to flyAway in eventFilter.
    for (QLabel *l : {m_home_label, m_mail_label, m_pad, m_padShadow}) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }
    for (QLabel *l : {m_home_label, m_mail_label})
        l->setCursor(Qt::PointingHandCursor);

    new Line(m_frame, QStringLiteral("Line1_0"), QColor(128, 255, 255), 1890);
    new Line(m_frame, QStringLiteral("Line1_1"), QColor(128, 128, 255), 1875);

    m_flight = new QTimer(this);
    m_flight->setInterval(8);
    connect(m_flight, &QTimer::timeout, this, [this] {
        // Each step adds m_step/15 px to m_top. Negative steps raise the window and steps from 0
        // on lower it. m_top is a double so fractions build up before move truncates them.
        for (int i = 0; i < kStepsPerTick && m_step <= kLastStep; ++i, ++m_step)
            m_top += m_step / 15.0;
        move(x(), int(m_top));
        // After the last step the timer stops and accept closes the dialog with an accepted
        // result.
        if (m_step > kLastStep) {
            m_flight->stop();
            accept();
        }
    });

    // Centres on the parent's screen, or the primary one, using its available geometry.
    if (QScreen *s = parent ? parent->screen() : QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

bool Frmabout::flying() const
{
    return m_flight->isActive();
}

// While the timer runs this returns early, so repeated clicks never reset the flight. Otherwise it
// restarts from kFirstStep at the current top.
void Frmabout::flyAway()
{
    if (flying())
        return;
    m_step = kFirstStep;
    m_top = y();
    m_flight->start();
}

// Over a link: that link turns blue and underlined. Over either version label: the front one turns
// green. Over anything else, such as the frame: both links lose their underline and all three
// colours are reset.
void Frmabout::pointerOver(QObject *what)
{
    if (what == m_mail_label || what == m_home_label) {
        auto *l = static_cast<QLabel *>(what);
        setColour(l, QColor(0, 0, 255));
        setUnderline(l, true);
    } else if (what == m_pad || what == m_padShadow) {
        setColour(m_pad, QColor(0, 255, 0));
    } else {
        setColour(m_mail_label, Qt::black);
        setColour(m_home_label, QColor(0, 20, 0));
        setUnderline(m_mail_label, false);
        setUnderline(m_home_label, false);
        setColour(m_pad, QColor(20, 80, 255));
    }
}

// Left clicks are consumed, so the frame and labels never handle them. Moves and enters restyle
// and then pass on to QDialog.
bool Frmabout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        pointerOver(watched);
    } else if (event->type() == QEvent::MouseButtonPress
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_home_label) {
            Q_EMIT linkActivated(m_home);
            return true;
        }
        if (watched == m_mail_label) {
            Q_EMIT linkActivated(m_mail);
            return true;
        }
        // The frame or either version label: start the flight.
        flyAway();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Frmabout::mousePressEvent(QMouseEvent *event)
{
    // The blue border around the frame; clicks inside it were taken by the frame's filter.
    if (event->button() == Qt::LeftButton) {
        flyAway();
        return;
    }
    QDialog::mousePressEvent(event);
}

} // namespace app
