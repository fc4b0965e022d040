// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/printing/previewwindow.h"

#include "printing/printengine.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QWindow>

namespace app {

namespace {

// 100 twips, the gap the window keeps around its parts.
constexpr int kGap = 7;

} // namespace

PreviewScroll previewScroll(QSize image, QSize viewport)
{
    PreviewScroll s;
    if (image.height() > viewport.height()) {
        s.vertical = true;
        s.verticalMax = image.height() - viewport.height();
    }
    // The corner square goes with the horizontal bar: a page only taller than the viewport has none.
    s.horizontal = image.width() > viewport.width();
    s.corner = s.horizontal;
    if (s.horizontal)
        s.horizontalMax = image.width() - viewport.width();
    return s;
}

FrmPreview::FrmPreview(std::shared_ptr<const printing::PrintLayout> layout, double scale, QWidget *parent)
    : QDialog(parent), m_layout(std::move(layout)), m_scale(scale)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    // A dialog of the main window (so not in the task bar) with no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const struct {
        const char *key;
        const char *tip;
        const char *icon;
    } buttons[] = {
        {"printit", "打印文件到纸上", "document-print"},
        {"setit", "设置打印纸张边距", "document-page-setup"},
        {"closeit", "关闭预览窗口", "window-close"},
    };
    for (const auto &b : buttons) {
        QAction *a = m_toolBar->addAction(QIcon::fromTheme(QString::fromLatin1(b.icon)), QString::fromUtf8(b.tip));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromUtf8(b.tip));
    }
    connect(m_toolBar->actions().at(0), &QAction::triggered, this, &FrmPreview::printRequested);
    connect(m_toolBar->actions().at(1), &QAction::triggered, this, [this] {
        close();
        Q_EMIT setupRequested();
    });
    connect(m_toolBar->actions().at(2), &QAction::triggered, this, &QDialog::close);

    auto *viewport = new QFrame(this);
    viewport->setObjectName(QStringLiteral("picParent"));
    viewport->setFrameShape(QFrame::StyledPanel);
    viewport->setAutoFillBackground(true);
    m_viewport = viewport;
    m_viewport->installEventFilter(this);
    m_image = new QLabel(m_viewport);
    m_image->setObjectName(QStringLiteral("picChild"));
    m_image->setScaledContents(true);
    m_vbar = new QScrollBar(Qt::Vertical, m_viewport);
    m_vbar->setObjectName(QStringLiteral("vscPreview"));
    m_hbar = new QScrollBar(Qt::Horizontal, m_viewport);
    m_hbar->setObjectName(QStringLiteral("hscPreview"));
    for (QScrollBar *bar : {m_vbar, m_hbar}) {
        bar->setSingleStep(500 / 15);
        bar->setPageStep(2000 / 15);
        bar->hide();
    }
    m_corner = new QWidget(m_viewport);
    m_corner->setObjectName(QStringLiteral("imgCorner"));
    m_corner->setAutoFillBackground(true);
    m_corner->hide();
    connect(m_hbar, &QScrollBar::valueChanged, this, [this](int v) { m_image->move(-v, m_image->y()); });
    connect(m_vbar, &QScrollBar::valueChanged, this, [this](int v) { m_image->move(m_image->x(), -v); });

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabPreview"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    for (int n = 1; n <= std::max(1, m_layout->pageCount()); ++n)
        m_tabs->addTab(QStringLiteral("Page %1").arg(n));
    connect(m_tabs, &QTabBar::currentChanged, this, &FrmPreview::showPage);

    fillWorkArea();
    showPage(0);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// The preview opens maximised with a fixed border: it takes the screen's work area and the user
// cannot resize it. Where no window manager maximises it, it still fills the work area.
void FrmPreview::fillWorkArea()
{
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    m_frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // Fitting the window is not leaving the maximised state.
    const bool maximised = isMaximized();
    setFixedSize(area.size().shrunkBy(m_frame));
    move(area.topLeft());
    if (maximised && !isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void FrmPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fillWorkArea();
}

void FrmPreview::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // A frame put round the window once it showed would push its bottom, and the page tabs, off
    // the work area.
    if (isVisible() && windowHandle() && windowHandle()->frameMargins() != m_frame)
        fillWorkArea();
}

FrmPreview::~FrmPreview() = default;

int FrmPreview::currentPage() const
{
    return m_tabs->currentIndex();
}

void FrmPreview::showPage(int index)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QImage page = m_layout->pageImage(index, m_scale);
    m_image->setPixmap(QPixmap::fromImage(page));
    m_image->resize(page.size());
    // The page hangs centred across the viewport, a little below its top.
    m_image->move(std::max(0, (m_viewport->width() - page.width()) / 2), kGap);
    m_hbar->setValue(0);
    m_vbar->setValue(0);
    updateScrollBars();
    QApplication::restoreOverrideCursor();
}

void FrmPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (!isMinimized())
        placeControls();
}

bool FrmPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        placeScrollBars();
    return QDialog::eventFilter(watched, event);
}

void FrmPreview::placeControls()
{
    const int tabHeight = m_tabs->sizeHint().height();
    const int toolHeight = m_toolBar->sizeHint().height();
    m_toolBar->setGeometry(0, 0, width(), toolHeight);
    m_tabs->setGeometry(kGap, height() - tabHeight - kGap, width() - 2 * kGap, tabHeight);
    m_viewport->setGeometry(kGap, kGap + toolHeight, width() - 2 * kGap, height() - tabHeight - toolHeight - 2 * kGap);
}

void FrmPreview::placeScrollBars()
{
    const QRect inner = m_viewport->contentsRect();
    const int barWidth = m_vbar->sizeHint().width();
    const int barHeight = m_hbar->sizeHint().height();
    m_vbar->setGeometry(inner.right() - barWidth + 1, inner.top(), barWidth, inner.height() - barHeight);
    m_hbar->setGeometry(inner.left(), inner.bottom() - barHeight + 1, inner.width() - barWidth, barHeight);
    m_corner->setGeometry(m_vbar->x(), m_hbar->y(), barWidth, barHeight);
    updateScrollBars();
}

void FrmPreview::updateScrollBars()
{
    const PreviewScroll s = previewScroll(m_image->size(), m_viewport->contentsRect().size());
    m_vbar->setRange(0, s.verticalMax);
    m_vbar->setPageStep(std::max(1, s.verticalMax));
    m_vbar->setVisible(s.vertical);
    m_hbar->setRange(0, s.horizontalMax);
    m_hbar->setPageStep(std::max(1, s.horizontalMax));
    m_hbar->setVisible(s.horizontal);
    m_corner->setVisible(s.corner);
    // A page narrower than the viewport hangs in its middle, also once the window has its size.
    if (!s.horizontal)
        m_image->move((m_viewport->width() - m_image->width()) / 2, m_image->y());
    m_vbar->raise();
    m_hbar->raise();
    m_corner->raise();
}

} // namespace app
