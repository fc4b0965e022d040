// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/pagemargins.h"

#include <cmath>

namespace printing {

namespace {

// Twips in one unit of the page layout, at 1440 twips to the inch: a millimetre is 1440 / 25.4 ≈
// 56.6929 twips and a point is 20.
double twipsPerUnit(QPageLayout::Unit unit)
{
    switch (unit) {
    case QPageLayout::Millimeter: return 1440.0 / 25.4;
    case QPageLayout::Point: return 20.0;
    case QPageLayout::Inch: return 1440.0;
    case QPageLayout::Pica: return 240.0;
    case QPageLayout::Didot: return 20.0 * 1238.0 / 1157.0; // 1 didot = 1238/1157 points
    case QPageLayout::Cicero: return 12 * 20.0 * 1238.0 / 1157.0;
    }
    // A unit value outside the cases above is treated as millimetres.
    return 1440.0 / 25.4;
}

double fourPlaces(double v)
{
    // Rounds half away from zero at four decimal places: 25 mm is 1417.32283… twips, kept as
    // 1417.3228.
    return std::round(v * 10000.0) / 10000.0;
}

} // namespace

double toTwips(double value, QPageLayout::Unit unit)
{
    return fourPlaces(value * twipsPerUnit(unit));
}

double twipsToPixels(double twips, double dpi)
{
    // Twips are 1/1440 inch, so 1440 twips at 300 dpi give 300 pixels.
    return twips * dpi / 1440.0;
}

PageMargins marginsOf(const QPageLayout &layout)
{
    const QMarginsF m = layout.margins();
    const QPageLayout::Unit u = layout.units();
    return {toTwips(m.left(), u), toTwips(m.top(), u), toTwips(m.right(), u), toTwips(m.bottom(), u)};
}

QMarginsF defaultMarginsMillimetres()
{
    return {25, 25, 25, 25};
}

PageMargins defaultMargins()
{
    const QMarginsF m = defaultMarginsMillimetres();
    return {toTwips(m.left(), QPageLayout::Millimeter), toTwips(m.top(), QPageLayout::Millimeter),
            toTwips(m.right(), QPageLayout::Millimeter), toTwips(m.bottom(), QPageLayout::Millimeter)};
}

} // namespace printing
