// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

#include <QPointer>
#include <QScreen>

namespace app {

// The frame of a tool dialog: a title bar with only a close button, and a size of its own.
inline constexpr Qt::WindowFlags kToolDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// The one window a menu item opens: the item brings back the open window instead of making a second.
// The window belongs to the main window; the slot only remembers it.
template<typename Window>
class ToolWindow
{
public:
    struct Options {
        // A closed window may not be deleted yet; a window whose run is done with once closed is made
        // anew instead of brought back.
        bool freshOnceClosed = false;
        // Centred on its screen the first time it shows.
        bool centred = false;
    };

    explicit ToolWindow(Options options = {}) : m_options(options) {}

    // Shows the window, made by make() when there is none to bring back.
    template<typename Make>
    Window *open(const CommandContext &ctx, Make make)
    {
        if (ctx.showWindowRule)
            ctx.showWindowRule();
        const bool fresh = !m_window || (m_options.freshOnceClosed && !m_window->isVisible());
        if (fresh) {
            m_window = make();
        } else if constexpr (requires(Window &w) { w.refresh(); }) {
            m_window->refresh();
        }
        if constexpr (requires(Window &w) { w.prepareOpening(); })
            m_window->prepareOpening();
        m_window->show();
        if (fresh && m_options.centred) {
            if (QScreen *s = m_window->screen())
                m_window->move(s->availableGeometry().center() - m_window->rect().center());
        }
        m_window->raise();
        m_window->activateWindow();
        return m_window;
    }

private:
    Options m_options;
    QPointer<Window> m_window;
};

} // namespace app
