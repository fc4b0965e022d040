// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

namespace app {

// quillet --print-to-pdf OUT.pdf FILE: opens FILE as the editor opens it, prints it into OUT.pdf with
// the page setup's default margins and returns the exit status: 0, 1 when the file cannot be read or
// the PDF cannot be written, 2 for a wrong command line. Problems go to err. args: what follows the
// option. Needs a QApplication (any platform, offscreen will do); shows no window.
int printFileToPdf(const QStringList &args, QIODevice &err);

inline constexpr const char *kPrintToPdfOption = "--print-to-pdf";

} // namespace app
