#pragma once
// The eight hole-log layouts and four header tables the database program ships: the factory state
// that the layouts file and the tables file change.
class THoleLogList;
class TTableList;

void AddStandardLayout(THoleLogList &aList);
void AddLayout1(THoleLogList &aList);
void AddLayout2(THoleLogList &aList);
void AddLayout3(THoleLogList &aList);
void AddLayout4(THoleLogList &aList);
void AddLayout5(THoleLogList &aList);
void AddLayout6(THoleLogList &aList);
void AddLayout7(THoleLogList &aList);
// All eight, IDs 1 to 8, in this order.
void AddBuiltInLayouts(THoleLogList &aList);

// "Standard table" (1), "Table 3" (3) and "Table 4" (4) to the hole-log tables, and "Sieve analysis"
// (1) to the sieve-analysis tables.
void AddBuiltInTables(TTableList &aHoleLogTables, TTableList &aSieveAnalysisTables);
