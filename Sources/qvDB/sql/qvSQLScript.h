#pragma once
// Splitting a script into statements, and telling comments from statements.
//
// A script is split at ";" that stands outside quotes and comments: text in '...', "..." or
// `...` (a doubled quote inside stays inside), "--" line comments and /* */ block comments may
// hold ";" and quotes freely, except that a ";" ending the line of a "--" comment ends the
// statement (generated scripts write each comment as "--[name];"). Line breaks at the start of a statement
// are skipped; an empty statement between two adjacent ";" is kept (callers skip blank ones); a final ";"
// gives no empty last statement. With backslashEscapes (MySQL), a backslash inside quotes escapes the next
// character. A procedural block (a statement beginning BEGIN, DECLARE or CREATE [OR REPLACE] TRIGGER) runs
// to the ";" after a word END, which it keeps; blocks nested inside it are not told apart.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitSQLScript(std::string_view script, bool backslashEscapes = false);

// The statement without the blanks and comments in front of it; empty when it holds nothing
// else (a blank or comment-only statement).
std::string_view StripLeadingComments(std::string_view statement);
