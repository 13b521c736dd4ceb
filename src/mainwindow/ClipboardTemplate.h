// The automatic copy's own formats: when the setting ClipboardTemplate names one of the user's
// templates, the clipboard gets that template's text for the colour instead of the chosen
// format's. The templates are read from their file once, on first use, and replaced whenever
// the settings dialog saves them, so the copy never reads the file on its own again.
#pragma once

#include <string>
#include <vector>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"
#include "color/ColorTemplateList.h"

const std::vector<TNamedTemplate>& UserTemplates();
void SetUserTemplates(const std::vector<TNamedTemplate>& Templates);

// Whether the template Name is the one the setting Chosen names. The settings file strips blanks
// around a value, so names are compared without their leading and trailing blanks.
bool IsChosenTemplate(const std::string& Name, const std::string& Chosen);

// The text of the template that ClipboardTemplate names, for Color and its field texts; false
// when the setting is empty or names no template (then the chosen format applies).
bool ClipboardTemplateText(TColor Color, const TColorFieldTexts& Fields, std::string& Text);
