#include "qvDB/sql/qvStatementPlan.h"

#include <algorithm>

bool HasDestructive(const TqvStatementPlan &plan) {
  return std::any_of(plan.begin(), plan.end(), [](const TqvPlannedStatement &s) { return s.Destructive; });
}

std::string PlanScriptText(const TqvStatementPlan &plan) {
  std::string text;
  for (const TqvPlannedStatement &statement : plan) {
    if (!text.empty())
      text += ";\r\n";
    if (statement.Destructive) {
      std::string reason = statement.Reason;
      // A line break or ";" would end the comment and let the rest run as a statement.
      std::replace_if(
          reason.begin(), reason.end(), [](char c) { return c == '\r' || c == '\n' || c == ';'; }, ' ');
      text += "--[destructive: " + reason + "];\r\n";
    }
    text += statement.Text;
  }
  return text;
}
