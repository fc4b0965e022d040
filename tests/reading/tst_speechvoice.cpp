// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/speechvoice.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every word a silent voice says in text, as the stretches of text it points at.
QStringList spokenWords(reading::SpeechVoice &voice, const QString &text)
{
    QStringList words;
    // The word signal gives a UTF-16 position and length in the spoken text; each is turned back
    // into the substring.
    QObject::connect(&voice, &reading::SpeechVoice::word, &voice,
                     [&](int pos, int len) { words << text.mid(pos, len); });
    // The spy is connected before speak() so a finish signal sent during speaking is not missed.
    QSignalSpy done(&voice, &reading::SpeechVoice::finished);
    voice.speak(text);
    // Waits up to 30 s; on time-out a marker word makes the later comparison fail visibly.
    if (!done.wait(30000))
        words << u"<not finished>"_s;
    return words;
}

// Returns the index of the first voice whose language code matches exactly, or −1 when none does.
int voiceFor(const reading::SpeechVoice &voice, const QString &language)
{
    for (int i = 0; i < voice.voices().size(); ++i) {
        if (voice.voices().at(i).language == language)
            return i;
    }
    return -1;
}

} // namespace

// Qt Test cases for SpeechVoice, each run with Silent output so that no audio device is needed.
class TestSpeechVoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void voicesListChineseThenEnglish();
    void wordsPointIntoTheText_data();
    void wordsPointIntoTheText();
    void skipForwardGoesToTheNextSentence();
    void refusesRatesOutsideTheRange();
};

void TestSpeechVoice::initTestCase()
{
    // A missing speech engine fails the whole run instead of skipping the tests.
    if (!reading::speechAvailable())
        QFAIL("espeak-ng and its data are part of the set-up");
}

void TestSpeechVoice::voicesListChineseThenEnglish()
{
    reading::SpeechVoice voice(reading::SpeechVoice::Output::Silent);
    QVERIFY(voice.voices().size() >= 2);
    // The list starts with Mandarin (cmn), then British English (en-gb).
    QCOMPARE(voice.voices().at(0).language, u"cmn"_s);
    QCOMPARE(voice.voices().at(1).language, u"en-gb"_s);
    QVERIFY(!voice.voices().at(0).description.isEmpty());
}

void TestSpeechVoice::wordsPointIntoTheText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    // The markup characters < > & sit inside the text; the words reported around them still point
    // at the plain words.
    QTest::newRow("English, two sentences") << u"en-gb"_s << u"Read this. Then <that> & more."_s
                                            << QStringList{u"Read"_s, u"this"_s, u"Then"_s, u"that"_s, u"more"_s};
    QTest::newRow("Chinese, a word per character")
        << u"cmn"_s << u"你好。\r\n世界"_s << QStringList{u"你"_s, u"好"_s, u"世"_s, u"界"_s};
    QTest::newRow("mixed, past a character outside the BMP")
        << u"cmn"_s << u"\U00020000字 hello 书"_s << QStringList{u"\U00020000"_s, u"字"_s, u"hello"_s, u"书"_s};
}

void TestSpeechVoice::wordsPointIntoTheText()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    reading::SpeechVoice voice(reading::SpeechVoice::Output::Silent);
    QVERIFY(voice.setVoice(voiceFor(voice, language)));
    QVERIFY(voice.setRate(10)); // the silent clock runs at speaking pace; the fastest keeps this short
    QStringList spoken = spokenWords(voice, text);
    // The engine may read the markup characters as words of their own ("less than"); what matters
    // is that every word it reports points at the text it said.
    spoken.removeIf([](const QString &w) { return w == u"<"_s || w == u">"_s || w == u"&"_s; });
    QCOMPARE(spoken, words);
}

void TestSpeechVoice::skipForwardGoesToTheNextSentence()
{
    const QString text = u"One two three four five six seven eight. Last one."_s;
    reading::SpeechVoice voice(reading::SpeechVoice::Output::Silent);
    QVERIFY(voice.setVoice(voiceFor(voice, u"en-gb"_s)));
    QList<int> starts;
    // On the first word, skip one sentence: the rest of the first sentence is never reported.
    connect(&voice, &reading::SpeechVoice::word, this, [&](int pos, int) {
        starts << pos;
        if (starts.size() == 1)
            voice.skipSentences(1);
    });
    QSignalSpy done(&voice, &reading::SpeechVoice::finished);
    voice.speak(text);
    QVERIFY(done.wait(30000));
    // Expected starts: "One" at 0, then "Last" and "one." of the second sentence.
    QCOMPARE(starts, (QList<int>{0, int(text.indexOf(u"Last")), int(text.indexOf(u"one."))}));
}

void TestSpeechVoice::refusesRatesOutsideTheRange()
{
    reading::SpeechVoice voice(reading::SpeechVoice::Output::Silent);
    QVERIFY(voice.setRate(10));
    // A rate of 11 is refused and the rate stays at 10.
    QVERIFY(!voice.setRate(11));
    QCOMPARE(voice.rate(), 10);
}

QTEST_GUILESS_MAIN(TestSpeechVoice)
#include "tst_speechvoice.moc"
