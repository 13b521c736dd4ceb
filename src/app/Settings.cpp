#include "app/Settings.h"

bool HideOnPick = false;
bool WebColorWithHash = true;
bool ColorToClipboard = false;
TColor SelectedColor = 0xFFFFFF;
TColorFormat ColorToClipboardFormat = cfHTMLHash;

QString GetSettingsFileName() { return {}; }
void LoadSettingsFile() {}
void SaveSettingsFile() {}
