// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/format/effecttextwindow.h"

#include "format/rules.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace app {

namespace {

// The preview frame's fixed size: drawPreview centres the picture in it and compares the picture's
// width with kFrameWidth to decide whether the scroll bar is needed.
constexpr int kFrameWidth = 520;
constexpr int kFrameHeight = 130;

// Caption and pattern pairs joined by '|', passed unchanged to Prompter::openFile by
// browsePicture.
const QString kPictureFilter = QStringLiteral(
    "位图 (*.bmp;*.dib)|*.bmp;*.dib|GIF Images (*.gif)|*.gif|JPEG Images (*.jpg)|*.jpg|PNG Images (*.png)|*.png|");

// A swatch shows its colour and opens the colour dialog when clicked.
class SwatchClicks : public QObject
{
public:
    SwatchClicks(QObject *parent, std::function<void()> clicked) : QObject(parent), m_clicked(std::move(clicked)) {}

protected:
    // Only a button release on an enabled swatch counts and is consumed; chooseBackground disables
    // the swatches of unchosen backgrounds, so their clicks go on to the default handling and open
    // no dialog.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QWidget *>(watched)->isEnabled()) {
            m_clicked();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_clicked;
};

void paintSwatch(QLabel *swatch, const QColor &c)
{
    swatch->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid gray; }").arg(c.name()));
}

// Surrounding spaces are ignored; text that is not a whole number, such as "12.5", gives 0 just
// like an empty box.
int boxNumber(const QLineEdit *box)
{
    bool ok = false;
    const int n = box->text().trimmed().toInt(&ok);
    return ok ? n : 0; // an empty box counts as 0
}

} // namespace

