// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Every key the program keeps in its settings file, with its section and the value a missing key reads
// as. The names are those of the settings files users already have.
namespace app::keys {

struct SettingKey {
    const char *section;
    const char *name;
    const char *fallback = ""; // what a missing key reads as
    // A number key's range: a stored number outside it, or text that is no number, reads as the
    // fallback. least == most: the key holds text.
    double least = 0;
    double most = 0;

    bool isNumber() const { return least < most; }

    QString sectionName() const { return QString::fromLatin1(section); }
    QString keyName() const { return QString::fromLatin1(name); }
    QString defaultValue() const { return QString::fromUtf8(fallback); }
};

inline constexpr const char *kSetting = "setting";

// The document and its files.
inline constexpr SettingKey codePage{kSetting, "codepage"};   // "UTF-8" or "GB18030"; empty: by locale
inline constexpr SettingKey saveTime{kSetting, "savetime", "0", 0, 30}; // auto-save minutes
inline constexpr SettingKey defaultDir{kSetting, "defaultdir"};
inline constexpr SettingKey filePattern{kSetting, "filegl"};
// Which lines of a novel are chapter headings: a regular expression; empty: the built-in rule.
inline constexpr SettingKey chapterPattern{kSetting, "chapterpattern"};

// The window.
inline constexpr SettingKey toolBar1{kSetting, "toolb1"};
inline constexpr SettingKey toolBar2{kSetting, "toolb2"};
inline constexpr SettingKey toolBar3{kSetting, "toolb3"};
inline constexpr SettingKey toolBars[3] = {toolBar1, toolBar2, toolBar3}; // of tool bars Toolb_1 … Toolb_3
// Twips, a fifteenth of a pixel at 96 dpi.
inline constexpr SettingKey windowLeft{kSetting, "meleft", "", -1e6, 1e6};
inline constexpr SettingKey windowTop{kSetting, "metop", "", -1e6, 1e6};
inline constexpr SettingKey windowWidth{kSetting, "meWidth", "", 1, 1e6};
inline constexpr SettingKey windowHeight{kSetting, "meHeight", "", 1, 1e6};
inline constexpr SettingKey fontName{kSetting, "fontname"};
inline constexpr SettingKey fontSize{kSetting, "fontsize", "", 1, 1000}; // points
inline constexpr SettingKey backColor{kSetting, "backcolor", "", 0, 0xFFFFFF}; // red in the low byte
// The view's text colour chosen with 默认显示字体; none: the desktop's.
inline constexpr SettingKey fontColor{kSetting, "fontcolor", "", 0, 0xFFFFFF}; // red in the low byte

// Switches of the Options and Settings menus ("True"/"False").
inline constexpr SettingKey startWithPaneHidden{kSetting, "startleft"};
inline constexpr SettingKey autoOpenLast{kSetting, "autoopen", "False"};
inline constexpr SettingKey minimizeToTray{kSetting, "minsystray", "False"};
inline constexpr SettingKey separatorAfterInsert{kSetting, "addline", "False"};
inline constexpr SettingKey captureClipboard{kSetting, "autoboard", "False"};
inline constexpr SettingKey autoSave{kSetting, "autosave", "False"};
inline constexpr SettingKey rememberWindow{kSetting, "mnswindows", "False"};
inline constexpr SettingKey rememberRecent{kSetting, "memoryls", "False"};
inline constexpr SettingKey pinyinTones{kSetting, "pinyintone", "False"};

// Text the commands insert.
inline constexpr SettingKey separatorStyle{kSetting, "lineword"};
inline constexpr SettingKey signature{kSetting, "yourname"};

// The web search: the query address the percent-encoded keyword is appended to.
inline constexpr SettingKey searchAddress{kSetting, "searchurl", "https://www.baidu.com/baidu?ie=utf-8&word="};
// The reference tools.
inline constexpr SettingKey symbolSet{kSetting, "huhaolist", "0", 0, 1000}; // the symbol set last shown
inline constexpr SettingKey reminderText{kSetting, "tipinfor"};   // what the reminder says
// The project's own address: its page (with the README) is the home page, its issue tracker is where
// faults are reported.
inline constexpr const char *kProjectAddress = "https://github.com/quillet/quillet";
inline QString issueTrackerAddress() { return QString::fromLatin1(kProjectAddress) + QStringLiteral("/issues"); }
// Where the Help menu's mail and home-page items lead. No mail address: the issue tracker stands for it.
inline constexpr SettingKey homePage{kSetting, "homepage", kProjectAddress};
inline constexpr SettingKey mailAddress{kSetting, "mailaddress"};

// The recent-file list: keys "history(0)" … in this section.
inline constexpr const char *kRecentSection = "recent";

// The full-screen reader. Its remembered file shares the recent list's fourth key.
inline constexpr SettingKey readerBackColor{kSetting, "rbcolor", "", 0, 0xFFFFFF}; // red in the low byte
inline constexpr SettingKey readerFontSize{kSetting, "rbfsize", "", 1, 1000};
inline constexpr SettingKey readerLoop{kSetting, "round"};        // missing: on
inline constexpr SettingKey readerSpeed{kSetting, "readspeed", "", 1, 1000};
// Twips; negative once the text has moved up, positive when it was moved down.
inline constexpr SettingKey readerTop{kSetting, "top", "", -1e9, 1e9};
inline constexpr SettingKey readerHistory{kRecentSection, "history(3)"};
// Where 记住状态 left off by paragraph and chapter, so the place is found again whatever the font and
// the window's width, and after lines came or went in the chapters before it.
inline constexpr SettingKey readerLine{kSetting, "rline"};
inline constexpr SettingKey readerChapter{kSetting, "rchapter"}; // chapter,lines into it,title
inline QString recentSection() { return QString::fromLatin1(kRecentSection); }

} // namespace app::keys
