// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/textcommand.h"
#include "textops/pinyin.h"

namespace app {

// Pinyin annotation, sorting and text tables as quillet-text runs them.
std::span<const TextCommand> toolTable();

// The data file of readings the annotation looks characters up in.
inline const QString kPinyinTableFile = QStringLiteral("hzpy.dll");
// The table at path; nullopt when there is none or it holds no reading.
std::optional<textops::PinyinTable> readPinyinTable(const QString &path);

} // namespace app
