// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QMargins>

#include <memory>

class QLabel;
class QScrollBar;
class QTabBar;
class QToolBar;
class QWidget;

namespace printing {
class PrintLayout;
}

namespace app {

// Which scroll bars the preview shows for a page image in a viewport: a bar where the image is
// larger than the viewport, reaching over the difference, and the corner square with the
// horizontal bar.
struct PreviewScroll {
    bool vertical = false;
    bool horizontal = false;
    bool corner = false;
    int verticalMax = 0;
    int horizontalMax = 0;
};
PreviewScroll previewScroll(QSize image, QSize viewport);

// The print preview: one page at a time at paper size, chosen by the tab strip at the bottom, in a
// viewport with scroll bars. It asks its owner to print or to set the page up again.
class FrmPreview : public QDialog
{
    Q_OBJECT

public:
    // layout: the pages to show; scale: screen pixels per pixel of the layout's device.
    FrmPreview(std::shared_ptr<const printing::PrintLayout> layout, double scale, QWidget *parent = nullptr);
    ~FrmPreview() override;

    int currentPage() const;
    // The pages shown, laid out as printing lays them out.
    const printing::PrintLayout &layout() const { return *m_layout; }

Q_SIGNALS:
    void printRequested();
    void setupRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPage(int index);
    void fillWorkArea();
    void placeControls();
    void placeScrollBars();
    void updateScrollBars();

    std::shared_ptr<const printing::PrintLayout> m_layout;
    double m_scale;
    QToolBar *m_toolBar;
    QWidget *m_viewport;
    QLabel *m_image;
    QScrollBar *m_hbar;
    QScrollBar *m_vbar;
    QWidget *m_corner;
    QTabBar *m_tabs;
    // The frame the window was last fitted with; the window manager adds it after the window shows.
    QMargins m_frame;
};

} // namespace app
