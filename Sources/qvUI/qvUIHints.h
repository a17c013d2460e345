#pragma once
// The windows' hint handler: ShowHint (qvCore/text/qvLookup.h) shows an information box.

// Installs the handler; ShowHint then shows its caption and text in an information box.
void InstallHintHandler();
