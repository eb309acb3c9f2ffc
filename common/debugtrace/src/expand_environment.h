// Environment references in a stored path: "%NAME%" (as the registry holds them) and
// "$NAME" / "${NAME}". Unknown names stay as written.
#pragma once

#include <string>

std::string ExpandEnvironment(const std::string& text);
