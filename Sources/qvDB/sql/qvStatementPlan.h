#pragma once
// The statements a build would run for a table, each classified: safe, or destructive (it may
// lose data: it drops a column or a table, narrows a column's type, or makes a column that holds
// NULLs NOT NULL) with a short reason naming the column and table.
#include <string>
#include <vector>

struct TqvPlannedStatement {
  std::string Text;
  bool Destructive = false;
  std::string Reason; // for a destructive statement, e.g. "drops column PRICE of ORDERS"
};

using TqvStatementPlan = std::vector<TqvPlannedStatement>;

// Whether any statement of the plan is destructive.
bool HasDestructive(const TqvStatementPlan &plan);

// The plan as script text: the statements joined by ";" CR LF, each destructive one after a
// comment line "--[destructive: REASON];" (line breaks and ";" in the reason become blanks).
std::string PlanScriptText(const TqvStatementPlan &plan);
