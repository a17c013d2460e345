#pragma once
// morwick --batch: the installation without a window (and without a display), from a settings
// file, for scripted installs:
//   morwick --batch --settings FILE [--user NAME] [--password-file FILE]
// The password comes from --password-file or MORWEN_PASSWORD. Steps and progress go to standard
// error. Exit status 0 done, 1 failed (the message names what failed), 2 wrong command line,
// 130 or 143 stopped by SIGINT or SIGTERM.

// Whether the command line asks for the batch mode.
bool IsBatchRun(int argc, char **argv);
// Runs the batch mode; the exit status.
int RunMorwickBatch(int argc, char **argv);
