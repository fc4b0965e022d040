// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/textcommand.h"
#include "reference/proofing.h"

#include <optional>

namespace app {

// Area/position codes, calendars, idioms and word proofing as quillet-text runs them.
std::span<const TextCommand> referenceTable();

// The data files the idiom window and word proofing read.
inline const QString kIdiomFile = QStringLiteral("chenyu.txt");
inline const QString kProofDictionaryFile = QStringLiteral("chinese.dic");

// The text of a data file, in whichever encoding it was saved (the shipped files are UTF-8, a user's
// own may well be GBK); nullopt when it cannot be read, and then *problem (when given) says why.
std::optional<QString> readDataText(const QString &path, QString *problem = nullptr);

} // namespace app
