// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/features.h"

#include "app/cleanup/cleanupcommands.h"
#include "app/clipboard/clipboardcommands.h"
#include "app/conversion/conversioncommands.h"
#include "app/ebook/ebookcommands.h"
#include "app/files/filecommands.h"
#include "app/format/formatcommands.h"
#include "app/generators/generatorcommands.h"
#include "app/reading/readingcommands.h"
#include "app/reference/referencecommands.h"
#include "app/printing/printingcommands.h"
#include "app/search/searchcommands.h"
#include "app/tools/toolcommands.h"
#include "app/web/webcommands.h"

namespace app {

std::span<const FeatureFactory> allFeatures()
{
    // Built once as a function-local static, so the span returned below stays valid for the
    // program's lifetime. It holds 13 factories, and each one is called with the same command
    // context.
    static const FeatureFactory kAll[] = {
        makeCleanupCommands, makeConversionCommands, makeGeneratorCommands,
        makeSearchCommands,  makeFileCommands,       makeToolCommands,
        makeClipboardCommands, makeReadingCommands, makeReferenceCommands, makePrintingCommands, makeFormatCommands,
        makeWebCommands,     makeEbookCommands,
    };
    return kAll;
}

} // namespace app
