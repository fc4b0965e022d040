// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/web/pagewindow.h"

#include "app/commands/toolwindow.h"
#include "platform/prompter.h"
#include "textops/decorate.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace app {

namespace {

using platform::Prompter;

// Packs the colour with red in the low byte, green in the next and blue in the third, so pure red
// (255, 0, 0) becomes 0x0000FF and pure blue becomes 0xFF0000 before colorToHex formats it; the
// alpha channel is dropped.
QString hexOf(const QColor &c)
{
    return textops::colorToHex(quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16);
}

} // namespace

// Builds every widget first, then lays them out, then fills them from start, and only then
// connects the signals, so filling the boxes at load runs none of the connected handlers.
Frmhtml::Frmhtml(const Start &start, Prompter &prompter, QWidget *owner)
    : QDialog(owner, kToolDialogFlags),
      m_prompter(prompter), m_folder(start.folder), m_files(start.files), m_index(start.index)
{
    setObjectName(QStringLiteral("Frmhtml"));
    setWindowTitle(QStringLiteral(" TXT文件转换为网页文件"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Eleven single-line boxes: 0 text file, 1 page file, 2 title, 3 background picture, 4 margin,
    // 5 and 6 the background and text colours as hex, 7 font, 8 size, 9 link name and 10 link
    // address. Each gets the event filter so that entering it selects its contents.
    for (int i = 0; i < int(m_text.size()); ++i) {
        m_text[size_t(i)] = new QLineEdit(this);
        m_text[size_t(i)]->setObjectName(QStringLiteral("Text_%1").arg(i));
        m_text[size_t(i)]->installEventFilter(this);
    }
    m_effects = new QPlainTextEdit(this);
    m_effects->setObjectName(QStringLiteral("Text_11"));
    m_effects->setToolTip(QStringLiteral("网页特效可自行编辑或从其它网页中截取!"));
    m_effects->installEventFilter(this);
    // The effects block is five text lines tall, whatever the font.
    m_effects->setFixedHeight(m_effects->fontMetrics().lineSpacing() * 5);

    // Group " 文件 ".
    auto *files = new QGroupBox(QStringLiteral(" 文件 "), this);
    auto *fileGrid = new QGridLayout(files);
    auto *previous = new QPushButton(QStringLiteral("↑"), files);
    previous->setObjectName(QStringLiteral("Cmdfile_0"));
    previous->setToolTip(QStringLiteral("当前目录下前个文件"));
    auto *next = new QPushButton(QStringLiteral("↓"), files);
    next->setObjectName(QStringLiteral("Cmdfile_1"));
    next->setToolTip(QStringLiteral("当前目录下后个文件"));
    // Each arrow button is as wide as two W characters plus 8 pixels, just enough for its arrow.
    for (QPushButton *b : {previous, next})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 8);
    auto *saveButton = new QToolButton(files);
    saveButton->setObjectName(QStringLiteral("Cmdsave"));
    saveButton->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    saveButton->setText(QStringLiteral("..."));
    saveButton->setToolTip(QStringLiteral("保存文件路径及名称"));
    fileGrid->addWidget(new QLabel(QStringLiteral("文本文件:"), files), 0, 0);
    fileGrid->addWidget(m_text[0], 0, 1);
    fileGrid->addWidget(previous, 0, 2);
    fileGrid->addWidget(next, 0, 3);
    fileGrid->addWidget(new QLabel(QStringLiteral("网页文件:"), files), 1, 0);
    fileGrid->addWidget(m_text[1], 1, 1);
    fileGrid->addWidget(saveButton, 1, 2);
    // Sizes the text file box to about 48 average characters so that long paths fit; the page file
    // box shares that grid column and so gets the same width.
    m_text[0]->setMinimumWidth(m_text[0]->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);

    // Group " 选项".
    auto *options = new QGroupBox(QStringLiteral(" 选项"), this);
    auto *grid = new QGridLayout(options);
    // Captions are given as UTF-8 byte strings and decoded here, with the options group as parent.
    auto label = [options](const char *caption) { return new QLabel(QString::fromUtf8(caption), options); };
    m_text[2]->setToolTip(QStringLiteral("显示在浏览器窗口标题处的网页标题"));
    // These boxes start with default texts, and pageOptions passes each one on exactly as it
    // stands, with no checking of its own.
    m_text[3]->setText(QStringLiteral("无"));
    m_text[3]->setToolTip(QStringLiteral("背景图像请放在相同目录下,并且最好不要带路径，否则可能无效!"));
    auto *pictureButton = new QToolButton(options);
    pictureButton->setObjectName(QStringLiteral("Cmdpic"));
    pictureButton->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    pictureButton->setText(QStringLiteral("..."));
    pictureButton->setToolTip(QStringLiteral("浏览"));
    m_text[4]->setText(QStringLiteral("100"));
    for (int i = 0; i < 2; ++i) {
        m_combo[size_t(i)] = new QComboBox(options);
        m_combo[size_t(i)]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        m_swatch[size_t(i)] = new QLabel(options);
        m_swatch[size_t(i)]->setObjectName(QStringLiteral("Lblcol_%1").arg(i));
        m_swatch[size_t(i)]->setFixedSize(22, 18);
        m_swatch[size_t(i)]->setFrameShape(QFrame::Box);
        m_swatch[size_t(i)]->setAutoFillBackground(true);
        m_swatch[size_t(i)]->setCursor(Qt::PointingHandCursor);
        m_swatch[size_t(i)]->installEventFilter(this);
    }
    // Editable so that a line height missing from the list can be typed; pageOptions reads
    // currentText, which holds whatever was typed.
    m_combo[0]->setEditable(true);
    m_combo[0]->addItems({QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("150%"),
                          QStringLiteral("200%")});
    m_combo[0]->setCurrentText(QStringLiteral("150%"));
    m_combo[1]->addItems({QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right"), QStringLiteral("justify")});
    m_combo[1]->setCurrentText(QStringLiteral("center"));
    m_text[7]->setText(QStringLiteral("宋体"));
    m_text[8]->setText(QStringLiteral("3"));
    // Limits the font size to two characters.
    m_text[8]->setMaxLength(2);
    m_text[9]->setText(QStringLiteral("返回"));
    m_text[10]->setText(QStringLiteral("index.htm"));

    // These three are checkable push buttons rather than check boxes; their isChecked state is
    // what linkSwitched, effectsSwitched, pageOptions and convert read.
    const char *checks[] = {"超级链接", "网页特效", "批量转换"};
    for (int i = 0; i < 3; ++i) {
        m_check[size_t(i)] = new QPushButton(QString::fromUtf8(checks[i]), this);
        m_check[size_t(i)]->setObjectName(QStringLiteral("Check_%1").arg(i));
        m_check[size_t(i)]->setCheckable(true);
    }

    grid->addWidget(label("网页标题:"), 0, 0);
    grid->addWidget(m_text[2], 0, 1, 1, 3);
    grid->addWidget(label("背景图片:"), 1, 0);
    grid->addWidget(m_text[3], 1, 1, 1, 3);
    grid->addWidget(pictureButton, 1, 4);
    grid->addWidget(label("页面边距:"), 2, 0);
    grid->addWidget(m_text[4], 2, 1);
    grid->addWidget(label("行 间 距:"), 2, 2);
    grid->addWidget(m_combo[0], 2, 3);
    grid->addWidget(label("背景颜色:"), 3, 0);
    grid->addWidget(m_text[5], 3, 1);
    grid->addWidget(m_swatch[0], 3, 2);
    grid->addWidget(label("字体颜色:"), 4, 0);
    grid->addWidget(m_text[6], 4, 1);
    grid->addWidget(m_swatch[1], 4, 2);
    grid->addWidget(label("字    体:"), 5, 0);
    grid->addWidget(m_text[7], 5, 1);
    grid->addWidget(label("字号:"), 5, 2);
    grid->addWidget(m_text[8], 5, 3);
    grid->addWidget(m_check[0], 6, 0);
    grid->addWidget(label("名称:"), 6, 1);
    grid->addWidget(m_text[9], 6, 2);
    grid->addWidget(label("位置:"), 7, 1);
    grid->addWidget(m_combo[1], 7, 2);
    grid->addWidget(label("地址:"), 8, 1);
    grid->addWidget(m_text[10], 8, 2, 1, 2);
    grid->addWidget(m_check[1], 9, 0);
    grid->addWidget(m_effects, 10, 0, 1, 5);

    const char *oks[] = {"转换(&L)", "预览(&E)", "退出(&Q)"};
    auto *buttons = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_ok[size_t(i)] = new QPushButton(QString::fromUtf8(oks[i]), this);
        m_ok[size_t(i)]->setObjectName(QStringLiteral("CmdOk_%1").arg(i));
        // No button becomes the default just by taking focus; only the convert button stays
        // default, so Enter in any box starts a conversion.
        m_ok[size_t(i)]->setAutoDefault(false);
    }
    m_ok[0]->setDefault(true);
    buttons->addWidget(m_ok[0]);
    buttons->addWidget(m_ok[1]);
    buttons->addWidget(m_check[2]);
    buttons->addWidget(m_ok[2]);
    buttons->addStretch();
    // The product name in green over a darker green, a pixel off, as a shadow.
    auto *brand = new QWidget(this);
    auto *shadow = new QLabel(QStringLiteral("墨舟笔记"), brand);
    auto *face = new QLabel(QStringLiteral("墨舟笔记"), brand);
    QFont brandFont = font();
    brandFont.setPointSizeF(brandFont.pointSizeF() * 1.6);
    brandFont.setBold(true);
    for (QLabel *l : {shadow, face})
        l->setFont(brandFont);
    shadow->setStyleSheet(QStringLiteral("color: #006400;"));
    face->setStyleSheet(QStringLiteral("color: #00C000;"));
    shadow->move(2, 2);
    // The extra 3 pixels each way leave room for the shadow label, which is moved 2 pixels right
    // and down and would otherwise be clipped at the right and bottom edges.
    brand->setFixedSize(face->sizeHint() + QSize(3, 3));
    buttons->addWidget(brand);

    auto *left = new QVBoxLayout;
    left->addWidget(files);
    left->addWidget(options);
    auto *layout = new QHBoxLayout(this);
    // The window takes its size from the layout, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(left);
    layout->addLayout(buttons);

    // On load: colours, the chosen file and the effects block.
    showSwatch(0, start.background);
    showSwatch(1, start.text);
    showFile(m_index);
    // Preview stays off until a conversion succeeds and m_lastPage names a page.
    m_ok[1]->setEnabled(false);
    m_effects->setPlainText(start.effectsText);
    // The buttons start unchecked and toggled is not emitted at construction, so these calls set
    // the link boxes and the effects block to the matching disabled state.
    linkSwitched();
    effectsSwitched();

    connect(previous, &QPushButton::clicked, this, [this] { stepFile(-1); });
    connect(next, &QPushButton::clicked, this, [this] { stepFile(+1); });
    // A cancelled dialog returns an empty path and leaves the page file name as it was.
    connect(saveButton, &QToolButton::clicked, this, [this] {
        const QString path = m_prompter.saveFile(QStringLiteral("保存网页文件"), QStringLiteral("Htm文件(*.htm)|*.htm|Html文件(*.html)|*.html"),
                                                 m_text[1]->text());
        if (!path.isEmpty())
            m_text[1]->setText(path);
    });
    connect(pictureButton, &QToolButton::clicked, this, [this] {
        const QString path = m_prompter.openFile(QStringLiteral("背景图片"),
                                                 QStringLiteral("BMP文件(*.bmp)|*.bmp|JPG文件(*.jpg)|*.jpg|GIF文件(*.gif)|*.gif"), m_folder);
        if (!path.isEmpty())
            m_text[3]->setText(path);
    });
    connect(m_check[0], &QPushButton::toggled, this, &Frmhtml::linkSwitched);
    connect(m_check[1], &QPushButton::toggled, this, &Frmhtml::effectsSwitched);
    connect(m_check[2], &QPushButton::toggled, this, &Frmhtml::effectsSwitched);
    connect(m_ok[0], &QPushButton::clicked, this, &Frmhtml::convert);
    // Opens the page written last, not the path now in the page file box, using the desktop's
    // handler for local files.
    connect(m_ok[1], &QPushButton::clicked, this, [this] {
        if (!m_lastPage.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_lastPage));
    });
    connect(m_ok[2], &QPushButton::clicked, this, &Frmhtml::close);
}

void Frmhtml::showFile(int index)
{
    // Without a chosen file the boxes stay empty, and converting asks for one.
    if (index < 0 || index >= m_files.size())
        return;
    // The folder already ends in a separator, so folder plus name is a full path. The page path
    // and the title are then derived from that path and from the bare name, replacing anything
    // typed into boxes 1 and 2.
    const QString &name = m_files[index];
    m_text[0]->setText(m_folder + name);
    m_text[1]->setText(web::pagePathFor(m_text[0]->text()));
    m_text[2]->setText(web::pageTitleFor(name));
}

bool Frmhtml::stepFile(int delta)
{
    // With three files and m_index at 2, a step of +1 gives 3, which is out of range. m_index
    // stays 2, batch conversion is switched off and false is returned, and that false is what ends
    // a running batch.
    const int index = m_index + delta;
    if (index < 0 || index >= m_files.size()) {
        m_check[2]->setChecked(false);
        m_prompter.message(delta < 0 ? QStringLiteral("可能已是最前一个文件了!  ") : QStringLiteral("可能已是最后一个文件了!  "),
                           Prompter::Buttons::Ok, Prompter::Icon::Information, QStringLiteral("系统提示"));
        return false;
    }
    m_index = index;
    showFile(index);
    return true;
}

web::PageOptions Frmhtml::pageOptions() const
{
    web::PageOptions o;
    o.title = m_text[2]->text();
    o.picture = m_text[3]->text();
    o.margin = m_text[4]->text();
    o.lineHeight = m_combo[0]->currentText();
    o.background = m_text[5]->text();
    o.textColor = m_text[6]->text();
    o.font = m_text[7]->text();
    o.size = m_text[8]->text();
    o.link = m_check[0]->isChecked();
    o.linkName = m_text[9]->text();
    o.linkAlign = m_combo[1]->currentText();
    o.linkTarget = m_text[10]->text();
    o.effects = m_check[1]->isChecked();
    // The plain text box joins lines with LF, so they are turned back into CR LF, the form the
    // effects text arrives in: "a\nb" becomes "a\r\nb".
    o.effectsText = m_effects->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return o;
}

void Frmhtml::convert()
{
    auto tell = [this](const QString &text) {
        m_prompter.message(text, Prompter::Buttons::Ok, Prompter::Icon::Information, QStringLiteral("提示"));
    };
    // Checks run in this order and stop at the first failure: the source path, then the page path,
    // then, only when links are on, both the link name and the address.
    if (m_text[0]->text().trimmed().isEmpty()) {
        tell(QStringLiteral("请选定一个文本文件后再执行本操作!"));
        return;
    }
    if (m_text[1]->text().trimmed().isEmpty()) {
        tell(QStringLiteral("请输入网页文件名后再执行本操作!"));
        return;
    }
    if (m_check[0]->isChecked() && (m_text[9]->text().isEmpty() || m_text[10]->text().isEmpty())) {
        tell(QStringLiteral("超级链接输入有误!"));
        return;
    }
    setWindowTitle(QStringLiteral("文件正在转换,请稍候..."));
    m_ok[0]->setEnabled(false);
    // The write runs on this thread. The busy cursor and the disabled convert button cover it and
    // are both restored before the result is looked at, on failure as well.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const web::PageResult result = web::writePageFile(m_text[0]->text(), m_text[1]->text(), pageOptions());
    QApplication::restoreOverrideCursor();
    m_ok[0]->setEnabled(true);
    // A failure leaves m_lastPage and the preview button as they were, so the previous page can
    // still be previewed.
    if (!result.ok()) {
        setWindowTitle(QStringLiteral("文件转换出错!"));
        return;
    }
    m_lastPage = m_text[1]->text();
    setWindowTitle(QStringLiteral("文件转换完毕!"));
    m_ok[1]->setEnabled(true);
    // The next file is taken up from the event loop, so the window paints and a click on "批量转换"
    // stops the run between two files.
    if (m_check[2]->isChecked() && stepFile(+1)) {
        // Checks the button again when the queued call runs, since it may have been switched off
        // after the step. stepFile has already shown the next file and its derived page path, so
        // each page of a batch gets its default name.
        QTimer::singleShot(0, this, [this] {
            if (m_check[2]->isChecked())
                convert();
        });
    }
}

void Frmhtml::showSwatch(int which, const QColor &colour)
{
    // Kept so that the colour dialog opens on the colour now shown.
    m_colour[size_t(which)] = colour;
    QPalette p = m_swatch[size_t(which)]->palette();
    p.setColor(QPalette::Window, colour);
    m_swatch[size_t(which)]->setPalette(p);
    // which 0 is the background colour, written to box 5; which 1 is the text colour, written to
    // box 6.
    m_text[size_t(5 + which)]->setText(hexOf(colour));
}

void Frmhtml::pickColour(int which)
{
    // A cancelled dialog gives nullopt, and the colour stays as it was.
    if (const std::optional<QColor> chosen = m_prompter.color(m_colour[size_t(which)]))
        showSwatch(which, *chosen);
}

void Frmhtml::linkSwitched()
{
    // The name, address and alignment only matter when links are on, and convert only checks them
    // then.
    const bool on = m_check[0]->isChecked();
    m_text[9]->setEnabled(on);
    m_text[10]->setEnabled(on);
    m_combo[1]->setEnabled(on);
}

void Frmhtml::effectsSwitched()
{
    m_effects->setEnabled(m_check[1]->isChecked());
}

bool Frmhtml::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 2; ++i) {
            // A press on either swatch opens the colour dialog and is consumed, so the label
            // itself never receives it.
            if (watched == m_swatch[size_t(i)]) {
                pickColour(i);
                return true;
            }
        }
    }
    // Entering a box selects its text, so a new value is simply typed over the old one; after the
    // click that placed the caret, or the click would undo it.
    if (event->type() == QEvent::FocusIn) {
        if (auto *line = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, line, [line] { line->selectAll(); });
        else if (watched == m_effects)
            QTimer::singleShot(0, m_effects, [box = m_effects] { box->selectAll(); });
    }
    // All other events, including focus-in after its selection has been scheduled, go on to the
    // normal handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace app
