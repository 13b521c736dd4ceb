// The user's named templates are kept in a small text file of their own beside the settings
// file (TemplatesFileName: tintora-templates.txt beside tintora.ini), in the form of
// ColorTemplateList.h, read and written by the settings file's rules (ReadFileBesideSettings,
// WriteFileBesideSettings). The file exists only once the user has saved a template.
#pragma once

#include <QString>

#include <vector>

#include "color/ColorTemplateList.h"

QString TemplatesFileName();

// The templates of the file; false (and Templates untouched) when it is missing or unreadable.
bool LoadTemplates(std::vector<TNamedTemplate>& Templates);
// Replaces the file whole. Throws std::runtime_error (what(): the path and the system's error, in
// UTF-8) when it cannot be written, as saving the settings does.
void SaveTemplates(const std::vector<TNamedTemplate>& Templates);
