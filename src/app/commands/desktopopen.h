// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QUrl;

namespace platform {
class Prompter;
} // namespace platform

namespace app {

// Hands an address (a web page, a mail address, a local file) to the desktop's program for it. When
// nothing takes it — no browser, mail program or xdg-open installed — the user is told so in a
// message box instead of the click doing nothing. Returns whether the desktop took it.
bool openOnDesktop(platform::Prompter &prompter, const QUrl &url);

} // namespace app
