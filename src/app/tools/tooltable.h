// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/textcommand.h"
#include "textops/pinyin.h"
#include "textops/pinyinwords.h"

namespace app {

// Pinyin annotation, sorting and text tables as quillet-text runs them.
std::span<const TextCommand> toolTable();

// The data file of readings the annotation looks characters up in.
inline const QString kPinyinTableFile = QStringLiteral("hzpy.dll");
// The table at path; nullopt when there is none or it holds no reading.
std::optional<textops::PinyinTable> readPinyinTable(const QString &path);

// The user's own words and readings, read on top of the word list, in the user's data folder.
inline const QString kPinyinWordsFile = QStringLiteral("pinyin-words.txt");
// The user's words at path. A missing file is no words unless mustExist; a file that cannot be read,
// or one with lines that are no word and reading, gives nullopt and says why in *error.
std::optional<textops::PinyinWords> readPinyinWords(const QString &path, bool mustExist, QString *error,
                                                    QList<textops::PinyinWords::Problem> *problems = nullptr);
// What a new file of the user's words starts with: how a line is written, as comments.
QString pinyinWordsTemplate();

} // namespace app