Frm3dtxt::Frm3dtxt(platform::EditorControl &editor, platform::Prompter &prompter, QString picturePath, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_editor(editor)
    , m_prompter(prompter)
    , m_picturePath(std::move(picturePath))
{
    setObjectName(QStringLiteral("Frm3dtxt"));
    setWindowTitle(QStringLiteral(" 插入特效文字"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Non-modal, so the owner window stays usable while this one is open.
    setModal(false);

    // Never shown: it only carries the font (and a copy of the text) that textTwips measures with
    // and chooseFont replaces.
    m_holder = new QLabel(this);
    m_holder->setObjectName(QStringLiteral("Labyl"));
    m_holder->setFont(QFont(QStringLiteral("宋体"), 10));
    {
        QFont f = m_holder->font();
        f.setPointSizeF(10.5);
        m_holder->setFont(f);
    }
    m_holder->hide();

    auto *textGroup = new QGroupBox(QStringLiteral("文字设置"), this);
    auto *tg = new QGridLayout(textGroup);
    tg->addWidget(new QLabel(QStringLiteral("文  字："), textGroup), 0, 0);
    m_text = new QLineEdit(QStringLiteral("在此处输入文字"), textGroup);
    m_text->setObjectName(QStringLiteral("Text"));
    tg->addWidget(m_text, 0, 1, 1, 3);
    auto *font = new QPushButton(QIcon::fromTheme(QStringLiteral("preferences-desktop-font")), QString(), textGroup);
    font->setObjectName(QStringLiteral("Cmdfont"));
    font->setToolTip(QStringLiteral("字体"));
    tg->addWidget(font, 0, 4);
    m_check[0] = new QCheckBox(QStringLiteral("阴影字："), textGroup);
    m_check[0]->setObjectName(QStringLiteral("Check_0"));
    m_check[0]->setChecked(true);
    tg->addWidget(m_check[0], 1, 0);
    tg->addWidget(new QLabel(QStringLiteral("方向："), textGroup), 1, 1);
    // Both bars run from -5 to 5 and start at 2; bar 0 is the shadow's X offset and bar 1 its Y
    // offset, as effect() reads them.
    for (int i = 0; i < 2; ++i) {
        m_shadowBars[i] = new QScrollBar(Qt::Horizontal, textGroup);
        m_shadowBars[i]->setObjectName(QStringLiteral("HScroll1_%1").arg(i));
        m_shadowBars[i]->setRange(-5, 5);
        m_shadowBars[i]->setValue(2);
        m_shadowBars[i]->setMinimumWidth(90);
        tg->addWidget(m_shadowBars[i], 1, 2 + i);
        connect(m_shadowBars[i], &QScrollBar::valueChanged, this, &Frm3dtxt::shadowMoved);
    }

    auto *backGroup = new QGroupBox(QStringLiteral("背景设置"), this);
    auto *bg = new QGridLayout(backGroup);
    const char *captions[] = {"单纯背景颜色", "渐变背景颜色", "使用背景图像"};
    // The background kinds and the gradient's directions share one box but are two choices: in one
    // exclusive set, choosing a direction would take the gradient away again.
    auto *backgrounds = new QButtonGroup(this);
    auto *directions = new QButtonGroup(this);
    // Button ids 0..2 match the indexes of m_background; swatch 0 is the plain colour, swatches 1
    // and 2 the gradient's start and end, which is why swatch 2 sits on the gradient row.
    for (int i = 0; i < 3; ++i) {
        m_background[i] = new QRadioButton(QString::fromUtf8(captions[i]), backGroup);
        backgrounds->addButton(m_background[i], i);
        m_background[i]->setObjectName(QStringLiteral("Opcol_%1").arg(i));
        m_swatch[i] = new QLabel(backGroup);
        m_swatch[i]->setObjectName(QStringLiteral("Labcol_%1").arg(i));
        m_swatch[i]->setFixedSize(28, 18);
        // The filter is parented to its swatch, so it lives as long as the swatch; i is captured
        // by value, so each swatch opens its own colour.
        m_swatch[i]->installEventFilter(new SwatchClicks(m_swatch[i], [this, i] { chooseSwatch(i); }));
        paintSwatch(m_swatch[i], m_swatchColor[i]);
        // Only the button being turned on reacts, so one switch of background runs
        // chooseBackground once and not also for the button going off.
        connect(m_background[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                chooseBackground();
        });
    }
    for (int i = 0; i < 3; ++i) {
        m_sizeOrPath[i] = new QLineEdit(backGroup);
        m_sizeOrPath[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    }
    // Only the width and height boxes are narrowed; the path box spans five columns of the third
    // row.
    m_sizeOrPath[0]->setMaximumWidth(70);
    m_sizeOrPath[1]->setMaximumWidth(70);
    bg->addWidget(m_background[0], 0, 0);
    bg->addWidget(m_swatch[0], 0, 1);
    bg->addWidget(new QLabel(QStringLiteral("宽："), backGroup), 0, 2);
    bg->addWidget(m_sizeOrPath[0], 0, 3);
    bg->addWidget(new QLabel(QStringLiteral("高："), backGroup), 0, 4);
    bg->addWidget(m_sizeOrPath[1], 0, 5);
    bg->addWidget(m_background[1], 1, 0);
    bg->addWidget(m_swatch[1], 1, 1);
    bg->addWidget(new QLabel(QStringLiteral("→"), backGroup), 1, 2);
    bg->addWidget(m_swatch[2], 1, 3);
    const char *directionCaptions[] = {"水平方向渐变", "垂直方向渐变"};
    for (int i = 0; i < 2; ++i) {
        m_direction[i] = new QRadioButton(QString::fromUtf8(directionCaptions[i]), backGroup);
        directions->addButton(m_direction[i], i);
        m_direction[i]->setObjectName(QStringLiteral("Opcol1_%1").arg(i));
        bg->addWidget(m_direction[i], 1, 4 + i);
    }
    m_check[1] = new QCheckBox(QStringLiteral("背景立体边框"), backGroup);
    m_check[1]->setObjectName(QStringLiteral("Check_1"));
    m_check[1]->setChecked(true);
    bg->addWidget(m_check[1], 0, 6);
    bg->addWidget(m_background[2], 2, 0);
    bg->addWidget(m_sizeOrPath[2], 2, 1, 1, 5);
    m_open = new QPushButton(QStringLiteral("..."), backGroup);
    m_open->setObjectName(QStringLiteral("Cmdopen"));
    bg->addWidget(m_open, 2, 6);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("preview"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedSize(kFrameWidth, kFrameHeight);
    m_surface = new QLabel(frame);
    m_surface->setObjectName(QStringLiteral("PbText"));
    m_surface->setAutoFillBackground(true);
    m_surface->setStyleSheet(QStringLiteral("QLabel { background: white; }"));
    // The surface stays 0×0, showing nothing, until the first preview sizes it.
    m_surface->resize(0, 0);
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(QStringLiteral("HScroll2"));
    m_scroll->hide();
    // The bar's values are x positions for the surface; drawPreview gives it only negative values,
    // so moving it slides a too-wide picture left to show its right part.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int left) { m_surface->move(left, m_surface->y()); });

    auto *buttons = new QHBoxLayout;
    const char *buttonCaptions[] = {"插入(&I)", "关闭(&C)", "预览(&S)"};
    std::array<QPushButton *, 3> ok{};
    // Created in the order Preview, Insert, Close so they appear in that order, while ok keeps
    // each button at its caption's index: 0 Insert, 1 Close, 2 Preview.
    for (int i : {2, 0, 1}) {
        ok[i] = new QPushButton(QString::fromUtf8(buttonCaptions[i]), this);
        ok[i]->setObjectName(QStringLiteral("Cmdok_%1").arg(i));
        buttons->addWidget(ok[i]);
    }
    // Enter draws a preview rather than inserting.
    ok[2]->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textGroup);
    layout->addWidget(backGroup);
    layout->addWidget(frame);
    layout->addWidget(m_scroll);
    layout->addLayout(buttons);
    // The dialog stays at its layout's size, so showing m_scroll grows the window instead of
    // squeezing the fixed frame.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(font, &QPushButton::clicked, this, &Frm3dtxt::chooseFont);
    connect(m_check[0], &QCheckBox::toggled, this, [this](bool on) {
        for (QScrollBar *b : m_shadowBars)
            b->setEnabled(on);
    });
    connect(m_text, &QLineEdit::editingFinished, this, [this] { m_holder->setText(m_text->text()); });
    connect(m_open, &QPushButton::clicked, this, &Frm3dtxt::browsePicture);
    connect(m_sizeOrPath[2], &QLineEdit::editingFinished, this, [this] { loadPicture(m_sizeOrPath[2]->text()); });
    // Each Preview also saves the picture file that Insert later reads.
    connect(ok[2], &QPushButton::clicked, this, &Frm3dtxt::drawPreview);
    connect(ok[0], &QPushButton::clicked, this, &Frm3dtxt::insert);
    connect(ok[1], &QPushButton::clicked, this, &QDialog::close);

    // Load: the selection is the text to draw.
    if (m_editor.selLength() > 0)
        m_text->setText(m_editor.selText());
    m_holder->setText(m_text->text());
    m_background[0]->setChecked(true);
    chooseBackground();
    // Sized for the text from the start, so the first preview already shows it.
    shadowMoved();
}

// Measures the line edit's current text, not m_holder's copy, in m_holder's font.
QSize Frm3dtxt::textTwips() const
{
    return format::measuredTwips(m_text->text(), m_holder->font());
}

// Cancelling changes nothing; an invalid colour keeps the previous text colour. The size boxes are
// overwritten from sizeForFont, so a width or height typed by hand is lost.
void Frm3dtxt::chooseFont()
{
    const std::optional<platform::Prompter::FontChoice> chosen = m_prompter.font(m_holder->font(), m_textColor);
    if (!chosen)
        return;
    m_holder->setFont(chosen->font);
    if (chosen->color.isValid())
        m_textColor = chosen->color;
    const QSize size = format::sizeForFont(textTwips());
    m_sizeOrPath[0]->setText(QString::number(size.width()));
    m_sizeOrPath[1]->setText(QString::number(size.height()));
}

// Overwrites the width and height boxes whenever a bar moves, replacing any size typed by hand.
void Frm3dtxt::shadowMoved()
{
    const QSize size = format::sizeForShadow(textTwips(), m_shadowBars[0]->value(), m_shadowBars[1]->value());
    m_sizeOrPath[0]->setText(QString::number(size.width()));
    m_sizeOrPath[1]->setText(QString::number(size.height()));
}

// A cancelled colour dialog leaves both the stored colour and the swatch as they were.
void Frm3dtxt::chooseSwatch(int index)
{
    const std::optional<QColor> chosen = m_prompter.color(m_swatchColor[index]);
    if (!chosen)
        return;
    m_swatchColor[index] = *chosen;
    paintSwatch(m_swatch[index], *chosen);
}

// Enables only the controls of the chosen background; choosing the gradient with no direction
// checked selects the horizontal one, so a direction is always shown as chosen.
void Frm3dtxt::chooseBackground()
{
    const bool plain = m_background[0]->isChecked();
    const bool gradient = m_background[1]->isChecked();
    const bool picture = m_background[2]->isChecked();
    m_swatch[0]->setEnabled(plain);
    m_swatch[1]->setEnabled(gradient);
    m_swatch[2]->setEnabled(gradient);
    for (QRadioButton *d : m_direction)
        d->setEnabled(gradient);
    if (gradient && !m_direction[0]->isChecked() && !m_direction[1]->isChecked())
        m_direction[0]->setChecked(true);
    m_sizeOrPath[2]->setEnabled(picture);
    m_open->setEnabled(picture);
}

void Frm3dtxt::browsePicture()
{
    // An empty path means the dialog was cancelled.
    const QString path = m_prompter.openFile(QString(), kPictureFilter, QString());
    if (path.isEmpty())
        return;
    loadPicture(path);
}

// Also reached when editing of the path box finishes; both m_picture and the box change only for a
// loadable image, so a typed path that loads nothing stays in the box while m_picture keeps the
// previous image.
void Frm3dtxt::loadPicture(const QString &path)
{
    const QImage image(path);
    if (image.isNull())
        return; // a path that names no picture leaves the surface as it was
    m_picture = image;
    m_sizeOrPath[2]->setText(path);
}

format::EffectText Frm3dtxt::effect() const
{
    format::EffectText e;
    e.text = m_text->text();
    e.font = m_holder->font();
    e.color = m_textColor;
    // When neither the gradient nor the picture button is checked, background keeps EffectText's
    // default value.
    if (m_background[1]->isChecked())
        e.background = format::EffectText::Background::Gradient;
    else if (m_background[2]->isChecked())
        e.background = format::EffectText::Background::Picture;
    // All three colours, the direction and the picture are copied whichever background is chosen.
    e.plain = m_swatchColor[0];
    e.gradientFrom = m_swatchColor[1];
    e.gradientTo = m_swatchColor[2];
    e.vertical = m_direction[1]->isChecked();
    e.picture = m_picture;
    e.shadow = m_check[0]->isChecked();
    e.shadowX = m_shadowBars[0]->value();
    e.shadowY = m_shadowBars[1]->value();
    e.lightEdge = m_check[1]->isChecked();
    // An empty or non-numeric box gives 0 here.
    e.widthTwips = boxNumber(m_sizeOrPath[0]);
    e.heightTwips = boxNumber(m_sizeOrPath[1]);
    return e;
}

void Frm3dtxt::drawPreview()
{
    // Copies the text first so the holder never lags behind an edit that has not finished.
    m_holder->setText(m_text->text());
    m_preview = format::drawEffectText(effect());
    m_surface->setPixmap(QPixmap::fromImage(m_preview));
    m_surface->resize(m_preview.size());
    // Centres the picture: a 400-pixel-wide preview goes to x = (520 − 400) / 2 = 60. Only the top
    // is kept at least 0; a picture wider than the frame gets a negative x.
    m_surface->move((kFrameWidth - m_preview.width()) / 2, std::max(0, (kFrameHeight - m_preview.height()) / 2));
    // Creates the picture's folder before saving; whether the save succeeds is not checked.
    QDir().mkpath(QFileInfo(m_picturePath).absolutePath());
    // A folder that cannot be written leaves the last saved picture for Insert; nothing to report.
    m_preview.save(m_picturePath, "BMP");
    // Example: a 620-pixel-wide preview gives overflow −100, so the bar runs from −110 to −2 and
    // starts at −55.
    const int overflow = kFrameWidth - m_preview.width();
    if (overflow < 0) {
        const int far = int(std::lround(overflow * 1.1));
        m_scroll->setRange(far, -2);
        m_scroll->setValue(int(std::lround(overflow * 0.55)));
        m_scroll->show();
    } else {
        m_scroll->hide();
    }
}

// Inserts the file saved by the last preview, not what the controls show now, so changes made
// since then are not inserted. Returns false when the file holds no readable picture or the editor
// refuses it; focus returns to the editor only on success.
bool Frm3dtxt::insert()
{
    const QImage image(m_picturePath);
    if (image.isNull())
        return false;
    if (!m_editor.insertPicture(image))
        return false;
    m_editor.widget()->setFocus();
    return true;
}

} // namespace app
