// LoadSqlTemplates: reads a conversion template file into a SqlTemplateList.
//
// The file is a sequence of tag lines ("<InFile>": a line whose last character is ">") each
// followed by its value lines; the values of a section end at the first "<" (the rest of that
// line is read as the next tag line) or at the end of the file. Entries run from "Template"
// to "/Template". README.md gives the sections.
#pragma once

#include <string>
#include <string_view>

#include "sql_template.h"

namespace sqlexport {

// Opens the path through the user folder, or as given when that fails, and appends the
// ended entries to the list. 0, or -1 when the file cannot be opened or read.
int LoadSqlTemplates(const std::string& path, SqlTemplateList* list);

// The same over a template's text (read in text mode: CR LF already LF).
void ParseSqlTemplates(std::string_view text, SqlTemplateList* list);

}  // namespace sqlexport
