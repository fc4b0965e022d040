// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMarginsF>
#include <QPageLayout>

namespace printing {

// The four page margins in twips (1/1440 inch), kept to four decimal places. They live as long as
// the program runs and start at 0, so the first print of a run asks for margins.
struct PageMargins {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    // A margin of 0 means page setup has not given one yet (or was cancelled).
    bool anyZero() const { return left == 0 || top == 0 || right == 0 || bottom == 0; }
    friend bool operator==(const PageMargins &, const PageMargins &) = default;
};

// value in unit as twips, exactly (a millimetre is 1440 / 25.4 twips), to four decimal places.
double toTwips(double value, QPageLayout::Unit unit);
double twipsToPixels(double twips, double dpi);

// The margins a page-setup dialog returned, whatever unit it worked in.
PageMargins marginsOf(const QPageLayout &layout);

// What the page-setup dialog offers before the user changes anything, and what the command line
// prints with: 2.5 cm on every side.
QMarginsF defaultMarginsMillimetres();
PageMargins defaultMargins();

} // namespace printing
