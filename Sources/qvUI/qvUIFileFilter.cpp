/*
 * Converts pipe-form filters ("description|patterns|description|patterns") into Qt's "Description
 * (pattern pattern)" entries, keeping their order.
 */
#include "qvUI/qvUIFileFilter.h"

namespace {

// The patterns of one entry: "*.sql;*.ddl" gives {"*.sql", "*.ddl"}.
QStringList SplitPatterns(const QString &patterns) {
  QStringList result;
  for (const QString &part : patterns.split(u';')) {
    const QString pattern = part.trimmed();
    if (!pattern.isEmpty())
      result << (pattern == u"*.*" ? QStringLiteral("*") : pattern);
  }
  return result;
}

// The trailing "(...)" of a description: its start, or -1.
qsizetype TrailingParentheses(const QString &description) {
  if (!description.endsWith(u')'))
    return -1;
  // This is -1 when the text ends in ")" but holds no "(".
  return description.lastIndexOf(u'(');
}

} // namespace

QStringList QtNameFilters(const std::string &filter) {
  const QStringList parts = QString::fromStdString(filter).split(u'|');
  QStringList result;
  // Even parts are descriptions and odd parts are their patterns, so the loop steps two at a time.
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const qsizetype open = TrailingParentheses(description);
    QStringList patterns;
    if (i + 1 < parts.size())
      patterns = SplitPatterns(parts[i + 1]);
    else if (open >= 0)
      patterns = SplitPatterns(description.mid(open + 1, description.size() - open - 2));
    if (patterns.isEmpty())
      continue;
    if (open >= 0)
      description = description.left(open).trimmed();
    const QString joined = patterns.join(u' ');
    // An empty description shows its patterns, so "|*.txt" gives "*.txt (*.txt)".
    result << (description.isEmpty() ? joined : description) + QStringLiteral(" (") + joined + u')';
  }
  return result;
}
