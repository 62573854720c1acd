#pragma once
// The two text formats of one rig family: the CPT file (one test, ".CPT": a "$"/"#" header of
// key=value items, then key=value reading lines and flag names) and the multi-test file (tests
// closed by an "MS ... -1" line, with "TY", "XY" and "AL" records and five-number readings).
#include <QString>

#include <functional>

class TDaneSondowania;

// Channel that receives the second column of a multi-test reading line.
constexpr int TeklaColumn2Channel = 201;

bool ReadTeklaCptFile(TDaneSondowania &test);
// One header line of a CPT file (upper-cased by the caller).
void ReadTeklaCptHeaderLine(TDaneSondowania &test, const QString &line);

// The multi-test file: the pending test index, else the only test, else the user's choice when
// interactive, else the first.
bool ReadTeklaFile(TDaneSondowania &test, bool interactive);
// Fills the test's list of multi-test entries from its file, with their header values.
void SplitTeklaTests(TDaneSondowania &test);
bool ReadTeklaTest(TDaneSondowania &test, int index);
// The choice of test ("Select test to open"); -1 when cancelled.
int ShowSelectTeklaTest(TDaneSondowania &test);
// The "Select test to open" form a program with widgets sets: the chosen index, -1 on Cancel.
std::function<int(TDaneSondowania &test)> &SelectTeklaTestDialog();
// Moves the first word (up to a space or tab) of text into word, dropping the blanks after it.
void CutFirstWord(QString &text, QString &word);
