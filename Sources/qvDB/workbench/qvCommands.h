#pragma once
// The workbench's commands as data: each command's identifier (the object name of its action),
// caption key and built-in caption, shortcut, hint, and how it behaves. The window makes one
// action per command from this table and applies the captions and hints again whenever the
// language changes; the texts are looked up by key in the current language file.
#include <string>
#include <vector>

struct TqvCommand {
  const char *Id;             // "MISave"
  const char *CaptionKey;     // "RSMISave"
  const char *DefaultCaption; // the built-in (Chinese) caption
  const char *Shortcut;       // in Qt's portable form ("Ctrl+S"); empty: none
  const char *DefaultHint;    // under key "RSHint_" + Id; nullptr: the command has no hint
  bool Toggle = false;        // a two-state toggle (the view toggles)
  bool InitiallyOn = false;   // a toggle's state at start
  bool Guarded = false;       // does nothing without a current table
  bool Hidden = false;        // never shown in a menu or toolbar; its shortcut works
};

// Every command, in the order of the command map.
const std::vector<TqvCommand> &WorkbenchCommands();
// The command with this identifier; nullptr when there is none.
const TqvCommand *FindCommand(const std::string &id);
// Its caption and hint in the current language (the hint is empty for a command without one).
std::string CommandCaption(const TqvCommand &command);
std::string CommandHint(const TqvCommand &command);
std::string CommandHintKey(const TqvCommand &command);

// A caption of the window's frame (tabs, groups, panels): key and built-in text.
struct TqvFrameCaption {
  const char *Id; // the object name of the element
  const char *Key;
  const char *DefaultText;
};
const std::vector<TqvFrameCaption> &WorkbenchFrameCaptions();
const TqvFrameCaption *FindFrameCaption(const std::string &id);
